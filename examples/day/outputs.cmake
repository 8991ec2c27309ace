# Step 5 of the day: the fabrication files from NimbPCB's dialogs, read by outside readers; then
# the cross-probe between the two programs. They work on the routed board the steps before
# leave, so they join the walk only behind them.
if(NOT TSN_DAY_PREVIOUS)
    message(STATUS "examples/day: the outputs step waits for the steps before it")
    return()
endif()
day_step(outputs SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/outputs_board.cpp DEPS pcb_shell_wx)
