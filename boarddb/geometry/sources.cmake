list(APPEND BOARDDB_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/arc_distance.cpp
    ${CMAKE_CURRENT_LIST_DIR}/arcs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/distance.cpp
    ${CMAKE_CURRENT_LIST_DIR}/intersections.cpp
    ${CMAKE_CURRENT_LIST_DIR}/line_crossing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/obstacle_outline.cpp
    ${CMAKE_CURRENT_LIST_DIR}/trig.cpp
    ${CMAKE_CURRENT_LIST_DIR}/units.cpp)
