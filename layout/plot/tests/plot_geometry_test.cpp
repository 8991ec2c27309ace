// Device conversions, arcs as segments, hatching, the plot run against its device and the colour
// rules, plot extents, and the device section settings.
#include "plot_fixture.h"

#include "pcb/plot/hatching.h"
#include "pcb/plot/output_device.h"
#include "pcb/plot/plot_commands.h"
#include "pcb/plot/plot_drawing.h"
#include "pcb/plot/plot_extents.h"
#include "pcb/plot/plot_log.h"
#include "pcb/plot/post_process.h"

#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"

#include "tsn_test/support.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>
#include <sstream>

namespace {

using namespace plottest;

// Adds only a suite name; the inherited SetUp and TearDown give these tests an active design as
// well.
class PlotGeometryTest : public PlotTest {};

TEST_F(PlotGeometryTest, PointsTurnAndMirrorBeforeScaleAndOrigin) {
    pcb::OutputDevice d;
    // With this scale the expected points can be written directly in base units.
    d.unitsPerInch = 1 / pcb::inchesPerBaseUnit(); // one device unit per base unit
    struct Case {
        int16_t rotation;
        int mirror;
        uint16_t mul;
        int32_t originX;
        pcb::DevPoint want;
    };
    // The last case fixes the order of scale and origin: 100 * 2 + 7 = 207, whereas adding the
    // origin first would give 214.
    for (const Case& c :
         {Case{90, 0, 1, 0, {0, 100}}, Case{90, 1, 1, 0, {0, -100}}, Case{180, 0, 1, 0, {-100, 0}},
          Case{0, 0, 2, 0, {200, 0}}, Case{0, 0, 2, 7, {207, 0}}}) {
        // One device serves all cases, so all four fields are set each time and nothing carries
        // over.
        d.rotation = c.rotation, d.mirror = c.mirror, d.scaleMul = c.mul, d.originX = c.originX;
        const pcb::DevPoint p = pcb::devPoint(d, 100, 0);
        EXPECT_EQ(p.x, c.want.x) << c.rotation << " " << c.mirror << " " << c.mul;
        EXPECT_EQ(p.y, c.want.y) << c.rotation << " " << c.mirror << " " << c.mul;
    }
    // Relies on the scale of 2 left by the last case. The origin of 7 is not added to a length.
    EXPECT_EQ(pcb::devLength(d, 50), 100);
}

TEST_F(PlotGeometryTest, AnArcAsSegmentsEndsOnItsEndPoint) {
    // A half circle of radius 1000 about the origin, from (1000, 0) to (-1000, 0), with a width of
    // 10.
    const std::vector<pcb::DevPoint> half = pcb::decomposeArc(1000, 0, 0, 0, -1000, 0, 10, 1);
    ASSERT_GE(half.size(), 3u);
    ASSERT_LE(half.size(), 1001u);
    // The end must be exact, not merely near, or the next piece of a track would not join the arc.
    EXPECT_EQ(half.back().x, -1000);
    EXPECT_EQ(half.back().y, 0);
    // Points have whole coordinates, and rounding both by up to half a unit can move one about 0.7
    // off the circle; 1.5 leaves room for that.
    for (const pcb::DevPoint& p : half)
        EXPECT_NEAR(std::hypot(p.x, p.y), 1000, 1.5);
    EXPECT_TRUE(pcb::decomposeArc(1000, 0, 0, 0, -1000, 0, 0, 1).empty()) << "zero width: no points";
    // A large radius with a thin line would call for very many segments; the count must still stay
    // within 1001 points.
    EXPECT_LE(pcb::decomposeArc(100000, 0, 0, 0, 0, 100000, 1, 1).size(), 1001u);
}

TEST_F(PlotGeometryTest, ARectangleHatchesAtItsPitchInOneOrTwoDirections) {
    pcb::HatchPolygon r;
    r.corners = {{0, 0}, {100, 0}, {100, 60}, {0, 60}};
    // The box has to be computed after the corners are set and before hatching.
    r.calcBox();
    pcb::HatchStyle s;
    s.pitch = 10;
    s.style = 1;
    const auto rows = pcb::hatchOneDir({r}, s, 1);
    // Scan lines fall strictly inside the height of 60: 10, 20, 30, 40 and 50. The edges at 0 and
    // 60 get no stroke.
    ASSERT_EQ(rows.size(), 5u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].y1, int32_t(10 * (i + 1)));
        EXPECT_EQ(rows[i].x1, 0);
        EXPECT_EQ(rows[i].x2, 100);
    }
    pcb::HatchPolygon t = r;
    // Swapping x and y makes the area 100 high, which gives lines at 10 to 90, nine in all.
    pcb::hatchTranspose(t);
    EXPECT_EQ(pcb::hatchOneDir({t}, s, 2).size(), 9u);
    s.style = 4;
    s.width = 20;
    EXPECT_EQ(pcb::hatchOneDir({r}, s, 1).size(), 5u) << "solid: a pitch of half the width";
    // A diamond: a line through its left and right vertices meets them once each.
    pcb::HatchPolygon diamond;
    diamond.corners = {{50, 0}, {100, 50}, {50, 100}, {0, 50}};
    diamond.calcBox();
    // The style is shared by all the parts of this test, so it goes back from solid to plain lines
    // here.
    s.style = 1;
    s.pitch = 50;
    const auto mid = pcb::hatchOneDir({diamond}, s, 1);
    // The only line is at y = 50, through two vertices. Counting a vertex once for each of its two
    // edges would pair 0 with 0 and 100 with 100 and lose the stroke across.
    ASSERT_EQ(mid.size(), 1u);
    EXPECT_EQ(mid[0].x1, 0);
    EXPECT_EQ(mid[0].x2, 100);
    // A hole cuts the strokes that cross it.
    pcb::HatchPolygon hole;
    hole.corners = {{40, 20}, {60, 20}, {60, 40}, {40, 40}};
    hole.calcBox();
    // Over a height of 60 this leaves a single line at y = 30. It crosses the hole between x = 40
    // and 60, so it splits into 0 to 40 and 60 to 100.
    s.pitch = 30;
    const auto cut = pcb::hatchOneDir({r, hole}, s, 1);
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[0].x2, 40);
    EXPECT_EQ(cut[1].x1, 60);
}

