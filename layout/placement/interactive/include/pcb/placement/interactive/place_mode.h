#pragma once
// Placement mode (30880 in the design view, 30840 in the footprint view): the state every
// interactive placement operation shares (the selection table, the pair buffer drawn while
// dragging, the drag origin and position, the display switches), the mode's start and end, its
// command handler, the refresh after a change made elsewhere and the fan display of
// connections. `installInteractivePlacement` puts the mode and the component tool in front of
// the engine services in use.

#include "pcb/placement/pair_list.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pcb::place {

struct PlaceState {
    bool open = false;             // UpInit ran and no placement close since
    std::vector<uint8_t> selected; // one byte per component (index 0 unused); 1 = selected
    int32_t capacity = 0;          // components the table holds
    int16_t count = 0;             // selected components
    placement::PairList pairs;     // the pairs drawn at the drag position
    bool pairsDrawn = false;
    int32_t originX = 0, originY = 0; // where the drag started
    int32_t dragX = 0, dragY = 0;     // where the selection was last drawn
    bool fanShown = false, setDrawn = false, pairsWhileDragging = true, quietClose = false;
    int rememberedTool = 0;
    int32_t errorMark = -1; // the error count at the last marker refresh (-1 unset)
};
PlaceState& placeState();

int placeModeCommand(int command);
// Opens the placement state; 1 when open (also when it was open already).
int UpInit();
void placeClose();
// Recomputes the selection table and count from the working set (cluster members of a selected
// master are marked too).
void selectionRebuild();
// Command 30050 over the objects of the open edit level.
int changeRefresh();
// Draws or erases the fan display (drawing twice erases) and toggles its switch.
void fanDisplay();
// Draws the on-line check's markers again when it drew as many as the edit created.
void drcMarkerRefresh(int type);

// The mode and the component tools in front of the engine services in use (off: taken away).
void installInteractivePlacement(bool on);

} // namespace pcb::place
