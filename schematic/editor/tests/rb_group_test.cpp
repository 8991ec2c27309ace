// The drag engine on hand-made objects: which ends follow a moved pin, bend stubs in
// orthogonal mode, the clamp at the coordinate origin, and moves to the current point.
#include "capture/editor/rb_group.h"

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

} // namespace
} // namespace capture::drag
