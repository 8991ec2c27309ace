// The placement queue's "place next".
#include "pcb/placement/interactive/place_queue.h"

#include "pcb/commands.h"
#include "pcb/placement/interactive/comp_drag.h"
#include "pcb/placement/interactive/comp_ops.h"
#include "pcb/placement/interactive/place_mode.h"
#include "pcb/placement/interactive/placement_dialogs.h"
#include "place_internal.h"

#include "pcb/draw/view_paint.h"
#include "pcb/edit/edit_context.h"
#include "pcb/messages.h"
#include "pcb/placement/net_pairs.h"
#include "pcb/placement/next_queue.h"
#include "pcb/placement/placement_tree.h"
#include "pcb/program_ini.h"
#include "pcb/selection.h"

#include "boarddb/components.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"

namespace pcb::place {

using namespace boarddb;

namespace {

// Component state bits a part loses when it leaves the queue (marked, not placed, to re-place).
constexpr uint16_t kQueueBits = 0x2 | 0x4 | 0x8;

std::string allPlacedText() {
    const EngineWindow* w = win();
    const int filter = w ? w->selectFilter & 3 : 0;
    return std::string("All selected ") +
           (filter == 1   ? "free vias"
            : filter == 2 ? "test points"
                          : "components") +
           " are placed.";
}

// The queue's entries (those of 0 left out).
std::vector<int16_t> queued() {
    std::vector<int16_t> out;
    for (const int16_t id : placement::PlNext(32000))
        if (id != 0)
            out.push_back(id);
    return out;
}

// The members left in the cluster `master` once `leaving` is taken out of it are marked to be
// placed again and made a cluster of their own (master and radius computed afresh), one undo step.
void reclusterWithout(int32_t leaving, int16_t master) {
    AltPush();
    for (int32_t id = 1, n = compCount(); id <= n; ++id) {
        if (id == leaving)
            continue;
        CompBuf m = altComp(id);
        if (getField(m.data(), CompRec::cluster) != master)
            continue;
        setField(m.data(), CompRec::state, uint16_t(getField(m.data(), CompRec::state) | 0x8));
        putComp(id, m);
    }
    if (workingComps().empty()) {
        AltPop(0);
        return;
    }
    recalcCluster();
    AltPop(1);
}

} // namespace

EditForm queueChoiceForm(const std::vector<int16_t>& queue) {
    std::vector<std::string> names;
    for (const int16_t id : queue)
        names.push_back(id >= 1 && id <= compCount() ? compName(altComp(id).data()) : "?");
    return oneChoiceForm("Select Component To Place", "The components waiting to be placed, the next first:",
                         {queuectl::Component, "Component", names, 0}, "Choose a component.");
}

int UpPickNext(int command) {
    std::vector<int16_t> queue = queued();
    if (queue.empty()) {
        // A selection held: only said. Otherwise the designer may choose parts again.
        if (AltGetDepth() > 0 || UAskOkCancel(allPlacedText() + "  Recycle?") != 1) {
            if (AltGetDepth() > 0)
                UMessageInfo(allPlacedText());
            return 0;
        }
        USetCursor(2);
        if (CompFilterRun(true) != 1)
            return 0;
        queue = queued();
        if (queue.empty()) {
            UMessageInfo("None of the chosen components waits to be placed.");
            return 0;
        }
    }
    int32_t next = queue.front();
    if (command == cmd::PlaceFromQueue) {
        EditForm form = queueChoiceForm(queue);
        if (!editDialogHost().run(form))
            return 0;
        const EditField& f = form.at(queuectl::Component);
        next = f.chosen >= 0 && size_t(f.chosen) < queue.size() ? queue[size_t(f.chosen)] : 0;
    }
    if (next < 1 || next > compCount())
        return 0;
    PlaceState& st = placeState();
    if (AltGetDepth() > 0) {
        letGo();
        placement::PairClose();
    }
    SendProbe(10, next, 0);
    CompBuf c = altComp(next);
    const uint16_t state = getField(c.data(), CompRec::state);
    CompBuf probe = c;
    const bool follows = (state & CompStateUnplaced) || getField(c.data(), CompRec::cluster) != 0 ||
                         CompIsOffBoard(probe.data()) != 0;
    // It leaves the queue, and its cluster, in an installed level of its own.
    const int16_t cluster = getField(c.data(), CompRec::cluster);
    setField(c.data(), CompRec::state, uint16_t(state & ~kQueueBits));
    setField(c.data(), CompRec::cluster, int16_t(0));
    setField(c.data(), CompRec::clusterRadius, int32_t(0));
    AltPush();
    putComp(next, c);
    AltPop(1);
    if (cluster != 0)
        reclusterWithout(next, cluster);
    AltPush();
    c = altComp(next);
    const edit::Point p = edit::pointerRaw();
    if (follows) {
        const int32_t dx = p.x - getField(c.data(), CompRec::x), dy = p.y - getField(c.data(), CompRec::y);
        shiftComp(c, dx, dy);
        if (EngineWindow* w = win())
            w->operationActive = 1;
    } else {
        edit::pointerSet({getField(c.data(), CompRec::x), getField(c.data(), CompRec::y)});
        UMoveCursorTo(getField(c.data(), CompRec::x), getField(c.data(), CompRec::y));
    }
    putComp(next, c);
    st.count = 1;
    PaintAltLast();
    return 1;
}

} // namespace pcb::place
