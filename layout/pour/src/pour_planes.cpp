/*
 * Keeps the copper regions of each built layer in memory and works out from them which plane
 * layers a pad or via joins, and with which subnet. PlaneRegionsBuild must run for a layer before
 * the other calls see its regions; PlaneRegionAt finds the region at a point, and PadPlaneLayers
 * and PadPlaneSubnet turn that into layer bits and merged subnets. On top of this, GeoThermInit
 * walks the connections of the plane nets, groups pads joined by routes and settles which pads
 * carry thermals. Its tables are shared by the whole process and last until GeoThermClose or the
 * next GeoThermInit.
 */
#include "pcb/pour_planes.h"

#include "pour_internal.h"

#include "pcb/connectivity.h"
#include "pcb/pour_units.h"
#include "pcb/subnets.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <climits>
#include <map>
#include <numeric>
#include <set>
#include <tuple>

namespace pcb {

namespace {

using namespace pourdetail;
using namespace boarddb;

constexpr int kPlaneNetAttribute = 12;
constexpr int32_t kRayTop = 50000000;

std::map<int, std::vector<PlaneRegion>>& regions() {
    static std::map<int, std::vector<PlaneRegion>> r;
    return r;
}

DbRec headerNow() {
    DbRec h;
    DbGet(&h);
    return h;
}

// Component, footprint and pin are range-checked before they index a record; on false the outputs
// are left as they were.
bool pinPlace(int32_t comp, int32_t pin, int32_t* x, int32_t* y, int32_t* padstack) {
    const DbRec h = headerNow();
    if (comp < 1 || comp > h.compCount || pin < 1)
        return false;
    uint8_t c[CompRec::size];
    AltGet(DbKind::Comp, comp, c);
    const int fp = getField(c, CompRec::footprint);
    if (fp < 1 || fp > h.footprintCount || pin > SymPads(fp))
        return false;
    uint8_t pad[SymPad::size];
    SymGetPad(c, pin, pad);
    *x = getField(pad, SymPad::x);
    *y = getField(pad, SymPad::y);
    *padstack = getField(pad, SymPad::padstack);
    return true;
}

} // namespace

// Rebuilds the layer's list from scratch, so region pointers handed out earlier for this layer no
// longer hold. Copper pours take a new subnet on each run, so subnets read from an older list must
// not be kept.
int PlaneRegionsBuild(int layer) {
    auto& list = regions()[layer];
    list.clear();
    PourUnitsInit(0);
    const auto nets = pinNets();
    const DbRec h = headerNow();
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize}), placed(size_t{ObsRec::bufferSize});
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        AltGet(DbKind::Obs, id, o.data());
        const int kind = getField(o.data(), ObsRec::obsKind);
        if ((kind != ObsKindCopperPour && kind != ObsKindCopper && kind != ObsKindCopperVoid && kind != 19) ||
            getField(o.data(), ObsRec::layer) != layer)
            continue;
        const int owner = getField(o.data(), ObsRec::owner);
        if (owner > 0)
            continue;
        if (owner < 0)
            ObsGetAbs(id, -owner, placed.data());
        else
            placed = o;
        const ZoneShape z = zoneShape(placed.data());
        if (!z.fault.empty() || z.points.size() < 4)
            continue; // a broken outline makes no region
        PlaneRegion r;
        int32_t net = getField(placed.data(), ObsRec::net);
        // In a component's obstacle a negative net names a pin. With owner -3 and net -2 the key
        // has component 3 in the high half and pin 2 in the low half; a pin that is not in the map
        // gives net 0.
        if (net < 0 && net != ObsRec::noNet && owner < 0) {
            const auto it = nets.find((int64_t(-owner) << 32) | uint32_t(-net));
            net = it == nets.end() ? 0 : it->second;
        }
        // Plain copper gets net 0, which no pad matches because PadPlaneLayers turns away nets
        // below 1. Such a region still hides the layer's own net from pads inside it.
        r.net = kind == ObsKindCopper || net < 0 ? 0 : net;
        r.subnet = kind == ObsKindCopperPour ? SubnetNew() : 0;
        r.width = std::max(0, getField(placed.data(), ObsRec::width));
        r.uid = getField(placed.data(), ObsRec::uid);
        auto pts = z.points;
        if (pts.front() == pts.back())
            pts.pop_back();
        r.outline = PourPolygon(pts, PourToUnits(r.width));
        list.push_back(std::move(r));
    }
    return 0;
}

