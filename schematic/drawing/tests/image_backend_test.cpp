/*
 * Draws into an in-memory image and judges the result by its pixels. Drawing calls take effect
 * inside render(), which runs a callback while the image can be drawn on; the pixels are read
 * after it returns. Exact colours are checked at single points, while texts are judged by their
 * ink: its amount, its extent and its likeness to a reference text turned or mirrored in the same
 * way. Code that is not handed an environment draws into the current one, which a currentDrawenv
 * sets for its scope. The remaining tests cover zoom, pen reuse, draw modes and extreme
 * coordinates.
 */
#include "bundled_page.h"
#include "ink.h"

#include <capture/cfg_keys.h>
#include <capture/gr_window.h>

#include <tsn_test/support.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

// The paper colour, and also the line colour a new environment holds before one is set.
constexpr colorref white = 0xffffff;
constexpr colorref symbolGreen = 0x8000;

// The bundled page drawn into an 800 × 600 image, one drawing unit per pixel.
struct pageImage {
    test::bundledPage page;
    grImage env{800, 600};
    // The scope ends with the constructor. The image stays readable, but a test that draws further
    // makes the environment current again itself.
    pageImage() {
        currentDrawenv scope(&env);
        env.render([&] { page.draw(); });
    }
    // A drawing point serves directly as a pixel position only while the zoom stays at its initial
    // 100.
    colorref at(const zpoint& p) { return env.image().pixel(p.x, p.y); }
};

// The ink of a text drawn alone, upright, in the font and size the page uses.
test::inkMap uprightInk(const char* textValue, int32_t size) {
    // A separate environment keeps the reference free of the page's other ink, so the whole image
    // can be searched.
    grImage env(400, 200);
    currentDrawenv scope(&env);
    env.render([&] {
        env.setColor(0);
        env.drawText(textValue, 20, 100, size, 'l', 'b', 0, false);
    });
    return test::inkIn(env.image(), zbox{0, 0, 400, 200});
}

TEST(ImageBackEnd, BundledPageLandsWhereItsItemsAre) {
    pageImage drawn;
    ASSERT_TRUE(drawn.env.image().writePng(tsn::test::artefactDir() / "bundled_page.png"));
    EXPECT_EQ(drawn.at(test::probe::resistorTopEdge), symbolGreen)
        << "the part's outline in the SYMBOLS colour";
    EXPECT_EQ(drawn.at(test::probe::resistorInside), white) << "an unfilled body stays paper";
    EXPECT_EQ(drawn.at(test::probe::filledBoxInside), test::fillRed) << "a filled shape is filled";
    EXPECT_EQ(drawn.at(test::probe::wireOnLine), test::wireBlue) << "the wire-layer line in its colour";
    EXPECT_EQ(drawn.at(test::probe::emptyPaper), white);

    const test::inkMap note = test::inkIn(drawn.env.image(), test::probe::noteBox);
    EXPECT_GT(note.count(), 50) << "the free text is inside its box";
    // Comparing width with height catches a text drawn along the wrong axis, which the ink count
    // alone would let through.
    EXPECT_GT(note.width, note.height * 3) << "an upright text runs along x";
    // Ink in this strip would mean that the text starts too far left, for instance by hanging from
    // the wrong end.
    EXPECT_EQ(test::inkIn(drawn.env.image(), zbox{0, 470, 95, 540}).count(), 0) << "nothing left of the text";
    EXPECT_GT(test::inkIn(drawn.env.image(), zbox{55, 95, 79, 111}).count(), 5)
        << "R1's pin text beside pin 1";
}

