# Tests of the record kinds, the layered edit store and the record families.
tsn_test(boarddb_records_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/records_fixture.cpp
        ${CMAKE_CURRENT_LIST_DIR}/records_components_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/records_connections_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/records_dumps_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/records_edit_store_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/records_errors_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/records_extended_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/records_kinds_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/records_nets_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/records_padstacks_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/records_renumber_test.cpp
    DEPS boarddb_core)
add_dependencies(boarddb_records_tests boarddb_data)
