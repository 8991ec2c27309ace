# Tests of the library frame and the basic geometry. They run with TSN_HOME set to the
# build's data tree, which must hold the generated catalogue and font.
tsn_test(boarddb_frame_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/frame_database_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/frame_fatal_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/frame_files_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/frame_heap_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/frame_log_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/frame_record_modules_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/frame_text_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/frame_timing_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/geometry_arcs_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/geometry_trig_distance_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/geometry_units_test.cpp
    DEPS boarddb_core)
add_dependencies(boarddb_frame_tests boarddb_data)

# The same frame seen through the shared library, as a host program links it.
tsn_test(boarddb_frame_host_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/frame_host_test.cpp
    DEPS BoardDb)
add_dependencies(boarddb_frame_host_tests boarddb_data)
