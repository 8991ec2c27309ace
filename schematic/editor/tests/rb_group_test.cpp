// The drag engine on hand-made objects: which ends follow a moved pin, bend stubs in
// orthogonal mode, the clamp at the coordinate origin, and moves to the current point.
#include "capture/editor/rb_group.h"
#include "capture/editor/sch_selection.h"
#include "capture/editor/sch_state.h"
#include "capture/editor/selection_feedback.h"
#include "capture/recording_draw_env.h"

#include <gtest/gtest.h>

namespace capture::drag {
namespace {

// A wire from a moved pin at (0, 0) to a fixed point at (100, 0).
struct pinAndWire {
    rbGroup group;
    rbWireSeg* wire = nullptr;
    explicit pinAndWire(bool rubber, bool orthogonal) : group(rubber, orthogonal, 10) {
        group.add(std::make_unique<rbPin>(zpoint{0, 0}, nullptr, 0, 1, true));
        auto w = std::make_unique<rbWireSeg>(zpoint{0, 0}, zpoint{100, 0}, nullptr, nullptr, nullptr, false);
        wire = w.get();
        group.add(std::move(w));
        group.start({0, 0}, nullptr);
    }
};

TEST(RbGroup, TheEndAtAMovedPinFollowsOnlyWithTheRubberBand) {
    struct row {
        bool rubber;
        bool orthogonal;
        zpoint p1;
        zpoint p2;
    };
    const row rows[] = {
        {false, false, {0, 0}, {100, 0}},  // nothing stretches
        {true, false, {20, 30}, {100, 0}}, // the pin end follows fully (a diagonal wire)
    };
    for (const row& r : rows) {
        pinAndWire f(r.rubber, r.orthogonal);
        f.group.moveTo({20, 30});
        EXPECT_EQ(f.wire->p1(), r.p1) << r.rubber;
        EXPECT_EQ(f.wire->p2(), r.p2) << r.rubber;
    }
}

TEST(RbGroup, OrthogonalModeBendsWithStubsInsteadOfADiagonal) {
    pinAndWire f(true, true);
    f.group.moveTo({0, 30});
    // The fixed wire runs from a moved pin to a point where nothing moves: it follows the pin
    // at one end and the changed pieces make an orthogonal path from (100, 0) to the pin.
    std::vector<rbBaseObj*> changing;
    f.group.collectChanging(changing);
    ASSERT_FALSE(changing.empty());
    for (rbBaseObj* o : changing)
        EXPECT_NE(o->direction(), 2) << "no diagonal piece: (" << o->x1 << "," << o->y1 << ")-(" << o->x2
                                     << "," << o->y2 << ")";
}

TEST(RbGroup, ClampStopsTheWholeSelectionAtTheOrigin) {
    rbGroup group(true, false, 10);
    group.add(std::make_unique<rbObstruction>(zbox{30, 40, 60, 80}, nullptr, true));
    group.add(std::make_unique<rbObstruction>(zbox{200, 10, 260, 20}, nullptr, true));
    group.start({100, 100}, nullptr);
    EXPECT_EQ(group.clampTarget({0, 0}), (zpoint{70, 90}));
    group.moveTo(group.clampTarget({0, 0}));
    EXPECT_EQ(group.objects()[0]->p1(), (zpoint{0, 30}));
}

TEST(RbGroup, AMoveToTheCurrentPointChangesNothing) {
    pinAndWire f(true, false);
    f.group.moveTo({0, 0});
    EXPECT_EQ(f.wire->p1(), (zpoint{0, 0}));
    EXPECT_EQ(f.group.current(), (zpoint{0, 0}));
}

TEST(RbGroup, ATeeWhoseStemMovesLetsTheBarEndsSlide) {
    // A horizontal bar (0,0)-(100,0)-(200,0) with a selected vertical stem (100,0)-(100,100).
    rbGroup group(true, true, 10);
    group.add(std::make_unique<rbWireSeg>(zpoint{100, 0}, zpoint{100, 100}, nullptr, nullptr, nullptr, true));
    auto a = std::make_unique<rbWireSeg>(zpoint{0, 0}, zpoint{100, 0}, nullptr, nullptr, nullptr, false);
    auto b = std::make_unique<rbWireSeg>(zpoint{100, 0}, zpoint{200, 0}, nullptr, nullptr, nullptr, false);
    rbWireSeg* left = a.get();
    rbWireSeg* right = b.get();
    group.add(std::move(a));
    group.add(std::move(b));
    group.start({100, 50}, nullptr);
    group.moveTo({130, 50});
    EXPECT_EQ(left->p2(), (zpoint{130, 0})) << "the bar end at the tee slides with the stem";
    EXPECT_EQ(right->p1(), (zpoint{130, 0}));
    EXPECT_EQ(left->p1(), (zpoint{0, 0}));
    EXPECT_EQ(right->p2(), (zpoint{200, 0}));
}

TEST(RbGroup, ABarEndDraggedPastItsFarEndIsNotDrawn) {
    // The same tee with its stem dragged beyond the right bar's far end: that bar has collapsed
    // and the feedback shows the stem and the left bar only.
    rbGroup group(true, true, 10);
    group.add(std::make_unique<rbWireSeg>(zpoint{100, 0}, zpoint{100, 100}, nullptr, nullptr, nullptr, true));
    auto b = std::make_unique<rbWireSeg>(zpoint{100, 0}, zpoint{200, 0}, nullptr, nullptr, nullptr, false);
    rbWireSeg* right = b.get();
    group.add(std::make_unique<rbWireSeg>(zpoint{0, 0}, zpoint{100, 0}, nullptr, nullptr, nullptr, false));
    group.add(std::move(b));
    group.start({100, 50}, nullptr);
    group.moveTo({230, 50});
    ASSERT_TRUE(right->isCollapsed());
    recordingDrawenv env;
    schSelection selection;
    drawSelectionFeedback(env, selection, actmode::dragSelection, &group);
    const std::vector<std::string> lines = env.callsStartingWith("line");
    EXPECT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    for (const std::string& l : lines)
        EXPECT_EQ(l.find("200"), std::string::npos) << l;
}

} // namespace
} // namespace capture::drag

