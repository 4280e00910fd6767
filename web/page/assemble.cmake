# Writes the page: the template with its script, the page's modules one after another in the order
# given, as one classic script (a page opened from its folder, file://, may load no module). The
# page is downloaded on every visit: each line loses its indent, and lines that are only a comment
# are left out.
#   cmake -DTEMPLATE=index.html -DOUTPUT=out/index.html -DMODULES="a.js;b.js" -P assemble.cmake
set(script "")
foreach(module IN LISTS MODULES)
  file(READ ${module} text)
  string(APPEND script "\n${text}")
endforeach()
string(REGEX REPLACE "\n[ \t]+" "\n" script "${script}")
string(REGEX REPLACE "\n//[^\n]*" "" script "${script}")
string(REGEX REPLACE "\n\n+" "\n" script "${script}")
string(STRIP "${script}" script)
file(READ ${TEMPLATE} page)
string(FIND "${page}" "@PAGE_SCRIPT@" at)
if(at LESS 0)
  message(FATAL_ERROR "${TEMPLATE} has no @PAGE_SCRIPT@ for the script")
endif()
string(REPLACE "@PAGE_SCRIPT@" "${script}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
