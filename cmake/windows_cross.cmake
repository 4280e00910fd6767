# The demo cross-built for Windows x86-64 with Debian's MinGW-w64, into windows/ of this build: a
# static papercrowd.exe (no DLLs needed) with the fourteen pictures beside it, drawn by this
# build's own generator, and the study tools; the modes tool takes Eigen from the same Debian
# headers as this build (Eigen is headers only). freeglut comes as a static MinGW library built
# once from Debian's source package (scripts/freeglut-mingw.sh). Built with the rest;
# `--target papercrowd-windows` alone.
include(ExternalProject)

include(${CMAKE_CURRENT_LIST_DIR}/freeglut_mingw.cmake)
set(windows_toolchain ${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake)
set(PAPERCROWD_WINDOWS_DIR ${CMAKE_BINARY_DIR}/windows)

# What the Windows build makes: the demo, its pictures and the study tools.
set(windows_targets papercrowd sprites papercrowd-trace papercrowd-modes papercrowd-long-run)
list(TRANSFORM windows_targets PREPEND "--target;" OUTPUT_VARIABLE windows_target_args)

# The zip's README, written here from the Linux tools' --help (the Windows ones do not run here).
set(windows_readme ${CMAKE_BINARY_DIR}/packaging/windows/README.txt)
set(readme_tools papercrowd-trace papercrowd-modes papercrowd-long-run)
list(TRANSFORM readme_tools PREPEND "$<TARGET_FILE:" OUTPUT_VARIABLE readme_tool_files)
list(TRANSFORM readme_tool_files APPEND ">")
add_custom_command(OUTPUT ${windows_readme}
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${PROJECT_SOURCE_DIR}/packaging/README-windows.txt
          -DKEYS=${PROJECT_SOURCE_DIR}/packaging/keys.txt -DVERSION=${PROJECT_VERSION}
          "-DTOOLS=${readme_tool_files}" -DOUTPUT=${windows_readme}
          -P ${PROJECT_SOURCE_DIR}/cmake/windows_readme.cmake
  DEPENDS ${readme_tools} ${PROJECT_SOURCE_DIR}/packaging/README-windows.txt
          ${PROJECT_SOURCE_DIR}/packaging/keys.txt ${PROJECT_SOURCE_DIR}/cmake/windows_readme.cmake
  VERBATIM)
add_custom_target(windows-readme DEPENDS ${windows_readme})

# Static freeglut needs FREEGLUT_STATIC and the Windows libraries it calls; -static links the C and
# C++ runtimes in.
ExternalProject_Add(papercrowd-windows
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${PAPERCROWD_WINDOWS_DIR}
  CONFIGURE_COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/freeglut-mingw.sh ${windows_toolchain}
  COMMAND ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${PAPERCROWD_WINDOWS_DIR}
          --toolchain ${windows_toolchain} -DCMAKE_BUILD_TYPE=Release
          -DCMAKE_FIND_ROOT_PATH=${freeglut_prefix}
          -DGLUT_INCLUDE_DIR=${freeglut_prefix}/include
          -DGLUT_glut_LIBRARY_RELEASE=${freeglut_prefix}/lib/libfreeglut_static.a
          -DCMAKE_C_FLAGS=-DFREEGLUT_STATIC -DCMAKE_CXX_FLAGS=-DFREEGLUT_STATIC
          "-DCMAKE_CXX_STANDARD_LIBRARIES=-lgdi32 -lwinmm" -DCMAKE_EXE_LINKER_FLAGS=-static
          -DPAPERCROWD_WERROR=${PAPERCROWD_WERROR}
          -DEigen3_DIR=${Eigen3_DIR}
          -DPAPERCROWD_HOST_SPRITES=$<TARGET_FILE:papercrowd-sprites>
          -DPAPERCROWD_WINDOWS_README=${windows_readme}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${PAPERCROWD_WINDOWS_DIR} ${windows_target_args}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD ON
  DEPENDS papercrowd-sprites windows-readme)
