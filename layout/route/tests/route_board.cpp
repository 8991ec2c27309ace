/*
 * Builds small board designs in the board database, record by record, and turns a finished design
 * into text for a check made outside the program. Each builder begins with startRoutingDesign,
 * which makes a new database, then writes padstacks, a footprint, components, nets, connections
 * and obstacles through the shared helpers, and ends with writeStrategy and DbCalcMinMax. Records
 * refer to one another by id, so whatever is referred to is created first. Connection ids are
 * counted from 1 instead of being passed back, which relies on the database being new.
 * cornerPadSpec and netRowsSpec touch no database; they fill a PadBoardSpec for buildPadBoard.
 */
#include "route_board.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"
#include "boarddb/union_access.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <sstream>

namespace routetest {

using namespace boarddb;

namespace {

// Writes to an id that must already exist: ids 1 to the via count come from the header counts set
// in startRoutingDesign, later ones from ThruCreate. Pad slots are indexed by layer number, so
// slot 0 keeps the zeros of the new vector.
void roundPadstack(int32_t id, const char* text, int32_t radius, int layers) {
    std::vector<uint8_t> r(ThruRec::size);
    setField(r.data(), ThruRec::name, nameId(text));
    for (int l = 1; l <= layers; ++l) {
        uint8_t* d = element(r.data(), ThruRec::pads, l);
        setBox(d, ThruPad::extents, {radius, radius, radius, radius});
        setField(d, ThruPad::shape, ThruShapeRound);
    }
    ThruPut(id, r.data());
}

// Each corner is x, y, layer, via. Layer and width describe the segment that leaves the corner, so
// two corners with layer 0 make an unrouted connection. The new id is not returned; callers work
// it out from the number of earlier calls.
void putConn(int comp1, int pin1, int comp2, int pin2, int net, const std::vector<std::array<int32_t, 4>>& corners) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    setField(r.data(), ConnRec::fromComp, int16_t(comp1));
    setField(r.data(), ConnRec::fromPin, int16_t(pin1));
    setField(r.data(), ConnRec::toComp, int16_t(comp2));
    setField(r.data(), ConnRec::toPin, int16_t(pin2));
    setField(r.data(), ConnRec::net, int16_t(net));
    setField(r.data(), ConnRec::cornerCount, int16_t(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i) {
        uint8_t* e = element(r.data(), ConnRec::corners, int32_t(i));
        setField(e, ConnCorner::x, corners[i][0]);
        setField(e, ConnCorner::y, corners[i][1]);
        setField(e, ConnCorner::layer, uint8_t(corners[i][2]));
        setField(e, ConnCorner::via, uint8_t(corners[i][3]));
        // No segment leaves the last corner, so its width stays 0.
        if (i + 1 < corners.size())
            setField(e, ConnCorner::width, kWidth);
    }
    ConnPut(ConnCreate(), r.data());
}

} // namespace

int32_t putComp(const std::string& name, int32_t footprint, int32_t x, int32_t y) {
    // Zeroed because the whole record is stored and only four fields are set below.
    uint8_t c[CompRec::size] = {};
    setField(c, CompRec::name, nameId(name));
    setField(c, CompRec::x, x);
    setField(c, CompRec::y, y);
    setField(c, CompRec::footprint, int16_t(footprint));
    const int32_t id = CompCreate();
    CompPut(id, c);
    return id;
}

void polygonObstacle(uint8_t kind, uint8_t layer, const std::vector<std::pair<int32_t, int32_t>>& corners) {
    std::vector<uint8_t> o(ObsRec::bufferSize);
    const int32_t id = UnionCreate(DbKind::Obs);
    // The defaults go in first so that the fields set below replace them, not the reverse.
    DbDefault(DbKind::Obs, o.data(), id);
    setField(o.data(), ObsRec::obsKind, kind);
    setField(o.data(), ObsRec::owner, int16_t(0));
    setField(o.data(), ObsRec::layer, layer);
    setField(o.data(), ObsRec::net, ObsRec::noNet);
    setField(o.data(), ObsRec::width, 0);
    std::vector<std::pair<int32_t, int32_t>> closed = corners;
    // The stored polygon repeats its first corner at the end: the four corners of a rectangle are
    // stored as five. A list that is already closed is not extended, and an empty one is stored
    // with a count of 0.
    if (!closed.empty() && closed.front() != closed.back())
        closed.push_back(closed.front());
    setField(o.data(), ObsRec::cornerCount, int16_t(closed.size()));
    for (size_t k = 0; k < closed.size(); ++k) {
        setField(element(o.data(), ObsRec::corners, int32_t(k)), ObsCorner::x, closed[k].first);
        setField(element(o.data(), ObsRec::corners, int32_t(k)), ObsCorner::y, closed[k].second);
    }
    UnionPut(DbKind::Obs, id, o.data());
}

// The kind decides what the rectangle means, so the board outlines are drawn with this too. The
// corners run round the rectangle in order; polygonObstacle adds the closing one.
void keepout(uint8_t layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t kind) {
    polygonObstacle(kind, layer, {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}});
}

