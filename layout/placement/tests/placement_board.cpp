/*
 * Builds synthetic boards in the active design for placement tests, and places, measures or prints
 * what stands on them. buildPlacementBoard writes padstacks, then footprints, then has one of two
 * generators make the parts, the outline and the nets, and at the end gives the components their
 * positions. That order matters: components need footprint ids, and connections need component ids
 * and the generator's coordinates. One random engine, passed by reference, feeds every choice in a
 * build. The other public functions work on the design that is active when they are called and
 * pass results through its records.
 */
#include "placement_board.h"

#include "route_board.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/ratsnest.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"
#include "boarddb/union_access.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace placetest {

using namespace boarddb;

namespace {

// 25 mils in base units. The generators snap to it, the design header gets it as its grid, and
// randomLegalPlacement steps by it, so the three agree.
constexpr int32_t kGrid = 25 * kMil;

// Pad i of the list is pin i + 1. The outline is measured from the same origin as the pads, so its
// left and bottom edges are negative for the shapes below.
struct Shape {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> pads; // mils from the origin (pad 1)
    int32_t x1, y1, x2, y2;                        // the place outline, mils
    int32_t height;                                // mils
    bool smd = false;                              // pads on the top layer only
};

// A dual-in-line shape: `n` pads down two rows `span` mils apart at `pitch`, pad 1 at the origin
// and the numbers running down the first row and up the second.
Shape dual(const char* name, int n, int32_t pitch, int32_t span, std::array<int32_t, 4> outline,
           int32_t height, bool smd) {
    Shape d{name, {}, outline[0], outline[1], outline[2], outline[3], height, smd};
    // For DIP8 this gives pins 1 to 4 at y = 0 down to -300. The second loop starts at the bottom,
    // so pin 5 is at (300, -300) and pin 8 at (300, 0), level with pin 1.
    for (int i = 0; i < n / 2; ++i)
        d.pads.push_back({0, -pitch * i});
    for (int i = n / 2 - 1; i >= 0; --i)
        d.pads.push_back({span, -pitch * i});
    return d;
}

// Built on the first call and kept for the whole run, so references into it stay valid. The order
// of the entries must match ShapeIndex.
const std::vector<Shape>& shapes() {
    static const std::vector<Shape> s = [] {
        std::vector<Shape> v;
        v.push_back({"R200", {{0, 0}, {200, 0}}, -50, -40, 250, 40, 40});
        v.push_back({"C100", {{0, 0}, {100, 0}}, -40, -35, 140, 35, 60});
        v.push_back(dual("DIP8", 8, 100, 300, {-50, -350, 350, 50}, 150, false));
        v.push_back(dual("DIP14", 14, 100, 300, {-50, -650, 350, 50}, 150, false));
        Shape j{"CONN10", {}, -50, -950, 50, 50, 300};
        for (int i = 0; i < 10; ++i)
            j.pads.push_back({0, -100 * i});
        v.push_back(j);
        // The cells board's parts.
        v.push_back({"R0603", {{0, 0}, {63, 0}}, -30, -25, 93, 25, 30, true});
        v.push_back(dual("SO8", 8, 50, 213, {-40, -190, 253, 40}, 60, true));
        v.push_back(dual("DIP16", 16, 100, 300, {-50, -750, 350, 50}, 150, false));
        return v;
    }();
    return s;
}

// Indexes both shapes() and the footprint ids made from it in the same order. A shape added or
// moved in one place without the other would give parts the wrong footprint and pad positions.
enum ShapeIndex { ShapeR, ShapeC, ShapeU8, ShapeU14, ShapeJ, Shape0603, ShapeSO8, ShapeDIP16 };

// Writes a round padstack under the given id. A through pad gets a hole and copper on layers 1 and
// 2; a surface pad gets layer 1 only and no hole.
void padstack(int32_t id, const char* name, int32_t radius, bool smd = false) {
    std::vector<uint8_t> r(ThruRec::size);
    setField(r.data(), ThruRec::name, routetest::nameId(name));
    const int32_t drill = LevFind("DRL");
    if (!smd) {
        // The hole goes in the drill layer's slot, or in slot 0 if that layer is not found or its
        // number lies outside the slots, so the write stays inside the record.
        uint8_t* hole = element(r.data(), ThruRec::pads, drill > 0 && drill < ThruRec::layerSlots ? drill : 0);
        // Half the pad's radius: a 12 mil pad gets a 6 mil hole radius.
        setBox(hole, ThruPad::extents, {radius / 2, radius / 2, radius / 2, radius / 2});
        setField(hole, ThruPad::shape, ThruShapeRound);
    }
    for (int l = 1; l <= (smd ? 1 : 2); ++l) {
        uint8_t* d = element(r.data(), ThruRec::pads, l);
        setBox(d, ThruPad::extents, {radius, radius, radius, radius});
        setField(d, ThruPad::shape, ThruShapeRound);
    }
    ThruPut(id, r.data());
}

// Writes one footprint with pins named "1", "2" and so on, all using the same padstack, and
// returns its id. The record's size depends on the number of pads, so it is computed before
// anything is written.
int32_t footprint(const Shape& s, int32_t pad) {
    const int32_t n = int32_t(s.pads.size());
    std::vector<uint8_t> r(size_t(SymRec::sizeFor(n)));
    setField(r.data(), SymRec::name, routetest::nameId(s.name));
    setField(r.data(), SymRec::padCount, int16_t(n));
    for (int32_t i = 0; i < n; ++i) {
        uint8_t* p = element(r.data(), SymRec::pads, i);
        setField(p, SymPad::pinName, routetest::nameId(std::to_string(i + 1)));
        setField(p, SymPad::x, s.pads[size_t(i)].first * kMil);
        setField(p, SymPad::y, s.pads[size_t(i)].second * kMil);
        setField(p, SymPad::padstack, int16_t(pad));
    }
    // The id must exist before the outline is stored, because the outline names the footprint as
    // its owner. The part's height travels in the obstacle's width field.
    const int32_t id = SymCreate();
    SymPut(id, r.data());
    // The place outline, owned by the footprint.
    putRectObstacle(int16_t(id), ObsKindComponentOutline,
                    {s.x1 * kMil, s.y1 * kMil, s.x2 * kMil, s.y2 * kMil}, s.height * kMil);
    return id;
}

// Owner 0 marks the outline as the board's own; the footprint outlines carry a footprint id there.
void outline(int32_t w, int32_t h) {
    putRectObstacle(0, ObsKindBoardOutline, {0, 0, w, h});
}

// Filled in stages: the generator picks shape, cluster and turn, createComps sets comp, and the
// placement step sets x and y. connect() reads all of them, so it has to come last.
struct Part {
    int shape;
    int cluster;
    int32_t comp = 0;
    int32_t x = 0, y = 0; // the generator's origin, base units
    bool turned = false;  // half a turn
};

// The part's place outline about its origin, mils, turned with it.
std::array<int32_t, 4> outlineOf(const Part& p) {
    // Half a turn negates both axes, which also swaps the low and high edges. R200's -50..250 in x
    // becomes -250..50, so the first corner is still the lower left one.
    const Shape& s = shapes()[size_t(p.shape)];
    return p.turned ? std::array<int32_t, 4>{-s.x2, -s.y2, -s.x1, -s.y1} : std::array<int32_t, 4>{s.x1, s.y1, s.x2, s.y2};
}

// `part` is an index into the parts vector, not a component id; `pin` counts from 1.
struct Pin {
    int part;
    int pin;
};

// Rounds to the nearest grid step, halves away from zero: 37 mils goes to 25, 38 mils to 50.
int32_t snap(int32_t v) {
    return int32_t(std::llround(double(v) / kGrid)) * kGrid;
}

// Pins count from 1, hence the index pin - 1. A turned part needs only a change of sign, since
// half a turn is the only rotation the generators use.
std::pair<int32_t, int32_t> padAt(const Part& p, int pin) {
    const auto& pad = shapes()[size_t(p.shape)].pads[size_t(pin - 1)];
    const int32_t sign = p.turned ? -1 : 1;
    return {p.x + sign * pad.first * kMil, p.y + sign * pad.second * kMil};
}

// Joins the pins as a chain, each to the next, so n pins make n - 1 connections and a list of one
// or none makes nothing. The parts must already have component ids and positions, as both are
// copied into the records.
void connect(const std::vector<Part>& parts, const std::vector<Pin>& pins, int32_t net) {
    for (size_t i = 0; i + 1 < pins.size(); ++i) {
        const Part& a = parts[size_t(pins[i].part)];
        const Part& b = parts[size_t(pins[i + 1].part)];
        std::vector<uint8_t> r(ConnRec::bufferSize);
        setField(r.data(), ConnRec::fromComp, int16_t(a.comp));
        setField(r.data(), ConnRec::fromPin, int16_t(pins[i].pin));
        setField(r.data(), ConnRec::toComp, int16_t(b.comp));
        setField(r.data(), ConnRec::toPin, int16_t(pins[i + 1].pin));
        setField(r.data(), ConnRec::net, int16_t(net));
        // Two corners, one on each pad: a straight line between the pins.
        setField(r.data(), ConnRec::cornerCount, int16_t(2));
        const auto [ax, ay] = padAt(a, pins[i].pin);
        const auto [bx, by] = padAt(b, pins[i + 1].pin);
        setField(element(r.data(), ConnRec::corners, 0), ConnCorner::x, ax);
        setField(element(r.data(), ConnRec::corners, 0), ConnCorner::y, ay);
        setField(element(r.data(), ConnRec::corners, 1), ConnCorner::x, bx);
        setField(element(r.data(), ConnRec::corners, 1), ConnCorner::y, by);
        ConnPut(ConnCreate(), r.data());
    }
}

// Creates the net, then reads its record back and changes only the weight, so whatever newNet
// stored in the other fields is kept.
int32_t weightedNet(const std::string& name) {
    const int32_t id = routetest::newNet(name);
    uint8_t r[NetRec::size];
    NetGet(id, r);
    setField(r, NetRec::weight, uint8_t(50));
    NetPut(id, r);
    return id;
}

// Shelf packing of boxes (width, height) into rows of at most `width`; the positions of their
// lower-left corners and the size used.
struct Shelf {
    std::vector<std::pair<int32_t, int32_t>> at;
    int32_t w = 0, h = 0;
};

// Boxes keep their order, so at[i] belongs to boxes[i]. With width 700, gap 50 and three boxes 300
// wide, the first two stand at x = 0 and 350; the third would end at 1000 and opens a new row. The
// width used is then 650.
Shelf shelfPack(const std::vector<std::pair<int32_t, int32_t>>& boxes, int32_t width, int32_t gap) {
    Shelf s;
    int32_t x = 0, y = 0, rowH = 0;
    for (const auto& [bw, bh] : boxes) {
        // The x > 0 test lets a box wider than the limit stand alone in its row. Without it such a
        // box would first move up and leave an empty row below.
        if (x > 0 && x + bw > width) {
            y += rowH + gap;
            x = 0, rowH = 0;
        }
        s.at.push_back({x, y});
        x += bw + gap;
        rowH = std::max(rowH, bh);
        // x has already moved past the gap after this box, which is not part of the size used.
        s.w = std::max(s.w, x - gap);
    }
    s.h = y + rowH;
    return s;
}

struct CompBox {
    int32_t x1, y1, x2, y2;
    bool bottom;
};

// The box used for overlap tests and printing: the component's own extents joined with those of
// each of its component outlines. `bottom` comes from the mirrored flag.
CompBox boxOf(int32_t comp) {
    uint8_t c[CompRec::size];
    AltGet(DbKind::Comp, comp, c);
    DbBox b = getBox(c, CompRec::extents);
    std::vector<uint8_t> o(ObsRec::bufferSize);
    for (int32_t id = ObsCompFirst(comp); id > 0; id = ObsNext(id)) {
        AltGet(DbKind::Obs, id, o.data());
        if (getField(o.data(), ObsRec::obsKind) != ObsKindComponentOutline)
            continue;
        // Reads the obstacle again, now relative to the component on the board, and replaces the
        // copy that served only to check the kind. Its extents can then be joined with the
        // component's.
        ObsGetAbs(id, comp, o.data());
        const DbBox e = getBox(o.data(), ObsRec::extents);
        b = {std::min(b.left, e.left), std::min(b.bottom, e.bottom), std::max(b.right, e.right),
             std::max(b.top, e.top)};
    }
    return {b.left, b.bottom, b.right, b.top, (getField(c, CompRec::state) & CompStateMirrored) != 0};
}

} // namespace

