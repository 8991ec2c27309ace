list(APPEND BOARDDB_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/design_load.cpp
    ${CMAKE_CURRENT_LIST_DIR}/design_save.cpp
    ${CMAKE_CURRENT_LIST_DIR}/design_scale.cpp
    ${CMAKE_CURRENT_LIST_DIR}/files_module.cpp
    ${CMAKE_CURRENT_LIST_DIR}/late_fixups.cpp
    ${CMAKE_CURRENT_LIST_DIR}/load_nets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/load_parts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/load_small.cpp
    ${CMAKE_CURRENT_LIST_DIR}/merge_report.cpp
    ${CMAKE_CURRENT_LIST_DIR}/owned_objects.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pending_names.cpp
    ${CMAKE_CURRENT_LIST_DIR}/record_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/record_names.cpp
    ${CMAKE_CURRENT_LIST_DIR}/record_writer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/v7_records.cpp)
