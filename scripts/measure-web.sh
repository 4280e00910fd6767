#!/usr/bin/env bash
# The page's speed against the desktop demo's, measured in one run on this machine:
# - frames per second of the page in headless Chromium with SwiftShader (bench/measure_web.mjs)
#   and of the desktop demo under Xvfb with llvmpipe (papercrowd-measure-live);
# - ticks per second of the dynamics as WebAssembly under node against native: the trace tool of
#   each build, timed over two lengths so that start-up cancels out.
#   bash scripts/measure-web.sh [SECONDS]      (default 10 per frame-rate measurement)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-10}
[ -f build/CMakeCache.txt ] || cmake --preset release >/dev/null
cmake --build build -j2 --target papercrowd-measure-live papercrowd-trace >/dev/null
[ -f build-web/papercrowd.js ] || bash scripts/web-build.sh --no-install >/dev/null

echo "== page, headless Chromium"
node bench/measure_web.mjs build-web "$seconds"
echo "== desktop demo, Xvfb"
build/papercrowd-measure-live --seconds "$seconds" | grep -E "renderer|per second"

# Nanoseconds for a trace of N ticks printing only the last.
trace_nanoseconds() {
  local start
  start=$(date +%s%N)
  "$1" --ticks "$2" >/dev/null
  echo $(($(date +%s%N) - start))
}
echo "== dynamics: ticks per second (100 figures a tick)"
short=200
long=3200
for build in build/papercrowd-trace build-web/papercrowd-trace; do
  a=$(trace_nanoseconds "$build" $short)
  b=$(trace_nanoseconds "$build" $long)
  printf '%-28s %d\n' "$build" $(((long - short) * 1000000000 / (b - a)))
done