// Stores a rectangle given as left, bottom, right, top and returns the new obstacle's id. Owner is
// a footprint for part outlines and 0 for the board.
int32_t putRectObstacle(int16_t owner, uint8_t kind, std::array<int32_t, 4> b, int32_t width, uint8_t layer) {
    std::vector<uint8_t> o(ObsRec::bufferSize);
    const int32_t id = UnionCreate(DbKind::Obs);
    // The defaults are written to the whole record, so they must come before the fields set below.
    DbDefault(DbKind::Obs, o.data(), id);
    setField(o.data(), ObsRec::obsKind, kind);
    setField(o.data(), ObsRec::owner, owner);
    setField(o.data(), ObsRec::layer, layer);
    setField(o.data(), ObsRec::net, ObsRec::noNet);
    setField(o.data(), ObsRec::width, width);
    // Four corners anticlockwise from the lower left, with the first repeated to close the
    // outline, hence a corner count of 5.
    const int32_t pts[5][2] = {{b[0], b[1]}, {b[2], b[1]}, {b[2], b[3]}, {b[0], b[3]}, {b[0], b[1]}};
    setField(o.data(), ObsRec::cornerCount, int16_t(5));
    for (int k = 0; k < 5; ++k) {
        setField(element(o.data(), ObsRec::corners, k), ObsCorner::x, pts[k][0]);
        setField(element(o.data(), ObsRec::corners, k), ObsCorner::y, pts[k][1]);
    }
    UnionPut(DbKind::Obs, id, o.data());
    return id;
}

