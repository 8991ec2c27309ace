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

#include <algorithm>
#include <utility>
#include <vector>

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

namespace {

// The pads the highlight lit: a highlighted connection is drawn with its end pads lit, a plain
// one without them, so the pads are drawn again when the highlight goes, also those of a
// connection that the route has joined, split or renumbered meanwhile.
std::vector<std::pair<int, int>>& litPads() {
    static std::vector<std::pair<int, int>> pads;
    return pads;
}

void lightEndPads(const uint8_t* conn) {
    for (const auto end : {ConnEnd::From, ConnEnd::To})
        if (const int comp = getField(conn, ConnRec::comp(end)); comp > 0)
            litPads().push_back({comp, getField(conn, ConnRec::pin(end))});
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
            if (on)
                lightEndPads(c.data());
        }
    if (on) {
        lightEndPads(conn);
        for (const auto end : {ConnEnd::From, ConnEnd::To})
            if (const int comp = getField(conn, ConnRec::comp(end)); comp > 0)
                paintPad(comp, getField(conn, ConnRec::pin(end)), 5);
        return;
    }
    lightEndPads(conn);
    std::vector<std::pair<int, int>> pads = std::move(litPads());
    litPads().clear();
    std::sort(pads.begin(), pads.end());
    pads.erase(std::unique(pads.begin(), pads.end()), pads.end());
    for (const auto& [comp, pin] : pads) {
        paintPad(comp, pin, 2);
        paintPad(comp, pin, 1);
    }
}

} // namespace pcb
