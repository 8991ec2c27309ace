// Unrouting through the headless host: the drag box over a trace, over a pad end, over locked
// and hidden copper, an empty box; the held segment and the whole net; random boxes over random
// routes judged by shapely (the copper left is the copper before less the box).
#include "edit_session.h"

#include "pcb/route/edit/unroute.h"

#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"

#include <random>

namespace routetest {
namespace {

using namespace boarddb;

class Unroute : public EditSession {
protected:
    // Connection 0 routed A (4,4) - (10,4) - (10,10) on layer 1, on to B (12,10) on layer 2.
    std::vector<int32_t> routedBoard(const std::function<void(const std::vector<int32_t>&)>& more = {}) {
        PadBoardSpec spec;
        spec.pads = {{4 * g, 4 * g}, {12 * g, 10 * g}, {8 * g, 7 * g}, {14 * g, 4 * g}};
        spec.links = {{0, 1}, {2, 3}};
        return startWith(spec, [&](const std::vector<int32_t>& conns) {
            putCorners(conns[0], {{4, 4, 1}, {10, 4, 1}, {10, 10, 2}, {12, 10, 0}});
            if (more)
                more(conns);
        });
    }
    std::string areaCheck(const int32_t box[4], const std::vector<Corner>& before, const std::vector<Corner>& after,
                          bool keep = false) {
        std::ostringstream o;
        o << "box " << box[0] << ' ' << box[1] << ' ' << box[2] << ' ' << box[3] << '\n'
          << cornerLine("before", before) << '\n'
          << (keep ? "keep\n" : "") << cornerLine("after", after) << '\n';
        return unrouteCheck(o.str());
    }
    static bool sameCorners(const std::vector<Corner>& a, const std::vector<Corner>& b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].layer != b[i].layer || a[i].via != b[i].via)
                return false;
        return true;
    }
};

TEST_F(Unroute, ABoxOverTheMiddleOfATraceLeavesARatsnestLineAcrossItAndThePiecesOutside) {
    const auto conns = routedBoard();
    const auto before = cornersOf(conns[0]), other = cornersOf(conns[1]);
    const int32_t box[4] = {6 * g, 3 * g, 8 * g, 5 * g};
    setBox(box[0], box[1], box[2], box[3]);
    host->command(30230);
    const auto after = cornersOf(conns[0]);
    EXPECT_EQ(areaCheck(box, before, after), "ok\n");
    ASSERT_EQ(after.size(), 6u);
    EXPECT_EQ(after[1].x, 6 * g);
    EXPECT_EQ(after[1].layer, 0) << "the stretch inside the box is a ratsnest line";
    EXPECT_EQ(after[2].x, 8 * g);
    EXPECT_EQ(after[2].layer, 1);
    EXPECT_TRUE(sameCorners(cornersOf(conns[1]), other)) << "nothing outside the box changes";
    // One undo level brings the trace back.
    host->command(pcb::cmd::Undo);
    EXPECT_TRUE(sameCorners(cornersOf(conns[0]), before));
}

TEST_F(Unroute, ABoxHoldingAPadEndUnroutesFromThePadToTheBoxEdgeAndABoxOverTheBendTakesBoth) {
    const auto conns = routedBoard();
    const auto before = cornersOf(conns[0]);
    const int32_t pad[4] = {3 * g, 3 * g, 5 * g, 5 * g};
    setBox(pad[0], pad[1], pad[2], pad[3]);
    host->command(31210);
    auto after = cornersOf(conns[0]);
    EXPECT_EQ(areaCheck(pad, before, after), "ok\n");
    EXPECT_EQ(after[0].layer, 0);
    EXPECT_EQ(after[1].x, 5 * g);
    host->command(pcb::cmd::Undo);
    // The bend at (10,4): both legs unrouted to the box's edges, one ratsnest line across.
    const int32_t bend[4] = {9 * g, 3 * g, 11 * g, 6 * g};
    setBox(bend[0], bend[1], bend[2], bend[3]);
    host->command(30230);
    after = cornersOf(conns[0]);
    EXPECT_EQ(areaCheck(bend, before, after), "ok\n");
    ASSERT_EQ(after.size(), 5u);
    EXPECT_EQ(after[1].layer, 0);
    EXPECT_EQ(after[1].x, 9 * g);
    EXPECT_EQ(after[2].y, 6 * g);
}