namespace {

// Names the parts by type with a separate count per letter, so both resistor shapes share R1, R2
// and so on, and all circuits share U. Only name, footprint and rotation are set here; the
// position is written at the end of buildPlacementBoard.
void createComps(std::vector<Part>& parts, const std::vector<int32_t>& fps) {
    std::map<std::string, int> serial;
    for (Part& p : parts) {
        const std::string prefix = p.shape == ShapeR || p.shape == Shape0603 ? "R"
                                   : p.shape == ShapeC                     ? "C"
                                   : p.shape == ShapeJ                     ? "J"
                                                                           : "U";
        uint8_t c[CompRec::size] = {};
        setField(c, CompRec::name, routetest::nameId(prefix + std::to_string(++serial[prefix])));
        setField(c, CompRec::footprint, int16_t(fps[size_t(p.shape)]));
        setField(c, CompRec::rotation, int16_t(p.turned ? 10800 : 0));
        // The id is kept in the part because connect() and the list of generated positions need
        // it.
        p.comp = CompCreate();
        CompPut(p.comp, c);
    }

}

// The clustered board: its parts, the generator's placement, the outline and the nets.
void clusterBoard(const BoardSpec& spec, std::mt19937_64& rng, const std::vector<int32_t>& fps,
                  std::vector<Part>& parts, PlacementBoard& board) {
    // The parts, cluster by cluster: a circuit, a connector in every fourth cluster, passives.
    const int clusters = std::max(1, (spec.components + spec.clusterSize - 1) / spec.clusterSize);
    // The cluster count is rounded up: 10 components in clusters of 4 give 3. spec.components is
    // an upper limit, tested before each part is added.
    for (int c = 0; c < clusters && int(parts.size()) < spec.components; ++c) {
        // Even clusters get an 8-pin circuit and odd ones a 14-pin one. Clusters 3, 7, 11 and so
        // on also get a connector.
        parts.push_back({c % 2 ? ShapeU14 : ShapeU8, c});
        if (c % 4 == 3 && int(parts.size()) < spec.components)
            parts.push_back({ShapeJ, c});
        // Counting starts at 2, for the circuit and the connector, so a cluster without a
        // connector ends up one part smaller. About two passives in three are resistors.
        for (int k = 2; k < spec.clusterSize && int(parts.size()) < spec.components; ++k)
            parts.push_back({rng() % 3 ? ShapeR : ShapeC, c});
    }
    createComps(parts, fps);

    // The generator's placement: each cluster's parts packed in a block, the blocks in rows.
    const int32_t gap = 50 * kMil, blockGap = 150 * kMil;
    std::vector<std::vector<int>> members(static_cast<size_t>(clusters));
    for (size_t i = 0; i < parts.size(); ++i)
        members[size_t(parts[i].cluster)].push_back(int(i));
    double area = 0;
    std::vector<Shelf> blocks;
    std::vector<std::pair<int32_t, int32_t>> blockSizes;
    for (const auto& m : members) {
        std::vector<std::pair<int32_t, int32_t>> boxes;
        double a = 0;
        for (int i : m) {
            const Shape& s = shapes()[size_t(parts[size_t(i)].shape)];
            boxes.push_back({(s.x2 - s.x1) * kMil, (s.y2 - s.y1) * kMil});
            a += double(boxes.back().first + gap) * (boxes.back().second + gap);
        }
        // The row width is 1.2 times the side of a square with the cluster's total area, gaps
        // included, but at least 700 mils. A total of 1,000,000 square mils gives rows of 1200
        // mils.
        blocks.push_back(
            shelfPack(boxes, std::max<int32_t>(snap(int32_t(std::sqrt(a) * 1.2)), 700 * kMil), gap));
        blockSizes.push_back({blocks.back().w, blocks.back().h});
        area += double(blocks.back().w + blockGap) * (blocks.back().h + blockGap);
    }
    const Shelf layout = shelfPack(blockSizes, int32_t(std::sqrt(area) * 1.1), blockGap);
    // Slack scales the packed size, and the extra 400 mils leave about 200 on each side once the
    // layout is centred.
    board.width = snap(int32_t(layout.w * spec.slack) + 400 * kMil);
    board.height = snap(int32_t(layout.h * spec.slack) + 400 * kMil);
    const int32_t ox = snap((board.width - layout.w) / 2), oy = snap((board.height - layout.h) / 2);
    for (size_t b = 0; b < blocks.size(); ++b)
        for (size_t k = 0; k < members[b].size(); ++k) {
            Part& p = parts[size_t(members[b][k])];
            const Shape& s = shapes()[size_t(p.shape)];
            // The packing gives lower left corners, while a part is placed by its origin, so the
            // outline's offset is taken off: R200 has x1 = -50 and its origin goes 50 mils right
            // of its corner. Snapping moves each part by at most half a grid step, so neighbours
            // 50 mils apart keep at least 25.
            p.x = snap(ox + layout.at[b].first + blocks[b].at[k].first - s.x1 * kMil);
            p.y = snap(oy + layout.at[b].second + blocks[b].at[k].second - s.y1 * kMil);
            board.generated.push_back({p.comp, p.x, p.y});
        }
    outline(board.width, board.height);

    // Nets: power first (a decoupling capacitor per circuit), then the cluster's pins in nets of
    // two or three, some reaching into another cluster.
    std::vector<std::vector<Pin>> free(static_cast<size_t>(clusters));
    std::vector<Pin> vcc, gnd;
    int netSerial = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        const Part& p = parts[i];
        const int n = int(shapes()[size_t(p.shape)].pads.size());
        for (int pin = 1; pin <= n; ++pin) {
            const bool circuit = p.shape == ShapeU8 || p.shape == ShapeU14;
            // The last pin of each row carries power: pins 4 and 8 on DIP8, 7 and 14 on DIP14.
            // Without power nets these pins join the cluster's free pins like the rest.
            if (spec.powerNets && circuit && pin == n / 2)
                gnd.push_back({int(i), pin});
            else if (spec.powerNets && circuit && pin == n)
                vcc.push_back({int(i), pin});
            else
                free[size_t(p.cluster)].push_back({int(i), pin});
        }
    }
    if (spec.powerNets) {
        // The decoupling capacitors: pin 1 on VCC, pin 2 on GND, one per circuit.
        for (size_t i = 0; i < parts.size(); ++i) {
            if (parts[i].shape != ShapeC)
                continue;
            auto& f = free[size_t(parts[i].cluster)];
            // The first capacitor of a cluster is recognised by `vcc` not yet holding a capacitor
            // from that cluster. Later capacitors keep their pins for signal nets, and a cluster
            // that drew no capacitor goes without.
            const bool first = std::none_of(vcc.begin(), vcc.end(), [&](const Pin& q) {
                return parts[size_t(q.part)].cluster == parts[i].cluster &&
                       parts[size_t(q.part)].shape == ShapeC;
            });
            if (!first)
                continue;
            // The pins must leave the free list, or they could be drawn again and end up on a
            // signal net as well.
            std::erase_if(f, [&](const Pin& q) { return q.part == int(i); });
            vcc.push_back({int(i), 1});
            gnd.push_back({int(i), 2});
        }
        connect(parts, vcc, weightedNet("VCC"));
        connect(parts, gnd, weightedNet("GND"));
    }
    for (int c = 0; c < clusters; ++c) {
        auto& f = free[size_t(c)];
        std::shuffle(f.begin(), f.end(), rng);
        // Pins are taken off the end of the shuffled list, so none is used twice. A net gets three
        // pins about one time in three when that many are left. Each round shortens the list by at
        // least one, even when a pin is handed back, so the loop ends; a last single pin stays
        // unconnected.
        while (f.size() >= 2) {
            std::vector<Pin> net;
            const size_t size = f.size() >= 3 && rng() % 3 == 0 ? 3 : 2;
            for (size_t k = 0; k < size; ++k) {
                net.push_back(f.back());
                f.pop_back();
            }
            if (clusters > 1 && std::uniform_real_distribution<double>(0, 1)(rng) < spec.interCluster) {
                // Picks one of the next three clusters, wrapping round: with 10 clusters, cluster
                // 9 reaches 0, 1 or 2. The offset runs from 1 to at most clusters - 1, so it never
                // comes back to c, and f and g are different lists.
                const int other =
                    int((size_t(c) + 1 + rng() % size_t(std::min(clusters - 1, 3))) % size_t(clusters));
                auto& g = free[size_t(other)];
                if (!g.empty()) {
                    // The pin from the other cluster takes the place of one of this cluster's,
                    // which goes back to the pins left.
                    f.push_back(net.back());
                    net.back() = g.back();
                    g.pop_back();
                }
            }
            connect(parts, net, weightedNet("N" + std::to_string(++netSerial)));
        }
    }

}

