/*
 * Checks the design statistics against figures worked out separately, either by walking the
 * database records or from track geometry with a known length. Each test builds a board in the
 * active database, runs pcb::recalc and then reads the results through designStatistics and
 * StatisticsReport. Both deliver what the last run left behind, so recalc has to come first. One
 * test stops the run halfway to see which report rows are left out.
 */
#include "board_generator.h"
#include "engine_fixture.h"
#include "walkthrough_board.h"

#include "pcb/preferences.h"
#include "pcb/routed_length.h"
#include "pcb/statistics.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <numbers>
#include <set>

namespace {

using namespace boarddb;

class Statistics : public pcbtest::EngineFixture {};

// The figures taken from the records directly.
struct Counted {
    // Lengths are in base units and the area in square base units, the same as the statistics they
    // are compared with.
    long components = 0, pins = 0, nets = 0, routedSegments = 0, vias = 0;
    double firstToLast = 0, unrouted = 0, area = 0;
};

// Walks the records without using the statistics code, so that an error there cannot hide in both
// figures. Record ids start at 1 and run up to and including the header's count.
Counted countRecords() {
    Counted c;
    DbRec h;
    DbGet(&h);
    for (int32_t id = 1; id <= h.compCount; ++id) {
        uint8_t comp[CompRec::size];
        CompGet(id, comp);
        ++c.components;
        // Components store no pin count; it comes from the pads of the footprint they use.
        c.pins += SymPads(getField(comp, CompRec::footprint));
    }
    for (int32_t n = 1; n <= h.netCount; ++n) {
        uint8_t net[NetRec::size];
        NetGet(n, net);
        c.nets += !(getField(net, NetRec::flags) & NetFlagDisabled);
    }
    // Positions are kept as a set per net: two connections of one net that meet at the same via
    // count it once, while vias of different nets at one point count separately.
    std::map<int, std::set<std::pair<int32_t, int32_t>>> viasByNet;
    std::vector<uint8_t> r(size_t{ConnRec::bufferSize});
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, r.data());
        const int n = getField(r.data(), ConnRec::cornerCount);
        auto x = [&](int i) { return getField(element(r.data(), ConnRec::corners, i), ConnCorner::x); };
        auto y = [&](int i) { return getField(element(r.data(), ConnRec::corners, i), ConnCorner::y); };
        // Lengths here are measured along the axes: from (0, 0) to (300, 400) is 700, not 500. The
        // difference is taken in 64 bits because two int32 coordinates far apart could overflow.
        c.firstToLast += std::llabs(int64_t(x(0)) - x(n - 1)) + std::llabs(int64_t(y(0)) - y(n - 1));
        for (int i = 0; i < n; ++i) {
            const uint8_t* k = element(r.data(), ConnRec::corners, i);
            if (getField(k, ConnCorner::via))
                viasByNet[getField(r.data(), ConnRec::net)].insert({x(i), y(i)});
            // A corner's layer belongs to the stretch that starts there, and layer 0 means
            // unrouted. Three corners with layers 1, 0, 0 give one routed segment and one unrouted
            // stretch; the last corner starts none.
            if (i + 1 < n) {
                if (getField(k, ConnCorner::layer))
                    ++c.routedSegments;
                else
                    c.unrouted += std::llabs(int64_t(x(i)) - x(i + 1)) + std::llabs(int64_t(y(i)) - y(i + 1));
            }
        }
    }
    for (const auto& [net, positions] : viasByNet)
        c.vias += long(positions.size());
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
        ObsGet(id, o.data());
        // The first board outline without an owner decides, and its area is that of the enclosing
        // box, not of the outline's shape. Without such an outline the area stays 0.
        if (getField(o.data(), ObsRec::obsKind) == ObsKindBoardOutline && getField(o.data(), ObsRec::owner) <= 0) {
            const DbBox e = getBox(o.data(), ObsRec::extents);
            c.area = double(int64_t(e.right) - e.left) * double(int64_t(e.top) - e.bottom);
            break;
        }
    }
    return c;
}

