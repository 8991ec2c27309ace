#pragma once
// The two-level example design: a root schematic that uses one amplifier block twice.

#include "netlist_fixture.h"

namespace capture::fixture {

// top.sch: connector J1, blocks X1 and X2 of amp.sch in a chain, load R9, a global GND.
// amp.sch: interface ports IN and OUT, R1 and R2 in series (the wire between them labelled
// MID), C1 from R2 to GND through an unlabelled wire, a global GND.
void buildTwoLevelExample(memDesign& design);

} // namespace capture::fixture
