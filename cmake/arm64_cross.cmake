# The headless tools cross-built for Linux on ARM64 with Debian's aarch64 cross compiler, into
# arm64/ of this build: static papercrowd-trace, papercrowd-modes and papercrowd-table-hash, which
# qemu-aarch64 runs here without an aarch64 C library. The project's flags hold there too: GCC
# contracts a * b + c into one fused multiply-add by default on aarch64, -ffp-contract=off keeps
# it from doing so. Built with the rest; `--target papercrowd-arm64` alone.
include(ExternalProject)

set(PAPERCROWD_ARM64_DIR ${CMAKE_BINARY_DIR}/arm64)
set(arm64_targets papercrowd-trace papercrowd-table-hash)
# Eigen is headers only: the build machine's serve any processor.
if(TARGET Eigen3::Eigen)
  list(APPEND arm64_targets papercrowd-modes)
endif()
list(TRANSFORM arm64_targets PREPEND "--target;" OUTPUT_VARIABLE arm64_target_args)

ExternalProject_Add(papercrowd-arm64
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${PAPERCROWD_ARM64_DIR}
  CONFIGURE_COMMAND ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${PAPERCROWD_ARM64_DIR}
          --toolchain ${PROJECT_SOURCE_DIR}/cmake/aarch64-linux-gnu.cmake
          -DCMAKE_BUILD_TYPE=Release -DPAPERCROWD_HEADLESS=ON -DCMAKE_EXE_LINKER_FLAGS=-static
          -DEigen3_DIR=${Eigen3_DIR} -DPAPERCROWD_WERROR=${PAPERCROWD_WERROR}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${PAPERCROWD_ARM64_DIR} ${arm64_target_args}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD ON)
