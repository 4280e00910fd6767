# What `cmake --install` puts where, and the package `cpack` makes of it: a .deb on Linux, a .zip
# to unpack anywhere on Windows, a .zip of the static folder for the browser.
#
# The demo reads its pictures from the working directory, so they always lie beside it.

get_property(sprite_files GLOBAL PROPERTY papercrowd_sprite_files)

# The study tools that this build makes (the Windows build leaves out those that need Eigen or the
# test libraries).
set(study_tools)
foreach(tool papercrowd-trace papercrowd-modes papercrowd-long-run)
  if(TARGET ${tool})
    list(APPEND study_tools ${tool})
  endif()
endforeach()

set(CPACK_PACKAGE_NAME papercrowd)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "papercrowd")
set(CPACK_PACKAGE_CONTACT "papercrowd developers <papercrowd@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "live demonstration of articulated-body dynamics")
set(CPACK_STRIP_FILES ON)

if(EMSCRIPTEN)
  # The page and everything it loads: the program's script, its module and the packed pictures,
  # ready to unpack onto a web server.
  set(web_dir $<TARGET_FILE_DIR:papercrowd>)
  install(FILES ${CMAKE_BINARY_DIR}/index.html $<TARGET_FILE:papercrowd> ${web_dir}/papercrowd.wasm
                ${web_dir}/papercrowd.data DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME papercrowd-${PROJECT_VERSION}-web)
elseif(WIN32)
  # One folder: the demo, its pictures, the tools and a README on the keys and the tools. cpack
  # packs what the cross build made (the demo, the pictures, the trace tool) without building
  # every other target of the tree for Windows first.
  set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
  install(TARGETS papercrowd ${study_tools} RUNTIME DESTINATION .)
  install(FILES ${sprite_files} DESTINATION .)
  set(tool_usage_papercrowd-trace
      "[--ticks N] [--every K] [--limb-mode M] [--torso-mode T]\n    steps the crowd headlessly and prints each reported tick as 100 lines\n    TICK RECORD q0 .. q12 p0 .. p12")
  set(tool_usage_papercrowd-modes
      "[--limb-mode M] [--torso-mode T] [--diagonal D]\n    one figure's equilibrium, the modes of its linearization and what one tick does to each")
  set(tool_usage_papercrowd-long-run
      "[TICKS]\n    every drive-mode combination for many ticks: do the states stay finite")
  set(tools "")
  foreach(tool ${study_tools})
    string(APPEND tools "  ${tool}.exe ${tool_usage_${tool}}\n")
  endforeach()
  set(version ${PROJECT_VERSION})
  configure_file(${PROJECT_SOURCE_DIR}/packaging/README-windows.txt
                 ${CMAKE_BINARY_DIR}/packaging/README.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/README.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME papercrowd-${PROJECT_VERSION}-windows-x86_64)
else()
  # Debian layout: the demo with its pictures in a folder of their own, a launcher on the PATH
  # that starts it there, the tools beside the launcher, the documents, a menu entry and its icon.
  set(demo_dir lib/papercrowd)
  install(TARGETS papercrowd RUNTIME DESTINATION ${demo_dir})
  install(FILES ${sprite_files} DESTINATION ${demo_dir})
  set(demo_dir_from_bin ../${demo_dir})
  configure_file(${PROJECT_SOURCE_DIR}/packaging/papercrowd.in
                 ${CMAKE_BINARY_DIR}/packaging/papercrowd @ONLY)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/papercrowd DESTINATION bin)
  install(TARGETS ${study_tools} RUNTIME DESTINATION bin)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/papercrowd)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs DESTINATION share/doc/papercrowd)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/papercrowd.desktop DESTINATION share/applications)
  if(TARGET icon)
    install(FILES ${CMAKE_BINARY_DIR}/papercrowd.png DESTINATION share/icons/hicolor/64x64/apps)
  endif()
  # The Python module with its stub, where Debian's python3 looks.
  if(TARGET papercrowd_python)
    install(TARGETS papercrowd_python LIBRARY DESTINATION lib/python3/dist-packages)
    install(FILES ${PROJECT_SOURCE_DIR}/python/papercrowd.pyi DESTINATION lib/python3/dist-packages)
    set(python_depends ", python3, python3-numpy")
  endif()

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # papercrowd_<version>_<arch>.deb
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "A crowd of 100 planar figures, each a tree of thirteen rigid bodies, swings\nunder gravity, PD joint controllers and switchable drive torques, drawn as\npaper dolls with OpenGL and GLUT. With headless tools to study the physics.")
  # The libraries the programs link (freeglut, GLU, GL, X11, the C and C++ runtimes) come from
  # dpkg-shlibdeps; the GL driver is loaded at run time, so it is named here.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri${python_depends}")
endif()

include(CPack)
