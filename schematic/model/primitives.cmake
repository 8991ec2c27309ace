# Sources of the model's primitives: geometry, display layers and the drawing environment,
# texts, attributes and target attributes, graphics and pin instances.
list(APPEND CAPTURE_MODEL_PRIMITIVE_SOURCES
)
