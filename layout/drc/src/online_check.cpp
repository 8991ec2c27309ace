// The on-line rule check of the working set.
#include "pcb/drc/online_check.h"

#include "pcb/drc/drc_report.h"
#include "pcb/drc/place_check.h"
#include "pcb/drc/working_set.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/messages.h"
#include "pcb/quad_tree.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_markers.h"

#include <cstdio>

namespace pcb {

using boarddb::ErrorRec;
using boarddb::getField;

namespace {

int32_t markerTotal() {
    DbRec h;
    DbGet(&h);
    return h.errorCount;
}

} // namespace

OnlineState& onlineState() {
    static OnlineState state;
    return state;
}

void OnlineDrcShowErrors(int remove, int32_t lastId, int type) {
    (void)type;
    OnlineState& o = onlineState();
    for (int32_t n = lastId; n > o.mark && n >= 1; --n) {
        if (n > markerTotal())
            continue;
        if (remove == 1)
            DbErrorDelete(n);
    }
    o.shown = remove == 1 ? 0 : 1;
}

int OnlineDrcCheck(int type, int skipConnCheck, int toolFlags) {
    EngineWindow* w = engine().currentWindow;
    if (!w || type < 0 || type > 5)
        return 0;
    OnlineState& o = onlineState();
    if (o.mark < 0)
        o.mark = markerTotal();
    if (type == 0 || type == 1 || type == 4 || type == 5) {
        const int32_t count = markerTotal();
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
    const bool built = mzQTreeValid != 0;
    if (!built)
        MzQTreeInit();
    MzQTreeUpdateAlt();
    DrcCheckState& s = drcState();
    const bool savedContinue = s.continueAfterError;
    s.online = true;
    s.continueAfterError = true;
    DrcBeginRun();
    AltPush();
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
    o.lastCreated = markerTotal() - o.mark;
    char text[64];
    std::snprintf(text, sizeof text,
                  (type == 3 || type == 5) ? "DRC errors created: %d" : "DRC errors remaining: %d",
                  int(o.lastCreated));
    UStatusShow(text);
    return markerTotal();
}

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
            DbErrorDelete(n);
            ++removed;
        }
    }
    return removed == 0 ? 1 : 0;
}

} // namespace pcb
