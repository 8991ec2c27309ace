# Step 5 of the day: the fabrication files from NimbPCB's dialogs, read by outside readers; then
# the cross-probe between the two programs. They work on the routed board the steps before
# leave, so they join the walk only behind them (TSN_DAY_STEP_ALONE builds them on their own,
# over a walk folder laid out by hand).
if(NOT TSN_DAY_PREVIOUS AND NOT TSN_DAY_STEP_ALONE)
    message(STATUS "examples/day: the outputs step waits for the steps before it")
    return()
endif()
day_step(outputs SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/outputs_board.cpp DEPS pcb_shell_wx)
