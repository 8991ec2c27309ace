#include "pcb/shell/placement_hook.h"

#include "pcb/placement/interactive/comp_drag.h"
#include "pcb/placement/interactive/comp_tool.h"
#include "pcb/placement/interactive/place_mode.h"
#include "pcb/placement/interactive/placement_dialogs.h"
#include "pcb/placement/interactive/selection_ops.h"

#include "pcb/commands.h"
#include "pcb/draw/view_paint.h"
#include "pcb/edit/edit_context.h"
#include "pcb/engine_state.h"

#include "boarddb/comp_rec.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"

namespace pcb {

namespace {
// The queue bits a part chosen from the list gives up: queued, and the two marks of the queue's
// order.
constexpr uint16_t QueueBits = 0x02 | 0x04 | 0x08;
} // namespace

void installPlacementTools(bool on) {
    place::installInteractivePlacement(on);
}

int unplaceHeldParts() {
    return place::UnplaceWorkingSet();
}

int unplaceAllParts() {
    return place::UnplaceAll();
}

int queueByFilter() {
    return place::CompFilterRun(true);
}

int pickQueuedPart(int32_t comp) {
    DbRec h;
    DbGet(&h);
    if (comp < 1 || comp > h.compCount)
        return 0;
    uint8_t c[boarddb::CompRec::size] = {};
    AltGet(boarddb::DbKind::Comp, comp, c);
    const uint16_t state = boarddb::getField(c, boarddb::CompRec::state);
    if (state & QueueBits) {
        AltPush();
        boarddb::setField(c, boarddb::CompRec::state, uint16_t(state & ~QueueBits));
        AltPut(boarddb::DbKind::Comp, comp, 0, c);
        AltPop(1);
    }
    // The pointer goes to the part, so that it is carried from where it stands.
    const edit::Point at{boarddb::getField(c, boarddb::CompRec::x),
                         boarddb::getField(c, boarddb::CompRec::y)};
    edit::pointerSet(at);
    UMoveCursorTo(at.x, at.y);
    return place::pickById(comp);
}

int followHeldParts() {
    if (engine().toolCallback || AltGetDepth() == 0)
        return 0;
    engine().toolCallback = &place::compDragCallback;
    place::compDragCallback(cmd::FollowPointer);
    return 1;
}

} // namespace pcb
