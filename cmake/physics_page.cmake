# physics_page_files: the physics page and the pictures it shows, which every package carries
# side by side (the page links them by their bare names). The list is read from the page, so an
# edit of the page configures again: a picture added to it is carried from the next build on.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/physics.md)
file(STRINGS ${PROJECT_SOURCE_DIR}/docs/physics.md physics_page_lines REGEX "\\]\\([^)/]+\\.png\\)")
set(physics_page_files ${PROJECT_SOURCE_DIR}/docs/physics.md)
foreach(line ${physics_page_lines})
  string(REGEX MATCHALL "\\]\\([^)/]+\\.png\\)" links "${line}")
  foreach(link ${links})
    string(REGEX REPLACE "^\\]\\((.+)\\)$" "\\1" picture "${link}")
    list(APPEND physics_page_files ${PROJECT_SOURCE_DIR}/docs/${picture})
  endforeach()
endforeach()
