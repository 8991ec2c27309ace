// Questions about free vias: the kind test, the net of a free via (cached per component), the
// count per net, the matrix-via test and the connections attached to a free via.
#include "boarddb/free_vias.h"

#include "boarddb/comp_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"
#include "conn_access.h"
#include "db_context.h"
#include "free_via_internal.h"
#include "free_via_state.h"

#include <vector>

namespace boarddb::rec {
namespace {

// One pass over the connections fills the net for every free via, which spares a search per via. A
// via that no connection touches keeps net 0, and where connections disagree the one with the
// highest id wins.
void rebuildNetCache(FreeViaState& s) {
    const int32_t comps = dbHeader().compCount;
    s.netOf.assign(size_t(comps) + 1, 0);
    for (int32_t id = 1, n = dbHeader().connCount; id <= n; ++id) {
        const void* c = ConnGetPtr(id);
        if (!c)
            continue;
        for (ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
            const int32_t comp = getField(c, ConnRec::comp(end));
            if (comp >= 1 && comp <= comps && FrViaIsFreeVia(comp, FrViaMaskBoth))
                s.netOf[size_t(comp)] = getField(c, ConnRec::net);
        }
    }
    // The free-via count is kept with the cache so that FrViaGetNetId can notice when it has
    // changed since.
    s.netOfComps = dbHeader().freeViaCompCount;
    setStateBits(DbStateFreeViaNetsValid);
}

// The layer of the segment of connection record c that meets free via n, 0 when none does.
uint8_t layerAtVia(const void* c, int32_t n) {
    const int32_t corners = connCorners(c);
    if (corners < 2)
        return 0;
    if (getField(c, ConnRec::fromComp) == n && cornerLayer(c, 0) != 0)
        return cornerLayer(c, 0);
    // A corner's layer is that of the segment leaving it, so the last segment is found at the last
    // corner but one: with 4 corners, at index 2.
    if (getField(c, ConnRec::toComp) == n)
        return cornerLayer(c, corners - 2);
    return 0;
}

} // namespace

BOARDDB_API int32_t FrViaIsFreeVia(int32_t id, int32_t mask) {
    if (id == 0)
        return 0;
    // This comes before the range checks, so a component held by the edit levels is answered from
    // there even if its id is above the design's count.
    if (AltGetDepth() > 0 && AltFind(DbKind::Comp, id) != 0) {
        uint8_t c[CompRec::size];
        AltGet(DbKind::Comp, id, c);
        return (getField(c, CompRec::kindFlags) & mask) != 0 ? 1 : 0;
    }
    if (id < 0)
        fatal(5230150, id);
    if (id > dbHeader().compCount)
        return 0;
    uint8_t c[CompRec::size];
    AltGet(DbKind::Comp, id, c);
    return (getField(c, CompRec::kindFlags) & (mask == 0 ? FrViaMaskBoth : mask)) != 0 ? 1 : 0;
}

BOARDDB_API int32_t FrViaGetNetId(int32_t id) {
    FreeViaState& s = freeViaState(5230254);
    if (id < 1 || id > dbHeader().compCount)
        fatal(5230057, id);
    // The cache is rebuilt when the state bit is off, the free-via count has changed, or the id
    // lies beyond the array.
    const bool valid = (dbHeader().stateWord & DbStateFreeViaNetsValid) && s.netOfComps >= 0 &&
                       s.netOfComps == dbHeader().freeViaCompCount && size_t(id) < s.netOf.size();
    if (!valid)
        rebuildNetCache(s);
    return int16_t(s.netOf[size_t(id)]);
}

BOARDDB_API int32_t FrViaGetCount(int32_t net, int32_t mask) {
    freeViaState(5230254);
    if (net != 0 && (net < 1 || net > dbHeader().netCount))
        fatal(5230948, net);
    int32_t count = 0;
    for (int32_t id = 1, n = dbHeader().compCount; id <= n; ++id) {
        // Net 0 counts free vias of every net and, as the test stops early, does not touch the net
        // cache.
        if (FrViaIsFreeVia(id, mask) && (net == 0 || FrViaGetNetId(id) == net))
            ++count;
    }
    return count;
}

BOARDDB_API int32_t FrViaIsMatrixVia(int32_t id) {
    if (id == 0)
        return 0;
    if (id < 0 || id > dbHeader().compCount)
        fatal(5230120, id);
    if (!FrViaIsFreeVia(id, FrViaMaskBoth))
        return 0;
    // One segment on a real layer is enough to rule the via out. A free via without connections
    // passes the loop and counts as a matrix via.
    for (int32_t c = FrViaConnFirst(id); c != 0; c = FrViaConnNext(id, c)) {
        if (layerAtVia(AltGetPtr(DbKind::Conn, c), id) != 0)
            return 0;
    }
    return 1;
}

BOARDDB_API int32_t FrViaConnFirst(int32_t id) {
    freeViaState(5230274);
    if (id < 1 || id > dbHeader().compCount)
        fatal(5230077, id);
    // The walk starts one past the last connection id, which is why FrViaConnNext also accepts
    // connCount + 1.
    return ConnCompNext(id, dbHeader().connCount + 1);
}

BOARDDB_API int32_t FrViaConnNext(int32_t id, int32_t conn) {
    freeViaState(5230277);
    if (conn < 1 || conn > dbHeader().connCount + 1)
        fatal(5230078, conn);
    if (id < 1 || id > dbHeader().compCount)
        fatal(5230079, id);
    return ConnCompNext(id, conn);
}

} // namespace boarddb::rec