// A star of `n` corners round (cx, cy) at radii lo..hi, its heights on multiples of half the
// pitch, so that scan lines run through many of its corners; no edge is horizontal.
pcb::HatchPolygon hatchStar(std::mt19937_64& rng, int32_t cx, int32_t cy, int n, int32_t lo, int32_t hi,
                            int32_t pitch) {
    std::uniform_int_distribution<int32_t> radius(lo, hi);
    pcb::HatchPolygon p;
    for (int k = 0; k < n; ++k) {
        // Angles are evenly spaced and increasing, so the corners go round the centre in order
        // while their radii vary.
        const double a = 2 * std::numbers::pi * k / n;
        // A corner whose height clashes is drawn again with a new radius. After 50 failures it is
        // left out, so the star can have fewer than n corners.
        for (int tries = 0; tries < 50; ++tries) {
            const double r = radius(rng);
            const int32_t x = cx + int32_t(std::lround(r * std::cos(a)));
            // Heights snap to steps of half the pitch from cy. With a pitch of 20, an offset of
            // 347 becomes 35 steps, or 350. The pitch must be even for the integer half to match
            // the divisor.
            const int32_t y = cy + int32_t(std::lround(r * std::sin(a) / (pitch / 2.0))) * (pitch / 2);
            // Compares with the previous corner and, for the last one, also with the first, since
            // that edge closes the outline.
            if ((p.corners.empty() || p.corners.back().y != y) && (k + 1 < n || p.corners.front().y != y)) {
                p.corners.push_back({x, y});
                break;
            }
        }
    }
    p.calcBox();
    return p;
}

