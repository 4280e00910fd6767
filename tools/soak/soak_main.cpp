// papercrowd-soak: the real demo in an Xvfb of its own for a while under random real input (F8 to
// F11, arrows, Insert, pointer motion, window resizes down to zero height); then it must still
// repaint, its resident memory must not have grown since the first seconds beyond an allowance,
// and F4 must still end it with status 0 after it printed exactly "96". Its options are in the
// tool's table below (and its --help).

#include <X11/Xlib.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "options.h"
#include "progress.h"
#include "x_session.h"

namespace {

enum SoakOption { Seconds, Seed };

const OptionSpec soakOptions[] = {
    {"--seconds", ValueKind::Integer, "N", 2, 1e9, nullptr, "300", 0, false,
     "how long the random input goes on (CI runs 30)"},
    {"--seed", ValueKind::Integer, "S", 0, 4294967295.0, nullptr, nullptr, 0, false,
     "seed of the input sequence (default: from the clock, printed so a run can be repeated)"},
};

const ToolSpec soakTool = {
    "papercrowd-soak",
    "Runs the real demo in an Xvfb of its own under random real input (F8 to F11, arrows,\n"
    "Insert, pointer motion, window resizes down to zero height), then checks that it still\n"
    "repaints, that its resident memory has not grown beyond an allowance and that F4 still ends\n"
    "it with status 0 after it printed exactly 96.",
    "'soak: ...' lines: the seed, the actions taken, the resident memory at 400 x 400 early and\n"
    "late with the allowance, and 'soak: passed' (status 0) or 'soak: FAILED: why' on standard\n"
    "error (status 1)",
    soakOptions, countOf(soakOptions)};

constexpr int screenWidth = 1024, screenHeight = 768;

struct Soak {
  XSession session;
  RunningProgram demo;
  std::mt19937 random;
  int actions = 0;
  std::string keepDir;  // screenshots of the last check, kept when it fails
};

int pick(Soak& soak, int count) {
  return std::uniform_int_distribution<int>(0, count - 1)(soak.random);
}

// X refuses a zero width or height (BadValue); the request is simply lost, as the soak means it.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

void resize(const Soak& soak, int width, int height) {
  XResizeWindow(soak.session.display, soak.demo.window, static_cast<unsigned>(width),
                static_cast<unsigned>(height));
  XSync(soak.session.display, False);
}

// Resident memory of the demo in kB, 0 when it is gone.
long residentKb(const Soak& soak) {
  std::ifstream status("/proc/" + std::to_string(soak.demo.pid) + "/status");
  std::string field;
  long kb = 0;
  while (status >> field)
    if (field == "VmRSS:" && status >> kb) return kb;
  return 0;
}

[[noreturn]] void fail(Soak& soak, const std::string& why) {
  std::fprintf(stderr, "soak: FAILED: %s\n", why.c_str());
  if (!soak.keepDir.empty())
    std::fprintf(stderr, "soak: screenshots kept in %s\n", soak.keepDir.c_str());
  stopProgram(soak.demo);
  stopXSession(soak.session);
  std::exit(1);
}

// Random real input until the given millisecond of the run.
void randomInputUntil(Soak& soak, long long endMs, Progress& progress, long long startMs) {
  static const KeySym keys[] = {XK_F8,   XK_F9,   XK_F10,   XK_F11,   XK_Up,
                                XK_Down, XK_Left, XK_Right, XK_Insert};
  // Widths and heights from none to larger than the screen; one pixel is the least a window gets.
  static const int sizes[] = {0, 1, 2, 3, 17, 100, 400, 777, 1100};
  while (nowMs() < endMs) {
    if (!isRunning(soak.demo))
      fail(soak, "the demo died after " + std::to_string(soak.actions) + " actions");
    switch (pick(soak, 8)) {
      case 0:
      case 1:
      case 2:
        pressKey(soak.session, keys[pick(soak, 9)]);
        break;
      case 3:
      case 4:
        movePointer(soak.session, pick(soak, screenWidth), pick(soak, screenHeight));
        break;
      case 5:
        resize(soak, sizes[pick(soak, 9)], sizes[pick(soak, 9)]);
        break;
      case 6: {
        const int width = 1 + pick(soak, 800);
        resize(soak, width, 0);
        resize(soak, width, 1);
        break;
      }
      case 7:
        sleepMs(10 * pick(soak, 30));
        break;
    }
    ++soak.actions;
    showProgress(progress, (nowMs() - startMs) / 1000);
    sleepMs(40);  // some fifteen actions a second: a person hammering keys, not a flood
  }
}

// Resident memory in kB with the window back at its starting size: the buffers Mesa keeps for the
// window follow its size, so both readings are taken in the same state.
long settledResidentKb(Soak& soak) {
  resize(soak, 400, 400);
  sleepMs(2000);
  const long kb = isRunning(soak.demo) ? residentKb(soak) : 0;
  if (kb == 0) fail(soak, "the demo died after " + std::to_string(soak.actions) + " actions");
  return kb;
}

int unpaintedPixels(const Screenshot& shot) {
  int count = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const std::uint8_t* p = shot.at(x, y);
      count += p[0] == 0 && p[1] == 0 && p[2] == 0;
    }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  OptionValues options;
  const OptionsOutcome outcome = readOptions(options, soakTool, argc, argv);
  if (outcome != OptionsOutcome::Run) return exitStatus(outcome);
  const int seconds = static_cast<int>(options.integer[Seconds]);
  const unsigned seed = options.given[Seed] ? static_cast<unsigned>(options.integer[Seed])
                                            : static_cast<unsigned>(nowMs() % 32768);