// Works on whatever board is active. It returns void because the ASSERT macros need that, and a
// failed ASSERT leaves this helper, not the calling test.
void expectFiguresMatchTheRecords() {
    ASSERT_EQ(pcb::recalc(), 1);
    const pcb::DesignStatistics& s = pcb::designStatistics();
    const Counted c = countRecords();
    DbRec h;
    DbGet(&h);
    EXPECT_TRUE(s.connectionsDone && s.netsDone);
    EXPECT_EQ(s.components.all, c.components);
    // The four groups must split the components without gap or overlap, so their sum is the total;
    // the three connection states below are held to the same rule.
    EXPECT_EQ(s.placed.all + s.hidden.all + s.cluster.all + s.offBoard.all, c.components);
    EXPECT_EQ(s.pins.all, c.pins);
    EXPECT_EQ(s.enabledNets, c.nets);
    EXPECT_EQ(s.complete.all + s.unrouted.all + s.remaining.all, h.connCount);
    EXPECT_EQ(s.routedSegments.all, c.routedSegments);
    EXPECT_EQ(s.vias.all, c.vias);
    EXPECT_DOUBLE_EQ(s.firstToLast.all, c.firstToLast);
    EXPECT_DOUBLE_EQ(s.unroutedLength.all, c.unrouted);
    // An area of 0 means that no outline was found, and then there is nothing to compare.
    if (c.area > 0) {
        EXPECT_DOUBLE_EQ(s.boardArea, c.area);
    }
    std::map<int, std::string> labels;
    pcb::StatisticsReport([&](int row, int column, const std::string& text) {
        // Column 2 carries the figures of all objects, column 0 the row labels and column 1 the
        // enabled objects.
        if (column == 2)
            labels[row] = text;
    });
    EXPECT_EQ(labels.size(), 36u) << "every row is written after a whole run";
    EXPECT_EQ(labels[3], std::to_string(c.pins));
    EXPECT_EQ(labels[21], std::to_string(c.vias));
}

TEST_F(Statistics, ExampleBoardFiguresEqualTheRecords) {
    walkthrough::Design design;
    ASSERT_TRUE(walkthrough::readAliases((tsn::test::projectDir() / "examples/amplifier/amplifier.als").c_str(),
                                         design, false));
    walkthrough::buildBoard(design);
    expectFiguresMatchTheRecords();
}

TEST_F(Statistics, GeneratedBoardFiguresEqualTheRecords) {
    pcbgen::generateBoard({.components = 800, .seed = 12});
    expectFiguresMatchTheRecords();
    const pcb::DesignStatistics& s = pcb::designStatistics();
    // Makes sure that the generated board has both finished and unrouted connections, so that the
    // comparisons above did not just match zero with zero.
    EXPECT_GT(s.complete.all, 0);
    EXPECT_GT(s.unrouted.all, 0);
}

TEST_F(Statistics, EscapeLeavesTheConnectionRowsOut) {
    pcbgen::generateBoard({.components = 200, .seed = 2});
    auto& host = pcb::headlessHost();
    // The reset at the start reads ESC away; a key pressed during the run stops it.
    host.tickStep = 0;
    struct PressingHost : pcb::HeadlessHost {
        int polls = 0;
        bool keyPressedSincePoll(pcb::PollKey key) override {
            // Other keys are not counted. The first eight polls for Escape answer no and the ninth
            // and later ones yes, which lets the run get going before it is stopped.
            return key == pcb::PollKey::Escape && ++polls > 8;
        }
    } pressing;
    pcb::setHost(&pressing);
    pcb::recalc();
    // The pressing host is a local object, so it is taken out again before the test ends.
    pcb::setHost(nullptr);
    EXPECT_FALSE(pcb::designStatistics().connectionsDone);
    std::set<int> rows;
    pcb::StatisticsReport([&](int row, int, const std::string&) { rows.insert(row); });
    // Rows 14 and 21 depend on the unfinished connection pass and must be missing rather than show
    // partial sums; row 28 does not and is still written.
    EXPECT_FALSE(rows.count(14));
    EXPECT_FALSE(rows.count(21));
    EXPECT_TRUE(rows.count(28));
}

