// The ratsnest of the whole design or of the nets an edit touches, through BoardDb's
// minimum-connection drivers.
#include "pcb/minimize_connections.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/program_ini.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/memory.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/ratsnest.h"
#include "boarddb/record_kinds.h"

#include <map>
#include <set>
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
    host().invalidateView();
    return count;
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
    std::map<int, int> live;
    for (int32_t pos = 1, n = AltGetMax(); pos <= n; ++pos) {
        AltView v;
        AltLoad(pos, &v, r.data());
        if (v.kind == DbKind::Conn && !(v.flags & kAltViewDelete) && touched.count(getField(r.data(), ConnRec::net)))
            ++live[getField(r.data(), ConnRec::net)];
    }
    int count = 0;
    for (const auto& [net, connections] : live) {
        (void)connections;
        ++count;
        AltPush();
        const int32_t before = AltGetMax();
        ReconnAltNet(net);
        AltPop(AltGetMax() != before ? 1 : 0);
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
    UStatusShow(engineText(50344) + " " + std::to_string(count));
    USetCursor(cursor);
    return count;
}

} // namespace pcb
