# The format test: clang-format --dry-run --Werror over the project's own C and C++ files, as git
# lists them when the test runs, so that a new file is checked once git knows it.
#   cmake -DCLANG_FORMAT=PROGRAM -DSOURCE_DIR=DIR -DBINARY_DIR=DIR -P check_format.cmake
if(NOT CLANG_FORMAT)
  message(FATAL_ERROR "clang-format is missing: run bash scripts/install-deps.sh")
endif()

# The files git keeps: the project's own C and C++ sources, nothing a build or a tool drops beside
# them.
find_program(GIT git)
if(NOT GIT)
  message(FATAL_ERROR "git is missing: run bash scripts/install-deps.sh")
endif()
execute_process(COMMAND ${GIT} ls-files -- "*.cpp" "*.h" "*.c" WORKING_DIRECTORY ${SOURCE_DIR}
                OUTPUT_VARIABLE listed RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "format: git ls-files failed in ${SOURCE_DIR} (a checkout with git is needed)")
endif()
string(STRIP "${listed}" listed)
string(REPLACE "\n" ";" listed "${listed}")
set(files)
foreach(file ${listed})
  list(APPEND files ${SOURCE_DIR}/${file})
endforeach()
list(LENGTH files count)
if(count EQUAL 0)
  message(FATAL_ERROR "no sources found under ${SOURCE_DIR}")
endif()

execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "format: the files above do not follow .clang-format; run clang-format -i on them")
endif()
message(STATUS "format: ${count} files follow .clang-format")
