list(APPEND BOARDDB_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/mcr_drivers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mcr_ecl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mcr_free_vias.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mcr_intake.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mcr_job.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mcr_obstacles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mcr_pool.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mcr_reconnect.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mcr_records.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mcr_search.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mcr_split.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mcr_traces.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mcr_tree.cpp
    ${CMAKE_CURRENT_LIST_DIR}/node_trees.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ratsnest_errors.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ratsnest_module.cpp)
