/*
 * Finds what lies nearest to a point on one net: one search covers end pads and routed segments
 * around the shared goal's connection, the other the end corners of a given connection's net
 * mates. Both scan by rising id and replace a find only by a strictly nearer one, so ties stay
 * with the lowest id. Outputs are preset before the first return.
 */
#include "pcb/autoroute/pick_nearest.h"

#include "autoroute_internal.h"
#include "pcb/autoroute/pick_segment.h"

#include "pcb/route/map_updates.h"
#include "pcb/route/route_mode.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

#include <climits>
#include <cstdlib>

namespace pcb {

using namespace boarddb;
using namespace autoroute_detail;

namespace {

int64_t nearDist2(int64_t ax, int64_t ay, int64_t bx, int64_t by) { return (ax - bx) * (ax - bx) + (ay - by) * (ay - by); }
// An index outside the corners counts as no arc centre, so the corner after a segment can be
// passed unchecked.
bool nearArc(const uint8_t* c, int i) { return i >= 0 && i < ccount(c) && (cflags(c, i) & ConnCornerArcCentre); }

} // namespace

int PadContains(int32_t x, int32_t y, int layer, const uint8_t* c, int atEnd) {
    const ConnEnd end = atEnd ? ConnEnd::To : ConnEnd::From;
    const int comp = getField(c, ConnRec::comp(end)), pin = getField(c, ConnRec::pin(end));
    if (comp < 1 || pin < 1)
        return 0;
    uint8_t pad[SymPad::size] = {}, loc[CompPadLocRec::size] = {};
    CompPadLoc(comp, pin, layer, pad, loc);
    if (!getField(loc, CompPadLocRec::shape))
        return 0;
    const DbBox b = getBox(loc, CompPadLocRec::box);
    // The comparisons are strict: a point exactly on the box edge is outside the pad.
    return x > b.left && x < b.right && y > b.bottom && y < b.top ? 1 : 0;
}

void PickNearestConn(int32_t x, int32_t y, int layer, int16_t* conn, int ownOnly, int* cornerOut, int32_t* px,
                     int32_t* py) {
    *conn = -1, *cornerOut = INT_MAX, *px = INT_MAX, *py = INT_MAX;
    const MzGoal& g = mzGoal();
    if (g.connId < 1)
        return;
    readHeader();
    const DbRec& h = header();
    ConnBuffer own, c;
    AltGet(DbKind::Conn, g.connId, own.data());
    const int net = getField(own.data(), ConnRec::net);
    int32_t best = INT_MAX;
    int bestConn = -1, bestSeg = -1;
    for (int32_t id = 1; id <= h.connCount; ++id) {
        if (ownOnly ? id != g.connId : id == g.connId)
            continue;
        AltGet(DbKind::Conn, id, c.data());
        if (getField(c.data(), ConnRec::net) != net || skippedConn(c.data(), h))
            continue;
        const int n = ccount(c.data());
        if (!ownOnly) {
            // A pad under the point ends the search at once, even if a track seen earlier is
            // nearer, and reports the end corner rather than the point.
            for (int atEnd = 0; atEnd <= 1; ++atEnd)
                if (PadContains(x, y, layer, c.data(), atEnd)) {
                    const int k = atEnd ? n - 1 : 0;
                    *conn = int16_t(id), *cornerOut = k, *px = cx(c.data(), k), *py = cy(c.data(), k);
                    return;
                }
        }
        for (int i = 0; i + 1 < n; ++i) {
            // An arc is measured from the segment that ends at its centre, so the one starting
            // there is passed over.
            if (clayer(c.data(), i) == 0 || nearArc(c.data(), i))
                continue;
            const int32_t d = SegDistance(c.data(), i, x, y, layer);
            if (d < best)
                best = d, bestConn = id, bestSeg = i;
        }
    }
    // Beyond the tolerance, a hundredth of the board width, the outputs keep their presets: -1 and
    // INT_MAX.
    if (bestConn < 0 || best > pickTolerance())
        return;
    // The buffer holds the last connection scanned, so the winner is read again.
    AltGet(DbKind::Conn, bestConn, c.data());
    *conn = int16_t(bestConn);
    footOn(c.data(), bestSeg, x, y, px, py);
    int k = bestSeg;
    // px and py stay at the foot on the segment while cornerOut names its nearer corner; an arc
    // centre is not on the track and is never chosen.
    if (!nearArc(c.data(), bestSeg + 1) &&
        nearDist2(x, y, cx(c.data(), bestSeg + 1), cy(c.data(), bestSeg + 1)) < nearDist2(x, y, cx(c.data(), bestSeg), cy(c.data(), bestSeg)))
        k = bestSeg + 1;
    *cornerOut = k;
}

int NearestNetEnd(int conn, int32_t x, int32_t y, int16_t* comp, int16_t* pin, int32_t* px, int32_t* py) {
    *comp = 0, *pin = 0, *px = x, *py = y;
    readHeader();
    const DbRec& h = header();
    if (conn < 1 || conn > h.connCount)
        return 0;
    ConnBuffer own, c;
    AltGet(DbKind::Conn, conn, own.data());
    const int on = ccount(own.data());
    if (on < 1)
        return 0;
    const int net = getField(own.data(), ConnRec::net);
    int64_t best = INT64_MAX;
    for (int32_t id = 1; id <= h.connCount; ++id) {
        if (id == conn)
            continue;
        AltGet(DbKind::Conn, id, c.data());
        if (getField(c.data(), ConnRec::net) != net || getField(c.data(), ConnRec::fromComp) == 0 || skippedConn(c.data(), h))
            continue;
        const int n = ccount(c.data());
        for (int atEnd = 0; atEnd <= 1; ++atEnd) {
            const int k = atEnd ? n - 1 : 0;
            const int64_t d = nearDist2(x, y, cx(c.data(), k), cy(c.data(), k));
            if (d >= best)
                continue;
            const ConnEnd end = atEnd ? ConnEnd::To : ConnEnd::From;
            best = d;
            *comp = getField(c.data(), ConnRec::comp(end)), *pin = getField(c.data(), ConnRec::pin(end));
            *px = cx(c.data(), k), *py = cy(c.data(), k);
        }
    }
    if (best == INT64_MAX)
        return 0;
    // The find must beat the connection's own last corner: from (0,0), with that corner at
    // (30,40), an end at (50,0) ties at 2500 and is refused.
    if (best >= nearDist2(x, y, cx(own.data(), on - 1), cy(own.data(), on - 1)))
        return 0;
    // An end on one of the connection's own pins is refused too. The outputs then still hold that
    // end, so they count only when 1 is returned.
    for (const ConnEnd end : {ConnEnd::From, ConnEnd::To})
        if (*comp == getField(own.data(), ConnRec::comp(end)) && *pin == getField(own.data(), ConnRec::pin(end)))
            return 0;
    return 1;
}

} // namespace pcb
