list(APPEND BOARDDB_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/attribute_names.cpp
    ${CMAKE_CURRENT_LIST_DIR}/attributes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/components.cpp
    ${CMAKE_CURRENT_LIST_DIR}/conn_corners.cpp
    ${CMAKE_CURRENT_LIST_DIR}/conn_dump.cpp
    ${CMAKE_CURRENT_LIST_DIR}/conn_reduce.cpp
    ${CMAKE_CURRENT_LIST_DIR}/conn_repair.cpp
    ${CMAKE_CURRENT_LIST_DIR}/connections.cpp
    ${CMAKE_CURRENT_LIST_DIR}/db_context.cpp
    ${CMAKE_CURRENT_LIST_DIR}/edit_store.cpp
    ${CMAKE_CURRENT_LIST_DIR}/edit_store_undo_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/extended_records.cpp
    ${CMAKE_CURRENT_LIST_DIR}/footprints.cpp
    ${CMAKE_CURRENT_LIST_DIR}/layers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/packages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pad_geometry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/padstacks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/record_kinds.cpp
    ${CMAKE_CURRENT_LIST_DIR}/record_refs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/records_module.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sort_ids.cpp
    ${CMAKE_CURRENT_LIST_DIR}/union_access.cpp)

