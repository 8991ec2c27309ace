# Step flows: what a newcomer meets on the op-amp and analog examples, working from another
# folder than the design's: Push into a new block, a voltage marker after a simulation, the Part
# Wizard, a hierarchical netlist. It works on copies of the examples, not on the day's design, so
# it needs only the day's install and leaves the chain of the day's steps as it was.
set(day_before_flows ${TSN_DAY_PREVIOUS})
day_step(flows SOURCES flows_walk_test.cpp DEPS capture_walk)
# NimbCapture in this process stands where the program stands (its companions beside it).
set_target_properties(examples_day_flows PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TSN_PROGRAM_DIR})
set_tests_properties(examples_day_flows PROPERTIES FIXTURES_REQUIRED day_schematic)
set(TSN_DAY_PREVIOUS ${day_before_flows})
