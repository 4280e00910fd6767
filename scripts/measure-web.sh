#!/usr/bin/env bash
# The page's speed against the desktop demo's, measured in one run on this machine:
# - frames per second of the page in headless Chromium with SwiftShader, the browser's 60 Hz cap
#   lifted (bench/measure_web.mjs), and of the desktop demo under Xvfb with llvmpipe
#   (papercrowd-measure-live);
# - the page's own main-thread time per frame at the browser's pace, split into the ticks, the
#   drawing and the panel (wall time on the page's clock, then as CPU time from Chromium's trace),
#   against the CPU time per frame of the desktop demo's thread (its ticks and its drawScene, the
#   GL driver's work in it included);
# - ticks per second of the dynamics as WebAssembly under node against native: the trace tool of
#   each build, timed over two lengths so that start-up cancels out;
# - the page's time to its first frame, on loopback and throttled to 1.6 Mbit/s
#   (bench/first_frame_web.mjs).
#   bash scripts/measure-web.sh [SECONDS]      (default 10 per frame-rate measurement)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-10}
[ -f build/CMakeCache.txt ] || cmake --preset release >/dev/null
cmake --build build -j2 --target papercrowd-measure-live papercrowd-trace >/dev/null
[ -f build-web/papercrowd.js ] || bash scripts/web-build.sh --no-install >/dev/null

# Three rounds, taking turns, so that a busy spell of the machine falls on both.
for round in 1 2 3; do
  echo "== round $round: page, headless Chromium (load $(cut -d' ' -f1-3 /proc/loadavg))"
  node bench/measure_web.mjs build-web "$seconds"
  echo "== round $round: desktop demo, Xvfb (load $(cut -d' ' -f1-3 /proc/loadavg))"
  build/papercrowd-measure-live --seconds "$seconds" | grep -E "renderer|per second|CPU per frame"
done

# Nanoseconds for a trace of N ticks printing only the last; the best of three runs.
trace_nanoseconds() {
  local best=0 start took
  for _ in 1 2 3; do
    start=$(date +%s%N)
    # $1 is a command line (it may start with taskset): split on purpose.
    $1 --ticks "$2" >/dev/null
    took=$(($(date +%s%N) - start))
    [ "$best" -ne 0 ] && [ "$took" -ge "$best" ] || best=$took
  done
  echo "$best"
}
echo "== dynamics: ticks per second (100 figures a tick; a long trace less a short one)"
# The browser build steps on one thread; the native tool on every core it may use, so it runs
# once pinned to one core (taskset) and once free.
short=200
long=10200
for build in "taskset -c 0 build/papercrowd-trace" build/papercrowd-trace build-web/papercrowd-trace; do
  a=$(trace_nanoseconds "$build" $short)
  b=$(trace_nanoseconds "$build" $long)
  printf '%-40s %d\n' "$build" $(((long - short) * 1000000000 / (b - a)))
done

echo "== the page's first frame"
node bench/first_frame_web.mjs build-web
