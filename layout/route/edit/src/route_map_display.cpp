// The router's object, cell and via maps as images for debugging.
#include "pcb/route/edit/route_map_display.h"

#include "pcb/commands.h"
#include "route_tool_internal.h"

#include "pcb/engine_state.h"
#include "pcb/messages.h"
#include "pcb/route/block_map.h"
#include "pcb/route/maze.h"
#include "pcb/program_ini.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_hooks.h"
#include "pcb/route/route_mode.h"
#include "pcb/selection.h"

namespace pcb {

using namespace rtool;

namespace {

// Turns the router's object, cell or via map into an image with one colour number per sampled map
// point, so that the router's state can be looked at. PaintRouteMap asks routeMapImage for the
// image; a refusal text ends the command with a message, otherwise the image goes point by point
// to the painter hook and is kept here. A refused command leaves the image kept before it in
// place.
RouteMapImage last;

RouteMapImage frame(int every) {
    const MazeGeometry& m = mazeGeometry();
    RouteMapImage img;
    // Rounded up so that the last sampled column has a place: FW = 101 with `every` = 2 gives 102
    // / 2 = 51, for the columns 0, 2 up to 100.
    img.width = (m.FW + every - 1) / every;
    img.height = (m.FH + every - 1) / every;
    img.x0 = boardX(0);
    img.y0 = boardY(0);
    img.step = (routeGridInUse() / 2) * every;
    img.colour.assign(size_t(img.width) * size_t(img.height), 0);
    return img;
}

} // namespace

RouteMapImage routeMapImage(int command, int layer, std::string& refusal) {
    refusal.clear();
    if (!routeSwitches().mapValid) {
        refusal = "Map not valid";
        return {};
    }
    const MazeGeometry& m = mazeGeometry();
    switch (command) {
    case cmd::PaintObjectMap: {
        if (layer < 1 || layer > designHeader().layerCount || !layerRoutable(layer)) {
            refusal = "Can't paint layers that aren't enabled";
            return {};
        }
        RouteMapImage img = frame(2);
        ObjList list;
        for (int r = 0; r < m.FH; r += 2)
            for (int c = 0; c < m.FW; c += 2) {
                BlockCellGet(boardX(c), boardY(r), layer, &list);
                // Only the first object listed at the point decides the colour: 0 for an empty
                // list, 2 when its index is 1, 9 for any other.
                img.colour[size_t(r / 2) * size_t(img.width) + size_t(c / 2)] =
                    list.count == 0 ? 0 : list.index[0] == 1 ? 2 : 9;
            }
        return img;
    }
    case cmd::PaintCellMap: {
        if (layer < 1 || !layerRoutable(layer) || !layerEnabledForRouting(layer)) {
            refusal = "Can't paint layers that aren't enabled";
            return {};
        }
        RouteMapImage img = frame(1);
        // Row 0 and column 0 are not read and keep the 0 that frame() filled in.
        for (int r = 1; r < m.FH; ++r)
            for (int c = 1; c < m.FW; ++c) {
                const uint8_t* b = mazeCellPtr(c, r, layer);
                // Only the top two bits count: 0x80 alone gives 9, 0x40 or 0xC0 gives 2, and a
                // missing cell counts as 0.
                const int s = b ? (*b & 0xC0) : 0;
                img.colour[size_t(r) * size_t(img.width) + size_t(c)] = s == 0 ? 0 : s == 0x80 ? 9 : 2;
            }
        return img;
    }
    case cmd::PaintViaMap: {
        // For this map `layer` carries a padstack number, hence the different upper bound.
        if (layer < 1 || layer > designHeader().padstackCount) {
            refusal = "Can't paint via types that aren't defined";
            return {};
        }
        RouteMapImage img = frame(2);
        for (int r = 0; r < m.FH; r += 2)
            for (int c = 0; c < m.FW; c += 2) {
                const int v = ViaSiteGet(c, r, layer);
                img.colour[size_t(r / 2) * size_t(img.width) + size_t(c / 2)] = v == 0 ? 0 : v == 128 ? 9 : 2;
            }
        return img;
    }
    default:
        refusal = "This map cannot be painted.";
        return {};
    }
}

RouteMapPixel& routeMapPainter() {
    return routeModeHooks().paintPoint;
}

const RouteMapImage& lastRouteMapImage() {
    return last;
}

void PaintRouteMap(int command, const RouteMapPixel& paintPixel) {
    const EngineWindow* w = engine().currentWindow;
    std::string refusal;
    const int cursor = USetCursor(1);
    RouteMapImage img;
    try {
        // Without a window layer 0 is passed, which each of the three maps refuses as out of
        // range.
        img = routeMapImage(command, w ? w->layer : 0, refusal);
    } catch (const RouterError&) {
        // A via type the router's map holds no sites for.
        refusal = "Can't paint via types that aren't defined";
    }
    if (!refusal.empty()) {
        USetCursor(cursor);
        UMessageInfo(refusal);
        return;
    }
    if (paintPixel)
        for (int r = 0; r < img.height; ++r)
            for (int c = 0; c < img.width; ++c)
                paintPixel(img.x0 + c * img.step, img.y0 + r * img.step, img.at(c, r));
    size_t taken = 0;
    for (const uint8_t v : img.colour)
        taken += v != 0;
    last = img;
    UStatusShow("Route map: " + std::to_string(img.width) + " x " + std::to_string(img.height) + " points, " +
                std::to_string(taken) + " taken");
    USetCursor(cursor);
}

} // namespace pcb
