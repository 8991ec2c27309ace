/*
 * Groups the pins and copper of a design into numbered subnets, merging the numbers where tracks,
 * vias or plane copper join them. SubnetMarkAll rebuilds everything in a fixed order: pins from
 * the connections, then planes and pours, pins onto planes, two walks over the connections, and
 * last the free traces. ConnSubnetsUpdate renumbers a single connection and raises the pending
 * flag, which SubnetConsolidate lowers again. These steps share the plane table, so plane joins
 * depend on SubnetMarkPlanes having filled it. MinconRegressionDump writes the resulting groups as
 * sorted text, net by net.
 */
#include "pcb/pour_runs.h"
#include "pcb/connectivity.h"

#include "pcb/key_table.h"
#include "pcb/messages.h"
#include "pcb/subnets.h"

#include "engine_internal.h"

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
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/net_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

namespace pcb {

namespace {

using namespace boarddb;

// The corner's subnet word: the first 16 bits after its flags.
constexpr RecField<uint16_t> kCornerSubnet{16};
constexpr uint16_t kConnWalked = 0x80;
// Set when both pins are in one subnet although the corner chain has a gap, or when both pins
// already carry the same number. SubnetConsolidate skips connections that have it.
constexpr uint16_t kConnJoined = 0x100;
constexpr int32_t kPlaneNetKey = AttrKeyNetLayer12;

PlaneServices* installedPlanes = nullptr;
// Indexed by layer number, so entry 0 is a filler and loops start at 1. It is empty until
// SubnetMarkPlanes sizes it.
std::vector<PlaneLayer> planes;
int pending = 0;
// The subnet count above which an update first renumbers the subnets (they are 16-bit ids).
constexpr int32_t kSubnetCompactAt = 65535 - 1024;

int32_t cornerX(const uint8_t* conn, int32_t i) {
    return getField(element(conn, ConnRec::corners, i), ConnCorner::x);
}
int32_t cornerY(const uint8_t* conn, int32_t i) {
    return getField(element(conn, ConnRec::corners, i), ConnCorner::y);
}
int cornerLayer(const uint8_t* conn, int32_t i) {
    return getField(element(conn, ConnRec::corners, i), ConnCorner::layer);
}
int cornerVia(const uint8_t* conn, int32_t i) {
    return getField(element(conn, ConnRec::corners, i), ConnCorner::via);
}
// The number is cut to 16 bits: 65536 would be stored as 0, which readers take for no subnet.
// ConnSubnetsUpdate renumbers before the count gets that far.
void setCornerSubnet(uint8_t* conn, int32_t i, int32_t s) {
    setField(element(conn, ConnRec::corners, i), kCornerSubnet, uint16_t(s));
}

} // namespace

// Reports the plane's subnet but merges nothing; SubnetMarkAll does the merge. The output is
// written only when the result is true, and a layer outside the table gives false.
bool PlaneServices::pinJoinsPlane(int32_t comp, int32_t pin, int layer, int32_t* subnet) {
    if (layer < 1 || layer >= int(planes.size()) || !planes[size_t(layer)].plane)
        return false;
    const PlaneLayer& p = planes[size_t(layer)];
    if (p.net == 0 || SubnetPinNet(comp, pin) != p.net)
        return false;
    // The same layer is given as both ends of the range, so this asks about the padstack on that
    // single layer.
    if (!ThruConnectsLev(CompGetPinPadstack(comp, pin), layer, layer))
        return false;
    *subnet = p.subnet;
    return true;
}

// Pour copper at the point is asked before the layer's own net, so a via of net 7 on a plane of
// net 3 can still join through a pour of net 7. The layer must be an index of the plane table, as
// it is in the loop of SubnetViaPlanes.
bool PlaneServices::viaJoinsPlane(int layer, int32_t net, int32_t x, int32_t y, int32_t /*via*/, int32_t* subnet) {
    if (const int32_t pour = pourSubnetAt(layer, net, x, y)) {
        *subnet = pour;
        return true;
    }
    const PlaneLayer& p = planes[size_t(layer)];
    if (p.net == 0 || p.net != net || p.subnet == 0)
        return false;
    *subnet = p.subnet;
    return true;
}

// The fallback object stands in while nothing is installed, so callers get a usable reference
// without a null check.
PlaneServices& planeServices() {
    static PlaneServices fallback;
    return installedPlanes ? *installedPlanes : fallback;
}

void setPlaneServices(PlaneServices* installed) {
    installedPlanes = installed;
}

const std::vector<PlaneLayer>& planeLayers() {
    return planes;
}

// Returns the value it replaces, so that a caller can put it back.
int SubnetSetPending(int value) {
    const int previous = pending;
    pending = value;
    return previous;
}

int SubnetPending() {
    return pending;
}

// This is the number as it was stamped, not its root. After later merges two corners can hold
// different numbers and still be one subnet, so compare them through SubnetRoot.
uint16_t connCornerSubnet(int32_t conn, int32_t corner) {
    const auto* r = static_cast<const uint8_t*>(ConnSubnetPtr(conn));
    return getField(element(r, ConnRec::corners, corner), kCornerSubnet);
}

// Enters both pins of each connection under that connection's net. Nothing is joined yet; the
// merges come from the planes and the walks. A pin shared by several connections is passed once
// for each of them.
int SubnetTablesInit() {
    const DbRec h = detail::designHeader();
    for (int32_t c = 1; c <= h.connCount; ++c) {
        const auto* r = static_cast<const uint8_t*>(ConnGetPtr(c));
        const int32_t net = getField(r, ConnRec::net);
        SubnetPinAdd(c, getField(r, ConnRec::fromComp), getField(r, ConnRec::fromPin), net);
        SubnetPinAdd(c, getField(r, ConnRec::toComp), getField(r, ConnRec::toPin), net);
    }
    return 0;
}

// Works in two passes: the first frees old pours and settles each layer's net and subnet, the
// second builds pours on the plane layers. Returns 1 when the design has a plane layer, otherwise
// 0, and then the thermals are not initialised.
int SubnetMarkPlanes() {
    const DbRec h = detail::designHeader();
    PlaneServices& services = planeServices();
    // One extra entry lets layer numbers index directly; the assignment also drops what an earlier
    // marking left behind.
    planes.assign(size_t(h.layerCount) + 1, PlaneLayer{});
    int32_t mask = 0;
    for (int32_t layer = 1; layer <= h.layerCount; ++layer) {
        services.freePours(layer);
        PlaneLayer& p = planes[size_t(layer)];
        uint8_t attr[AttrRec::size];
        std::string message;
        AttrSearch(kPlaneNetKey, DbKind::Net, 0, layer);
        while (AttrNext(attr)) {
            if (getField(attr, AttrRec::minorId) != layer)
                continue;
            const int32_t net = getField(attr, AttrRec::majorId);
            // The first net found owns the plane and gets its subnet. Further nets only feed the
            // message and change nothing in the table.
            if (!p.plane) {
                p.plane = true;
                p.net = net;
                p.subnet = SubnetNew();
                continue;
            }
            // The heading is built once, when the second net turns up, and names the owner. With
            // nets A, B and C the list reads 'A', 'B', 'C', the last two being appended one at a
            // time below.
            if (message.empty()) {
                uint8_t lev[LevRec::size];
                LevGet(layer, lev);
                char text[512];
                std::snprintf(text, sizeof text, "The plane level '%s' was assigned more than one net:\n'%s'",
                              NameStr(getField(lev, LevRec::name)), NameStr(getField(static_cast<const uint8_t*>(NetGetPtr(p.net)), NetRec::name)));
                message = text;
            }
            char more[300];
            std::snprintf(more, sizeof more, ", '%s'", NameStr(getField(static_cast<const uint8_t*>(NetGetPtr(net)), NetRec::name)));
            message += more;
        }
        if (!message.empty()) {
            message += "\nOnly one net may be assigned to a plane level.\nAssign the other nets to copper pours "
                       "placed on that level.";
            UMessageInfo(message);
        }
        // A layer without a net attribute can still be a plane through its level flag. No net or
        // subnet is assigned to it here, so its pours are built but pinJoinsPlane finds no plane
        // net to match.
        if (!p.plane) {
            uint8_t lev[LevRec::size];
            LevGet(layer, lev);
            p.plane = (getField(lev, LevRec::flags) & LevFlagPlane) != 0;
        }
    }
    // This waits for the first loop to end, so each build sees the complete table and no pours
    // from an earlier marking.
    for (int32_t layer = 1; layer <= h.layerCount; ++layer)
        if (planes[size_t(layer)].plane) {
            services.buildPours(layer);
            mask |= LevBit(layer);
        }
    if (mask == 0)
        return 0;
    services.thermalInit(mask);
    return 1;
}

// Merges the given subnet with the copper of each plane layer in the via's layer mask. The merged
// number comes back as the result, and the caller has to carry on with that one. With an empty
// plane table the subnet returns unchanged.
int32_t SubnetViaPlanes(int32_t x, int32_t y, int32_t via, int32_t net, int32_t subnet) {
    const int32_t mask = PadstackLayerMask(via);
    for (size_t layer = 1; layer < planes.size(); ++layer) {
        const PlaneLayer& p = planes[layer];
        if (!p.plane || !(mask & LevBit(int32_t(layer))))
            continue;
        if (int32_t joined = 0; planeServices().viaJoinsPlane(int(layer), net, x, y, via, &joined) && joined != 0)
            subnet = SubnetMerge(subnet, joined);
    }
    return subnet;
}

// Stamps each connection's corners with the subnet of the pin they are reached from, forwards from
// the start and, after a gap, backwards from the end. Merges made for one connection affect the
// roots seen by the next, so the outcome of one pass depends on record order.
void SubnetWalkConns() {
    const DbRec h = detail::designHeader();
    for (int32_t c = 1; c <= h.connCount; ++c) {
        auto* r = static_cast<uint8_t*>(ConnSubnetPtr(c));
        // Marks from an earlier pass have to go first, since the joined mark below is only ever
        // added.
        setField(r, ConnRec::flags, uint16_t(getField(r, ConnRec::flags) & ~(kConnWalked | kConnJoined)));
        const int32_t fromComp = getField(r, ConnRec::fromComp), fromPin = getField(r, ConnRec::fromPin);
        const int32_t toComp = getField(r, ConnRec::toComp), toPin = getField(r, ConnRec::toPin);
        int32_t ax = 0, ay = 0, bx = 0, by = 0;
        int32_t a = SubnetOfPin(fromComp, fromPin, &ax, &ay);
        int32_t b = SubnetOfPin(toComp, toPin, &bx, &by);
        const int32_t n = std::clamp<int32_t>(getField(r, ConnRec::cornerCount), 0, ConnRec::maxCorners);
        // A pin without a subnet borrows the other pin's number. If both are 0, or there are no
        // corners, there is nothing to stamp.
        if (a == 0)
            a = b;
        if (b == 0)
            b = a;
        if (a == 0 || n == 0)
            continue;
        const int32_t net = getField(r, ConnRec::net);
        // The chain may begin at either pin, so the position of its first corner decides whose
        // number it starts with.
        const bool startsOnFrom = cornerX(r, 0) == ax && cornerY(r, 0) == ay;
        int32_t current = startsOnFrom ? a : b;
        bool broken = false;
        for (int32_t k = 1; k < n; ++k) {
            // A corner carries the layer of the segment that leaves it, and 0 means that segment
            // is not routed. With layers 1, 0, 1, 0 the forward pass stamps corners 0 and 1 and
            // stops at k = 2; the backward pass then stamps corners 3 and 2 and stops at j = 2.
            if (cornerLayer(r, k - 1) == 0) {
                current = b;
                broken = true;
                break;
            }
            setCornerSubnet(r, k - 1, current);
            setCornerSubnet(r, k, current);
            const int la = cornerLayer(r, k - 1), lb = cornerLayer(r, k);
            // The last corner starts no segment, so its layer is not compared. At the others a
            // layer change counts as connected only if the via spans both layers.
            if (la != lb && k + 1 < n && cornerVia(r, k) != 0) {
                if (!ThruConnectsLev(cornerVia(r, k), la, lb)) {
                    current = b;
                    broken = true;
                    break;
                }
                // Both variables take the merged number: current for the corners that follow, a
                // for the root comparison after the loop.
                a = current = SubnetViaPlanes(cornerX(r, k), cornerY(r, k), cornerVia(r, k), net, a);
            }
        }
        // The corners beyond the gap belong to the other pin, so they are stamped from the end
        // backwards until the same kind of break is met.
        if (broken) {
            current = b;
            for (int32_t j = n - 1; j >= 1; --j) {
                const int la = cornerLayer(r, j - 1), lb = cornerLayer(r, j);
                if (la == 0)
                    break;
                if (la != lb && lb != 0 && cornerVia(r, j) != 0) {
                    if (!ThruConnectsLev(cornerVia(r, j), la, lb))
                        break;
                    b = current = SubnetViaPlanes(cornerX(r, j), cornerY(r, j), cornerVia(r, j), net, b);
                }
                setCornerSubnet(r, j - 1, current);
                setCornerSubnet(r, j, current);
            }
            // Both halves can reach the same copper through their vias or pins. The connection is
            // then complete in spite of its gap and gets the mark.
            if (SubnetRoot(a) == SubnetRoot(b))
                setField(r, ConnRec::flags, uint16_t(getField(r, ConnRec::flags) | kConnJoined));
            continue;
        }
        // An unbroken chain joins its pins only when its last corner lies exactly on the second
        // pin. A chain that stops short leaves the two subnets apart.
        if (SubnetRoot(a) != SubnetRoot(b) && cornerX(r, n - 1) == bx && cornerY(r, n - 1) == by)
            SubnetPinSet(toComp, toPin, SubnetMerge(a, b));
    }
}

// Rebuilds all subnets from the database. Returns 0 on success and 1 if the pin tables could not
// be set up; SubnetFirstNetsKnow is switched off again on both ways out.
int SubnetMarkAll() {
    SubnetTablesFree();
    ThruLevInit();
    SubnetFirstNetsKnow(true);
    if (SubnetTablesInit() != 0) {
        SubnetFirstNetsKnow(false);
        return 1;
    }
    // The plane table has to exist before the pins are tested, because pinJoinsPlane reads it, and
    // before the walks, because vias merge through it.
    SubnetMarkPlanes();
    const DbRec h = detail::designHeader();
    for (int32_t layer = 1; layer < int32_t(planes.size()); ++layer) {
        if (!planes[size_t(layer)].plane)
            continue;
        for (int32_t comp = 1; comp <= h.compCount; ++comp) {
            uint8_t c[CompRec::size];
            AltGet(DbKind::Comp, comp, c);
            const int16_t fp = getField(c, CompRec::footprint);
            // A component whose footprint number is outside the library's range has no pads to ask
            // for and is skipped.
            if (fp < 1 || fp > h.footprintCount)
                continue;
            for (int32_t pin = 1; pin <= SymPads(fp); ++pin) {
                const int32_t s = SubnetOfPin(comp, pin, nullptr, nullptr);
                int32_t reported = 0;
                if (!planeServices().pinJoinsPlane(comp, pin, layer, &reported))
                    continue;
                const int32_t root = SubnetRoot(reported);
                // Merging happens only between different roots, so a pin that already belongs to
                // the plane keeps its entry.
                if (root != 0 && root != SubnetRoot(s))
                    SubnetPinSet(comp, pin, SubnetMerge(s, root));
            }
        }
    }
    // The second walk picks up merges the first made too late. If connection 1 has a gap and
    // connection 2 later joins the same two pins, only the second walk finds equal roots for
    // connection 1 and marks it.
    SubnetWalkConns();
    SubnetWalkConns();
    for (int32_t o = 1; o <= h.obsCount; ++o) {
        auto* r = static_cast<uint8_t*>(ObsSubnetPtr(o));
        if (getField(r, ObsRec::obsKind) != ObsKindFreeTrace)
            continue;
        const int16_t owner = getField(r, ObsRec::owner), net = getField(r, ObsRec::net);
        // Two negative numbers name a pin: owner -12 with net -3 is pin 3 of component 12. The
        // noNet value is ruled out before the sign is turned, and all other traces get 0.
        const int32_t s = owner < 0 && net < 0 && net != ObsRec::noNet ? SubnetPinRoot(-owner, -net) : 0;
        const int32_t n = std::clamp<int32_t>(getField(r, ObsRec::cornerCount), 0, ObsRec::maxCorners + 1);
        for (int32_t i = 0; i < n; ++i)
            setField(element(r, ObsRec::corners, i), RecField<uint16_t>{16}, uint16_t(s));
    }
    SubnetFirstNetsKnow(false);
    return 0;
}

// Brings the corner numbers of connections without the joined mark into line with their pins. The
// pending flag is lowered before the loop, and the result is 0 on every path.
int SubnetConsolidate() {
    // Connections through pours need the pours filled.
    pourRunServices().refillIfNeeded();
    pending = 0;
    const DbRec h = detail::designHeader();
    for (int32_t c = 1; c <= h.connCount; ++c) {
        auto* r = static_cast<uint8_t*>(ConnSubnetPtr(c));
        if (getField(r, ConnRec::flags) & kConnJoined)
            continue;
        int32_t ax = 0, ay = 0, bx = 0, by = 0;
        const int32_t a = SubnetOfPin(getField(r, ConnRec::fromComp), getField(r, ConnRec::fromPin), &ax, &ay);
        const int32_t b = SubnetOfPin(getField(r, ConnRec::toComp), getField(r, ConnRec::toPin), &bx, &by);
        const int32_t n = std::clamp<int32_t>(getField(r, ConnRec::cornerCount), 0, ConnRec::maxCorners);
        // Equal numbers mean the pins are joined already, whatever the corners say, so the whole
        // chain takes the pins' number and later calls skip it.
        if (a != 0 && a == b) {
            setField(r, ConnRec::flags, uint16_t(getField(r, ConnRec::flags) | kConnJoined));
            for (int32_t i = 0; i < n; ++i)
                setCornerSubnet(r, i, a);
            continue;
        }
        // Below, corner n - 2 is read as the start of the last segment, which needs at least two
        // corners.
        if (n < 2)
            continue;
        // Both end segments must be routed and both end corners must sit on their pins. With two
        // corners, corner 0 serves as the start of the first and of the last segment.
        const bool ends = cornerLayer(r, 0) != 0 && cornerX(r, 0) == ax && cornerY(r, 0) == ay &&
                          cornerLayer(r, n - 2) != 0 && cornerX(r, n - 1) == bx && cornerY(r, n - 1) == by;
        const uint16_t s0 = getField(element(r, ConnRec::corners, 0), kCornerSubnet);
        // The same non-zero number at both end segments lets the chain take the first pin's number
        // throughout.
        if (ends && s0 != 0 && s0 == getField(element(r, ConnRec::corners, n - 2), kCornerSubnet))
            for (int32_t i = 0; i < n; ++i)
                setCornerSubnet(r, i, a);
    }
    return 0;
}

namespace {

// The plane copper that a pin's padstack reaches at its position, merged into s.
int32_t padPlanes(int32_t comp, int32_t pin, int32_t net, int32_t s) {
    const int32_t padstack = CompGetPinPadstack(comp, pin);
    // Only the table's own plane subnets are merged here; pours are not asked. Planes of other
    // nets and planes without a subnet are passed over.
    for (size_t layer = 1; layer < planes.size(); ++layer)
        if (planes[layer].plane && planes[layer].net == net && planes[layer].subnet != 0 &&
            ThruConnectsLev(padstack, int32_t(layer), int32_t(layer)))
            s = SubnetMerge(s, planes[layer].subnet);
    return s;
}

} // namespace

// Renumbers one connection in the caller's record: fresh subnets for the pins, plane copper under
// the pads, the corners in order, and finally the join of the two pins. A record without corners
// is left untouched.
void ConnSubnetsUpdate(void* connRecord) {
    auto* c = static_cast<uint8_t*>(connRecord);
    const int32_t n = std::clamp<int32_t>(getField(c, ConnRec::cornerCount), 0, ConnRec::maxCorners);
    if (n == 0)
        return;
    // Every update takes fresh subnets for its two pins, and only a full marking frees them:
    // before the 16-bit ids run out, a full marking numbers the subnets afresh.
    // A design whose full marking itself needs nearly every id is marked again only after 1024
    // further ids.
    static int32_t countAfterMarking = 0;
    // Example: if a full marking itself ends at 64600 ids, the next one waits until the count
    // reaches 65625, although 64600 is already above the limit of 64511.
    if (SubnetCount() > kSubnetCompactAt && SubnetCount() - countAfterMarking > 1024) {
        SubnetMarkAll();
        countAfterMarking = SubnetCount();
    }
    const int32_t net = getField(c, ConnRec::net);
    const int32_t comp1 = getField(c, ConnRec::fromComp), pin1 = getField(c, ConnRec::fromPin);
    const int32_t comp2 = getField(c, ConnRec::toComp), pin2 = getField(c, ConnRec::toPin);
    const int32_t s1 = padPlanes(comp1, pin1, net, PinSubnetNew(comp1, pin1));
    const int32_t s2 = padPlanes(comp2, pin2, net, PinSubnetNew(comp2, pin2));
    setField(c, ConnRec::flags, uint16_t(getField(c, ConnRec::flags) & ~kConnJoined));
    setCornerSubnet(c, 0, s1);
    int32_t running = s1;
    bool unrouted = false;
    for (int32_t k = 1; k < n; ++k) {
        // Past an unrouted segment the corners count towards the second pin, so the running number
        // changes to that pin's.
        if (cornerLayer(c, k - 1) == 0) {
            running = s2;
            unrouted = true;
        }
        if (cornerVia(c, k) != 0)
            running = SubnetViaPlanes(cornerX(c, k), cornerY(c, k), cornerVia(c, k), net, running);
        setCornerSubnet(c, k, running);
    }
    // Equal roots arise in two ways: the chain ran through without a gap and still carries the
    // first pin's number, or both sides of a gap meet in plane copper. Only the second case needs
    // the joined mark.
    if (s1 != 0 && SubnetRoot(s1) == SubnetRoot(running)) {
        SubnetPinSet(comp2, pin2, SubnetMerge(s1, s2));
        if (unrouted)
            setField(c, ConnRec::flags, uint16_t(getField(c, ConnRec::flags) | kConnJoined));
    }
    // Other connections have not been looked at, so the pending flag asks for a later
    // SubnetConsolidate.
    SubnetSetPending(1);
}

namespace {

struct Position {
    int32_t x, y;
};

uint8_t collectPosition(const uint8_t* key, int32_t, const uint8_t*, int32_t, void* context) {
    Position p;
    std::memcpy(&p.x, key, 4);
    std::memcpy(&p.y, key + 4, 4);
    static_cast<std::vector<Position>*>(context)->push_back(p);
    return 0;
}

// The eight key bytes hold x and then y, the layout collectPosition unpacks. The stored value is a
// filler that nobody reads back.
void addPosition(KeyTable& table, int32_t x, int32_t y) {
    uint8_t key[8];
    std::memcpy(key, &x, 4);
    std::memcpy(key + 4, &y, 4);
    const int32_t value = 1;
    KeyTableAdd(table, key, 8, &value, 4);
}

std::vector<Position> sortedPositions(const KeyTable& table) {
    std::vector<Position> out;
    KeyTableForEach(table, collectPosition, &out);
    // Ordering by x and then y, so that (5,9) precedes (6,1), keeps the dump independent of the
    // table's own order.
    std::sort(out.begin(), out.end(), [](const Position& a, const Position& b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
    return out;
}

} // namespace

// Returns false if the file can't be opened, after a message, or if any write failed. Binary mode
// keeps line ends the same on all platforms.
bool MinconRegressionDump(const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        UMessageInfo("Cannot dump the connection db\n");
        return false;
    }
    const DbRec h = detail::designHeader();
    out << "\n-----Mincon Regression Test Dump\n";
    // One mark per pin slot, shared by all nets. It covers pins already printed and also the pins
    // of free vias and test points, which are listed by position and must not reappear in the
    // subnet lines.
    std::vector<bool> written(size_t(SubnetPinCount()), false);
    char line[128];
    for (int32_t net = 1; net <= h.netCount; ++net) {
        std::snprintf(line, sizeof line, "\nNet %d\n", net);
        out << line;
        auto vias = KeyTableCreate(1024), testPoints = KeyTableCreate(1024);
        for (int32_t c = ConnNetFirst(net); c != 0; c = ConnNetNext(c)) {
            const auto* r = static_cast<const uint8_t*>(ConnGetPtr(c));
            for (const bool from : {true, false}) {
                const int32_t comp = getField(r, from ? ConnRec::fromComp : ConnRec::toComp);
                const int32_t pin = getField(r, from ? ConnRec::fromPin : ConnRec::toPin);
                if (comp < 1 || comp > h.compCount)
                    continue;
                const auto* cr = static_cast<const uint8_t*>(CompGetPtr(comp));
                // Ends on ordinary parts are left for the subnet lines further down.
                if (!(getField(cr, CompRec::kindFlags) & (CompKindFreeVia | CompKindTestPoint)))
                    continue;
                if (const int32_t slot = SubnetPinFind(comp, pin); slot >= 0)
                    written[size_t(slot)] = true;
                uint8_t pad[SymPad::size];
                SymGetPad(cr, pin, pad);
                addPosition(*vias, getField(pad, SymPad::x), getField(pad, SymPad::y));
                if (ThruIsTestPoint(getField(pad, SymPad::padstack)))
                    addPosition(*testPoints, getField(pad, SymPad::x), getField(pad, SymPad::y));
            }
            const int32_t n = getField(r, ConnRec::cornerCount);
            for (int32_t i = 0; i < n; ++i)
                if (const int via = cornerVia(r, i); via != 0) {
                    addPosition(*vias, cornerX(r, i), cornerY(r, i));
                    if (ThruIsTestPoint(via))
                        addPosition(*testPoints, cornerX(r, i), cornerY(r, i));
                }
        }
        for (const auto& [table, label, name] :
             {std::tuple(vias.get(), "via", "Via"), std::tuple(testPoints.get(), "testpoint", "TP")}) {
            const auto positions = sortedPositions(*table);
            std::snprintf(line, sizeof line, "%s count %d.\n", label, int(positions.size()));
            out << line;
            for (const Position& p : positions) {
                std::snprintf(line, sizeof line, "%s(%d,%d)\n", name, p.x, p.y);
                out << line;
            }
        }
        KeyTableFree(vias);
        KeyTableFree(testPoints);
        // Subnet lines: pins of the net, smallest (component, pin) first, grouped by root.
        std::vector<int32_t> slots;
        for (int32_t s = 0; s < SubnetPinCount(); ++s)
            if (!written[size_t(s)] && SubnetPinAt(s).net == net)
                slots.push_back(s);
        // The key holds the component in its low half and the pin in its high half: 0x0003000C is
        // pin 3 of component 12. The unsigned cast keeps a large pin number from turning negative
        // in the shift.
        auto pinOf = [](int32_t s) {
            const int32_t key = SubnetPinAt(s).key;
            return std::pair(int32_t(key & 0xFFFF), int32_t(uint32_t(key) >> 16));
        };
        std::sort(slots.begin(), slots.end(), [&](int32_t a, int32_t b) { return pinOf(a) < pinOf(b); });
        // Each slot not yet written opens a group, and the inner loop collects all slots with the
        // same root. As the slots are sorted, a group starts with its smallest pin.
        for (int32_t first : slots) {
            if (written[size_t(first)])
                continue;
            const int32_t root = SubnetRoot(SubnetPinAt(first).subnet);
            std::string text;
            for (int32_t s : slots) {
                if (written[size_t(s)] || SubnetRoot(SubnetPinAt(s).subnet) != root)
                    continue;
                written[size_t(s)] = true;
                const auto [comp, pin] = pinOf(s);
                const size_t lineStart = text.rfind('\n');
                // The length counts from the last line break. A line of 68 characters still takes
                // another pin; once it has 70 or more, the next pin moves to a new line.
                const size_t lineLength = lineStart == std::string::npos ? text.size() : text.size() - lineStart - 1;
                if (text.empty())
                    std::snprintf(line, sizeof line, "Subnet %d.%d", comp, pin);
                else if (lineLength >= 70)
                    std::snprintf(line, sizeof line, ",\n       %d.%d", comp, pin);
                else
                    std::snprintf(line, sizeof line, ", %d.%d", comp, pin);
                text += line;
            }
            out << text << "\n";
        }
    }
    out << "\n";
    // Closing first flushes the buffer, so the check below also catches an error in the final
    // write.
    out.close();
    return !out.fail();
}

} // namespace pcb
