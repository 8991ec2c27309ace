# Step 2: the design packaged, its layout netlist written and sent to a new board (day.qel) by
# Start New PCB, which runs AsciiXchg, the new-board wizard and EcoEditor.
day_step(forward SOURCES forward_walk_test.cpp schematic_design.cpp modal_hand.cpp DEPS capture_walk)
target_compile_definitions(examples_day_forward PRIVATE
    DAY_PROGRAM_FOLDERS="$<TARGET_FILE_DIR:AsciiXchg>:$<TARGET_FILE_DIR:EcoEditor>:$<TARGET_FILE_DIR:NimbPCB>")
add_dependencies(examples_day_forward AsciiXchg EcoEditor NimbPCB pcb_technology_templates)
