// The density graph mode.
#include "pcb/placement/interactive/density_mode.h"

#include "place_internal.h"

#include "pcb/commands.h"
#include "pcb/draw/colour_tables.h"
#include "pcb/draw/view_paint.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/placement/density.h"
#include "pcb/program_ini.h"

#include "boarddb/database.h"

#include <algorithm>

namespace pcb::place {

namespace {

// True until a map has been built. Mode start, mode end and Refresh set it again; only resetMap
// clears it, and only when DensityInit answers 1.
bool stale = true;
// The order is min x, max x, min y, max y; initialize and upShutdown both depend on it.
int32_t savedView[4] = {};
bool viewSaved = false;

constexpr uint16_t kDensityFlags = 0x5 | 0x2;

// Frees the old map and builds a new one. If the build fails, stale stays true, so the next
// drawing or MenuInit tries again.
void resetMap() {
    USetCursor(1);
    placement::DensityFree();
    if (AltGetDepth() == 0)
        DbRepair();
    if (placement::DensityInit() == 1) {
        stale = false;
    } else if (AskInterrupt()) {
        // An interrupt that stopped the build is cleared here so that it does not also stop later
        // work.
        AskInterruptReset();
    }
    USetCursor(2);
}

int initialize() {
    const DbRec h = designHeader();
    savedView[0] = h.visMinX, savedView[1] = h.visMaxX, savedView[2] = h.visMinY, savedView[3] = h.visMaxY;
    viewSaved = true;
    if (EngineWindow* w = win()) {
        w->flags |= kDensityFlags;
        // Both window grids take the design's gridDiv, the value that GridChanged later compares
        // them with.
        w->gridX = w->gridY = h.gridDiv;
    }
    return 1;
}

void upShutdown() {
    USetCursor(1);
    placement::DensityFree();
    if (EngineWindow* w = win())
        w->flags = uint16_t(w->flags & ~(0x1 | 0x4));
    // The view goes back only if initialize saved one and a design is still open. Clearing
    // viewSaved below keeps a second mode end from writing an old view.
    if (viewSaved && designOpen()) {
        // The header is read afresh and only the four view fields are replaced, so other changes
        // made to it during the mode are kept.
        DbRec h = designHeader();
        h.visMinX = savedView[0], h.visMaxX = savedView[1], h.visMinY = savedView[2],
        h.visMaxY = savedView[3];
        DbPut(&h);
    }
    viewSaved = false;
    USetCursor(2);
}

int density(int32_t x, int32_t y, int32_t w, int32_t h) {
    // The map answers 0..500; anything below is no density at all rather than a fault.
    return std::max(0, placement::DensityQuery(x, y, w, h));
}

void paint(const std::vector<DensityRect>& rects) {
    for (const DensityRect& r : rects) {
        // Filled cells take one rectangle; frames go on to the four edges below.
        if (!r.frame) {
            PaintRect(ModeNormal, r.colour, r.x1, r.y1, r.x2, r.y2);
            continue;
        }
        // The outline as four rectangles of no width: one pixel wide whatever the zoom.
        PaintRect(ModeNormal, r.colour, r.x1, r.y1, r.x2, r.y1);
        PaintRect(ModeNormal, r.colour, r.x1, r.y2, r.x2, r.y2);
        PaintRect(ModeNormal, r.colour, r.x1, r.y1, r.x1, r.y2);
        PaintRect(ModeNormal, r.colour, r.x2, r.y1, r.x2, r.y2);
    }
}

// The bands' outlines take the colour of the fullest bucket.
constexpr int kFrameColour = 2;

} // namespace

// Maps a density to one of ten steps. Values are clamped to 0 to 80, so the index stays within 0
// to 9: 8 gives step 0, 40 gives step 4 and colour 3, and 63 or more gives colour 2.
int densityColour(int value) {
    static const int entries[10] = {0, 1, 1, 1, 3, 4, 6, 2, 2, 2};
    return entries[std::clamp(value, 0, 80) * 9 / 80];
}

// Doubles the grid until at most `most` cells cover the span. Grid 100, span 50000 and most 125 go
// 100, 200, 400, and stop there since 400 * 125 is 50000. A grid below 1 counts as 1, as zero
// would never grow, and the limit on cell keeps the result within int32_t.
int32_t densityCellSize(int32_t grid, int64_t span, int most) {
    int64_t cell = std::max(grid, 1);
    while (span > cell * most && cell < (int64_t(1) << 30))
        cell *= 2;
    return int32_t(cell);
}

bool densityStale() {
    return stale;
}

// Builds the rectangles without painting them: first the density cells, then the column and row
// profiles. A larger factor gives larger and fewer cells. If the map cannot be built the list is
// empty.
std::vector<DensityRect> densityDrawing(int factor) {
    std::vector<DensityRect> out;
    if (stale)
        resetMap();
    if (stale)
        return out;
    // Clears an earlier interrupt, which would otherwise end the cell loop below before its first
    // column.
    AskInterruptReset();
    const DbRec h = designHeader();
    const EngineWindow* w = win();
    // Only the part of the design inside the visible window is covered, so zooming in gives finer
    // cells, down to the grid.
    const int32_t left = std::max(h.minX, h.visMinX), right = std::min(h.maxX, h.visMaxX);
    const int32_t bottom = std::max(h.minY, h.visMinY), top = std::min(h.maxY, h.visMaxY);
    const int32_t grid = w ? w->gridX : h.gridDiv;
    const int32_t cw = densityCellSize(grid, int64_t(right) - left, 125) * factor;
    const int32_t ch = densityCellSize(w ? w->gridY : h.gridDiv, int64_t(top) - bottom, 125) * factor;
    // The interrupt is asked for once per column, and stopping keeps the cells made so far. Each
    // cell is centred on its sample point, and the 64-bit counters cannot overflow when stepping
    // past the edge.
    for (int64_t x = left; x <= right && !AskInterrupt(); x += cw)
        for (int64_t y = bottom; y <= top; y += ch)
            out.push_back({int32_t(x - cw / 2), int32_t(y - ch / 2), int32_t(x + cw / 2), int32_t(y + ch / 2),
                           densityColour(density(int32_t(x), int32_t(y), cw, ch))});
    const int64_t width = int64_t(h.maxX) - h.minX, height = int64_t(h.maxY) - h.minY;
    // Column profile: above the design, a bar per column strip growing upward.
    {
        const int64_t y0 = int64_t(h.maxY) + 2 * int64_t(h.gridDiv);
        const int32_t s = densityCellSize(ch, width, 250);
        // The frame is as high as the design, which is the length of a bar at density 100, cut off
        // at the visible edge.
        const int64_t band = std::min<int64_t>(y0 + height, h.visMaxY);
        if (band > y0)
            out.push_back({h.minX, int32_t(y0), h.maxX, int32_t(band), kFrameColour, true});
        for (int64_t x = h.minX; x <= h.maxX; x += s) {
            const int v = density(int32_t(x), int32_t((int64_t(h.minY) + h.maxY) / 2), s, int32_t(height));
            // The density is read as a percentage of the design's height, held to 150. With a
            // height of 20000, 75 gives a bar of 15000 and 200 gives 30000, unless the visible
            // edge cuts it shorter.
            const int64_t y1 = std::min<int64_t>(y0 + height * std::min(v, 150) / 100, h.visMaxY);
            if (y1 <= y0)
                continue; // the bar lies beyond the visible window
            out.push_back(
                {int32_t(x - s / 2), int32_t(y0), int32_t(x + s / 2), int32_t(y1), densityColour(v)});
        }
    }
    // Row profile: right of the design, a bar per row strip growing rightward.
    {
        // The gap of two gridDiv keeps the bars off the design's right edge.
        const int64_t x0 = int64_t(h.maxX) + 2 * int64_t(h.gridDiv);
        const int32_t s = densityCellSize(cw, height, 250);
        const int64_t band = std::min<int64_t>(x0 + width, h.visMaxX);
        if (band > x0)
            out.push_back({int32_t(x0), h.minY, int32_t(band), h.maxY, kFrameColour, true});
        for (int64_t y = h.minY; y <= h.maxY; y += s) {
            const int v = density(int32_t((int64_t(h.minX) + h.maxX) / 2), int32_t(y), int32_t(width), s);
            // Same scale as the column bars, but measured against the design's width.
            const int64_t x1 = std::min<int64_t>(x0 + width * std::min(v, 150) / 100, h.visMaxX);
            if (x1 <= x0)
                continue;
            out.push_back(
                {int32_t(x0), int32_t(y - s / 2), int32_t(x1), int32_t(y + s / 2), densityColour(v)});
        }
    }
    return out;
}

int densityModeCommand(int command) {
    switch (command) {
    case cmd::PointerMoved:
        USetCursor(2);
        return 1;
    case cmd::Pick:
    case cmd::Cancel:
        return 1;
    case cmd::MenuInit:
        if (stale)
            resetMap();
        return 1;
    case cmd::ModeStart: {
        const int r = initialize();
        // Set before the menu is initialised, because MenuInit builds the map only when it is
        // stale.
        stale = true;
        uigraph_initMenu(cmd::MenuInit);
        return r;
    }
    case cmd::ModeEnd:
        upShutdown();
        stale = true;
        return 1;
    case cmd::Refresh:
        // Only marks the map; the rebuild waits until the next drawing or MenuInit.
        stale = true;
        return 1;
    case cmd::Finish:
    case cmd::DensityMedium:
        // Finish draws the same as the medium density, at twice the fine cell size; coarse uses
        // four times.
        paint(densityDrawing(2));
        return 1;
    case cmd::DensityFine:
        paint(densityDrawing(1));
        return 1;
    case cmd::DensityCoarse:
        paint(densityDrawing(4));
        return 1;
    case cmd::GridChanged:
        // A repaint is needed only when the window's grid has moved away from gridDiv on either
        // axis.
        if (const EngineWindow* w = win();
            w && (designHeader().gridDiv != w->gridX || designHeader().gridDiv != w->gridY))
            URepaint(1);
        return 1;
    case cmd::ContextMenu:
        host().contextMenuAdd(cmd::DensityFine);
        host().contextMenuAdd(cmd::DensityMedium);
        host().contextMenuAdd(cmd::DensityCoarse);
        return 1;
    default:
        return 0;
    }
}

} // namespace pcb::place
