# Sources of the model's primitives: geometry, display layers and the drawing environment,
# texts, attributes and target attributes, graphics and pin instances.
list(APPEND CAPTURE_MODEL_PRIMITIVE_SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/src/geometry.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/display_info.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/display_ref.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/display_layer.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/draw_env.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/recording_draw_env.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/line_scan.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/gprim.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/zrect.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/circle.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/arc.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/polyline.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/text.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/attribute.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/attr_list.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/target_attr.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/pin_inst.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/primitive_strings.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/record_list.cpp
)
