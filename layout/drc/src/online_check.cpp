// The on-line rule check of the working set.
#include "pcb/drc/online_check.h"

#include "pcb/drc/checks.h"
#include "pcb/drc/drc_report.h"
#include "pcb/drc/marker_view.h"
#include "pcb/drc/place_check.h"
#include "pcb/drc/working_set.h"
#include "pcb/route/route_hooks.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/messages.h"
#include "pcb/quad_tree.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_markers.h"
#include "boarddb/record_kinds.h"
#include "boarddb/units.h"

#include <cstdio>
#include <string>
#include <vector>

namespace pcb {

using boarddb::DbKind;
using boarddb::ErrorRec;
using boarddb::getField;

namespace {

// Reads the design header afresh on each call, so loops that delete markers see the lowered count
// at once.
int32_t markerTotal() {
    DbRec h;
    DbGet(&h);
    return h.errorCount;
}

} // namespace

// One instance lives for the whole run. A negative mark means no check has set it yet; markers
// numbered above mark are the ones the on-line check treats as its own.
OnlineState& onlineState() {
    static OnlineState state;
    return state;
}

void OnlineDrcShowErrors(int remove, int32_t lastId, int type) {
    OnlineState& o = onlineState();
    // Toggle drawing (odd types) draws a second time to take a marker away; two markers on one
    // spot would cancel each other, so a spot drawn once in this call is not drawn again.
    const bool toggle = type == 1 || type == 3 || type == 5;
    // Toggle types use mode 0 both to draw and to erase; the others draw with 1 and erase with 2.
    const int drawMode = toggle ? 0 : 1, eraseMode = toggle ? 0 : 2;
    struct Spot {
        int32_t x, y;
        int layer;
    };
    std::vector<Spot> drawn;
    auto draw = [&](int32_t n, int mode) {
        uint8_t m[ErrorRec::size];
        DbErrorGet(n, m);
        const Spot at{getField(m, ErrorRec::x), getField(m, ErrorRec::y), getField(m, ErrorRec::layer)};
        if (toggle) {
            for (const Spot& d : drawn)
                if (d.x == at.x && d.y == at.y && d.layer == at.layer)
                    return;
            if (drawn.size() < 100)
                drawn.push_back(at);
        }
        DrcPaintMarker(n, mode);
    };
    // Visits ids from lastId down to mark + 1: with mark 4 and lastId 7 that is 7, 6, 5, and
    // markers 1 to 4 stay untouched. Counting down means a delete cannot shift the ids still to be
    // visited.
    for (int32_t n = lastId; n > o.mark && n >= 1; --n) {
        if (n > markerTotal())
            continue;
        if (remove == 1) {
            // Erasing must come before the delete, because draw reads the marker's position from
            // its record.
            if (o.shown == 1)
                draw(n, eraseMode);
            DbErrorDelete(n);
        } else if (remove == 0 && o.shown == 0) {
            draw(n, drawMode);
        }
    }
    // Once shown is 1, a further call with remove 0 draws nothing until a removal sets it back.
    o.shown = remove == 1 ? 0 : 1;
}

// Types 0 and 1 only clear the last results, 2 and 3 only check, 4 and 5 clear and then check.
// Returns 0 when no check ran, otherwise the total marker count, older markers included.
int OnlineDrcCheck(int type, int skipConnCheck, int toolFlags) {
    EngineWindow* w = engine().currentWindow;
    if (!w || type < 0 || type > 5)
        return 0;
    OnlineState& o = onlineState();
    if (o.mark < 0)
        o.mark = markerTotal();
    if (type == 0 || type == 1 || type == 4 || type == 5) {
        const int32_t count = markerTotal();
        // Markers are deleted only if the count is just what the last check left: with mark 10 and
        // lastCreated 3, a count of 13 removes 11 to 13. Any other count means markers came or
        // went in between, so all are kept and mark moves up to the current total.
        if (o.lastCreated == count - o.mark)
            OnlineDrcShowErrors(1, count, type);
        else
            o.lastCreated = 0;
        o.mark = markerTotal();
    }
    if (type == 0 || type == 1)
        return 0;
    if (AltGetDepth() <= 0 || w->mode != ModeRoute || (w->tool != tool::Track && w->tool != tool::Component))
        return 0;
    // The check runs in the middle of a route-mode edit: the quad tree it builds must leave the
    // router's state (the held connection, the object list, the map) where it is.
    const MazeKeptForQuadTree keep;
    // Remembers whether the tree was already there, so that only a tree built here is closed at
    // the end.
    const bool built = mzQTreeValid != 0;
    if (!built)
        MzQTreeInit();
    MzQTreeUpdateAlt();
    DrcCheckState& s = drcState();
    const bool savedContinue = s.continueAfterError;
    s.online = true;
    // Lets the rules go on after a marker is written, so one run can report several errors.
    s.continueAfterError = true;
    DrcBeginRun();
    AltPush();
    // With the component tool the connection check runs whatever skipConnCheck says; only the
    // track tool heeds it.
    if (w->tool == tool::Component) {
        if ((toolFlags & 0x3) == 0)
            CheckPlace(0, nullptr);
        DrcCheckConnections(0);
    } else if (skipConnCheck == 0) {
        DrcCheckConnections(0);
    }
    CheckAlt(1);
    AltPop(0);
    s.online = false;
    s.continueAfterError = savedContinue;
    if (!built)
        MzQTreeClose();
    OnlineDrcShowErrors(0, markerTotal(), type);
    // Types 2 and 3 do not move mark, so their number also covers markers left by earlier checks
    // since mark was set.
    o.lastCreated = markerTotal() - o.mark;
    char text[64];
    std::snprintf(text, sizeof text,
                  (type == 3 || type == 5) ? "DRC errors created: %d" : "DRC errors remaining: %d",
                  int(o.lastCreated));
    UStatusShow(text);
    return markerTotal();
}

// Removes each marker that names connId on either side with kind 12 or 2. Returns 1 when there was
// nothing to remove and 0 when at least one marker went.
int SteerClearErrors(int32_t connId) {
    int removed = 0;
    for (int32_t n = markerTotal(); n >= 1; --n) {
        uint8_t m[ErrorRec::size];
        DbErrorGet(n, m);
        const bool names =
            ((getField(m, ErrorRec::firstKind) == 12 || getField(m, ErrorRec::firstKind) == 2) &&
             getField(m, ErrorRec::first) == connId) ||
            ((getField(m, ErrorRec::secondKind) == 12 || getField(m, ErrorRec::secondKind) == 2) &&
             getField(m, ErrorRec::second) == connId);
        if (names) {
            DrcPaintMarker(n, 2);
            DbErrorDelete(n);
            ++removed;
        }
    }
    if (removed > 0)
        DrcAnnounceMarkerChange();
    return removed == 0 ? 1 : 0;
}

// Tries a route by putting it on a working set level of its own, checking, and popping that level
// again. Result 1 from CheckAlt returns at once, without painting or prompt.
int SteerCheckConn(int32_t connId, int objIndex, const void* route) {
    const int32_t before = markerTotal();
    AltPush();
    AltPut(DbKind::Conn, connId, objIndex, route);
    DrcCheckState& s = drcState();
    const bool savedOnline = s.online, savedContinue = s.continueAfterError;
    const int savedSkip = DrcSkipSameNetVias;
    s.online = true;
    // Unlike OnlineDrcCheck, this run does not carry on after an error.
    s.continueAfterError = false;
    DrcSkipSameNetVias = 1;
    DrcBeginRun();
    const int result = CheckAlt(0);
    // The saved settings go back before the early return below, so no path leaves them changed.
    DrcSkipSameNetVias = savedSkip;
    s.online = savedOnline;
    s.continueAfterError = savedContinue;
    AltPop(0);
    if (result == 1)
        return result;
    const int32_t after = markerTotal();
    for (int32_t n = after; n > before; --n)
        DrcPaintMarker(n, 5);
    if (after > before) {
        uint8_t m[ErrorRec::size];
        // Only the first new marker, before + 1, goes into the prompt, with its position given
        // relative to the datum.
        DbErrorGet(before + 1, m);
        DbRec h;
        DbGet(&h);
        const std::string x = BaseToStr(getField(m, ErrorRec::x) - h.datumX);
        const std::string y = BaseToStr(getField(m, ErrorRec::y) - h.datumY);
        std::string text = "Design rule error at " + x + ", " + y;
        if (text.size() > 255)
            text.resize(255);
        USetPrompt(text);
        if (drcViewHooks().crossSelect)
            drcViewHooks().crossSelect(before + 1);
    }
    if (markerTotal() > 0)
        DrcAnnounceMarkerChange();
    return result;
}

} // namespace pcb
