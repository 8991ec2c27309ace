#pragma once
// What the header reader and writer of a schematic file share.

#include <array>

namespace capture {

// One of the five connection set-up flags of the "@setup" section: its name in the file and
// its bit in schematic::setupFlags.
struct setupFlagName {
    const char* name;
    int bit;
};

// The five flags in the order they are written.
const std::array<setupFlagName, 5>& setupFlagNames();

} // namespace capture
