# Runs a fuzz target for a few hundred inputs from its seeds, with a temporary folder of its
# own. A target must keep the engine's diagnostics to itself (hostile input makes one on
# nearly every input, and a long run would fill the disk) and must leave no file behind.
# With MIN_LENGTH, the inputs it makes must be allowed to reach that many bytes: libFuzzer
# starts from the longest seed and lengthens only slowly, so short seeds keep it short.
#   cmake -DFUZZER=<program> -DSEEDS=<folder> -DWORK=<scratch folder> [-DMIN_LENGTH=<bytes>]
#         -P CheckShortRun.cmake
foreach(variable FUZZER SEEDS WORK)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "${variable} is not set")
    endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/tmp ${WORK}/corpus)
# A slow input is reported only when it is slow beyond what a loaded machine explains: under
# the sanitizers a long styled text takes seconds, and libFuzzer's note of it is no fault.
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${WORK}/tmp
            ${FUZZER} -runs=300 -seed=1 -print_final_stats=0 -print_funcs=0 -report_slow_units=60
            -artifact_prefix=${WORK}/
            ${WORK}/corpus ${SEEDS}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the run failed (${result}):\n${output}${errors}")
endif()

# libFuzzer's own lines: information, progress ("#12 NEW ..."), the dictionary it recommends
# and its last word.
# Brackets would hold a list's separators together.
string(REGEX REPLACE "[][;]" "?" errors "${errors}")
string(REPLACE "\n" ";" lines "${errors}")
set(foreign "")
foreach(line IN LISTS lines)
    if(NOT line MATCHES "^(INFO: |#[0-9]+\t|###### |\".*\" # Uses: [0-9]+$|Done [0-9]+ runs|MS: |\t|$)")
        string(APPEND foreign "${line}\n")
    endif()
endforeach()
if(NOT output STREQUAL "" OR NOT foreign STREQUAL "")
    message(FATAL_ERROR "the target wrote beyond libFuzzer's own lines:\n${output}${foreign}")
endif()

if(DEFINED MIN_LENGTH)
    string(REGEX MATCHALL "lim: [0-9]+" limits "${errors}")
    set(longest 0)
    foreach(limit IN LISTS limits)
        string(REGEX REPLACE "lim: " "" limit "${limit}")
        if(limit GREATER longest)
            set(longest ${limit})
        endif()
    endforeach()
    if(longest LESS MIN_LENGTH)
        message(FATAL_ERROR "inputs stayed within ${longest} bytes; they must reach ${MIN_LENGTH}")
    endif()
endif()

file(GLOB_RECURSE left LIST_DIRECTORIES true ${WORK}/tmp/*)
if(left)
    message(FATAL_ERROR "the target left files in its temporary folder:\n${left}")
endif()