TEST(ImageBackEnd, TurnedAndMirroredTextsReadTheRightWay) {
    pageImage drawn;
    const test::inkMap turned = test::inkIn(drawn.env.image(), test::probe::turnedNoteBox);
    // The size has to match the one the page uses for this text, or the likeness falls for reasons
    // unrelated to direction.
    const test::inkMap upright = uprightInk("Turned", 200);
    ASSERT_GT(upright.count(), 50);
    EXPECT_GT(turned.height, turned.width * 2) << "a text at 90 degrees runs along y";
    const double right = test::likeness(turned, test::transformed(upright, test::turnLeft));
    const double wrong = test::likeness(turned, test::transformed(upright, test::turnRight));
    EXPECT_GT(right, 0.6) << "read from bottom to top";
    // Both turns give a tall, narrow shape that shares some ink. The margin over the wrong turn is
    // what shows the reading direction.
    EXPECT_GT(right, wrong + 0.2);

    // R3 stands on a mirrored part: its place is mirrored, its characters are not.
    const test::inkMap onMirrored = test::inkIn(drawn.env.image(), zbox{500, 80, 545, 97});
    const test::inkMap plain = uprightInk("R3", 150);
    const double same = test::likeness(onMirrored, plain);
    EXPECT_GT(same, 0.8);
    // Two characters give little ink to tell apart, so the margin over the mirrored form is
    // smaller than for the turned text.
    EXPECT_GT(same, test::likeness(onMirrored, test::transformed(plain, test::mirrorLeftRight)) + 0.1);
}

TEST(ImageBackEnd, DragImagesDrawnTwiceInXorOrInvertLeaveNoTrace) {
    pageImage drawn;
    deviceContext& image = drawn.env.image();
    // Takes every third pixel in both directions, 134 by 100 samples, over an area slightly larger
    // than the drag image.
    const auto snapshot = [&] {
        std::vector<colorref> pixels;
        for (int32_t y = 80; y < 380; y += 3)
            for (int32_t x = 80; x < 480; x += 3)
                pixels.push_back(image.pixel(x, y));
        return pixels;
    };
    const std::vector<colorref> before = snapshot();
    currentDrawenv scope(&drawn.env);
    // Each mode undoes itself. With paper d and pen c, d xor c xor c is d again, inverting twice
    // gives d, and in the negated form the two negations cancel.
    for (int32_t mode : {dmXor, dmInvert, dmNotXor}) {
        const auto dragImage = [&] {
            drawn.env.render([&] {
                // Mode and colour are set in each pass, so both passes draw the same image; a
                // difference between them would leave a trace.
                drawn.env.setDrawMode(mode);
                drawn.env.setColor(0x00ffff);
                drawn.env.drawRect(zbox{90, 90, 470, 370});
                drawn.env.drawLine(zpoint{90, 90}, zpoint{470, 370});
                drawn.env.drawText("drag", 200, 200, 200, 'l', 'b', 0, false);
            });
        };
        dragImage();
        EXPECT_NE(snapshot(), before) << "mode " << mode << " shows the image";
        dragImage();
        EXPECT_EQ(snapshot(), before) << "mode " << mode << " takes it away again";
    }
    drawn.env.render([&] {
        drawn.env.setDrawMode(dmInvert);
        // This line lies on blank paper outside the sampled area, so its result is the inverse of
        // white alone.
        drawn.env.drawLine(zpoint{700, 40}, zpoint{760, 40});
    });
    EXPECT_EQ(image.pixel(730, 40), 0u) << "inverting white paper gives black";
}

TEST(ImageBackEnd, EraseTwinsPaintTheBackgroundAndRestoreThePen) {
    grImage env(200, 100);
    currentDrawenv scope(&env);
    env.render([&] {
        env.setColor(0x0000ff);
        env.setLineWidth(3);
        env.drawLine(zpoint{10, 50}, zpoint{190, 50});
        env.fillCircle(zpoint{100, 20}, 8, nullptr);
        // Erasing must paint over whatever the draw mode. Were the xor mode applied, white over
        // 0x0000ff would give 0xffff00, which still counts as ink.
        env.setDrawMode(dmXor);
        env.eraseLine(zpoint{10, 50}, zpoint{190, 50});
        env.eraseFilledCircle(zpoint{100, 20}, 8);
        // The erase calls switch colour and mode for their own work, so both must be back before
        // the next drawing call.
        EXPECT_EQ(env.lineColor(), 0x0000ffu);
        EXPECT_EQ(env.drawModeValue(), dmXor);
    });
    EXPECT_EQ(test::inkIn(env.image(), zbox{0, 0, 200, 100}).count(), 0);
}

