# Step 5 of the day: the fabrication files from NimbPCB's dialogs, read by outside readers; then
# the cross-probe between the two programs. They work on the routed board the steps before
# leave, so they join the walk only behind them (TSN_DAY_STEP_ALONE builds them on their own,
# over a walk folder laid out by hand).
if(NOT TSN_DAY_PREVIOUS AND NOT TSN_DAY_STEP_ALONE)
    message(STATUS "examples/day: the outputs step waits for the steps before it")
    return()
endif()
# A step that drives one program here and starts the other, `peer`, as a child
# (program_session.cpp), knowing its path as the definition `peer`.
function(day_step_beside name source peer)
    day_step(${name} SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${source}
                             ${PROJECT_SOURCE_DIR}/schematic/companion/tests/program_session.cpp
                     DEPS ${ARGN} companion_link)
    target_include_directories(examples_day_${name} PRIVATE ${PROJECT_SOURCE_DIR}/schematic/companion/tests)
    string(TOUPPER ${peer} define)
    target_compile_definitions(examples_day_${name} PRIVATE ${define}="$<TARGET_FILE:${peer}>")
    add_dependencies(examples_day_${name} ${peer})
    set(TSN_DAY_PREVIOUS ${TSN_DAY_PREVIOUS} PARENT_SCOPE)
endfunction()

# The fabrication files from NimbPCB's dialogs, and a part picked on the board cross-probed to
# NimbCapture running beside it.
day_step_beside(outputs outputs_board.cpp NimbCapture pcb_shell_wx)
# The schematic's print and the cross-probe from it: NimbCapture here, NimbPCB beside it.
day_step_beside(outputs_probe outputs_probe.cpp NimbPCB capture_walk)
