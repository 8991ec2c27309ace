// The window environment on a host without a window: scrolling and overscroll, zoom with
// centring, the grid, keeping a dragged point in view, nested drawing and the clipboard.

#include "ink.h"

#include <capture/cfg_keys.h>
#include <capture/display_layer.h>
#include <capture/gr_window.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

// A window of 400 × 300 pixels on a 1920 × 1080 screen, one drawing unit per pixel.
struct windowFixture {
    // The host is declared before the environment that takes its address: members are built in
    // this order and destroyed in reverse.
    memoryWindowHost host{400, 300};
    grWindow env{&host};
    windowFixture() { env.setResolution(0, 0); }
    // The point is taken by value because logicalToDevice changes it in place; the caller's point
    // stays as it was.
    zpoint deviceOf(zpoint p) {
        env.logicalToDevice(p);
        return p;
    }
};

TEST(WindowBackEnd, ScrollingLeftOfTheOriginNeedsAScrollLimit) {
    windowFixture w;
    ASSERT_EQ(w.env.beginDraw(drawNow, nullptr, nullptr), 1);
    w.env.scrollBy(-100, -50);
    EXPECT_EQ(w.env.visibleOrigin(), (zpoint{0, 0}));
    EXPECT_EQ(w.env.overscroll(), (zpoint{0, 0})) << "limits of 0: nothing happens";

    // The limit allows up to 200 units left of the origin. The visible origin itself never goes
    // below 0 here; the part beyond it is kept as a negative overscroll.
    w.env.setScrollOrigin(200, 0);
    w.env.scrollBy(-100, 0);
    EXPECT_EQ(w.env.overscroll().x, -100);
    EXPECT_EQ(w.env.visibleOrigin().x, 0);
    EXPECT_EQ(w.deviceOf({0, 0}).x, 100) << "the picture moves right by 100 units";
    // Adding 200 to the overscroll of -100 would give an origin of 100. The overscroll is cleared
    // first and the full 200 counted from 0.
    w.env.scrollBy(200, 0);
    EXPECT_EQ(w.env.visibleOrigin().x, 200) << "the overscroll is dropped, not consumed";
    EXPECT_EQ(w.env.overscroll().x, 0);
    EXPECT_EQ(w.deviceOf({200, 0}).x, 0);
    EXPECT_FALSE(w.host.invalidations.empty());
    EXPECT_GE(w.host.navigationRefreshes, 1);

    // The extent counts towards the limit: with 400 units visible, the origin stops at 32300.
    w.env.scrollBy(40000, 0);
    EXPECT_EQ(w.env.visibleOrigin().x + w.env.visibleExtent().x, 32700) << "scrolling stops at 32700";
    w.env.endDraw(true, false);
}

TEST(WindowBackEnd, ZoomingOnACentreNearTheOriginRecordsOverscroll) {
    windowFixture w;
    // The limit leaves room for the 50 units left of the origin that centring needs below.
    w.env.setScrollOrigin(500, 500);
    const zpoint centre{50, 400};
    w.env.setZoom(100, &centre);
    EXPECT_EQ(w.env.zoom(), 200);
    // 400 × 300 pixels are 200 × 150 units at zoom 200: the origin would be (-50, 325).
    EXPECT_EQ(w.env.visibleOrigin(), (zpoint{0, 325}));
    EXPECT_EQ(w.env.overscroll(), (zpoint{-50, 0}));
    // The overscroll is part of the conversion: x is (50 - 0 + 50) × 2 = 200 and y is (400 - 325)
    // × 2 = 150.
    EXPECT_EQ(w.deviceOf(centre), (zpoint{200, 150})) << "the centre is in the middle of the window";
}

// Zooming to a rectangle shows all of it on a window of 400 × 300 pixels, whichever side of
// the rectangle is the longer and whether or not it is shaped like the window; one side fills
// the window.
TEST(WindowBackEnd, ZoomToARectangleShowsAllOfIt) {
    const zbox rects[] = {
        {100, 100, 500, 200}, // much wider than the window
        {100, 100, 200, 500}, // taller than wide
        {100, 100, 440, 400}, // wider than tall, yet taller than the window's shape
        {0, 0, 400, 300},     // the window's shape
    };
    for (const zbox& r : rects) {
        SCOPED_TRACE(::testing::Message() << r.x1 << "," << r.y1 << " " << r.x2 << "," << r.y2);
        windowFixture w;
        w.env.zoomToRect(r);
        const zpoint topLeft = w.deviceOf({r.x1, r.y1});
        const zpoint bottomRight = w.deviceOf({r.x2, r.y2});
        EXPECT_GE(topLeft.x, 0);
        EXPECT_GE(topLeft.y, 0);
        EXPECT_LE(bottomRight.x, 400);
        EXPECT_LE(bottomRight.y, 300);
        // The smaller gap belongs to the side that limits the zoom. The third rectangle is 340 ×
        // 300 units: at one pixel per unit its height leaves no gap and its width leaves 60, so
        // the result is 0. The tolerance of 4 allows for rounding.
        const int32_t spare = std::min(400 - (bottomRight.x - topLeft.x), 300 - (bottomRight.y - topLeft.y));
        EXPECT_LE(spare, 4) << "one side fills the window";
    }
}

