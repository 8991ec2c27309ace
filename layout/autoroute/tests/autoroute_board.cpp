/*
 * Builds routing test boards in the open boarddb design and prints a design as text for outside
 * checks. The board builders start a new design, write the padstacks and footprint, place parts on
 * a lattice of routing grid points, join pads with two-corner unrouted connections, and finish
 * with the outline, sweep 0 and the design extents. State passes between the functions through the
 * database and not through objects, so the helpers that add pads or move the outline need a board
 * built first. AutorouteBoard carries back only counts and connection ids. Random choices come
 * from a generator seeded by the caller; distributions and shuffles are left to the standard
 * library, so a seed repeats its board only with the same library.
 */
#include "autoroute_board.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/footprints.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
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
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace autoroutetest {

using namespace boarddb;

namespace {

using routetest::nameId;
using routetest::newNet;

// The buffer starts zeroed, so layers above `layers` keep an empty pad. Extents are distances from
// the pad's centre: a radius of 12 mils gives 12 on each of the four sides, and the hole gets half
// of that, 6.
void roundPadstack(int32_t id, const char* text, int32_t radius, int layers) {
    std::vector<uint8_t> r(ThruRec::size);
    setField(r.data(), ThruRec::name, nameId(text));
    // Drilled and plated: the hole is the definition on the drill layer ("DRL", else layer 0).
    const int32_t drill = LevFind("DRL");
    // The range test keeps the index inside the record: a LevFind result that is not positive, or
    // is layerSlots or more, falls back to slot 0.
    uint8_t* hole = element(r.data(), ThruRec::pads, drill > 0 && drill < ThruRec::layerSlots ? drill : 0);
    setBox(hole, ThruPad::extents, {radius / 2, radius / 2, radius / 2, radius / 2});
    setField(hole, ThruPad::shape, ThruShapeRound);
    for (int l = 1; l <= layers; ++l) {
        uint8_t* d = element(r.data(), ThruRec::pads, l);
        setBox(d, ThruPad::extents, {radius, radius, radius, radius});
        setField(d, ThruPad::shape, ThruShapeRound);
    }
    ThruPut(id, r.data());
}

// Each corner is {x, y, layer, via}. An unrouted connection is two corners on layer 0, one at each
// pad; a routed one carries its real layers and vias. The corners should start at the first pad
// and end at the second, since nothing here compares them with the pads. `cornerFlags` goes on all
// corners alike.
int32_t putConn(int comp1, int pin1, int comp2, int pin2, int net, const std::vector<std::array<int32_t, 4>>& corners,
                uint16_t cornerFlags = 0) {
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
        setField(e, ConnCorner::flags, cornerFlags);
        // A width belongs to the segment that leaves its corner. Of three corners, the first two
        // get kWidth and the last, where no segment starts, stays 0.
        if (i + 1 < corners.size())
            setField(e, ConnCorner::width, kWidth);
    }
    const int32_t id = ConnCreate();
    ConnPut(id, r.data());
    return id;
}

void outline(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    std::vector<uint8_t> o(ObsRec::bufferSize);
    const int32_t id = UnionCreate(DbKind::Obs);
    // The defaults go in first because the fields set below overwrite parts of them; called later,
    // DbDefault would undo those settings.
    DbDefault(DbKind::Obs, o.data(), id);
    setField(o.data(), ObsRec::obsKind, ObsKindBoardOutline);
    setField(o.data(), ObsRec::owner, int16_t(0));
    setField(o.data(), ObsRec::layer, uint8_t(0));
    setField(o.data(), ObsRec::net, ObsRec::noNet);
    setField(o.data(), ObsRec::width, 0);
    // The polygon is closed explicitly: the fifth corner repeats the first, so the corner count is
    // 5 for four sides.
    const int32_t pts[5][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
    setField(o.data(), ObsRec::cornerCount, int16_t(5));
    for (int k = 0; k < 5; ++k) {
        setField(element(o.data(), ObsRec::corners, k), ObsCorner::x, pts[k][0]);
        setField(element(o.data(), ObsRec::corners, k), ObsCorner::y, pts[k][1]);
    }
    UnionPut(DbKind::Obs, id, o.data());
}

// Reads the strategy record, changes it and writes it back, so fields not named here keep their
// values. SfGet and SfPut work on the sweep that DbRec::strategyIndex selects, so that index must
// be 0 here.
void writeSweepZero(int layers, uint8_t retryCost = 50) {
    std::vector<uint8_t> s(SfRec::size);
    SfGet(s.data());
    for (int p = 0; p < SfRec::passCount; ++p) {
        // Only pass 0 gets a word; the others are zeroed and so count as not defined. The array
        // elements are plain 16-bit words, hence the field at offset 0.
        setField(element(s.data(), SfRec::passWords, p), RecField<int16_t>{0}, int16_t(p == 0 ? 0x1002 : 0));
        *element(s.data(), SfRec::viaValues, p) = 50;
        *element(s.data(), SfRec::retryValues, p) = retryCost;
        *element(s.data(), SfRec::limits, p) = 100;
        *element(s.data(), SfRec::attempts, p) = 50;
    }
    // Slot 0 and the slots above `layers` are switched off. With two layers, slots 1 and 2 are
    // enabled, with directions 30 and 70.
    for (int l = 0; l < SfRec::layerSlots; ++l) {
        *element(s.data(), SfRec::layerEnabled, l) = uint8_t(l >= 1 && l <= layers);
        // Odd layers prefer horizontal runs, even layers vertical ones.
        *element(s.data(), SfRec::layerDirections, l) = uint8_t(l % 2 ? 30 : 70);
        *element(s.data(), SfRec::layerCosts, l) = 50;
        *element(s.data(), SfRec::layerBottlenecks, l) = 0;
    }
    // The route box is counted in grid steps. buildWindowedBoard replaces both values after its
    // board is built.
    setField(s.data(), SfRec::boxWidth, int16_t(100));
    setField(s.data(), SfRec::boxHeight, int16_t(100));
    SfPut(s.data());
}

// A fresh design of two routing layers on the routing grid `grid`, no backups after windows, the
// via padstack 1 and a round pad padstack of the radius; the pad padstack's id.
int32_t startLatticeDesign(const char* file, int32_t grid, const char* padName, int32_t padRadius) {
    // This must come first, since the padstacks and header values below belong to the design it
    // starts.
    routetest::startRoutingDesign(file, 2);
    roundPadstack(1, "VIA24", kViaRadius, 2);
    const int32_t padstack = ThruCreate();
    roundPadstack(padstack, padName, padRadius, 2);
    DbRec h;
    // The header is read after the padstacks are made because DbPut writes the whole record back;
    // a copy taken earlier could restore outdated values.
    DbGet(&h);
    h.gridDiv = grid;
    h.backupAfterPass = 0;
    DbPut(&h);
    return padstack;
}

} // namespace

// The board may hold fewer connections than the spec asks for, so compare results with the
// returned `connections`, which counts the random pairs only. The locked track, locked unrouted
// connection and one-pad net are reported by id and left out of that count.
AutorouteBoard buildAutorouteBoard(const BoardSpec& spec) {
    std::mt19937_64 rng(spec.seed);
    routetest::startRoutingDesign("autoroute.qel", spec.layers);
    DbRec h;
    roundPadstack(1, "VIA24", kViaRadius, spec.layers);
    const int32_t padstack = ThruCreate();
    roundPadstack(padstack, "PAD24", kPadRadius, spec.layers);
    DbGet(&h);
    h.gridDiv = kGrid;
    h.backupAfterPass = 0; // no backup after each routing window
    DbPut(&h);

    const int32_t footprint = routetest::padFootprint(padstack);

    // The lattice: twice as many points as pads, so that the board stays routable.
    const int side = int(std::ceil(std::sqrt(4.0 * spec.connections))) + 1;
    // For 50 connections `side` is ceil(14.14) + 1 = 16, giving 256 points for 100 pads. Lattice
    // point l lies 4 + l * P grid steps from the origin, so at pitch 3 the last one is at step 49.
    const int P = spec.pitch, margin = 4;
    std::set<std::pair<int, int>> used;
    int serial = 0;
    // Placing a part also marks its lattice point as used; the pair loop and freePair both rely on
    // that to keep two parts off one point.
    auto place = [&](int lx, int ly) {
        uint8_t c[CompRec::size] = {};
        setField(c, CompRec::name, nameId("U" + std::to_string(++serial)));
        setField(c, CompRec::x, (margin + lx * P) * kGrid);
        setField(c, CompRec::y, (margin + ly * P) * kGrid);
        setField(c, CompRec::footprint, int16_t(footprint));
        const int32_t id = CompCreate();
        CompPut(id, c);
        used.insert({lx, ly});
        return id;
    };
    auto at = [&](int l) { return (margin + l * P) * kGrid; };
    AutorouteBoard board;
    std::uniform_int_distribution<int> coord(0, side - 1), offset(-spec.reach, spec.reach);
    // `k` moves on only when a pair is placed, while `tries` counts the rejected draws too. The
    // limit of 100 tries per connection ends the loop on a crowded lattice or with a reach that
    // allows no pair.
    for (int k = 0, tries = 0; k < spec.connections && tries < 100 * spec.connections; ++tries) {
        const int ax = coord(rng), ay = coord(rng);
        // Both offsets are drawn even when the in-line rule then replaces `bx`, so each try uses
        // the same sequence of draws.
        int bx = ax + offset(rng), by = ay + offset(rng);
        if (k % 5 == 0)
            bx = ax; // in line: the straight routes take these
        // Drops a partner that falls off the lattice or on the first pad itself, as happens for an
        // in-line pair whose vertical offset is 0.
        if (bx < 0 || by < 0 || bx >= side || by >= side || (bx == ax && by == ay))
            continue;
        if (used.count({ax, ay}) || used.count({bx, by}))
            continue;
        // Parts are numbered in placing order: N1 joins U1 and U2, N2 joins U3 and U4.
        const int a = place(ax, ay), b = place(bx, by);
        const int net = newNet("N" + std::to_string(k + 1));
        putConn(a, 1, b, 1, net, {{at(ax), at(ay), 0, 0}, {at(bx), at(by), 0, 0}});
        ++board.connections;
        ++k;
    }
    // Leaves the same margin on the far side: at side 16 and pitch 3 the extent is 8 + 45 = 53
    // steps, four beyond the last point at 49.
    const int32_t extent = (2 * margin + (side - 1) * P) * kGrid;
    if (spec.lockedTrack) {
        // A locked track of its own net across the board between two pads beyond the lattice.
        const int32_t y = at(side / 2) + kGrid; // between lattice rows
        // One buffer serves both end parts; each call overwrites the fields it sets, and the rest
        // stay zero.
        uint8_t c[CompRec::size] = {};
        auto comp = [&](int32_t x) {
            setField(c, CompRec::name, nameId("L" + std::to_string(++serial)));
            setField(c, CompRec::x, x);
            setField(c, CompRec::y, y);
            setField(c, CompRec::footprint, int16_t(footprint));
            const int32_t id = CompCreate();
            CompPut(id, c);
            return id;
        };
        // The end pads stand two grid steps inside the outline, while the lattice starts at step
        // four, so they take no lattice point.
        const int a = comp(2 * kGrid), b = comp(extent - 2 * kGrid);
        // The first corner's layer 1 carries the single segment; the last corner is only the end
        // point. All corners are locked.
        board.lockedTrack = putConn(a, 1, b, 1, newNet("LOCKED"), {{2 * kGrid, y, 1, 0}, {extent - 2 * kGrid, y, 0, 0}},
                                    ConnCornerLocked);
    }
    // Searches row by row for two unused neighbours and returns {-1, -1} when there are none; the
    // caller then adds nothing and its id stays 0. It draws no random numbers and runs after the
    // pair loop, so these options leave the random pairs of a seed unchanged.
    auto freePair = [&]() {
        for (int ly = 0; ly < side; ++ly)
            for (int lx = 0; lx + 1 < side; ++lx)
                if (!used.count({lx, ly}) && !used.count({lx + 1, ly}))
                    return std::pair{lx, ly};
        return std::pair{-1, -1};
    };
    if (spec.lockedUnrouted) {
        const auto [lx, ly] = freePair();
        if (lx >= 0) {
            const int a = place(lx, ly), b = place(lx + 1, ly);
            board.lockedUnrouted = putConn(a, 1, b, 1, newNet("FROZEN"), {{at(lx), at(ly), 0, 0}, {at(lx + 1), at(ly), 0, 0}},
                                           ConnCornerLocked);
        }
    }
    if (spec.onePadNet) {
        const auto [lx, ly] = freePair();
        if (lx >= 0) {
            const int a = place(lx, ly);
            // Both ends name pin 1 of the same part and both corners share one position, which
            // makes a connection of zero length. Only one point of the free pair is used.
            board.onePad = putConn(a, 1, a, 1, newNet("ALONE"), {{at(lx), at(ly), 0, 0}, {at(lx), at(ly), 0, 0}});
        }
    }
    outline(0, 0, extent, extent);
    writeSweepZero(spec.layers);
    // Runs after the parts, connections and outline are stored, so the header's extents describe
    // the finished board.
    DbCalcMinMax(0, 0);
    return board;
}

namespace {

// A lattice of `side` by `side` points, three grid steps apart, whose points `footprints` two-pad
// parts take in pairs of neighbours in a row; each pad joined to a pad of another part up to
// `reach` lattice steps away.
AutorouteBoard buildLattice(int side, int footprints, uint64_t seed, int reach, int32_t grid) {
    std::mt19937_64 rng(seed);
    const int layers = 2;
    const int32_t padstack = startLatticeDesign("parts.qel", grid, "PAD24", kPadRadius);
    const int P = 3, margin = 4;
    // The second pad sits one lattice step to the right of the part's origin, so a part placed at
    // (lx, ly) also covers the point (lx + 1, ly).
    const int32_t footprint = routetest::padFootprint(padstack, {{0, 0}, {P * grid, 0}});
    auto at = [&](int l) { return (margin + l * P) * grid; };
    std::vector<std::pair<int, int>> pairs;
    // Stepping by two keeps the parts from overlapping. With an odd side the last column stays
    // empty: side 5 gives pairs at 0 and 2, and column 4 is free.
    for (int ly = 0; ly < side; ++ly)
        for (int lx = 0; lx + 1 < side; lx += 2)
            pairs.emplace_back(lx, ly);
    std::shuffle(pairs.begin(), pairs.end(), rng);
    // Cutting the shuffled list takes a random selection without repeats. Asking for more parts
    // than there are pairs uses all the pairs.
    pairs.resize(std::min<size_t>(pairs.size(), size_t(footprints)));
    std::map<std::pair<int, int>, std::pair<int32_t, int>> padAt; // lattice point: component and pad
    int serial = 0;
    for (const auto& [lx, ly] : pairs) {
        const int32_t id = routetest::putComp("R" + std::to_string(++serial), footprint, at(lx), at(ly));
        padAt[{lx, ly}] = {id, 1};
        padAt[{lx + 1, ly}] = {id, 2};
    }
    // Every pad, in random order, takes a free pad of another part within reach.
    std::vector<std::pair<int, int>> order;
    // The map is walked in sorted order, so the list is the same before each shuffle and the
    // result depends on the generator alone.
    for (const auto& [point, pad] : padAt)
        order.push_back(point);
    std::shuffle(order.begin(), order.end(), rng);
    std::set<std::pair<int, int>> joined;
    AutorouteBoard board;
    // Pads are paired greedily and each joins at most one connection. One whose possible partners
    // are all taken stays without a net, so the number of connections can be below half the number
    // of pads.
    for (const auto& a : order) {
        if (joined.count(a))
            continue;
        std::vector<std::pair<int, int>> near;
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                const std::pair<int, int> b{a.first + dx, a.second + dy};
                const auto it = padAt.find(b);
                // Comparing component ids rules out the part's other pad and also the pad itself,
                // which the window reaches at dx = dy = 0.
                if (it != padAt.end() && !joined.count(b) && it->second.first != padAt[a].first)
                    near.push_back(b);
            }
        if (near.empty())
            continue;
        // `near` is not empty here, so the remainder is never taken by zero.
        const auto b = near[size_t(rng() % near.size())];
        joined.insert(a);
        joined.insert(b);
        const int net = newNet("N" + std::to_string(++board.connections));
        putConn(padAt[a].first, padAt[a].second, padAt[b].first, padAt[b].second, net,
                {{at(a.first), at(a.second), 0, 0}, {at(b.first), at(b.second), 0, 0}});
    }
    const int32_t extent = (2 * margin + (side - 1) * P) * grid;
    outline(0, 0, extent, extent);
    writeSweepZero(layers);
    DbCalcMinMax(0, 0);
    return board;
}

} // namespace

