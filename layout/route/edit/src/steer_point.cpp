// The steer-through point: the held segment becomes two ratsnest lines through a clicked point.
#include "pcb/route/edit/steer_point.h"

#include "edit_internal.h"
#include "route_tool_internal.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/route/interactive/route_pick.h"
#include "pcb/route/route_mode.h"

#include "boarddb/conn_edit.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"

#include <cstring>

namespace pcb {

using namespace boarddb;
using namespace rtool;

namespace {

// Turns a held stretch of a connection into two ratsnest lines that meet at a clicked point.
// BandInit checks the stretch picked in the shared goal, records it here and installs BandTool as
// the tool callback. Pointer moves then only shift the middle corner of the band's own line; the
// design is written when a click reaches bandCornerSet. That function needs the band still active,
// so endBand must come after it.
struct Band {
    bool active = false;
    int32_t id = 0;
    int first = 0, last = 0;
    ConnBuffer line; // corner 0 the segment's start, 1 the pointer, 2 its end
    // Set while a context menu has been opened and the saved pointer position still has to be put
    // back.
    bool restore = false;
    int32_t pointer[2] = {};
    redit::ViewSteps view; // the band is off the view while it is repainted
} band;

void endBand() {
    band.active = false;
    // Another tool may have taken the callback meanwhile; it is cleared only while it is still
    // this one.
    if (engine().toolCallback == BandTool)
        engine().toolCallback = nullptr;
    mzGoal().connId = 0;
    mzGoal().objIndex = 0;
    USetPrompt("");
    UStatusLineUpdate();
}

} // namespace

bool bandActive() {
    return band.active;
}

int BandInit() {
    MzGoal& g = mzGoal();
    // Connection ids count from 1, so 0 means that nothing is held.
    if (g.connId < 1 || g.connId > designHeader().connCount) {
        UBeep();
        return 0;
    }
    ConnBuffer c;
    AltGet(DbKind::Conn, g.connId, c.data());
    const int n = ncorners(c.data());
    // Doubled ratsnest corners go first, so that the held segment is a real one.
    for (int i = 0; i + 2 < n;) {
        if (samePoint(c.data(), i, i + 1) && layerOf(c.data(), i) == 0 && layerOf(c.data(), i + 1) == 0) {
            deleteCorners(c.data(), i + 1, 1);
            if (i + 1 < g.crn1Index)
                --g.crn1Index, --g.crn2Index;
            continue;
        }
        ++i;
    }
    const int a = g.crn1Index, b = g.crn2Index;
    if (a < 0 || b <= a || b >= ncorners(c.data())) {
        UBeep();
        return 0;
    }
    if (arcAt(c.data(), a) || arcAt(c.data(), b) || arcAt(c.data(), a + 1)) {
        UStatusBeepTimed(2, "A steer-through point cannot be set on an arc.");
        g.connId = 0, g.objIndex = 0;
        return 0;
    }
    // Locked corners refuse the stretch only when its first segment is routed; a stretch that
    // starts as ratsnest (layer 0) passes.
    for (int i = a; i <= b; ++i)
        if (lockedAt(c.data(), i) && layerOf(c.data(), a) != 0) {
            UStatusBeepTimed(2, "This segment is locked: unlock the route to steer it through a point.");
            g.connId = 0, g.objIndex = 0;
            return 0;
        }
    band = Band{};
    band.active = true;
    band.id = g.connId;
    band.first = a, band.last = b;
    uint8_t* l = band.line.data();
    connCopy(l, c.data());
    setField(l, ConnRec::cornerCount, int16_t(3));
    // The first two corners copy the stretch's start and the third its end. With a = 2 and b = 3
    // the sources are 2, 2, 3, so the band is a straight line until the pointer moves.
    for (int i = 0; i < 3; ++i) {
        const int from = i == 2 ? b : a;
        std::memcpy(cc(l, i), cc(c.data(), from), ConnCorner::size);
        setLayer(l, i, 0);
        setVia(l, i, 0);
        setFlags(l, i, 0);
    }
    paintConnSegs(c.data(), 1, a, b, 0);
    paintRubberBand(1, l);
    engine().toolCallback = BandTool;
    USetPrompt("Click the point the connection must pass through.");
    return 1;
}

// Returns 1 when the point is installed and 0 when refused. All edits are made on a local copy.
int bandCornerSet(int32_t x, int32_t y) {
    if (!band.active)
        return 0;
    ConnBuffer c;
    AltGet(DbKind::Conn, band.id, c.data());
    uint8_t* b = c.data();
    const int a = band.first, e = band.last;
    if (ncorners(b) < 2 || a >= e || e >= ncorners(b))
        return 0;
    if (!roomFor(b, 1))
        return 0;
    // The vias at the stretch's ends stay where routed copper of the connection still changes
    // layer there (the net's other copper may use them too).
    if (a == 0 || layerOf(b, a - 1) == 0)
        setVia(b, a, 0);
    if (e + 1 >= ncorners(b) || layerOf(b, e) == 0)
        setVia(b, e, 0);
    // The corners between the ends go and one new corner takes their place. With a = 2 and e = 5,
    // corners 3 and 4 are deleted, the point becomes corner 3 and the old end corner 4.
    deleteCorners(b, a + 1, e - a - 1);
    ConnCrnAdd(b, a, 1);
    setXY(b, a + 1, x, y);
    setVia(b, a + 1, 0);
    setFlags(b, a + 1, 0);
    // A corner's layer and width belong to the segment that leaves it, so setting a and a + 1
    // covers both new lines and leaves the end corner's onward segment alone.
    setLayer(b, a, 0);
    setLayer(b, a + 1, 0);
    setWidth(b, a, 0);
    setWidth(b, a + 1, 0);
    // A point on either end would give a line of no length. The test comes before the edit level
    // is opened, so a refusal leaves nothing to undo.
    if (samePoint(b, a, a + 1) || samePoint(b, a + 1, a + 2))
        return 0;
    AltPush();
    putConn(band.id, b);
    mapLevelAndInstall();
    return 1;
}

namespace {

// The band ends unchanged: every open level discarded, the band off the view.
void stopBand() {
    popAll(0);
    paintRubberBand(0, band.line.data());
    endBand();
}

} // namespace

int BandTool(int command) {
    EngineWindow* w = engine().currentWindow;
    switch (band.view.read(command)) {
    case redit::ViewStep::Hide:
        paintRubberBand(0, band.line.data());
        return 1;
    case redit::ViewStep::Hidden:
        return 1;
    case redit::ViewStep::Show:
        paintRubberBand(1, band.line.data());
        return 0; // route mode's own step after a repaint
    case redit::ViewStep::StopAndPass:
        stopBand();
        return 0;
    case redit::ViewStep::Stop:
    // Stop is not handled apart: it goes on to the switch below like the tool's own commands.
    case redit::ViewStep::Own:
        break;
    }
    switch (command) {
    case cmd::PointerMoved: {
        // The first move after the context menu puts back the saved snap position before the
        // pointer is read.
        if (band.restore && w) {
            w->snapX = band.pointer[0], w->snapY = band.pointer[1];
            band.restore = false;
        }
        int32_t x = 0, y = 0;
        snappedPointer(x, y);
        // The band is taken off with its old middle corner, before that corner changes, so that
        // what is erased matches what was drawn.
        paintRubberBand(0, band.line.data());
        setXY(band.line.data(), 1, x, y);
        paintRubberBand(1, band.line.data());
        UStatusLineUpdate();
        return 1;
    }
    case cmd::BoxPick:
    case cmd::Pick:
    case cmd::PickAdd:
    case cmd::FinishMenu: {
        int32_t x = 0, y = 0;
        snappedPointer(x, y);
        paintRubberBand(0, band.line.data());
        // A refused point also ends the band; the segment must be picked again for another try.
        if (bandCornerSet(x, y) != 1) {
            UBeep();
            UStatusShow("The point must lie apart from the segment's ends.");
        }
        endBand();
        return 1;
    }
    case cmd::Cancel: {
        paintRubberBand(0, band.line.data());
        ConnBuffer c;
        AltGet(DbKind::Conn, band.id, c.data());
        paintConnWhole(c.data());
        endBand();
        return 1;
    }
    case cmd::EraseTemp:
        stopBand();
        return 1;
    case cmd::ContextMenu:
        if (w) {
            band.restore = true;
            band.pointer[0] = w->snapX, band.pointer[1] = w->snapY;
        }
        host().contextMenuAdd(cmd::Cancel);
        return 1;
    case cmd::Tack:
        return 1;
    default:
        return 0;
    }
}

} // namespace pcb