// The cells board: one part per 11 x 24 mm cell in serpentine order, nets from runs of
// neighbouring pads, the outline grown about its corner.
void cellBoard(const BoardSpec& spec, std::mt19937_64& rng, const std::vector<int32_t>& fps,
               std::vector<Part>& parts, PlacementBoard& board) {
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < spec.components; ++i) {
        // Gives about 60% 0603 parts, 30% SO8 and 10% DIP16. The test order on the next lines
        // means no turn is drawn for a DIP16, so changing it would change the rest of the board
        // for the same seed.
        const double u = unit(rng);
        const int shape = u < 0.6 ? Shape0603 : u < 0.9 ? ShapeSO8 : ShapeDIP16;
        parts.push_back({shape, 0});
        parts.back().turned = shape != ShapeDIP16 && rng() % 2 == 0;
    }
    createComps(parts, fps);
    const int32_t cellW = 433 * kMil, cellH = 945 * kMil; // 11 x 24 mm
    // Chosen so that the board comes out nearly square although the cells are tall. For 100 parts
    // the root is 14.8, giving 15 columns and 7 rows: about 6495 by 6615 mils.
    const int columns = std::max(1, int(std::lround(std::sqrt(spec.components * double(cellH) / cellW))));
    const int rows = (spec.components + columns - 1) / columns;
    for (size_t i = 0; i < parts.size(); ++i) {
        // Every second row runs backwards, so parts next to each other in the list are neighbours
        // on the board. With 15 columns, part 15 goes to column 14 of row 1, right above part 14.
        // The nets are cut from runs in this order and so stay local.
        Part& p = parts[i];
        const int row = int(i) / columns, k = int(i) % columns;
        const int column = row % 2 ? columns - 1 - k : k;
        // The outline's middle is half the sum of its opposite edges. An unturned SO8 spans
        // -40..253, so its origin goes 106.5 mils left of the cell's centre before snapping.
        const auto o = outlineOf(p);
        // The part's place outline centred in its cell.
        p.x = snap(column * cellW + cellW / 2 - (o[0] + o[2]) * kMil / 2);
        p.y = snap(row * cellH + cellH / 2 - (o[1] + o[3]) * kMil / 2);
        board.generated.push_back({p.comp, p.x, p.y});
    }
    // Growth enlarges only the outline. The parts stay in their cells from the lower left corner,
    // so any extra room is at the right and the top.
    board.width = snap(int32_t(columns * cellW * spec.cellGrowth));
    board.height = snap(int32_t(rows * cellH * spec.cellGrowth));
    outline(board.width, board.height);

    // Ground and supply first, a pad at a time; of the other pads, one in eight on no net and the
    // rest in runs of 64 in the parts' order, each run shuffled and cut into nets of 2 to 5 pads.
    std::vector<Pin> gnd, vcc, run;
    int netSerial = 0;
    auto flush = [&] {
        std::shuffle(run.begin(), run.end(), rng);
        while (run.size() >= 2) {
            size_t size = 2 + rng() % 4;
            // Takes everything left when fewer than two pads would remain, so no single pad is
            // stranded. With 6 left and a size of 5, the net gets all 6; with 2 left it gets 2.
            if (run.size() < size + 2)
                size = run.size();
            std::vector<Pin> net(run.end() - std::ptrdiff_t(size), run.end());
            run.resize(run.size() - size);
            connect(parts, net, weightedNet("N" + std::to_string(++netSerial)));
        }
        run.clear();
    };
    for (size_t i = 0; i < parts.size(); ++i) {
        const int n = int(shapes()[size_t(parts[i].shape)].pads.size());
        bool power = false; // a two-pad part keeps one pad for a signal
        for (int pin = 1; pin <= n; ++pin) {
            const double u = unit(rng);
            // Below 0.15 the pad goes to GND, from 0.15 to 0.2 to VCC. A two-pad part that already
            // has a power pad falls through and its second pad becomes a signal, as the next test
            // starts at 0.2.
            if (u < 0.2 && !(n == 2 && power)) {
                (u < 0.15 ? gnd : vcc).push_back({int(i), pin});
                power = true;
                continue;
            }
            if (u >= 0.2 && u < 0.3)
                continue; // one pad in ten on no net, which keeps 8000 parts within the design's connections
            run.push_back({int(i), pin});
            if (run.size() == 64)
                flush();
        }
    }
    // Uses up the last run, which is shorter than 64 pads. A single pad left in it is dropped
    // without a net.
    flush();
    connect(parts, gnd, weightedNet("GND"));
    connect(parts, vcc, weightedNet("VCC"));
}

} // namespace

