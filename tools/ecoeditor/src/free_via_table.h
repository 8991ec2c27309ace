#pragma once
// The free vias the job turns into via corners of connections before the merge, to stand on
// the board again as free vias afterwards.

#include <cstdint>
#include <vector>

namespace ecoeditor {

struct FreeViaEntry {
    int32_t x = 0, y = 0;       // the via's position
    int32_t padstack = 0;       // its via padstack
    int32_t net = 0;            // A's net when the table was built; 0: not restored
    int32_t bNet = 0;           // the B net paired with it, noted before unused nets go
    std::vector<uint8_t> rec;   // the via's component record
    bool standing = false;      // still on the board as a component: nothing to restore
    bool restored = false;
};

struct FreeViaTable {
    std::vector<FreeViaEntry> entries;
};

} // namespace ecoeditor
