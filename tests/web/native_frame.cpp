// papercrowd-native-frame N OUT.ppm: the desktop demo's Nth frame with no input, read back from
// its real window under Xvfb, for the browser tests to compare the page with. The preloaded probe
// stops the program after that frame. Prints "frame N after T ticks".

#include <cstdio>
#include <string>

#include "options.h"
#include "probe_reader.h"
#include "x_session.h"

namespace {

enum NativeFrameOption { Frame, Out };

const OptionSpec nativeFrameOptions[] = {
    {"FRAME", ValueKind::Integer, "FRAME", 1, 1000000, nullptr, nullptr, 0, true,
     "the frame to read back, counted from 1, with no input before it"},
    {"OUT", ValueKind::Text, "OUT.ppm", 0, 0, nullptr, nullptr, 0, true,
     "the picture to write (binary PPM, 400 x 400)"},
};

const ToolSpec nativeFrameTool = {
    "papercrowd-native-frame",
    "Runs the desktop demo under Xvfb and reads its Nth frame back from the real window, for the\n"
    "browser tests to compare the page with.",
    "frame N after T ticks", nativeFrameOptions, countOf(nativeFrameOptions)};

}  // namespace

int main(int argc, char** argv) {
  OptionValues options;
  const OptionsOutcome outcome = readOptions(options, nativeFrameTool, argc, argv);
  if (outcome != OptionsOutcome::Run) return exitStatus(outcome);
  const std::string frame = std::to_string(options.integer[Frame]);
  const char* const out = options.text[Out];
  XSession session;
  if (!startXSession(session)) {
    std::fprintf(stderr, "papercrowd-native-frame: Xvfb did not start\n");
    return 1;
  }
  Probe probe;
  RunningProgram program;
  std::string held;
  Screenshot shot;
  bool ok = makeProbe(probe, PROBE_PATH);
  if (ok) {
    std::vector<std::string> environment = probeEnvironment(probe, false);
    environment.push_back("PAPERCROWD_PROBE_HOLD_FRAME=" + frame);
    ok = launchProgram(program, session, PAPERCROWD_PATH, PAPERCROWD_DIR, {}, environment) &&
         waitForWindow(program, session, PAPERCROWD_PATH, 30000);
  }
  for (long long deadline = nowMs() + 120000; ok && held.empty() && nowMs() < deadline; sleepMs(50))
    held = probeNote(probe, "held");
  ok = ok && !held.empty();
  // The probe notes the held frame once the X server has it in the window.
  ok = ok && grabWindow(shot, session, program.window) && writePpm(shot, out);
  stopProgram(program);
  removeProbe(probe);
  stopXSession(session);
  if (!ok) {
    std::fprintf(stderr, "papercrowd-native-frame: no frame %s from the demo\n", frame.c_str());
    return 1;
  }
  std::printf("%s\n", held.c_str());
  return 0;
}
