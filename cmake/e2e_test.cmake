# papercrowd_e2e_test(TARGET LABEL label SOURCES file... [DEFINITIONS def...] [LIBRARIES lib...]
#                     [DEPENDS target...] [PROPERTIES name value...])
# One test program of the real demo, on the shared fixture (harness/demo_run.h): it knows the
# demo's path and folder (PAPERCROWD_PATH, PAPERCROWD_DIR), is built after the demo and its
# pictures, and its tests are found by GoogleTest under the label.
function(papercrowd_e2e_test target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LABEL" "SOURCES;DEFINITIONS;LIBRARIES;DEPENDS;PROPERTIES")
  add_executable(${target} ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE demo_run ${arg_LIBRARIES} GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE PAPERCROWD_PATH="$<TARGET_FILE:papercrowd>"
                             PAPERCROWD_DIR="$<TARGET_FILE_DIR:papercrowd>" ${arg_DEFINITIONS})
  add_dependencies(${target} papercrowd sprites ${arg_DEPENDS})
  gtest_discover_tests(${target} PROPERTIES LABELS ${arg_LABEL} ${arg_PROPERTIES})
endfunction()
