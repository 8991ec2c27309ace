// The component tool: picks into the working set, the area pick, the pick by id, the prompt.
#include "pcb/placement/interactive/comp_tool.h"
#include "pcb/placement/interactive/placement_hooks.h"

#include "pcb/placement/interactive/comp_drag.h"
#include "pcb/placement/interactive/comp_ops.h"
#include "pcb/placement/interactive/held_commands.h"
#include "pcb/placement/interactive/matrix_tool.h"
#include "pcb/placement/interactive/place_commit.h"
#include "pcb/placement/interactive/place_mode.h"
#include "pcb/placement/interactive/place_queue.h"
#include "pcb/placement/interactive/placement_dialogs.h"
#include "pcb/placement/placer_text.h"
#include "place_internal.h"
#include "route_commit.h"

#include "pcb/commands.h"
#include "pcb/draw/view_paint.h"
#include "pcb/edit/edit_context.h"
#include "pcb/edit/select_next_gather.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/minimize_connections.h"
#include "pcb/placement/net_pairs.h"
#include "pcb/placement/placement_tree.h"
#include "pcb/program_ini.h"
#include "pcb/selection.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/padstacks.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace pcb::place {

using namespace boarddb;

namespace {

// The pick filter of the window: bit 1 free vias, 2 test points, 4 jumpers.
bool passesFilter(const uint8_t* c) {
    const EngineWindow* w = win();
    // Without a window the filter is 0, which leaves just placed parts that are neither free vias,
    // test points nor jumpers.
    const int filter = w ? w->selectFilter : 0;
    const uint16_t kind = getField(c, CompRec::kindFlags);
    const bool via = kind & CompKindFreeVia, testPoint = kind & CompKindTestPoint;
    // The two low bits are read together: 3 accepts a free via or a test point, 1 and 2 accept
    // just the one kind, and 0 refuses both.
    switch (filter & 3) {
    case 3:
        if (!via && !testPoint)
            return false;
        break;
    case 1:
        if (!via)
            return false;
        break;
    case 2:
        if (!testPoint)
            return false;
        break;
    default:
        if (via || testPoint)
            return false;
        break;
    }
    if (getField(c, CompRec::state) & CompStateUnplaced)
        return false;
    // The jumper bit must match exactly. With 4 set, parts that are not jumpers are refused;
    // without it, jumpers are. A filter of 5 thus asks for a part that is both a free via and a
    // jumper.
    if (((kind & CompKindJumper) != 0) != ((filter & 4) != 0))
        return false;
    return getField(c, CompRec::footprint) != 0 && padOnShownLayer(c);
}

// The layer a pad is judged on: the current layer when it is a routing layer the pad has
// copper on, else the first layer that has its copper; 0 when none has.
int padLayerFor(int16_t padstack, int current) {
    const DbRec h = designHeader();
    // Padstack numbers run from 1 to the header's count. Anything outside gives 0, which
    // padDistance reads as a pad to skip.
    if (padstack < 1 || padstack > h.padstackCount)
        return 0;
    if (current >= 1 && current <= h.layerCount && routingLayerShown(current) && ThruIsDefined(padstack, current))
        return current;
    // The fallback goes upward from layer 1 and asks for copper alone, so the lowest layer with
    // copper is the answer.
    for (int layer = 1; layer <= h.layerCount; ++layer)
        if (ThruIsDefined(padstack, layer))
            return layer;
    return 0;
}

// How near the pick point is to the component through its pads: 0 inside a pad on the current
// layer (within its radius), the distance to the nearest pad centre otherwise, one more for a
// pad on another layer; `layer` gets the winning pad's. Pads the point is not inside do not
// count while free vias or test points are picked outside placement mode. Negative: no pad
// counts.
double padDistance(int32_t comp, const uint8_t* c, int32_t px, int32_t py, int current, int& layer) {
    const int16_t fp = getField(c, CompRec::footprint);
    // A footprint number of zero or less counts as having no pads: the loop does not run and the
    // result stays negative.
    const int n = fp > 0 ? SymPadsFromAlt(fp) : 0;
    const EngineWindow* w = win();
    const bool viaPick = w && (w->selectFilter & 3) && w->mode != ModePlaceReconnect;
    // A real distance is never negative, so -1 can stand for "no pad counted yet" and the caller
    // can tell the cases apart by the sign.
    double best = -1;
    // The walk goes from the last pin to the first and the comparison at its end is strict, so of
    // two equally near pads the higher pin number decides the layer.
    for (int pin = n; pin >= 1; --pin) {
        const int l = padLayerFor(int16_t(CompGetPinPadstack(comp, pin)), current);
        if (l == 0)
            continue;
        uint8_t pad[SymPad::size];
        uint8_t loc[CompPadLocRec::size];
        CompPadLoc(comp, pin, l, pad, loc);
        const int32_t cx = getField(pad, SymPad::x), cy = getField(pad, SymPad::y);
        const DbBox b = getBox(loc, CompPadLocRec::box);
        double d = std::hypot(double(px) - cx, double(py) - cy);
        // A box without width and height is treated as holding the point, so such a pad still
        // counts by its distance when viaPick drops the pads the point is outside of.
        const bool point = b.left == b.right && b.bottom == b.top;
        const bool inside = point || (px >= b.left && px <= b.right && py >= b.bottom && py <= b.top);
        if (inside) {
            // Half the longer side serves as the radius. For a box of 60 by 40 it is 30: a point
            // 25 from the centre gives 0, while one in the corner, about 36 away, keeps its
            // distance.
            const double radius = std::max(double(b.right) - b.left, double(b.top) - b.bottom) / 2;
            if (l == current && d <= radius)
                d = 0;
        } else if (viaPick) {
            continue;
        }
        // The extra unit breaks ties in favour of the current layer: a hit on the centre of a pad
        // elsewhere gives 1 and loses to the 0 of a pad on the current layer.
        if (l != current)
            d += 1;
        if (best < 0 || d < best)
            best = d, layer = l;
    }
    return best;
}

std::string withName(int id, const std::string& name) {
    return edit::fill(placement::placerText(id), {name});
}

// FIXED stops a pick; LOCKED asks, and OK unlocks it in the working set. false: not taken.
bool lockAllows(CompBuf& c) {
    // The unlock is made in the caller's buffer and reaches the working set only when the caller
    // passes that buffer to takeComp. Callers that need to know about the lock must read it before
    // this call.
    const uint16_t state = getField(c.data(), CompRec::state);
    if (state & CompStateFixed) {
        UStatusBeepTimed(2, withName(52571, compName(c.data())));
        return false;
    }
    if (state & CompStateLocked) {
        if (UAskOkCancel(withName(52572, compName(c.data()))) != 1)
            return false;
        setField(c.data(), CompRec::state, uint16_t(state & ~CompStateLocked));
    }
    return true;
}

// Single picks, area picks and cluster members all end here. The first part opens a working level
// if there is none and later ones join it, so a whole cluster shares one level. The count must
// rise with each part because startDrag refuses a count of zero.
void takeComp(int32_t id, CompBuf& c) {
    if (AltGetDepth() == 0)
        AltPush();
    putComp(id, c);
    ++placeState().count;
    PaintAltLast();
}

// The members of a cluster follow their master, moved by (dx, dy) as it was; FIXED ones stay,
// LOCKED ones too unless the designer unlocked the master (they are unlocked with it).
void takeClusterMembers(int32_t master, int32_t dx = 0, int32_t dy = 0, bool unlockMembers = false) {
    // Members are found by their cluster field naming the master, hence the pass over all
    // components.
    for (int32_t id = 1, n = compCount(); id <= n; ++id) {
        // A part already in the working set is passed over, otherwise it would be shifted and
        // counted a second time.
        if (id == master || AltFind(DbKind::Comp, id) != 0)
            continue;
        CompBuf c = altComp(id);
        const uint16_t state = getField(c.data(), CompRec::state);
        if (getField(c.data(), CompRec::cluster) != master || (state & CompStateFixed) ||
            ((state & CompStateLocked) && !unlockMembers))
            continue;
        // A locked part gets this far only when unlockMembers is set; for the others clearing the
        // bit changes nothing.
        setField(c.data(), CompRec::state, uint16_t(state & ~CompStateLocked));
        shiftComp(c, dx, dy);
        takeComp(id, c);
    }
}

// A cluster picked with the component tool: its master's origin goes to the pointer, the
// members follow by the same step.
void takeCluster(int32_t master, CompBuf& c, bool unlocked) {
    const edit::Point p = edit::pointerRaw();
    // The step has to be worked out before the master is shifted. With the master at (1000, 500)
    // and the pointer at (1300, 450) it is (300, -50), and the members taken afterwards move by
    // the same amount.
    const int32_t dx = p.x - getField(c.data(), CompRec::x), dy = p.y - getField(c.data(), CompRec::y);
    shiftComp(c, dx, dy);
    takeComp(master, c);
    takeClusterMembers(master, dx, dy, unlocked);
}

// Starts a drag at the pointer. Origin and current drag position get the same snapped point, so
// the offset begins at zero. The net pairs are closed and opened anew, and selectionRebuild runs
// before st.selected is handed to PairSelect.
void dragOriginReset() {
    PlaceState& st = placeState();
    const EngineWindow* w = win();
    const edit::Point p = edit::pointerRaw();
    st.originX = st.dragX = snapToGrid(p.x, w ? w->gridX : 0);
    st.originY = st.dragY = snapToGrid(p.y, w ? w->gridY : 0);
    placement::PairClose();
    placement::PairInit();
    selectionRebuild();
    placement::PairSelect(st.selected);
    USetCursor(3);
}

// Runs after the parts are in the working set. If UpInit does not answer 1, all levels are popped,
// not just the newest, so no half-made pick stays behind.
int finishPick() {
    if (UpInit() != 1) {
        while (AltGetDepth() > 0)
            AltPop(0);
        return 0;
    }
    dragOriginReset();
    return 1;
}

// With a selection held: the drag call-back takes over.
int startDrag() {
    // Count and depth are tested separately because they are kept separately: finishPick can empty
    // the levels without touching the count.
    if (placeState().count == 0 || AltGetDepth() == 0)
        return 0;
    if (!placementMode())
        associatedObjects(true);
    drcMarkerRefresh(0);
    UpFinish(3);
    compDragCallback(cmd::FollowPointer);
    return 1;
}

// An open level alone does not mean that something is held: areaPick, for one, opens its level
// before it has found a part. The set must contain a component as well.
bool selectionHeld() {
    return AltGetDepth() > 0 && !workingComps().empty();
}

} // namespace