void writeStrategy(int layers, int retryCost, int layerCost) {
    std::vector<uint8_t> s(SfRec::size);
    // Read first so that strategy fields not set here keep their present values.
    SfGet(s.data());
    // Every pass gets the same values, but only pass 0 gets a nonzero word. The retry cost is kept
    // in one byte, so it must lie between 0 and 255, as must the layer cost below.
    for (int p = 0; p < SfRec::passCount; ++p) {
        setField(element(s.data(), SfRec::passWords, p), RecField<int16_t>{0}, int16_t(p == 0 ? 0x1002 : 0));
        *element(s.data(), SfRec::viaValues, p) = 50;
        *element(s.data(), SfRec::retryValues, p) = uint8_t(retryCost);
        *element(s.data(), SfRec::limits, p) = 100;
        *element(s.data(), SfRec::attempts, p) = 50;
    }
    // Slots are indexed by layer number: with two layers, slots 1 and 2 are enabled, while slot 0
    // and those from 3 up are not. Directions and costs are written to all slots regardless.
    for (int l = 0; l < SfRec::layerSlots; ++l) {
        *element(s.data(), SfRec::layerEnabled, l) = uint8_t(l >= 1 && l <= layers);
        *element(s.data(), SfRec::layerDirections, l) = 50;
        *element(s.data(), SfRec::layerCosts, l) = uint8_t(layerCost);
        *element(s.data(), SfRec::layerBottlenecks, l) = 0;
    }
    SfPut(s.data());
}

int32_t nameId(const std::string& text) { return int32_t(NameCreate(text.c_str())); }

int32_t newNet(const std::string& text) {
    uint8_t r[NetRec::size];
    const int32_t id = NetCreate();
    // Fills the buffer, which has no initial value, so the fields not set below are those of the
    // newly created net.
    NetGet(id, r);
    setField(r, NetRec::name, nameId(text));
    setField(r, NetRec::width, kWidth);
    // -1 sets all 32 bits, so no layer is left out whatever the board's layer count.
    setField(r, NetRec::layerMask, int32_t(-1));
    NetPut(id, r);
    return id;
}

int32_t padFootprint(int32_t padstack, const std::vector<std::pair<int32_t, int32_t>>& pads) {
    // The record's size grows with the number of pads, hence a sized buffer and not a fixed array.
    std::vector<uint8_t> fp(SymRec::sizeFor(int32_t(pads.size())));
    setField(fp.data(), SymRec::name,
             nameId(pads.size() == 1 ? std::string("TP") : "TP" + std::to_string(pads.size())));
    setField(fp.data(), SymRec::padCount, int16_t(pads.size()));
    for (size_t k = 0; k < pads.size(); ++k) {
        uint8_t* pad = element(fp.data(), SymRec::pads, int32_t(k));
        // Pads are stored from index 0 but named from 1: the pad at index 0 is pin "1", and the
        // connections of these boards end on pin 1.
        setField(pad, SymPad::pinName, nameId(std::to_string(k + 1)));
        setField(pad, SymPad::padstack, int16_t(padstack));
        setField(pad, SymPad::x, pads[k].first);
        setField(pad, SymPad::y, pads[k].second);
    }
    const int32_t footprint = SymCreate();
    SymPut(footprint, fp.data());
    return footprint;
}

