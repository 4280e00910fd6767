#!/usr/bin/env bash
# The demo cross-compiled for Windows x86-64 with Debian's MinGW-w64 by the release build, into
# build/windows/: a static papercrowd.exe (no DLLs needed) with the fourteen pictures beside it,
# and papercrowd-trace.exe.
# freeglut for MinGW is built once from Debian's source package and kept in
# ${XDG_CACHE_HOME:-$HOME/.cache}/papercrowd/freeglut-mingw (scripts/freeglut-mingw.sh).
#
#   bash scripts/windows-build.sh [--no-install] [extra cmake arguments]
#
# --no-install: install nothing (MinGW-w64 must be there already).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--no-install" ]; then
  shift
else
  bash scripts/install-deps.sh
fi
if ! command -v x86_64-w64-mingw32-g++ >/dev/null; then
  echo "windows-build: x86_64-w64-mingw32-g++ is not installed (bash scripts/install-deps.sh)" >&2
  exit 1
fi

cmake --preset release -DPAPERCROWD_WINDOWS=ON "$@" >/dev/null
cmake --build --preset release --target papercrowd-windows
echo "windows-build: $PWD/build/windows/papercrowd.exe"