// Ends a pick for parts that are already in the working set: the same finishPick and startDrag
// that follow a pick with the pointer.
int holdAndFollow() {
    if (finishPick() != 1)
        return 0;
    // The selection table knows the design's parts only: a part the edit is making counts too.
    PlaceState& st = placeState();
    // The larger number wins. With a count of 0 and two parts in the working set it becomes 2;
    // left at 0, startDrag would refuse to run.
    st.count = int16_t(std::max<size_t>(size_t(st.count), workingComps().size()));
    return startDrag();
}

// Finds the best candidate in one pass and then takes it. Clusters compete by the distance to
// their master's origin, loose parts by padDistance, and the smallest value wins; on a tie the
// lower id stays, as the comparison is strict. A result of 1 means the parts are held, but
// starting the drag is left to the caller.
int pickAtPointer() {
    if (UpInit() != 1)
        return 0;
    EngineWindow* w = win();
    const edit::Point p = edit::pointerRaw();
    const int current = w ? w->layer : 1;
    int32_t best = 0;
    int bestLayer = 0;
    double bestDistance = 2147483647.0;
    for (int32_t id = 1, n = compCount(); id <= n; ++id) {
        CompBuf c{};
        CompGet(id, c.data());
        if (!passesFilter(c.data()))
            continue;
        const int16_t cluster = getField(c.data(), CompRec::cluster);
        // The master is the component whose cluster field holds its own id. It can be hit at any
        // point within the cluster radius, whether or not a pad or the extents lie there.
        if (cluster == id) {
            const double d = std::hypot(double(p.x) - getField(c.data(), CompRec::x),
                                        double(p.y) - getField(c.data(), CompRec::y));
            if (AltFind(DbKind::Comp, id) == 0 && d <= getField(c.data(), CompRec::clusterRadius) &&
                d < bestDistance)
                best = id, bestDistance = d;
            continue;
        }
        // Other cluster members are no candidates themselves; they come along when their master is
        // taken.
        if (cluster != 0)
            continue;
        const DbBox b = getBox(c.data(), CompRec::extents);
        // The extents test spares most parts the walk through their pads. Parts already in the
        // working set are not offered again.
        if (p.x < b.left || p.x > b.right || p.y < b.bottom || p.y > b.top || AltFind(DbKind::Comp, id) != 0)
            continue;
        int layer = 0;
        double d = padDistance(id, c.data(), p.x, p.y, current, layer);
        // Only a footprint without pads falls back to the distance from the origin. If there are
        // pads but none counted, d stays negative and the part is no candidate.
        if (d < 0 && SymPadsFromAlt(getField(c.data(), CompRec::footprint)) == 0)
            d = std::hypot(double(p.x) - getField(c.data(), CompRec::x), double(p.y) - getField(c.data(), CompRec::y));
        if (d >= 0 && d < bestDistance)
            best = id, bestDistance = d, bestLayer = layer;
    }
    if (best == 0)
        return 0;
    // The winning pad's layer becomes the window's: what the designer picked is on it.
    if (w && bestLayer > 0 && bestLayer != w->layer) {
        w->secondLayer = w->layer;
        w->layer = uint8_t(bestLayer);
        UStatusLineUpdate();
    }
    SendProbe(10, best, 0);
    CompBuf c = altComp(best);
    // Read before lockAllows, which clears the bit in this buffer. takeCluster needs the old state
    // to decide whether locked members are unlocked with the master.
    const bool wasLocked = getField(c.data(), CompRec::state) & CompStateLocked;
    if (!lockAllows(c))
        return 0;
    if (getField(c.data(), CompRec::cluster) == best) {
        takeCluster(best, c, wasLocked);
        UNotifyPanes(cmd::Refresh);
        return finishPick();
    }
    if (w && w->operationActive && getField(c.data(), CompRec::cluster) == 0) {
        // The origin goes down onto the grid, the extents with it.
        const int32_t x = getField(c.data(), CompRec::x), y = getField(c.data(), CompRec::y);
        // With x at 1234 and a grid of 100 the new x is 1200, a shift of -34. A grid of 0 leaves
        // the axis alone and also avoids a remainder by zero.
        const int32_t sx = w->gridX > 0 ? x - x % w->gridX : x, sy = w->gridY > 0 ? y - y % w->gridY : y;
        shiftComp(c, sx - x, sy - y);
    }
    takeComp(best, c);
    UNotifyPanes(cmd::Refresh);
    return finishPick();
}

