// papercrowd-native-frame N OUT.ppm: the desktop demo's Nth frame with no input, read back from
// its real window under Xvfb, for the browser tests to compare the page with. The preloaded probe
// stops the program after that frame. Prints "frame N after T ticks".

#include <cstdio>
#include <cstdlib>
#include <string>

#include "probe_reader.h"
#include "x_session.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::atoi(argv[1]) < 1) {
    std::fprintf(stderr, "usage: papercrowd-native-frame FRAME OUT.ppm\n");
    return 2;
  }
  const std::string frame = argv[1];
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
  for (long long deadline = nowMs() + 120000; ok && held.empty() && nowMs() < deadline;
       sleepMs(50))
    held = probeNote(probe, "held");
  ok = ok && !held.empty();
  if (ok) {
    sleepMs(200);  // the swapped frame reaches the window
    ok = grabWindow(shot, session, program.window) && writePpm(shot, argv[2]);
  }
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
