#!/usr/bin/env bash
# Installs the Debian packages the project needs.
#   scripts/install-deps.sh          everything the build, the demo and the tests need
#   scripts/install-deps.sh --demo   only what the demo and its headless screenshot need
#                                    (scripts/run-demo.sh), without recommended extras
set -euo pipefail

# The demo, its pictures, papercrowd-capture with its Xvfb, and convert for the PNG.
demo_packages=(
  build-essential cmake pkg-config
  freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri libx11-dev libxtst-dev libxfixes-dev
  xvfb xauth x11-utils imagemagick
)
# The rest of the build and the tests, with the Python headers and what pip needs to install the
# Python package into a venv offline (its build backend setuptools, with wheel). clang-tools-14
# brings clang-cl, lld and llvm the linker and librarian of the MSVC-mode compile check.
packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xdotool x11-apps
  clang libclang-rt-14-dev llvm lld clang-tools-14 clang-format git
  g++-mingw-w64-x86-64
  g++-aarch64-linux-gnu
  libeigen3-dev nlohmann-json3-dev
  gnuplot-nox valgrind
  libmpfr-dev
  libpng-dev desktop-file-utils help2man man-db
  emscripten chromium python3 python3-markdown
  pybind11-dev python3-numpy python3-pytest python3-matplotlib
  python3-dev python3-venv python3-pip python3-setuptools python3-wheel
  python3-distributed python3-pandas python3-psutil openssl lintian
)
# npm installs the browser tests' node modules; a node that brings its own npm needs no package.
command -v npm >/dev/null || packages+=(npm)
# Wine runs the Windows build in the tests; its recommends (fonts, 32-bit parts) are not needed.
# qemu-user runs the ARM64 build, called by name: no binfmt registration (its recommends) needed.
lean_packages=(wine64 qemu-user)

case "${1:-}" in
  "") packages+=("${demo_packages[@]}") ;;
  --demo) packages=(); lean_packages=("${demo_packages[@]}") ;;
  *) echo "install-deps.sh: unknown option '$1' (--demo: only what the demo needs)" >&2; exit 2 ;;
esac

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
missing_lean=()
for p in "${lean_packages[@]}"; do installed "$p" || missing_lean+=("$p"); done
[ ${#missing[@]} -eq 0 ] && [ ${#missing_lean[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
[ ${#missing[@]} -eq 0 ] || $sudo apt-get install -y -qq "${missing[@]}"
[ ${#missing_lean[@]} -eq 0 ] ||
  $sudo apt-get install -y -qq --no-install-recommends "${missing_lean[@]}"