// The corners may come in any order; the swaps make x1 and y1 the low ones, which the inside test
// relies on. Like pickAtPointer, it holds the parts and leaves the drag to the caller.
int areaPick(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    if (UpInit() != 1)
        return 0;
    if (AltGetDepth() > 0) {
        PaintOriginal();
        placement::PlTreeClose();
        // takeComp adds to this count, so it has to restart for the new pick.
        placeState().count = 0;
    }
    // Opened before the scan, so takeComp finds a level and puts all the parts into this one. If
    // the scan finds nothing, the level is popped again below.
    AltPush();
    // -1 means not asked yet, 0 refused, 1 agreed. The question comes up at the first locked part
    // inside the box and its answer holds for the rest of the scan; after a refusal the unlocked
    // parts are still taken.
    int asked = -1; // the answer to the one question about locked components
    int32_t first = 0;
    for (int32_t id = 1, n = compCount(); id <= n; ++id) {
        CompBuf c = altComp(id);
        if (!passesFilter(c.data()))
            continue;
        const uint16_t state = getField(c.data(), CompRec::state);
        // Fixed parts are left out without a message here, whereas lockAllows beeps for a single
        // pick.
        if (state & CompStateFixed)
            continue;
        const DbBox b = getBox(c.data(), CompRec::extents);
        const int32_t ox = getField(c.data(), CompRec::x), oy = getField(c.data(), CompRec::y);
        // A part in a cluster needs only its origin in the box, a loose part its whole extents,
        // edges included. With x from 0 to 100, a loose part spanning 90 to 110 is left out, while
        // a cluster part with its origin at 95 passes in x.
        const bool inside = getField(c.data(), CompRec::cluster) != 0
                                ? ox >= x1 && ox <= x2 && oy >= y1 && oy <= y2
                                : b.left >= x1 && b.right <= x2 && b.bottom >= y1 && b.top <= y2;
        if (!inside)
            continue;
        if (state & CompStateLocked) {
            if (asked < 0)
                asked = UAskOkCancel("One or more components locked.  Override?") == 1 ? 1 : 0;
            if (asked == 0)
                continue;
            setField(c.data(), CompRec::state, uint16_t(state & ~CompStateLocked));
        }
        takeComp(id, c);
        if (!first)
            first = id;
    }
    if (!first) {
        AltPop(0);
        UBeep();
        return 0;
    }
    UNotifyPanes(cmd::Refresh);
    SendProbe(10, first, 0);
    return finishPick();
}