TEST(ImageBackEnd, ThePenIsMadeOnlyWhenItChanges) {
    grImage env(50, 50);
    env.render([&] {
        env.setColor(0x123456);
        env.drawLine(zpoint{0, 0}, zpoint{10, 10});
        // Counted after the first line, so the test depends on how many further pens are made and
        // not on the starting number.
        const int32_t made = env.pensCreated();
        env.setColor(0x123456);
        env.drawLine(zpoint{0, 10}, zpoint{10, 0});
        EXPECT_EQ(env.pensCreated(), made);
        env.setColor(0x654321);
        env.drawLine(zpoint{0, 10}, zpoint{10, 0});
        EXPECT_EQ(env.pensCreated(), made + 1);
    });
}

// Steps are relative. Going down divides: -50 from 100 gives 100 / 1.5, cut to 66, not 50. From 12
// the same step would give 8, which is raised to the floor of 10.
TEST(ImageBackEnd, ZoomStepsAndTheirFloor) {
    struct zoomCase {
        int32_t from, step, to;
    } const cases[] = {{100, -50, 66}, {100, 50, 150}, {10, -50, 10}, {12, -50, 10}, {100, 0, 100}};
    for (const zoomCase& c : cases) {
        grImage env(100, 100);
        // Walks from the initial zoom to the wanted one in single steps. The loop ends only on an
        // exact hit, so a starting value must be one that these steps reach.
        while (env.zoom() != c.from)
            env.setZoom(c.from > env.zoom() ? 1 : -1, nullptr);
        env.setZoom(c.step, nullptr);
        EXPECT_EQ(env.zoom(), c.to) << c.from << " by " << c.step;
    }
}

TEST(ImageBackEnd, WithoutADeviceContextNothingIsDrawnAndSettersStore) {
    grImage env(50, 50);
    currentDrawenv scope(&env);
    // Nothing here runs inside render(), so there is no device to draw on and the calls answer 0.
    EXPECT_EQ(env.drawLine(zpoint{0, 0}, zpoint{40, 40}), 0);
    EXPECT_EQ(env.drawText("x", 10, 10, 100, 'l', 'b', 0, false), 0);
    EXPECT_EQ(env.fillRect(zbox{0, 0, 40, 40}, nullptr), 0);
    // The setter answers the former colour, which is still the initial white.
    EXPECT_EQ(env.setColor(0x00ff00), white);
    EXPECT_EQ(env.lineColor(), 0x00ff00u) << "a setter stores its value";
    env.setDrawMode(dmXor);
    EXPECT_EQ(env.drawModeValue(), dmCopy) << "the draw mode is not stored without a device";
    EXPECT_EQ(test::inkIn(env.image(), zbox{0, 0, 50, 50}).count(), 0);
}

TEST(ImageBackEnd, AVerticalTextInAFontThatCannotTurnIsAColumn) {
    const auto inkOfTurned = [](bool rasterFont) {
        // The setting is global, so it is put back after drawing; otherwise later tests would draw
        // with it too. It has to hold during render(), where the text is drawn.
        const int saved = cfg::RASTERFONT.value;
        cfg::RASTERFONT.value = rasterFont;
        grImage env(300, 400);
        currentDrawenv scope(&env);
        env.render([&] {
            env.setColor(0);
            env.drawText("Column", 100, 380, 200, 'l', 'b', 900, false);
        });
        cfg::RASTERFONT.value = saved;
        return test::inkIn(env.image(), zbox{0, 0, 300, 400});
    };
    const test::inkMap turned = inkOfTurned(false);
    const test::inkMap stacked = inkOfTurned(true);
    ASSERT_GT(turned.count(), 0);
    ASSERT_GT(stacked.count(), 0);
    // Turned, the text is as long as its six character widths; stacked, it is as long as six line
    // heights, which is clearly more.
    EXPECT_GT(stacked.height, turned.height * 3 / 2) << "six characters one under the other";
    const test::inkMap letter = uprightInk("C", 200);
    EXPECT_LE(stacked.width, letter.width * 2) << "a column one character wide";
}