namespace capture::drag {
namespace {

TEST(RbGroup, AMovedPinLandingOnAnotherWireIsMarked) {
    rbGroup group(true, false, 10);
    group.add(std::make_unique<rbPin>(zpoint{0, 0}, nullptr, 0, 1, true));
    group.add(
        std::make_unique<rbWireSeg>(zpoint{100, -50}, zpoint{100, 50}, nullptr, nullptr, nullptr, false));
    group.start({0, 0}, nullptr);
    group.moveTo({50, 0});
    EXPECT_EQ(group.findConnections(), 0);
    group.moveTo({100, 0});
    ASSERT_EQ(group.findConnections(), 1);
    EXPECT_EQ(group.marks()[0], (zpoint{100, 0}));

    rbGroup still(false, false, 10);
    still.add(std::make_unique<rbPin>(zpoint{100, 0}, nullptr, 0, 1, true));
    still.add(
        std::make_unique<rbWireSeg>(zpoint{100, -50}, zpoint{100, 50}, nullptr, nullptr, nullptr, false));
    still.start({0, 0}, nullptr);
    EXPECT_EQ(still.findConnections(), 0) << "without the rubber band nothing is marked";
}

// ---- Z wires ----

// Stand-ins for the page's copper and a segment's item: the engine only compares them.
int tagA, tagB, itemA;
copper* const netA = reinterpret_cast<copper*>(&tagA);
copper* const netB = reinterpret_cast<copper*>(&tagB);
schitem* const sourceA = reinterpret_cast<schitem*>(&itemA);

// Wires from moved pins to fixed pins; each wire is given as its two ends, the pin at `a`
// moving.
struct pinWires {
    rbGroup group;
    std::vector<rbWireSeg*> wires;
    pinWires(bool orthogonal, std::vector<std::pair<zpoint, zpoint>> ends, std::vector<copper*> nets = {})
        : group(true, orthogonal, 10) {
        for (size_t i = 0; i < ends.size(); ++i) {
            const auto& [a, b] = ends[i];
            group.add(std::make_unique<rbPin>(a, nullptr, 0, 1, true));
            group.add(std::make_unique<rbPin>(b, nullptr, 0, 1, false));
            auto w = std::make_unique<rbWireSeg>(a, b, i < nets.size() ? nets[i] : netA,
                                                 i == 0 ? sourceA : nullptr, nullptr, false);
            wires.push_back(w.get());
            group.add(std::move(w));
        }
        group.start({0, 0}, nullptr);
    }
    std::vector<std::pair<zpoint, zpoint>> pieces(const rbZWire& w) const {
        return {{w.first->p1(), w.first->p2()}, {w.jog->p1(), w.jog->p2()}, {w.last->p1(), w.last->p2()}};
    }
};

using legs = std::vector<std::pair<zpoint, zpoint>>;

TEST(RbGroupZWires, AWireBetweenAMovedAndAFixedPinBecomesAZ) {
    struct row {
        const char* what;
        bool orthogonal;
        zpoint a, b, to;
        int horizontal, vertical; // Z wires made
        legs pieces;              // of the first one
        bool fromTheWire = true;  // else from the pin
    };
    const row rows[] = {
        {"horizontal legs, the jog at the midpoint",
         true,
         {0, 0},
         {100, 0},
         {0, 30},
         1,
         0,
         {{{0, 30}, {50, 30}}, {{50, 30}, {50, 0}}, {{50, 0}, {100, 0}}}},
        {"the jog on the grid by truncation: 47 gives 40",
         true,
         {0, 0},
         {94, 0},
         {0, 30},
         1,
         0,
         {{{0, 30}, {40, 30}}, {{40, 30}, {40, 0}}, {{40, 0}, {94, 0}}}},
        {"vertical legs",
         true,
         {0, 100},
         {0, 0},
         {20, 0},
         0,
         1,
         {{{20, 100}, {20, 50}}, {{20, 50}, {0, 50}}, {{0, 50}, {0, 0}}}},
        {"not in any-angle mode", false, {0, 0}, {100, 0}, {0, 30}, 0, 0, {}},
        {"a diagonal wire adds no counts: the pin leaving its end opens a Z of its own",
         true,
         {0, 0},
         {100, 50},
         {0, 30},
         1,
         0,
         {{{0, 30}, {0, 30}}, {{0, 30}, {0, 0}}, {{0, 0}, {0, 0}}},
         false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        pinWires f(r.orthogonal, {{r.a, r.b}});
        f.group.moveTo(r.to);
        ASSERT_EQ(f.group.zWires(false).size(), size_t(r.horizontal));
        ASSERT_EQ(f.group.zWires(true).size(), size_t(r.vertical));
        if (r.pieces.empty())
            continue;
        const rbZWire& w = r.horizontal ? *f.group.zWires(false)[0] : *f.group.zWires(true)[0];
        EXPECT_EQ(f.pieces(w), r.pieces);
        EXPECT_EQ(w.first->sourceItem(), r.fromTheWire ? sourceA : nullptr)
            << "the first leg is the wire's new version";
        EXPECT_EQ(w.jog->sourceItem(), nullptr) << "the jog is new";
        EXPECT_EQ(w.last->sourceItem(), nullptr) << "the last leg is new";
        EXPECT_EQ(w.jog->copperItem, netA);
        std::vector<rbBaseObj*> changing;
        f.group.collectChanging(changing);
        for (rbBaseObj* o : changing)
            EXPECT_NE(o->direction(), 2) << "no diagonal";
    }
}

TEST(RbGroupZWires, JogsOfSideBySideZWiresSpreadOnceOneTouchesAnotherNet) {
    // Two wires from moved pins at x 0 to fixed pins at x 100, 20 apart, of two nets.
    pinWires f(true, {{{0, 0}, {100, 0}}, {{0, 20}, {100, 20}}}, {netA, netB});
    f.group.moveTo({0, 5});
    ASSERT_EQ(f.group.zWires(false).size(), 2u);
    const rbZWire& low = *f.group.zWires(false)[0];
    const rbZWire& high = *f.group.zWires(false)[1];
    EXPECT_EQ(low.jog->x1, 50);
    EXPECT_EQ(high.jog->x1, 50) << "the jogs do not meet yet: they stay where they were put";
    f.group.moveTo({0, 30});
    // The jogs met: they stand one and two grid steps in from the side the last legs end on.
    EXPECT_EQ(high.jog->x1, 90);
    EXPECT_EQ(low.jog->x1, 80);
    EXPECT_EQ(low.first->p2(), (zpoint{80, 30}));
    EXPECT_EQ(low.last->p1(), (zpoint{80, 0}));
    f.group.moveTo({0, 25});
    EXPECT_EQ(low.first->p2(), (zpoint{80, 25})) << "spreading stays on for the rest of the drag";
}

TEST(RbGroupZWires, AZRunLeavingAMovedPinIsTakenOverAsItStands) {
    // A pin at (0,0) moved; (0,0)-(50,0), (50,0)-(50,40), (50,40)-(100,40) to a fixed pin.
    rbGroup group(true, true, 10);
    group.add(std::make_unique<rbPin>(zpoint{0, 0}, nullptr, 0, 1, true));
    group.add(std::make_unique<rbPin>(zpoint{100, 40}, nullptr, 0, 1, false));
    const zpoint ends[3][2] = {{{50, 0}, {0, 0}}, {{50, 0}, {50, 40}}, {{100, 40}, {50, 40}}};
    std::vector<rbWireSeg*> run;
    for (const auto& e : ends) {
        auto w = std::make_unique<rbWireSeg>(e[0], e[1], netA, nullptr, nullptr, false);
        run.push_back(w.get());
        group.add(std::move(w));
    }
    group.start({0, 0}, nullptr);
    ASSERT_EQ(group.zWires(false).size(), 1u);
    group.moveTo({0, 10});
    const rbZWire& z = *group.zWires(false)[0];
    EXPECT_EQ(z.first, run[0]);
    EXPECT_EQ(z.first->p1(), (zpoint{0, 10})) << "turned to start at the pin";
    EXPECT_EQ(z.first->p2(), (zpoint{50, 10}));
    EXPECT_EQ(z.jog->p1(), (zpoint{50, 10}));
    EXPECT_EQ(z.jog->p2(), (zpoint{50, 40}));
    EXPECT_EQ(z.last->p1(), (zpoint{50, 40}));
    EXPECT_EQ(z.last->p2(), (zpoint{100, 40}));
    std::vector<rbBaseObj*> changing;
    group.collectChanging(changing);
    for (rbBaseObj* o : changing)
        EXPECT_TRUE(o == run[0] || o == run[1] || o == run[2])
            << "nothing but the run changes: (" << o->x1 << "," << o->y1 << ")-(" << o->x2 << "," << o->y2
            << ")";
}

} // namespace
} // namespace capture::drag
