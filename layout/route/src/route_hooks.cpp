/*
 * Keeps the hook table and the temporary route preview, with two helpers that read or re-enter
 * board records. The preview is erased by calling the same paint hook again with the same bytes,
 * so RoutePreviewShow first erases, then stores a private copy for the next erase.
 */
#include "pcb/route/route_hooks.h"

#include "pcb/route/route_mode.h"

#include "pcb/engine_state.h"

#include "boarddb/comp_rec.h"
#include "boarddb/conn_rec.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"

#include <cstring>
#include <vector>

namespace pcb {

using namespace boarddb;

namespace {
RouteModeHooks hooks;
RoutePreview preview;
// The copy of the connection the preview shows (allocated on first use).
std::vector<uint8_t> previewCopy;
} // namespace

RouteModeHooks& routeModeHooks() { return hooks; }
RoutePreview& routePreview() { return preview; }

// With drawing disabled nothing is painted, but the drawn flag is still cleared, so a later erase
// does nothing.
void RoutePreviewErase() {
    if (!preview.drawn)
        return;
    const EngineWindow* w = engine().currentWindow;
    if (w && w->drawingEnabled) {
        if (routeSwitches().dragBoxShown && hooks.toggleRubberBand)
            hooks.toggleRubberBand();
        if (hooks.paintConn)
            hooks.paintConn(previewCopy.data());
    }
    preview.drawn = false;
}

void RoutePreviewShow(const uint8_t* conn) {
    const EngineWindow* w = engine().currentWindow;
    if (!w || !w->drawingEnabled)
        return;
    RoutePreviewErase();
    if (!preview.option || !hooks.paintConn)
        return;
    if (previewCopy.empty())
        previewCopy.resize(ConnRec::bufferSize);
    // Copies the full buffer size whatever the number of corners, so conn must point to a whole
    // connection buffer.
    std::memcpy(previewCopy.data(), conn, ConnRec::bufferSize);
    hooks.paintConn(previewCopy.data());
    preview.drawn = true;
}

// An outline whose owner is above 0 does not count; ids without a record are skipped.
bool BoardOutlineExists() {
    DbRec h;
    DbGet(&h);
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        const auto* r = static_cast<const uint8_t*>(ObsGetPtr(id));
        if (r && getField(r, ObsRec::obsKind) == ObsKindBoardOutline && getField(r, ObsRec::owner) <= 0)
            return true;
    }
    return false;
}

// Needs exactly one open edit level. A Thru edit re-enters each component, a Sym edit only those
// whose footprint is id.
void CompsToAlt(int kind, int16_t id) {
    if (AltGetDepth() != 1)
        routerFatal(53030, AltGetDepth());
    if (kind != DbKind::Thru && kind != DbKind::Sym)
        return;
    DbRec h;
    DbGet(&h);
    uint8_t comp[CompRec::size];
    for (int32_t c = 1; c <= h.compCount; ++c) {
        AltGet(DbKind::Comp, c, comp);
        if (kind == DbKind::Sym && getField(comp, CompRec::footprint) != id)
            continue;
        AltPut(DbKind::Comp, c, 0, comp);
    }
}

} // namespace pcb
