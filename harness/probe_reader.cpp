/*
 * Starts and reads a probe library that is preloaded into a running program. makeProbe reserves a
 * temporary report file, probeEnvironment builds the environment entries that load the library and
 * name that file, and the program appends whitespace-separated readings and '#' notes to it.
 * readProbe sends SIGUSR1 and polls the file for a new reading, and waitForProgress repeats this
 * until enough ticks and frames have passed. removeProbe deletes the file.
 */
#include "probe_reader.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

bool makeProbe(Probe& probe, const std::string& library) {
  // mkstemp rewrites the trailing XXXXXX in place and creates the file, so the array must be
  // writable.
  char path[] = "/tmp/papercrowd-probe-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return false;
  // Only the name is kept; later, both sides reach the file by its path.
  close(fd);
  probe.library = library;
  probe.reportPath = path;
  return true;
}

std::vector<std::string> probeEnvironment(const Probe& probe, bool traceCallers) {
  // Whatever the test itself runs with is preloaded too.
  const char* inherited = std::getenv("LD_PRELOAD");
  // An inherited value comes first, with the probe after a colon, so "a.so" becomes "a.so:" plus
  // the library; an unset or empty value leaves only the library.
  const std::string preload =
      inherited && *inherited ? std::string(inherited) + ":" + probe.library : probe.library;
  std::vector<std::string> environment = {"LD_PRELOAD=" + preload,
                                          "PAPERCROWD_PROBE_OUT=" + probe.reportPath};
  if (traceCallers) environment.push_back("PAPERCROWD_PROBE_CALLERS=1");
  return environment;
}

// The readings written so far, oldest first; lines starting with '#' are notes.
static std::vector<ProbeReading> readingsInFile(const std::string& path) {
  std::vector<ProbeReading> readings;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    ProbeReading r;
    // A line is kept only if all twelve fields parse, so a half-written line is skipped.
    if (fields >> r.seconds >> r.ticks >> r.frames >> r.tickSeconds >> r.frameSeconds >>
        r.tickAllocations >> r.frameAllocations >> r.programTickAllocations >>
        r.programFrameAllocations >> r.allAllocations >> r.tickCpuSeconds >> r.frameCpuSeconds)
      readings.push_back(r);
  }
  return readings;
}

std::string probeNote(const Probe& probe, const std::string& name) {
  const std::string prefix = "# " + name + ": ";
  std::ifstream file(probe.reportPath);
  std::string line;
  while (std::getline(file, line))
    if (line.compare(0, prefix.size(), prefix) == 0) return line.substr(prefix.size());
  return "";
}

// A report with no heap note also counts as watched.
bool heapWatched(const Probe& probe) { return probeNote(probe, "heap") != "not watched"; }

bool readProbe(ProbeReading& reading, RunningProgram& program, const Probe& probe, int timeoutMs) {
  // Counting the readings before the signal tells this request's answer apart from older readings.
  const std::size_t before = readingsInFile(probe.reportPath).size();
  if (!isRunning(program) || kill(program.pid, SIGUSR1) != 0) return false;
  const long long deadline = nowMs() + timeoutMs;
  while (nowMs() < deadline) {
    const std::vector<ProbeReading> readings = readingsInFile(probe.reportPath);
    if (readings.size() > before) {
      reading = readings.back();
      return true;
    }
    if (!isRunning(program)) return false;
    sleepMs(20);
  }
  return false;
}

bool waitForProgress(ProbeReading& reading, RunningProgram& program, const Probe& probe,
                     const ProbeReading& since, std::uint64_t ticks, std::uint64_t frames,
                     int timeoutMs) {
  const long long deadline = nowMs() + timeoutMs;
  while (nowMs() < deadline) {
    // Each read gets only what is left of the shared deadline, but at least 1 ms.
    if (!readProbe(reading, program, probe, static_cast<int>(std::max(deadline - nowMs(), 1LL))))
      return false;
    // For example, since.ticks 100 and ticks 30 need reading.ticks to be at least 130.
    if (reading.ticks >= since.ticks + ticks && reading.frames >= since.frames + frames)
      return true;
    sleepMs(50);
  }
  return false;
}

void removeProbe(Probe& probe) {
  // Clearing the path makes a second call do nothing.
  if (!probe.reportPath.empty()) std::remove(probe.reportPath.c_str());
  probe.reportPath.clear();
}