// Takes a part whatever the filter and the pointer say, and starts the drag itself, unlike
// pickAtPointer. An id outside 1 to compCount is turned away before UpInit is called.
int pickById(int32_t comp) {
    if (comp < 1 || comp > compCount() || UpInit() != 1)
        return 0;
    CompBuf c = altComp(comp);
    const bool wasLocked = getField(c.data(), CompRec::state) & CompStateLocked;
    if (!lockAllows(c))
        return 0;
    takeComp(comp, c);
    // The members are taken with a step of zero, so a cluster picked by id stays where it is.
    if (getField(c.data(), CompRec::cluster) == comp)
        takeClusterMembers(comp, 0, 0, wasLocked);
    // The result need not be checked: after a failure no level is left, and startDrag then returns
    // 0.
    finishPick();
    SendProbe(10, comp, 0);
    return startDrag();
}

// One part is described by its kind and names, several by their number, and an empty working set
// gives an empty text.
std::string promptText() {
    const std::vector<CompEntry> comps = workingComps();
    if (comps.empty())
        return {};
    // snprintf cuts longer names to fit this buffer and still ends the text with a null.
    char line[600];
    if (comps.size() == 1) {
        const CompBuf c = altComp(comps[0].id);
        const int16_t fp = getField(c.data(), CompRec::footprint);
        std::string fpName;
        // Without a footprint, or when NameStr gives null, the name stays empty and the prompt
        // shows empty quotes.
        if (fp > 0) {
            uint8_t head[SymRec::storedHeadSize] = {};
            SymGetHeader(fp, head);
            if (const char* s = NameStr(getField(head, SymRec::name)))
                fpName = s;
        }
        const uint16_t kind = getField(c.data(), CompRec::kindFlags);
        if (kind & CompKindFreeVia)
            std::snprintf(line, sizeof line, "Free Via \"%s\" ", fpName.c_str());
        else if (kind & CompKindTestPoint)
            std::snprintf(line, sizeof line, "Test Point \"%s\" ", fpName.c_str());
        else
            std::snprintf(line, sizeof line, "Comp \"%s\" Footprint \"%s\" ", compName(c.data()).c_str(),
                          fpName.c_str());
        return line;
    }
    // Both start true and one part of a different kind clears them for good: three free vias and
    // an ordinary part read "4 Components".
    bool vias = true, testPoints = true;
    for (const CompEntry& e : comps) {
        const uint16_t kind = getField(altComp(e.id).data(), CompRec::kindFlags);
        vias = vias && (kind & CompKindFreeVia);
        testPoints = testPoints && (kind & CompKindTestPoint);
    }
    std::snprintf(line, sizeof line,
                  vias         ? "%d Free Vias"
                  : testPoints ? "%d Test Points"
                               : "%d Components",
                  int(comps.size()));
    return line;
}