void PlaneRegionsFree(int layer) {
    regions().erase(layer);
}

const std::vector<PlaneRegion>& PlaneRegionList(int layer) {
    static const std::vector<PlaneRegion> none;
    const auto it = regions().find(layer);
    return it == regions().end() ? none : it->second;
}

// Stands for a pad that crosses a region outline. Because it is not null and its net matches no
// pad net but 32769, PadPlaneLayers neither joins the region nor falls back to the layer's own
// net.
const PlaneRegion& PlaneStraddleMarker() {
    static const PlaneRegion marker = [] {
        PlaneRegion m;
        m.net = 32769;
        return m;
    }();
    return marker;
}

// Null means that no region holds the point, so the layer's own net applies. An outline crossed by
// the pad decides first, whatever its net; only a pad clear of them all goes on to the search for
// the region around it.
const PlaneRegion* PlaneRegionAt(int layer, int32_t x, int32_t y, int32_t padSize) {
    const auto& list = PlaneRegionList(layer);
    if (list.empty())
        return nullptr;
    PourUnitsInit(0);
    const int32_t px = PourGridX(x), py = PourGridY(y);
    std::vector<double> at;
    for (const PlaneRegion& r : list) {
        // Half the outline's width is added, so touching the drawn line counts as crossing it:
        // padSize 100 and width 20 give a radius of 110 before conversion.
        const int32_t radius = PourToUnits(padSize + r.width / 2);
        if (radius <= 0 || !r.outline.meets(px - radius, py - radius, px + radius, py + radius))
            continue;
        const PourOutline circle = PourCircleOutline(px, py, radius, 0);
        for (const PourEdge& e : circle.edges) {
            at.clear();
            PourCrossEdge(e, r.outline, at);
            if (!at.empty())
                return &PlaneStraddleMarker();
        }
    }
    // Of the regions that hold the point, the one whose outline is met first going up.
    const PlaneRegion* best = nullptr;
    int64_t bestKey = INT64_MAX;
    const PourEdge ray = PourMakeLine(px, py, px, kRayTop, 0);
    for (const PlaneRegion& r : list) {
        // One probe inside is enough, so a point lying right on a horizontal edge is not missed.
        if (PourWinding(r.outline, px, py + 20, 0) != PourSide::Inside &&
            PourWinding(r.outline, px, py - 20, 0) != PourSide::Inside)
            continue;
        at.clear();
        PourCrossEdge(ray, r.outline, at);
        int64_t key = kRayTop;
        for (double t : at)
            key = std::min<int64_t>(key, int64_t(PourEdgeAt(ray, t).y));
        // For nested regions crossed at y 500 and y 900 the inner one wins with 500. On equal keys
        // the earlier region in the list stays.
        if (key < bestKey) {
            bestKey = key;
            best = &r;
        }
    }
    return best;
}

// Returns 0 and leaves size alone when the pad has no shape on the layer or is off there.
// Otherwise size is the largest of the four extents, which PlaneRegionAt takes as a radius.
int PadOnLayerSize(int32_t padstack, int layer, int32_t* size) {
    uint8_t pad[ThruPad::size];
    ThruGetLevIgnore(padstack, layer, pad);
    if (getField(pad, ThruPad::shape) == ThruShapeNone || (getField(pad, ThruPad::flags) & ThruPadOff))
        return 0;
    const DbBox b = getBox(pad, ThruPad::extents);
    *size = std::max({b.left, b.bottom, b.right, b.top});
    return 1;
}

// A region at the pad overrules the layer's own net: on a plane of net 5, a net 5 pad inside a
// region of net 7 gets no bit. The subnet output holds the value of the last joined layer and
// stays untouched when none is joined, so callers preset it.
int32_t PadPlaneLayers(int32_t x, int32_t y, int32_t padstack, int32_t net, int32_t mask, int32_t* subnet) {
    if (net <= 0 || mask == 0)
        return 0;
    const auto& planes = planeLayers();
    int32_t bits = 0;
    for (size_t n = 1; n < planes.size(); ++n) {
        const int32_t bit = LevBit(int32_t(n));
        int32_t size = 0;
        if (!planes[n].plane || !(mask & bit) || !PadOnLayerSize(padstack, int(n), &size))
            continue;
        const PlaneRegion* r = PlaneRegionAt(int(n), x, y, size);
        if (!r) {
            if (net == planes[n].net) {
                bits |= bit;
                if (subnet)
                    *subnet = planes[n].subnet;
            }
        } else if (net == r->net) {
            bits |= bit;
            if (subnet)
                *subnet = r->subnet;
        }
    }
    return bits;
}