// The same spec gives the same board with one standard library. The distributions and std::shuffle
// may draw differently in another, so exact coordinates should not be compared across platforms.
PlacementBoard buildPlacementBoard(const BoardSpec& spec) {
    std::mt19937_64 rng(spec.seed);
    routetest::startRoutingDesign("placement.qel", 2);
    padstack(1, "VIA24", 12 * kMil);
    const int32_t pad = ThruCreate();
    padstack(pad, "PAD24", 12 * kMil);
    const int32_t smdPad = ThruCreate();
    padstack(smdPad, "SMD24", 12 * kMil, true);
    // The header is read, changed and written back, so its other fields are kept. The grids must
    // equal kGrid, because the generators' positions are multiples of it.
    DbRec h;
    DbGet(&h);
    h.gridDiv = kGrid;
    h.placeGrid[0] = h.placeGrid[1] = kGrid;
    h.backupAfterPass = 0;
    DbPut(&h);
    std::vector<int32_t> fps;
    for (const Shape& s : shapes())
        fps.push_back(footprint(s, s.smd ? smdPad : pad));

    std::vector<Part> parts;
    PlacementBoard board;
    if (spec.kind == BoardKind::Cells)
        cellBoard(spec, rng, fps, parts, board);
    else
        clusterBoard(spec, rng, fps, parts, board);

    // The components at the generator's places, or beside the board, not placed.
    int32_t aside = board.width + 500 * kMil, asideY = 0;
    // Parts that are not to be placed are stacked in columns starting 500 mils right of the board,
    // 50 mils apart, and flagged as unplaced. Once a column passes the board's height the next
    // starts 1200 mils further on, well clear of the widest outline, 400 mils.
    for (const Part& p : parts) {
        uint8_t c[CompRec::size];
        CompGet(p.comp, c);
        if (spec.placed) {
            setField(c, CompRec::x, p.x);
            setField(c, CompRec::y, p.y);
        } else {
            const auto o = outlineOf(p);
            // Subtracting the outline's low edges puts the corner of the box, not the part's
            // origin, at the chosen spot.
            setField(c, CompRec::x, aside - o[0] * kMil);
            setField(c, CompRec::y, asideY - o[1] * kMil);
            setField(c, CompRec::state, uint16_t(CompStateUnplaced));
            asideY += (o[3] - o[1] + 50) * kMil;
            if (asideY > board.height) {
                asideY = 0;
                aside += 1200 * kMil;
            }
        }
        CompPut(p.comp, c);
    }
    // Runs after the last component is written, so the derived data is worked out from the final
    // positions.
    DbRepair();
    TraceAllReconn();
    DbCalcAllMinMax();
    return board;
}