// Random outlines with reflex corners and a hole, many corners on the scan lines: each scan
// line's strokes are the pieces of the line inside the area and outside the hole, as shapely
// cuts them.
TEST_F(PlotGeometryTest, HatchStrokesCoverRandomOutlinesAsShapelyCutsThem) {
    TSN_REQUIRE_PYTHON("shapely");
    const tsn::test::TempDir dir("hatch-check-");
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // A generator per seed lets a failing seed be repeated alone. The distribution's mapping
        // is up to the standard library, so the shapes may differ between platforms.
        std::mt19937_64 rng(seed);
        const int32_t pitch = 20;
        std::vector<pcb::HatchPolygon> polys{hatchStar(rng, 0, 0, 6 + int(rng() % 10), 400, 1000, pitch)};
        // Seeds 3 and 6 run without a hole; the others get a smaller star round the same centre.
        if (seed % 3 != 0)
            polys.push_back(hatchStar(rng, 0, 0, 3 + int(rng() % 5), 100, 350, pitch));
        pcb::HatchStyle style;
        style.style = 1;
        style.pitch = pitch;
        const std::vector<pcb::HatchStroke> strokes = pcb::hatchOneDir(polys, style, 1);
        std::ostringstream in;
        // The checker's input is plain text: an outline per row, AREA first and then HOLE,
        // followed by the scan lines with their strokes.
        for (size_t i = 0; i < polys.size(); ++i) {
            in << (i ? "HOLE" : "AREA");
            for (const pcb::DevPoint& c : polys[i].corners)
                in << ' ' << c.x << ' ' << c.y;
            in << '\n';
        }
        // Lines start one pitch above the lowest corner and stop before the highest. LINE is
        // written even when no stroke lies on it, so the checker can notice missing strokes.
        for (int32_t y = polys[0].minY + pitch; y < polys[0].maxY; y += pitch) {
            in << "LINE " << y << '\n';
            for (const pcb::HatchStroke& st : strokes)
                if (st.y1 == y)
                    in << "S " << st.x1 << ' ' << st.x2 << '\n';
        }
        const auto input = dir.path() / ("hatch-" + std::to_string(seed) + ".txt");
        tsn::test::writeFile(input, in.str());
        const tsn::test::ToolResult r =
            tsn::test::runTool({tsn::test::pythonProgram(),
                                (tsn::test::sourceDir() / "check_hatch.py").string(), input.string()});
        // Searching backwards from position 0 can match there alone, so this tests that the output
        // begins with "ok".
        EXPECT_EQ(r.output.rfind("ok", 0), 0u) << r.output << "\n" << in.str().substr(0, 400);
    }
}

TEST_F(PlotGeometryTest, DeviceKeysSetUnitsScaleAndPrecision) {
    // Called once, before the loop: each case works on the settings left by the one before, so the
    // order of the table matters.
    pcb::PostProcessDefaults();
    struct Case {
        const char* key;
        const char* value;
        int32_t units;
        uint16_t mul, div;
        double precision;
    };
    // A refused scale leaves the previous 15/10 in place: a zero part, a malformed ratio, or
    // 99999, which is beyond the 65535 a 16-bit field can hold. "1.5" is stored as 15/10, not
    // reduced. An unknown unit is different: it sets 0 instead of keeping the old value.
    for (const Case& c : {Case{"UNITS", "MM", 4, 1, 1, 0}, Case{"SCALE", "2:1", 4, 2, 1, 0},
                          Case{"SCALE", "1.5", 4, 15, 10, 0}, Case{"SCALE", "0:3", 4, 15, 10, 0},
                          Case{"SCALE", "3/x", 4, 15, 10, 0}, Case{"SCALE", "99999", 4, 15, 10, 0},
                          Case{"units", "IN", 4, 15, 10, 0}, Case{"PRECISION", "2.3", 4, 15, 10, 2.3},
                          Case{"PRECISION", "2.4", 4, 15, 10, 3.4}, Case{"UNITS", "\"", 2, 15, 10, 3.4},
                          Case{"UNITS", "furlong", 0, 15, 10, 3.4}}) {
        pcb::DeviceKeyApply(c.key, c.value, "DXF");
        const pcb::PostProcessSettings& s = pcb::postProcessSettings();
        EXPECT_EQ(s.device.units, c.units) << c.key << "=" << c.value;
        EXPECT_EQ(s.device.scaleMul, c.mul) << c.key << "=" << c.value;
        EXPECT_EQ(s.device.scaleDiv, c.div) << c.key << "=" << c.value;
        EXPECT_EQ(s.precision, c.precision) << c.key << "=" << c.value;
    }
}

} // namespace