// Changes connectivity as it goes, because SubnetMerge joins the subnets of the layers the pad
// reaches. It asks for one layer at a time, since PadPlaneLayers reports a single subnet. Starting
// from 0, layers with subnets 4 and 9 give first 4, then the merge of 4 and 9.
int32_t PadPlaneSubnet(int32_t x, int32_t y, int32_t padstack, int32_t net, int32_t mask, int32_t subnet) {
    if (net <= 0 || mask == 0)
        return 0;
    const auto& planes = planeLayers();
    for (size_t n = 1; n < planes.size(); ++n) {
        const int32_t bit = LevBit(int32_t(n));
        if (!(mask & bit))
            continue;
        int32_t found = 0;
        if (PadPlaneLayers(x, y, padstack, net, bit, &found) && found != 0)
            subnet = subnet == 0 ? found : SubnetMerge(subnet, found);
    }
    return subnet;
}

int NetIsPlaneNet(int32_t net) {
    const auto& planes = planeLayers();
    for (size_t n = 1; n < planes.size(); ++n)
        if (planes[n].plane && (planes[n].net == net || RegionListHasNet(net, int(n))))
            return 1;
    return 0;
}

int RegionListHasNet(int32_t net, int layer) {
    for (const PlaneRegion& r : PlaneRegionList(layer))
        if (r.net == net)
            return 1;
    return 0;
}

int NetOwnsPlaneLayer(int layer, int32_t net) {
    uint8_t attr[AttrRec::size];
    return AttrGet(kPlaneNetAttribute, DbKind::Net, net, layer, attr) != 0 ? 1 : 0;
}

