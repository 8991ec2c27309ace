// The Wire, Bus and Rewire commands: they arm the gestures of the action handler, and a repeated
// Wire or Bus with auto-repeat on puts the last one's segments down again at once.
#include "capture/editor/sch_commands.h"

#include "capture/cfg_keys.h"
#include "capture/draw_env.h"
#include "capture/editor/sch_act.h"
#include "capture/editor/wire_edits.h"
#include "capture/page.h"
#include "capture/segment.h"
#include "capture/string_table.h"

namespace capture {

namespace {

constexpr int wireCursor = 4;
constexpr int pickCursor = 3;

} // namespace

int schCommands::drawWire(schAct& act, bool repeat, bool bus) {
    schState& s = *act.getState();
    act.deselectAll();
    wireGesture& w = s.wire;
    if (!repeat || !cfg::autoRpt) {
        s.mode = bus ? actmode::busStart : actmode::wireStart;
        s.host().setCursor(wireCursor);
        s.host().setPrompt(resText(29004));
        return 0;
    }
    page* pg = s.currentPage();
    if (!pg || w.repeatCopies.empty())
        return 0;
    const zpoint step{static_cast<int32_t>(cfg::autoRptX.value), static_cast<int32_t>(cfg::autoRptY.value)};
    std::vector<rubberLeg> moved = w.repeatCopies;
    for (rubberLeg& leg : moved) {
        leg.start = {leg.start.x + step.x, leg.start.y + step.y};
        leg.end = {leg.end.x + step.x, leg.end.y + step.y};
        if (act.refuseOffSheet(leg.start) || act.refuseOffSheet(leg.end))
            return 0;
    }
    {
        pageTransaction tx(pg);
        tx.checkpoint();
        for (const rubberLeg& leg : moved)
            addWireSegment(*pg, leg.start, leg.end, w.repeatBus);
        pg->reconnectKept(0);
        tx.setCommit();
    }
    // The next repeat goes on from here.
    w.repeatCopies = moved;
    for (const rubberLeg& leg : moved)
        if (segment* seg = liveSegmentThrough(*pg, leg.start, leg.end, w.repeatBus))
            s.selection.selectItem(seg);
    if (drawenv* env = s.env())
        env->invalidate(nullptr, false);
    return 0;
}

int schCommands::rewire(schAct& act) {
    schState& s = *act.getState();
    act.deselectAll();
    s.mode = actmode::rewireStart;
    s.host().setCursor(pickCursor);
    s.host().setPrompt(resText(29006));
    return 0;
}

} // namespace capture