namespace {

using namespace boarddb;

struct CallLog {
    int begins = 0, calls = 0;
    std::vector<int32_t> colours;
    int beginAnswer = 1;
    // The callbacks hold a pointer to this log, so the log must stay in place and outlive the
    // device it returns.
    pcb::OutputDevice device() {
        pcb::OutputDevice d;
        d.deviceKind = pcb::DeviceKind::Dxf;
        d.unitsPerInch = 1000;
        // The comma counts the call first and then gives the answer, so a refused begin is still
        // counted.
        d.opBegin = [this] { return ++begins, beginAnswer; };
        d.opEnd = [this] { return ++calls, 1; };
        d.opSegment = [this](const pcb::DevSegment& s) { return ++calls, colours.push_back(s.colour), 1; };
        d.opFlash = [this](const pcb::DevFlash& f) { return ++calls, colours.push_back(f.colour), 1; };
        return d;
    }
};

class PlotRunTest : public PlotTest {};

TEST_F(PlotRunTest, TheRunFollowsTheColourRulesAndTheDevicesAnswers) {
    buildSmallBoard();
    {
        CallLog refused;
        refused.beginAnswer = 0;
        pcb::OutputDevice d = refused.device();
        EXPECT_EQ(pcb::drawAll(d), 0);
        EXPECT_EQ(refused.calls, 0) << "a device that refuses to begin gets no other call";
        CallLog noUnits;
        pcb::OutputDevice u = noUnits.device();
        // Without units the run has to stop before it reaches the device, so not even begin is
        // counted.
        u.unitsPerInch = 0;
        EXPECT_EQ(pcb::drawAll(u), 0);
        EXPECT_EQ(noUnits.begins + noUnits.calls, 0);
    }
    pcb::plotShowLayers({{1, 0x00ff00}});
    CallLog coloured;
    pcb::OutputDevice c = coloured.device();
    ASSERT_EQ(pcb::drawAll(c), 1);
    // Without this, the loop below would pass on a plot that drew nothing.
    ASSERT_GT(coloured.colours.size(), 0u);
    for (const int32_t v : coloured.colours)
        EXPECT_EQ(v, 0x00ff00);
    CallLog blackAndWhite;
    pcb::OutputDevice b = blackAndWhite.device();
    b.forceBlackAndWhite = 1;
    ASSERT_EQ(pcb::drawAll(b), 1);
    // Black and white must change the colours alone: the same number of items is drawn, each in
    // colour 0.
    EXPECT_EQ(blackAndWhite.colours.size(), coloured.colours.size());
    for (const int32_t v : blackAndWhite.colours)
        EXPECT_EQ(v, 0);
    // A hidden colour keeps everything off the device; rules of kinds that do not exist are skipped.
    pcb::plotShowLayers({{1, 0x10000000}});
    // Two more rules, one per class, with a sub-kind of 40. Each should leave one message, which
    // accounts for the two expected at the end.
    for (const uint8_t cls : {ColorClassObstacle, ColorClassText}) {
        uint8_t r[ColorRec::size] = {};
        setField(r, ColorRec::objectClass, cls);
        setField(r, ColorRec::subKind, uint8_t(40));
        setField(r, ColorRec::layer, uint8_t(1));
        DbColorPut(DbColorCreate(), r);
    }
    // Cleared just before the run, so the count covers this drawAll and nothing earlier.
    pcb::plotMessagesClear();
    CallLog hidden;
    pcb::OutputDevice h = hidden.device();
    // The run still succeeds with everything hidden: begin and end are called with no drawing
    // between them.
    ASSERT_EQ(pcb::drawAll(h), 1);
    EXPECT_EQ(hidden.calls, 1) << "only the end";
    EXPECT_EQ(pcb::plotMessages().size(), 2u);
}

} // namespace

