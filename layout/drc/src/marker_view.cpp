// Drawing the markers through the view's painter and telling the panes about changed markers.
#include "pcb/drc/marker_view.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/record_kinds.h"

namespace pcb {

using boarddb::DbKind;
using boarddb::ErrorRec;

// One instance for the whole program, made on first use; callers get a reference, so a hook set
// here is seen by every later call.
DrcViewHooks& drcViewHooks() {
    static DrcViewHooks hooks;
    return hooks;
}

void DrcPaintMarker(int32_t n, int mode) {
    DrcViewHooks& h = drcViewHooks();
    DbRec header;
    DbGet(&header);
    if (!h.paint || n < 1 || n > header.errorCount)
        return;
    // The hook gets a pointer to this local copy, which is gone once the call returns.
    uint8_t m[ErrorRec::size] = {};
    DbErrorGet(n, m);
    h.paint(mode, m);
}

namespace {

void tellPanes() {
    if (drcViewHooks().panesChanged)
        drcViewHooks().panesChanged();
}

} // namespace

// Inside an open edit level the panes are told on that level. Otherwise a level is opened just for
// the call, holding one entry past the last marker (5 when there are 4) flagged kAltViewDelete.
void DrcAnnounceErrors() {
    if (AltGetDepth() > 0) {
        tellPanes();
        return;
    }
    DbRec header;
    DbGet(&header);
    uint8_t scratch[ErrorRec::size] = {};
    AltPush();
    AltPut(DbKind::Error, header.errorCount + 1, 0, scratch);
    AltSetFlag(kAltViewDelete);
    tellPanes();
    AltPop(0);
}

void DrcAnnounceMarkerChange() {
    DbRec header;
    DbGet(&header);
    if (header.errorCount < 1)
        return;
    uint8_t last[ErrorRec::size] = {};
    // The last marker is put back unchanged, so that the level has an entry while the panes are
    // told.
    AltPush();
    AltGet(DbKind::Error, header.errorCount, last);
    AltPut(DbKind::Error, header.errorCount, 0, last);
    tellPanes();
    AltPop(0);
}

} // namespace pcb
