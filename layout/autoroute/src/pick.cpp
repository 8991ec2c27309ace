/*
 * Searches the connections in a ring for one that still has an unrouted segment and aims the
 * shared goal at it. The position kept between calls lets a search resume after the last find. The
 * track width depends on the goal's start corner, so the corners are set before the width is asked
 * for.
 */
#include "pcb/autoroute/pick.h"

#include "autoroute_internal.h"

#include "pcb/route/map_updates.h"
#include "pcb/route/route_mode.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/connections.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/record_kinds.h"

namespace pcb {

using namespace boarddb;
using namespace autoroute_detail;

namespace {
int32_t lastFound = 0;
} // namespace

void NextUnroutedConnReset() { lastFound = 0; }

int32_t adjustWidth(const uint8_t* conn) {
    const MzGoal& g = mzGoal();
    // A start past the first corner or on a routed segment takes the width stored at that corner;
    // otherwise the net's width attribute comes before the net record.
    if (g.crn1Index > 0 || (g.crn1Index < ccount(conn) && clayer(conn, g.crn1Index) != 0)) {
        trace("mzPick/adjustWidth: MzGoal->crn1Index > 0 or lev != 0");
        trace("MzGoal->crn1Index == %d", g.crn1Index);
        return getField(ccorner(conn, g.crn1Index), ConnCorner::width);
    }
    const int net = getField(conn, ConnRec::net);
    uint8_t a[AttrRec::size];
    if (AttrGet(AttrKeyNetLayerWidth, DbKind::Net, net, 0, a) == 1) {
        trace("mzPick/adjustWidth: MzGoal->crn1Index == 0 and net attr found");
        trace("MzGoal->crn1Index == %d", g.crn1Index);
        return getField(a, AttrRec::number);
    }
    trace("mzPick/adjustWidth: default");
    trace("MzGoal->crn1Index == %d", g.crn1Index);
    uint8_t n[NetRec::size] = {};
    readHeader();
    // A net number out of range leaves the record zeroed, which gives width 0.
    if (net >= 1 && net <= header().netCount)
        NetGet(net, n);
    return getField(n, NetRec::width);
}

int NextUnroutedConn() {
    MzGoal& g = mzGoal();
    readHeader();
    const int32_t count = header().connCount;
    g.connId = 0;
    g.objIndex = 0;
    if (count <= 0)
        return 0;
    ConnBuffer c;
    int32_t id = lastFound;
    for (int32_t visited = 0; visited < count; ++visited) {
        // With count 3 and lastFound 2 the order is 3, 1, 2: the last find comes up again only
        // after the others.
        id = id >= count ? 1 : id + 1;
        ConnGet(id, c.data());
        if (getField(c.data(), ConnRec::flags) & ConnFlagNotSelectable)
            continue;
        const int n = ccount(c.data());
        int a = -1;
        for (int i = 0; i + 1 < n && a < 0; ++i)
            if (clayer(c.data(), i) == 0)
                a = i;
        if (a < 0)
            continue;
        g.connId = int16_t(id);
        g.crn1Index = int16_t(a);
        g.crn2Index = int16_t(a + 1);
        g.objIndex = 0;
        g.trackWidth = adjustWidth(c.data());
        lastFound = id;
        return 1;
    }
    lastFound = 0;
    return 0;
}

} // namespace pcb
