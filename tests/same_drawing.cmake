# cmake -D PROGRAM=... -D ARGS=... -D DRAWN=... -D COMMITTED=... [-D EMULATOR=...] -P same_drawing.cmake
# Draws a pattern as README.md shows the command (its arguments ARGS, a list,
# before --svg), into DRAWN, and compares it byte for byte with the file
# COMMITTED beside README.md.
file(REMOVE "${DRAWN}")
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" ${ARGS} --svg "${DRAWN}"
                OUTPUT_QUIET RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "the drawing failed (status ${status}): ${err}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${DRAWN}" "${COMMITTED}" RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "${DRAWN} is not ${COMMITTED}: draw it afresh with the command of README.md and commit it")
endif()
