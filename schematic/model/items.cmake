# Sources of the model's items: the item base and its iterators, annotations, the part classes
# with their symbol binding and packaging, the name counters, and the least of the page, the
# schematic and the libraries that they need.
list(APPEND CAPTURE_MODEL_ITEM_SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/src/schitem.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/page_item_list.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/page.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/page_items_io.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/schematic.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/item_strings.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/item_dialogs.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/name_counters.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/pindef.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/pin_inst.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/symdef.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/pkgdef.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/symbol_library.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/basepart.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/annotation.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/epart.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/epart_junction_lines.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/epart_pin_attributes.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/jconn_array.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/part.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/part_optimizer.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/sch_graph.cpp
)
