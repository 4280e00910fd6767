#!/usr/bin/env bash
# Fresh Debian machine to a running demo: install only what the demo needs, configure and build the
# demo preset in build/ (the demo, the pictures it draws there and papercrowd-capture; no tests),
# then start the demo there. With no usable display, the demo runs under Xvfb for a few seconds
# and a screenshot is saved. The README's test command later reconfigures the same build/ with
# the tests.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --demo
cmake --preset demo "$@"
cmake --build --preset demo

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  echo "papercrowd: arrow keys fly, Insert toggles mouse look, F8-F11 drive the crowd, F4 quits"
  cd build
  exec ./papercrowd
fi

echo "no usable display: running the demo under Xvfb for a few seconds"
bash scripts/screenshot.sh --build build --out build/demo-screenshot.png --seconds 5
