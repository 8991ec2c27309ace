// The free-via state of one database: the tables of its via padstacks, the cache of free-via
// nets, and the state of a conversion between via corners and free vias under way.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace boarddb::rec {

struct FreeViaState {
    // Indexed by via padstack 1..P (entry 0 unused); valid once `ready`.
    std::vector<int16_t> footprintOf; // the padstack's free-via footprint, 0 for none
    std::vector<int16_t> kindOf;      // FreeViaKind of the padstack
    bool ready = false;

    // The net of each free via, indexed by component id, and the component count it was built for.
    std::vector<int32_t> netOf;
    int32_t netOfComps = -1;

    // Conversions: the last names handed out, the ids for what they create in the edit store
    // (0 while none is under way), and the repeat of the joining drivers.
    std::string lastFreeVia, lastTestPoint;
    int32_t nextConn = 0;
    int32_t nextComp = 0;
    // While a conversion to free vias of its own runs (namesSteady), the components' names as
    // (name key, lowest component id) in an open-addressed table (key 0: empty), read when first
    // asked for: the conversion changes the component table only through the edit store, so a
    // name search need not read the whole table for every via.
    bool namesSteady = false;
    std::vector<std::pair<int32_t, int32_t>> compNames; // empty until read
    bool loopBroken = false;

    // A connection end of a net that is no free via, for re-anchoring chains of free vias.
    struct PadEnd {
        int32_t net = 0; // the net it was found for; 0: nothing cached
        bool found = false;
        int16_t comp = 0, pin = 0;
        int32_t x = 0, y = 0;
    } padEnd;
};

// What a via padstack makes.
enum class FreeViaKind : int16_t { FreeVia = 1, TestPoint = 2 };

FreeViaState& freeViaState(int32_t noDbCode);

} // namespace boarddb::rec
