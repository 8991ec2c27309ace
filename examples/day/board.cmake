# Step 3 of the day: NimbPCB on the board the forward step left (day.qel): parts placed by hand
# and by Autoplace, two connections routed by hand and the rest by Autoroute Board, a ground pour,
# the rule check and its markers cleared, Ctrl+S; the saved board checked by day_board.py. It
# works on the board the forward step makes, so it joins the walk only behind that step
# (TSN_DAY_STEP_ALONE builds it on its own, over a walk folder laid out by hand).
if(NOT TSN_DAY_PREVIOUS STREQUAL "forward" AND NOT TSN_DAY_STEP_ALONE)
    message(STATUS "examples/day: the board step waits for the forward step")
    return()
endif()
day_step(board SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/board_walk.cpp DEPS pcb_shell_wx_testing)
target_compile_definitions(examples_day_board PRIVATE
    TSN_DAY_BOARD_READER="${CMAKE_CURRENT_SOURCE_DIR}/day_board.py"
    TSN_PLACED_BOARD_CHECK="${PROJECT_SOURCE_DIR}/layout/placement/tests/placed_board_check.py")
add_dependencies(examples_day_board NimbPCB pcb_technology_templates)
