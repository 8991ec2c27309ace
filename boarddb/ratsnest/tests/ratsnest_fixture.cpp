/*
 * Builds small boards through the record calls and turns stored connections back into plain
 * structs that tests can compare. SetUp() stores the padstack and the one-pad footprint that
 * pad(), part() and rolePad() rely on, so it must run before them. route() and ratsnestLine() then
 * link the pins, the test runs a reconnection, and connsOf() reads the outcome for the free
 * functions that measure length, connectivity and kept copper. Throughout, the layer of a corner
 * belongs to the segment that starts there, and layer 0 means unrouted.
 */
#include "ratsnest_fixture.h"

#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "boarddb/padstacks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <string>

namespace ratsnest_test {

// The last corner starts no segment, so its layer is ignored. A connection with fewer than two
// corners has no segment and is not routed, although unrouted() returns true for it; a half-routed
// one is neither.
bool Conn::routed() const {
    for (size_t i = 0; i + 1 < layers.size(); ++i)
        if (layers[i] == 0)
            return false;
    return corners.size() >= 2;
}

bool Conn::unrouted() const {
    for (size_t i = 0; i + 1 < layers.size(); ++i)
        if (layers[i] != 0)
            return false;
    return true;
}

// The order follows the references: the footprint record holds the padstack id, so the padstack is
// stored first.
void RatsnestDb::SetUp() {
    RecordsDb::SetUp();
    auto ps = roundPadstack("P60", 30, 26);
    thru = ThruCreate();
    ThruPut(thru, ps.data());
    auto fp = footprint("ONE", {{0, 0}}, thru);
    onePad = SymCreate();
    SymPut(onePad, fp.data());
}

// The counter moves on only when a name has to be made up. part() and rolePad() draw from the same
// one, so the numbers in generated names may skip.
int32_t RatsnestDb::pad(int32_t x, int32_t y, const char* name) {
    const std::string n = name ? name : "C" + std::to_string(++nameCount);
    auto c = component(n.c_str(), onePad, x, y);
    const int32_t id = CompCreate();
    CompPut(id, c.data());
    return id;
}

// Each call stores a footprint of its own because the pad offsets differ. Its name derives from
// the component's: P1 gets FPP1.
int32_t RatsnestDb::part(int32_t x, int32_t y, const std::vector<Point>& pads, const char* name) {
    const std::string n = name ? name : "P" + std::to_string(++nameCount);
    auto fp = footprint(("FP" + n).c_str(), pads, thru);
    const int32_t sym = SymCreate();
    SymPut(sym, fp.data());
    auto c = component(n.c_str(), sym, x, y);
    const int32_t id = CompCreate();
    CompPut(id, c.data());
    return id;
}

// The style may combine a routing mode with a flag, as in NetStyleOrthogonal | NetStyleEclTree.
int32_t RatsnestDb::addNet(const char* name, uint8_t style, int32_t width) {
    auto r = net(name);
    setField(r, NetRec::style, style);
    setField(r, NetRec::width, width);
    const int32_t id = NetCreate();
    NetPut(id, r.data());
    return id;
}

// The pin kind sits in a package, so a one-pin package is stored first. The component from pad()
// is then read back, given the package id and stored again, which keeps its other fields. Both
// names use the counter: a first call yields PK1 and C2.
int32_t RatsnestDb::rolePad(int32_t x, int32_t y, uint8_t kind) {
    std::vector<uint8_t> p(size_t(PackRec::sizeFor(1)));
    setField(p, PackRec::name, int32_t(NameCreate(("PK" + std::to_string(++nameCount)).c_str())));
    setField(p, PackRec::pinCount, int16_t(1));
    setField(elementOf(p, PackRec::pins, 0), PackPin::pinName, int32_t(NameCreate("1")));
    setField(elementOf(p, PackRec::pins, 0), PackPin::pinKind, kind);
    const int32_t pack = PackCreate();
    PackPut(pack, p.data());
    const int32_t c = pad(x, y);
    uint8_t cr[CompRec::size];
    CompGet(c, cr);
    setField(cr, CompRec::package, int16_t(pack));
    CompPut(c, cr);
    return c;
}

Point RatsnestDb::padAt(int32_t comp, int32_t pin) {
    uint8_t pad[SymPad::size];
    SymGetPad(CompGetPtr(comp), pin, pad);
    return {getField(pad, SymPad::x), getField(pad, SymPad::y)};
}

int32_t RatsnestDb::ratsnestLine(int32_t netId, int32_t a, int32_t pinA, int32_t b, int32_t pinB) {
    return route(netId, a, pinA, b, pinB, {padAt(a, pinA), padAt(b, pinB)}, 0);
}

int32_t RatsnestDb::route(int32_t netId, int32_t a, int32_t pinA, int32_t b, int32_t pinB,
                          const std::vector<Point>& corners, int32_t layer, int32_t width) {
    // One layer serves the whole route; the loop stops before the last corner, which starts no
    // segment. Tests that need a half-routed connection patch the layer of a single corner in
    // their own buffer.
    auto r = connection(netId, a, pinA, b, pinB, corners, width);
    for (size_t i = 0; i + 1 < corners.size(); ++i)
        setField(elementOf(r, ConnRec::corners, int32_t(i)), ConnCorner::layer, uint8_t(layer));
    r.resize(ConnRec::bufferSize);
    const int32_t id = ConnCreate();
    ConnPut(id, r.data());
    return id;
}

void RatsnestDb::holdConnections(int32_t netId) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    DbRec h;
    DbGet(&h);
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, r.data());
        if (netId == 0 || getField(r.data(), ConnRec::net) == netId)
            AltPut(DbKind::Conn, id, 0, r.data());
    }
}