AutorouteBoard buildPartsBoard(int footprints, uint64_t seed, int reach) {
    // Half the lattice's points hold pads: each part takes two neighbours in a row.
    const int side = int(std::ceil(std::sqrt(4.0 * footprints))) + 1;
    // For 8000 parts `side` is ceil(178.9) + 1 = 180: 32400 points for 16000 pads, and 16200 pairs
    // to choose the parts from.
    return buildLattice(side, footprints, seed, reach, kGrid);
}

// Asks for exactly as many parts as there are pairs, so the shuffle changes only their numbering.
// Side 16 gives 128 parts and fills all 256 points; an odd side leaves its last column empty.
AutorouteBoard buildFinePitchBoard(int side, uint64_t seed) {
    return buildLattice(side, side * (side / 2), seed, 3, kGrid / 2);
}

AutorouteBoard buildChainedLattice(const ChainedLatticeSpec& spec) {
    std::mt19937_64 rng(spec.seed);
    const int layers = 2;
    const int32_t grid = 25 * kMil;
    const int32_t padstack = startLatticeDesign("chained.qel", grid, "PAD30", 15 * kMil);
    const int32_t footprint = routetest::padFootprint(padstack);
    const int P = spec.pitch, margin = 4, side = spec.side;
    auto at = [&](int l) { return (margin + l * P) * grid; };
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::map<std::pair<int, int>, int32_t> padAt; // lattice point: its part
    int serial = 0;
    for (int ly = 0; ly < side; ++ly)
        for (int lx = 0; lx < side; ++lx) {
            // The draw is below 1 and at least 0, so a density of 1 fills every point and 0 fills
            // none.
            if (chance(rng) >= spec.density)
                continue;
            padAt[{lx, ly}] = routetest::putComp("P" + std::to_string(++serial), footprint, at(lx), at(ly));
        }
    std::vector<std::pair<int, int>> order;
    for (const auto& [point, comp] : padAt)
        order.push_back(point);
    std::shuffle(order.begin(), order.end(), rng);
    std::set<std::pair<int, int>> taken;
    AutorouteBoard board;
    std::uniform_int_distribution<int> netSize(2, 4);
    int nets = 0;
    for (const auto& first : order) {
        if (taken.count(first))
            continue;
        // Taken before the search below, so the pad cannot find itself at offset (0, 0).
        taken.insert(first);
        // This is the size aimed for; the chain ends earlier when no free pad is in reach. A chain
        // of n pads makes n - 1 connections, each running from the pad added last.
        const int size = netSize(rng);
        std::pair<int, int> last = first;
        int net = 0;
        for (int k = 1; k < size; ++k) {
            // The nearest free pad within two lattice steps each way; a tie is drawn.
            std::vector<std::pair<int, int>> nearest;
            int best = INT32_MAX;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const std::pair<int, int> q{last.first + dx, last.second + dy};
                    if (!padAt.count(q) || taken.count(q))
                        continue;
                    const int d = dx * dx + dy * dy;
                    // A strictly nearer pad discards the earlier candidates and an equal one joins
                    // them. With free pads at (1, 1), (1, 0) and (0, 1), the squared distances 2,
                    // 1 and 1 leave the last two for the draw.
                    if (d < best)
                        best = d, nearest.clear();
                    if (d == best)
                        nearest.push_back(q);
                }
            if (nearest.empty())
                break;
            const auto next = nearest[size_t(rng() % nearest.size())];
            taken.insert(next);
            // The net is created at the first join, so a pad that finds no partner creates none.
            // Later joins of the chain reuse the id.
            if (!net)
                net = newNet("N" + std::to_string(++nets));
            putConn(padAt[last], 1, padAt[next], 1, net, {{at(last.first), at(last.second), 0, 0}, {at(next.first), at(next.second), 0, 0}});
            ++board.connections;
            last = next;
        }
    }
    // Keep-outs over the middles of lattice squares, one a square.
    std::vector<std::pair<int, int>> squares;
    for (int ly = 0; ly + 1 < side; ++ly)
        for (int lx = 0; lx + 1 < side; ++lx)
            squares.emplace_back(lx, ly);
    std::shuffle(squares.begin(), squares.end(), rng);
    // The negative case is cut to 0 before the conversion to an unsigned size, which would turn it
    // into a huge count. A side of 24 offers 23 * 23 = 529 squares, the upper limit on keep-outs.
    squares.resize(std::min<size_t>(squares.size(), size_t(std::max(spec.keepouts, 0))));
    for (const auto& [lx, ly] : squares) {
        // The centre is the mean of the square's opposite corners. A size of 30 mils reaches 15
        // mils each way from it.
        const int32_t cx = (at(lx) + at(lx + 1)) / 2, cy = (at(ly) + at(ly + 1)) / 2, half = spec.keepoutSize * kMil / 2;
        routetest::keepout(0, cx - half, cy - half, cx + half, cy + half, ObsKindTraceKeepout);
    }
    const int32_t extent = (2 * margin + (side - 1) * P) * grid;
    outline(0, 0, extent, extent);
    // The cost is stored in a single byte, so it must lie between 0 and 255.
    writeSweepZero(layers, uint8_t(spec.retryCost));
    DbCalcMinMax(0, 0);
    return board;
}

