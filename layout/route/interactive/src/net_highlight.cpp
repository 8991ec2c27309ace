// The net being routed drawn highlighted: its other connections and the held connection's end
// pads, in the net highlight colour.
#include "pcb/route/interactive/net_highlight.h"

#include "route_tool_internal.h"

#include "pcb/preferences.h"
#include "pcb/route/route_mode.h"

#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"

namespace pcb {

using namespace boarddb;
using namespace rtool;

namespace {

// The net highlight rule (class 7, every layer) exists and is shown.
bool highlightShown() {
    uint8_t rule[ColorRec::size] = {};
    setField(rule, ColorRec::objectClass, uint8_t(7));
    setField(rule, ColorRec::layer, ColorRec::everyLayer);
    const int32_t id = DbColorFind(rule);
    if (id <= 0)
        return false;
    DbColorGet(id, rule);
    return (getField(rule, ColorRec::value) & ColorRec::hiddenBits) == 0;
}

bool meetsView(const uint8_t* c, const DbRec& h) {
    const DbBox b = getBox(c, ConnRec::extents);
    return b.left <= h.visMaxX && b.right >= h.visMinX && b.bottom <= h.visMaxY && b.top >= h.visMinY;
}

} // namespace

void NetHighlight(const uint8_t* conn, int on) {
    if (!conn || !highlightShown())
        return;
    const DbRec h = designHeader();
    const int net = netOf(conn);
    const int32_t held = mzGoal().connId;
    ConnBuffer c;
    if (net > 0)
        for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
            if (id == held)
                continue;
            AltGet(DbKind::Conn, id, c.data());
            if (!meetsView(c.data(), h))
                continue;
            if (preferences().TRANSLUCENT && on)
                paintConnSegs(c.data(), 1, 0, ncorners(c.data()) - 1, 1);
            paintConnSegs(c.data(), 0, 0, ncorners(c.data()) - 1, on);
        }
    for (const auto end : {ConnEnd::From, ConnEnd::To}) {
        const int comp = getField(conn, ConnRec::comp(end));
        if (comp <= 0)
            continue;
        const int pin = getField(conn, ConnRec::pin(end));
        if (on) {
            paintPad(comp, pin, 5);
        } else {
            paintPad(comp, pin, 2);
            paintPad(comp, pin, 1);
        }
    }
}

} // namespace pcb
