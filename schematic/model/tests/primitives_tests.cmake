# Tests of the model's primitives.
tsn_test(capture_model_primitives_tests
    SOURCES
        ${CMAKE_CURRENT_SOURCE_DIR}/geometry_tests.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/display_layer_tests.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/graphics_tests.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/text_tests.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/attribute_tests.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/target_attr_tests.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/pin_inst_tests.cpp
    DEPS capture_model)