void outlineTheDesign(int32_t margin) {
    // The extents are recomputed first so that parts added since the board was built count towards
    // the new outline.
    DbCalcMinMax(0, 0);
    DbRec h;
    DbGet(&h);
    const int32_t pts[5][2] = {{h.minX - margin, h.minY - margin},
                               {h.maxX + margin, h.minY - margin},
                               {h.maxX + margin, h.maxY + margin},
                               {h.minX - margin, h.maxY + margin},
                               {h.minX - margin, h.minY - margin}};
    std::vector<uint8_t> o(ObsRec::bufferSize);
    for (int id = ObsBoardFirst(); id > 0; id = ObsNext(id)) {
        ObsGet(id, o.data());
        if (getField(o.data(), ObsRec::obsKind) != ObsKindBoardOutline)
            continue;
        // The count is set along with the corners, so an outline that had another number of
        // corners also becomes this closed rectangle.
        setField(o.data(), ObsRec::cornerCount, int16_t(5));
        for (int k = 0; k < 5; ++k) {
            setField(element(o.data(), ObsRec::corners, k), ObsCorner::x, pts[k][0]);
            setField(element(o.data(), ObsRec::corners, k), ObsCorner::y, pts[k][1]);
        }
        // The record is rewritten under its own id, with nothing created or deleted during the
        // walk over the obstacles.
        ObsPut(id, o.data());
    }
    DbCalcMinMax(0, 0);
}

