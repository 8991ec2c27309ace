// A move committed in route or artwork mode: the legality of the moved parts against the rules,
// the rip-up of the routes in their way after a countdown, and the free vias and test points
// that travel with a picked part.
#include "route_commit.h"

#include "pcb/placement/interactive/place_commit.h"
#include "place_internal.h"

#include "pcb/commands.h"
#include "pcb/draw/view_paint.h"
#include "pcb/drc/checks.h"
#include "pcb/drc/drc_report.h"
#include "pcb/drc/working_set.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/placement/placement_tree.h"
#include "pcb/preferences.h"
#include "pcb/quad_tree.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <set>

namespace pcb::place {

using namespace boarddb;

namespace {

using ConnBytes = std::vector<uint8_t>;

ConnBytes connOf(int32_t id) {
    return altRecord(DbKind::Conn, id, ConnRec::bufferSize);
}

int corners(const uint8_t* c) {
    return getField(c, ConnRec::cornerCount);
}

int layerAt(const uint8_t* c, int i) {
    return getField(element(c, ConnRec::corners, i), ConnCorner::layer);
}

bool anyRouted(const uint8_t* c) {
    for (int i = 0, n = corners(c); i + 1 < n; ++i)
        if (layerAt(c, i) != 0)
            return true;
    return false;
}

bool allRouted(const uint8_t* c) {
    const int n = corners(c);
    for (int i = 0; i + 1 < n; ++i)
        if (layerAt(c, i) == 0)
            return false;
    return n >= 2;
}

bool lockedCorner(const uint8_t* c) {
    for (int i = 0, n = corners(c); i < n; ++i)
        if (getField(element(c, ConnRec::corners, i), ConnCorner::flags) & ConnCornerLocked)
            return true;
    return false;
}

// Floor division: a place goes down onto the grid on either side of zero.
int32_t downOnGrid(int32_t p, int32_t g) {
    if (g <= 0)
        return p;
    const int64_t q = p >= 0 ? int64_t(p) / g : -((-int64_t(p) + g - 1) / g);
    return int32_t(q * g);
}

// The parts the check judges: moved parts of the design that are not in a cluster. A part
// whose footprint the footprint editor changes in this edit is passed over.
struct Judged {
    std::vector<int32_t> parts;
    bool passedOver = false;
};

Judged judgedParts() {
    Judged out;
    const EngineWindow* w = win();
    const bool padEditing = w && w->tool == tool::Component2 && preferences().ALLOW_COMP_EDITS;
    const int32_t count = compCount();
    std::set<int32_t> seen;
    for (const CompEntry& e : workingComps()) {
        if ((e.view.flags & kAltViewNew) || e.id < 1 || e.id > count || !seen.insert(e.id).second)
            continue;
        const CompBuf c = altComp(e.id);
        if (getField(c.data(), CompRec::cluster) != 0)
            continue;
        if (padEditing && AltFind(DbKind::Sym, getField(c.data(), CompRec::footprint)) != 0) {
            out.passedOver = true;
            continue;
        }
        out.parts.push_back(e.id);
    }
    return out;
}

void snapDown(const std::vector<int32_t>& parts) {
    const EngineWindow* w = win();
    if (!w)
        return;
    for (const int32_t id : parts) {
        CompBuf c = altComp(id);
        const int32_t x = getField(c.data(), CompRec::x), y = getField(c.data(), CompRec::y);
        const int32_t dx = downOnGrid(x, w->gridX) - x, dy = downOnGrid(y, w->gridY) - y;
        if (dx != 0 || dy != 0) {
            shiftComp(c, dx, dy);
            putComp(id, c);
        }
    }
}

DbBox partsBox(const std::vector<int32_t>& parts) {
    DbBox b{INT32_MAX, INT32_MAX, -INT32_MAX, -INT32_MAX};
    for (const int32_t id : parts) {
        const DbBox e = getBox(altComp(id).data(), CompRec::extents);
        b.left = std::min(b.left, e.left), b.bottom = std::min(b.bottom, e.bottom);
        b.right = std::max(b.right, e.right), b.top = std::max(b.top, e.top);
    }
    return b;
}

// Routes of other connections under the moved parts that a rip-up may take: routed, not in
// the working set, no locked corner, no rip-up ban of their net.
std::vector<int32_t> rippableNear(const DbBox& box) {
    std::vector<int32_t> out;
    if (box.left > box.right)
        return out;
    for (int32_t id = 1, n = designHeader().connCount; id <= n; ++id) {
        if (AltFind(DbKind::Conn, id) != 0)
            continue;
        const ConnBytes c = connOf(id);
        if (corners(c.data()) < 2 || !anyRouted(c.data()) || lockedCorner(c.data()) ||
            (getField(c.data(), ConnRec::flags) & ConnFlagNoRipUp))
            continue;
        if (ConnExtentsOverlap(c.data(), box.left, box.bottom, box.right, box.top))
            out.push_back(id);
    }
    return out;
}

// The layout tree, built for the check and brought in step with the edit; closed again when
// the check built it.
class TreeForCheck {
public:
    TreeForCheck() : built_(mzQTreeValid == 0) {
        if (built_)
            MzQTreeInit();
        MzQTreeUpdateAlt();
        DrcCheckState& s = drcState();
        savedOptions_ = s.options;
        s.options = drcopt::spacingOnly(s.options);
        s.mode = DrcFailFast;
        DrcRefresh();
    }
    ~TreeForCheck() {
        drcState().options = savedOptions_;
        drcState().mode = DrcFailFast;
        if (built_)
            MzQTreeClose();
    }
    TreeForCheck(const TreeForCheck&) = delete;
    TreeForCheck& operator=(const TreeForCheck&) = delete;

private:
    bool built_;
    int32_t savedOptions_ = 0;
};

// The placement tree and the spacing of the pads; routes that may be ripped up do not count.
bool partsPass(const std::vector<int32_t>& parts, const std::vector<int32_t>& rippable) {
    if (placement::PlTreeIsOpen())
        placement::PlTreeMapAlt(0, AltGetDepth());
    for (const int32_t id : parts)
        if (placement::PlTreeTestComp(id, altComp(id).data(), nullptr) != 0)
            return false;
    TreeForCheck tree;
    for (const int32_t id : rippable) {
        const ConnBytes c = connOf(id);
        MzQTreeAddConn(c.data(), id, 0, corners(c.data()) - 1, 1);
    }
    bool ok = true;
    for (const int32_t id : parts)
        if (DrcCheckComponent(id, altComp(id).data(), 1) != 1) {
            ok = false;
            break;
        }
    for (const int32_t id : rippable) {
        const ConnBytes c = connOf(id);
        MzQTreeAddConn(c.data(), id, 0, corners(c.data()) - 1, 0);
    }
    return ok;
}

// The trial form of the route conflict check: the rippable routes the moved parts now break.
std::vector<int32_t> conflicts(const std::vector<int32_t>& rippable) {
    std::vector<int32_t> out;
    if (rippable.empty())
        return out;
    TreeForCheck tree;
    for (const int32_t id : rippable) {
        const ConnBytes c = connOf(id);
        if (ConnCheckRange(id, c.data(), 0, corners(c.data()) - 1) == 0)
            out.push_back(id);
    }
    return out;
}

// Counts three seconds down in a status box; false when the designer pressed Esc (an Esc
// latched before the countdown counts too: the drop is then refused, and the next one asks again).
bool countdown() {
    UBusyOpen("Rip-up routes to clear space?", 1);
    const uint32_t start = host().tickCount();
    uint32_t shownAt = start;
    auto show = [](long seconds) {
        char text[64];
        std::snprintf(text, sizeof text, "Press Esc to abort...\n%ld", seconds);
        UBusySetText(text);
    };
    show(3);
    bool aborted = false;
    for (;;) {
        const uint32_t now = host().tickCount();
        const uint32_t elapsed = now - start;
        if (elapsed >= 3000)
            break;
        if (now - shownAt > 1000) {
            show(long((3000 - elapsed + 999) / 1000));
            shownAt = now;
        }
        if (AskInterrupt() != 0) {
            aborted = true;
            break;
        }
    }
    UBusyClose();
    AskInterruptReset();
    return !aborted;
}

// The ripping form: each conflicting route is unrouted where it breaks the rules (locked
// stretches stay), in the open level.
void ripUp(const std::vector<int32_t>& routes) {
    TreeForCheck tree;
    for (const int32_t id : routes)
        DrcUnrouteFailing(id);
}

// One attempt; the placement tree is built afresh for a second one.
RouteVerdict attempt(const Judged& judged) {
    const bool online = preferences().ACTIVATE_ON_LINE_DRC != 0;
    const std::vector<int32_t> rippable = online ? std::vector<int32_t>{} : rippableNear(partsBox(judged.parts));
    if (!online && !partsPass(judged.parts, rippable))
        return RouteVerdict::Refused;
    if (online || judged.passedOver)
        return RouteVerdict::Allowed;
    const std::vector<int32_t> found = conflicts(rippable);
    if (found.empty())
        return RouteVerdict::Allowed;
    if (!countdown())
        return RouteVerdict::Aborted;
    ripUp(found);
    return RouteVerdict::Allowed;
}

// Puts a connection into the edit level unless the level holds it (deleted ones stay deleted).
void takeConnection(int32_t id, std::set<int32_t>& seen) {
    if (!seen.insert(id).second)
        return;
    const ConnBytes c = connOf(id);
    AltPut(DbKind::Conn, id, 0, c.data());
}

} // namespace

RouteVerdict routeLegality() {
    const EngineWindow* w = win();
    if (!w || w->mode != ModeRoute) {
        associatedObjects(false);
        return RouteVerdict::Allowed;
    }
    const Judged judged = judgedParts();
    snapDown(judged.parts);
    associatedObjects(false);
    repairConnections();
    RouteVerdict v = RouteVerdict::Refused;
    try {
        for (int round = 0; round < 2 && v == RouteVerdict::Refused; ++round) {
            // A stale placement tree never refuses a move: the second round builds it afresh.
            if (round == 1)
                placement::PlTreeClose();
            v = attempt(judged);
        }
    } catch (...) {
        placement::PlTreeClose();
        throw;
    }
    return v;
}

void associatedObjects(bool freeVias) {
    std::set<int32_t> seen;
    for (int32_t at = 1, n = AltGetMax(); at <= n; ++at) {
        AltView v{};
        if (GetAltView(at, &v) && v.kind == DbKind::Conn)
            seen.insert(v.id);
    }
    const int32_t count = compCount();
    std::vector<int32_t> attachedTo;
    for (const CompEntry& e : workingComps()) {
        if (e.id < 1 || e.id > count)
            continue; // a part being added has no connections yet
        for (int32_t id = ConnCompFirst(e.id); id != 0; id = ConnCompNext(e.id, id)) {
            takeConnection(id, seen);
            attachedTo.push_back(id);
        }
    }
    const EngineWindow* w = win();
    if (!freeVias || !preferences().MOVE_FREE_VIAS || !w || w->selectFilter != 0)
        return;
    std::set<int32_t> held;
    for (const CompEntry& e : workingComps())
        held.insert(e.id);
    bool asked = false, askedLocked = false, unlock = false;
    for (const int32_t connId : attachedTo) {
        const ConnBytes c = connOf(connId);
        const int n = corners(c.data());
        if (n < 2)
            continue;
        for (const ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
            const int32_t other = getField(c.data(), ConnRec::comp(end));
            if (other < 1 || other > count || held.count(other))
                continue;
            CompBuf via = altComp(other);
            // The stretch at that end must be routed.
            if (!isFreeViaOrTestPoint(via.data()) || layerAt(c.data(), end == ConnEnd::From ? 0 : n - 2) == 0)
                continue;
            if (!asked) {
                asked = true;
                if (UAskYesNo("Include associated free vias and test points in selection?") != 1)
                    return;
            }
            for (int32_t id = ConnCompFirst(other); id != 0; id = ConnCompNext(other, id))
                takeConnection(id, seen);
            if (!allRouted(c.data()))
                continue; // an unrouted stretch between: the via stays where it is
            const uint16_t state = getField(via.data(), CompRec::state);
            if (state & CompStateFixed)
                continue;
            if (state & CompStateLocked) {
                if (!askedLocked) {
                    askedLocked = true;
                    unlock = UAskYesNo("One or more associated test points or free vias are locked.  Do you "
                                       "want them to be unlocked and included in the selection?") == 1;
                }
                if (!unlock)
                    continue;
                setField(via.data(), CompRec::state, uint16_t(state & ~CompStateLocked));
            }
            putComp(other, via);
            held.insert(other);
        }
    }
}

} // namespace pcb::place