// Moves components to the given origins, leaving rotation and side as they are. Locked and fixed
// ones are skipped silently, even if listed. A moved part loses its unplaced flag and its cluster
// but keeps its other state bits.
void placeAt(const std::vector<Position>& positions) {
    for (const Position& p : positions) {
        uint8_t c[CompRec::size];
        CompGet(p.comp, c);
        if (getField(c, CompRec::state) & (CompStateLocked | CompStateFixed))
            continue;
        setField(c, CompRec::x, p.x);
        setField(c, CompRec::y, p.y);
        setField(c, CompRec::state, uint16_t(getField(c, CompRec::state) & ~CompStateUnplaced));
        setField(c, CompRec::cluster, int16_t(0));
        CompPut(p.comp, c);
    }
    DbRepair();
}

// Puts each movable component at a random spot inside the outline where its box overlaps no other.
// Returns false if some part found none; that part keeps its old position, and the rest are still
// placed.
bool randomLegalPlacement(uint64_t seed) {
    std::mt19937_64 rng(seed);
    DbRec h;
    DbGet(&h);
    std::vector<uint8_t> o(ObsRec::bufferSize);
    DbBox board{0, 0, 0, 0};
    for (int32_t id = ObsBoardFirst(); id > 0; id = ObsNext(id)) {
        ObsGet(id, o.data());
        if (getField(o.data(), ObsRec::obsKind) == ObsKindBoardOutline)
            board = getBox(o.data(), ObsRec::extents);
    }
    // Boxes are filed by 500 mil squares so that a test looks only at nearby parts. A box is
    // listed in every square it touches, so two overlapping boxes always share one: 400..1100 mils
    // covers squares 0, 1 and 2.
    const int32_t cell = 500 * kMil;
    std::map<std::pair<int32_t, int32_t>, std::vector<CompBox>> grid;
    auto cells = [&](const CompBox& b, auto&& f) {
        for (int32_t i = b.x1 / cell; i <= b.x2 / cell; ++i)
            for (int32_t j = b.y1 / cell; j <= b.y2 / cell; ++j)
                f(grid[{i, j}]);
    };
    // The comparisons are strict, so boxes may touch along an edge. The side is not looked at:
    // parts on opposite sides are kept apart too.
    auto free = [&](const CompBox& b) {
        bool ok = true;
        cells(b, [&](std::vector<CompBox>& list) {
            for (const CompBox& q : list)
                ok = ok && !(b.x1 < q.x2 && q.x1 < b.x2 && b.y1 < q.y2 && q.y1 < b.y2);
        });
        return ok;
    };
    std::vector<std::pair<int32_t, CompBox>> movable;
    for (int32_t c = 1; c <= h.compCount; ++c) {
        uint8_t r[CompRec::size];
        CompGet(c, r);
        const CompBox b = boxOf(c);
        // Parts that may not move are entered in the grid before the first random try, so that the
        // movable ones avoid them.
        if (getField(r, CompRec::state) & (CompStateLocked | CompStateFixed))
            cells(b, [&](std::vector<CompBox>& list) { list.push_back(b); });
        else
            movable.push_back({c, b});
    }
    // Largest area first, as big parts are hard to fit once small ones are scattered about. The
    // product is taken in 64 bits because areas in base units can exceed 32.
    std::sort(movable.begin(), movable.end(), [](const auto& a, const auto& b) {
        return int64_t(a.second.x2 - a.second.x1) * (a.second.y2 - a.second.y1) >
               int64_t(b.second.x2 - b.second.x1) * (b.second.y2 - b.second.y1);
    });
    bool all = true;
    for (const auto& [c, b0] : movable) {
        uint8_t r[CompRec::size];
        CompGet(c, r);
        const int32_t w = b0.x2 - b0.x1, hgt = b0.y2 - b0.y1;
        // The distance from the box's corner to the origin. It stays the same as the part only
        // shifts, so it turns a chosen corner back into a position for the record.
        const int32_t dx = getField(r, CompRec::x) - b0.x1, dy = getField(r, CompRec::y) - b0.y1;
        bool placed = false;
        for (int attempt = 0; attempt < 5000 && !placed; ++attempt) {
            // The number of whole grid steps the box can move inside the outline. A part 300 mils
            // wide on a board of 4000 has 148, so 149 possible places, both ends included.
            const int32_t spanX = (board.right - board.left - w) / kGrid,
                          spanY = (board.top - board.bottom - hgt) / kGrid;
            if (spanX < 0 || spanY < 0)
                break;
            const int32_t x1 = board.left + int32_t(rng() % uint64_t(spanX + 1)) * kGrid;
            const int32_t y1 = board.bottom + int32_t(rng() % uint64_t(spanY + 1)) * kGrid;
            const CompBox b{x1, y1, x1 + w, y1 + hgt, false};
            if (!free(b))
                continue;
            // Filed at once, so that later parts keep clear of this one.
            cells(b, [&](std::vector<CompBox>& list) { list.push_back(b); });
            setField(r, CompRec::x, x1 + dx);
            setField(r, CompRec::y, y1 + dy);
            setField(r, CompRec::state, uint16_t(getField(r, CompRec::state) & ~CompStateUnplaced));
            CompPut(c, r);
            placed = true;
        }
        all = all && placed;
    }
    DbRepair();
    return all;
}

