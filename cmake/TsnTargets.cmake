# Helpers shared by every folder: our warning set, libraries and tests.

# Warnings are errors in our own code. Third-party headers come in as SYSTEM includes.
add_library(tsn_warnings INTERFACE)
target_compile_options(tsn_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
    -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough -Wno-missing-field-initializers -Werror)

# tsn_library(NAME STATIC|SHARED SOURCES ... [DEPS ...])
function(tsn_library name kind)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
    add_library(${name} ${kind} ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE tsn_warnings ${ARG_PRIVATE_DEPS})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
endfunction()

# tsn_test(NAME SOURCES ... DEPS ... [DISPLAY])
# A GoogleTest program whose cases CTest lists one by one. DISPLAY runs it under Xvfb.
function(tsn_test name)
    cmake_parse_arguments(ARG "DISPLAY" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock tsn_warnings)
    target_compile_definitions(${name} PRIVATE
        TSN_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
        TSN_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}"
        TSN_PROJECT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    set(env "TSN_HOME=${TSN_DATA_DIR};XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/${name}.config")
    if(ARG_DISPLAY)
        find_program(XVFB_RUN xvfb-run REQUIRED)
        add_test(NAME ${name} COMMAND ${XVFB_RUN} -a $<TARGET_FILE:${name}>)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
    else()
        # The discovered tests' properties pass through a flattened list, so each property
        # takes a single value: one variable by ENVIRONMENT, the other by a modification.
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
            PROPERTIES
                ENVIRONMENT "TSN_HOME=${TSN_DATA_DIR}"
                ENVIRONMENT_MODIFICATION "XDG_CONFIG_HOME=set:${CMAKE_CURRENT_BINARY_DIR}/${name}.config")
    endif()
endfunction()