int32_t addLonePad(int32_t x, int32_t y) {
    uint8_t c[CompRec::size];
    // Component 1 must exist, and everything but the position is copied from it, name and
    // footprint included. On a board of two-pad parts the copy therefore has two pads as well.
    CompGet(1, c);
    setField(c, CompRec::x, x);
    setField(c, CompRec::y, y);
    const int32_t pad = CompCreate();
    CompPut(pad, c);
    return pad;
}

int32_t addBlockingPad(int32_t x, int32_t y, int32_t px, int32_t py, const std::vector<std::array<int32_t, 4>>& route) {
    const int32_t pad = addLonePad(x, y), partner = addLonePad(px, py);
    // A given `route` must begin at (x, y) and end at (px, py), because it is stored as it is. An
    // empty one becomes the two-corner unrouted form.
    putConn(pad, 1, partner, 1, NetCreate(), route.empty() ? std::vector<std::array<int32_t, 4>>{{x, y, 0, 0}, {px, py, 0, 0}} : route);
    return pad;
}

std::string describeBoard() {
    std::ostringstream out;
    DbRec h;
    DbGet(&h);
    out << "spacing " << kSpacing << "\n";
    // Every pad at a connection's end, keyed component * 1000 + pin, its radius the larger half
    // extent of its padstack's pad on layer 1.
    auto key = [](int32_t comp, int32_t pin) { return comp * 1000 + pin; };
    std::vector<uint8_t> r(ConnRec::bufferSize);
    // Holds the keys already printed. Component 12, pin 1 has key 12001, so keys stay distinct
    // while pin numbers are below 1000.
    std::set<int32_t> listed;
    auto padLine = [&](int32_t comp, int32_t pin, int net) {
        uint8_t padOut[SymPad::size], loc[CompPadLocRec::size];
        CompPadLoc(comp, pin, 1, padOut, loc);
        std::vector<uint8_t> t(ThruRec::size);
        ThruGet(CompGetPinPadstack(comp, pin), t.data());
        const DbBox b = getBox(element(t.data(), ThruRec::pads, 1), ThruPad::extents);
        out << "pad " << key(comp, pin) << " " << getField(padOut, SymPad::x) << " " << getField(padOut, SymPad::y) << " "
            << std::max({b.left, b.bottom, b.right, b.top}) << " " << net << "\n";
    };
    // A pad shared by several connections, as in a chained net, is printed once, with the net of
    // the first connection that reaches it.
    for (int32_t c = 1; c <= h.connCount; ++c) {
        ConnGet(c, r.data());
        for (const ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
            const int32_t comp = getField(r.data(), ConnRec::comp(end)), pin = getField(r.data(), ConnRec::pin(end));
            if (listed.insert(key(comp, pin)).second)
                padLine(comp, pin, getField(r.data(), ConnRec::net));
        }
    }
    // The pads at no connection's end are copper of no net.
    std::vector<uint8_t> fp(SymRec::bufferSize);
    for (int32_t comp = 1; comp <= h.compCount; ++comp) {
        uint8_t c[CompRec::size];
        CompGet(comp, c);
        // A component without a footprint has no pads to list, and its id must not reach SymGet.
        if (getField(c, CompRec::footprint) <= 0)
            continue;
        SymGet(getField(c, CompRec::footprint), fp.data());
        for (int32_t pin = 1; pin <= getField(fp.data(), SymRec::padCount); ++pin)
            if (!listed.count(key(comp, pin)))
                padLine(comp, pin, 0);
    }
    // Trace keep-outs, by their boxes.
    std::vector<uint8_t> o(ObsRec::bufferSize);
    for (int id = ObsBoardFirst(); id > 0; id = ObsNext(id)) {
        ObsGet(id, o.data());
        if (getField(o.data(), ObsRec::obsKind) != ObsKindTraceKeepout)
            continue;
        // Works out the box in the local buffer just before it is read; nothing is written back to
        // the design.
        ObsCalcMinMax(o.data());
        const DbBox e = getBox(o.data(), ObsRec::extents);
        out << "keepout " << int(getField(o.data(), ObsRec::layer)) << " " << e.left << " " << e.bottom << " " << e.right
            << " " << e.top << "\n";
    }
    // Connection lines follow the pad lines and use the same `key`, so their end keys refer to
    // pads already listed.
    for (int32_t c = 1; c <= h.connCount; ++c)
        out << describeConnection(c, key);
    out << "via " << kViaRadius << "\n";
    return out.str();
}

