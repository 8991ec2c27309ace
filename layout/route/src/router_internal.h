#pragma once
// What the router's modules share beyond their public headers.

#include "pcb/route/maze.h"
#include "pcb/route/route_mode.h"

#include "boarddb/db_rec.h"
#include "boarddb/record_field.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pcb::route_detail {

// The design header as read at the last refresh.
DbRec& header();
void readHeader();
// The strategy record of the current sweep.
std::vector<uint8_t>& strategy();
void readStrategy();
int passWord(int pass);
// Whether the current pass (the goal's) is a FAST one, bit 0x400 of its pass word: its searches
// are cut short and nothing is shoved. The maze's fast search (`MzGoal::fastSearch`) is the
// search's own choice, which single connections and hand routes make too.
bool fastPass();
int passByte(boarddb::RecArray array, int pass);
int layerByte(boarddb::RecArray array, int layer);

// The layer count of the design.
int layerCount();
// A via padstack's pad shape and first size value on a layer (0 when none).
struct PadDef {
    uint8_t shape = 0;
    uint8_t flags = 0;
    int16_t rotation = 0;
    int32_t ext[4] = {}; // left, bottom, right, top from the reference point
};
PadDef padDef(int padstack, int layer);

// The router's last message and the number of refusals reported so far.
std::string& messageStore();
int& refusalCounter();
// Reports a refusal: the status line and the router's last message.
void refuse(const std::string& text);
void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Pad geometry in board coordinates on a layer.
struct PadShape {
    bool exists = false;
    bool round = false;
    int32_t x = 0, y = 0;  // centre (the pad's location)
    int32_t radius = 0;    // round pads
    int32_t box[4] = {};   // left, bottom, right, top
    int32_t angle = 0;
    uint8_t shape = 0;
    uint8_t flags = 0;
    int16_t padstack = 0;
};
PadShape padShape(int comp, int pin, int layer);
int padCount(int comp);
// The shape of the pad a router object stands for on a layer, as the pad bands keep it between
// mappings of the pad (`PadBandsForget`).
PadShape keptPadShape(int objIndex, int layer);
// Keeps the shape `PadMap` read for a router object's pad on a routable layer (all its
// routable layers follow, in order, after `PadBandsForget`).
void PadBandsKeep(int objIndex, int comp, int pin, int layer, const PadShape& shape);
// Forgets the edges the obstacle bands keep of an obstacle (every obstacle with 0): it was
// mapped or erased, or the block map was cleared.
void ObstacleBandsForget(int objIndex);
// Calls fn(layer, shape) for each routable layer on which the pad has copper.
template <class F> void forPadLayers(int comp, int pin, F&& fn) {
    for (int layer = 1; layer <= layerCount(); ++layer) {
        if (!layerRoutable(layer))
            continue;
        const PadShape p = padShape(comp, pin, layer);
        if (p.exists)
            fn(layer, p);
    }
}

} // namespace pcb::route_detail
