# The day's annotation, in two programs: on the board (NimbPCB) a part renamed and two gates
# swapped, saved and back-annotated into the swap file; then in the schematic (NimbCapture) the
# swap file taken back, a value changed and sent forward to the board.
day_step(annotate_layout
    SOURCES annotate_layout_test.cpp annotate_checks.cpp
    DEPS pcb_shell_wx)
target_include_directories(examples_day_annotate_layout PRIVATE ${PROJECT_SOURCE_DIR}/layout/shell/wx/tests
                                                                ${PROJECT_SOURCE_DIR}/layout/shell/wx/testing)
# The program fixture's copy of the flow's board is not used here: the walk's board is.
target_compile_definitions(examples_day_annotate_layout PRIVATE TSN_FLOW_BOARD="")
add_dependencies(examples_day_annotate_layout pcb_technology_templates)

day_step(annotate SOURCES annotate_schematic_test.cpp annotate_checks.cpp DEPS capture_walk)
target_compile_definitions(examples_day_annotate PRIVATE ASCIIXCHG_PROGRAM="$<TARGET_FILE:AsciiXchg>"
                                                         ECOEDITOR_PROGRAM="$<TARGET_FILE:EcoEditor>")
add_dependencies(examples_day_annotate AsciiXchg EcoEditor)
