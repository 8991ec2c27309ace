// The middle button of a drawing window: pan ticks by the pointer's distance, and the drag-zoom
// geometry and zoom for drags up and down in an 800 x 600 window.
#include "capture/gr_window.h"
#include "capture/shell/middle_button.h"
#include "graphics/device_context.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

// Checks the middle button at three levels: the static geometry that turns a press point and a
// pointer into a zoom box, the tool that holds a gesture from press to release, and the drawing of
// the feedback. A gesture runs press, move, then a pan tick or the feedback, then release; the
// second argument of press picks drag-zoom over panning. Scroll and zoom end up in one grImage
// that the second test carries from gesture to gesture, so the order of its steps matters.
const zpoint window800{800, 600};

TEST(MiddleButton, DragZoomFeedback) {
    dragZoomFeedback up;
    // The drag of 50 up is half the box's height, and half its width is 50 * 800 / 600, cut to 66.
    // Around the press point that spans x 334 to 466 and y 250 to 350. The ratio comes from the
    // heights, 600 / 100; the cut width would give 6.06.
    ASSERT_TRUE(middleButtonTool::zoomInBox(window800, {400, 300}, {400, 250}, up));
    ASSERT_EQ(up.segments.size(), 8u);
    EXPECT_EQ(up.segments[4], (std::pair<zpoint, zpoint>{{334, 250}, {466, 250}})) << "132 wide";
    EXPECT_EQ(up.segments[5], (std::pair<zpoint, zpoint>{{466, 250}, {466, 350}})) << "100 high";
    EXPECT_EQ(up.ratio, "6.00 : 1");
    EXPECT_TRUE(up.showRatio);
    EXPECT_EQ(middleButtonTool::zoomInRect(window800, {400, 300}, {400, 250}), (zbox{334, 250, 466, 350}));

    dragZoomFeedback down;
    // The drag of 60 is half the height of the drag box, and 60 * 800 / 600 = 80 half its width.
    // Its height of 120 against the reference's 60 gives the 2.00.
    ASSERT_TRUE(middleButtonTool::zoomOutBox(window800, {400, 300}, {400, 360}, down));
    ASSERT_EQ(down.segments.size(), 12u);
    EXPECT_EQ(down.segments[0], (std::pair<zpoint, zpoint>{{360, 270}, {440, 270}})) << "reference 80 x 60";
    EXPECT_EQ(down.segments[4], (std::pair<zpoint, zpoint>{{320, 240}, {480, 240}})) << "drag box 160 x 120";
    EXPECT_EQ(down.ratio, "1 : 2.00");
    EXPECT_TRUE(down.showRatio);
    dragZoomFeedback small;
    middleButtonTool::zoomOutBox(window800, {400, 300}, {400, 315}, small);
    EXPECT_FALSE(small.showRatio) << "a short drag zooms in: no ratio";
    // A window with a side of zero has no proportions to give the box, so neither call yields one.
    EXPECT_FALSE(middleButtonTool::zoomInBox({0, 600}, {1, 1}, {1, 0}, small));
    EXPECT_FALSE(middleButtonTool::zoomInRect({800, 0}, {1, 1}, {1, 0}));
}

