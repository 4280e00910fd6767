# The switch of one cross build made beside the native one (the Windows and the ARM64 build):
# a cache option AUTO, ON or OFF. AUTO makes it wherever all the named programs are installed,
# looked for again at each configure (a build folder first configured for the demo alone, before
# the test packages came, picks it up); never in the sanitizer build, whose checks it would not
# have, nor from within a cross build. RESULT is set ON or OFF; the programs come as pairs of a
# cache variable and a command.
function(papercrowd_cross_build_switch result option doc)
  set(${option} AUTO CACHE STRING "${doc}: AUTO, ON or OFF")
  set_property(CACHE ${option} PROPERTY STRINGS AUTO ON OFF)
  set(on OFF)
  if(${option} STREQUAL "AUTO")
    if(NOT WIN32 AND NOT CMAKE_CROSSCOMPILING AND NOT PAPERCROWD_SANITIZE)
      set(on ON)
      set(programs ${ARGN})
      while(programs)
        list(POP_FRONT programs variable command)
        find_program(${variable} ${command})
        if(NOT ${variable})
          set(on OFF)
        endif()
      endwhile()
    endif()
  elseif(${option})
    set(on ON)
  endif()
  set(${result} ${on} PARENT_SCOPE)
endfunction()