// The distinct pad positions of a net's pins.
std::vector<std::pair<int32_t, int32_t>> netPads(int32_t net) {
    // A set, because an inner pin of a chain appears in two connections and must count once. Pads
    // at the same spot also merge, and the points come out sorted, whatever the order of the
    // connections.
    std::set<std::pair<int32_t, int32_t>> pts;
    for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
        const auto* r = static_cast<const uint8_t*>(ConnGetPtr(id));
        for (const ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
            const int16_t comp = getField(r, ConnRec::comp(end)), pin = getField(r, ConnRec::pin(end));
            // An end without a component has no pad to look up.
            if (comp < 1)
                continue;
            uint8_t c[CompRec::size], pad[SymPad::size];
            CompGet(comp, c);
            SymGetPad(c, pin, pad);
            pts.insert({getField(pad, SymPad::x), getField(pad, SymPad::y)});
        }
    }
    return {pts.begin(), pts.end()};
}

// Sums, over all nets, the shortest total of straight lines that joins the net's pads, in base
// units. Real connections are chains in the order they were made, so this measures the placement
// and not that order. It repairs and retraces the design first, so it is not a read-only call.
double minimumRatsnest() {
    DbRepair();
    TraceAllReconn();
    DbRec h;
    DbGet(&h);
    double total = 0;
    for (int32_t net = 1; net <= h.netCount; ++net) {
        const std::vector<std::pair<int32_t, int32_t>> p = netPads(net);
        if (p.size() < 2)
            continue;
        // Prim's algorithm over the pads.
        std::vector<double> best{0.0};
        // Pad 0 has cost 0 and is therefore taken first, adding nothing; the others start out of
        // reach until a pad in the tree gives them a distance.
        best.resize(p.size(), 1e300);
        std::vector<char> in(p.size(), 0);
        for (size_t k = 0; k < p.size(); ++k) {
            size_t u = p.size();
            // Finds the nearest pad not yet joined, with u == p.size() meaning none found so far.
            // For pads (0,0), (3,0) and (3,4) the steps add 0, 3 and 4, so the net counts 7 and
            // the diagonal of 5 is not used.
            for (size_t i = 0; i < p.size(); ++i)
                if (!in[i] && (u == p.size() || best[i] < best[u]))
                    u = i;
            in[u] = 1;
            total += best[u];
            // The new pad may lie closer to the remaining ones than the earlier ones did, so their
            // distances are lowered where it helps.
            for (size_t i = 0; i < p.size(); ++i)
                if (!in[i])
                    best[i] = std::min(best[i], std::hypot(double(p[i].first) - p[u].first,
                                                           double(p[i].second) - p[u].second));
        }
    }
    return total;
}
// Writes one line with the corners of each board outline, then one per placed component with its
// name, side and box, all in base units. Unplaced components are left out.
std::string describePlacement() {
    DbRec h;
    DbGet(&h);
    std::ostringstream out;
    std::vector<uint8_t> o(ObsRec::bufferSize);
    for (int32_t id = ObsBoardFirst(); id > 0; id = ObsNext(id)) {
        ObsGet(id, o.data());
        if (getField(o.data(), ObsRec::obsKind) != ObsKindBoardOutline)
            continue;
        out << "outline";
        for (int i = 0, n = getField(o.data(), ObsRec::cornerCount); i < n; ++i)
            out << ' ' << getField(element(o.data(), ObsRec::corners, i), ObsCorner::x) << ' '
                << getField(element(o.data(), ObsRec::corners, i), ObsCorner::y);
        out << '\n';
    }
    for (int32_t c = 1; c <= h.compCount; ++c) {
        uint8_t r[CompRec::size];
        CompGet(c, r);
        if (getField(r, CompRec::state) & CompStateUnplaced)
            continue;
        const CompBox b = boxOf(c);
        out << "comp " << NameStr(NameId(getField(r, CompRec::name))) << ' ' << (b.bottom ? "bottom" : "top")
            << ' ' << b.x1 << ' ' << b.y1 << ' ' << b.x2 << ' ' << b.y2 << '\n';
    }
    return out.str();
}

// Writes one line per net in id order. A net without pads still gets its line, so line k belongs
// to net k. Unlike minimumRatsnest it repairs nothing first and reads the records as they stand.
std::string describeNetPads() {
    DbRec h;
    DbGet(&h);
    std::ostringstream out;
    for (int32_t net = 1; net <= h.netCount; ++net) {
        out << "net";
        for (const auto& [x, y] : netPads(net))
            out << ' ' << x << ' ' << y;
        out << '\n';
    }
    return out.str();
}

} // namespace placetest
