#pragma once
// How the checks show their markers. The view that owns the drawing installs a marker painter
// (drawing modes 0 toggle, 1 normal, 2 erase, 5 highlight), a notice that the marker list of
// the design changed (the panes' refresh, command 30050) and the cross-selection of a marker in
// the schematic program. Without them nothing is drawn and no one is told, as in a headless run.

#include <cstdint>
#include <functional>

namespace pcb {

struct DrcViewHooks {
    std::function<void(int mode, const void* marker)> paint;
    std::function<void()> panesChanged;
    std::function<void(int32_t marker)> crossSelect;
};
DrcViewHooks& drcViewHooks();

// Draws marker n (1 .. the design's marker count) in the drawing mode.
void DrcPaintMarker(int32_t n, int mode);

// Tells the panes that the marker list changed without changing the design: inside an open edit
// level the notice goes out at once; otherwise a scratch marker is put into a throw-away level as
// deleted, the panes are told, and the level is discarded.
void DrcAnnounceErrors();
// The same notice after markers were deleted: the last marker, unchanged, in a throw-away level.
void DrcAnnounceMarkerChange();

} // namespace pcb