TEST_F(Unroute, LockedOrHiddenCopperInTheBoxAndAnEmptyBoxChangeNothing) {
    struct Case {
        const char* what;
        bool lock, hide;
        int32_t box[4];
    } cases[] = {
        {"a locked corner", true, false, {6 * g, 3 * g, 8 * g, 5 * g}},
        {"layer 1 hidden by the colour rules", false, true, {6 * g, 3 * g, 8 * g, 5 * g}},
        {"an empty box", false, false, {20 * g, 20 * g, 22 * g, 22 * g}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto conns = routedBoard([&](const std::vector<int32_t>& ids) {
            if (c.lock) {
                ConnBuffer r;
                ConnGet(ids[0], r.data());
                uint8_t* k = element(r.data(), ConnRec::corners, 0);
                setField(k, ConnCorner::flags, uint16_t(ConnCornerLocked));
                ConnPut(ids[0], r.data());
            }
            if (c.hide) {
                uint8_t rule[ColorRec::size] = {};
                setField(rule, ColorRec::objectClass, ColorClassLayerDefault);
                setField(rule, ColorRec::layer, uint8_t(1));
                setField(rule, ColorRec::value, uint32_t(0x10000000));
                DbColorPut(DbColorCreate(), rule);
            }
        });
        const auto before = cornersOf(conns[0]);
        const int beeps = host->beeps;
        setBox(c.box[0], c.box[1], c.box[2], c.box[3]);
        host->command(30230);
        EXPECT_TRUE(sameCorners(cornersOf(conns[0]), before));
        EXPECT_GT(host->beeps, beeps) << "a beep says nothing changed";
        EXPECT_EQ(::AltGetDepth(), 0);
        TearDown();
        SetUp();
    }
}

TEST_F(Unroute, TheHeldSegmentAloneOrTheWholeNetWithoutItsLockedRoutes) {
    const auto conns = routedBoard([](const std::vector<int32_t>& ids) {
        oneNet(ids);
        putCorners(ids[1], {{8, 7, 2}, {14, 7, 2}, {14, 4, 0}});
    });
    const auto before = cornersOf(conns[0]);
    // The pointer on the vertical segment (10,4)-(10,10) on layer 1: only that segment goes.
    host->window().layer = 1;
    moveTo(10 * g, 7 * g);
    host->command(30230);
    auto after = cornersOf(conns[0]);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0].layer, 1);
    EXPECT_EQ(after[1].layer, 0);
    EXPECT_EQ(after[2].layer, 2);
    host->command(pcb::cmd::Undo);
    EXPECT_TRUE(sameCorners(cornersOf(conns[0]), before));
    // Lock the second connection; 30262 on the first unroutes the net but leaves it.
    {
        ConnBuffer r;
        ConnGet(conns[1], r.data());
        setField(element(r.data(), ConnRec::corners, 0), ConnCorner::flags, uint16_t(ConnCornerLocked));
        ConnPut(conns[1], r.data());
    }
    const auto locked = cornersOf(conns[1]);
    moveTo(10 * g, 7 * g);
    host->command(30262);
    after = cornersOf(conns[0]);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].layer, 0);
    EXPECT_TRUE(sameCorners(cornersOf(conns[1]), locked));
}

// The pointer on the via at the end of a one-segment stretch takes the via out of every
// connection of the net that has it there; the copper on both layers stays and a ratsnest line of
// no length shows the break (networkx: the pads are no longer joined). One undo brings it back.
TEST_F(Unroute, ThePointerOnTheViaOfAOneSegmentStretchTakesTheViaOutOfTheNet) {
    const auto conns = routedBoard([](const std::vector<int32_t>& ids) {
        oneNet(ids);
        putCorners(ids[0], {{4, 4, 2}, {6, 4, 1}, {10, 4, 2}, {10, 10, 2}, {12, 10, 0}});
        putCorners(ids[1], {{8, 7, 2}, {6, 5, 2}, {6, 4, 1}, {14, 4, 0}});
        for (const auto& [id, corners] :
             {std::pair{ids[0], std::vector{1, 2}}, std::pair{ids[1], std::vector{2}}}) {
            ConnBuffer r;
            ConnGet(id, r.data());
            for (const int i : corners)
                setField(element(r.data(), ConnRec::corners, i), ConnCorner::via, uint8_t(1));
            ConnPut(id, r.data());
        }
    });
    const auto before0 = cornersOf(conns[0]), before1 = cornersOf(conns[1]);
    ASSERT_NE(networkx(conns[0]).find("joined"), std::string::npos);
    host->window().layer = 1;
    moveTo(6 * g, 4 * g);
    host->command(30230);
    for (const int32_t id : conns) {
        const auto after = cornersOf(id);
        SCOPED_TRACE(cornerLine("after", after));
        int atVia = 0, gaps = 0, routedL1 = 0;
        for (size_t i = 0; i < after.size(); ++i) {
            if (after[i].x != 6 * g || after[i].y != 4 * g)
                continue;
            ++atVia;
            EXPECT_EQ(after[i].via, 0) << "the via is out";
            gaps += i + 1 < after.size() && after[i + 1].x == after[i].x && after[i + 1].y == after[i].y &&
                    after[i].layer == 0;
            routedL1 += after[i].layer == 1;
        }
        EXPECT_EQ(atVia, 2) << "the corner doubled";
        EXPECT_EQ(gaps, 1) << "a ratsnest line of no length between the layers";
        EXPECT_EQ(routedL1, 1) << "the copper on layer 1 stays";
    }
    EXPECT_EQ(cornersOf(conns[0])[3].via, 1) << "the via at the segment's other end stays";
    EXPECT_NE(networkx(conns[0]).find("split"), std::string::npos);
    host->command(pcb::cmd::Undo);
    EXPECT_TRUE(sameCorners(cornersOf(conns[0]), before0));
    EXPECT_TRUE(sameCorners(cornersOf(conns[1]), before1));
}

