# Helpers shared by every folder: our warning set, libraries and tests.

# Programs, test programs and shared libraries are linked with lld when the compiler can use it
# (scripts/bootstrap installs it): it links the tree in a fraction of the system linker's time.
# Without it the system linker is used, so a machine that lacks lld still builds.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld TSN_HAVE_LLD)
if(TSN_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
else()
    message(STATUS "lld not found: linking with the system linker")
endif()

# Warnings are errors in our own code built with g++, the suite's compiler. clang's set differs
# (its -Wshadow also sees names of other files of a unity batch, for one), so a clang build keeps
# them as warnings: it must compile, not be free of clang's warnings. Third-party headers come in
# as SYSTEM includes.
add_library(tsn_warnings INTERFACE)
target_compile_options(tsn_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
    -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough -Wno-missing-field-initializers
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<BOOL:${TSN_FUZZ}>>>:-Werror>)

# Test code is compiled without optimisation (see tsn_test). g++ 12 reports false out-of-bounds
# copies inside std::string in test code whenever it is inlined, and warns of fixtures in
# anonymous namespaces once several files form one unit; library code keeps these warnings.
# clang has neither fault, nor some of these options.
set(TSN_TEST_COMPILE_OPTIONS -O0)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND TSN_TEST_COMPILE_OPTIONS -Wno-array-bounds -Wno-stringop-overflow -Wno-restrict -Wno-subobject-linkage)
endif()

# tsn_library(NAME STATIC|SHARED SOURCES ... [DEPS ...])
function(tsn_library name kind)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
    add_library(${name} ${kind} ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE tsn_warnings ${ARG_PRIVATE_DEPS})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
    # A library's files are compiled a few at a time, which keeps a clean build of the whole
    # tree within bounds on small machines. Names local to a source file (anonymous
    # namespaces, statics) must therefore be unique within the library.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    tsn_header_check(${name})
    if(kind STREQUAL "SHARED")
        install(TARGETS ${name} LIBRARY DESTINATION lib)
    endif()
endfunction()

# Every public header compiles on its own, so including it never depends on what came before.
# Each header in the include folders of our libraries is parsed alone, with the usage
# requirements of the library that exports the folder and our warnings: in a translation unit of
# its own (object library LIBRARY_header_check), or first of all in the unit of a header of the
# same library that includes it before anything else. The checks are part of the default
# build, so CI builds them; -DTSN_HEADER_CHECK=OFF leaves them out. A unit is only parsed
# (cmake/syntax-only runs the compiler with -fsyntax-only and touches the object on success, so
# that ninja keeps the check incremental without ccache). Parsing is nearly all of a unit's
# time: the standard library's headers alone take most of a second.
# Under g++ the checks are parsed by clang when it is installed (TSN_HEADER_CHECK_PARSER; warnings
# off, only what clang refuses fails): g++ compiles every header in the units that include it,
# and clang, which refuses a few constructs g++ takes, sees every public header for about what
# g++ took to parse them (cmake/CHOICES.md).
# Files without an include guard (lists included with macros defined) are not headers of their
# own and are skipped. tsn_library registers every library; the checks are made once the whole
# tree is read, when every library's include folders are known.
option(TSN_HEADER_CHECK "Compile every public header alone as its own translation unit" ON)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    find_program(TSN_HEADER_CHECK_PARSER clang++ DOC "The compiler that parses the header checks (empty: the build's)")
endif()
function(tsn_header_check name)
    set_property(GLOBAL APPEND PROPERTY TSN_HEADER_CHECK_LIBRARIES ${name})
    get_property(scheduled GLOBAL PROPERTY TSN_HEADER_CHECK_SCHEDULED)
    if(TSN_HEADER_CHECK AND NOT scheduled)
        set_property(GLOBAL PROPERTY TSN_HEADER_CHECK_SCHEDULED ON)
        cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tsn_make_header_checks)
    endif()
endfunction()

# The header that HEADER includes before anything else (only blank lines, // comments and
# #pragma once before it), as written in the include; empty when something else comes first.
function(tsn_first_include header out)
    file(READ "${header}" text LIMIT 8192)
    string(REGEX MATCH "^([ \t\r\n]|//[^\n]*\n|#pragma once[ \t\r]*\n)*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]"
           found "${text}")
    if(found)
        set(${out} "${CMAKE_MATCH_2}" PARENT_SCOPE)
    else()
        set(${out} "" PARENT_SCOPE)
    endif()
