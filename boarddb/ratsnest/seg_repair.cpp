// Reconnecting the whole design by the segment method (the net segment repair of DbRepair):
// every connection goes into the segment table, the loose pieces go to the nets they touch, and
// every net that may be reconnected is rebuilt from its pieces.
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/ratsnest.h"
#include "boarddb/record_kinds.h"
#include "frame/record_modules.h"
#include "records/db_context.h"
#include "seg_state.h"

#include <vector>

namespace boarddb::rats {

void netReconnectAll() {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    const int32_t conns = rec::dbHeader().connCount;
    for (int32_t id = 1; id <= conns; ++id) {
        if (!ConnGetPtr(id))
            continue;
        ConnGet(id, r.data());
        SegAdd(r.data());
    }
    for (int32_t id = conns; id >= 1; --id)
        if (ConnGetPtr(id))
            ConnDelete(id);
    SegReconn(0);
    for (int32_t net = rec::dbHeader().netCount; net >= 1; --net) {
        uint8_t nr[NetRec::size];
        NetGet(net, nr);
        setField(nr, NetRec::flags, uint16_t(getField(nr, NetRec::flags) & ~NetFlagNeedsReconnect));
        NetPut(net, nr);
        if (!(getField(nr, NetRec::flags) & NetFlagDisabled) && getField(nr, NetRec::style) != NetStyleNone)
            SegReconn(net);
    }
    segState().releaseAll();
}

} // namespace boarddb::rats
