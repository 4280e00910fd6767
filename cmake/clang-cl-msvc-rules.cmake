# The MSVC-mode check compiles and links nothing (cmake/clang-cl-msvc.cmake): an executable's link
# step touches its file.
set(CMAKE_C_LINK_EXECUTABLE "${CMAKE_COMMAND} -E touch <TARGET>")
set(CMAKE_CXX_LINK_EXECUTABLE "${CMAKE_COMMAND} -E touch <TARGET>")
