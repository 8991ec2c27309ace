# Step 3 of the day: NimbPCB on the board the forward step left (day.qel): parts placed by hand
# and by Autoplace, two connections routed by hand and the rest by Autoroute Board, a ground pour,
# the rule check and its markers cleared, Ctrl+S; the saved board checked by board_copper.py.
day_step(board SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/board_walk.cpp DEPS pcb_shell_wx_testing)
target_compile_definitions(examples_day_board PRIVATE
    TSN_DAY_BOARD_READER="${CMAKE_CURRENT_SOURCE_DIR}/board_copper.py"
    TSN_PLACED_BOARD_CHECK="${PROJECT_SOURCE_DIR}/layout/placement/tests/placed_board_check.py")
add_dependencies(examples_day_board NimbPCB pcb_technology_templates)
