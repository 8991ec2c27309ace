# Step 2: the design packaged, its layout netlist written and sent to a new board (day.qel) by
# Start New PCB, which runs AsciiXchg, the new-board wizard and EcoEditor.
day_step(forward SOURCES forward_walk_test.cpp schematic_design.cpp modal_hand.cpp DEPS capture_walk)
# The step is NimbCapture in this process: it stands where the program stands, beside the
# programs Start New PCB runs, which it finds there as the program does (no PATH needed).
set_target_properties(examples_day_forward PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TSN_PROGRAM_DIR})
add_dependencies(examples_day_forward AsciiXchg EcoEditor NimbPCB pcb_technology_templates)
