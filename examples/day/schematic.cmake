# Step 1: NimbCapture on a fresh install, a design drawn from the Parts pane and saved as day.sch.
day_step(schematic SOURCES schematic_walk_test.cpp schematic_design.cpp DEPS capture_walk)
