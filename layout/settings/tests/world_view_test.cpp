// The board overview's geometry on a board of 2000 by 1000 units centred on the origin: the
// miniature's fit, the view frame, the hit test, and drags that pan or zoom.
#include "pcb/settings/world_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace pcb::settings;

// 200 by 100 pixels for the 2000 by 1000 board: 10 units a pixel.
CWorldView overview(int clientW = 200, int clientH = 100) {
    CWorldView w;
    w.setWorld({0, 0, 2000, 1000, true});
    w.setClient(clientW, clientH);
    return w;
}
// The window is 1000 by 500 units, which at 10 units a pixel is 100 by 50 pixels about the pane's
// centre (100, 50).
const VisibleWindow middle{-500, 500, -250, 250}; // frame (50, 25) to (150, 75)

TEST(WorldView, TheMiniatureKeepsTheBoardsAspectWithBarsAroundIt) {
    // The miniature is 1000 pixels wide, so its height is 1000 * 1000 / 2000 = 500. In a square
    // pane the width limits the fit: 200 by 100, leaving (200 - 100) / 2 = 50 pixels of bar above
    // and below.
    CWorldView w = overview(200, 200);
    EXPECT_EQ(w.bitmapWidth(), 1000);
    EXPECT_EQ(w.bitmapHeight(), 500);
    const auto f = w.fit();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->width, 200);
    EXPECT_EQ(f->height, 100);
    EXPECT_EQ(f->offsetX, 0);
    EXPECT_EQ(f->offsetY, 50);
    CWorldView none;
    none.setClient(200, 200);
    EXPECT_FALSE(none.fit()) << "no design: nothing to fit";
    EXPECT_FALSE(none.frame(middle));
    EXPECT_EQ(none.hitTest(100, 100, middle), DragNone);
}

TEST(WorldView, AMiniatureShrunkIntoThePaneKeepsEveryThinLineInItsColour) {
    // A 1000 x 500 miniature with a one-pixel diagonal in yellow and a one-pixel column in blue,
    // shrunk to an uneven 157 x 78.
    const int w = 1000, h = 500, tw = 157, th = 78;
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    const auto put = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        uint8_t* p = rgb.data() + (size_t(y) * w + size_t(x)) * 3;
        p[0] |= r, p[1] |= g, p[2] |= b;
    };
    // The diagonal stands on even columns and 777 is odd, so the two lines never share a source
    // pixel. One output pixel covers about 6.4 by 6.4 source pixels, so picking a single source
    // pixel for each would lose most of both lines.
    for (int y = 0; y < h; ++y) {
        put(2 * y, y, 255, 255, 0);
        put(777, y, 0, 0, 255);
    }
    const std::vector<uint8_t> out = fitMiniature(rgb, w, h, tw, th);
    ASSERT_EQ(out.size(), size_t(tw) * th * 3);
    for (int y = 0; y < th; ++y) {
        int yellow = 0, blue = 0;
        for (int x = 0; x < tw; ++x) {
            const uint8_t* p = out.data() + (size_t(y) * tw + size_t(x)) * 3;
            yellow += p[0] == 255 && p[1] == 255;
            // 777 * 157 / 1000 is 121 in whole numbers, so columns 120 to 122 count. Exactly one
            // hit per row means the line is neither dropped nor doubled.
            blue += p[2] == 255 && std::abs(x - 777 * tw / w) <= 1;
        }
        EXPECT_GE(yellow, 1) << "the diagonal crosses row " << y;
        EXPECT_EQ(blue, 1) << "the column crosses row " << y << " where it stands, one pixel wide";
    }
    // Grown, each pixel repeats the one it falls on.
    const std::vector<uint8_t> two = {10, 20, 30, 40, 50, 60};
    EXPECT_EQ(fitMiniature(two, 2, 1, 4, 2),
              (std::vector<uint8_t>{10, 20, 30, 10, 20, 30, 40, 50, 60, 40, 50, 60,
                                    10, 20, 30, 10, 20, 30, 40, 50, 60, 40, 50, 60}));
    EXPECT_TRUE(fitMiniature(two, 2, 1, 0, 5).empty());
    // Three pixels need 9 bytes and `two` holds 6; the result is empty instead of a read past the
    // end.
    EXPECT_TRUE(fitMiniature(two, 3, 1, 2, 2).empty()) << "fewer pixels than the size says";
}

