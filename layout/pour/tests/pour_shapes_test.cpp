// Fills round shapes that hand-made boards rarely hold, checked by shapely from the fill's strokes
// and the board's records: tracks bent at 45 degrees and at other angles, and outlines with reflex
// corners whose extents define the fill.
#include "pour_fixture.h"

#include <numbers>
#include <random>

namespace {

using namespace boarddb;
using namespace pourtest;

// A polyline of `corners` points from (x, y), each leg `lo`..`hi` mils long in a direction that
// turns by a multiple of 45 degrees (or any angle when `anyAngle`), kept within `box` mils of
// the start.
std::vector<std::pair<int32_t, int32_t>> randomPath(std::mt19937_64& rng, int32_t x, int32_t y, int corners,
                                                    bool anyAngle, int32_t box) {
    std::uniform_int_distribution<int> legs(100, 500), turn(-3, 3), angle(0, 359);
    std::vector<std::pair<int32_t, int32_t>> pts{{x, y}};
    double heading = 0, px = x, py = y;
    for (int k = 1; k < corners; ++k) {
        heading += anyAngle ? angle(rng) * std::numbers::pi / 180 : turn(rng) * std::numbers::pi / 4;
        const double len = legs(rng) * kMil;
        double nx = px + len * std::cos(heading), ny = py + len * std::sin(heading);
        if (std::abs(nx - x) > box * kMil || std::abs(ny - y) > box * kMil)
            nx = px - len * std::cos(heading), ny = py - len * std::sin(heading), heading += std::numbers::pi;
        px = nx, py = ny;
        pts.emplace_back(int32_t(std::lround(px)), int32_t(std::lround(py)));
    }
    return pts;
}

// A pad (a one-pad footprint of the via padstack) at (x, y); its component.
int16_t placePad(const pcbgen::Board& board, int32_t x, int32_t y) {
    static int serial = 0;
    const int32_t fp =
        pcbgen::addFootprint(("PAD" + std::to_string(++serial)).c_str(), {{0, 0, board.viaPadstack}});
    uint8_t c[CompRec::size] = {};
    setField(c, CompRec::x, x);
    setField(c, CompRec::y, y);
    setField(c, CompRec::footprint, int16_t(fp));
    setField(c, CompRec::name, int32_t(NameCreate(("BEND" + std::to_string(serial)).c_str())));
    const int32_t id = CompCreate();
    CompPut(id, c);
    return int16_t(id);
}

// A routed track of a net of its own between two new pads, on layer 1 through the points.
void addTrack(const pcbgen::Board& board, const std::vector<std::pair<int32_t, int32_t>>& points,
              int32_t width) {
    std::vector<pcbgen::Corner> corners;
    for (size_t k = 0; k < points.size(); ++k)
        corners.push_back({points[k].first, points[k].second, k + 1 < points.size() ? 1 : 0, 0,
                           k + 1 < points.size() ? width : 0});
    pcbgen::addConnection(NetCreate(), placePad(board, points.front().first, points.front().second), 1,
                          placePad(board, points.back().first, points.back().second), 1, corners);
}

// A pad of the pour's net at (x, y), joined to one of the board's, so that the fill round it is
// no island.
void addGroundPad(const pcbgen::Board& board, int32_t x, int32_t y) {
    std::vector<uint8_t> c(ConnRec::bufferSize);
    for (int32_t id = ConnNetFirst(board.groundNet); id > 0; id = ConnNetNext(id)) {
        ConnGet(id, c.data());
        if (getField(c.data(), ConnRec::fromComp) <= 0)
            continue;
        const uint8_t* k = element(c.data(), ConnRec::corners, 0);
        pcbgen::addConnection(
            board.groundNet, placePad(board, x, y), 1, getField(c.data(), ConnRec::fromComp),
            getField(c.data(), ConnRec::fromPin),
            {{x, y, 0, 0, 0}, {getField(k, ConnCorner::x), getField(k, ConnCorner::y), 0, 0, 0}});
        return;
    }
}

// Tracks laid from (x0, y0) under a pour of the ground net with a 10-mil clearance and four pads
// of that net round them; the fill checked by shapely.
class PourRound : public PourSmall {
protected:
    void fillAndCheck(int32_t x0, int32_t y0, int32_t width, const std::string& name) {
        for (int k = 0; k < 4; ++k)
            addGroundPad(board, x0 + (k % 2 ? 1500 : -200) * kMil, y0 + (k / 2 ? 1000 : -400) * kMil);
        PourSpec s;
        s.net = board.groundNet;
        s.clearance = 10 * kMil;
        s.width = width;
        s.corners = rect(x0 - 400 * kMil, y0 - 600 * kMil, x0 + 1800 * kMil, y0 + 1200 * kMil);
        pcb::PourFillRec* f = fill(addPour(s));
        ASSERT_NE(f, nullptr) << (pcb::PourMessages().empty() ? "" : pcb::PourMessages().back());
        const std::string out = shapelyCheck(*f, board.groundNet, 1, s.clearance, 8 * kMil, name);
        EXPECT_EQ(out.rfind("ok", 0), 0u) << out;
    }
};

// Round a bend between a straight and a 45-degree segment the copper stayed inside the other
// segment's clearance: the connection of the report, then random bent tracks (at 45 degrees,
// then at any angle).
TEST_F(PourRound, CopperKeepsItsClearanceFromTracksBentAtAnyAngle) {
    TSN_REQUIRE_PYTHON("shapely");
    for (uint64_t seed = 0; seed <= 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TearDown();
        SetUp();
        const int32_t x0 = h.maxX + 300 * kMil, y0 = h.minY + 600 * kMil;
        std::mt19937_64 rng(seed);
        if (seed == 0) {
            addTrack(board, {{x0, y0}, {x0 + 600 * kMil, y0}, {x0 + 1000 * kMil, y0 + 400 * kMil}},
                     12 * kMil);
        } else {
            for (int t = 0; t < 3; ++t)
                addTrack(board, randomPath(rng, x0 + t * 300 * kMil, y0, 3 + int(rng() % 4), seed > 2, 500),
                         (8 + 4 * int(rng() % 3)) * kMil);
        }
        fillAndCheck(x0, y0, (seed ? 20 : 10) * kMil, "bends-" + std::to_string(seed));
    }
}

// A routed arc of a net of its own between two new pads on layer 1: from (x1, y1) about (cx, cy)
// to the point at `degrees` (less than 180, either way round) from the start.
void addArcTrack(const pcbgen::Board& board, int32_t x1, int32_t y1, int32_t cx, int32_t cy, double degrees,
                 int32_t width) {
    const double a = std::atan2(y1 - cy, x1 - cx) + degrees * std::numbers::pi / 180;
    const double r = std::hypot(x1 - cx, y1 - cy);
    const int32_t x2 = cx + int32_t(std::lround(r * std::cos(a))),
                  y2 = cy + int32_t(std::lround(r * std::sin(a)));
    addTrack(board, {{x1, y1}, {cx, cy}, {x2, y2}}, width);
    DbRec hd;
    DbGet(&hd);
    std::vector<uint8_t> c(ConnRec::bufferSize);
    ConnGet(hd.connCount, c.data());
    uint8_t* centre = element(c.data(), ConnRec::corners, 1);
    setField(centre, ConnCorner::flags, uint16_t(getField(centre, ConnCorner::flags) | ConnCornerArcCentre));
    setField(c.data(), ConnRec::flags, uint16_t(getField(c.data(), ConnRec::flags) | ConnFlagArcs));
    ConnPut(hd.connCount, c.data());
}

// Arc tracks of other nets across a pour keep their clearance round the whole bend, also where
// the arc bulges away from its chord: a quarter circle, then random arcs either way round.
TEST_F(PourRound, CopperKeepsItsClearanceFromArcTracks) {
    TSN_REQUIRE_PYTHON("shapely");
    for (uint64_t seed = 0; seed <= 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TearDown();
        SetUp();
        const int32_t x0 = h.maxX + 300 * kMil, y0 = h.minY + 600 * kMil;
        std::mt19937_64 rng(seed);
        if (seed == 0) {
            addArcTrack(board, x0 + 900 * kMil, y0, x0 + 500 * kMil, y0, -90, 12 * kMil);
        } else {
            std::uniform_int_distribution<int> radius(150, 450), start(0, 359), sweep(30, 170);
            for (int t = 0; t < 2; ++t) {
                const int32_t cx = x0 + (300 + 800 * t) * kMil, cy = y0 + 300 * kMil;
                const double r = radius(rng) * kMil, a = start(rng) * std::numbers::pi / 180;
                addArcTrack(board, cx + int32_t(std::lround(r * std::cos(a))),
                            cy + int32_t(std::lround(r * std::sin(a))), cx, cy,
                            (rng() % 2 ? 1 : -1) * sweep(rng), (8 + 4 * int(rng() % 3)) * kMil);
            }
        }
        fillAndCheck(x0, y0, 10 * kMil, "arcs-" + std::to_string(seed));
    }
}

// An outline of `n` corners round (x, y) at random radii: many of its corners are reflex.
std::vector<std::pair<int32_t, int32_t>> starOutline(std::mt19937_64& rng, int32_t x, int32_t y, int n) {
    std::uniform_int_distribution<int> radius(150, 700);
    std::vector<std::pair<int32_t, int32_t>> pts;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * std::numbers::pi * k / n;
        const double r = radius(rng) * kMil;
        pts.emplace_back(int32_t(std::lround(x + r * std::cos(a))),
                         int32_t(std::lround(y + r * std::sin(a))));
    }
    pts.push_back(pts.front());
    return pts;
}

TEST_F(PourSmall, WithExtentsDefiningTheAreaTheCopperStaysInsideReflexCorners) {
    TSN_REQUIRE_PYTHON("shapely");
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TearDown();
        SetUp();
        std::mt19937_64 rng(seed);
        PourSpec s; // without a net, so that every piece of copper stays
        s.flags = pcb::PourOptionExtentsDefine;
        s.width = (seed % 2 ? 10 : 20) * kMil;
        s.corners = starOutline(rng, h.maxX + 1000 * kMil, h.minY + 1000 * kMil, 7 + int(rng() % 6));
        pcb::PourFillRec* f = fill(addPour(s, "STAR"));
        ASSERT_NE(f, nullptr) << (pcb::PourMessages().empty() ? "" : pcb::PourMessages().back());
        const std::string out =
            shapelyCheck(*f, 0, 1, s.clearance, 8 * kMil, "star-" + std::to_string(seed), true);
        EXPECT_EQ(out.rfind("ok", 0), 0u) << out;
    }
}

} // namespace
