// The view window and the board-to-pixel transform: whole-board windows, the smallest window,
// the units per pixel that make the request fit, pans by whole pixels, empty designs, and the
// round trip of points through the transform.

#include "draw_fixture.h"

#include "pcb/draw/zoom.h"

#include <random>

namespace pcbdraw {
namespace {

// Opens a new design for each test. The tests set the extents and the view size themselves,
// because the expected numbers depend on both.
struct ViewTransformTest : DrawFixture {
    void SetUp() override {
        DrawFixture::SetUp();
        newDesign("zoom.qel");
    }
    void TearDown() override {
        DrawFixture::TearDown();
        DeleteActiveDatabase();
    }
    // Reads the header, changes the extents and the routing grid and writes it back, so the other
    // header fields keep their values.
    void setExtents(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY, int32_t routingGrid = 1) {
        DbRec h;
        DbGet(&h);
        h.minX = minX, h.minY = minY, h.maxX = maxX, h.maxY = maxY;
        h.gridDiv = routingGrid;
        DbPut(&h);
    }
};

// In the expected values the height comes before the width. The board of 6000 by 3000 is enlarged
// by 6/5 to 7200 by 3600, and a request of 50 by 30 on a grid of 100 is raised to 100 by 100. The
// stored window keeps the requested shape even though the view is twice as wide as high.
TEST_F(ViewTransformTest, RequestsBecomeTheStoredWindow) {
    struct Case {
        const char* what;
        int32_t x, y, w, h, grid;
        pcb::ViewRequest expected;
    } cases[] = {
        {"the whole board fills five sixths", 0, 0, 0, 0, 1, {3000, 1500, 3600, 7200}},
        {"a centre at the largest int32 is the whole board", INT32_MAX, 5, 100, 100, 1, {3000, 1500, 3600, 7200}},
        {"narrower than the routing grid", 10, 20, 50, 30, 100, {10, 20, 100, 100}},
        {"as asked", -400, 900, 2000, 1000, 1, {-400, 900, 1000, 2000}},
    };
    makeView(1000, 500);
    for (const Case& c : cases) {
        setExtents(0, 0, 6000, 3000, c.grid);
        pcb::ZoomTo(c.x, c.y, c.w, c.h);
        const pcb::ViewRequest r = pcb::viewRequest();
        EXPECT_EQ(r.centreX, c.expected.centreX) << c.what;
        EXPECT_EQ(r.centreY, c.expected.centreY) << c.what;
        EXPECT_EQ(r.width, c.expected.width) << c.what;
        EXPECT_EQ(r.height, c.expected.height) << c.what;
    }
}

TEST_F(ViewTransformTest, TheWholeRequestFitsAndPansMoveByWholePixels) {
    makeView(1000, 500);
    setExtents(0, 0, 100000, 100000);
    pcb::ZoomTo(50000, 50000, 10000, 10000);
    const pcb::EngineCanvas& c = canvas();
    // The height needs 10000 / 500 = 20 units per pixel and the width just 10000 / 1000 = 10. The
    // larger one is used for both so that the whole request fits, and the view then spans 20 *
    // 1000 = 20000 units across.
    EXPECT_EQ(c.unitsPerPixelX, 20) << "the height governs";
    EXPECT_EQ(c.originX, 50000 - 20 * 500);
    EXPECT_EQ(c.originY, 50000 - 20 * 250);
    EXPECT_EQ(c.viewRight - c.viewLeft, 20000);
    // The canvas is held by reference and changes with the next zoom, so the old origin and the
    // repaint count are copied first.
    const int32_t oldX = c.originX, oldY = c.originY;
    const int repaints = view->device().invalidations;
    // A move of 107 units is 5.35 pixels at 20 units each. The origin may shift by whole pixels
    // alone, or the scrolled picture would not line up with newly painted parts.
    pcb::ZoomTo(50107, 49893, 10000, 10000);
    EXPECT_NE(c.originX, oldX);
    EXPECT_EQ((c.originX - oldX) % 20, 0);
    EXPECT_EQ((c.originY - oldY) % 20, 0);
    EXPECT_EQ(view->device().invalidations, repaints) << "a pan at the same size scrolls, not repaints";
    EXPECT_EQ(view->device().scrolls, 1);
}

TEST_F(ViewTransformTest, TheRoutersMapIsCentredOnEvenCells) {
    makeView(400, 400);
    setExtents(-5000, -5000, 5000, 5000, 10);
    pcb::ZoomTo(1000, 2000, 4000, 4000); // visible -1000..3000 by 0..4000
    ASSERT_EQ(canvas().viewLeft, -1000);
    ASSERT_EQ(canvas().viewBottom, 0);
    // The map is 100 by 50 cells of 10 units. The view's centre at x = 1000 is cell 100, so the
    // left edge is cell 50, already even. The top is 1740 + 50 * 10 = 2240, and the box lies 6
    // cells, or 60 units, inside the map.
    pcb::RouteMapRecentre(100, 50);
    const pcb::RouteMap m = pcb::routeMap();
    EXPECT_EQ(m.left, 500) << "(2000 / 20 - 50) cells";
    EXPECT_EQ(m.right, 1500);
    EXPECT_EQ(m.bottom, 1740) << "200 - 25 = 175 cells, rounded down to 174";
    EXPECT_EQ(m.top, 2240);
    EXPECT_EQ(m.boxLeft, 560);
    EXPECT_EQ(m.boxTop, 2180);
}

TEST_F(ViewTransformTest, EmptyDesignsGetAWindowInsteadOfAFault) {
    makeView(400, 300);
    DbRec h;
    DbGet(&h);
    // Extents with the minimum above the maximum are those of a design without objects.
    h.minX = h.minY = INT32_MAX;
    h.maxX = h.maxY = -INT32_MAX;
    h.placeGrid[0] = 0; // no default grid step either
    h.gridDiv = 0;
    h.batchWindow[2] = h.batchWindow[3] = 0;
    DbPut(&h);
    pcb::ZoomInit();
    // ZoomInit corrects the stored header, so it has to be read again; the local copy still holds
    // the inverted extents.
    DbGet(&h);
    EXPECT_EQ(h.minX, 0);
    EXPECT_EQ(h.maxX, 0);
    EXPECT_GE(canvas().unitsPerPixelX, 1);
    EXPECT_EQ(pcb::viewRequest().width, 5000) << "5000 grid steps of at least one unit";
    EXPECT_EQ(pcb::viewRequest().height, pcb::viewRequest().width);
    // The extents' differences are taken in 64 bits and the window is at least one unit.
    const pcb::ViewRequest r = pcb::wholeBoardWindow(INT32_MAX, INT32_MAX, -INT32_MAX, -INT32_MAX, 0);
    EXPECT_EQ(r.width, 1);
    EXPECT_EQ(r.height, 1);
    // The board is 4000000000 units wide and 6/5 of that is 4800000000, beyond the int32 maximum
    // of 2147483647, hence the clamp.
    const pcb::ViewRequest wide = pcb::wholeBoardWindow(-2000000000, 0, 2000000000, 10, 0);
    EXPECT_EQ(wide.width, INT32_MAX) << "clamped to the int32 range";
    EXPECT_EQ(wide.centreX, 0);
}

TEST_F(ViewTransformTest, BoardPointsComeBackFromTheirPixels) {
    makeView(1280, 720);
    setExtents(-3000000, -2000000, 3000000, 2000000);
    // The fixed seed repeats the same windows and points on each run, so a failure can be
    // reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> centre(-2000000, 2000000), size(100, 8000000), unit(0, 1 << 20);
    for (int zoom = 0; zoom < 40; ++zoom) {
        pcb::ZoomTo(centre(random), centre(random), size(random), size(random));
        const pcb::EngineCanvas& c = canvas();
        for (int i = 0; i < 50; ++i) {
            // Scales a fraction of 2^20 to the view's span: 524288 is one half, which in a span of
            // 20000 gives 10000. The product needs 64 bits before the shift.
            const int32_t x = c.viewLeft + int32_t(int64_t(unit(random)) * (int64_t(c.viewRight) - c.viewLeft) >> 20);
            const int32_t y = c.viewBottom + int32_t(int64_t(unit(random)) * (int64_t(c.viewTop) - c.viewBottom) >> 20);
            const int32_t px = pcb::pixelX(c, x), py = pcb::pixelY(c, y);
            const int32_t bx = pcb::boardX(c, px), by = pcb::boardY(c, py);
            EXPECT_LE(std::abs(pcb::pixelX(c, bx) - px), 1);
            EXPECT_LE(std::abs(pcb::pixelY(c, by) - py), 1);
            // A pixel covers many board units, so the way back is not exact: at 20 units per pixel
            // a point may return up to 39 units away.
            EXPECT_LT(std::abs(int64_t(bx) - x), 2 * int64_t(c.unitsPerPixelX));
            EXPECT_LT(std::abs(int64_t(by) - y), 2 * int64_t(c.unitsPerPixelY));
        }
    }
}

} // namespace
} // namespace pcbdraw