// The routed length row is the straight length of the copper, arcs along their curve, and
// tracks laid over one another on one line (in any direction) counted once.
TEST_F(Statistics, RoutedLengthIsTheStraightLengthOfTheCopper) {
    // The layer applies to the stretch from this corner to the next, which is why the last corner
    // of each track has layer 0.
    struct Corner {
        int32_t x, y;
        uint8_t layer;
        uint16_t flags = 0;
    };
    const int32_t mil = 60; // base units of the new design
    // Expected lengths come from plain geometry: 250 by 600 mil is a 650 mil diagonal. The
    // overlapping diagonals cover 0 to 1000 and 500 to 1500 on each axis, together 1500 times the
    // root of 2. The arc adds a quarter of 2000 pi, that is 500 pi, to its 500 mil lead.
    const struct {
        const char* what;
        std::vector<std::vector<Corner>> tracks;
        double mils;
        const char* row; // row 34 in inches, where the case names it
    } cases[] = {
        {"one 45-degree track", {{{0, 0, 1}, {1000 * mil, 1000 * mil, 0}}}, 1000 * std::sqrt(2.0), "    1.4"},
        {"0.25 by 0.6 inch", {{{0, 0, 1}, {250 * mil, 600 * mil, 0}}}, 650, nullptr},
        {"level tracks over one another",
         {{{0, 0, 1}, {1000 * mil, 0, 0}}, {{0, 0, 1}, {1500 * mil, 0, 0}}}, 1500, "    1.5"},
        {"diagonal tracks over one another, one drawn backwards",
         {{{0, 0, 1}, {1000 * mil, 1000 * mil, 0}}, {{1500 * mil, 1500 * mil, 1}, {500 * mil, 500 * mil, 0}}},
         1500 * std::sqrt(2.0), nullptr},
        {"the same line on two layers counts twice",
         {{{0, 0, 1}, {300 * mil, 400 * mil, 0}}, {{0, 0, 2}, {300 * mil, 400 * mil, 0}}}, 1000, nullptr},
        {"a quarter circle of 1000 mil and its lead",
         {{{1000 * mil, -500 * mil, 1}, {1000 * mil, 0, 1}, {0, 0, 1, ConnCornerArcCentre}, {0, 1000 * mil, 0}}},
         500 + 500 * std::numbers::pi, nullptr},
        {"an unrouted stretch is no copper", {{{0, 0, 0}, {1000 * mil, 1000 * mil, 0}}}, 0, "    0.0"},
    };
    for (const auto& c : cases) {
        // Every case gets its own database, since the total covers the whole board and would
        // otherwise include the tracks of earlier cases.
        CreateDatabase("lengths.qel");
        DbRec h;
        DbGet(&h);
        h.viaPadstackCount = h.padstackCount = 2;
        DbPut(&h);
        DbInit();
        // Two levels are made because one case lays a track on layer 2.
        LevCreate();
        LevCreate();
        const int32_t net = NetCreate();
        // Each track runs between the pads of two one-pad parts, so that it is whole.
        const int32_t pad = pcbgen::addFootprint("END", {{0, 0, 1}});
        // The footprint's single pad sits at its origin, so placing the part at a track's end puts
        // the pad exactly there.
        const auto part = [&](int32_t x, int32_t y) {
            uint8_t p[CompRec::size] = {};
            setField(p, CompRec::footprint, int16_t(pad));
            setField(p, CompRec::x, x);
            setField(p, CompRec::y, y);
            const int32_t id = CompCreate();
            CompPut(id, p);
            return int16_t(id);
        };
        std::vector<uint8_t> r(size_t{ConnRec::bufferSize});
        for (const auto& track : c.tracks) {
            // The buffer is shared by all tracks of a case, so it is cleared to keep corners or
            // flags of the previous one out of the record.
            std::fill(r.begin(), r.end(), uint8_t(0));
            setField(r.data(), ConnRec::net, int16_t(net));
            setField(r.data(), ConnRec::fromComp, part(track.front().x, track.front().y));
            setField(r.data(), ConnRec::fromPin, int16_t(1));
            setField(r.data(), ConnRec::toComp, part(track.back().x, track.back().y));
            setField(r.data(), ConnRec::toPin, int16_t(1));
            setField(r.data(), ConnRec::cornerCount, int16_t(track.size()));
            for (size_t i = 0; i < track.size(); ++i) {
                uint8_t* k = element(r.data(), ConnRec::corners, int32_t(i));
                setField(k, ConnCorner::x, track[i].x);
                setField(k, ConnCorner::y, track[i].y);
                setField(k, ConnCorner::layer, track[i].layer);
                setField(k, ConnCorner::flags, track[i].flags);
            }
            ConnPut(ConnCreate(), r.data());
        }
        ASSERT_EQ(pcb::recalc(), 1);
        EXPECT_NEAR(pcb::designStatistics().routedLength.all / mil, c.mils, 1e-6) << c.what;
        // All tracks of a case lie on this one net, so its length must equal the board's total.
        EXPECT_NEAR(pcb::NetRoutedLength(net) / mil, c.mils, 1e-6) << c.what;
        if (c.row) {
            std::string row;
            pcb::StatisticsReport([&](int at, int column, const std::string& text) {
                // Row 34 is in inches with one decimal, padded on the left: 1000 times the root of
                // 2 mils is 1.414 inches and reads "    1.4".
                if (at == 34 && column == 2)
                    row = text;
            });
            EXPECT_EQ(row, c.row) << c.what;
        }
        DeleteActiveDatabase();
    }
    CreateDatabase("engine.qel"); // what the fixture's tear-down deletes
}

} // namespace