namespace {

TEST_F(PlotRunTest, PlotExtentsHoldWhatTheRulesShow) {
    buildSmallBoard();
    DbRec h{};
    DbGet(&h);
    // The components' boxes and the track and via points, taken from the records.
    pcb::PlotBox want{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    auto add = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        want.minX = std::min(want.minX, x1), want.minY = std::min(want.minY, y1);
        want.maxX = std::max(want.maxX, x2), want.maxY = std::max(want.maxY, y2);
    };
    uint8_t comp[CompRec::size];
    for (int32_t c = 1; c <= h.compCount; ++c) {
        CompGet(c, comp);
        add(getField(comp, CompRec::extents.left()), getField(comp, CompRec::extents.bottom()),
            getField(comp, CompRec::extents.right()), getField(comp, CompRec::extents.top()));
    }
    std::vector<uint8_t> r(ConnRec::bufferSize);
    for (int32_t c = 1; c <= h.connCount; ++c) {
        ConnGet(c, r.data());
        for (int32_t i = 0; i < getField(r.data(), ConnRec::cornerCount); ++i) {
            const uint8_t* k = element(r.data(), ConnRec::corners, i);
            // A corner counts as a bare point, so the expected box takes in no track width or via
            // pad beyond the components' own boxes.
            add(getField(k, ConnCorner::x), getField(k, ConnCorner::y), getField(k, ConnCorner::x),
                getField(k, ConnCorner::y));
        }
    }
    pcb::plotShowLayers({{1, 0}, {2, 0}});
    const pcb::PlotBox b = pcb::plotExtents();
    EXPECT_EQ(b.minX, want.minX);
    EXPECT_EQ(b.minY, want.minY);
    EXPECT_EQ(b.maxX, want.maxX);
    EXPECT_EQ(b.maxY, want.maxY);
    // With no rule nothing is shown, and the result must be a zero box, not the inside-out
    // starting values.
    pcb::plotShowLayers({});
    const pcb::PlotBox none = pcb::plotExtents();
    EXPECT_EQ(none.minX, 0);
    EXPECT_EQ(none.maxX, 0);
    EXPECT_EQ(none.maxY, 0);
}

} // namespace

namespace {

TEST_F(PlotGeometryTest, ADeviceSectionOfTheProgramIniSetsTheSettings) {
    tsn::test::TempDir dir("plot-ini-");
    // The sections before and after also set UNITS, to IN, so reading past the right section's
    // limits would show up in the units checked below.
    tsn::test::writeFile(
        dir / "Tessarine" / "1.1" / "NimbPCB.ini",
        "[PREFERENCES]\nUNITS=IN\n[dxf]\nUNITS=MM\nscale=9:1\nSCALE=2:1\nPRECISION=\nDEVICE=DXF\n"
        "[OTHER]\nUNITS=IN\n");
    // The install root and the user's configuration folder both fresh: a copy of the
    // settings left by another test of this program must not stand in for this one.
    tsn::test::ScopedEnv home("TSN_HOME", dir.path().string());
    // Declared after the directory, so both variables are destroyed before the directory they
    // point into.
    tsn::test::ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());
    pcb::PostProcessDefaults();
    // A known start value: the section's empty PRECISION must leave exactly this 0.
    pcb::postProcessSettings().precision = 0;
    // The call also applies the section's keys to the shared settings, which the next lines check
    // without reading again. Units 4 stands for MM, as in the device key test.
    EXPECT_EQ(pcb::DeviceSectionUnits("DXF"), 4) << "the section's name matches in any case";
    EXPECT_EQ(pcb::postProcessSettings().device.scaleMul, 2) << "a key in lower case is ignored";
    EXPECT_EQ(pcb::postProcessSettings().device.scaleDiv, 1);
    EXPECT_EQ(pcb::postProcessSettings().precision, 0) << "an empty value is skipped";
    // A section that is missing answers 0 and must not reset what DXF set before.
    EXPECT_EQ(pcb::DeviceSectionRead("GERBER"), 0);
    EXPECT_EQ(pcb::postProcessSettings().device.units, 4) << "no section: the settings stay";
}

} // namespace