// The steps are repeated far more often than the window can take, without a centre, so the later
// ones meet the refusal; the last accepted zoom must still show more than 9 units each way.
TEST(WindowBackEnd, ZoomStepsThatWouldLeaveNoWindowAreRefused) {
    windowFixture w;
    for (int i = 0; i < 20; ++i)
        w.env.setZoom(100, nullptr);
    EXPECT_GT(w.env.visibleExtent().x, 9);
    EXPECT_GT(w.env.visibleExtent().y, 9);
    EXPECT_LT(w.env.zoom(), 1920 * 10);
}

TEST(WindowBackEnd, GridDotsOnlyAboveFiveHundredOverTheGridSize) {
    const colorref gridColor = layerTable::instance().getLayer(LAYER_GRID).info.LineColor;
    // With a grid size of 10 the limit is 500 / 10 = 50. Step 0 leaves the zoom at 100, above it;
    // step -100 has to bring it down to 50 or less.
    for (const auto& [step, dots] : {std::pair{-100, false}, std::pair{0, true}}) {
        windowFixture w;
        w.env.setZoom(step, nullptr);
        ASSERT_EQ(w.env.beginDraw(drawNow, nullptr, nullptr), 1);
        w.env.fillBackground(nullptr);
        w.env.endDraw(true, false);
        // (20, 20) is a multiple of the grid size, so a dot belongs there. The pixel to its right
        // must be paper at both zooms, as a dot is one pixel wide.
        const zpoint dot = w.deviceOf({20, 20});
        EXPECT_EQ(w.host.backing().pixel(dot.x, dot.y) == gridColor, dots) << "zoom " << w.env.zoom();
        EXPECT_EQ(w.host.backing().pixel(dot.x + 1, dot.y), 0xffffffu);
    }
}

TEST(WindowBackEnd, ADraggedPointPastTheEdgeScrollsAThirdSnappedToTheGrid) {
    windowFixture w;
    // The snapped origin of 130 below holds only for this grid size, so another setting stops the
    // test here.
    ASSERT_EQ(cfg::GRIDSIZE.value, 10);
    EXPECT_EQ(w.env.scrollToPoint(zpoint{200, 150}), 0) << "inside: nothing";
    EXPECT_EQ(w.env.scrollToPoint(zpoint{405, 150}), 1);
    EXPECT_EQ(w.env.visibleOrigin(), (zpoint{130, 0})) << "400 / 3 = 133, snapped to 130";
    EXPECT_EQ(w.host.cursor, (zpoint{405 - 130, 150})) << "the cursor stays on the same drawing point";
    EXPECT_GE(w.host.updates, 1);
    // After the scroll, unit 131 is one pixel from the left edge of the window. That is close
    // enough to scroll back, although the point is still visible.
    EXPECT_EQ(w.env.scrollToPoint(zpoint{131, 150}), 1) << "back to the left edge";
    EXPECT_EQ(w.env.visibleOrigin().x, 0);
}

TEST(WindowBackEnd, NestedDrawingDuringAPaintReturnsToThePaint) {
    windowFixture w;
    // The paint has its own surface, apart from the host's backing, so the pixels at the end show
    // which of the two each line was drawn on.
    auto paintSurface = deviceContext::createImage(400, 300);
    paintRecord paint{paintSurface.get(), zbox{0, 0, 400, 300}};
    zbox area;
    ASSERT_EQ(w.env.beginDraw(drawForPaint, &area, &paint), 1);
    EXPECT_EQ(area, (zbox{0, 0, 400, 300})) << "the left and top edges are at the scroll limit";
    ASSERT_EQ(w.env.beginDraw(drawNow, nullptr, nullptr), 1);
    EXPECT_EQ(w.env.nesting(), 2);
    // The colour is set only once, inside the nested drawing; the line drawn after it on the
    // paint's surface relies on it too.
    w.env.setColor(0);
    w.env.drawLine(zpoint{10, 10}, zpoint{100, 10});
    EXPECT_EQ(w.env.endDraw(true, false), 0);
    // Only the device acquired for the nested drawing is given back to the host; the paint's
    // surface belongs to the caller.
    EXPECT_EQ(w.host.released, 1);
    w.env.drawLine(zpoint{10, 50}, zpoint{100, 50});
    w.env.endDraw(false, false);
    EXPECT_EQ(w.env.dc(), nullptr);

    EXPECT_EQ(w.host.backing().pixel(50, 10), 0u) << "the nested drawing went to the window";
    EXPECT_EQ(paintSurface->pixel(50, 10), 0xffffffu);
    EXPECT_EQ(paintSurface->pixel(50, 50), 0u) << "then back to the paint";
}

