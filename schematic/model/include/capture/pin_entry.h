#pragma once
// An entry of the list from which a block's pins are laid out: a pin name and an electrical
// kind letter ('i' input, 'o' output, 'b' bidirectional, or another as the child gives it).
// The lists come from the child schematic's interface ports or an FPGA pin list.

#include <string>

namespace capture {

struct pinEntry {
    std::string name;
    char kind = 'x';
};

// The layout order: inputs first, then outputs, then bidirectional pins, then every other
// kind (grouped by letter); within one kind by name ignoring case, then by spelling. A strict
// weak order for every pair of entries: negative, 0 (same kind and name) or positive.
int comparePinEntries(const pinEntry& a, const pinEntry& b);

} // namespace capture
