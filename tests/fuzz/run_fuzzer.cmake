# cmake -D FUZZER=... -D SEEDS=... -D RUNS=... [-D MAX_LEN=...] -P run_fuzzer.cmake
# Runs the fuzzer FUZZER for RUNS inputs of at most MAX_LEN bytes (256 unless
# given) from the seed inputs in SEEDS, with
# a corpus in a folder of its own made afresh, so that every run starts from
# the seeds alone and tries the same inputs. The folder goes when the run
# ends; the seeds are only read, and a run that changes them fails.
foreach(var FUZZER SEEDS RUNS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_fuzzer.cmake needs -D ${var}=...")
  endif()
endforeach()

# A name of its own, so that runs side by side, from one build tree or two,
# never share a corpus.
if(DEFINED ENV{TMPDIR} AND IS_DIRECTORY "$ENV{TMPDIR}")
  set(tmp "$ENV{TMPDIR}")
else()
  set(tmp /tmp)
endif()
string(TIMESTAMP now "%Y%m%d%H%M%S")
foreach(try RANGE 100)
  string(RANDOM LENGTH 12 suffix)
  set(corpus "${tmp}/xtalcalc-fuzz-${now}-${suffix}")
  if(NOT EXISTS "${corpus}")
    break()
  endif()
endforeach()
if(EXISTS "${corpus}")
  message(FATAL_ERROR "no free name for a corpus folder in ${tmp}")
endif()
file(MAKE_DIRECTORY "${corpus}")

# The seeds' names and contents, to see that the run left them as they were.
function(seed_digest out)
  file(GLOB_RECURSE files LIST_DIRECTORIES true RELATIVE "${SEEDS}" "${SEEDS}/*")
  list(SORT files)
  set(digest "")
  foreach(f IN LISTS files)
    if(IS_DIRECTORY "${SEEDS}/${f}")
      string(APPEND digest "${f}/\n")
    else()
      file(SHA256 "${SEEDS}/${f}" sum)
      string(APPEND digest "${f} ${sum}\n")
    endif()
  endforeach()
  set(${out} "${digest}" PARENT_SCOPE)
endfunction()
seed_digest(before)

if(NOT DEFINED MAX_LEN)
  set(MAX_LEN 256)
endif()

# libFuzzer writes new inputs to the first folder only and reads the others.
execute_process(COMMAND "${FUZZER}" -seed=1 -runs=${RUNS} -max_len=${MAX_LEN} "${corpus}" "${SEEDS}"
                RESULT_VARIABLE status)
file(REMOVE_RECURSE "${corpus}")

seed_digest(after)
if(NOT after STREQUAL before)
  message(FATAL_ERROR "the fuzzer changed the seeds in ${SEEDS}")
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the fuzzer failed: ${status}")
endif()
