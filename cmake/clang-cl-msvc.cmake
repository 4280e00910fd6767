# Compiling for Windows x86-64 with Debian's clang-cl: a compiler in MSVC mode (it defines _MSC_VER
# and not __GNUC__, takes cl's options and MSVC's language rules), against the MinGW-w64 C headers
# and GCC's C++ library headers for MinGW. Compile only: Microsoft's libraries are not here, so
# an executable's link step just touches its file. The main build runs it as its MSVC-mode check
# (cmake/msvc_check.cmake); by hand:
#   cmake -S . -B build/msvc-check --toolchain cmake/clang-cl-msvc.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

find_program(PAPERCROWD_CLANG_CL NAMES clang-cl clang-cl-14 REQUIRED)
find_program(PAPERCROWD_LLVM_LIB NAMES llvm-lib llvm-lib-14 REQUIRED)
find_program(PAPERCROWD_LLD_LINK NAMES lld-link lld-link-14 REQUIRED)
set(CMAKE_C_COMPILER ${PAPERCROWD_CLANG_CL})
set(CMAKE_CXX_COMPILER ${PAPERCROWD_CLANG_CL})
set(CMAKE_AR ${PAPERCROWD_LLVM_LIB})
set(CMAKE_LINKER ${PAPERCROWD_LLD_LINK})
set(CMAKE_C_COMPILER_TARGET x86_64-pc-windows-msvc)
set(CMAKE_CXX_COMPILER_TARGET x86_64-pc-windows-msvc)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# The headers, as system headers, and the shim that lets them serve in MSVC mode.
file(GLOB mingw_cxx_dirs /usr/lib/gcc/x86_64-w64-mingw32/*-win32/include/c++)
list(GET mingw_cxx_dirs 0 mingw_cxx)
set(msvc_check_flags
    "-imsvc ${mingw_cxx} -imsvc ${mingw_cxx}/x86_64-w64-mingw32 -imsvc /usr/x86_64-w64-mingw32/include /FI${CMAKE_CURRENT_LIST_DIR}/clang-cl-msvc-shim.h /EHsc /DFREEGLUT_STATIC")
set(CMAKE_C_FLAGS_INIT "${msvc_check_flags}")
set(CMAKE_CXX_FLAGS_INIT "${msvc_check_flags}")

# No link: the executable's file is touched, so that the build goes on to the next. (Set after the
# platform's own rules, which a toolchain file comes before.)
set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/clang-cl-msvc-rules.cmake)

list(APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
