# cmake -DINPUT_LIST=<InputList.cmake> -DWORK=<scratch folder> -DGENERATOR=<name>
#       -DMAKE_PROGRAM=<path> -P InputListTest.cmake
#
# A small project runs a stand-in tool through the same input list as the content tool
# and each case checks whether a build runs it.
foreach(var INPUT_LIST WORK GENERATOR MAKE_PROGRAM)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/source/in/sub ${WORK}/aside)
file(WRITE ${WORK}/source/in/a.txt "a\n")
file(WRITE ${WORK}/source/in/sub/b.txt "b\n")
file(WRITE ${WORK}/aside/late.txt "late\n")
file(WRITE ${WORK}/source/CMakeLists.txt "
cmake_minimum_required(VERSION 3.20)
project(input_list NONE)
include(${INPUT_LIST})
orv_content_input_list(INPUTS \${CMAKE_BINARY_DIR}/inputs.txt \${CMAKE_SOURCE_DIR}/in/*)
add_custom_command(OUTPUT \${CMAKE_BINARY_DIR}/tool.stamp
    COMMAND \${CMAKE_COMMAND} -E echo stand-in-tool-ran
    COMMAND \${CMAKE_COMMAND} -E touch \${CMAKE_BINARY_DIR}/tool.stamp
    DEPENDS \${INPUTS} VERBATIM)
add_custom_target(data ALL DEPENDS \${CMAKE_BINARY_DIR}/tool.stamp)
")

execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK}/source -B ${WORK}/build -G ${GENERATOR}
                        -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result)
    message(FATAL_ERROR "configuring failed:\n${output}")
endif()

function(expect_build what expected)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(result)
        message(FATAL_ERROR "${what}: the build failed:\n${output}")
    endif()
    string(FIND "${output}" "stand-in-tool-ran" at)
    if(at EQUAL -1)
        set(ran NO)
    else()
        set(ran YES)
    endif()
    if(NOT ran STREQUAL expected)
        message(SEND_ERROR "${what}: the tool ran: ${ran}, expected ${expected}\n${output}")
    endif()
endfunction()

expect_build("first build" YES)
expect_build("nothing changed" NO)
file(TOUCH ${WORK}/source/in/sub/b.txt)
expect_build("an input edited" YES)
expect_build("nothing changed after an edit" NO)
# file(COPY) keeps the file's time: it arrives older than the last run.
file(COPY ${WORK}/aside/late.txt DESTINATION ${WORK}/source/in)
expect_build("an old file added" YES)
file(REMOVE ${WORK}/source/in/a.txt)
expect_build("an input removed" YES)
expect_build("nothing changed after a removal" NO)
