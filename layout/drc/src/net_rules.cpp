// Net rules: the via at each layer change, the layers and widths a net may use, and that no
// pin ends connections of two nets. The pin test reads an index of connection ends by pin, so
// a pass over every connection costs the number of connections, not its square.
#include "pcb/drc/checks.h"
#include "pcb/drc/drc_report.h"

#include "drc_internal.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/errors.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"

#include <unordered_map>

namespace pcb {

using namespace boarddb;
using namespace drc;

namespace {

// The net is kept beside the connection so that the pin test can compare nets without reading the
// connection again.
struct EndUse {
    int32_t conn;
    int16_t net;
};

// The connections that end at each pin (component << 16 | pin), for the pin test.
struct PinIndex {
    bool valid = false;
    // The connection count the index was built for; a different count forces a rebuild.
    int32_t connCount = -1;
    std::unordered_multimap<uint32_t, EndUse> ends;
};

PinIndex& pinIndex() {
    static PinIndex index;
    return index;
}

// Component 3, pin 7 gives 0x00030007. The cast to 16 bits keeps a negative pin from spilling its
// sign into the component half.
uint32_t pinKey(int32_t comp, int pin) {
    return uint32_t(uint16_t(comp)) << 16 | uint16_t(pin);
}

// Rebuilds the index only when it was reset or the connection count has changed. An edit that
// moves an end to another pin leaves the count as it was, so it needs DrcPinIndexReset to be
// noticed.
const PinIndex& currentPins() {
    PinIndex& p = pinIndex();
    const int32_t count = header().connCount;
    if (p.valid && p.connCount == count)
        return p;
    p.ends.clear();
    for (int32_t id = 1; id <= count; ++id) {
        const uint8_t* c = connPtr(id);
        for (ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
            // An end without a component is on no pin and is left out.
            const int32_t comp = getField(c, ConnRec::comp(end));
            if (comp > 0)
                p.ends.emplace(pinKey(comp, getField(c, ConnRec::pin(end))), EndUse{id, int16_t(connNet(c))});
        }
    }
    p.connCount = count;
    p.valid = true;
    return p;
}

// Puts the marker at the middle of the segment, from (100, 200) to (300, 200) at (200, 200), while
// CheckAddError is given the segment's start. The sums are made in 64 bits because two large
// coordinates could overflow 32. The pending marker must be complete before CheckAddError is
// called.
void segMidReport(const void* c, int layer, int seg, int32_t conn, int type) {
    DrcPendingAt(int32_t((int64_t(cx(c, seg)) + cx(c, seg + 1)) >> 1),
                 int32_t((int64_t(cy(c, seg)) + cy(c, seg + 1)) >> 1), layer, type);
    DrcPendingA(conn, DrcKindConnection, seg);
    DrcPendingB(0, DrcKindNone, 0);
    CheckAddError(cx(c, seg), cy(c, seg), layer);
}

bool testPointPadstack(int p) {
    // The range is tested first, so ThruGetPtr is called only for a padstack number that exists.
    return p >= 1 && p <= header().padstackCount &&
           (getField(static_cast<const uint8_t*>(ThruGetPtr(p)), ThruRec::flags) & ThruFlagTestPoint) != 0;
}

// A net's rule for a via at a corner: listed vias pass; an unlisted one fails only when the
// net lists another padstack of the same test-point kind.
bool restrictedViaPasses(int net, int via) {
    uint8_t a[AttrRec::size];
    if (via == 0 || AttrGet(AttrKeyNetVia, DbKind::Net, net, via, a))
        return true;
    const bool vTest = testPointPadstack(via);
    // Via 4, unlisted and no test point, passes while the net lists only test-point padstacks, and
    // fails once an ordinary one is listed too. Each record is compared with the key, kind and net
    // again before it counts.
    AttrSearch(AttrKeyNetVia, DbKind::Net, net, 0);
    while (AttrNext(a))
        if (getField(a, AttrRec::key) == AttrKeyNetVia && getField(a, AttrRec::majorKind) == DbKind::Net &&
            getField(a, AttrRec::majorId) == net && testPointPadstack(getField(a, AttrRec::minorId)) == vTest)
            return false;
    return true;
}

} // namespace

// Only marks the index stale; the next pin test pays for the rebuild.
void DrcPinIndexReset() {
    pinIndex().valid = false;
}

void DrcViaPairCheck(const void* c, int32_t conn) {
    const int n = cornerCount(c);
    const int net = connNet(c);
    if (net <= 0 || net > header().netCount || !(drcState().options & drcopt::NetRules))
        return; // only the net rules report a layer change's via
    const uint16_t flags = getField(static_cast<const uint8_t*>(NetGetPtr(net)), NetRec::flags);
    DrcRouteMap& map = drcRouteMap();
    for (int k = 1; k < n; ++k) {
        // The last corner has no segment after it, so its second layer is 0. That passes the plain
        // rule below, but a net with NetFlagViaRule still has its via there tested.
        const int g = clayer(c, k - 1), l = k < n - 1 ? clayer(c, k) : 0;
        const int v = cvia(c, k);
        bool pass;
        if (flags & NetFlagViaRule)
            pass = restrictedViaPasses(net, v);
        else
            pass = v == map.viaFor(g, l) || g == 0 || l == 0 || g == l ||
                   (v != 0 && ThruIsDefined(v, g) && ThruIsDefined(v, l));
        if (pass || !(drcState().options & drcopt::NetRules))
            continue;
        DrcPendingAt(cx(c, k), cy(c, k), 0, 13);
        DrcPendingA(conn, DrcKindConnection, k);
        DrcPendingB(0, DrcKindNone, 0);
        CheckAddError(cx(c, k), cy(c, k), 0);
    }
}

void checkNetRules(const void* c, int32_t conn) {
    const int n = cornerCount(c);
    const int net = connNet(c);
    if (net <= 0 || net > header().netCount)
        return;
    uint8_t r[NetRec::size];
    NetGet(net, r);
    const int32_t enabled = getField(r, NetRec::layerMask);
    const int32_t minWidth = getField(r, NetRec::minWidth), maxWidth = getField(r, NetRec::maxWidth);
    const bool rules = (drcState().options & drcopt::NetRules) != 0;
    DrcRouteMap& map = drcRouteMap();
    uint8_t a[AttrRec::size];
    for (int k = 0; k + 1 < n && rules; ++k) { // the layers and widths are the net rules' own
        const int layer = clayer(c, k);
        if (layer == 0 || !map.routingLayer(layer))
            continue;
        // Bit 0 stands for layer 1: a mask of 5 allows layers 1 and 3, and a segment on layer 2 is
        // reported.
        if (!((enabled >> (layer - 1)) & 1))
            segMidReport(c, layer, k, conn, 21);
        const int32_t width = cwidth(c, k);
        const bool hasAttr = AttrGet(AttrKeyNetLayerWidth, DbKind::Net, net, layer, a) != 0;
        const int32_t attrWidth = hasAttr ? getField(a, AttrRec::number) : 0;
        // A connection flagged as following the net's attribute must have exactly the attribute's
        // width. The continue keeps the segment from getting a second width marker below.
        if ((getField(c, ConnRec::flags) & ConnFlagNetAttribute) && hasAttr && width != attrWidth) {
            segMidReport(c, layer, k, conn, 22);
            continue;
        }
        // A limit of 0 or less is off. A width equal to the layer's attribute is excused from the
        // limits: with limits 8 to 12 and an attribute of 20, width 20 passes and 15 is reported.
        const bool outside = (minWidth > 0 && width < minWidth) || (maxWidth > 0 && width > maxWidth);
        if (outside && (!hasAttr || width != attrWidth))
            segMidReport(c, layer, k, conn, 22);
    }
    // The pin test runs in report mode only, but does not depend on the NetRules option.
    if (drcState().mode != DrcReport || n < 1)
        return;
    const PinIndex& pins = currentPins();
    for (ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
        const int32_t comp = getField(c, ConnRec::comp(end));
        if (comp <= 0)
            continue;
        const int pin = getField(c, ConnRec::pin(end));
        const auto [from, to] = pins.ends.equal_range(pinKey(comp, pin));
        for (auto it = from; it != to; ++it) {
            // The index also holds the connection being checked, which must not clash with itself.
            if (it->second.conn == conn || it->second.net == net)
                continue;
            const int corner = end == ConnEnd::From ? 0 : n - 1;
            DrcPendingAt(cx(c, corner), cy(c, corner), 0, 5);
            DrcPendingA(conn, DrcKindConnection, end == ConnEnd::From ? 0 : 1);
            DrcPendingB(compUid(comp), DrcKindComponent, pin);
            CheckAddError(cx(c, corner), cy(c, corner), 0);
            // One marker per end is enough, however many connections of other nets share the pin.
            break;
        }
    }
}

} // namespace pcb
