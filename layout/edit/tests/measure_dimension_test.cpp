// The measure tool's lengths and the dimension tool's objects: values against an independent
// computation of the distance, the geometry of arrows, lines and ticks measured by shapely, the
// upright text, the quarter-turn snap and the selection of a whole dimension.
#include "edit_fixture.h"

#include "pcb/edit/dimension_tool.h"
#include "pcb/edit/small_tools.h"

#include "boarddb/names.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/units.h"

#include <map>
#include <random>
#include <sstream>

namespace edittest {
namespace {

using namespace boarddb;

struct MeasureTest : EditFixture {
    void SetUp() override {
        EditFixture::SetUp();
        newDesign(2);
        makeView();
        tool(pcb::tool::Measure);
    }
    // The read-out the designer sees in the status bar and the frame's message string.
    std::string readout() const { return host->status; }
    static std::string shown(int32_t last, int32_t total) {
        const std::string l = UiUnitsFromBase(last);
        return "Select Next Point, Distance: " + l + ", Total: " + UiUnitsFromBase(total);
    }
};

TEST_F(MeasureTest, EachPointAddsItsSegmentAndATwinPointAddsNothing) {
    press(0, 0);
    release();
    moveTo(300, 400);
    press(300, 400);
    release();
    EXPECT_EQ(readout(), shown(500, 500));
    press(300, 400); // the same point again
    release();
    EXPECT_EQ(readout(), shown(0, 500));
    moveTo(300, 0);
    press(300, 0);
    release();
    EXPECT_EQ(readout(), shown(400, 900));
    escape();
    EXPECT_EQ(readout(), "Select Start Point");
    EXPECT_EQ(depth(), 0) << "measuring changes nothing";
}

TEST_F(MeasureTest, WithoutTheGridSnapThePointsAreTakenAsTheyAre) {
    DbRec h = designHeader();
    h.displayGrid[0] = h.displayGrid[1] = 100;
    DbPut(&h);
    command(44016); // grid snapping off
    press(33, 47);
    release();
    moveTo(333, 447);
    press(333, 447);
    release();
    EXPECT_EQ(readout(), shown(500, 500));
    command(44016);
    EXPECT_EQ(pcb::preferences().SNAPTO_GRID_MEASURE, 1);
}

struct DimensionTest : EditFixture {
    void SetUp() override {
        EditFixture::SetUp();
        newDesign(2);
        makeView();
        tool(pcb::tool::Dimension);
    }
    // A relative dimension from a to the pointer at b.
    void draw(Point a, Point b) {
        command(31208);
        click(a.x, a.y);
        moveTo(b.x, b.y);
        click(b.x, b.y);
        ASSERT_EQ(depth(), 0);
    }
};

struct Dimension {
    std::string value;
    int rotation = 0;
    std::map<char, std::vector<Point>> parts;
};

// The last dimension made: its text and its obstacles by letter.
Dimension lastDimension() {
    Dimension d;
    const DbRec h = designHeader();
    Bytes t(size_t{TextRec::size});
    std::string base;
    for (int id = h.textCount; id >= 1 && base.empty(); --id) {
        TextGet(id, t.data());
        if (getField(t.data(), TextRec::flags) & pcb::DimTextFlag) {
            d.value = reinterpret_cast<const char*>(bytesAt(t.data(), TextRec::text));
            d.rotation = getField(t.data(), TextRec::rotation);
            base = NameStr(getField(t.data(), TextRec::name));
            base.pop_back();
        }
    }
    for (int id = 1; id <= h.obsCount; ++id) {
        const Bytes o = obstacle(id);
        std::string name = NameStr(getField(o.data(), ObsRec::name));
        if (!name.empty() && name.substr(0, name.size() - 1) == base)
            d.parts[name.back()] = cornersOf(o);
    }
    return d;
}

// Random relative dimensions: the value is the distance (in the design's display units) from the
// start to the end the quarter-turn snap gives, and the arrows, lines and ticks lie where shapely
// finds them.
TEST_F(DimensionTest, RelativeValuesAreTheDistanceAndTheirPartsLieOnIt) {
    TSN_REQUIRE_PYTHON("shapely");
    std::mt19937 rng(14103);
    std::ostringstream cases;
    const DbRec h = designHeader();
    for (int k = 0; k < 30; ++k) {
        // Points on the shape grid of 10, where the tool puts them.
        const Point a{int32_t(rng() % 4000) * 10 - 20000, int32_t(rng() % 4000) * 10 - 20000};
        const Point b{int32_t(rng() % 4000) * 10 - 20000, int32_t(rng() % 4000) * 10 - 20000};
        if (a == b)
            continue;
        draw(a, b);
        const Dimension d = lastDimension();
        ASSERT_EQ(d.parts.size(), 6u) << k;
        cases << a.x << ' ' << a.y << ' ' << b.x << ' ' << b.y << '|' << d.value << '|' << d.rotation;
        for (const auto& [letter, corners] : d.parts) {
            cases << '|' << letter;
            for (const Point& p : corners)
                cases << ' ' << p.x << ',' << p.y;
        }
        cases << '\n';
    }
    // Base units per display unit: the value text is in display units.
    const double perUnit = 1.0 / (h.displayFactor > 0 ? h.displayFactor : 1.0);
    const std::string script = R"PY(
import math, sys
from shapely.geometry import LineString, Point
per_unit = float(sys.argv[1])
bad = 0
for n, line in enumerate(sys.stdin.read().splitlines()):
    f = line.split('|')
    ax, ay, bx, by = map(int, f[0].split())
    # The quarter-turn snap: the end keeps the start's x or y, whichever is nearer the pointer's way.
    ang = math.degrees(math.atan2(by - ay, bx - ax)) % 360
    q = round(ang / 90) % 4
    ex, ey = (bx, ay) if q in (0, 2) else (ax, by)
    w = round(math.hypot(ex - ax, ey - ay))
    value = float(f[1]) * per_unit
    parts = {p[0]: [tuple(map(int, c.split(','))) for c in p[1:].split()] for p in f[3:]}
    problems = []
    if abs(value - w) > per_unit:
        problems.append("value %s for %d" % (f[1], w))
    if Point(parts['A'][1]).distance(Point(ax, ay)) > 1 or Point(parts['D'][1]).distance(Point(ex, ey)) > 1:
        problems.append("arrow tips off the ends")
    # Lines B and E run along the dimension's line (beyond its ends when the text is wider).
    far = LineString([(ax - 4 * (ex - ax), ay - 4 * (ey - ay)), (ex + 4 * (ex - ax), ey + 4 * (ey - ay))])
    for k in 'BE':
        if w and max(far.distance(Point(c)) for c in parts[k]) > 2:
            problems.append("line %s off the dimension's line" % k)
    for k, end in (('C', (ax, ay)), ('F', (ex, ey))):
        tick = LineString(parts[k])
        if tick.distance(Point(end)) > 1 or (w and abs(tick.length) == 0):
            problems.append("tick %s off its end" % k)
    if problems:
        bad += 1
        print(n, problems)
print("bad", bad)
)PY";
    const auto r =
        tsn::test::runTool({tsn::test::pythonProgram(), "-c", script, std::to_string(perUnit)}, cases.str());
    EXPECT_NE(r.output.find("bad 0\n"), std::string::npos) << r.output;
}

TEST_F(DimensionTest, AQuarterTurnSnapMakesAMostlyUpwardDragVerticalAndTheTextReadsUpright) {
    draw({1000, 1000}, {1400, 9000});
    Dimension d = lastDimension();
    EXPECT_EQ(d.parts['D'][1], (Point{1000, 9000})) << "the end keeps the start's x";
    EXPECT_EQ(d.rotation, 5400);
    // Pointing left, the text turns a half turn more than the dimension.
    draw({0, 0}, {-8000, 100});
    d = lastDimension();
    EXPECT_EQ(d.parts['D'][1], (Point{-8000, 0}));
    EXPECT_EQ(d.rotation, 0) << "10800 + 10800, a whole turn: it reads upright";
}

TEST_F(DimensionTest, PickingTheTextOfADimensionSelectsAllItsObjectsAndDeletesThemTogether) {
    draw({0, 0}, {10000, 0});
    const int obstacles = designHeader().obsCount, texts = designHeader().textCount;
    ASSERT_EQ(obstacles, 6);
    ASSERT_EQ(texts, 1);
    Bytes t(size_t{TextRec::size});
    TextGet(1, t.data());
    const DbBox b = getBox(t.data(), TextRec::extents);
    moveTo((b.left + b.right) / 2, (b.bottom + b.top) / 2);
    command(31210);
    EXPECT_EQ(designHeader().obsCount, 0);
    EXPECT_EQ(designHeader().textCount, 0);
    undo();
    EXPECT_EQ(designHeader().obsCount, 6);
}

// A dimension picked by its text is drawn again from its far end: the old one leaves nothing on
// the screen, its arrows and ticks included (what the view shows is what a repaint draws), also
// when the view is repainted while the new one follows the pointer (the window repaints when a
// pane or the overview follows the pick) and the new end is dropped just short of the old one.
TEST_F(DimensionTest, ADimensionRedrawnFromItsTextLeavesNothingOfItselfBehind) {
    // Away from the datum and the grid's origin marks, which an erase would take with it.
    draw({-30000, 20000}, {10000, 20000});
    view->paint();
    Bytes t(size_t{TextRec::size});
    TextGet(1, t.data());
    const DbBox b = getBox(t.data(), TextRec::extents);
    click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
    ASSERT_NE(depth(), 0) << "the dimension follows the pointer from its far end";
    view->paint();
    for (int32_t x = (b.left + b.right) / 2; x < 5000; x += 700)
        moveTo(x, 20000);
    moveTo(5000, 20000);
    click(5000, 20000);
    ASSERT_EQ(depth(), 0);
    EXPECT_EQ(designHeader().obsCount, 6) << "one dimension, the old one gone";
    EXPECT_EQ(designHeader().textCount, 1);
    const auto pixels = [this] {
        std::vector<uint32_t> p;
        for (int y = 0; y < 1000; ++y)
            for (int x = 0; x < 1000; ++x)
                p.push_back(view->image().pixel(x, y));
        return p;
    };
    const std::vector<uint32_t> shown = pixels();
    view->paint();
    const std::vector<uint32_t> repainted = pixels();
    int differing = 0;
    for (size_t i = 0; i < shown.size(); ++i)
        differing += shown[i] != repainted[i];
    EXPECT_EQ(differing, 0) << "pixels the old dimension left";
}

TEST_F(DimensionTest, ABoxHoldsAWholeDimensionAndAShiftClickOnNothingSaysSo) {
    draw({0, 0}, {10000, 0});
    drag({-3000, -3000}, {13000, 3000});
    int obstacles = 0, texts = 0;
    for (const auto& e : pcb::edit::entries()) {
        obstacles += e.view.kind == DbKind::Obs;
        texts += e.view.kind == DbKind::Text;
    }
    EXPECT_EQ(obstacles, 6);
    EXPECT_EQ(texts, 1);
    escape();
    pcb::edit::lastRefusal().clear();
    shiftClick(40000, 40000);
    EXPECT_EQ(pcb::edit::lastRefusal(), "Unable to find a dimension object at this location");
}

TEST(DimensionParts, TheirSizesFollowTheTextHeight) {
    pcb::DimSettings s;
    s.textHeight = 75;
    s.lineWidth = 10;
    const auto parts = pcb::dimRelativeParts({0, 0}, 1000, 0, "1", 40, 0, 75, s);
    // u = ((75 / 2) * 3) / 2 = 55: the ticks reach 2u each way.
    const auto& tick = parts[3];
    ASSERT_EQ(tick.letter, 'C');
    EXPECT_EQ(tick.corners, (std::vector<Point>{{0, 110}, {0, -110}}));
    // An absolute dimension's tick turns with its orientation code.
    for (const auto& [code, angle] :
         std::vector<std::pair<int, Point>>{{2, {0, 75}}, {4, {-75, 0}}, {6, {75, 0}}, {8, {0, -75}}}) {
        const auto abs = pcb::dimAbsoluteParts({0, 0}, code, "0", 40, 0, 75, s);
        ASSERT_EQ(abs.size(), 2u) << code;
        EXPECT_EQ(abs[1].corners[0], angle) << code;
    }
    EXPECT_TRUE(pcb::dimAbsoluteParts({0, 0}, 3, "0", 40, 0, 75, s).empty()) << "an odd code builds nothing";
}

} // namespace
} // namespace edittest