void startRoutingDesign(const char* file, int layers, int vias) {
    CreateDatabase(file);
    DbRec h;
    DbGet(&h);
    // Both counts cover the ids 1 to vias, so the builders can write those via padstacks directly
    // with no ThruCreate. The padstack for the pads is created after them.
    h.viaPadstackCount = int16_t(vias);
    h.padstackCount = int16_t(vias);
    h.gridDiv = kGrid;
    DbPut(&h);
    DbInit();
    for (int i = 0; i < layers; ++i)
        LevCreate();
    // The layers created above are numbered from 1, so this loop must run after all of them exist.
    // Both names are the same text, such as L1.
    for (int l = 1; l <= layers; ++l) {
        uint8_t r[LevRec::size];
        LevGet(l, r);
        setField(r, LevRec::name, nameId("L" + std::to_string(l)));
        setField(r, LevRec::nickname, nameId("L" + std::to_string(l)));
        setField(r, LevRec::flags, int16_t(LevFlagRouting));
        // All six lengths get the same spacing, so the rule does not depend on which kinds of
        // objects meet.
        for (int k = 0; k < 6; ++k)
            setField(r, LevRec::length(k), kSpacing);
        LevPut(l, r);
    }
}

RouteBoard buildRouteBoard(const BoardSpec& spec) {
    // One generator feeds the whole board, so adding, removing or reordering a draw changes every
    // board that follows from a given seed. Plain remainders are used rather than a standard
    // distribution, whose results may differ between library implementations.
    std::mt19937_64 rng(spec.seed);
    startRoutingDesign("route.qel", spec.layers, spec.vias);
    DbRec h;
    RouteBoard board;
    roundPadstack(1, "VIA24", kViaRadius, spec.layers);
    // The extra vias differ from the first in name only; with three vias, ids 2 and 3 become
    // VIA24_2 and VIA24_3.
    for (int v = 2; v <= spec.vias; ++v)
        roundPadstack(v, ("VIA24_" + std::to_string(v)).c_str(), kViaRadius, spec.layers);
    board.padstack = ThruCreate();
    roundPadstack(board.padstack, "PAD24", kPadRadius, spec.layers);
    // The header is written back whole, so it is read just before the change to keep its other
    // fields current.
    DbGet(&h);
    h.gridDiv = kGrid;
    DbPut(&h);

    const int32_t footprint = padFootprint(board.padstack);

    const int C = spec.columns, R = spec.rows;
    std::set<std::pair<int, int>> used; // grid points taken by pads and tracks
    // Takes grid steps, marks the point as used and puts a one-pad component there, so each pad
    // placed on this board is known to the later checks.
    auto place = [&](int gx, int gy) {
        used.insert({gx, gy});
        return putComp("U" + std::to_string(gx) + "_" + std::to_string(gy), footprint, gx * kGrid,
                       gy * kGrid);
    };
    // The connection to route, from the left to the right side.
    const int ay = 3 + int(rng() % uint64_t(R - 6)), by = 3 + int(rng() % uint64_t(R - 6));
    // The pads stand three columns in from either side. Their rows lie between 3 and R - 4, so 3
    // to 26 on a board of 30 rows; R must be at least 7 for the remainder to work.
    const int a = place(3, ay), b = place(C - 3, by);
    board.net = newNet("ROUTE");
    putConn(a, 1, b, 1, board.net, {{3 * kGrid, ay * kGrid, 0, 0}, {(C - 3) * kGrid, by * kGrid, 0, 0}});
    // Holds because this is the first connection put into the new design; it must stay ahead of
    // the tracks and pad pairs below.
    board.conn = 1;

    // Tracks of other nets between pads, straight along a grid line on one layer.
    for (int t = 0; t < spec.otherTracks; ++t) {
        // The five draws are made before the check for used points, so a dropped track uses up as
        // many numbers as a kept one.
        const bool vertical = rng() % 2;
        const int layer = 1 + int(rng() % uint64_t(spec.layers));
        const int fixed = vertical ? 6 + int(rng() % uint64_t(C - 12)) : 5 + int(rng() % uint64_t(R - 10));
        const int lo = 2 + int(rng() % uint64_t((vertical ? R : C) / 2 - 2));
        // lo lies in 2 to half the length less 1, and the track is at least four steps long. Along
        // 40 columns lo is 2 to 19 and hi at most 19 + 4 + 15 = 38, so the end stays on the board.
        const int hi = lo + 4 + int(rng() % uint64_t((vertical ? R : C) / 2 - 4));
        const int gx1 = vertical ? fixed : lo, gy1 = vertical ? lo : fixed;
        const int gx2 = vertical ? fixed : hi, gy2 = vertical ? hi : fixed;
        // A track with an end on a used point is dropped, not drawn again, so a board may hold
        // fewer than otherTracks and the net names may skip a number.
        if (used.count({gx1, gy1}) || used.count({gx2, gy2}))
            continue;
        const int p1 = place(gx1, gy1), p2 = place(gx2, gy2);
        const int net = newNet("T" + std::to_string(t));
        // The first corner carries the layer and so makes the one segment routed; the 0 on the
        // second corner has no segment to describe.
        putConn(p1, 1, p2, 1, net, {{gx1 * kGrid, gy1 * kGrid, layer, 0}, {gx2 * kGrid, gy2 * kGrid, 0, 0}});
    }
    // Lone pads of other nets, joined in pairs by unrouted connections.
    for (int p = 0; p + 1 < spec.otherPads; p += 2) {
        // Pads are made two at a time: 12 give six pairs, and an odd last one is left out, so 5
        // give two pairs.
        int pts[2][2];
        for (auto& q : pts) {
            // Draws until a free point turns up, so the area must have more points than pads. The
            // point is marked at once, which keeps the second pad of the pair off the first.
            do {
                q[0] = 5 + int(rng() % uint64_t(C - 10));
                q[1] = 2 + int(rng() % uint64_t(R - 4));
            } while (used.count({q[0], q[1]}));
            used.insert({q[0], q[1]});
        }
        const int c1 = place(pts[0][0], pts[0][1]), c2 = place(pts[1][0], pts[1][1]);
        const int net = newNet("P" + std::to_string(p));
        putConn(c1, 1, c2, 1, net, {{pts[0][0] * kGrid, pts[0][1] * kGrid, 0, 0}, {pts[1][0] * kGrid, pts[1][1] * kGrid, 0, 0}});
    }
    // Keep-outs of tracks on one layer or all, with their edges on the grid.
    for (int k = 0; k < spec.keepouts; ++k) {
        // The left edge is at column 6 or more and the right edge at most C - 9 + 4 = C - 5, so
        // these areas stay clear of the routed connection's pads at columns 3 and C - 3. They are
        // not compared with the used points and may cover other pads or tracks.
        const int gx = 6 + int(rng() % uint64_t(C - 14)), gy = 2 + int(rng() % uint64_t(R - 6));
        const int w = 1 + int(rng() % 4), hh = 1 + int(rng() % 4);
        // One draw in three gives layer 0, which stands for every layer; otherwise a second draw
        // picks a single one.
        const uint8_t layer = uint8_t(rng() % 3 == 0 ? 0 : 1 + rng() % uint64_t(spec.layers));
        keepout(layer, gx * kGrid, gy * kGrid, (gx + w) * kGrid, (gy + hh) * kGrid, ObsKindTraceKeepout);
    }
    keepout(0, 0, 0, C * kGrid, R * kGrid, ObsKindBoardOutline);
    writeStrategy(spec.layers, spec.retryCost, spec.layerCost);
    DbCalcMinMax(0, 0);
    return board;
}

