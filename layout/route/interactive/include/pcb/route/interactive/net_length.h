#pragma once
// Net length rules after a manual route: the net's minimum and maximum length and its match
// group (every member as long as the longest), measured by the rule checks' `NetLength`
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

} // namespace pcb
