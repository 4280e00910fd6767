# The Windows build's sources compiled by a compiler in MSVC mode, Debian's clang-cl, into
# msvc-check/ of this build (cmake/clang-cl-msvc.cmake): the dynamics, the analysis, the renderer,
# the art, the shell with its Win32 backend and the study tools, with MSVC's warnings as the
# Visual Studio build has them. It links nothing (Microsoft's libraries are not here): it shows
# that the code needs no GCC extension, since a GCC attribute is dropped there. freeglut's headers
# come from the Windows build's MinGW freeglut. Built with the rest; `--target papercrowd-msvc-check`
# alone.
include(ExternalProject)

include(${CMAKE_CURRENT_LIST_DIR}/freeglut_mingw.cmake)
set(msvc_check_dir ${CMAKE_BINARY_DIR}/msvc-check)
set(msvc_check_targets papercrowd papercrowd-trace papercrowd-modes papercrowd-long-run
    papercrowd-sprites papercrowd-tga-corpus)
list(TRANSFORM msvc_check_targets PREPEND "--target;" OUTPUT_VARIABLE msvc_check_target_args)

ExternalProject_Add(papercrowd-msvc-check
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${msvc_check_dir}
  CONFIGURE_COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/freeglut-mingw.sh
                    ${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
  COMMAND ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${msvc_check_dir}
          --toolchain ${PROJECT_SOURCE_DIR}/cmake/clang-cl-msvc.cmake -DCMAKE_BUILD_TYPE=Release
          -DCMAKE_FIND_ROOT_PATH=${freeglut_prefix}
          -DGLUT_INCLUDE_DIR=${freeglut_prefix}/include
          -DGLUT_glut_LIBRARY_RELEASE=${freeglut_prefix}/lib/libfreeglut_static.a
          -DPAPERCROWD_WERROR=${PAPERCROWD_WERROR}
          -DEigen3_DIR=${Eigen3_DIR}
          -DPAPERCROWD_HOST_SPRITES=$<TARGET_FILE:papercrowd-sprites>
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${msvc_check_dir} ${msvc_check_target_args}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD ON
  DEPENDS papercrowd-sprites)
