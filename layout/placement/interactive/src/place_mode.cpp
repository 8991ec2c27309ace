// Placement mode: its state, start and end, command handler, change refresh and fan display.
#include "pcb/placement/interactive/place_mode.h"

#include "pcb/placement/interactive/comp_drag.h"
#include "place_internal.h"

#include "pcb/commands.h"
#include "pcb/draw/painters.h"
#include "pcb/drc/online_check.h"
#include "pcb/edit/edit_context.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/placement/comp_table.h"
#include "pcb/placement/net_pairs.h"
#include "pcb/placement/placement_tree.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"

#include "boarddb/args.h"
#include "boarddb/conn_rec.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"

#include <cmath>

namespace pcb::place {

using namespace boarddb;

namespace {

// The single instance behind placeState(). Its selected, capacity and count describe one table and
// have to change together.
PlaceState state;

// Window flag values the mode sets while it is open.
constexpr uint16_t kModeOpen = 0x1, kModeDraws = 0x2, kFootprintView = 0x8;

} // namespace

PlaceState& placeState() {
    return state;
}

// Draws a pair list in exclusive-or fashion (twice takes it away) in the net's colour (the
// highlight colour for a highlighted connection), lines that lie on one pixel row or column
// spread apart; nothing without a view.
void drawPairs(const placement::PairList& list) {
    const EngineWindow* w = win();
    // Of the two placement modes only ModePlaceReconnect draws pairs; in ModePlace the call leaves
    // the view untouched.
    if (!w || w->mode != ModePlaceReconnect)
        return;
    std::vector<RatsLine> lines;
    for (const placement::Pair& p : list.pairs) {
        if (p.fromX == placement::NoPosition || p.toX == placement::NoPosition)
            continue;
        lines.push_back(
            {p.fromX, p.toX, p.fromY, p.toY, uint16_t(p.net), uint8_t(p.flags & ConnFlagHighlight)});
    }
    // Each list is spread on its own, so that drawing it again takes off exactly what it drew.
    RatsOffsetFree();
    PaintRatsOffset(lines);
}

// errorMark is the error count at the last refresh. Markers are shown only when the online check's
// own tally explains the whole change: with a mark of 10 and 13 errors now, lastCreated must be 3.
// A negative mark first becomes the present count, and the mark moves on whether or not anything
// was shown.
void drcMarkerRefresh(int type) {
    if (!preferences().ACTIVATE_ON_LINE_DRC || !win())
        return;
    OnlineState& online = onlineState();
    const int32_t now = designHeader().errorCount;
    if (state.errorMark < 0)
        state.errorMark = now;
    if (online.mark >= 0 && online.lastCreated == now - state.errorMark)
        OnlineDrcShowErrors(0, now, type);
    state.errorMark = now;
}

// Turns the working set into a table indexed by component id, with slot 0 unused, and counts the
// marked parts.
void selectionRebuild() {
    const int32_t n = compCount();
    // Id n needs a slot of its own, hence n + 1. Growing leaves room to spare: for 20 components
    // the capacity becomes 25 and the size 26, so five more parts fit before the next growth.
    if (n + 1 > int32_t(state.selected.size())) {
        state.capacity = n + 5;
        state.selected.assign(size_t(state.capacity) + 1, 0);
    }
    std::fill(state.selected.begin(), state.selected.end(), 0);
    state.count = 0;
    // With no edit open the cleared table is the result; placeCommit relies on this to empty the
    // selection after its last pop.
    if (AltGetDepth() == 0)
        return;
    for (const CompEntry& e : workingComps()) {
        // An id already marked is passed over, so a component is counted once even if it has
        // several entries.
        if (e.id < 1 || e.id > n || state.selected[size_t(e.id)])
            continue;
        state.selected[size_t(e.id)] = 1;
        ++state.count;
    }
    // Members of a selected cluster master are selected too (in the table only).
    for (int32_t id = 1; id <= n; ++id) {
        if (state.selected[size_t(id)])
            continue;
        // Read through the edit levels, so a cluster changed by the running edit counts at once.
        // With master 3 marked, a part whose cluster field is 3 is marked and counted as well.
        const int16_t master = getField(altComp(id).data(), CompRec::cluster);
        if (master > 0 && master <= n && state.selected[size_t(master)]) {
            state.selected[size_t(id)] = 1;
            ++state.count;
        }
    }
}

void placeClose() {
    USetCursor(1);
    // The footprint view flag is cleared only in ModePlace, the one mode for which UpInit sets it.
    if (EngineWindow* w = win(); w && (w->mode == ModePlaceReconnect || w->mode == ModePlace))
        w->flags = uint16_t(w->flags & ~(kModeOpen | (w->mode == ModePlace ? kFootprintView : 0)));
    placement::PairClose();
    placement::PlaceClose();
    placement::PlTreeClose();
    state.selected.clear();
    state.capacity = 0;
    state.count = 0;
    state.pairs.pairs.clear();
    state.pairsDrawn = false;
    state.open = false;
    // UpInit sets quietClose around its own call, so that clearing leftovers asks for no repair.
    // On other closes the repairs are flagged in the design header and run at once only when no
    // edit is open; otherwise the flags stay there.
    if (!state.quietClose && designOpen()) {
        DbRec h = designHeader();
        h.flags |= DbRepairNet | DbRepairConn;
        DbPut(&h);
        if (AltGetDepth() == 0)
            DbRepair();
    }
}

int UpInit() {
    // A repeated start resets nothing. To rebuild the state, placeClose must run first, as the
    // ModeStart command does.
    if (state.open)
        return 1;
    if (!designOpen())
        return 0;
    USetCursor(1);
    // Levels still open are joined, not discarded, so the mode starts with no edit pending and the
    // earlier work is kept.
    while (AltGetDepth() > 0)
        AltPop(1);
    state.quietClose = true;
    placeClose();
    state.quietClose = false;
    state.fanShown = state.setDrawn = false;
    state.count = 0;
    state.pairsWhileDragging = true;
    EngineWindow* w = win();
    if (w) {
        const DbRec h = designHeader();
        w->gridX = h.placeGrid[0];
        w->gridY = h.placeGrid[1];
    }
    state.capacity = compCount();
    state.selected.assign(size_t(state.capacity) + 1, 0);
    placement::PairInit();
    placement::PlTreeInit();
    if (w && w->mode == ModePlaceReconnect)
        w->flags |= kModeOpen | kModeDraws;
    else if (w && w->mode == ModePlace)
        w->flags |= kModeOpen | kModeDraws | kFootprintView;
    engine().toolCallback = nullptr;
    // From here on a commit also rebuilds the pairs, since placeCommit tests this flag.
    state.open = true;
    // Clearing the i flag keeps a later start from posting this command again. It also makes the
    // next test fail, so with p, l and i all set only the first command is posted.
    if (Flags['p' - 'a'] && Flags['i' - 'a']) {
        Flags['b' - 'a'] = 1;
        Flags['i' - 'a'] = 0;
        host().postCommand(30174);
    }
    if (Flags['l' - 'a'] && Flags['i' - 'a'])
        host().postCommand(31208);
    USetCursor(2);
    return 1;
}

int changeRefresh() {
    if (AltGetDepth() == 0) {
        placement::PlTreeClose();
        return 1;
    }
    // The scan looks for the widest refresh needed: View replaces Set, Set never replaces View,
    // and Total ends the loop. Set asks for nothing beyond closing the tree.
    enum { Nothing, View, Set, Total } need = Nothing;
    AltView total{};
    const int32_t n = AltGetMax();
    for (int32_t at = 1; at <= n && need != Total; ++at) {
        AltView v{};
        if (!GetAltView(at, &v))
            continue;
        const bool bigKind = v.kind == DbKind::Sf || v.kind == DbKind::Lev || v.kind == DbKind::Thru ||
                             v.kind == DbKind::Sym || v.kind < 3 || v.kind > 19 || v.kind == 5;
        // With more than 250 entries the first readable one settles on Total, whatever its kind.
        if (n > 250 || bigKind) {
            need = Total;
            total = v;
        } else if (v.kind == DbKind::Comp || v.kind == DbKind::Net || v.kind == DbKind::Color) {
            need = View;
        } else if ((v.kind == DbKind::Conn || v.kind == DbKind::Obs || v.kind == DbKind::Text ||
                    v.kind == DbKind::Error) &&
                   need == Nothing) {
            need = Set;
        }
    }
    placement::PlTreeClose();
    if (need == Total) {
        // A padstack or footprint change reaches every component that shows it.
        if (total.kind == DbKind::Thru || total.kind == DbKind::Sym) {
            for (int32_t id = 1, count = compCount(); id <= count; ++id) {
                const CompBuf c = altComp(id);
                // Writing the record back unchanged enters the component in the edit. A changed
                // footprint 7 does this for the parts whose footprint field is 7, a Thru change
                // for every part.
                if (total.kind == DbKind::Thru || getField(c.data(), CompRec::footprint) == total.id)
                    putComp(id, c);
            }
        }
        host().invalidateView();
        // As placeModeCommand handles them, the two commands close the placement state and build
        // it again, with fresh pairs and a fresh table.
        uigraph_modeCommand(cmd::ModeEnd);
        uigraph_modeCommand(cmd::ModeStart);
    } else if (need == View) {
        host().invalidateView();
    }
    return 1;
}

// A toggle: the drawing is exclusive-or, so a second run over the same pairs takes the fan away.
// Callers that only want it gone must test fanShown first.
void fanDisplay() {
    selectionRebuild();
    // Every part counts as selected here, whatever the edit holds, so that the pairs cover the
    // whole board. Slot 0 is cleared because ids start at 1.
    std::vector<uint8_t> all(size_t(compCount()) + 1, 1);
    all[0] = 0;
    placement::PairInit();
    placement::PairSelect(all);
    placement::PairUpdate();
    // Every part's pairs in one list, so that lines of different parts on one row spread apart.
    placement::PairList fan;
    const int32_t n = compCount();
    for (int32_t id = 1; id <= n; ++id) {
        const CompBuf c = altComp(id);
        const int16_t master = getField(c.data(), CompRec::cluster);
        // A cluster is represented by its master: a part passes when it is in no cluster or names
        // itself.
        if (master != 0 && master != id)
            continue;
        placement::PairList list;
        placement::PairCollect(id, list, false);
        const int32_t r = getField(c.data(), CompRec::clusterRadius);
        const size_t count = list.pairs.size();
        if (r > 0)
            for (size_t i = 0; i < count; ++i) {
                // Shifts each pair's start by half the cluster radius, at evenly spaced angles, so
                // that lines from one point separate. Four pairs and a radius of 200 give the
                // shifts (100, 0), (0, -100), (-100, 0) and (0, 100).
                const double a = 2 * M_PI * double(i + 1) / double(count);
                list.pairs[i].fromX += int32_t(std::sin(a) * r * 0.5);
                list.pairs[i].fromY += int32_t(std::cos(a) * r * 0.5);
            }
        fan.pairs.insert(fan.pairs.end(), list.pairs.begin(), list.pairs.end());
    }
    drawPairs(fan);
    state.fanShown = !state.fanShown;
}

namespace {

// Commands of the route and artwork modes: the window leaves placement and the command runs there.
int otherModeCommand(int command) {
    // Needs a current window; placeModeCommand has checked for one before it calls this.
    EngineWindow* w = win();
    w->previousMode = w->mode;
    // Only a real tool is remembered, so an earlier choice survives when none is active.
    if (w->tool != 0)
        state.rememberedTool = w->tool;
    w->tool = 0;
    w->flags |= 0x10;
    uigraph_initMenu(cmd::PlaceMode);
    // Looked up again, because the current window may differ, or be gone, after the mode change.
    if (win())
        win()->flags &= ~0x10;
    return uigraph_initMenu(command);
}

} // namespace

int placeModeCommand(int command) {
    EngineWindow* w = win();
    if (!w)
        return 0;
    switch (command) {
    case cmd::Cancel:
        // The active tool has first claim on a cancel. When it takes it, the markers and the fan
        // stay as they are.
        if (uigraph_toolCommand(command))
            return 1;
        drcMarkerRefresh(0);
        if (state.fanShown)
            fanDisplay();
        return 1;
    case cmd::ModeStart: {
        // UpInit returns early while the mode is open, so closing first is what makes a restart
        // rebuild everything.
        placeClose();
        const int r = UpInit();
        const int t = w->tool;
        // No tool, or one of the five listed, gives way to a component tool; another tool already
        // chosen is kept across a restart.
        if (t == 0 || t == tool::Track || t == tool::Route1 || t == tool::Route2 || t == tool::Route3 ||
            t == tool::Route4)
            w->tool = w->mode == ModePlace || preferences().ALLOW_COMP_EDITS == 1 ? tool::Component2
                                                                                  : tool::Component;
        w->operationActive = 1;
        uigraph_initMenu(cmd::MenuInit);
        USetCursor(0);
        return r;
    }
    case cmd::ModeEnd:
        // Cleared before the cancel is sent, so that a Cancel reaching this handler does not draw
        // the fan once more.
        state.fanShown = false;
        uigraph_sendCommand(cmd::Cancel);
        placeClose();
        return 1;
    case cmd::MenuInit:
        return 1;
    case cmd::EraseTemp:
        if (!uigraph_toolCommand(command) && state.fanShown)
            fanDisplay();
        return 1;
    case cmd::Refresh:
        return changeRefresh();
    case cmd::CleanupDesign:
    case cmd::CheckSpacing:
    case cmd::AutorouteArea:
    case cmd::PickPartToRoute:
    case cmd::CheckWindow:
    case cmd::RerunResumePass:
    case cmd::CheckWindowSpacing:
    case cmd::BatchCheck:
    case cmd::BatchCheckCde:
    case cmd::CheckWindowConnections:
    case cmd::AssignTestPoints:
    case cmd::RouteBoard:
    case cmd::ResumeRouting:
        return otherModeCommand(command);
    case cmd::FirstLayerKey:
        if (uigraph_toolCommand(command))
            return 1;
        if (w->mode == ModePlace)
            return 0;
        if (state.fanShown) {
            uigraph_sendCommand(cmd::Cancel);
            // The cancel may already have taken the fan away through the Cancel case. Without this
            // second test, fanDisplay would draw it back.
            if (state.fanShown)
                fanDisplay();
        } else {
            uigraph_sendCommand(cmd::Cancel);
            fanDisplay();
        }
        return 1;
    default:
        return uigraph_toolCommand(command);
    }
}

} // namespace pcb::place
