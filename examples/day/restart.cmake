# Step 6, the last: NimbCapture started again on day.sch and NimbPCB on day.qel find the design
# and the board as the steps left them.
day_step(restart SOURCES restart_walk_test.cpp DEPS capture_walk)
target_compile_definitions(examples_day_restart PRIVATE NIMBPCB_PROGRAM="$<TARGET_FILE:NimbPCB>")
add_dependencies(examples_day_restart NimbPCB)