// A host whose window cannot be drawn on at the moment.
struct noSurfaceHost : memoryWindowHost {
    noSurfaceHost() : memoryWindowHost(100, 100) {}
    deviceContext* acquireDC() override { return nullptr; }
};

TEST(WindowBackEnd, ANestedDrawingWithoutASurfaceKeepsTheOuterOne) {
    noSurfaceHost host;
    grWindow env(&host);
    auto surface = deviceContext::createImage(100, 100);
    paintRecord paint{surface.get(), zbox{0, 0, 100, 100}};
    ASSERT_EQ(env.beginDraw(drawForPaint, nullptr, &paint), 1);
    // A begin that answers 0 adds no level, so it gets no endDraw of its own: the single endDraw
    // below ends the outer drawing and leaves dc() null.
    EXPECT_EQ(env.beginDraw(drawNow, nullptr, nullptr), 0);
    EXPECT_EQ(env.dc(), surface.get());
    EXPECT_EQ(env.endDraw(false, false), 0);
    EXPECT_EQ(env.dc(), nullptr);
}

TEST(WindowBackEnd, ClipboardCopyOfAnArea) {
    windowFixture w;
    ASSERT_EQ(w.env.beginDraw(drawNow, nullptr, nullptr), 1);
    const colorref black = 0;
    w.env.fillRect(zbox{20, 20, 40, 40}, &black);
    EXPECT_EQ(w.env.copyToClipboard(zbox{10, 10, 50, 50}), 1);
    // The pointer is checked with ASSERT because the lines below read through it.
    ASSERT_TRUE(w.host.clipboard);
    EXPECT_EQ(w.host.clipboard->caps().pixelWidth, 42) << "the area and two units";
    // The copy starts near (10, 10) of the drawing, so pixel (15, 15) falls within the box that
    // begins at 20, and (2, 2) falls on the paper before it.
    EXPECT_EQ(w.host.clipboard->pixel(15, 15), 0u);
    EXPECT_EQ(w.host.clipboard->pixel(2, 2), 0xffffffu);
    // From here the host refuses the clipboard, and the refusal has to reach the caller as 0.
    w.host.clipboardFails = true;
    EXPECT_EQ(w.env.copyToClipboard(zbox{10, 10, 50, 50}), 0);
    w.env.endDraw(true, false);
}

TEST(WindowBackEnd, HandlesOnlyWhereTheyCanBeSeen) {
    windowFixture w;
    ASSERT_EQ(w.env.beginDraw(drawNow, nullptr, nullptr), 1);
    w.env.setColor(0);
    w.env.setFillColor(0);
    w.env.drawHandle(zpoint{100, 100}, 6, 6);
    // This handle lies beyond the window's 400 units and must leave no ink.
    w.env.drawHandle(zpoint{1000, 100}, 6, 6);
    w.env.endDraw(true, false);
    // The map is cut to the bounding box of all ink, so a size of 6 × 6 shows that the first
    // handle is whole and that nothing else was drawn anywhere in the window.
    const test::inkMap ink = test::inkIn(w.host.backing(), zbox{0, 0, 400, 300});
    EXPECT_EQ(ink.width, 6);
    EXPECT_EQ(ink.height, 6);
}

TEST(WindowBackEnd, UnitsConvertTheWindowExtents) {
    windowFixture w;
    const zpoint before = w.env.visibleExtent();
    w.env.setUnits(unitMetric, 10);
    EXPECT_EQ(w.env.visibleExtent(), (zpoint{before.x * 4, before.y * 4}));
    w.env.setUnits(unitMetric, 20);
    // Both factors are measured from the first extent, so the second change must replace the first
    // and not build on it: 400 × 300 becomes 1600 × 1200 and then 800 × 600.
    EXPECT_EQ(w.env.visibleExtent(), (zpoint{before.x * 2, before.y * 2}));
}

} // namespace
} // namespace capture
