# cmake -D BUILD=... -D CONFIG=... -D PREFIX=... -D PROGRAM=... -D PAGE=...
#       [-D EMULATOR=...] -P install_test.cmake
# Installs the build's configuration CONFIG into PREFIX, then runs the
# installed PROGRAM (relative to PREFIX, through EMULATOR if one is given) on
# the cubic example and looks for the manual page PAGE.
file(REMOVE_RECURSE "${PREFIX}")
if(CONFIG)
  set(config_option --config "${CONFIG}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" ${config_option} --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
if(NOT EXISTS "${PREFIX}/${PAGE}")
  message(FATAL_ERROR "not installed: ${PREFIX}/${PAGE}")
endif()

set(answers "${PREFIX}/answers.txt")
file(WRITE "${answers}" "1 4 1 1 1 0\n")
execute_process(COMMAND ${EMULATOR} "${PREFIX}/${PROGRAM}" INPUT_FILE "${answers}"
                OUTPUT_VARIABLE out RESULT_VARIABLE status)
string(REPLACE "\r\n" "\n" out "${out}")
if(NOT status EQUAL 0 OR NOT out MATCHES "the d spacing is: 2\\.82843 Angstroms\n.*gamma = 1\\.5708$")
  message(FATAL_ERROR "unexpected run of the installed program (status ${status}):\n${out}")
endif()
