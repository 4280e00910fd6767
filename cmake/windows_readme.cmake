# Writes the Windows zip's README.txt: the template with the version, the keys and, for each study
# tool, the usage line and the first paragraph of its own --help, so the README never restates a
# tool. Windows line ends throughout, those of the substituted text too.
#   cmake -DTEMPLATE=... -DKEYS=... -DVERSION=... -DTOOLS=a;b -DOUTPUT=... -P windows_readme.cmake
set(tools "")
foreach(tool ${TOOLS})
  execute_process(COMMAND ${tool} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${tool} --help failed (${status})")
  endif()
  # The usage line, then the paragraph after the first blank line: what the tool does.
  string(REGEX MATCH "^usage: ([^ \n]+)([^\n]*)\n\n(([^\n]+\n)+)" usage "${help}")
  if(NOT usage)
    message(FATAL_ERROR "${tool} --help does not start with a usage line and a paragraph")
  endif()
  set(name ${CMAKE_MATCH_1})
  set(options "${CMAKE_MATCH_2}")
  string(REGEX REPLACE "\n(.)" "\n      \\1" what "${CMAKE_MATCH_3}")
  string(APPEND tools "  ${name}.exe${options}\n      ${what}")
endforeach()
set(version ${VERSION})
file(READ ${KEYS} keys)
get_filename_component(folder ${OUTPUT} DIRECTORY)
configure_file(${TEMPLATE} ${folder}/README-lf.txt @ONLY)
configure_file(${folder}/README-lf.txt ${OUTPUT} @ONLY NEWLINE_STYLE CRLF)
