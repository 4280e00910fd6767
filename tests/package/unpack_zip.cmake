# Packs another build (the Windows cross build, the browser build) as its .zip: builds the TARGETS
# that go into it, runs cpack there, unpacks the zip into a fresh folder and checks that everything
# a user runs is there. Skipped when that build was not made (its MADE file is missing).
#
#   cmake -DBUILD_DIR=... -DMADE=... -DTARGETS="a;b" -DZIP_NAME=... -DDEST=... -DEXPECTED="a;b"
#         -P unpack_zip.cmake
if(NOT EXISTS ${BUILD_DIR}/${MADE})
  message("zip: skipped, there is no ${BUILD_DIR}/${MADE}")
  return()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} -j2 --target ${TARGETS}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "zip: cannot build ${TARGETS} in ${BUILD_DIR}")
endif()
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} WORKING_DIRECTORY ${BUILD_DIR} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "zip: cpack failed in ${BUILD_DIR}")
endif()
set(zip ${BUILD_DIR}/${ZIP_NAME}.zip)
if(NOT EXISTS ${zip})
  message(FATAL_ERROR "zip: ${zip} was not made")
endif()
file(REMOVE_RECURSE ${DEST})
file(MAKE_DIRECTORY ${DEST})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${zip} WORKING_DIRECTORY ${DEST}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "zip: cannot unpack ${zip}")
endif()
# Everything in one folder named like the zip.
set(missing)
foreach(file ${EXPECTED})
  if(NOT EXISTS ${DEST}/${ZIP_NAME}/${file})
    list(APPEND missing ${file})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "zip: ${ZIP_NAME}.zip lacks ${missing}")
endif()
file(SIZE ${zip} size)
message("zip: ${zip}, ${size} bytes, unpacked into ${DEST}/${ZIP_NAME}")