std::vector<int32_t> buildPadBoard(const PadBoardSpec& spec) {
    startRoutingDesign("pads.qel", spec.layers);
    roundPadstack(1, "VIA24", kViaRadius, spec.layers);
    const int32_t padstack = ThruCreate();
    roundPadstack(padstack, "PAD", spec.padRadius, spec.layers);
    DbRec h;
    DbGet(&h);
    // Replaces the grid set by startRoutingDesign with the board's own.
    h.gridDiv = spec.grid;
    DbPut(&h);
    const int32_t footprint = padFootprint(padstack);
    std::vector<int32_t> comps;
    // Starts inverted so that the first pad sets all four sides. The default outline is built from
    // this box, so a spec without an outline needs at least one pad.
    int32_t x1 = INT32_MAX, y1 = INT32_MAX, x2 = INT32_MIN, y2 = INT32_MIN;
    for (const auto& [x, y] : spec.pads) {
        comps.push_back(putComp("P" + std::to_string(comps.size() + 1), footprint, x, y));
        x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
    }
    std::vector<int32_t> conns;
    for (const auto& [a, b] : spec.links) {
        const int net = newNet("N" + std::to_string(conns.size() + 1));
        // Link numbers index both spec.pads and comps, which run in step, and are not
        // range-checked. Layer 0 leaves the connection unrouted.
        putConn(comps[size_t(a)], 1, comps[size_t(b)], 1, net,
                {{spec.pads[size_t(a)].first, spec.pads[size_t(a)].second, 0, 0},
                 {spec.pads[size_t(b)].first, spec.pads[size_t(b)].second, 0, 0}});
        // Counts along with putConn: the first link is connection 1, the second 2. This holds only
        // while no other connection is put into this design.
        conns.push_back(int32_t(conns.size() + 1));
    }
    for (int k : spec.keptOut) {
        const auto [x, y] = spec.pads[size_t(k)];
        keepout(0, x - spec.grid, y - spec.grid, x + spec.grid, y + spec.grid, ObsKindTraceKeepout);
    }
    const int32_t margin = 10 * spec.grid;
    if (spec.outline.empty())
        keepout(0, x1 - margin, y1 - margin, x2 + margin, y2 + margin, ObsKindBoardOutline);
    else
        polygonObstacle(ObsKindBoardOutline, 0, spec.outline);
    for (const auto& area : spec.copper)
        polygonObstacle(ObsKindCopper, 0, area);
    writeStrategy(spec.layers, 100, 50);
    DbCalcMinMax(0, 0);
    return conns;
}

