// Connection reduction: a table of corner lists and what each becomes, and the splitting of
// segments at a box edge.
#include "drc_board.h"

#include "pcb/drc/checks.h"
#include "pcb/route/conn_reduce.h"

#include "boarddb/conn_rec.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/thru_rec.h"

#include "tsn_test/support.h"

#include <random>
#include <sstream>

namespace drctest {
namespace {

using namespace boarddb;

// Builds a connection record in memory only, without storing it, so the reduction can be run on
// corner lists that belong to no connection of the board. Fields that are not set stay 0; toComp
// and toPin matter only to the cases that end at a pin.
std::vector<uint8_t> record(const std::vector<Corner>& corners, int toComp = 0, int toPin = 0) {
    std::vector<uint8_t> r(size_t{ConnRec::bufferSize});
    setField(r.data(), ConnRec::toComp, int16_t(toComp));
    setField(r.data(), ConnRec::toPin, int16_t(toPin));
    setField(r.data(), ConnRec::cornerCount, int16_t(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i) {
        uint8_t* e = element(r.data(), ConnRec::corners, int32_t(i));
        setField(e, ConnCorner::x, corners[i].x);
        setField(e, ConnCorner::y, corners[i].y);
        setField(e, ConnCorner::layer, uint8_t(corners[i].layer));
        setField(e, ConnCorner::width, corners[i].width);
        setField(e, ConnCorner::via, uint8_t(corners[i].via));
        setField(e, ConnCorner::flags, corners[i].flags);
    }
    return r;
}

// "x,y,layer,via" per corner.
std::string describe(const std::vector<uint8_t>& r) {
    // Width and flags are left out, so a test that cares about them has to read the field itself.
    // The loop follows the stored corner count, which is how dropped corners vanish from the text,
    // and the space after each corner is part of the expected strings.
    std::string out;
    for (int i = 0; i < getField(r.data(), ConnRec::cornerCount); ++i) {
        const uint8_t* e = element(r.data(), ConnRec::corners, i);
        out += std::to_string(getField(e, ConnCorner::x)) + "," + std::to_string(getField(e, ConnCorner::y)) +
               "," + std::to_string(getField(e, ConnCorner::layer)) + "," +
               std::to_string(getField(e, ConnCorner::via)) + " ";
    }
    return out;
}

using ConnReduce = DrcFixture;

// A corner's layer and width belong to the segment that leaves it, which is why the last corner
// has neither. In the missing-via row the route reaches (10,0) on layer 1 and leaves it on layer
// 2, so that corner must gain a via.
TEST_F(ConnReduce, TableOfRoutes) {
    pcb::DrcRefresh();
    const int W = 8;
    // The last member is the expected return value: 1 when the record was altered, 0 when it was
    // left alone.
    struct Row {
        const char* what;
        std::vector<Corner> in;
        std::string out;
        int changed;
    };
    // The 30-degree row is as exactly in line as the 45-degree one, yet its middle corner must
    // stay: merging is for runs along the 45-degree directions. In the loop row, corners 1 and 5
    // both stand at (10,0), so the four corners after the first visit go and seven become three.
    const Row rows[] = {
        {"two coincident corners stay", {{0, 0, 1, W}, {0, 0}}, "0,0,1,0 0,0,0,0 ", 0},
        {"coincident corners with one via collapse",
         {{0, 0, 1, W}, {10, 0, 1, W, 1}, {10, 0, 2, W, 1}, {10, 20}},
         "0,0,1,0 10,0,2,1 10,20,0,0 ",
         1},
        {"a via where the layer stays goes",
         {{0, 0, 1, W}, {10, 0, 1, W, 1}, {10, 20, 1, W}, {30, 20}},
         "0,0,1,0 10,0,1,0 10,20,1,0 30,20,0,0 ",
         1},
        {"a missing via at a layer change is added",
         {{0, 0, 1, W}, {10, 0, 2, W}, {10, 20}},
         "0,0,1,0 10,0,2,1 10,20,0,0 ",
         1},
        {"a 45-degree run is merged", {{0, 0, 1, W}, {10, 10, 1, W}, {20, 20}}, "0,0,1,0 20,20,0,0 ", 1},
        {"a 30-degree run is not",
         {{0, 0, 1, W}, {17, 10, 1, W}, {34, 20}},
         "0,0,1,0 17,10,1,0 34,20,0,0 ",
         0},
        {"a loop on one layer is cut",
         {{0, 0, 1, W},
          {10, 0, 1, W},
          {10, 10, 1, W},
          {20, 10, 1, W},
          {20, 0, 1, W},
          {10, 0, 1, W},
          {10, -20}},
         "0,0,1,0 10,0,1,0 10,-20,0,0 ",
         1},
        {"a locked corner keeps the loop",
         {{0, 0, 1, W},
          {10, 0, 1, W},
          {10, 10, 1, W, 0, ConnCornerLocked},
          {20, 10, 1, W},
          {20, 0, 1, W},
          {10, 0, 1, W},
          {10, -20}},
         "0,0,1,0 10,0,1,0 10,10,1,0 20,10,1,0 20,0,1,0 10,0,1,0 10,-20,0,0 ",
         0},
    };
    for (const Row& row : rows) {
        std::vector<uint8_t> r = record(row.in);
        EXPECT_EQ(pcb::connReduce(r.data()), row.changed) << row.what;
        EXPECT_EQ(describe(r), row.out) << row.what;
    }
    // The via made a test point stays where the layer does not change.
    uint8_t t[ThruRec::size];
    // The padstack is fetched, changed in its flags alone and put back, so its pads stay as they
    // were. The corners are those of the third table row, where the same via was removed; the flag
    // is the one difference.
    ThruGet(board.via, t);
    setField(t, ThruRec::flags, int16_t(ThruFlagTestPoint));
    ThruPut(board.via, t);
    std::vector<uint8_t> r = record({{0, 0, 1, W}, {10, 0, 1, W, 1}, {10, 20, 1, W}, {30, 20}});
    EXPECT_EQ(pcb::connReduce(r.data()), 0);
    EXPECT_EQ(describe(r), "0,0,1,0 10,0,1,1 10,20,1,0 30,20,0,0 ");
}

// Routing and editing reduce connections outside the checks: a test-point via padstack made
// after the last check stays on its corner.
TEST_F(ConnReduce, ReadsTheDesignAsItIsNowNotAsTheLastCheckSawIt) {
    // The refresh has to come before the padstack is created. Moved below ThruPut, it would let a
    // reduction working from remembered padstacks pass as well.
    pcb::DrcRefresh();
    uint8_t t[ThruRec::size] = {};
    const int tp = ThruCreate();
    setField(t, ThruRec::flags, int16_t(ThruFlagTestPoint));
    setField(t, ThruRec::name, int32_t(NameCreate("TP")));
    ThruPut(tp, t);
    board.padstackPad(tp, kTop, ThruShapeRound, 20 * kMil, 20 * kMil, 20 * kMil, 20 * kMil);
    const int W = 8;
    std::vector<uint8_t> r = record({{0, 0, 1, W}, {10, 0, 1, W, tp}, {10, 20, 1, W}, {30, 20}});
    EXPECT_EQ(pcb::connReduce(r.data()), 0);
    EXPECT_EQ(describe(r), "0,0,1,0 10,0,1," + std::to_string(tp) + " 10,20,1,0 30,20,0,0 ");
}

// The middle corner lies on the pin with layer 0, so the layer the route arrives on is found in
// corner 0, whose segment is the last one with any length.
TEST_F(ConnReduce, ThreeCornersEndingTwiceAtThePinAskTheLastSegmentsLayer) {
    // The pin has copper on TOP only: a route arriving on TOP merges its last two corners, one
    // arriving on BOT keeps them (the pin has no pad there).
    const int comp = board.component(board.footprint({{0, 0}}, board.smd), 100, 0);
    pcb::DrcRefresh();
    for (const auto& [layer, corners] : {std::pair{kTop, 2}, std::pair{kBot, 3}}) {
        std::vector<uint8_t> r = record({{0, 0, layer, 8}, {100, 0, 0, 0}, {100, 0}}, comp, 1);
        pcb::connReduce(r.data());
        EXPECT_EQ(getField(r.data(), ConnRec::cornerCount), corners) << "arriving on layer " << layer;
    }
}

// The routes routing, editing and clean-up tidy: a via where the layer stays goes with the
// corner of the straight run it stood in, and a square loop back to a corner is cut.
TEST_F(ConnReduce, AViaInAStraightRunAndASquareLoopGo) {
    // Two steps work together here: the via goes because layer 1 runs on through it, and the bare
    // corner left at (1000,0) then lies in line and goes too. In the table's third row the route
    // turns at that point, so there the corner survives.
    pcb::DrcRefresh();
    const int W = 8;
    std::vector<uint8_t> r = record({{0, 0, 1, W}, {1000, 0, 1, W, board.via}, {3000, 0}});
    EXPECT_EQ(pcb::connReduce(r.data()), 1);
    EXPECT_EQ(describe(r), "0,0,1,0 3000,0,0,0 ");
    // The route first leaves (1000,0) at width W and, after the loop, leaves it again at 2 * W.
    // One corner remains for both visits, and it must carry the second width, 16, or the copper
    // down to (1000,-2000) would become thinner.
    r = record({{0, 0, 1, W}, {1000, 0, 1, W}, {1000, 1000, 1, W}, {2000, 1000, 1, W}, {2000, 0, 1, W},
                {1000, 0, 1, 2 * W}, {1000, -2000}});
    EXPECT_EQ(pcb::connReduce(r.data()), 1);
    EXPECT_EQ(describe(r), "0,0,1,0 1000,0,1,0 1000,-2000,0,0 ");
    EXPECT_EQ(getField(element(r.data(), ConnRec::corners, 1), ConnCorner::width), 2 * W)
        << "the route goes on from the loop's corner at the width it went on with";
}

// Random routes on a lattice (straight and 45-degree runs, coincident corners, overshoots and
// loops, two layers and ratsnest stretches, vias, two widths, locked corners) reduced and judged
// by shapely against the copper they stood for (conn_reduce_check.py).
TEST_F(ConnReduce, RandomRoutesKeepTheirCopperAndLoseWhatTheReductionTakes) {
    TSN_REQUIRE_PYTHON("shapely");
    pcb::DrcRefresh();
    // The fixed seed repeats the same routes on each run, so a failing one can be found again.
    // Another standard library may draw other routes, since the distributions are not specified to
    // the bit.
    std::mt19937 rng{17206};
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    // Neighbouring entries are 45 degrees apart. A diagonal moves x and y by the same amount, so
    // points stay on the 100-unit lattice: direction 1 with step 2 adds (200,200).
    static constexpr int dirs[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    std::ostringstream file;
    file << "V " << board.via << "\n";
    // Writes six numbers per corner: x, y, layer, width, via and flags. Layer and via are cast to
    // int because a byte would be streamed as a character.
    auto line = [&](char tag, const std::vector<uint8_t>& r) {
        file << tag;
        for (int i = 0; i < getField(r.data(), ConnRec::cornerCount); ++i) {
            const uint8_t* e = element(r.data(), ConnRec::corners, i);
            file << ' ' << getField(e, ConnCorner::x) << ' ' << getField(e, ConnCorner::y) << ' '
                 << int(getField(e, ConnCorner::layer)) << ' ' << getField(e, ConnCorner::width) << ' '
                 << int(getField(e, ConnCorner::via)) << ' ' << getField(e, ConnCorner::flags);
        }
        file << '\n';
    };
    constexpr int kRoutes = 500;
    for (int k = 0; k < kRoutes; ++k) {
        const int n = std::uniform_int_distribution<int>(2, 14)(rng);
        std::vector<Corner> cs;
        int32_t x = 0, y = 0;
        int d = 0, layer = 1;
        int32_t width = 10;
        for (int i = 0; i < n; ++i) {
            if (i > 0) {
                // The direction is kept in 60 percent of the steps, which yields straight runs to
                // merge; a new draw may also point straight back, which gives overshoots. A step
                // of 0 repeats the corner.
                if (chance(0.4))
                    d = std::uniform_int_distribution<int>(0, 7)(rng);
                const int step = chance(0.12) ? 0 : std::uniform_int_distribution<int>(1, 3)(rng);
                x += dirs[d][0] * step * 100, y += dirs[d][1] * step * 100;
            }
            if (chance(0.3))
                layer = chance(0.15) ? 0 : std::uniform_int_distribution<int>(1, 2)(rng);
            if (chance(0.2))
                width = chance(0.5) ? 10 : 20;
            // The last corner has no segment leaving it, hence layer, width, via and lock all stay
            // 0 there. Inner vias are drawn without regard to layer changes, so both superfluous
            // and missing ones turn up.
            const bool last = i + 1 == n;
            Corner c{x, y, last ? 0 : layer, last ? 0 : width};
            c.via = !last && i > 0 && chance(0.15) ? board.via : 0;
            c.flags = !last && chance(0.05) ? uint16_t(ConnCornerLocked) : uint16_t(0);
            cs.push_back(c);
        }
        std::vector<uint8_t> r = record(cs);
        // The record is reduced in place, so the B line must be written before the call; the A
        // line that follows describes the same route afterwards.
        line('B', r);
        pcb::connReduce(r.data());
        line('A', r);
    }
    const auto path = dir / "routes.txt";
    tsn::test::writeFile(path, file.str());
    const auto check = tsn::test::runTool(
        {tsn::test::pythonProgram(), (tsn::test::sourceDir() / "conn_reduce_check.py").string(), path.string()});
    EXPECT_EQ(check.exitCode, 0) << check.output;
    // Six characters are exactly the length of "ok 500"; a route count with more or fewer digits
    // needs another length here.
    EXPECT_EQ(check.output.substr(0, 6), "ok " + std::to_string(kRoutes)) << check.output.substr(0, 4000);
}

// The last segment, down x = 10, crosses the first one at (10,0), where no corner stands. The
// crossing becomes a new corner 1 and the three corners of the loop go, so five corners become
// three.
TEST_F(ConnReduce, AnUnwoundLoop) {
    pcb::DrcRefresh();
    std::vector<uint8_t> r = record({{0, 0, 1, 8}, {20, 0, 1, 8}, {20, 10, 1, 8}, {10, 10, 1, 8}, {10, -10}});
    // Starts at a value that is no corner index, so the check below shows that the call wrote it.
    int16_t at = -1;
    EXPECT_EQ(pcb::ConnUnwind(r.data(), 0, 4, &at), 1);
    EXPECT_EQ(describe(r), "0,0,1,0 10,0,1,0 10,-10,0,0 ");
    EXPECT_EQ(at, 1);
    // The cut above left corners 0 to 2, so a range starting at 3 lies wholly outside the route.
    EXPECT_EQ(pcb::ConnUnwind(r.data(), 3, 9, &at), 0) << "a range beyond the corners changes nothing";
}

} // namespace
} // namespace drctest
