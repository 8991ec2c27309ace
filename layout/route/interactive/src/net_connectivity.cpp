// The island count of a net's pins and the check of its pins against its plane.
#include "pcb/route/interactive/net_connectivity.h"

#include "route_tool_internal.h"

#include "pcb/drc/drc_report.h"
#include "pcb/pour_planes.h"
#include "pcb/route/route_hooks.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace rtool;

namespace {

using Pin = std::pair<int, int>; // component, pin

// The connections the open levels hold, with whether each is flagged deleted there (the last
// entry of a connection says).
std::map<int32_t, bool> levelConnections() {
    std::map<int32_t, bool> out;
    const int n = AltGetDepth() > 0 ? AltGetMax() : 0;
    for (int p = 1; p <= n; ++p) {
        AltView v{};
        if (GetAltView(p, &v) && v.kind == DbKind::Conn)
            out[v.id] = (v.flags & kAltViewDelete) != 0;
    }
    return out;
}

// The net's pins in the order their connections name them, with the index of each.
struct PinTable {
    std::vector<Pin> pins;
    std::map<Pin, int> index;
    int add(const Pin& p) {
        const auto [it, added] = index.emplace(p, int(pins.size()));
        if (added)
            pins.push_back(p);
        return it->second;
    }
};

int findRoot(std::vector<int>& parent, int i) {
    while (parent[size_t(i)] != i)
        i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
    return i;
}

} // namespace

int NetIslandCount(int net) {
    if (net < 1 || net > designHeader().netCount)
        return 0;
    PinTable table;
    std::vector<std::pair<int, int>> links;
    ConnBuffer c;
    const std::map<int32_t, bool> level = levelConnections();
    // The net's connections as the open levels have them: those stored on the net and those the
    // levels made or moved there; a connection the levels delete or put on another net joins no
    // pins of this one.
    std::vector<int32_t> ids;
    for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id))
        ids.push_back(id);
    for (const auto& [id, deleted] : level)
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    for (const int32_t id : ids) {
        if (const auto it = level.find(id); it != level.end() && it->second)
            continue;
        AltGet(DbKind::Conn, id, c.data());
        if (getField(c.data(), ConnRec::net) != net)
            continue;
        const int fc = getField(c.data(), ConnRec::fromComp), tc = getField(c.data(), ConnRec::toComp);
        int a = -1, b = -1;
        if (fc > 0)
            a = table.add({fc, getField(c.data(), ConnRec::fromPin)});
        if (tc > 0)
            b = table.add({tc, getField(c.data(), ConnRec::toPin)});
        if (a >= 0 && b >= 0)
            links.emplace_back(a, b);
    }
    std::vector<int> parent(table.pins.size());
    for (size_t i = 0; i < parent.size(); ++i)
        parent[i] = int(i);
    int groups = int(table.pins.size());
    for (const auto& [a, b] : links) {
        const int ra = findRoot(parent, a), rb = findRoot(parent, b);
        if (ra != rb) {
            parent[size_t(ra)] = rb;
            --groups;
        }
    }
    return groups;
}

int PlanePinCheck(int net) {
    if (net < 1 || net > designHeader().netCount || !NetIsPlaneNet(net))
        return 1;
    PinTable table;
    ConnBuffer c;
    for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
        AltGet(DbKind::Conn, id, c.data());
        for (const auto end : {ConnEnd::From, ConnEnd::To}) {
            const int comp = getField(c.data(), ConnRec::comp(end));
            if (comp > 0)
                table.add({comp, getField(c.data(), ConnRec::pin(end))});
        }
    }
    int result = 1;
    for (const auto& [comp, pin] : table.pins) {
        if (PinReachesPlane(comp, pin, net))
            continue;
        result = 0;
        uint8_t pad[SymPad::size] = {}, loc[CompPadLocRec::size] = {};
        CompPadLoc(comp, pin, 1, pad, loc);
        uint8_t k[CompRec::size] = {};
        CompGet(comp, k);
        uint8_t e[ErrorRec::size] = {};
        setField(e, ErrorRec::x, getField(pad, SymPad::x));
        setField(e, ErrorRec::y, getField(pad, SymPad::y));
        setField(e, ErrorRec::first, getField(k, CompRec::uid));
        setField(e, ErrorRec::firstOffset, int16_t(pin));
        setField(e, ErrorRec::firstKind, uint8_t(DbKind::Comp));
        setField(e, ErrorRec::errorType, uint8_t(16));
        // The checks' marker writer: an equal marker, known good or not, is not written twice.
        DrcWriteMarker(e);
    }
    return result;
}

void installPlanePinCheck(bool on) {
    routeModeHooks().planePinCheck =
        on ? [](int net) { return PlanePinCheck(net); } : std::function<int(int)>();
}

} // namespace pcb