PadBoardSpec cornerPadSpec(uint64_t seed) {
    std::mt19937_64 rng(seed);
    // Both bounds are included: pick(-1, 1) gives -1, 0 or 1.
    auto pick = [&](int lo, int hi) { return lo + int(rng() % uint64_t(hi - lo + 1)); };
    const int32_t step = 25 * kMil / 2; // half a grid step
    PadBoardSpec spec;
    spec.layers = pick(0, 1) ? 4 : 2;
    spec.grid = 25 * kMil;
    spec.padRadius = 15 * kMil;
    const int32_t ax = 1000 * kMil, ay = 1000 * kMil;
    // The second pad lies 3 to 12 steps away in each direction, on either side, so the two pads
    // never share a row or column and the bounding box has two free corners.
    const int32_t bx = ax + (pick(0, 1) ? 1 : -1) * pick(3, 12) * spec.grid;
    const int32_t by = ay + (pick(0, 1) ? 1 : -1) * pick(3, 12) * spec.grid;
    spec.pads = {{ax, ay}, {bx, by}};
    spec.links = {{0, 1}};
    const bool first = pick(0, 1);
    // Picks one of the two free corners and shifts it by up to half a step each way. Even then it
    // is at least 75 - 12.5 = 62.5 mils from either connected pad, centre to centre. No link names
    // this pad, so it gets no net.
    spec.pads.emplace_back((first ? bx : ax) + pick(-1, 1) * step, (first ? ay : by) + pick(-1, 1) * step);
    // Distances are between centres: 60 mils leaves 30 between the edges of two 30-mil pads. It
    // reads the growing list, so pads added by the loop below count as well.
    auto farFromAll = [&](int32_t x, int32_t y) {
        for (const auto& [px, py] : spec.pads)
            if (std::hypot(double(x - px), double(y - py)) < 60.0 * kMil)
                return false;
        return true;
    };
    // Only a pad that fits lowers extra; the limit of 100 tries ends the loop on a crowded board,
    // which then has fewer pads.
    for (int extra = pick(0, 3), tries = 0; extra > 0 && tries < 100; ++tries) {
        // Reaches four steps beyond the box on each side: for a box three steps wide the draw runs
        // from -4 to 7. The result is a whole number of steps from a connected pad.
        const int32_t x = std::min(ax, bx) + pick(-4, 4 + std::abs(bx - ax) / spec.grid) * spec.grid;
        const int32_t y = std::min(ay, by) + pick(-4, 4 + std::abs(by - ay) / spec.grid) * spec.grid;
        if (farFromAll(x, y))
            spec.pads.emplace_back(x, y), --extra;
    }
    return spec;
}

