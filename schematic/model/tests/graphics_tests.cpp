/*
 * Checks the drawing shapes (rectangle, circle, arc, polyline and text) from their file lines
 * through to geometry, hit tests and drawing. Much of it rests on a round trip: a shape reads its
 * line, hands back the line that follows it in the file, and is written again for comparison.
 * Display values travel with the shape as an optional token, and a mask in which a set bit means
 * "not the shape's own value" decides what is written. Arc geometry is also dumped to a text file
 * and judged by a separate Python script.
 */
#include "capture/arc.h"
#include "capture/circle.h"
#include "capture/polyline.h"
#include "capture/text.h"
#include "capture/zrect.h"

#include "capture/primitive_strings.h"
#include "primitives_test_support.h"

#include <capture/string_table.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace capture {
namespace {

using testing::lineSource;
using testing::writeThrough;

class Graphics : public testing::primitivesTest {};

// Picks the shape by the first letter of its file line. Polylines have no case of their own: 'v'
// falls to the default, as would an unknown letter.
std::unique_ptr<gprim> makeShape(char kind) {
    switch (kind) {
    case 'r':
        return std::make_unique<zrect>(LAYER_ANN_GRAPHICS);
    case 'a':
        return std::make_unique<arc>(LAYER_ANN_GRAPHICS);
    case 'c':
        return std::make_unique<circle>(LAYER_ANN_GRAPHICS);
    case 'z':
        return std::make_unique<text>();
    default:
        return std::make_unique<polyline>(LAYER_ANN_GRAPHICS);
    }
}

// A display token with the given positions (1-based) filled and the others empty.
std::string token(const std::map<int, std::string>& positions) {
    std::string t = " d_info:";
    // Each of the 14 positions ends in a comma even when empty, so a value's place is found by
    // counting commas: {{1, "ON"}} gives "ON" followed by 14 commas. The blanks at both ends are
    // part of the text that the writer must reproduce.
    for (int i = 1; i <= 14; ++i) {
        const auto it = positions.find(i);
        t += (it == positions.end() ? std::string() : it->second) + ",";
    }
    return t + " ";
}

TEST_F(Graphics, FileLinesReadAndWriteBackEqual) {
    // These lines are already in the form the writer produces, with rectangle corners in ascending
    // order, arcs in the stored turn and a blank after an arc's last number. A line the reader
    // normalises would not come back equal.
    const std::string lines[] = {
        "r 0 1 2 30 40\n",
        "r 0 -5 -5 5 5" + token({{1, "ON"}, {2, "255/0/0"}, {13, "Times New Roman"}}) + "\n",
        "c 0 100 200 15\n",
        "c 0 10 10 3" + token({{6, "ON"}, {7, "0/255/0"}, {3, "2"}}) + "\n",
        "a 0 10 0 0 -10 -10 0 \n",
        "a 0 10 0 0 -10 -10 0 " + token({{4, "1"}, {14, "12"}}) + "\n",
        "v 0 1 2\n3 4\n5 6\n;\n",
        "v 0 0 0" + token({{5, "3/1/6/8"}, {8, "OFF"}, {12, "1"}}) + "\n10 0\n;\n",
        "z 5 100 50 vcb 80 3\nabc\n",
        "z 13 -4 7 hrt 100 9" + token({{13, "Lucida Sans Unicode"}, {9, "128/0/0"}}) + "\ntwo\nlines\n",
        "z 0 0 0 hln 100 0\n\n",
    };
    for (const std::string& content : lines) {
        auto shape = makeShape(content[0]);
        // The extra line shows where the reader stops. A polyline has to consume everything
        // through its ';' and a text all of its own lines, or something other than "next" would be
        // returned.
        lineSource source(content + "next\n");
        // The polyline reader must set the error to 0 itself, so it starts from -1. For the other
        // kinds the test shows that a good line leaves a 0 as it is.
        int32_t err = -1;
        if (content[0] != 'v')
            err = 0;
        char* rest = shape->parseLine(source.file(), source.line, sizeof source.buffer, err);
        EXPECT_EQ(err, 0) << content;
        ASSERT_NE(rest, nullptr) << content;
        EXPECT_STREQ(rest, "next");
        EXPECT_EQ(writeThrough([&](zfile& f) { return shape->write(f); }), content);
        // clone returns a plain pointer that the caller owns.
        const std::unique_ptr<gprim> copy(shape->clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->kindLetter(), shape->kindLetter());
        EXPECT_EQ(writeThrough([&](zfile& f) { return copy->write(f); }), content) << "clone";
    }
}

TEST_F(Graphics, FontNameWithBlanksReadsBackWhole) {
    zrect r(LAYER_ANN_GRAPHICS);
    lineSource source("r 0 1 2 3 4" + token({{13, "Courier New Bold"}, {14, "10"}}) + "\n");
    int32_t err = 0;
    r.parseLine(source.file(), source.line, sizeof source.buffer, err);
    EXPECT_EQ(r.display.fontName(), "Courier New Bold");
    EXPECT_EQ(r.display.fontHeight(), 10);
    // The flags mark values that are not the shape's own: reading positions 13 and 14 clears
    // exactly the two font bits and leaves the rest of dbAll set.
    EXPECT_EQ(r.display.flags(), uint32_t(dbAll & ~(dbFontName | dbFontHeight)));
}

TEST_F(Graphics, ShortDisplayTokenEndsAtTheFirstBlank) {
    zrect r(LAYER_ANN_GRAPHICS);
    // Here the blank comes long before the font name's position, so it ends the token and the
    // trailing words are ignored. In a font name, as in the test above, a blank belongs to the
    // value.
    EXPECT_EQ(r.parseText("r 0 1 2 3 4 d_info:ON,255/0/0,,,,,,,,,, trailing words"), 0);
    // 255/0/0 is stored as 255, so red sits in the lowest byte of the colour.
    EXPECT_EQ(r.display.lineColor(), 255u);
    EXPECT_EQ(r.display.flags(), uint32_t(dbAll & ~(dbLineOn | dbLineColor)));
    zrect tooShort(LAYER_ANN_GRAPHICS);
    EXPECT_EQ(tooShort.parseText("r 0 1 2 3 4 d_info:ON,255/0/0 trailing words"), 0);
    EXPECT_EQ(tooShort.display.flags(), uint32_t(dbAll)) << "ten positions or fewer are not read";
    zrect plain(LAYER_ANN_GRAPHICS);
    EXPECT_EQ(plain.parseText("r 0 1 2 3 4 junk"), 0);
    EXPECT_FALSE(plain.display.hasOwnValues());
}

TEST_F(Graphics, BadLinesGiveTheirKindsErrorAndChangeNothing) {
    struct badCase {
        std::string content;
        int32_t error;
    } const cases[] = {
        {"r 0 1 2 3\n", errInvalidRectangle},
        {"c 0 10 20\n", errInvalidCircle},
        {"a 0 1 2 3 4 5\n", errInvalidArc},
        {"v 0 5\n", errInvalidLine},
    };
    registerPrimitiveStrings();
    EXPECT_STREQ(resText(errInvalidRectangle), "Invalid rectangle data");
    for (const auto& c : cases) {
        auto shape = makeShape(c.content[0]);
        // The untouched shape's text is the reference: a failed read must leave the shape writing
        // exactly the same.
        const std::string before = writeThrough([&](zfile& f) { return shape->write(f); });
        lineSource source(c.content + "next\n");
        int32_t err = 0;
        // Even after an error the reader returns the following line, so a file can be read on. A
        // polyline whose first line is bad does not search for a ';', or it would swallow "next"
        // here.
        char* rest = shape->parseLine(source.file(), source.line, sizeof source.buffer, err);
        EXPECT_EQ(err, c.error) << c.content;
        ASSERT_NE(rest, nullptr);
        EXPECT_STREQ(rest, "next");
        EXPECT_EQ(writeThrough([&](zfile& f) { return shape->write(f); }), before);
    }
}

TEST_F(Graphics, CoordinatesBeyondTheDrawableRangeAreRefused) {
    // The sums are done in 64 bits so that stepping past the limit cannot itself overflow.
    const std::string far = std::to_string(int64_t(kDrawableLimit) + 1);
    const std::string near = std::to_string(-int64_t(kDrawableLimit));
    struct farCase {
        std::string content;
        int32_t error;
    } const cases[] = {
        {"r 0 0 0 " + far + " 10\n", errInvalidRectangle},
        {"c 0 " + near + " 0 2147483647\n", errInvalidCircle},
        {"a 0 0 0 5 5 2147483647 -2147483648\n", errInvalidArc},
        {"v 0 0 0\n" + far + " 0\n;\n", errInvalidLine},
    };
    for (const auto& c : cases) {
        auto shape = makeShape(c.content[0]);
        const std::string before = writeThrough([&](zfile& f) { return shape->write(f); });
        lineSource source(c.content + "next\n");
        int32_t err = 0;
        char* rest = shape->parseLine(source.file(), source.line, sizeof source.buffer, err);
        EXPECT_EQ(err, c.error) << c.content;
        ASSERT_NE(rest, nullptr);
        EXPECT_STREQ(rest, "next");
        // A polyline is left out because it keeps the vertices read before the bad one: here (0,
        // 0) from its first line stays in the shape although the read failed.
        if (c.content[0] != 'v') {
            EXPECT_EQ(writeThrough([&](zfile& f) { return shape->write(f); }), before) << c.content;
        }
    }
}

TEST_F(Graphics, ShapesAtTheEdgeOfTheDrawableRangeKeepSaneBounds) {
    const int32_t edge = kDrawableLimit;
    circle round(LAYER_ANN_GRAPHICS);
    ASSERT_EQ(round.parseText(
                  ("c 0 " + std::to_string(edge) + " " + std::to_string(-edge) + " " + std::to_string(edge))
                      .c_str()),
              0);
    int32_t x1, y1, x2, y2;
    // With centre (edge, -edge) and radius edge, the left side is edge - edge = 0 and the top is
    // -edge - edge, twice the limit. The expected value is worked out in 64 bits.
    round.getBounds(x1, y1, x2, y2);
    EXPECT_LT(x1, x2);
    EXPECT_LT(y1, y2);
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(int64_t(y1), -2 * int64_t(edge));

    // Three points almost in a line make a huge circle whose box saturates.
    arc thin(LAYER_ANN_GRAPHICS);
    // Through (-edge, 0), (0, 1) and (edge, 0) the radius is about half the square of edge, far
    // beyond 32 bits. Sides that saturate may coincide, hence "less or equal" below.
    ASSERT_EQ(
        thin.parseText(("a 0 " + std::to_string(-edge) + " 0 0 1 " + std::to_string(edge) + " 0").c_str()),
        0);
    zbox box;
    thin.getBox(box);
    EXPECT_LE(box.x1, box.x2);
    EXPECT_LE(box.y1, box.y2);
    thin.getBounds(x1, y1, x2, y2);
    EXPECT_LE(x1, x2);
    EXPECT_LE(y1, y2);

    zbox wide{INT32_MIN + 1, 0, INT32_MAX - 1, 10};
    // Five more on each side would pass both ends of the 32-bit range; inflate stops at the ends
    // instead of wrapping round.
    wide.inflate(5);
    EXPECT_EQ(wide.x1, INT32_MIN);
    EXPECT_EQ(wide.x2, INT32_MAX);
}

TEST_F(Graphics, ThinAndStraightArcsReadBackToTheSameText) {
    // Middle points that lie on neither turn of the arc (straight beyond an end, a sliver), and
    // one that an older file gave in the other turn: once written, every one reads back as it is.
    for (const char* line : {"a 0 0 0 200 0 100 0 \n", "a 0 0 0 50 1 100 0 \n", "a 0 0 0 1 1000 0 3 \n"}) {
        arc first(LAYER_ANN_GRAPHICS);
        ASSERT_EQ(first.parseText(line), 0);
        // The first read may reorder the points, so the reference is the text written after it and
        // not the input line. Each cycle then feeds the last output into a new arc, which would
        // expose a change that builds up slowly.
        const std::string written = first.lineText();
        std::string text = written;
        for (int cycle = 0; cycle < 3; ++cycle) {
            arc a(LAYER_ANN_GRAPHICS);
            ASSERT_EQ(a.parseText(text.c_str()), 0);
            text = a.lineText();
            EXPECT_EQ(text, written) << line << " cycle " << cycle;
        }
    }
}

TEST_F(Graphics, PolylineReaderErrors) {
    polyline single(LAYER_ANN_GRAPHICS);
    lineSource a("v 0 5 5\n;\nafter\n", "a.txt");
    int32_t err = 0;
    char* rest = single.parseLine(a.file(), a.line, sizeof a.buffer, err);
    // One vertex is not a line, so the read fails at the ';', yet the vertex stays and the next
    // line is still found.
    EXPECT_EQ(err, errInvalidLine);
    EXPECT_EQ(single.vertexCount(), 1);
    ASSERT_NE(rest, nullptr);
    EXPECT_STREQ(rest, "after");

    polyline broken(LAYER_ANN_GRAPHICS);
    // "7" lacks its second number. The two vertices before it stay, and "8 8" is skipped up to the
    // ';' without being added.
    lineSource b("v 0 1 1\n2 2\n7\n8 8\n;\nafter\n", "b.txt");
    rest = broken.parseLine(b.file(), b.line, sizeof b.buffer, err);
    EXPECT_EQ(err, errInvalidLine);
    EXPECT_EQ(broken.vertexCount(), 2);
    ASSERT_NE(rest, nullptr);
    EXPECT_STREQ(rest, "after");

    polyline cut(LAYER_ANN_GRAPHICS);
    lineSource c("v 0 1 1\n", "c.txt");
    // The file ends before a ';', so there is no following line to return and the result is null.
    EXPECT_EQ(cut.parseLine(c.file(), c.line, sizeof c.buffer, err), nullptr);
    EXPECT_EQ(err, errInvalidLine);
}

TEST_F(Graphics, ReadersNormaliseRectanglesAndArcs) {
    zrect r(LAYER_ANN_GRAPHICS);
    EXPECT_EQ(r.parseText("r 0 30 40 10 20"), 0);
    EXPECT_EQ(r.corner1, (zpoint{10, 20}));
    EXPECT_EQ(r.corner2, (zpoint{30, 40}));

    arc clockwise(LAYER_ANN_GRAPHICS);
    // With y growing downwards, left to top to right is clockwise. The reader exchanges the two
    // end points and leaves the middle one, so arcs are held counter-clockwise.
    EXPECT_EQ(clockwise.parseText("a 0 -10 0 0 -10 10 0"), 0);
    EXPECT_EQ(clockwise.lineText(), "a 0 10 0 0 -10 -10 0 \n");
}

TEST_F(Graphics, RectangleTurnsAndMirrors) {
    zrect r(10, 10, 20, 30, LAYER_ANN_GRAPHICS);
    // Relative to the pivot, (dx, dy) becomes (dy, -dx): the corner (20, 30) is (10, 20) from it
    // and lands on (30, 0). The corners are then put in ascending order again, and the rotation
    // counts tenths of a degree.
    r.rotate90({10, 10});
    EXPECT_EQ(r.rotation, 900);
    EXPECT_EQ(r.corner1, (zpoint{10, 0}));
    EXPECT_EQ(r.corner2, (zpoint{30, 10}));

    zrect m(5, 0, 15, 10, LAYER_ANN_GRAPHICS);
    const int32_t lowest = 0;
    // About x = 6 the side at 15 would go to -3, below the lowest allowed 0, so the call returns 1
    // and changes nothing.
    EXPECT_EQ(m.mirror({6, 0}, &lowest), 1);
    EXPECT_EQ(m.corner1, (zpoint{5, 0}));
    EXPECT_EQ(m.rotation, 0);
    // Without a limit the mirror about x = 8 goes ahead: 5 becomes 11 and 15 becomes 1. The
    // corners are not sorted afterwards, so corner1 may lie to the right of corner2.
    EXPECT_EQ(m.mirror({8, 0}, nullptr), 0);
    EXPECT_EQ(m.corner1, (zpoint{11, 0}));
    EXPECT_EQ(m.corner2, (zpoint{1, 10}));
    EXPECT_EQ(m.rotation, 1800);
    zrect fits(10, 10, 20, 30, 0);
    const zpoint zero{0, 0}, far{100, 100};
    // About the origin the box would span y from -20 to -10 and leave the page; about (100, 100)
    // it lands on 10..30 by 180..190.
    EXPECT_FALSE(fits.rotateFits(&zero, nullptr, nullptr));
    EXPECT_TRUE(fits.rotateFits(&far, nullptr, nullptr));
}

TEST_F(Graphics, ArcMirroredTwiceAboutItsOriginIsRestored) {
    arc a(LAYER_ANN_GRAPHICS);
    a.parseText("a 0 110 100 100 90 90 100");
    const std::string before = a.lineText();
    // The axis runs through the arc's own point a. The second call reads a.a afresh, so the arc is
    // restored only if that point has stayed at x = 110 and the ends were not exchanged.
    ASSERT_EQ(a.mirror(a.a, nullptr), 0);
    EXPECT_EQ(a.rotation, 1800);
    ASSERT_EQ(a.mirror(a.a, nullptr), 0);
    EXPECT_EQ(a.lineText(), before);
    EXPECT_EQ(a.rotation, 0);
}

TEST_F(Graphics, HitTestsFollowEachShapesTolerance) {
    displayInfo filled;
    filled.Fill = 1;
    circle full(LAYER_ANN_GRAPHICS);
    full.radius = 10;
    full.centre = {20, 20};
    full.display.applyMasked(filled, dbFill, 0);
    hitRecord hit;
    // (29, 29) is about 12.7 from the centre, outside the radius of 10 but inside the box 10..30.
    // A filled circle thus counts as hit, at distance 0, in a corner of its box.
    EXPECT_TRUE(full.hitTest({29, 29}, 1, &hit));
    EXPECT_EQ(hit.distance, 0);

    circle ring(LAYER_ANN_GRAPHICS);
    ring.radius = 10;
    ring.centre = {20, 20};
    // Both points are 1 away from the outline: the outer one misses despite the tolerance of 3,
    // the inner one hits.
    EXPECT_FALSE(ring.hitTest({31, 20}, 3, &hit));
    EXPECT_TRUE(ring.hitTest({29, 20}, 3, &hit));
    EXPECT_EQ(hit.distance, 1);

    zrect box(0, 0, 10, 10, LAYER_ANN_GRAPHICS);
    EXPECT_FALSE(box.hitTest({13, 5}, 3, &hit)) << "a rectangle edge needs a distance below the tolerance";
    EXPECT_TRUE(box.hitTest({13, 5}, 4, &hit));
    EXPECT_EQ(hit.distance, 3);
    EXPECT_FALSE(box.hitTest({5, 5}, 2, &hit));

    arc bow(LAYER_ANN_GRAPHICS);
    bow.parseText("a 0 10 0 0 -10 -10 0");
    EXPECT_TRUE(bow.hitTest({0, -13}, 3, &hit)) << "an arc allows a distance equal to the tolerance";
    EXPECT_EQ(hit.distance, 3);
    EXPECT_FALSE(bow.hitTest({0, 13}, 3, &hit)) << "the other half of the circle";

    polyline line(LAYER_ANN_GRAPHICS);
    line.addVertex({0, 0});
    line.addVertex({10, 0});
    line.addVertex({20, 10});
    EXPECT_TRUE(line.hitTest({5, 2}, 3, &hit)) << "a horizontal edge counts anywhere in its grown box";
    EXPECT_EQ(hit.distance, 2);
    // From (18, 5) to the edge between (10, 0) and (20, 10) the distance is 3 / sqrt(2), about
    // 2.1. It passes with tolerance 2, so the distance is not compared exactly.
    EXPECT_TRUE(line.hitTest({18, 5}, 2, &hit)) << "a slanted edge needs the perpendicular distance";
    EXPECT_FALSE(line.hitTest({18, 5}, 1, &hit));
}

TEST_F(Graphics, HitsRankByDistanceThenShapeThenCentre) {
    auto rec = [](int32_t d, int32_t shape, int32_t centre) {
        hitRecord r;
        r.distance = d;
        r.shapeDistance = shape;
        r.centerDistance = centre;
        return r;
    };
    // Equal distances pass the decision to the shape distance: 5 against 2 gives 1, and the centre
    // distances 0 and 9 are not consulted.
    EXPECT_EQ(compareHits(rec(3, 5, 0), rec(3, 2, 9)), 1);
    EXPECT_EQ(compareHits(rec(2, 9, 9), rec(3, 0, 0)), -1);
    EXPECT_EQ(compareHits(rec(3, 2, 1), rec(3, 2, 4)), -1);
    hitRecord a = rec(1, 1, 1), b = rec(1, 1, 1);
    a.edgeDistance = 0;
    EXPECT_EQ(compareHits(a, b), 0);
}

TEST_F(Graphics, CommonFillStateAndDisplayInfo) {
    zrect r1(LAYER_ANN_GRAPHICS), r2(LAYER_ANN_GRAPHICS);
    EXPECT_EQ(commonFillState({}), 2);
    EXPECT_EQ(commonFillState({&r1, &r2}), 0);
    displayInfo red;
    red.LineColor = 255;
    // The second argument names the values to take over as the shape's own, the third those to
    // give back to the default.
    r2.applyDisplayInfo(red, dbLineColor, 0);
    displayInfo common;
    const uint32_t mask = commonGraphicsDisplayInfo({&r1, &r2}, common);
    // A bit stays in the common mask where the shapes agree. Only r2 has a line colour of its own,
    // so just that bit drops out.
    EXPECT_EQ(mask, uint32_t(dbAll & ~dbLineColor));
}

TEST_F(Graphics, DisplayTokenOnlyForOwnValues) {
    zrect r(1, 2, 3, 4, LAYER_ANN_GRAPHICS);
    displayInfo red;
    red.LineColor = 255;
    r.applyDisplayInfo(red, dbLineColor, 0);
    EXPECT_NE(r.lineText().find(" d_info:,255/0/0,"), std::string::npos);
    r.applyDisplayInfo(red, 0, dbAll);
    // The value record still exists after everything was given back, so its presence does not mean
    // there are own values. The writer goes by the flags and leaves the token out.
    EXPECT_NE(r.display.ownInfo(), nullptr);
    EXPECT_EQ(r.lineText(), "r 0 1 2 3 4\n");
}

TEST_F(Graphics, ArrowHeadText) {
    arrowHead a;
    // All four numbers are needed; a shorter text is refused and leaves the arrow head at its
    // defaults.
    EXPECT_FALSE(a.parse("1/2/3"));
    EXPECT_EQ(a, arrowHead{});
    EXPECT_TRUE(a.parse("2/3/7/9"));
    EXPECT_EQ(a.toText(), "2/3/7/9");
}

TEST_F(Graphics, PolylineHandleMovesOnlyAGrabbedVertex) {
    polyline line(LAYER_ANN_GRAPHICS);
    line.addVertex({0, 0});
    line.addVertex({10, 0});
    EXPECT_EQ(line.grabHandle({5, 5}, 2), 4);
    // (5, 5) was too far from both vertices for a tolerance of 2, so nothing is held and the move
    // has no effect. moveHandle depends on the grabHandle call before it.
    EXPECT_EQ(line.moveHandle({50, 50}, 2), 0);
    EXPECT_EQ(line.vertices(), (std::vector<zpoint>{{0, 0}, {10, 0}}));
    line.grabHandle({10, 0}, 2);
    EXPECT_EQ(line.moveHandle({50, 50}, 2), 1);
    EXPECT_EQ(line.vertices()[1], (zpoint{50, 50}));
}

TEST_F(Graphics, CircleThroughThreePointsOnLargeCoordinates) {
    int32_t cx, cy, r;
    circleFromThreePoints({0, 0}, {2, 2}, {4, 0}, cx, cy, r);
    EXPECT_EQ((zpoint{cx, cy}), (zpoint{2, 0}));
    EXPECT_EQ(r, 2);
    // Squares of these coordinates reach 10^18, so the calculation cannot be done in 32 bits.
    circleFromThreePoints({1000000000, 0}, {0, 1000000000}, {-1000000000, 0}, cx, cy, r);
    EXPECT_EQ((zpoint{cx, cy}), (zpoint{0, 0}));
    EXPECT_EQ(r, 1000000000);
    // Three points in a line have no circle; the radius 0 is what tells a caller so.
    circleFromThreePoints({0, 0}, {5, 5}, {10, 10}, cx, cy, r);
    EXPECT_EQ((zpoint{cx, cy}), (zpoint{5, 5}));
    EXPECT_EQ(r, 0);
}

TEST_F(Graphics, DrawingSetsAndRestoresThePen) {
    zrect r(0, 0, 10, 10, LAYER_ANN_GRAPHICS);
    displayInfo look;
    look.Fill = 1;
    look.LineWidth = 3;
    r.applyDisplayInfo(look, dbFill | dbLineWidth, 0);
    const zpoint offset{5, 5};
    EXPECT_EQ(r.drawNormal(&offset, nullptr), 0);
    EXPECT_EQ(env.callsStartingWith("fillrect"), (std::vector<std::string>{"fillrect 5 5 15 15"}));
    // The width of 3 must not outlive the call, or shapes drawn later would inherit it.
    EXPECT_EQ(env.lineWidth(), 0);
    const zbox far{100, 100, 200, 200};
    // The rectangle lies wholly outside the given box, and draw reports this with 1 where a
    // finished drawing gave 0.
    EXPECT_EQ(r.draw(nullptr, nullptr, 0, false, true, false, true, &far), 1);

    polyline line(LAYER_ANN_GRAPHICS);
    for (zpoint p : {zpoint{0, 0}, zpoint{10, 0}, zpoint{10, 10}})
        line.addVertex(p);
    displayInfo arrows;
    arrows.ArrowHead.set(3, 1, 5, 6);
    line.applyDisplayInfo(arrows, dbArrowHead, 0);
    env.clear();
    line.drawNormal(nullptr, nullptr);
    // The style 3 is split over the two ends: one call with 2 for the last edge and one with 1 for
    // the first. Both edges are passed with their later vertex first.
    EXPECT_EQ(env.callsStartingWith("arrow"),
              (std::vector<std::string>{"arrow 10 10 10 0 5 6 2 1 noline", "arrow 10 0 0 0 5 6 1 1 noline"}));
    env.clear();
    EXPECT_EQ(line.drawRubberBand(nullptr), 1);
    // The rubber band switches the draw mode for its own drawing and must set it back to 0.
    EXPECT_EQ(env.drawModeValue(), 0);
    EXPECT_EQ(env.calls.front(), "mode 6");
}

// Arcs read from their file lines, their bounds, hit tests and box tests against the arc's
// geometry as shapely computes it (arc_geometry.py). The position round the centre used to be
// counted in thousandths of the radius from the sine, which saturates near the top and bottom
// of the circle: an arc whose middle point lay a few degrees from an end there was stored the
// long way round, and a point on the circle a few degrees beyond an end hit the arc.
TEST_F(Graphics, ArcsAgreeWithTheirGeometryAsShapelyComputesIt) {
    TSN_REQUIRE_PYTHON("shapely");
    // A fixed seed gives the same arcs on a repeated run, so a failure can be reproduced.
    std::mt19937 random(2027);
    const auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const auto whole = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    std::string dump;
    for (int scale : {300, 5000, 60000}) {
        // n is advanced only once a triple is accepted, so a rejected one is drawn again and each
        // scale yields exactly 150 arcs.
        for (int n = 0; n < 150;) {
            // Three points on a circle, the middle one between the others counter-clockwise; some
            // arcs have their middle point close to an end, some an end near the top or bottom.
            const double radius = uniform(scale / 20.0, scale);
            const zpoint centreAt{whole(-scale, scale), whole(-scale, scale)};
            // Every third arc starts within 0.05 radians of a quarter point of the circle, where
            // sine or cosine hardly changes.
            const double start =
                n % 3 == 0 ? M_PI / 2 * whole(0, 3) + uniform(-0.05, 0.05) : uniform(0, 2 * M_PI);
            const double sweep = uniform(0.02, 2 * M_PI - 0.02);
            const double middle =
                n % 2 ? start + sweep * uniform(0.01, 0.99) : start + sweep * uniform(0.001, 0.03);
            const auto on = [&](double angle) {
                return zpoint{static_cast<int32_t>(std::lround(centreAt.x + radius * std::cos(angle))),
                              static_cast<int32_t>(std::lround(centreAt.y - radius * std::sin(angle)))};
            };
            zpoint a = on(start), b = on(middle), c = on(start + sweep);
            if (n % 4 == 1)
                std::swap(a, c); // written clockwise: the reader turns it round
            // Rounding to whole coordinates can merge points or put them in a line, and then no
            // circle exists. The products reach about 1.4 * 10^10 at the largest scale, hence the
            // 64 bits.
            if (a == b || b == c || a == c ||
                (int64_t(a.y) - b.y) * (int64_t(a.x) - c.x) == (int64_t(c.y) - a.y) * (int64_t(b.x) - a.x))
                continue;
            ++n;
            arc g(LAYER_ANN_GRAPHICS);
            const std::string line = "a 0 " + std::to_string(a.x) + " " + std::to_string(a.y) + " " +
                                     std::to_string(b.x) + " " + std::to_string(b.y) + " " +
                                     std::to_string(c.x) + " " + std::to_string(c.y) + " ";
            ASSERT_EQ(g.parseText(line.c_str()), 0) << line;
            int32_t x1, y1, x2, y2;
            g.getBounds(x1, y1, x2, y2);
            char row[200];
            // The points are taken from the arc after reading, already in stored order, so the
            // script judges what the bounds and hits were computed from.
            std::snprintf(row, sizeof row, "arc %d %d %d %d %d %d %d %d %d %d\n", g.a.x, g.a.y, g.b.x, g.b.y,
                          g.c.x, g.c.y, x1, y1, x2, y2);
            dump += row;
            int32_t cx, cy, r;
            circleFromThreePoints(g.a, g.b, g.c, cx, cy, r);
            // The y difference is reversed because y grows downwards; this matches the minus sign
            // used when the points were laid out.
            const double from = std::atan2(double(cy) - g.a.y, double(g.a.x) - cx);
            const double to = std::atan2(double(cy) - g.c.y, double(g.c.x) - cx);
            for (int k = 0; k < 24; ++k) {
                // Round the circle, and just inside and beyond each end.
                const double angle =
                    k < 12 ? uniform(0, 2 * M_PI) : (k % 2 ? from : to) + uniform(-0.06, 0.06);
                const int32_t tolerance = whole(2, 6);
                // The probe may lie up to 4 units beyond the tolerance on either side of the
                // circle, so both hits and misses occur.
                const double at = r + whole(-tolerance - 4, tolerance + 4);
                const zpoint p{static_cast<int32_t>(std::lround(cx + at * std::cos(angle))),
                               static_cast<int32_t>(std::lround(cy - at * std::sin(angle)))};
                hitRecord hit;
                std::snprintf(row, sizeof row, "probe %d %d %d %d\n", p.x, p.y, tolerance,
                              g.hitTest(p, tolerance, &hit) ? 1 : 0);
                dump += row;
            }
            // The first box encloses the bounds with 4 to spare; each of the others has one side
            // moved 5 units inside them.
            const zbox boxes[] = {{x1 - 4, y1 - 4, x2 + 4, y2 + 4},
                                  {x1 + 5, y1 - 4, x2 + 4, y2 + 4},
                                  {x1 - 4, y1 + 5, x2 + 4, y2 + 4},
                                  {x1 - 4, y1 - 4, x2 - 5, y2 + 4},
                                  {x1 - 4, y1 - 4, x2 + 4, y2 - 5}};
            for (const zbox& box : boxes) {
                std::snprintf(row, sizeof row, "box %d %d %d %d %d\n", box.x1, box.y1, box.x2, box.y2,
                              g.isInsideBox(box) ? 1 : 0);
                dump += row;
            }
        }
    }
    const std::string file = testing::tempFile("arcs.txt");
    tsn::test::writeFile(file, dump);
    const std::string script = (tsn::test::projectDir() / "schematic/model/tests/arc_geometry.py").string();
    const auto result = tsn::test::runTool({tsn::test::pythonProgram(), script, file});
    // Nothing about the individual rows is asserted here. The script has to exit with 0 and its
    // output has to begin with "ok ".
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.rfind("ok ", 0), 0u) << result.output;
}

} // namespace
} // namespace capture
