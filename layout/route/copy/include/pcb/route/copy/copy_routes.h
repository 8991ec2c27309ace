#pragma once
// Copy routes: the routed parts of the connections that meet a box are gathered as copies that
// follow the pointer, turn, mirror and change layer, and each pick stamps them onto the pads
// found under their ends as new connections of those pads' net, checked and reconnected.

#include <cstdint>
#include <vector>

namespace pcb {

// One gathered copy: a connection record (whole when routed end to end; else the routed part
// from its first corner, partial).
struct RouteCopy {
    std::vector<uint8_t> rec;
    bool partial = false;
};

struct CopyRoutesState {
    std::vector<RouteCopy> copies;
    int32_t box[4] = {};          // the box the copies were gathered from
    int32_t startX = 0, startY = 0; // the pointer then
    int32_t lastX = 0, lastY = 0;   // the pointer the copies last followed
    bool previewDrawn = false;
    bool toolInstalled = false;
    int placed = 0; // connections made by the last pick
};
CopyRoutesState& copyRoutesState();

// 1 when the connection's routed part (from its first corner) meets the box on a shown layer;
// never for a connection that may not be selected (flag 0x01).
int CopyConnHitsBox(const uint8_t* conn, const int32_t box[4]);
// Gathers from the box with the pointer at (px, py) and starts the copy tool: 1 when copies
// were found, else "Unable to find valid tracks to copy." and 0.
int UrCopyRoutes(const int32_t box[4], int32_t px, int32_t py);
// From the route view's drag box and pointer (31208); 1 always (the command was taken).
int UrCopyRoutesFromView();

// The copies' shape changes.
void CopyRotate(uint8_t* conn, int32_t cx, int32_t cy, int32_t angle);
void CopyMirror(uint8_t* conn, int32_t px);
void CopySetLayer(uint8_t* conn, int layer);
void CopyMove(uint8_t* conn, int32_t dx, int32_t dy);

// Placing: the pad under a point on a layer (0: layer 1, then 2); the net two pins share (0 none).
int CopyFindPad(int32_t x, int32_t y, int layer, int32_t* comp, int16_t* pin);
int NetOfPins(int32_t a, int pa, int32_t b, int pb);
// Duplicates corner k in place; 0 when the record is full.
int ConnCrnDup(uint8_t* conn, int k);
// Places every copy at its current position; the number of connections made.
int CopyRoutesPlace();

// The copy tool's call-back (moves, picks, mirror, rotate, layers, cancel, undo).
int CopyRoutesCallback(int command);

} // namespace pcb