namespace {

// A track arc reaches the device turned the way the rule checks and the pour measure it: the
// centre's direction flag decides, and a half circle without one turns counter-clockwise from its
// start. Drawn the other way, the plotted copper would lie on the far side of its centre.
TEST_F(PlotRunTest, TrackArcsTurnTheWayTheEngineMeasuresThem) {
    struct Case {
        const char* what;
        bool halfCircle; // else a quarter turning clockwise the short way
        uint16_t flag;
        bool swapped; // the device gets the arc counter-clockwise from the track's end
    };
    // The device is expected to get counter-clockwise arcs in all four cases. A clockwise track is
    // therefore handed over from its end to its start, which is what swapped says.
    const Case cases[] = {
        {"a half circle without a flag", true, 0, false},
        {"a half circle flagged clockwise", true, boarddb::ConnCornerClockwise, true},
        {"three quarters flagged counter-clockwise", false, boarddb::ConnCornerCounterClockwise, false},
        {"a quarter without a flag, turning clockwise", false, 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        buildSmallBoard();
        // The track's ends are put on its pads (K1's and K2's first pins); its middle corner is
        // marked, then made the arc's centre.
        const int32_t mark = mil(3000), w = mil(10);
        pcbgen::addConnection(1, 1, 1, 2, 1, {{0, 0, 1, 0, w}, {mark, mark, 1, 0, w}, {0, 0, 0, 0, 0}});
        DbRec h{};
        DbGet(&h);
        std::vector<uint8_t> rec(ConnRec::bufferSize);
        int32_t id = 0;
        for (int32_t c = 1; c <= h.connCount && id == 0; ++c) {
            ConnGet(c, rec.data());
            const uint8_t* m = element(rec.data(), ConnRec::corners, 1);
            if (getField(m, ConnCorner::x) == mark && getField(m, ConnCorner::y) == mark)
                id = c;
        }
        ASSERT_NE(id, 0);
        // Points into the record buffer, so the setField calls below change what ConnPut writes.
        auto corner = [&](int i) { return element(rec.data(), ConnRec::corners, i); };
        const int32_t sx = getField(corner(0), ConnCorner::x), sy = getField(corner(0), ConnCorner::y);
        const int32_t ex = getField(corner(2), ConnCorner::x), ey = getField(corner(2), ConnCorner::y);
        // The halves below are whole-number divisions. An odd difference would put the centre at
        // unequal distances from the two ends.
        ASSERT_EQ((ex - sx) % 2, 0);
        ASSERT_EQ((ey - sy) % 2, 0);
        // The quarter's centre: the chord's middle less half the chord turned a quarter, so the
        // short way from start to end turns clockwise.
        const int32_t cx = (sx + ex) / 2 - (k.halfCircle ? 0 : -(ey - sy) / 2);
        const int32_t cy = (sy + ey) / 2 - (k.halfCircle ? 0 : (ex - sx) / 2);
        setField(corner(1), ConnCorner::x, cx);
        setField(corner(1), ConnCorner::y, cy);
        setField(corner(1), ConnCorner::flags, uint16_t(boarddb::ConnCornerArcCentre | k.flag));
        ConnPut(id, rec.data());
        DbCalcMinMax(0, 0);
        // Shows layer 1 alone, where the arc runs. The small board's own tracks are straight, so
        // exactly one arc should arrive.
        pcb::plotShowLayers({{1, 0}});
        std::vector<pcb::DevArc> arcs;
        pcb::OutputDevice d;
        d.deviceKind = pcb::DeviceKind::Dxf;
        d.unitsPerInch = 1000;
        d.opBegin = [] { return 1; };
        d.opEnd = [] { return 1; };
        d.opSegment = [](const pcb::DevSegment&) { return 1; };
        d.opFlash = [](const pcb::DevFlash&) { return 1; };
        d.opArc = [&](const pcb::DevArc& a) { return arcs.push_back(a), 1; };
        ASSERT_EQ(pcb::drawAll(d), 1);
        ASSERT_EQ(arcs.size(), 1u);
        // The expected ends go through the same device conversion, so the comparison can be exact.
        const pcb::DevPoint s = pcb::devPoint(d, sx, sy), e = pcb::devPoint(d, ex, ey);
        const pcb::DevPoint from = k.swapped ? e : s, to = k.swapped ? s : e;
        EXPECT_EQ(arcs[0].counterClockwise, 1);
        EXPECT_EQ(arcs[0].startX, from.x);
        EXPECT_EQ(arcs[0].startY, from.y);
        EXPECT_EQ(arcs[0].endX, to.x);
        EXPECT_EQ(arcs[0].endY, to.y);
        // Each case needs a new design, because buildSmallBoard adds to the active one. The last
        // SetUp leaves a design for the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

} // namespace