void promptUpdate() {
    USetPrompt(promptText());
    UStatusLineUpdate();
}

// Commands that act on held parts first make sure there are some, by a pick at the pointer or by a
// beep and an early return. A command this tool does not know gives 0.
int CompSelectTool(int command) {
    DragState& drag = dragState();
    if (command != cmd::Cancel)
        drag.dropDone = false;
    EngineWindow* w = win();
    switch (command) {
    case cmd::PointerMoved:
        USetCursor(2);
        UStatusLineUpdate();
        return 1;
    case cmd::BoxPick: {
        // The Cancel goes out before the box is read; if there is no box afterwards, nothing is
        // picked.
        uigraph_sendCommand(cmd::Cancel);
        if (!edit::dragBoxExists())
            return 0;
        const edit::Box b = edit::dragBox();
        areaPick(b.x1, b.y1, b.x2, b.y2);
        return startDrag() ? 1 : 1;
    }
    case cmd::Pick:
    case cmd::PickAdd: {
        uigraph_sendCommand(cmd::Cancel);
        if (selectNextPick()) {
            // Select Next on: the parts near the pointer are offered, the nearest taken; with
            // none offered the pick at the pointer decides.
            SelectNextReset();
            UpCollectCompPicks();
            SelectNextSort();
            if (const int id = firstCandidate(ListComponents))
                return pickById(id);
        }
        const int r = pickAtPointer();
        // pickAtPointer only holds the parts, so the drag is started here; pickById above has
        // already started its own.
        if (r == 1)
            startDrag();
        return r;
    }
    case cmd::Cancel:
        // A Cancel that comes right after a drop just uses up the flag; the next one refreshes the
        // markers. Other commands clear the flag on entry, so it cannot outlive them.
        if (drag.dropDone)
            drag.dropDone = false;
        else
            drcMarkerRefresh(0);
        return 1;
    case cmd::MenuInit:
    case cmd::GridChanged:
        // Only MenuInit depends on UpInit. GridChanged shares the rest, which copies the design's
        // placement grid to the window.
        if (command == cmd::MenuInit && UpInit() != 1)
            return 0;
        if (w) {
            const DbRec h = designHeader();
            w->gridX = h.placeGrid[0];
            w->gridY = h.placeGrid[1];
        }
        return 1;
    case cmd::ContextMenu:
        if (selectionHeld()) {
            for (const int item : {cmd::Properties,
                                   cmd::Add,
                                   cmd::Delete,
                                   0,
                                   cmd::ClearSpace,
                                   cmd::PackParts,
                                   cmd::AutoplaceOnMatrix,
                                   cmd::QuickPlace,
                                   cmd::Swap,
                                   cmd::Rotate,
                                   cmd::OppositeSide,
                                   cmd::AlternateFootprint,
                                   0,
                                   cmd::MakeCluster,
                                   cmd::BreakCluster,
                                   cmd::Lock,
                                   cmd::Fix,
                                   cmd::SelectNextMenu,
                                   cmd::MinimiseConnections,
                                   cmd::DropToggle,
                                   cmd::Undo})
                host().contextMenuAdd(item);
        } else {
            for (const int item : {cmd::Add, 0, cmd::QueueForPlacement, cmd::AutoSelect, cmd::PlaceFromQueue,
                                   cmd::SelectNextMenu, cmd::MinimiseConnections, cmd::Undo})
                host().contextMenuAdd(item);
        }
        return 1;
    case cmd::OppositeSide:
    case cmd::Fix:
    case cmd::AlternateFootprint:
    case cmd::Rotate:
    case cmd::Finish:
    case cmd::Properties:
    case cmd::Lock:
        if (!selectionHeld()) {
            // From the menus with nothing held: there is no part at the pointer to act on.
            const bool fromMenu =
                (command == cmd::Finish || command == cmd::Properties || command == cmd::Lock) &&
                commandIsSecondEntry();
            // fromMenu is tested first, so in that case pickAtPointer is not called and no part
            // gets picked by accident.
            if (fromMenu || pickAtPointer() != 1) {
                UStatusBeepTimed(2, placement::placerText(52104));
                return 1;
            }
            startDrag();
        } else if (!engine().toolCallback) {
            startDrag();
        }
        return compDragCallback(command);
    case cmd::Swap:
        // Unlike the commands above, Swap does not try a pick at the pointer when nothing is held.
        if (!selectionHeld()) {
            UStatusBeepTimed(2, placement::placerText(52104));
            return 1;
        }
        if (!engine().toolCallback)
            startDrag();
        return compDragCallback(command);
    case cmd::PlaceFromQueue:
    case cmd::PlaceNext:
    case cmd::SelectNextMenu:
        // The held selection is dropped first (or let go when it does not follow the pointer).
        if (AltGetDepth() > 0)
            uigraph_sendCommand(w && w->operationActive ? cmd::Pick : cmd::Cancel);
        // If parts are still held after that command, the new pick is given up, so they are not
        // mixed with parts from the queue.
        if (AltGetDepth() > 0)
            return 1;
        USetCursor(1);
        // The order matters: finishPick runs only once UpPickNext has reported a part, and the
        // drag starts only if finishPick succeeded.
        if (UpPickNext(command) == 1 && finishPick() == 1)
            startDrag();
        USetCursor(2);
        return 1;
    case cmd::AutoplaceOnMatrix:
        return matrixPlace();
    case cmd::QuickPlace:
        placeHeldParts();
        return 1;
    case cmd::PackParts:
        packHeldParts();
        return 1;
    case cmd::Add:
        copyHeldPart();
        return 1;
    case cmd::AutoSelect:
        // The parts the filter selects are held, and follow the pointer.
        if (AltGetDepth() > 0)
            uigraph_sendCommand(cmd::Cancel);
        if (CompFilterRun(false) == 1 && finishPick() == 1)
            startDrag();
        return 1;
    case cmd::QueueForPlacement:
        // Here the filter run is not followed by finishPick or startDrag, so no drag begins.
        CompFilterRun(true);
        return 1;
    case cmd::MakeCluster:
    case cmd::BreakCluster:
        // Make the held parts one cluster, or take them out of theirs: one undo step.
        if (!selectionHeld()) {
            UStatusBeepTimed(2, placement::placerText(52104));
            return 1;
        }
        // Checked before either cluster operation runs, so a refusal leaves the held parts as they
        // were.
        if (holdsNewComponent()) {
            UStatusBeepTimed(2, placement::placerText(52106));
            return 1;
        }
        if (command == cmd::MakeCluster)
            recalcCluster();
        else
            UpClusterBreak();
        return placeCommit(false);
    case cmd::MinimiseConnections:
        if (w && w->mode == ModePlaceReconnect)
            return uigraph_sendCommand(cmd::FirstLayerKey);
        MinimizeConnections();
        return 1;
    default:
        return 0;
    }
}

} // namespace pcb::place