PadBoardSpec netRowsSpec(int nets, int keptOut) {
    PadBoardSpec spec;
    for (int k = 0; k < nets; ++k) {
        // Forty pairs make a row, eight steps apart, with rows four steps apart. Pair 41 starts at
        // x = 8 and y = 4 steps and owns pads 82 and 83. Partners end three steps along, leaving
        // five steps to the next pair.
        const int32_t x = (k % 40) * 8 * kGrid, y = (k / 40) * 4 * kGrid;
        spec.pads.emplace_back(x, y);
        spec.pads.emplace_back(x + 3 * kGrid, y);
        spec.links.emplace_back(2 * k, 2 * k + 1);
        if (k < keptOut)
            spec.keptOut.push_back(2 * k);
    }
    return spec;
}

ChannelBoard buildChannelBoard() {
    startRoutingDesign("channel.qel", 1);
    roundPadstack(1, "VIA24", kViaRadius, 1);
    const int32_t padstack = ThruCreate();
    roundPadstack(padstack, "PAD24", kPadRadius, 1);
    const int32_t footprint = padFootprint(padstack);
    ChannelBoard b;
    const int32_t g = kGrid, m = kMil;
    // In mils the line is at x = 1000 and the channel runs from y = 500 to 1000.
    b.x = 20 * g, b.y1 = 10 * g, b.y2 = 20 * g;
    int count = 0;
    auto pad = [&](int32_t x, int32_t y) { return putComp("P" + std::to_string(++count), footprint, x, y); };
    // The connection to route, from four steps below the channel to four above it on its line.
    const int32_t s = pad(b.x, b.y1 - 4 * g), n = pad(b.x, b.y2 + 4 * g);
    b.net = newNet("ROUTE");
    putConn(s, 1, n, 1, b.net, {{b.x, b.y1 - 4 * g, 0, 0}, {b.x, b.y2 + 4 * g, 0, 0}});
    b.conn = 1;
    // The other net's track up the channel 8 mils left of its line, bending away from the line
    // below and above the channel to its pads two steps left.
    const int32_t tx = b.x - 8 * m, px = b.x - 2 * g, d = tx - px;
    // In mils tx is 992, px is 900 and d is 92. Moving d in both x and y makes the bends run at 45
    // degrees: from (900, 380) to (992, 472) below the channel, and from (992, 1028) to (900,
    // 1120) above it.
    const int32_t t1 = pad(px, b.y1 - 6 * g), t2 = pad(px, b.y2 + 6 * g);
    putConn(t1, 1, t2, 1, newNet("OTHER"),
            {{px, b.y1 - 6 * g, 1, 0},
             {px, b.y1 - 28 * m - d, 1, 0},
             {tx, b.y1 - 28 * m, 1, 0},
             {tx, b.y2 + 28 * m, 1, 0},
             {px, b.y2 + 28 * m + d, 1, 0},
             {px, b.y2 + 6 * g, 0, 0}});
    // The second connection put into the new design; the order of the two putConn calls fixes both
    // ids.
    b.track = 2;
    // The channel: 30 mils left of the line (the track cannot be pushed a whole step aside) to
    // 45 right (no room on the next grid line, room half a step aside).
    keepout(0, b.x - 6 * g, b.y1, b.x - 30 * m, b.y2, ObsKindTraceKeepout);
    // In mils the gap runs from 970 to 1045. The next grid line, 1050, falls inside this keep-out,
    // while an 8-mil track at 1025 ends at 1029 and leaves 16 to the edge, twice the spacing.
    keepout(0, b.x + 45 * m, b.y1, b.x + 6 * g, b.y2, ObsKindTraceKeepout);
    keepout(0, b.x - 6 * g, b.y1 - 8 * g, b.x + 6 * g, b.y2 + 8 * g, ObsKindBoardOutline);
    writeStrategy(1, 100, 50);
    DbCalcMinMax(0, 0);
    return b;
}

