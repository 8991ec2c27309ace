# Step 5 of the day: the fabrication files from NimbPCB's dialogs, read by outside readers; then
# the cross-probe between the two programs. They work on the routed board the steps before
# leave, so they join the walk only behind them (TSN_DAY_STEP_ALONE builds them on their own,
# over a walk folder laid out by hand).
if(NOT TSN_DAY_PREVIOUS AND NOT TSN_DAY_STEP_ALONE)
    message(STATUS "examples/day: the outputs step waits for the steps before it")
    return()
endif()
# The fabrication files from NimbPCB's dialogs, and a part picked on the board cross-probed to
# NimbCapture running beside it.
day_step(outputs
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/outputs_board.cpp ${PROJECT_SOURCE_DIR}/schematic/companion/tests/program_session.cpp
    DEPS pcb_shell_wx companion_link)
target_include_directories(examples_day_outputs PRIVATE ${PROJECT_SOURCE_DIR}/schematic/companion/tests)
target_compile_definitions(examples_day_outputs PRIVATE NIMBCAPTURE="$<TARGET_FILE:NimbCapture>")
add_dependencies(examples_day_outputs NimbCapture)

# The schematic's print and the cross-probe: NimbCapture in this process, NimbPCB a child.
day_step(outputs_probe
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/outputs_probe.cpp ${PROJECT_SOURCE_DIR}/schematic/companion/tests/program_session.cpp
    DEPS capture_walk companion_link)
target_include_directories(examples_day_outputs_probe PRIVATE ${PROJECT_SOURCE_DIR}/schematic/companion/tests)
target_compile_definitions(examples_day_outputs_probe PRIVATE NIMBPCB="$<TARGET_FILE:NimbPCB>")
add_dependencies(examples_day_outputs_probe NimbPCB)
