# The resource check's verdict on bad and good files, made by the build or not: every bad file fails
# the check by its name, and only one inside the folder where the build makes its resources goes.
#
#   cmake -D CHECK=<CheckResourceFiles.cmake> -D WORK=<a folder of the test's own> -P CheckResourceFilesTest.cmake
cmake_minimum_required(VERSION 3.22)
# WORK is emptied first: without it, the cases would be written from the root of the file system.
foreach(variable IN ITEMS CHECK WORK)
    if("${${variable}}" STREQUAL "")
        message(FATAL_ERROR "no ${variable}: cmake -D CHECK=<CheckResourceFiles.cmake> -D WORK=<a folder of the test's own> -P CheckResourceFilesTest.cmake")
    endif()
endforeach()
set(made "${WORK}/made")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${made}")
set(failures 0)

# path: the file checked, under WORK; content: what it holds (empty for ""); verdict: FAILS or
# PASSES; afterwards: REMAINS or GOES.
function(check_case description path content verdict afterwards)
    set(file "${WORK}/${path}")
    file(WRITE "${file}" "${content}")
    execute_process(COMMAND ${CMAKE_COMMAND} -P ${CHECK} ${made} ${file}
        RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
    get_filename_component(name "${file}" NAME)
    set(wrong "")
    if(verdict STREQUAL "FAILS" AND result EQUAL 0)
        set(wrong "the check passed")
    elseif(verdict STREQUAL "FAILS" AND NOT errors MATCHES "${name}")
        set(wrong "the failure does not name ${name}: ${errors}")
    elseif(verdict STREQUAL "PASSES" AND NOT result EQUAL 0)
        set(wrong "the check failed: ${errors}")
    elseif(afterwards STREQUAL "REMAINS" AND NOT EXISTS "${file}")
        set(wrong "the file was removed")
    elseif(afterwards STREQUAL "GOES" AND EXISTS "${file}")
        set(wrong "the file was kept")
    endif()
    if(wrong)
        message(SEND_ERROR "${description}: ${wrong}")
    endif()
endfunction()

check_case("an empty source fails the build and stays" sources/RobotoLight.ttf "" FAILS REMAINS)
check_case("a source that is no PNG fails the build and stays" sources/knob.png "text" FAILS REMAINS)
check_case("a source in a folder named like the made one stays" made-elsewhere/font.ttf "" FAILS REMAINS)
check_case("a source reached through the made folder stays" made/../sources/preset.bin "" FAILS REMAINS)
check_case("an empty file the build made fails the build and goes" made/stage-presets/hp_default "" FAILS GOES)
check_case("a picture the build made that is no PNG goes" made/artwork/knob.png "text" FAILS GOES)
check_case("a good source passes and stays" sources/preset.txt "data" PASSES REMAINS)

execute_process(COMMAND ${CMAKE_COMMAND} -P ${CHECK}
    RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
if(result EQUAL 0 OR NOT errors MATCHES "no made folder")
    message(SEND_ERROR "the check without its made folder does not say so: ${errors}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -P ${CHECK} ${made} ${made}/missing.png
    RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
if(result EQUAL 0 OR NOT errors MATCHES "missing.png")
    message(SEND_ERROR "a missing file does not fail the build by its name: ${errors}")
endif()
