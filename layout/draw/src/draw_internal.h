#pragma once
// State and helpers that the drawing sources share.

#include "boarddb/database.h"
#include "boarddb/db_rec.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace pcb {

struct DrawState {
    // While set, the view is printed: nothing is zoomed and the full paint does nothing.
    bool printing = false;
    // TRANSLUCENT is off for the time of a command (the DRC boundary, layer commands).
    bool translucentOff = false;
    // The previous zoom request and board extents (pixel alignment of pans).
    int32_t previousWidth = 0, previousHeight = 0, previousMinX = 0, previousMinY = 0;
    int32_t previousCentreX = 0, previousCentreY = 0;
    // The router's map and box of route mode (RouteMapRecentre).
    int32_t mapLeft = 0, mapBottom = 0, mapRight = 0, mapTop = 0;
    int32_t boxLeft = 0, boxBottom = 0, boxRight = 0, boxTop = 0;
    bool mazeActive = false;
    // Set while a working-set entry that is not in the design yet is painted: a pour whose
    // outline is still being drawn shows that outline, never a fill of it.
    bool newEntry = false;
};
DrawState& drawState();

inline DbRec designHeader() {
    DbRec h;
    DbGet(&h);
    return h;
}

inline int32_t clamp32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Base units of a length in inches in the open design.
int32_t inchesToBase(double inches);

struct EngineView;
struct EngineWindow;
struct EngineCanvas;
struct ColourEntry;

// The current view's window, or null.
EngineWindow* currentWindowOfView();
// The window's grey-out flag.
bool greyed();
// Acquires the raster when missing and erases a shown drag box; false without a canvas or raster.
bool paintPrologue();
// Whether a board box meets the visible rectangle.
bool boxInView(const EngineCanvas& c, int64_t x1, int64_t y1, int64_t x2, int64_t y2);
// A palette reference of the dark grey base colour.
int32_t darkGrey();
// The net's own colour (RGB) when it has one that is shown.
bool netColour(int net, uint32_t& rgb);
// Whether the passes leave an object of the design to the working set: it holds the object and
// the window does not draw the design under it (DrawWorkingSetToo, while a tool adds objects of
// its own), or it deletes the object, which is then gone from the screen although the design
// keeps it until the edit is installed (a dimension picked to be drawn anew).
bool heldInWorkingSet(int kind, int id);

} // namespace pcb
