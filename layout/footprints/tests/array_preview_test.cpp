// The wizard's pictures: the preview of a pad list (turned pads, the outlines Finish writes with
// the pin-1 notch, the two markers, a scale that keeps a margin) and the style sample (its sketch
// and the pad count of the page's values).
#include "pcb/footprints/array_outlines.h"
#include "pcb/footprints/array_preview.h"
#include "pcb/footprints/pad_array_params.h"
#include "pcb/footprints/style_sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pcb::fp {
namespace {

// One base unit is one mil, shown in mils.
const BaseUnits inMils{1.0 / 1000, 1};

// Gives both pad definitions a size before the array is rebuilt: 15 to each side of the centre
// makes pads 30 mils across, and 8 to each side makes 16 mil holes.
PadArrayLayout buildWithPads(const PadArrayLiveState& live) {
    PadArrayLayout layout;
    for (ArrayPadDef* d : {&layout.defaultPad, &layout.pin1Pad}) {
        d->xExtent[0] = d->xExtent[1] = d->yExtent[0] = d->yExtent[1] = 15;
        d->drill[0] = d->drill[1] = 8;
    }
    rebuildPadArray(live, ArrayAlphabet::jedec(), inMils, layout);
    return layout;
}

// Two columns 300 mils apart with eight rows at 50 mils, hence the 16 pads the test expects.
PadArrayLiveState dualInline() {
    PadArrayLiveState live = liveFromParams(ArrayStyle::DualQuad, defaultParams(ArrayStyle::DualQuad), inMils);
    live.y.count = 8;
    live.x.spacing = 300;
    live.y.spacing = 50;
    return live;
}

// Every point of the picture lies inside the window less its margin of 10 pixels, and the
// picture reaches the margin on one axis at least.
void expectFitsWithItsMargin(const ArrayPreview& p, int w, int h) {
    // The minima start at the far edges and the maxima at zero, so that the first point taken
    // replaces them.
    int minX = w, minY = h, maxX = 0, maxY = 0;
    const auto take = [&](PreviewPoint q, int rx, int ry) {
        minX = std::min(minX, q.x - rx), maxX = std::max(maxX, q.x + rx);
        minY = std::min(minY, q.y - ry), maxY = std::max(maxY, q.y + ry);
    };
    for (const PreviewPad& pad : p.pads)
        take(pad.centre, pad.width / 2, pad.height / 2);
    for (const PreviewOutline& o : p.outlines) {
        // A circle is measured by its centre and radius; the points of an outline count with no
        // size of their own.
        if (o.circle)
            take(o.centre, o.radius, o.radius);
        for (const PreviewPoint& q : o.points)
            take(q, 0, 0);
    }
    // The margin is 10 pixels, and the limits of 9 and 11 allow one pixel of rounding either way.
    EXPECT_GE(minX, 9);
    EXPECT_GE(minY, 9);
    EXPECT_LE(maxX, w - 9);
    EXPECT_LE(maxY, h - 9);
    // The fit is decided by the tighter axis, so just one of the two minima has to come near the
    // margin.
    EXPECT_TRUE(minX <= 11 || minY <= 11) << minX << " " << minY;
}

TEST(ArrayPreview, OutlinesNotchAndMarkersOfADualInline) {
    PadArrayLiveState live = dualInline();
    PadArrayLayout layout = buildWithPads(live);
    // The first picture has no outlines and serves twice: for the empty case, and as the larger
    // scale compared at the end.
    ArrayPreview bare = arrayPreview(live, layout, inMils, 320, 320);
    ASSERT_EQ(bare.pads.size(), 16u);
    EXPECT_TRUE(bare.outlines.empty()) << "nothing is drawn for unchecked boxes";
    EXPECT_EQ(bare.pin1Marker, bare.pads[0].centre);
    expectFitsWithItsMargin(bare, 320, 320);

    live.createSilkscreen = live.addNotch = live.createPlaceOutline = true;
    live.silkSpacing = 50;
    live.placeSpacing = 40;
    layout = buildWithPads(live);
    const ArrayPreview p = arrayPreview(live, layout, inMils, 320, 320);
    // The place outline comes before the silkscreen, and the indices below rely on that order.
    ASSERT_EQ(p.outlines.size(), 2u);
    EXPECT_EQ(p.outlines[0].kind, PreviewOutline::Place);
    EXPECT_EQ(p.outlines[0].points.size(), 5u);
    const PreviewOutline& silk = p.outlines[1];
    EXPECT_EQ(silk.kind, PreviewOutline::Silkscreen);
    // The notch adds four points to the five of a plain rectangle. They are points 1 to 4, between
    // the upper corners 0 and 5.
    ASSERT_EQ(silk.points.size(), 9u);
    // The outline spans x 50..250 mils; the notch is 40 mils wide in the middle of the upper edge
    // and reaches down to pin 1's row, 50 mils below that edge.
    const double s = p.scale;
    // Turns a length in mils into pixels with the picture's own scale, allowing one pixel for
    // rounding.
    const auto near = [&](int pixels, double length) { EXPECT_NEAR(pixels, length * s, 1.0); };
    near(std::abs(silk.points[0].x - silk.points[5].x), 200);
    EXPECT_EQ(silk.points[1].x, silk.points[2].x);
    // The notch takes a fifth of the 200 mil width, which is 40.
    near(std::abs(silk.points[2].x - silk.points[3].x), 40);
    EXPECT_EQ(silk.points[2].y, p.pads[0].centre.y);
    // The difference is taken without abs: the bottom of the notch must have the larger y, since y
    // grows downward.
    near(silk.points[2].y - silk.points[1].y, 50);
    // Equal midpoints of the notch and of the upper edge show that the notch is centred.
    EXPECT_EQ((silk.points[1].x + silk.points[4].x) / 2, (silk.points[0].x + silk.points[5].x) / 2);
    EXPECT_EQ(p.pin1Marker, p.pads[0].centre);
    // Pads 0 to 7 form one column and pad 8 opens the other, so pads 0 and 8 give the middle in x,
    // and pads 0 and 7 the middle in y.
    EXPECT_EQ(p.centreMarker, (PreviewPoint{(p.pads[0].centre.x + p.pads[8].centre.x) / 2,
                                            (p.pads[0].centre.y + p.pads[7].centre.y) / 2}));
    expectFitsWithItsMargin(p, 320, 320);
    EXPECT_LT(p.scale, bare.scale) << "the outlines are fitted in too";
}

TEST(ArrayPreview, PadsAreDrawnTurnedByAnyAngle) {
    ArrayPadDef rect;
    rect.shape = 2;
    rect.xExtent[0] = rect.xExtent[1] = 10;
    rect.yExtent[0] = rect.yExtent[1] = 5; // 20 by 10
    // Rotations are in minutes of a degree, so 1800 is 30 degrees and 21000 is 350.
    struct Case {
        int16_t rotation;
        double degrees;
    } cases[] = {{0, 0}, {1800, 30}, {5400, 90}, {-2700, -45}, {21000, 350}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const PreviewPad p = previewPad(rect, c.rotation, 2.0, {100, 100});
        ASSERT_EQ(p.outline.size(), 4u);
        // Width and height are those of the unturned pad, 20 by 10 at a scale of 2, whatever the
        // rotation; the turn shows in the outline alone.
        EXPECT_EQ(p.width, 40);
        EXPECT_EQ(p.height, 20);
        // The first edge runs along the pad's width, turned counter-clockwise on the board (the
        // window's y grows downward).
        const double dx = p.outline[1].x - p.outline[0].x, dy = p.outline[0].y - p.outline[1].y;
        const double angle = std::atan2(dy, dx) * 180 / std::numbers::pi;
        // The remainder folds whole turns away: atan2 reports 350 degrees as -10, and the
        // difference of -360 becomes 0. Corners are whole pixels, and one pixel over a length of
        // 40 is already about 1.4 degrees, hence the tolerance.
        EXPECT_NEAR(std::remainder(angle - c.degrees, 360.0), 0, 2.5);
        EXPECT_NEAR(std::hypot(dx, dy), 40, 1.5);
    }
    ArrayPadDef oblong = rect;
    oblong.shape = 3;
    const PreviewPad o = previewPad(oblong, 5400, 2.0, {50, 50});
    // An oblong is a line of two points drawn with a pen as wide as its short side. The line is 40
    // - 20 = 20 pixels long, and half a pen width at each end makes up the full 40.
    ASSERT_EQ(o.outline.size(), 2u);
    EXPECT_EQ(o.penWidth, 20);
    EXPECT_EQ(o.outline[0].x, o.outline[1].x) << "a quarter turn stands the oblong upright";
    EXPECT_EQ(std::abs(o.outline[0].y - o.outline[1].y), 20);
    ArrayPadDef round = rect;
    round.shape = 1;
    EXPECT_TRUE(previewPad(round, 1800, 2.0, {0, 0}).outline.empty()) << "an ellipse is drawn unturned";
}

TEST(ArrayPreview, CircularOutlinesAndPin1BracketAndNames) {
    PadArrayLiveState live = liveFromParams(ArrayStyle::Circular, defaultParams(ArrayStyle::Circular), inMils);
    live.x.count = 8;
    live.radius = 200;
    // 2700 minutes are 45 degrees, so the eight pads go once around the circle.
    live.angleStep = 2700;
    live.createSilkscreen = live.addNotch = live.createPlaceOutline = true;
    live.silkSpacing = 30;
    live.placeSpacing = 60;
    const PadArrayLayout layout = buildWithPads(live);
    const ArrayPreview p = arrayPreview(live, layout, inMils, 300, 300);
    // The order is the place circle, the silkscreen circle, then the bracket beside pin 1.
    ASSERT_EQ(p.outlines.size(), 3u);
    ASSERT_TRUE(p.outlines[0].circle);
    ASSERT_TRUE(p.outlines[1].circle);
    // Both circles stand around the circle's centre, which the window's centre shows.
    EXPECT_EQ(p.outlines[0].centre, (PreviewPoint{150, 150}));
    EXPECT_EQ(p.outlines[1].centre, p.outlines[0].centre);
    // Each radius is the array's 200 mils plus the outline's spacing: 200 + 60 for place and 200 +
    // 30 for silkscreen.
    EXPECT_NEAR(p.outlines[0].radius, 260 * p.scale, 1.0);
    EXPECT_NEAR(p.outlines[1].radius, 230 * p.scale, 1.0);
    const PreviewOutline& bracket = p.outlines[2];
    ASSERT_EQ(bracket.points.size(), 4u);
    EXPECT_GT(bracket.points[1].x, p.pads[0].centre.x) << "beside pin 1, outside the circle";
    expectFitsWithItsMargin(p, 300, 300);
    // Names show on pads more than 15 pixels across.
    EXPECT_GT(std::min(p.pads[0].width, p.pads[0].height), 15);
    EXPECT_EQ(p.pads[0].name, "1");
    // The layout is not rebuilt here: the switch is read from the live state when the picture is
    // made.
    live.showPadNames = false;
    EXPECT_EQ(arrayPreview(live, layout, inMils, 300, 300).pads[0].name, "");
    // Two margins of 10 pixels use up the whole width of 20, and the result is then an empty
    // picture.
    EXPECT_TRUE(arrayPreview(live, layout, inMils, 20, 300).pads.empty()) << "no room for the margin";
}

TEST(StyleSample, FormulaOfEachStyle) {
    // The fields are the style, the counts p and q, the row delta d, the void and centre counts,
    // and the expected text. The two StaggerX rows cover a negative delta with an odd q, 4 * 2 + 3
    // = 11, and a positive delta with an even q, 4 * 2 + 5 * 2 = 18.
    struct Case {
        ArrayStyle style;
        int p, q, d, vx, vy, cx, cy;
        const char* formula;
    } cases[] = {
        {ArrayStyle::DualQuad, 1, 12, 0, 0, 0, 0, 0, "n=24=2*q"},
        {ArrayStyle::StaggerX, 4, 3, -1, 0, 0, 0, 0, "n=11=(p*q)"},
        {ArrayStyle::StaggerX, 4, 4, 1, 0, 0, 0, 0, "n=18=(p*q)"},
        {ArrayStyle::StaggerY, 3, 5, 0, 0, 0, 0, 0, "n=15=p*q"},
        {ArrayStyle::ChipCarrier, 10, 8, 0, 0, 0, 0, 0, "n=36=2*(p+q)"},
        {ArrayStyle::Circular, 7, 1, 0, 0, 0, 0, 0, "n=7=p"},
        {ArrayStyle::GridArray, 10, 10, 0, 4, 4, 2, 2, "n=88=(p*q)-(vx*vy)+(cx*cy) "},
        {ArrayStyle::GridArray, 9, 4, 0, 0, 0, 0, 0, "n=36=(p*q)-(vx*vy)+(cx*cy) "},
    };
    for (const Case& c : cases) {
        PadArrayLiveState live;
        live.style = c.style;
        live.x.count = c.p, live.y.count = c.q, live.rowDelta = int16_t(c.d);
        live.x.voids = c.vx, live.y.voids = c.vy, live.x.centre = c.cx, live.y.centre = c.cy;
        EXPECT_EQ(sampleFormula(live), c.formula);
        // The sample has to carry the very same text, since it is built by the same function.
        EXPECT_EQ(styleSample(live, 220, 180).formula, c.formula);
    }
}

TEST(StyleSample, SketchesFollowTheirChoices) {
    PadArrayLiveState grid;
    grid.style = ArrayStyle::GridArray;
    const StyleSample g = styleSample(grid, 220, 180);
    ASSERT_EQ(g.pads.size(), 41u) << "7 by 7 less the void but its centre";
    // Returns the end iterator when no pad has the label, so a check that dereferences the result
    // relies on the label being there.
    const auto labelled = [](const StyleSample& s, const std::string& label) {
        return std::find_if(s.pads.begin(), s.pads.end(), [&](const SamplePad& p) { return p.label == label; });
    };
    EXPECT_NE(labelled(g, "A1"), g.pads.end());
    EXPECT_NE(labelled(g, "D4"), g.pads.end());
    EXPECT_NE(labelled(g, "G7"), g.pads.end());
    // C3 is a corner of the void and has no pad, while D4 above is its centre and keeps one.
    EXPECT_EQ(labelled(g, "C3"), g.pads.end());
    for (const char* letter : {"x", "y", "vx", "vy", "cx", "cy"})
        EXPECT_TRUE(std::any_of(g.letters.begin(), g.letters.end(),
                                [&](const SampleLetter& l) { return l.text == letter; }))
            << letter;
    EXPECT_FALSE(g.guides.empty());

    PadArrayLiveState circular;
    circular.style = ArrayStyle::Circular;
    circular.angleStep = 2700;
    const StyleSample up = styleSample(circular, 220, 180);
    circular.angleStep = -2700;
    const StyleSample down = styleSample(circular, 220, 180);
    ASSERT_GT(up.circleRadius, 0);
    // Smaller y is higher in the window, so a positive step puts pad 2 above the centre.
    EXPECT_LT(labelled(up, "2")->y, up.circleY);
    EXPECT_GT(labelled(down, "2")->y, down.circleY) << "a negative step turns the other way";

    PadArrayLiveState quad;
    quad.style = ArrayStyle::ChipCarrier;
    quad.pin1Corner = false;
    const StyleSample middle = styleSample(quad, 220, 180);
    quad.pin1Corner = true;
    const StyleSample corner = styleSample(quad, 220, 180);
    // 110 is the middle of the 220 pixel window; with the corner choice pin 1 moves to the left of
    // it.
    EXPECT_EQ(labelled(middle, "1")->x, 110);
    EXPECT_LT(labelled(corner, "1")->x, 110);

    PadArrayLiveState dual;
    dual.style = ArrayStyle::DualQuad;
    const StyleSample d = styleSample(dual, 220, 180);
    for (const char* label : {"1", "2", "3", "n", "n-1", "n-2"})
        EXPECT_NE(labelled(d, label), d.pads.end()) << label;
    // A height of 180 gives a pitch of 180 / 5 - 2 = 34, and half of that is 17.
    EXPECT_EQ(labelled(d, "2")->x + 17, labelled(d, "1")->x) << "the middle row stands out by half a pitch";
    // A window 15 pixels high has a pitch of one pixel: the sketch is still drawn.
    for (ArrayStyle style : sheetOrder()) {
        PadArrayLiveState tiny;
        tiny.style = style;
        EXPECT_FALSE(styleSample(tiny, 15, 15).pads.empty());
    }
}

} // namespace
} // namespace pcb::fp
