#!/usr/bin/env bash
# Builds the demo as a web page in build-web/ (the web preset: Emscripten, WebGL2): index.html,
# papercrowd.js and .wasm (which draws its own pictures), and build-web/papercrowd-trace, the
# trace tool under node. Also installs the browser tests' node
# modules (tests/web, npm ci from the lockfile; no browser is downloaded).
#   --no-install      skip scripts/install-deps.sh (the tests' fixture)
#   --build-dir DIR   build in DIR instead of build-web/ (the tests build in their own build folder)
# Other options go to cmake.
# Status 77 when Emscripten or Chromium is missing (the tests then count as skipped).
set -euo pipefail
cd "$(dirname "$0")/.."

install=yes
build_dir=
while [ $# -gt 0 ]; do
  case $1 in
    --no-install) install=no; shift ;;
    --build-dir) build_dir=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $install = yes ] && bash scripts/install-deps.sh
if ! command -v emcc >/dev/null || [ ! -x /usr/lib/chromium/chromium ]; then
  echo "web-build: Emscripten or Chromium is missing (bash scripts/install-deps.sh)" >&2
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi

if [ ! -f tests/web/node_modules/.package-lock.json ] ||
   [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund)
fi
if [ -n "$build_dir" ]; then
  cmake --preset web -B "$build_dir" "$@"
  # A build folder of its own has no build preset, so the web preset's environment is not applied:
  # Emscripten's tools need Debian's node modules.
  NODE_PATH=/usr/share/nodejs cmake --build "$build_dir" --parallel 2
else
  cmake --preset web "$@"
  cmake --build --preset web
fi
