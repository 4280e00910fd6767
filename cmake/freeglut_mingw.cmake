# Where scripts/freeglut-mingw.sh keeps freeglut built for MinGW-w64, outside the clone: the Windows
# cross build links it, the MSVC-mode check reads its headers.
if(DEFINED ENV{XDG_CACHE_HOME})
  set(freeglut_cache $ENV{XDG_CACHE_HOME})
else()
  set(freeglut_cache $ENV{HOME}/.cache)
endif()
set(freeglut_prefix ${freeglut_cache}/papercrowd/freeglut-mingw/prefix)
