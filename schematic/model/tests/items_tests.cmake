# Tests of the model's items.
tsn_test(capture_model_items_tests
    SOURCES
        ${CMAKE_CURRENT_SOURCE_DIR}/name_counters_test.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/page_item_iterators_test.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/item_versions_test.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/item_attributes_test.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/part_file_lines_test.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/refdes_packaging_test.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/annotation_test.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/sch_graph_test.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/epart_pins_test.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/optimizer_params_test.cpp
    DEPS capture_model)