std::string describeConnection(int32_t id, const std::function<int(int32_t comp, int32_t pin)>& padOf) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    ConnGet(id, r.data());
    std::ostringstream out;
    const int n = getField(r.data(), ConnRec::cornerCount);
    out << "conn " << id << " " << getField(r.data(), ConnRec::net) << " "
        << padOf(getField(r.data(), ConnRec::fromComp), getField(r.data(), ConnRec::fromPin)) << " "
        << padOf(getField(r.data(), ConnRec::toComp), getField(r.data(), ConnRec::toPin)) << " " << n;
    // Five numbers per corner follow the count, so a two-corner connection adds ten. Layer and via
    // are single bytes and are converted to int, since a stream would print them as characters.
    for (int i = 0; i < n; ++i) {
        const uint8_t* k = element(r.data(), ConnRec::corners, i);
        out << " " << getField(k, ConnCorner::x) << " " << getField(k, ConnCorner::y) << " "
            << int(getField(k, ConnCorner::layer)) << " " << int(getField(k, ConnCorner::via)) << " "
            << getField(k, ConnCorner::width);
    }
    out << "\n";
    return out.str();
}

// With 30 connections `side` is 12, so the outline spans 8 + 11 * 110 = 1218 grid steps each way.
// A reach of 1 keeps the pads of a net within 110 steps of each other along each axis.
void buildWindowedBoard() {
    BoardSpec spec;
    spec.connections = 30;
    spec.seed = 41;
    spec.pitch = 110;
    spec.reach = 1;
    buildAutorouteBoard(spec);
    std::vector<uint8_t> sf(SfRec::size);
    // Must follow the build, which writes sweep 0 with a box of 100. Reading the record back keeps
    // its other settings.
    SfGet(sf.data());
    setField(sf.data(), SfRec::boxWidth, int16_t(300));
    setField(sf.data(), SfRec::boxHeight, int16_t(300));
    SfPut(sf.data());
}

} // namespace autoroutetest
