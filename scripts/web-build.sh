#!/usr/bin/env bash
# Builds the demo as a web page in build-web/ (the web preset: Emscripten, WebGL2): index.html,
# papercrowd.js and .wasm (which draws its own pictures), and build-web/papercrowd-trace, the
# trace tool under node. Also installs the browser tests' node
# modules (tests/web, npm ci from the lockfile; no browser is downloaded).
#   --no-install  skip scripts/install-deps.sh (the tests' fixture); other options go to cmake.
# Status 77 when Emscripten or Chromium is missing (the tests then count as skipped).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = --no-install ]; then
  shift
else
  bash scripts/install-deps.sh
fi
if ! command -v emcc >/dev/null || [ ! -x /usr/lib/chromium/chromium ]; then
  echo "web-build: Emscripten or Chromium is missing (bash scripts/install-deps.sh)" >&2
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi

if [ ! -f tests/web/node_modules/.package-lock.json ] ||
   [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund)
fi
cmake --preset web "$@"
cmake --build --preset web
