// The ratsnest of the whole design or of the nets an edit touches, through BoardDb's
// minimum-connection drivers.
#include "pcb/minimize_connections.h"

#include "pcb/commands.h"
#include "pcb/net_connect.h"
#include "pcb/engine_state.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/program_ini.h"

#include "boarddb/conn_edit.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/memory.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/ratsnest.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pcb {
namespace {

using boarddb::ConnRec;
using boarddb::DbKind;
using boarddb::getField;

bool netDisabled(int net) {
    std::vector<uint8_t> n(UnionBufferSize);
    NetGet(net, n.data());
    return (getField(n.data(), boarddb::NetRec::flags) & boarddb::NetFlagDisabled) != 0;
}

int wholeDesign(int nets) {
    int count = 0;
    AltPushUndoFile(dispatchState().routeGridDoubled);
    for (int net = 1; net <= nets; ++net) {
        if (netDisabled(net))
            continue;
        TraceNetReconn(net);
        ++count;
        if (AskInterrupt())
            break;
    }
    AltPopUndoFile();
    return count;
}

// A connection as the designer sees it: its net, its ends and its corners, in the direction
// that sorts first (a rewrite may run the other way). What no one sees does not count: the
// record's extents and bookkeeping flags, the width of an unrouted stretch, the last corner's
// segment fields.
std::string connShape(const uint8_t* record) {
    std::vector<uint8_t> r(record, record + ConnRec::bufferSize);
    std::string best;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            ConnReverse(r.data());
        std::string key;
        const auto put = [&key](int32_t v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
        for (const auto f : {ConnRec::net, ConnRec::fromComp, ConnRec::fromPin, ConnRec::toComp, ConnRec::toPin})
            put(getField(r.data(), f));
        const int n = std::clamp<int>(getField(r.data(), ConnRec::cornerCount), 0, ConnRec::maxCorners);
        for (int i = 0; i < n; ++i) {
            const uint8_t* c = boarddb::element(r.data(), ConnRec::corners, i);
            const int layer = i + 1 < n ? getField(c, boarddb::ConnCorner::layer) : 0;
            for (const int32_t v : {getField(c, boarddb::ConnCorner::x), getField(c, boarddb::ConnCorner::y),
                                    int32_t(getField(c, boarddb::ConnCorner::via)), int32_t(layer),
                                    layer ? getField(c, boarddb::ConnCorner::width) : 0,
                                    int32_t(getField(c, boarddb::ConnCorner::flags))})
                put(v);
        }
        if (pass == 0 || key < best)
            best = std::move(key);
    }
    return best;
}

bool compDeleted(int comp) {
    const int32_t pos = AltFind(DbKind::Comp, comp);
    AltView v;
    return pos > 0 && GetAltView(pos, &v) && (v.flags & kAltViewDelete);
}

// A net's live connections in the working set, the pins they name and the groups those fall into.
struct NetShape {
    std::multiset<std::string> conns;
    std::set<std::pair<int, int>> pins;
    int groups = 0;
};

// `positions`: the working-set entries that may hold the net's connections.
NetShape netShape(int net, const std::vector<int32_t>& positions) {
    NetShape out;
    PinGroups groups;
    std::vector<uint8_t> r(ConnRec::bufferSize);
    for (const int32_t pos : positions) {
        AltView v;
        AltLoad(pos, &v, r.data());
        if (v.kind != DbKind::Conn || (v.flags & kAltViewDelete) || getField(r.data(), ConnRec::net) != net)
            continue;
        out.conns.insert(connShape(r.data()));
        int ends[2] = {0, 0};
        for (const auto end : {boarddb::ConnEnd::From, boarddb::ConnEnd::To}) {
            const int16_t comp = getField(r.data(), ConnRec::comp(end)), pin = getField(r.data(), ConnRec::pin(end));
            if (comp <= 0)
                continue;
            out.pins.emplace(comp, pin);
            ends[end == boarddb::ConnEnd::From ? 0 : 1] = groups.add(comp, pin);
        }
        if (ends[0] && ends[1])
            groups.join(ends[0], ends[1], true);
    }
    for (int i = 1; i <= int(groups.size()); ++i)
        out.groups += groups.rootOf(i) == i;
    return out;
}

// A recompute is kept when it changed the net's connections and left the net whole: every pin
// of a part still in the design is still on the net, and the pins fall into no more groups than
// before. A recompute that would leave pins without their connections is dropped, and the net
// stays as it was.
bool keepRecompute(const NetShape& before, const NetShape& after) {
    if (before.conns == after.conns || after.groups > before.groups)
        return false;
    for (const auto& [comp, pin] : before.pins)
        if (!after.pins.count({comp, pin}) && !compDeleted(comp))
            return false;
    return true;
}

int workingSet() {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    // The nets the edit touches; each brings its stored connections into the working set so
    // that the ratsnest is recomputed from all of them.
    std::set<int> touched;
    for (int32_t pos = 1, n = AltGetMax(); pos <= n; ++pos) {
        AltView v;
        AltLoad(pos, &v, r.data());
        if ((v.flags & (kAltViewDelete | kAltViewDone)) || (v.kind != DbKind::Net && v.kind != DbKind::Conn))
            continue;
        // A connection that cannot be selected does not bring its net in.
        if (v.kind == DbKind::Conn && (getField(r.data(), ConnRec::flags) & boarddb::ConnFlagNotSelectable))
            continue;
        const int net = v.kind == DbKind::Net ? v.id : getField(r.data(), ConnRec::net);
        if (net > 0 && !netDisabled(net))
            touched.insert(net);
    }
    for (int net : touched)
        for (int id = ConnNetFirst(net); id > 0; id = ConnNetNext(id))
            if (AltFind(DbKind::Conn, id) == 0) {
                ConnGet(id, r.data());
                AltPut(DbKind::Conn, id, 0, r.data());
            }
    // The nets with live connections, and the entries that hold each net's connections.
    std::map<int, std::vector<int32_t>> live;
    for (int32_t pos = 1, n = AltGetMax(); pos <= n; ++pos) {
        AltView v;
        AltLoad(pos, &v, r.data());
        if (v.kind == DbKind::Conn && touched.count(getField(r.data(), ConnRec::net)))
            live[getField(r.data(), ConnRec::net)].push_back(pos);
    }
    int count = 0;
    for (auto& [net, positions] : live) {
        const NetShape before = netShape(net, positions);
        if (before.conns.empty())
            continue;
        ++count;
        AltPush();
        const int32_t entries = AltGetMax();
        ReconnAltNet(net);
        for (int32_t pos = entries + 1, n = AltGetMax(); pos <= n; ++pos)
            positions.push_back(pos);
        AltPop(keepRecompute(before, netShape(net, positions)) ? 1 : 0);
        if (AskInterrupt())
            break;
    }
    return count;
}

} // namespace

int MinimizeConnections() {
    if (!designOpen())
        return 0;
    DbRec h;
    DbGet(&h);
    const int cursor = USetCursor(1);
    const int count = AltGetDepth() <= 0 || AltGetMax() == 0 ? wholeDesign(h.netCount) : workingSet();
    host().invalidateView();
    UStatusShow(engineText(50344) + " " + std::to_string(count));
    USetCursor(cursor);
    return count;
}

} // namespace pcb
