#pragma once
// Net length rules after a manual route, and the tuning of short nets: the net's minimum and maximum length
// and its match group (every member as long as the longest), measured by the rule checks' `NetLength`
// (`layout/drc`, which also writes the design's markers, `CheckMatchedLengths`). Only with the
// command-line switch u.

#include <cstdint>
#include <string>

namespace pcb {

// The net's rules: match group 0..255, minimum and maximum length (0 none). A negative rule is
// read as none.
struct NetLengthRules {
    int group = 0;
    int32_t minimum = 0, maximum = 0;
};
NetLengthRules netLengthRules(int net);
// What is wrong with the net's length against its own limits and, when given, a group target:
// "" when it keeps them, else the marker's text.
std::string NetLengthProblem(int net, double length, double groupTarget);
// The check of one net after a route: its markers written and the status line told; 1 when the
// net keeps its rules (or the switch is off).
int NetLengthCheckNet(int net);
// The tuning of one net towards `target`: accordion bumps pushed out of the straight, orthogonal
// routed segments of its connections (locked ones excepted), each push kept only when it keeps
// the spacing rules (fine 1: smaller pushes, and kept even when the target is not reached).
// 1 when anything changed (one undo level).
int TuneNet(int net, double target, int fine);
// Tunes every net that is at least ten base grids short of its minimum length or of its match
// group's longest member. Only with the switch u (0 without); 1 when it ran.
int NetLengthTune();

} // namespace pcb