TEST(ImageBackEnd, TextTooSmallToReadBecomesALine) {
    grImage env(400, 100);
    currentDrawenv scope(&env);
    // The step of -900 divides 100 by 10. The text's place (100,400) then falls at pixel (10,40),
    // inside an image only 100 high.
    env.setZoom(-900, nullptr); // zoom 10: an 8-unit font is under one pixel
    ASSERT_EQ(env.zoom(), 10);
    env.render([&] {
        env.setColor(0);
        env.drawText("A rather long text", 100, 400, 100, 'l', 'b', 0, false);
    });
    const test::inkMap ink = test::inkIn(env.image(), zbox{0, 0, 400, 100});
    ASSERT_GT(ink.count(), 0);
    EXPECT_LE(ink.height, 1) << "a line, not characters";
    EXPECT_GE(ink.width, 3);
}

TEST(ImageBackEnd, ZoomToARectangleNarrowerThanTheGridDoesNothing) {
    grImage env(200, 200);
    // Neither zoom nor origin may move. The rectangle is only 5 wide, and its height of 100 does
    // not make up for that.
    env.zoomToRect(zbox{0, 0, 5, 100});
    EXPECT_EQ(env.zoom(), 100);
    EXPECT_EQ(env.visibleOrigin(), (zpoint{0, 0}));
    env.zoomToRect(zbox{0, 0, 50, 50});
    EXPECT_GT(env.zoom(), 100) << "a wider rectangle zooms in";
}

} // namespace
} // namespace capture

namespace capture {
namespace {

TEST(ImageBackEnd, FarAwayCoordinatesAndHugeTextsAreSafe) {
    grImage env(100, 100);
    currentDrawenv scope(&env);
    // The difference between the smallest and largest value does not fit in 32 bits, nor does the
    // negated smallest one. Lengths, centres and scaling therefore have to cope with overflow.
    const zpoint far[] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, 0}, {0, INT32_MAX}};
    // The steps build on each other, since one environment serves all three: unchanged first, then
    // far in, then back out.
    for (int32_t step : {0, 900, -900}) {
        env.setZoom(step, nullptr);
        env.render([&] {
            env.setColor(0);
            env.drawLine(far[0], far[1]);
            env.fillPolygon(far, 3, nullptr);
            env.drawCircle(zpoint{0, 0}, INT32_MAX);
            env.drawArc(far[0], zpoint{0, 0}, far[2]);
            env.drawText("huge", 10, 10, INT32_MAX, 'c', 't', 900, true);
            env.drawText("", 10, 10, 100, 'l', 'b', 0, false);
            // No pixels are examined here. Apart from this height and the font height after the
            // loop, the test asks only that the calls return.
            EXPECT_EQ(env.measureText("huge", INT32_MAX, 0).height > 0, true);
        });
    }
    EXPECT_GE(env.realizedFontHeight(), 1);
}

} // namespace
} // namespace capture

namespace capture {
namespace {

TEST(ImageBackEnd, AGapLineLeavesItsMiddleThirdEmpty) {
    grImage env(120, 20);
    env.render([&] {
        env.setColor(0);
        // The line is 90 long, so each third is 30 and the gap runs from about x 40 to 70. Pixel
        // 55 is its middle; 20 and 90 lie well inside the drawn thirds.
        env.drawGapLine(zpoint{10, 10}, zpoint{100, 10});
    });
    EXPECT_EQ(env.image().pixel(20, 10), 0u);
    EXPECT_EQ(env.image().pixel(55, 10), 0xffffffu);
    EXPECT_EQ(env.image().pixel(90, 10), 0u);
}

} // namespace
} // namespace capture