TEST(WorldView, TheFrameFollowsTheVisibleWindowIsAtLeastEightPixelsAndStaysInside) {
    const CWorldView w = overview();
    struct Case {
        const char* id;
        VisibleWindow v;
        PixelRect expected;
    } cases[] = {
        {"middle", middle, {50, 25, 150, 75}},
        {"tiny: widened to 8", {-10, 10, -10, 10}, {96, 46, 104, 54}},
        {"past the window: clipped 4 inside", {-5000, 5000, -5000, 5000}, {4, 4, 196, 96}},
    };
    // The tiny window is 20 units, or 2 pixels, and grows evenly about (100, 50) to 96..104 and
    // 46..54. The huge one would be 1000 pixels wide and is cut to 4 pixels inside each side of
    // the 200 by 100 pane.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto r = w.frame(c.v);
        ASSERT_TRUE(r);
        EXPECT_EQ(*r, c.expected);
    }
}

TEST(WorldView, HitTestNamesCornersEdgesInsideAndOutside) {
    const CWorldView w = overview();
    // Corners are even and edges odd, clockwise from the top left; 8 is inside and 9 outside. A
    // point 4 pixels below the bottom edge (y 79) still grabs it, while one 5 pixels above the top
    // edge (y 20) misses.
    const struct {
        int x, y, mode;
    } cases[] = {{50, 25, 0}, {150, 25, 2}, {150, 75, 4}, {50, 75, 6}, {100, 26, 1}, {153, 50, 3},
                 {100, 79, 5}, {47, 50, 7},  {100, 50, 8}, {10, 10, 9}, {100, 20, 9}};
    for (const auto& c : cases)
        EXPECT_EQ(w.hitTest(c.x, c.y, middle), c.mode) << c.x << "," << c.y;
}

TEST(WorldView, DraggingTheFramePansAndDraggingACornerZoomsWithTheAspectKept) {
    CWorldView w = overview();
    // Pixel y grows downwards and board y upwards, so moving from 50 to 45 raises the centre by 5
    // * 10 = 50 units. The size stays 1000 by 500.
    w.buttonDown(100, 50, middle);
    ASSERT_TRUE(w.dragging());
    w.mouseMove(110, 45);
    const auto pan = w.buttonUp();
    ASSERT_TRUE(pan);
    EXPECT_EQ(*pan, (ZoomRequest{100, 50, 1000, 500})) << "10 px right and 5 px up: the view moves 100 and 50 units";
    EXPECT_FALSE(w.dragging());

    w.buttonDown(150, 75, middle);
    EXPECT_EQ(w.dragMode(), 4);
    // The corner follows the pointer's x alone here: the width becomes 170 - 50 = 120, the height
    // 120 * 50 / 100 = 60 and the bottom 25 + 60 = 85, although the pointer is at y 0.
    w.mouseMove(170, 0);
    EXPECT_EQ(w.dragRect(), (PixelRect{50, 25, 170, 85}));
    const auto zoom = w.buttonUp();
    ASSERT_TRUE(zoom);
    EXPECT_EQ(zoom->width, 2 * zoom->height) << "the frame's aspect is kept";
    EXPECT_EQ(zoom->width, 1200);

    w.buttonDown(10, 10, middle);
    EXPECT_FALSE(w.dragging());
    w.mouseMove(60, 60);
    EXPECT_FALSE(w.buttonUp()) << "a press outside the frame zooms nothing";
}

TEST(WorldView, AnEdgeOfAFlatFrameDoesNotMove) {
    CWorldView w;
    w.setWorld({0, 0, 100000, 1000, true});
    w.setClient(1000, 1000);
    // At 100 units a pixel this frame is 800 by 10 pixels. The press halfway down the right edge
    // is 5 pixels from either corner, and the mode check makes sure that the edge was taken.
    const VisibleWindow flat{-40000, 40000, -500, 500};
    const auto r = w.frame(flat);
    ASSERT_TRUE(r);
    w.buttonDown(r->right, (r->top + r->bottom) / 2, flat);
    ASSERT_EQ(w.dragMode(), 3);
    w.mouseMove(r->right + 50, 0);
    EXPECT_EQ(w.dragRect(), *r);
    w.buttonUp();
}

} // namespace
