// The walkthrough board: the amplifier's parts and nodes read from its alias file, placed in a
// row on footprints of their own and routed through vias, built in the active BoardDb database.
// The walkthrough program shows it step by step; tests use the same board.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace walkthrough {

struct Design {
    std::vector<std::string> parts;
    std::map<std::string, std::vector<std::string>> pinsOfNode; // node -> "part:pin"
};

// Reads the parts and nodes of an alias file; false (with a line on stdout) when it cannot.
bool readAliases(const char* path, Design& design, bool print);

struct BoardSummary {
    int32_t components = 0, nets = 0, connections = 0, vias = 0;
};

// Fills the active, initialised database: display in mils, a via padstack and a pad padstack,
// one footprint per pin set, the parts in a row (one undoable edit) and their nets, and for
// each node one route per pair of neighbouring pins that climbs to a lane of its own on the
// second layer through a via and comes down through another.
BoardSummary buildBoard(const Design& design);

} // namespace walkthrough