// Writes one item per line, led by a keyword, with coordinates in base units. The pad radius is
// taken from the caller and not read from the design, so it must match the one the board was built
// with.
std::string describeForClearance(int32_t conn, int32_t padRadius) {
    std::ostringstream out;
    DbRec h;
    DbGet(&h);
    out << "spacing " << kSpacing << "\n";
    out << "layers " << h.layerCount << "\n";
    std::vector<uint8_t> r(ConnRec::bufferSize);
    int32_t routeNet = 0;
    ConnGet(conn, r.data());
    routeNet = getField(r.data(), ConnRec::net);
    for (int32_t id = 1; id <= h.compCount; ++id) {
        // Only pin 1 of each component is written, which suits boards made of one-pad components.
        uint8_t padOut[SymPad::size], loc[CompPadLocRec::size];
        CompPadLoc(id, 1, 1, padOut, loc);
        int net = 0;
        // A pad's net is found through the connections that end on its component; if several do,
        // the last one counts, and a component without any is written with net 0.
        for (int32_t c = 1; c <= h.connCount; ++c) {
            ConnGet(c, r.data());
            if ((getField(r.data(), ConnRec::fromComp) == id) || (getField(r.data(), ConnRec::toComp) == id))
                net = getField(r.data(), ConnRec::net);
        }
        out << "pad " << getField(padOut, SymPad::x) << " " << getField(padOut, SymPad::y) << " " << padRadius
            << " " << net << "\n";
    }
    for (int32_t c = 1; c <= h.connCount; ++c) {
        ConnGet(c, r.data());
        const int n = getField(r.data(), ConnRec::cornerCount);
        // The keyword alone sets the connection under test apart from the others; both kinds of
        // line have the same layout, with five numbers for each corner.
        out << (c == conn ? "route " : "conn ") << getField(r.data(), ConnRec::net) << " " << n;
        for (int i = 0; i < n; ++i) {
            // Layer and via are single bytes and would be streamed as characters without the casts
            // to int.
            const uint8_t* k = element(r.data(), ConnRec::corners, i);
            out << " " << getField(k, ConnCorner::x) << " " << getField(k, ConnCorner::y) << " "
                << int(getField(k, ConnCorner::layer)) << " " << int(getField(k, ConnCorner::via)) << " "
                << getField(k, ConnCorner::width);
        }
        out << "\n";
    }
    std::vector<uint8_t> o(ObsRec::bufferSize);
    for (int32_t id = ObsBoardFirst(); id > 0; id = ObsNext(id)) {
        ObsGet(id, o.data());
        const int n = getField(o.data(), ObsRec::cornerCount);
        out << "obstacle " << int(getField(o.data(), ObsRec::obsKind)) << " " << int(getField(o.data(), ObsRec::layer))
            << " " << n;
        for (int i = 0; i < n && i < 1000; ++i)
            out << " " << getField(element(o.data(), ObsRec::corners, i), ObsCorner::x) << " "
                << getField(element(o.data(), ObsRec::corners, i), ObsCorner::y);
        out << "\n";
    }
    // Gives the via radius together with the net of the connection under test, since the corners
    // above carry only the via's number.
    out << "vianet " << routeNet << " " << kViaRadius << "\n";
    return out.str();
}

} // namespace routetest