endfunction()

function(tsn_make_header_checks)
    get_property(libraries GLOBAL PROPERTY TSN_HEADER_CHECK_LIBRARIES)
    # A folder that several libraries export is checked with the last of them, which links
    # the others (a model library after its primitives).
    set(folders)
    foreach(library IN LISTS libraries)
        get_target_property(dirs ${library} INTERFACE_INCLUDE_DIRECTORIES)
        foreach(dir IN LISTS dirs)
            # Public headers live in a folder named include; a library that exports a whole
            # source folder exports its internal headers with it, and those are not checked.
            if(dir MATCHES "\\$<" OR NOT dir MATCHES "/include$" OR NOT IS_DIRECTORY "${dir}")
                continue()
            endif()
            string(MAKE_C_IDENTIFIER "${dir}" key)
            set(owner_${key} ${library})
            list(APPEND folders "${dir}")
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES folders)
    set(checked)
    foreach(dir IN LISTS folders)
        string(MAKE_C_IDENTIFIER "${dir}" key)
        set(library ${owner_${key}})
        file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${dir}/*.h")
        foreach(header IN LISTS headers)
            file(STRINGS "${header}" guard REGEX "^#(pragma once|ifndef )" LIMIT_COUNT 1)
            if(NOT guard)
                continue()
            endif()
            file(RELATIVE_PATH relative "${dir}" "${header}")
            string(MAKE_C_IDENTIFIER "${relative}" stem)
            tsn_first_include("${header}" first_${library}_${stem})
            list(APPEND headers_${library} "${relative}")
            list(APPEND checked ${library})
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES checked)
    foreach(library IN LISTS checked)
        # A header that another header of the library includes before anything else is parsed
        # alone within that header's unit, with the same flags: it needs no unit of its own.
        # Units start at the headers no other one includes first; whatever their first
        # includes do not reach (a circle) gets a unit as well.
        set(firsts)
        foreach(relative IN LISTS headers_${library})
            string(MAKE_C_IDENTIFIER "${relative}" stem)
            list(APPEND firsts "${first_${library}_${stem}}")
        endforeach()
        set(units)
        foreach(relative IN LISTS headers_${library})
            if(NOT relative IN_LIST firsts)
                list(APPEND units "${relative}")
            endif()
        endforeach()
        set(reached)
        set(pending ${units})
        while(pending)
            list(POP_FRONT pending relative)
            if(relative IN_LIST reached OR NOT relative IN_LIST headers_${library})
                continue()
            endif()
            list(APPEND reached "${relative}")
            string(MAKE_C_IDENTIFIER "${relative}" stem)
            if(first_${library}_${stem})
                list(APPEND pending "${first_${library}_${stem}}")
            endif()
        endwhile()
        foreach(relative IN LISTS headers_${library})
            if(NOT relative IN_LIST reached)
                list(APPEND units "${relative}")
            endif()
        endforeach()
        set(sources)
        foreach(relative IN LISTS units)
            string(MAKE_C_IDENTIFIER "${relative}" stem)
            set(source "${CMAKE_BINARY_DIR}/header_check/${library}/${stem}.cpp")
            file(CONFIGURE OUTPUT "${source}" CONTENT "#include <${relative}>\n")
            list(APPEND sources "${source}")
        endforeach()
        add_library(${library}_header_check OBJECT ${sources})
        target_link_libraries(${library}_header_check PRIVATE ${library} tsn_warnings)
        set(launcher ${PROJECT_SOURCE_DIR}/cmake/syntax-only)
        if(TSN_HEADER_CHECK_PARSER)
            list(APPEND launcher --parser ${TSN_HEADER_CHECK_PARSER})
        endif()
        set_target_properties(${library}_header_check PROPERTIES UNITY_BUILD OFF
                              CXX_COMPILER_LAUNCHER "${launcher}")
    endforeach()
endfunction()

# tsn_test(NAME SOURCES ... DEPS ... [DISPLAY [SHARDS N] [COST SECONDS]])
# A GoogleTest program whose cases CTest lists one by one. DISPLAY runs it with an X server of its
# own (testing/window/run-with-display) and links the window-test helpers; SHARDS splits a long
# window program into N CTest entries (NAME_1of3 ...), each a process with its own X server and
# configuration folder running every Nth case, so that they run side by side and none of them
# nears the test time-out on a loaded machine. COST gives an unsharded window program's length in
# seconds, for one so long that it must not start late (see cmake/CHOICES.md). Every test
# program links the tree's test support (testing/).
function(tsn_test name)
    cmake_parse_arguments(ARG "DISPLAY" "SHARDS;COST" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/testing/src/test_paths.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} tsn_test_support GTest::gtest GTest::gtest_main GTest::gmock
                                          tsn_warnings)
    # Most of a test file's compile time is the test framework's headers: compile a test
    # program's files together, so that they are read once per program rather than per file.
    # Helpers of one test file therefore need names that no other file of its program uses.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    # Test code is compiled without optimisation: it drives the libraries, which keep theirs,
    # and generating code for every inline function of the headers is most of a test batch's
    # compile time, which optimising doubles.
    target_compile_options(${name} PRIVATE ${TSN_TEST_COMPILE_OPTIONS})
    target_compile_definitions(${name} PRIVATE
        TSN_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
        TSN_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}"
        TSN_PROJECT_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        TSN_TEST_DATA_DIR="${TSN_DATA_DIR}"
        TSN_TEST_CONFIG_DIR="${CMAKE_CURRENT_BINARY_DIR}/${name}.config")
    set(env "TSN_HOME=${TSN_DATA_DIR};XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/${name}.config")
    if(ARG_DISPLAY)
        # A window test program links the window-test helpers (testing/window) and compiles in
        # the guard that fails a test on a toolkit assertion (an object of a library would be
        # left out of a program that calls none of the library's functions).
        target_link_libraries(${name} PRIVATE tsn_window_test_support)
        target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/testing/window/src/assertion_guard.cpp)
        find_program(XVFB Xvfb REQUIRED)
        if(NOT ARG_SHARDS)
            add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/testing/window/run-with-display $<TARGET_FILE:${name}>)
            set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
            if(ARG_COST)
                set_tests_properties(${name} PROPERTIES COST ${ARG_COST})
            endif()
        else()
            math(EXPR last "${ARG_SHARDS} - 1")
            foreach(index RANGE ${last})
                math(EXPR number "${index} + 1")
                set(shard ${name}_${number}of${ARG_SHARDS})
                add_test(NAME ${shard} COMMAND ${PROJECT_SOURCE_DIR}/testing/window/run-with-display
                                               $<TARGET_FILE:${name}>)
                set_tests_properties(${shard} PROPERTIES ENVIRONMENT
                    "TSN_HOME=${TSN_DATA_DIR};XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/${shard}.config;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
            endforeach()
        endif()
    else()
        # The discovered tests' properties pass through a flattened list, so each property
        # takes a single value: one variable by ENVIRONMENT, the other by a modification.
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
            PROPERTIES
                ENVIRONMENT "TSN_HOME=${TSN_DATA_DIR}"
                ENVIRONMENT_MODIFICATION "XDG_CONFIG_HOME=set:${CMAKE_CURRENT_BINARY_DIR}/${name}.config")
    endif()
endfunction()

# The suite's programs stand together in the build's bin folder as they do in an installation's
# (bin beside share/pcbsuite): each program starts its companions (AsciiXchg, EcoEditor,
# NimbPCB, NimbCapture, ...) from its own folder, wherever the suite is built or installed. A
# link in the folder that declares the program keeps its old place in the build tree working;
# the running program resolves the link, so it still looks for companions in bin.
set(TSN_PROGRAM_DIR ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_INSTALL_RPATH "$ORIGIN/../lib")
function(tsn_program name)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TSN_PROGRAM_DIR})
    add_custom_command(TARGET ${name} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:${name}>
                ${CMAKE_CURRENT_BINARY_DIR}/$<TARGET_FILE_NAME:${name}>
        VERBATIM)
    install(TARGETS ${name} RUNTIME DESTINATION bin)
endfunction()
