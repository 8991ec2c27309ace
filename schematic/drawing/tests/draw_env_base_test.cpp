// What the drawing environment does itself, whatever the back end: triangles, arrow heads,
// rounded rectangles, units and the answers of an environment without a device.

#include <capture/draw_env.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace capture {
namespace {

// An environment that lists the primitives the base operations call.
class tracingEnv : public drawenv {
public:
    // Calls are listed in the order they arrive, so a test that draws twice with one environment
    // has to clear the list in between.
    std::vector<std::string> calls;
    std::string pt(const zpoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

    void getDeviceSizeMm(int32_t& w, int32_t& h) override { w = h = 0; }
    void setScrollOrigin(int32_t, int32_t) override {}
    textMetrics measureText(std::string_view, int32_t, int32_t, const fontSpec*, bool) override { return {}; }
    int32_t drawText(std::string_view, int32_t, int32_t, int32_t, char, char, int32_t, bool,
                     const colorref*) override {
        // Text operations are neither recorded nor drawn; these tests look at shapes only.
        return 0;
    }
    int32_t drawTextClipped(std::string_view, int32_t, int32_t, char, char, const fontSpec*,
                            const zbox*) override {
        return 0;
    }
    int32_t drawLine(const zpoint& a, const zpoint& b) override {
        calls.push_back("line " + pt(a) + " " + pt(b));
        return 1;
    }
    int32_t lineTo(const zpoint& b) override {
        calls.push_back("to " + pt(b));
        return 1;
    }
    int32_t drawPolyline(const zpoint* p, int32_t n) override {
        std::string s = "polyline";
        for (int32_t i = 0; i < n; ++i)
            s += " " + pt(p[i]);
        calls.push_back(s);
        return 1;
    }
    int32_t fillTriangle(const zpoint& a, const zpoint& b, const zpoint& c, const colorref* fill) override {
        // A null fill is written as colour 0, so the list cannot tell "no colour given" from
        // black.
        calls.push_back("fill " + pt(a) + " " + pt(b) + " " + pt(c) + " colour " +
                        std::to_string(fill ? *fill : 0));
        return 1;
    }
    int32_t drawArc(const zpoint& s, const zpoint& m, const zpoint& e) override {
        calls.push_back("arc " + pt(s) + " " + pt(m) + " " + pt(e));
        return 1;
    }
    int32_t fillRect(const zbox& b, const colorref*) override {
        calls.push_back("rect " + pt({b.x1, b.y1}) + " " + pt({b.x2, b.y2}));
        return 1;
    }
    int32_t fillCircle(const zpoint& c, int32_t r, const colorref*) override {
        calls.push_back("disc " + pt(c) + " " + std::to_string(r));
        return 1;
    }
    // An unusual value, so that a fill in the background colour cannot be mistaken for one without
    // a colour.
    colorref backgroundColor() const override { return 0xabcdef; }
};

// Mode 1 fills without passing a colour, 2 strokes a closed outline that repeats the first corner,
// and 3 draws an open head from a to c and on to b. Mode 0 fills with the background colour, and
// an unknown mode such as 7 does the same.
TEST(DrawEnvBase, TriangleModes) {
    const zpoint a{0, 0}, b{10, 0}, c{5, 8};
    struct triangleCase {
        int32_t mode;
        std::vector<std::string> calls;
    } const cases[] = {
        {1, {"fill 0,0 10,0 5,8 colour 0"}},
        {2, {"polyline 0,0 10,0 5,8 0,0"}},
        {3, {"line 0,0 5,8", "to 10,0"}},
        {0, {"fill 0,0 10,0 5,8 colour " + std::to_string(0xabcdef)}},
        {7, {"fill 0,0 10,0 5,8 colour " + std::to_string(0xabcdef)}},
    };
    for (const triangleCase& t : cases) {
        tracingEnv env;
        EXPECT_EQ(env.drawTriangle(a, b, c, t.mode), 1);
        EXPECT_EQ(env.calls, t.calls) << "mode " << t.mode;
    }
}

// The arguments after the end points are head width, head length, placement, triangle mode and a
// flag that leaves out the shaft. Placement 1 puts a head at the far end, 2 at the near end, 3 at
// both and 4 at neither.
TEST(DrawEnvBase, ArrowHeadsByPlacement) {
    const zpoint from{0, 0}, to{100, 0};
    {
        tracingEnv env;
        env.drawStyledLine(from, to, 10, 20, 4, 1, false);
        EXPECT_EQ(env.calls, (std::vector<std::string>{"line 0,0 100,0"})) << "placement 4: the shaft only";
    }
    {
        tracingEnv env;
        env.drawStyledLine(from, to, 10, 20, 2, 1, true);
        // The head sits at "from", its corners a head length toward "to", half the width aside.
        EXPECT_EQ(env.calls, (std::vector<std::string>{"fill 20,-5 20,5 0,0 colour 0"}));
    }
    {
        tracingEnv env;
        // The tip is at 100,0 and the corners are 20 back and 5 aside, at 80,5 and 80,-5. Mode 3
        // makes two strokes through the tip, the second continuing from where the first ended.
        env.drawStyledLine(from, to, 10, 20, 1, 3, true);
        EXPECT_EQ(env.calls, (std::vector<std::string>{"line 80,5 100,0", "to 80,-5"}))
            << "turned to the far end";
    }
    {
        tracingEnv env;
        env.drawStyledLine(from, to, 10, 20, 3, 2, false);
        // In mode 2 each head is a single polyline, so the shaft and two heads make three calls.
        EXPECT_EQ(env.calls.size(), 3u) << "shaft and two heads";
    }
}

TEST(DrawEnvBase, RoundedRectangleOfArcsAndLines) {
    tracingEnv env;
    env.drawRoundRect(zbox{0, 0, 30, 30}, 9, 9);
    // Four corner arcs alternate with four sides. It is an ASSERT because the lines below index
    // the list up to 7.
    ASSERT_EQ(env.calls.size(), 8u);
    // The arc's middle point lies on the diagonal: 9 - 9 × 0.707 is about 2.6, rounded to 3.
    EXPECT_EQ(env.calls[0], "arc 9,0 3,3 0,9");
    EXPECT_EQ(env.calls[1], "line 9,0 21,0");
    EXPECT_EQ(env.calls[7], "line 0,21 0,9");

    env.calls.clear();
    // Two crossing rectangles leave only the corners open, and a disc of radius 4 fills each. The
    // outline adds its eight calls: 2 + 4 + 8 = 14.
    env.fillRoundRect(zbox{0, 0, 30, 30}, 4, 4, nullptr);
    EXPECT_EQ(env.calls[0], "rect 0,4 30,26");
    EXPECT_EQ(env.calls[1], "rect 4,0 26,30");
    EXPECT_EQ(env.calls[2], "disc 4,4 4");
    EXPECT_EQ(env.calls.size(), 14u) << "two rectangles, four discs and the outline";
}

TEST(DrawEnvBase, UnitsAndSettersOfTheBase) {
    tracingEnv env;
    EXPECT_EQ(env.unitsToDevice(25), 25) << "inch pages, unit size 10";
    env.setUnits(unitMetric, 10);
    EXPECT_EQ(env.unitsToDevice(25), 100);
    env.setUnits(unitMetric, 0);
    EXPECT_EQ(env.unitSize(), 10) << "a size of 0 keeps the previous one";
    env.setUnits(unitMetric, -3);
    EXPECT_EQ(env.unitSize(), 10);

    // The base setters ignore the new value and return the one in force: 0 for the colour, 1 for
    // the width.
    EXPECT_EQ(env.setColor(0x123456), 0u);
    EXPECT_EQ(env.lineColor(), 0u) << "the base reports the colour and keeps it";
    EXPECT_EQ(env.setLineWidth(5), 1);
    EXPECT_EQ(env.lineWidth(), 1);
    // The 0 says that no drawing was begun; wheelZoom relies on it to leave out endDraw.
    EXPECT_EQ(env.beginDraw(drawNow, nullptr, nullptr), 0);
    EXPECT_EQ(env.endPage(), 1);
    EXPECT_DOUBLE_EQ(drawenv::heightToPoints(125), 9.0);
}

TEST(DrawEnvBase, RasterOperationsOfTheModes) {
    const int32_t expected[] = {13, 15, 7, 3, 4, 2, 10, 9, 6};
    for (int32_t mode = 0; mode <= 8; ++mode)
        EXPECT_EQ(rasterOpOf(mode), expected[mode]) << mode;
    // A mode outside the table falls back to the operation of mode 0.
    EXPECT_EQ(rasterOpOf(42), 13);
}

TEST(DrawEnvBase, ADestroyedEnvironmentIsNoLongerCurrent) {
    // Created with new so that it can be destroyed before the check; its destructor must clear the
    // current pointer, which would otherwise dangle.
    auto* env = new tracingEnv;
    drawenv::setCurrent(env);
    delete env;
    EXPECT_EQ(drawenv::current(), nullptr);
}

} // namespace
} // namespace capture
