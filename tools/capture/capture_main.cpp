// papercrowd-capture: the real demo window under an Xvfb of its own, read back as PPM frames
// while real key presses (XTest) fly the camera and switch the drives. Its options are in the
// tool's table below (and its --help).
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "options.h"
#include "x_session.h"

namespace {

// Each enumerator is the position of its option in captureOptions, and main reads the parsed
// values back by these names, so the two lists must stay in the same order.
enum CaptureOption { Program, Out, Keys, Seconds, Frames };

// The --frames floor of 1 matters below: main handles frames == 1 on its own, so the divisor
// frames - 1 is at least 1 wherever it is used.
const OptionSpec captureOptions[] = {
    {"--program", ValueKind::Text, "PATH", 0, 0, nullptr, nullptr, 0, true,
     "the demo to run; it runs in its own folder, where its pictures are"},
    {"--out", ValueKind::Text, "DIR", 0, 0, nullptr, nullptr, 0, true,
     "existing folder for the frames"},
    {"--keys", ValueKind::Text, "KEYS", 0, 0, nullptr, nullptr, 0, false,
     "key presses as X key names, each optionally repeated: \"Up*12 F8 wait*3\" (default: none)"},
    {"--seconds", ValueKind::Real, "S", 0, 600, nullptr, "4", 0, false,
     "how long the crowd runs before the frame, or over which the frames are spread"},
    {"--frames", ValueKind::Integer, "N", 1, 10000, nullptr, "1", 0, false,
     "frames to write; with 1 every key is pressed at once, with more one key before each frame"},
};

const ToolSpec captureTool = {
    "papercrowd-capture",
    "Runs the real demo in an Xvfb of its own, presses real keys through XTest and reads its\n"
    "window back. With --frames 1 every key is pressed at once, the crowd runs S seconds and one\n"
    "frame is written; with more, the frames are spread evenly over S seconds by the wall clock\n"
    "and one key of the list is pressed just before each (\"wait\" presses nothing).",
    "the frames DIR/frame0000.ppm, frame0001.ppm, ... (binary PPM, 400 x 400); nothing on\n"
    "standard output",
    captureOptions, countOf(captureOptions)};

}  // namespace

// "Up*3 F8 wait*2" -> Up Up Up F8 wait wait; NoSymbol stands for a wait. False on an unknown name.
static bool expandKeys(std::vector<KeySym>& keys, const std::string& text) {
  std::istringstream in(text);
  for (std::string press; in >> press;) {
    const std::size_t star = press.find('*');
    const std::string name = press.substr(0, star);
    // With no star the count is 1. Otherwise atol reads the digits after it, so "Up*" and "Up*x"
    // give 0 and are rejected, and "Up*3x" gives 3.
    const long count = star == std::string::npos ? 1 : std::atol(press.c_str() + star + 1);
    // XStringToKeysym returns NoSymbol for a name it does not know. The check below therefore
    // tells an unknown name from a real "wait", which also maps to NoSymbol.
    const KeySym key = name == "wait" ? NoSymbol : XStringToKeysym(name.c_str());
    if (count < 1 || (key == NoSymbol && name != "wait")) {
      std::fprintf(stderr, "papercrowd-capture: bad key '%s' in --keys\n", press.c_str());
      return false;
    }
    keys.insert(keys.end(), static_cast<std::size_t>(count), key);
  }
  // Text with no words leaves keys empty and still succeeds.
  return true;
}

static bool writeFrame(const XSession& session, const RunningProgram& program,
                       const std::string& out, long index) {
  Screenshot shot;
  char name[32];
  // Indices run from 0 to at most 9999 under the --frames limit, so four digits are enough and the
  // names sort in order: index 12 becomes /frame0012.ppm.
  std::snprintf(name, sizeof name, "/frame%04ld.ppm", index);
  // The && stops at a failed grab, so no file is written for a frame that could not be read.
  return grabWindow(shot, session, program.window) && writePpm(shot, out + name);
}

int main(int argc, char** argv) {
  OptionValues values;
  const OptionsOutcome outcome = readOptions(values, captureTool, argc, argv);
  if (outcome != OptionsOutcome::Run) {
    return exitStatus(outcome);
  }
  std::vector<KeySym> keys;
  // A bad --keys list ends the run with status 2, before any X server is started.
  if (values.given[Keys] && !expandKeys(keys, values.text[Keys])) {
    return 2;
  }
  std::string program = values.text[Program];
  const std::string out = values.text[Out];
  const double seconds = values.real[Seconds];
  const long frames = static_cast<long>(values.integer[Frames]);
  // The program runs in its own folder and is titled with the path it was started by.
  char* absolute = realpath(program.c_str(), nullptr);
  if (absolute == nullptr) {
    std::fprintf(stderr, "papercrowd-capture: no program at %s\n", program.c_str());
    return 1;
  }
  program = absolute;
  std::free(absolute);
  // realpath's result is absolute, so it always contains a '/'. For a program at the root, such as
  // "/demo", the folder is empty, and launchProgram is given "/" instead.
  const std::string folder = program.substr(0, program.find_last_of('/'));

  XSession session;
  if (!startXSession(session)) {
    std::fprintf(stderr, "papercrowd-capture: cannot start Xvfb\n");
    return 1;
  }
  RunningProgram demo;
  Screenshot first;
  // The demo must show its window and then a first frame, each within 15000 ms, before any key is
  // pressed. On any failure, both the program and the X session are stopped.
  if (!launchProgram(demo, session, program, folder.empty() ? "/" : folder) ||
      !waitForWindow(demo, session, program, 15000) || !waitForFrame(first, demo, session, 15000)) {
    std::fprintf(stderr, "papercrowd-capture: no window from %s\n", program.c_str());
    stopProgram(demo);
    stopXSession(session);
    return 1;
  }

  bool written = true;
  // With one frame, every key is pressed at once and "wait" entries are skipped. The crowd then
  // runs for the whole S seconds before the single grab.
  if (frames == 1) {
    for (KeySym key : keys) {
      if (key != NoSymbol) pressKey(session, key);
    }
    sleepMs(static_cast<int>(seconds * 1000.0));
    written = writeFrame(session, demo, out, 0);
  } else {
    // Frame i is due i * interval after the start, whatever the grabs cost.
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // With --seconds 4 and --frames 5 the interval is 1 s, so frames fall due at 0, 1, 2, 3 and 4
    // s. The last one lands exactly at S.
    const double interval = seconds / static_cast<double>(frames - 1);
    // The loop stops at the first frame that cannot be written.
    for (long i = 0; i < frames && written; ++i) {
      std::this_thread::sleep_until(
          start + std::chrono::duration_cast<Clock::duration>(
                      std::chrono::duration<double>(interval * static_cast<double>(i))));
      // Key i is pressed just before frame i, so keys past the last frame are never pressed, and
      // frame 0 already shows the effect of key 0.
      if (i < static_cast<long>(keys.size()) && keys[i] != NoSymbol) pressKey(session, keys[i]);
      written = writeFrame(session, demo, out, i);
    }
  }

  // The check runs before stopProgram, so a demo that quit during the capture is reported as an
  // early end rather than as a write failure.
  const bool running = isRunning(demo);
  stopProgram(demo);
  stopXSession(session);
  if (!written || !running) {
    std::fprintf(stderr, "papercrowd-capture: %s\n",
                 running ? "cannot write the frames" : "the program ended early");
    return 1;
  }
  return 0;
}
