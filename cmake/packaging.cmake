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

include(${PROJECT_SOURCE_DIR}/cmake/physics_page.cmake)

set(CPACK_PACKAGE_NAME papercrowd)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the papercrowd authors")
set(papercrowd_contact "papercrowd developers <papercrowd@papercrowd.org>")
set(CPACK_PACKAGE_CONTACT ${papercrowd_contact})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "live demonstration of articulated-body dynamics")
set(CPACK_STRIP_FILES ON)

if(EMSCRIPTEN)
  # The page and everything it loads: the program's script with its module inside (which draws
  # the pictures itself), and the physics page it links to; ready to unpack onto a web server, or
  # to open from the folder.
  install(FILES ${CMAKE_BINARY_DIR}/index.html $<TARGET_FILE:papercrowd> ${CMAKE_BINARY_DIR}/sw.js
                ${CMAKE_BINARY_DIR}/manifest.webmanifest ${CMAKE_BINARY_DIR}/icon.svg
                ${physics_page_files} ${CMAKE_BINARY_DIR}/physics.html ${PROJECT_SOURCE_DIR}/LICENSE
          DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME papercrowd-${PROJECT_VERSION}-web)
elseif(WIN32)
  # One folder: the demo, its pictures, the tools, the physics page with its pictures, the licence
  # and a README on the keys and the tools. cpack packs what the cross build made without building
  # every other target of the tree for Windows first.
  set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
  install(TARGETS papercrowd ${study_tools} RUNTIME DESTINATION .)
  install(FILES ${sprite_files} ${physics_page_files} ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
  # The README on the keys and the tools, written from the tools' own --help where they run: by
  # the Linux build beside a cross build (PAPERCROWD_WINDOWS_README), at install time otherwise.
  if(PAPERCROWD_WINDOWS_README)
    install(FILES ${PAPERCROWD_WINDOWS_README} DESTINATION .)
  else()
    set(readme_tools)
    foreach(tool ${study_tools})
      list(APPEND readme_tools $<TARGET_FILE:${tool}>)
    endforeach()
    install(CODE "execute_process(COMMAND \"${CMAKE_COMMAND}\"
        \"-DTEMPLATE=${PROJECT_SOURCE_DIR}/packaging/README-windows.txt\"
        \"-DKEYS=${PROJECT_SOURCE_DIR}/packaging/keys.txt\" -DVERSION=${PROJECT_VERSION}
        \"-DTOOLS=${readme_tools}\" \"-DOUTPUT=${CMAKE_BINARY_DIR}/packaging/README.txt\"
        -P \"${PROJECT_SOURCE_DIR}/cmake/windows_readme.cmake\")")
    install(FILES ${CMAKE_BINARY_DIR}/packaging/README.txt DESTINATION .)
  endif()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME papercrowd-${PROJECT_VERSION}-windows-x86_64)
else()
  # Debian layout: the demo with its pictures in a folder of their own, a launcher on the PATH
  # that starts it there, the tools beside the launcher, their manual pages, the user's pages and
  # the licence, a menu entry and its icon.
  set(deb_prefix /usr)
  set(demo_dir lib/papercrowd)
  set(demo_folder ${deb_prefix}/${demo_dir})  # where the launcher's help says the pictures are
  install(TARGETS papercrowd RUNTIME DESTINATION ${demo_dir})
  install(FILES ${sprite_files} DESTINATION ${demo_dir})
  set(demo_dir_from_bin ../${demo_dir})
  set(version ${PROJECT_VERSION})
  file(READ ${PROJECT_SOURCE_DIR}/packaging/keys.txt keys)
  set(launcher ${CMAKE_BINARY_DIR}/packaging/papercrowd)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/papercrowd.in ${launcher} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  install(PROGRAMS ${launcher} DESTINATION bin)
  install(TARGETS ${study_tools} RUNTIME DESTINATION bin)
  # The Python package, where Debian's python3 looks: its compiled part beside its Python parts.
  if(TARGET papercrowd_python)
    install(TARGETS papercrowd_python LIBRARY DESTINATION lib/python3/dist-packages/papercrowd)
    install(FILES ${python_parts_sources} DESTINATION lib/python3/dist-packages/papercrowd)
    install(FILES ${PROJECT_SOURCE_DIR}/docs/python.md ${PROJECT_SOURCE_DIR}/docs/python-step-size.png
                  ${PROJECT_SOURCE_DIR}/docs/python-torso-drive-energy.png
            DESTINATION share/doc/papercrowd/docs)
    set(python_depends ", python3, python3-numpy")
    # papercrowd.sweep runs on Dask and hands back pandas tables; the rest of the module needs
    # neither.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "python3-distributed, python3-pandas")
    set(python_readme "\n- `import papercrowd` in Debian's `python3`: the same crowd and one figure's equations,\n  energy and torques as numpy arrays; `docs/python.md` in this folder documents it.")
  endif()
  add_subdirectory(${PROJECT_SOURCE_DIR}/packaging/deb ${CMAKE_BINARY_DIR}/packaging/deb)
  install(FILES ${physics_page_files} DESTINATION share/doc/papercrowd/docs)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/papercrowd.desktop DESTINATION share/applications)
  if(TARGET icon)
    install(FILES ${CMAKE_BINARY_DIR}/papercrowd.png DESTINATION share/icons/hicolor/64x64/apps)
  endif()

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX ${deb_prefix})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # papercrowd_<version>_<arch>.deb
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "A crowd of 100 planar figures, each a tree of thirteen rigid bodies, swings\nunder gravity, PD joint controllers and switchable drive torques, drawn as\npaper dolls with OpenGL and GLUT. With headless tools to study the physics.")
  # The libraries the programs link (freeglut, GLU, GL, X11, the C and C++ runtimes) come from
  # dpkg-shlibdeps; the GL driver is loaded at run time, so it is named here.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri${python_depends}")
  # xvfb-run starts it where there is no screen, as the launcher suggests.
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xvfb")
endif()

include(CPack)