// connCount serves as the highest id to visit, and ids without a record are skipped, so the ids
// returned may have gaps but do ascend. The corner vectors run in parallel: index i means the same
// corner in each. Values are copied out, so a result taken before a reconnection can be compared
// with one taken after.
std::vector<Conn> RatsnestDb::connsOf(int32_t netId) {
    std::vector<Conn> out;
    DbRec h;
    DbGet(&h);
    for (int32_t c = 1, n = h.connCount; c <= n; ++c) {
        const auto* r = static_cast<const uint8_t*>(ConnGetPtr(c));
        if (!r || getField(r, ConnRec::net) != netId)
            continue;
        Conn k{c,
               getField(r, ConnRec::fromComp),
               getField(r, ConnRec::fromPin),
               getField(r, ConnRec::toComp),
               getField(r, ConnRec::toPin),
               getField(r, ConnRec::flags),
               {},
               {},
               {},
               {},
               {}};
        for (int32_t i = 0, m = getField(r, ConnRec::cornerCount); i < m; ++i) {
            const uint8_t* cr = element(r, ConnRec::corners, i);
            k.corners.emplace_back(getField(cr, ConnCorner::x), getField(cr, ConnCorner::y));
            k.layers.push_back(getField(cr, ConnCorner::layer));
            k.widths.push_back(getField(cr, ConnCorner::width));
            k.vias.push_back(getField(cr, ConnCorner::via));
            k.cornerFlags.push_back(getField(cr, ConnCorner::flags));
        }
        out.push_back(k);
    }
    return out;
}

// A reconnection may store a connection from either end, so tests fix the direction before
// comparing. Only the corners are turned; layers and widths keep the stored order and must be
// indexed by that.
std::vector<Point> inOrderFrom(const Conn& c, Point start) {
    std::vector<Point> v = c.corners;
    if (!v.empty() && v.front() != start)
        std::reverse(v.begin(), v.end());
    return v;
}

// Corners at x = 0, 5000 and 9000 with layers 1 and 0 on the first two add 4000.
double unroutedLength(const std::vector<Conn>& conns) {
    double total = 0;
    for (const Conn& c : conns)
        for (size_t i = 0; i + 1 < c.corners.size(); ++i)
            if (c.layers[i] == 0)
                total += std::hypot(double(c.corners[i + 1].first - c.corners[i].first),
                                    double(c.corners[i + 1].second - c.corners[i].second));
    return total;
}

// Here a Point is a (component, pin) pair and not a position. The lines are merged by union-find,
// and each pad must then share the root of the first; an empty pad list gives true.
bool joinsAll(const std::vector<Conn>& conns, const std::vector<Point>& pads) {
    std::map<Point, Point> parent;
    for (const Point& p : pads)
        parent[p] = p;
    auto find = [&](Point p) {
        while (parent[p] != p)
            p = parent[p] = parent[parent[p]];
        return p;
    };
    for (const Conn& c : conns)
        parent[find({c.fromComp, c.fromPin})] = find({c.toComp, c.toPin});
    for (const Point& p : pads)
        if (find(p) != find(pads.front()))
            return false;
    return true;
}

std::vector<Segment> routedSegments(const std::vector<Conn>& conns) {
    std::vector<Segment> out;
    for (const Conn& c : conns)
        for (size_t i = 0; i + 1 < c.corners.size(); ++i)
            if (c.layers[i] != 0 && !(c.cornerFlags[i + 1] & ConnCornerArcCentre))
                out.push_back({c.corners[i], c.corners[i + 1], c.layers[i]});
    return out;
}

// The projection is clamped to the segment, so a point beyond an end is measured to that end:
// (13,4) against (0,0)-(10,0) gives t = 1.3, clamped to 1, and a distance of 5. A zero-length
// segment takes t = 0, which avoids dividing by zero.
static double distanceToSegment(double px, double py, const Segment& s) {
    const double ax = s.a.first, ay = s.a.second, dx = s.b.first - ax, dy = s.b.second - ay;
    const double len2 = dx * dx + dy * dy;
    const double t = len2 == 0 ? 0 : std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// The routed segments of `before` that `after` no longer covers on their layer (checked at their
// ends and at three inner points).
std::string lostCopper(const std::vector<Segment>& before, const std::vector<Segment>& after) {
    std::string lost;
    for (const Segment& s : before)
        for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            const double x = s.a.first + t * (s.b.first - s.a.first), y = s.a.second + t * (s.b.second - s.a.second);
            bool covered = false;
            // Each sample may be covered by a different segment, so a track that was split in two
            // still counts as kept. The tolerance of one unit allows for rounded corners.
            for (const Segment& k : after)
                covered = covered || (k.layer == s.layer && distanceToSegment(x, y, k) <= 1.0);
            if (!covered) {
                lost += "(" + std::to_string(s.a.first) + "," + std::to_string(s.a.second) + ")-(" +
                        std::to_string(s.b.first) + "," + std::to_string(s.b.second) + ") L" +
                        std::to_string(s.layer) + "; ";
                // One uncovered sample is enough; leaving the loop lists the segment once.
                break;
            }
        }
    return lost;
}


} // namespace ratsnest_test
