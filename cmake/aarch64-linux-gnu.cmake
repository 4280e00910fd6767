# Cross-compiling for Linux on ARM64 with Debian's aarch64 cross compiler (g++-aarch64-linux-gnu).
# The main build uses it for its ARM64 build of the headless tools (cmake/arm64_cross.cmake); by
# hand:
#   cmake -S . -B build/arm64 --toolchain cmake/aarch64-linux-gnu.cmake -DPAPERCROWD_HEADLESS=ON
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

list(APPEND CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
# Programs from the build machine; libraries, headers and packages from the aarch64 prefix only.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