// Random routes on the 45-degree lattice and random boxes: the copper left is the copper before
// less the box (shapely), the ends stay, and the connection record stays consistent.
TEST_F(Unroute, RandomBoxesOverRandomRoutesRemoveExactlyTheCopperInTheBox) {
    routedBoard();
    std::mt19937 rng(79);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::ostringstream input;
    for (int n = 0; n < 300; ++n) {
        ConnBuffer c;
        ConnGet(1, c.data());
        const int corners = pick(2, 9);
        // Routes that never come back to a corner nor turn back along their own line: the
        // connection's tidying after the unroute would cut such a loop or overshoot too.
        std::vector<std::array<int32_t, 3>> pts;
        for (bool fresh = false; !fresh;) {
            int32_t x = pick(0, 40) * g / 2, y = pick(0, 40) * g / 2;
            pts.clear();
            int last = -1;
            for (int i = 0; i < corners; ++i) {
                pts.push_back({x, y, pick(0, 5) == 0 ? 0 : pick(1, 2)});
                int step = pick(0, 7);
                if (last >= 0 && step == (last + 4) % 8)
                    step = last;
                last = step;
                const int len = pick(1, 12) * g / 2;
                static const int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1}, dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
                x += dx[step] * len, y += dy[step] * len;
            }
            fresh = true;
            for (size_t i = 0; i < pts.size() && fresh; ++i)
                for (size_t j = 0; j < i && fresh; ++j)
                    fresh = pts[i][0] != pts[j][0] || pts[i][1] != pts[j][1];
        }
        setField(c.data(), ConnRec::cornerCount, int16_t(pts.size()));
        for (size_t i = 0; i < pts.size(); ++i) {
            uint8_t* k = element(c.data(), ConnRec::corners, int(i));
            std::memset(k, 0, ConnCorner::size);
            setField(k, ConnCorner::x, pts[i][0]);
            setField(k, ConnCorner::y, pts[i][1]);
            setField(k, ConnCorner::layer, uint8_t(i + 1 < pts.size() ? pts[i][2] : 0));
            setField(k, ConnCorner::width, kWidth);
        }
        int32_t box[4] = {pick(0, 40) * g / 4, pick(0, 40) * g / 4, 0, 0};
        box[2] = box[0] + pick(0, 30) * g / 4, box[3] = box[1] + pick(0, 30) * g / 4;
        auto corners_of = [](const uint8_t* r) {
            std::vector<Corner> out;
            for (int i = 0; i < getField(r, ConnRec::cornerCount); ++i) {
                const uint8_t* k = element(r, ConnRec::corners, i);
                out.push_back({getField(k, ConnCorner::x), getField(k, ConnCorner::y), getField(k, ConnCorner::layer),
                               getField(k, ConnCorner::via), 0});
            }
            return out;
        };
        const auto before = corners_of(c.data());
        pcb::unrouteConnInBox(c.data(), box);
        const auto after = corners_of(c.data());
        input << "box " << box[0] << ' ' << box[1] << ' ' << box[2] << ' ' << box[3] << '\n'
              << cornerLine("before", before) << '\n'
              << cornerLine("after", after) << '\n';
        EXPECT_EQ(after.back().layer, 0);
    }
    EXPECT_EQ(unrouteCheck(input.str()), "ok\n");
}

} // namespace
} // namespace routetest
