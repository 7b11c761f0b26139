# Checks that every C++ source follows the checked-in .clang-format.
# Run as: cmake -DSOURCE_DIR=<project root> -DCLANG_FORMAT=<clang-format> -P check_format.cmake

file(GLOB_RECURSE sources
    "${SOURCE_DIR}/app/*.h" "${SOURCE_DIR}/app/*.cpp"
    "${SOURCE_DIR}/host/*.h" "${SOURCE_DIR}/host/*.cpp"
    "${SOURCE_DIR}/service/*.h" "${SOURCE_DIR}/service/*.cpp"
    "${SOURCE_DIR}/tests/*.h" "${SOURCE_DIR}/tests/*.cpp"
    "${SOURCE_DIR}/tools/*.h" "${SOURCE_DIR}/tools/*.cpp"
    "${SOURCE_DIR}/bench/*.h" "${SOURCE_DIR}/bench/*.cpp")
execute_process(
    COMMAND "${CLANG_FORMAT}" --dry-run --Werror --style=file ${sources}
    WORKING_DIRECTORY "${SOURCE_DIR}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Some sources are not formatted: run clang-format -i on the files named above")
endif()
list(LENGTH sources count)
message(STATUS "Format: ${count} sources follow .clang-format")