  Soak soak;
  soak.random.seed(seed);
  XSetErrorHandler(ignoreXError);
  if (!startXSession(soak.session, screenWidth, screenHeight)) {
    std::fprintf(stderr, "soak: Xvfb did not start (bash scripts/install-deps.sh installs it)\n");
    return 1;
  }
  if (!launchProgram(soak.demo, soak.session, PAPERCROWD_PATH, PAPERCROWD_DIR) ||
      !waitForWindow(soak.demo, soak.session, PAPERCROWD_PATH, 30000))
    fail(soak, "no window appeared");

  std::printf("soak: %d s of random input, seed %u, display %s\n", seconds, seed,
              displayName(soak.session).c_str());
  std::fflush(stdout);
  // The first reading comes after a fifth of the run, at least 10 s (half of a run shorter than
  // 20 s): Mesa compiles and caches its drawing code over the first frames, and the demo's memory
  // grows with that for a while even when it is left alone.
  const long long start = nowMs();
  int settle = seconds / 5 > 10 ? seconds / 5 : 10;
  if (settle > seconds / 2) settle = seconds / 2;
  Progress progress;
  startProgress(progress, "soak", "seconds", seconds);
  randomInputUntil(soak, start + 1000LL * settle, progress, start);
  const long firstKb = settledResidentKb(soak);
  randomInputUntil(soak, start + 1000LL * seconds, progress, start);
  endProgress(progress);
  const long lastKb = settledResidentKb(soak);

  // Does it still answer? Shrink the window and grow it back to its starting size: the part that
  // reappears is black until the demo paints it. (The random flight may have left the camera
  // looking at nothing, so a still frame alone would prove little.)
  resize(soak, 100, 100);
  sleepMs(500);
  resize(soak, 400, 400);
  XSetInputFocus(soak.session.display, soak.demo.window, RevertToPointerRoot, CurrentTime);
  XSync(soak.session.display, False);
  sleepMs(1000);
  Screenshot a, b;
  if (!isRunning(soak.demo) || !grabWindow(a, soak.session, soak.demo.window))
    fail(soak, "the window is gone");
  char keep[] = "/tmp/papercrowd-soak-XXXXXX";
  if (mkdtemp(keep)) {
    soak.keepDir = keep;
    writePpm(a, soak.keepDir + "/a.ppm");
  }
  if (a.width != 400 || a.height != 400)
    fail(soak, "the window is " + std::to_string(a.width) + "x" + std::to_string(a.height) +
                   " after resizing it to 400x400");
  const int unpainted = unpaintedPixels(a);
  if (unpainted != 0)
    fail(soak, std::to_string(unpainted) + " pixels left unpainted after the window grew");
  sleepMs(1000);
  if (!grabWindow(b, soak.session, soak.demo.window)) fail(soak, "the window is gone");
  if (!soak.keepDir.empty()) writePpm(b, soak.keepDir + "/b.ppm");
  const bool moving = a.rgb != b.rgb;

  // Allowance: the allocator and Mesa keep freed memory for reuse, more or less of it depending on
  // the window sizes seen; a leak of a picture or a frame buffer per frame would pass it within
  // seconds. Small leaks are LeakSanitizer's to find (the asan preset).
  const long growthKb = lastKb - firstKb;
  const long allowedKb = 16384 + firstKb / 20;
  std::printf("soak: %d actions; repainted after a resize; frames a second apart differ: %s\n",
              soak.actions, moving ? "yes" : "no");
  std::printf(
      "soak: resident memory at 400x400 after %d s %ld kB, after %d s %ld kB (growth %ld kB, "
      "allowed %ld kB)\n",
      settle, firstKb, seconds, lastKb, growthKb, allowedKb);
  std::fflush(stdout);
  if (growthKb > allowedKb)
    fail(soak, "resident memory grew by " + std::to_string(growthKb) + " kB");

  pressKey(soak.session, XK_F4);
  if (!waitForExit(soak.demo, 10000)) fail(soak, "F4 did not end the demo");
  if (soak.demo.exitStatus != 0)
    fail(soak, "exit status " + std::to_string(soak.demo.exitStatus) + " after F4");
  if (soak.demo.output != "96")
    fail(soak, "standard output was not exactly 96: '" + soak.demo.output + "'");

  stopXSession(soak.session);
  if (!soak.keepDir.empty()) std::filesystem::remove_all(soak.keepDir);
  std::printf("soak: passed (seed %u)\n", seed);
  return 0;
}