TEST(MiddleButton, PanTicksAndDragZoomsTheEnvironment) {
    grImage image(800, 600);
    middleButtonTool tool;
    EXPECT_TRUE(tool.press({400, 300}, false)) << "the pan timer starts";
    EXPECT_FALSE(tool.press({400, 300}, false)) << "not twice";
    zpoint before;
    image.getVisibleArea(&before, nullptr);
    tool.panTick(image);
    zpoint still;
    image.getVisibleArea(&still, nullptr);
    EXPECT_EQ(still, before) << "no movement, no scroll";
    // The pointer is now 40 to the right of the press point and level with it, so the tick may
    // change x alone.
    tool.move({440, 300});
    tool.panTick(image);
    zpoint after;
    image.getVisibleArea(&after, nullptr);
    EXPECT_GT(after.x, before.x) << "the view moves towards the pointer";
    EXPECT_EQ(after.y, before.y);
    // The result is the mode that just ended, while the tool itself is idle again and takes a new
    // press.
    EXPECT_EQ(tool.release(&image, window800), middleButtonTool::mode::panning);
    EXPECT_EQ(tool.state(), middleButtonTool::mode::idle);

    const int32_t zoom = image.zoom();
    // False here means that no timer is wanted, not that the press was refused: the release below
    // ends a drag-zoom.
    EXPECT_FALSE(tool.press({400, 300}, true));
    tool.move({400, 250});
    dragZoomFeedback shown;
    EXPECT_TRUE(tool.feedback(window800, shown));
    EXPECT_EQ(tool.release(&image, window800), middleButtonTool::mode::dragZoom);
    EXPECT_GT(image.zoom(), 4 * zoom) << "zoomed in about six times";

    const int32_t zoomedIn = image.zoom();
    tool.press({400, 300}, true);
    tool.move({400, 360});
    tool.release(&image, window800);
    EXPECT_LT(image.zoom(), zoomedIn) << "a drag down of 60 zooms out";

    // Read anew, since the zoom out has just changed it.
    const int32_t same = image.zoom();
    tool.press({400, 300}, true);
    tool.release(&image, window800);
    EXPECT_EQ(image.zoom(), same) << "a click without movement changes nothing";
}

// The drawn feedback on a white picture: the indicator's grey arrows, its arrowhead at the
// pointer on the side the view moves to, and the zoom rectangle's white line with its black
// border and the ratio text on black.
TEST(MiddleButton, FeedbackIsDrawnOverThePicture) {
    auto pan = deviceContext::createImage(200, 200);
    drawPanIndicator(*pan, {100, 100}, {160, 100});
    // Red, green and blue are equal in each of these, so the channel order of a colorref cannot
    // affect the comparisons.
    const colorref grey = 0xa4a4a4, white = 0xffffff, black = 0x000000;
    for (const zpoint inArrow : {zpoint{100, 85}, zpoint{100, 115}, zpoint{85, 100}, zpoint{115, 100}})
        EXPECT_EQ(pan->pixel(inArrow.x, inArrow.y), grey) << inArrow.x << "," << inArrow.y;
    EXPECT_EQ(pan->pixel(100, 70), white) << "nothing beyond the arrows";
    EXPECT_EQ(pan->pixel(156, 100), grey) << "the arrowhead, its tip at the pointer";
    EXPECT_EQ(pan->pixel(156, 94), white) << "narrowing towards the tip";
    EXPECT_EQ(pan->pixel(144, 100), grey) << "the dot 16 pixels back towards the press point";
    EXPECT_EQ(pan->pixel(163, 100), white) << "nothing past the tip";

    auto zoom = deviceContext::createImage(800, 600);
    dragZoomFeedback up;
    ASSERT_TRUE(middleButtonTool::zoomInBox(window800, {400, 300}, {400, 250}, up));
    drawDragZoomFeedback(*zoom, up);
    EXPECT_EQ(zoom->pixel(400, 250), white) << "the rectangle's top edge";
    EXPECT_EQ(zoom->pixel(400, 248), black) << "its border";
    EXPECT_EQ(zoom->pixel(400, 300), white) << "inside the rectangle the picture shows";
    // Black pixels are counted because the glyphs break up the ground. The area holds 44 * 21 =
    // 924 pixels and stops at y 245, short of the border pixel checked at 248.
    int blackAbove = 0;
    for (int y = 225; y < 246; ++y)
        for (int x = 336; x < 380; ++x)
            blackAbove += zoom->pixel(x, y) == black;
    EXPECT_GT(blackAbove, 200) << "the ratio text's black ground above the rectangle's corner";
}

} // namespace
} // namespace capture
