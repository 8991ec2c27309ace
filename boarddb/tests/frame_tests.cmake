# Tests of the library frame and the basic geometry. They run with TSN_HOME set to the
# build's data tree, which must hold the generated catalogue and font.
tsn_test(boarddb_frame_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/frame_database_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/frame_fatal_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/frame_record_modules_test.cpp
    DEPS boarddb_core)
add_dependencies(boarddb_frame_tests boarddb_data)