namespace {

// Depth-first search: a pin reaches a plane by its own pad, by a via on one of its connections, or
// through the pin at the far end of a fully routed one. The ids in visited bound the recursion
// when routes form loops.
int reachesPlane(int32_t comp, int32_t pin, int32_t net, std::set<int32_t>& visited) {
    int32_t x = 0, y = 0, padstack = 0;
    if (comp == 0 || pin == 0 || !pinPlace(comp, pin, &x, &y, &padstack))
        return 0;
    if (PadPlaneLayers(x, y, padstack, net, -1, nullptr) != 0)
        return 1;
    const DbRec h = headerNow();
    std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
    for (int32_t id = 1; id <= h.connCount; ++id) {
        if (visited.count(id))
            continue;
        AltGet(DbKind::Conn, id, c.data());
        const bool atFrom = getField(c.data(), ConnRec::fromComp) == comp && getField(c.data(), ConnRec::fromPin) == pin;
        const bool atTo = getField(c.data(), ConnRec::toComp) == comp && getField(c.data(), ConnRec::toPin) == pin;
        if (!atFrom && !atTo)
            continue;
        const int n = std::clamp<int>(getField(c.data(), ConnRec::cornerCount), 0, ConnRec::maxCorners);
        // Corners from this pin's end: the copy is read backwards for the far end, the record stays.
        auto corner = [&](int i) { return element(c.data(), ConnRec::corners, atFrom ? i : n - 1 - i); };
        // With four corners walked from the far end, segment 0 joins record corners 3 and 2 and is
        // read at 2, which is 4 - 2 - 0.
        auto segmentLayer = [&](int i) {
            // A segment's layer is stored at its first corner in the record's own direction.
            return getField(element(c.data(), ConnRec::corners, atFrom ? i : n - 2 - i), ConnCorner::layer);
        };
        bool reachedEnd = true;
        for (int i = 0; i < n; ++i) {
            const uint8_t* k = corner(i);
            // The via is tested before the segment leaving its corner, so a via right in front of
            // an unrouted segment still counts.
            if (const int via = getField(k, ConnCorner::via);
                via != 0 && PadPlaneLayers(getField(k, ConnCorner::x), getField(k, ConnCorner::y), via, net, -1, nullptr))
                return 1;
            if (i + 1 < n && segmentLayer(i) == 0) {
                reachedEnd = false;
                break;
            }
        }
        if (!reachedEnd)
            continue;
        const int32_t farComp = atFrom ? getField(c.data(), ConnRec::toComp) : getField(c.data(), ConnRec::fromComp);
        const int32_t farPin = atFrom ? getField(c.data(), ConnRec::toPin) : getField(c.data(), ConnRec::fromPin);
        if (farComp == 0)
            continue;
        // Marked before the recursion, so the far pin does not walk straight back. A connection
        // cut by an unrouted segment stays unmarked, since a walk from its other end may meet a
        // via beyond the gap.
        visited.insert(id);
        if (reachesPlane(farComp, farPin, net, visited))
            return 1;
    }
    return 0;
}

// The thermal-relief tables of the last GeoThermInit.
struct ThermPad {
    int32_t comp = 0, pin = 0, net = 0;
    int state = 3; // 1 thermal, 2 joins its plane, 3 joins none, 4 joined through its route
    int32_t subnet = 0, layers = 0;
    int32_t x = 0, y = 0, padstack = 0;
    bool openRoute = false;
};
struct ThermVia {
    int32_t x, y, padstack, layers, subnet;
};
// References and pointers into pads and vias stay valid while more are added, because std::map
// does not move its elements; thermNet and selectThermalPads depend on that.
struct ThermTables {
    bool built = false;
    int32_t mask = 0;
    std::map<std::pair<int32_t, int32_t>, ThermPad> pads;
    std::map<std::tuple<int32_t, int32_t, int32_t>, ThermVia> vias; // by x, y and padstack
    std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>> chain; // union-find parents
};

ThermTables& therm() {
    static ThermTables t;
    return t;
}

// Shortens the path on the way: with A under B under C, A is hung directly under C and the search
// goes on from C.
std::pair<int32_t, int32_t> chainRoot(std::pair<int32_t, int32_t> p) {
    auto& parent = therm().chain;
    while (parent.count(p) && parent[p] != p)
        p = parent[p] = parent[parent[p]];
    return p;
}

// Vias match by position and exactly their padstack.
const ThermVia* findVia(int32_t padstack, int32_t x, int32_t y) {
    const auto it = therm().vias.find({x, y, padstack});
    return it == therm().vias.end() ? nullptr : &it->second;
}

// A 16-bit checksum of a pad's position (CRC-16 of x and y, little-endian), to pick among pads.
uint16_t positionChecksum(int32_t x, int32_t y) {
    uint16_t crc = 0;
    for (int32_t v : {x, y})
        for (int b = 0; b < 4; ++b) {
            crc ^= uint16_t(uint8_t(uint32_t(v) >> (8 * b)) << 8);
            for (int k = 0; k < 8; ++k)
                crc = uint16_t(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
        }
    return crc;
}

// Bit of a footprint pad's flags: the pad always carries a thermal on the plane.
constexpr int16_t kSymPadThermal = 0x80;

// Creates the entry on first use and afterwards returns it untouched, so changes made by thermNet
// survive later calls. A new pad has state 3, or 2 when it joins a plane in the mask, or 1 when it
// carries a thermal there; only then is its subnet merged with the planes at once.
ThermPad& thermPad(int32_t comp, int32_t pin, int32_t net) {
    auto& t = therm();
    const auto key = std::pair(comp, pin);
    if (auto it = t.pads.find(key); it != t.pads.end())
        return it->second;
    ThermPad p;
    p.comp = comp, p.pin = pin, p.net = net;
    p.subnet = SubnetPinRoot(comp, pin);
    if (pinPlace(comp, pin, &p.x, &p.y, &p.padstack)) {
        p.layers = PadPlaneLayers(p.x, p.y, p.padstack, net, t.mask, nullptr);
        if (p.layers) {
            p.state = 2;
            uint8_t compRec[CompRec::size], sym[SymPad::size];
            AltGet(DbKind::Comp, comp, compRec);
            SymGetPad(compRec, pin, sym);
            const int16_t symPadFlags = getField(sym, SymPad::flags);
            for (int n = 1; n <= 30; ++n) {
                if (!(p.layers & LevBit(n)))
                    continue;
                uint8_t pad[ThruPad::size];
                ThruGetLevIgnore(p.padstack, n, pad);
                if (getField(pad, ThruPad::shape) == ThruShapeThermal || (symPadFlags & kSymPadThermal)) {
                    p.state = 1;
                    p.subnet = PadPlaneSubnet(p.x, p.y, p.padstack, net, p.layers, p.subnet);
                    break;
                }
            }
        }
    }
    t.chain[key] = key;
    return t.pads.emplace(key, p).first->second;
}

// For each connection of the net, records the vias, walks the route from both ends to see which
// pads reach a plane via, then groups the two pads if the route is complete. The vias must come
// first, because the walk finds them through the table.
void thermNet(int32_t net) {
    auto& t = therm();
    const DbRec h = headerNow();
    std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
    for (int32_t id = 1; id <= h.connCount; ++id) {
        AltGet(DbKind::Conn, id, c.data());
        if (getField(c.data(), ConnRec::net) != net)
            continue;
        const int n = std::clamp<int>(getField(c.data(), ConnRec::cornerCount), 0, ConnRec::maxCorners);
        for (int i = 0; i < n; ++i) {
            const uint8_t* k = element(c.data(), ConnRec::corners, i);
            const int32_t via = getField(k, ConnCorner::via), x = getField(k, ConnCorner::x), y = getField(k, ConnCorner::y);
            if (via == 0 || findVia(via, x, y))
                continue;
            int32_t s = 0;
            const int32_t layers = PadPlaneLayers(x, y, via, net, t.mask, &s);
            t.vias.emplace(std::tuple(x, y, via),
                           ThermVia{x, y, via, layers, layers ? PadPlaneSubnet(x, y, via, net, layers, s) : 0});
        }
        const int32_t fc = getField(c.data(), ConnRec::fromComp), fp = getField(c.data(), ConnRec::fromPin);
        const int32_t tc = getField(c.data(), ConnRec::toComp), tp = getField(c.data(), ConnRec::toPin);
        bool unrouted = false;
        for (int i = 0; i + 1 < n; ++i)
            unrouted |= getField(element(c.data(), ConnRec::corners, i), ConnCorner::layer) == 0;
        // The route from each end up to its first unrouted segment.
        for (int direction = 0; direction < 2; ++direction) {
            const int32_t comp = direction == 0 ? fc : tc, pin = direction == 0 ? fp : tp;
            if (comp <= 0)
                continue;
            ThermPad& pad = thermPad(comp, pin, net);
            for (int i = 0; i < n; ++i) {
                const int idx = direction == 0 ? i : n - 1 - i;
                const uint8_t* k = element(c.data(), ConnRec::corners, idx);
                if (const ThermVia* v = getField(k, ConnCorner::via)
                                             ? findVia(getField(k, ConnCorner::via), getField(k, ConnCorner::x),
                                                       getField(k, ConnCorner::y))
                                             : nullptr;
                    v && v->subnet != 0) {
                    if (pad.state != 1)
                        pad.state = 4;
                    pad.subnet = pad.subnet == 0 ? v->subnet : SubnetMerge(pad.subnet, v->subnet);
                }
                const int seg = direction == 0 ? idx : idx - 1;
                if (i + 1 < n && seg >= 0 && getField(element(c.data(), ConnRec::corners, seg), ConnCorner::layer) == 0) {
                    // A gap in the last segment of the walk does not set the flag: with four
                    // corners, a gap at step 0 or 1 does and one at step 2 does not.
                    pad.openRoute = i + 1 < n - 1 || pad.openRoute;
                    break;
                }
            }
        }
        // Pads joined by a fully routed connection form one group.
        if (fc > 0 && tc > 0 && !unrouted && !(fc == tc && fp == tp)) {
            thermPad(fc, fp, net);
            thermPad(tc, tp, net);
            // The roots are linked, not the pads, so everything already joined to either pad comes
            // along.
            const auto a = chainRoot({fc, fp}), b = chainRoot({tc, tp});
            if (a != b)
                t.chain[a] = b;
        }
    }
}

// Bit of a package pin's kind byte: the pin the package prefers for its plane connection.
constexpr uint8_t kPackPinThermal = 0x10;

uint8_t packPinKind(const uint8_t* comp, int32_t pin) {
    const int32_t package = getField(comp, CompRec::package);
    if (package < 1 || package > headerNow().packageCount || pin < 1 || pin > PackPads(package))
        return 0;
    uint8_t k[PackPin::size];
    PackGetPad(package, pin, k);
    return getField(k, PackPin::pinKind);
}

// Must run after thermNet has handled all nets, when the groups are complete. A group with a
// thermal or a route to the plane takes the subnet of the first such pad; otherwise one of its
// state 2 pads is chosen to carry the thermal.
void selectThermalPads() {
    auto& t = therm();
    std::map<std::pair<int32_t, int32_t>, std::vector<ThermPad*>> groups;
    for (auto& [key, pad] : t.pads)
        groups[chainRoot(key)].push_back(&pad);
    for (auto& [root, members] : groups) {
        int32_t subnet = 0;
        for (ThermPad* p : members)
            if (p->state == 1 || p->state == 4) {
                subnet = p->subnet;
                break;
            }
        if (subnet == 0) {
            // Passes: the footprint's preferred pad, the package's preferred pin, an open route, any.
            std::vector<ThermPad*> candidates;
            for (int pass = 0; pass < 4 && candidates.empty(); ++pass)
                for (ThermPad* p : members) {
                    if (p->state != 2)
                        continue;
                    uint8_t comp[CompRec::size], pad[SymPad::size];
                    AltGet(DbKind::Comp, p->comp, comp);
                    SymGetPad(comp, p->pin, pad);
                    const bool take = pass == 0   ? (getField(pad, SymPad::flags) & 0x40) != 0
                                      : pass == 1 ? (packPinKind(comp, p->pin) & kPackPinThermal) != 0
                                      : pass == 2 ? p->openRoute
                                                  : true;
                    if (take)
                        candidates.push_back(p);
                }
            if (candidates.empty())
                continue;
            ThermPad* chosen = candidates.front();
            // The highest checksum wins. Members come in order of component and pin, so >= takes
            // the last of equal ones.
            for (ThermPad* p : candidates)
                if (positionChecksum(p->x, p->y) >= positionChecksum(chosen->x, chosen->y))
                    chosen = p;
            chosen->state = 1;
            chosen->subnet = PadPlaneSubnet(chosen->x, chosen->y, chosen->padstack, chosen->net, chosen->layers,
                                            chosen->subnet);
            subnet = chosen->subnet;
        }
        // Pads that carry a thermal keep state 1. The rest become 4, even those that join no plane
        // themselves, because their route leads to a pad that does.
        for (ThermPad* p : members) {
            if (p->state != 1 && p->state != 4)
                p->state = 4;
            if (p->subnet != subnet && subnet != 0)
                p->subnet = p->subnet == 0 ? subnet : SubnetMerge(subnet, p->subnet);
        }
    }
}

} // namespace

int PinReachesPlane(int32_t comp, int32_t pin, int32_t net) {
    std::set<int32_t> visited;
    return reachesPlane(comp, pin, net, visited);
}

// The region lists of the masked layers must be built first, since nets and joins are read from
// them. Returns 0 when no net has a share in these layers. Subnets merged here stay merged after
// GeoThermClose.
int GeoThermInit(int32_t layerMask) {
    GeoThermClose();
    auto& t = therm();
    t.mask = layerMask;
    const DbRec h = headerNow();
    std::vector<int32_t> nets;
    for (int32_t net = 1; net <= h.netCount; ++net)
        for (int layer = 1; layer <= h.layerCount; ++layer)
            if ((layerMask & LevBit(layer)) && (NetOwnsPlaneLayer(layer, net) || RegionListHasNet(net, layer))) {
                nets.push_back(net);
                break;
            }
    if (nets.empty())
        return 0;
    for (int32_t net : nets)
        thermNet(net);
    selectThermalPads();
    t.built = true;
    return 1;
}

// Replaces the tables of all layers, not just this one. For a layer that is not a plane it returns
// at once and the earlier tables stay.
int GeoThermInitOneLev(int layer) {
    if (!layerIsPlane(layer))
        return 0;
    return GeoThermInit(LevBit(layer));
}

void GeoThermClose() {
    therm() = ThermTables();
}

// Returns 1 only for a pad that carries the thermal. Other pads in the tables give 0 but still
// fill net and subnet, which tells a pad served through its group from one not in the tables,
// where net is 0.
int GeoThermLookup(int32_t comp, int32_t pin, int layer, int32_t* net, int32_t* subnet) {
    *net = 0;
    *subnet = 0;
    const auto& t = therm();
    if (!t.built || !(t.mask & LevBit(layer)))
        return 0;
    const auto it = t.pads.find({comp, pin});
    if (it == t.pads.end())
        return 0;
    *net = it->second.net;
    *subnet = it->second.subnet;
    return it->second.state == 1 ? 1 : 0;
}

// A via can be in the tables without joining a plane; its layers are then 0 and it is not marked.
int GeoThermViaMarked(int32_t padstack, int32_t x, int32_t y) {
    const ThermVia* v = therm().built ? findVia(padstack, x, y) : nullptr;
    return v && v->layers != 0 ? 1 : 0;
}

int32_t GeoThermViaSubnet(int32_t padstack, int32_t x, int32_t y) {
    const ThermVia* v = therm().built ? findVia(padstack, x, y) : nullptr;
    return v ? v->subnet : 0;
}

} // namespace pcb
