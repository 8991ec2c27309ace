// Committing a placement edit and gathering the connections that travel with moved components.
#include "pcb/placement/interactive/place_commit.h"

#include "pcb/placement/interactive/place_mode.h"
#include "drag_map.h"
#include "place_internal.h"
#include "route_commit.h"

#include "pcb/draw/view_paint.h"
#include "pcb/messages.h"
#include "pcb/minimize_connections.h"
#include "pcb/pour_fill.h"
#include "pcb/placement/net_pairs.h"
#include "pcb/placement/placement_tree.h"
#include "pcb/placement/placer_error.h"
#include "pcb/placement/placer_text.h"
#include "pcb/program_ini.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_edit.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"

#include <cstring>

namespace pcb::place {

using namespace boarddb;

void associatedConnections() {
    associatedObjects(false);
}

void repairConnections(bool unroute) {
    std::vector<uint8_t> conn(size_t{ConnRec::bufferSize});
    for (int32_t at = 1, n = AltGetMax(); at <= n; ++at) {
        AltView v{};
        if (!GetAltView(at, &v) || v.kind != DbKind::Conn || (v.flags & kAltViewDelete))
            continue;
        // Stored through the entry itself: a connection the edit created has no record of its
        // own in the design yet.
        AltLoad(at, &v, conn.data());
        const int corners = getField(conn.data(), ConnRec::cornerCount);
        if (unroute && corners > 2) {
            std::memmove(element(conn.data(), ConnRec::corners, 1), element(conn.data(), ConnRec::corners, corners - 1),
                         size_t(ConnCorner::size));
            setField(conn.data(), ConnRec::cornerCount, int16_t(2));
        }
        ConnOneRepair(conn.data());
        AltStore(&v, conn.data());
    }
}

namespace {

void endOfEdit() {
    if (EngineWindow* w = win())
        w->operationActive = 1;
    USetCursor(2);
    USetPrompt("");
    engine().toolCallback = nullptr;
    engine().idleStep = nullptr;
}

// Route and artwork modes: the moved parts judged in a level of their own above the edit, which
// joins the edit when they pass and goes when they do not (the parts stay held where they were
// dragged). The designer's abort of the rip-up countdown is not a refusal to report.
bool moveAllowedOutsidePlacementMode() {
    while (AltGetDepth() > 1)
        AltPop(1);
    AltPush();
    RouteVerdict v = RouteVerdict::Refused;
    try {
        v = routeLegality();
    } catch (...) {
        AltPop(0);
        throw;
    }
    if (v == RouteVerdict::Allowed) {
        AltPop(1);
        return true;
    }
    AltPop(0);
    if (v == RouteVerdict::Refused)
        UStatusBeepTimed(2, placement::placerText(52001));
    if (EngineWindow* w = win())
        w->operationActive = 1;
    USetCursor(3);
    return false;
}

// Whether the edit gives the component a place, a turn or a side other than the stored one.
bool placedByThisEdit(const CompEntry& e, const CompBuf& held) {
    if (e.view.flags & kAltViewNew)
        return true;
    CompBuf stored{};
    CompGet(e.id, stored.data());
    return getField(held.data(), CompRec::x) != getField(stored.data(), CompRec::x) ||
           getField(held.data(), CompRec::y) != getField(stored.data(), CompRec::y) ||
           getField(held.data(), CompRec::rotation) != getField(stored.data(), CompRec::rotation) ||
           ((getField(held.data(), CompRec::state) ^ getField(stored.data(), CompRec::state)) & CompStateMirrored);
}

} // namespace

int placeCommit(bool reconnect) {
    PlaceState& st = placeState();
    if (AltGetDepth() == 0) {
        st.count = 0;
        endOfEdit();
        return 1;
    }
    USetCursor(1);
    if (!placementMode() && !moveAllowedOutsidePlacementMode())
        return 0;
    while (AltGetDepth() > 1)
        AltPop(1);
    DrawAlt(1);
    placement::PlTreeClose();
    // The components the edit put somewhere (moved, turned, flipped or made) were placed by hand:
    // the automatic placer leaves them alone. A part only held and let go where it stood (a box
    // selection dropped before the next command) is not.
    for (CompEntry& e : workingComps()) {
        // Through the entry itself: a component the edit creates has no record of its own yet.
        CompBuf c{};
        AltLoad(e.position, &e.view, c.data());
        if (!placedByThisEdit(e, c))
            continue;
        setField(c.data(), CompRec::state,
                 uint16_t(getField(c.data(), CompRec::state) | placement::CompPlacedByHand));
        AltStore(&e.view, c.data());
    }
    associatedConnections();
    repairConnections();
    if (reconnect)
        MinimizeConnections();
    // The pours the moved parts leave or reach are filled again when next drawn or written.
    PourDropForEdits();
    UNotifyPanes(30050);
    pendingFootprintAtCommit();
    AltPop(1);
    // Route mode's refresh of the installed edit rebuilds the map: nothing held is put back.
    dragMapForget();
    selectionRebuild();
    st.count = 0;
    if (st.open) {
        placement::PairInit();
        placement::PairSelect(st.selected);
    }
    endOfEdit();
    return 1;
}

} // namespace pcb::place
