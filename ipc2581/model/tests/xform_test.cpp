// Transforms and the small value types.

#include "ipc2581/xform.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace IPC2581Structures;

namespace {

// ApplyToPoint changes its argument in place; taking the point by value leaves the caller's
// untouched and lets the result be used in an expression.
Point mapped(const XForm& t, Point p) {
    t.ApplyToPoint(p);
    return p;
}

// The tolerance absorbs the rounding of sine and cosine, which do not give an exact 0 for a
// quarter turn.
void expectNear(const Point& actual, double x, double y) {
    EXPECT_NEAR(actual.x, x, 1e-9);
    EXPECT_NEAR(actual.y, y, 1e-9);
}

} // namespace

TEST(XFormTest, ConstructedTransformsRotateThenScaleThenMirror) {
    XForm quarter(90, 1, false);
    expectNear(mapped(quarter, Point(1, 0)), 0, 1);
    EXPECT_EQ(quarter.GetRotation(), 90);
    EXPECT_EQ(quarter.GetScale(), 1);

    XForm all(30, 2, true);
    EXPECT_EQ(all.GetRotation(), 30);
    EXPECT_EQ(all.GetScale(), 2);
    EXPECT_TRUE(all.GetMirror());
    // In numbers: (1, 0) turns to about (0.866, 0.5), grows to (1.732, 1) and is mirrored to
    // (-1.732, 1). Mirroring before the rotation would give y = -1, so the case fixes the order.
    const double r = 30 * M_PI / 180;
    // rotate (1, 0) by 30, scale by 2, mirror x
    expectNear(mapped(all, Point(1, 0)), -2 * std::cos(r), 2 * std::sin(r));

    // Turning about (1, 1): the point lies (1, 0) from the centre, half a turn makes that (-1, 0),
    // and adding the centre back gives (0, 1).
    XForm about(Point(1, 1), 180, 1, false);
    expectNear(mapped(about, Point(2, 1)), 0, 1);

    // So small an angle leaves the matrix at the identity, yet the rotation is still reported as
    // given.
    XForm tiny(0.005, 1, false);
    EXPECT_TRUE(tiny.IsIdentityMatrix());
    EXPECT_EQ(tiny.GetRotation(), 0.005);

    // A negative scale is not taken over; the scale stays 1.
    EXPECT_EQ(XForm(0, -2, false).GetScale(), 1);
}

TEST(XFormTest, AddOperationsSetOnIdentityAndAccumulateOtherwise) {
    XForm t;
    t.AddRotation(360);
    EXPECT_TRUE(t.IsIdentityMatrix());
    EXPECT_EQ(t.GetRotation(), 360);
    t.AddRotation(10); // the matrix is the identity again, so the rotation is set, not added
    EXPECT_EQ(t.GetRotation(), 10);
    // The matrix now holds the 10 degrees, so this time the angles add up: 10 + 20 = 30.
    t.AddRotation(20);
    EXPECT_NEAR(t.GetRotation(), 30, 1e-12);

    XForm m;
    m.AddMirror();
    EXPECT_TRUE(m.GetMirror());
    double a, b, c, d, e, f;
    m.GetMatrix(a, b, c, d, e, f);
    EXPECT_EQ(a, -1);
    // A second mirror undoes the first and leads back to the identity.
    m.AddMirror();
    EXPECT_FALSE(m.GetMirror());
    EXPECT_TRUE(m.IsIdentityMatrix());

    XForm s;
    // A scale of 0 would collapse every point, and it leaves the scale at 1.
    s.AddScale(0);
    EXPECT_EQ(s.GetScale(), 1);
    // Scaling about (1, 1) maps 2 to 1 + (2 - 1) * 2 = 3.
    s.AddScale(Point(1, 1), 2);
    expectNear(mapped(s, Point(2, 2)), 3, 3);

    XForm o;
    o.AddOffset(Point(3, 4));
    // (1, 0) moves to (4, 4) and then turns to (-4, 4). GetOffset still reports the 3 that was
    // added, although the turn carries the translation itself to (-4, 3).
    o.AddRotation(90);
    expectNear(mapped(o, Point(1, 0)), -4, 4); // offset first, then rotate
    EXPECT_EQ(o.GetOffset().x, 3);
}

TEST(XFormTest, AnglesComeBackIntoOneTurn) {
    const struct {
        double rotation, angle, expected;
    } cases[] = {{350, 20, 10}, {-30, 0, 330}, {0, 720, 0}, {0, -360, 0}, {90, 1e9, std::fmod(1e9 + 90, 360)}};
    for (const auto& c : cases) {
        XForm t;
        t.AddRotation(c.rotation);
        double angle = c.angle;
        t.ApplyToAngle(angle);
        // The tolerance is wider here because doubles near 1e9 lie about 1e-7 apart.
        EXPECT_NEAR(angle, c.expected, 1e-6) << c.rotation << " + " << c.angle;
        // The range is half open: a full turn must come back as 0, not 360. The bounds also catch
        // a tiny negative result, which the tolerance above would let through.
        EXPECT_GE(angle, 0);
        EXPECT_LT(angle, 360);
    }
    XForm tiny(0.005, 1, false);
    double angle = 1;
    // The angle follows the stored rotation, not the identity matrix: 1 + 0.005.
    tiny.ApplyToAngle(angle);
    EXPECT_DOUBLE_EQ(angle, 1.005);
}

TEST(ValueTypes, ColoursLineDescriptionsDatesAndRectangles) {
    ColorGroup red(255, 0, 0);
    EXPECT_EQ(red.GetR(), 255);
    EXPECT_TRUE(red.IsDefined());
    EXPECT_FALSE(red.IsReference());
    EXPECT_TRUE(ColorGroup("C1", -1).IsReference());
    EXPECT_FALSE(ColorGroup().IsDefined());

    ColorGroup undefined;
    undefined.SetR(10); // keeps the other three bytes of -1
    EXPECT_EQ(undefined.GetG(), 255);
    EXPECT_EQ(undefined.GetB(), 255);
    // The unsigned cast makes the shift bring in zeros; shifting the negative int would fill the
    // upper bits with ones.
    EXPECT_EQ(static_cast<uint32_t>(undefined.rgb) >> 24, 0xFFu);

    LineDescGroup both;
    // With both a reference and a width of its own, the description counts as defined and not as a
    // reference.
    both.refId = "L1";
    both.lineWidth = 0.1;
    EXPECT_TRUE(both.IsDefined());
    EXPECT_FALSE(both.IsReference());

    // Midnight and whole hours are real moments; fields out of range and the default stamp not.
    const std::pair<DateTime, bool> stamps[] = {
        {{2011, 3, 3, 10, 0, 0, 1}, true},   {{2011, 3, 3, 0, 0, 0, 0}, true},
        {{2020, 2, 29, 23, 59, 0, 14}, true}, {{2021, 2, 29, 10, 1, 0, 1}, false},
        {{2011, 13, 3, 10, 1, 0, 1}, false}, {{2011, 3, 3, 24, 0, 0, 1}, false},
        {{2011, 3, 3, 10, 60, 0, 1}, false}, {{2011, 3, 3, 10, 1, 0, 15}, false},
        {DateTime(), false},
    };
    // 2020 is a leap year and 2021 is not, so February 29 is valid just once. The casts print the
    // fields as numbers even where their type is character-sized.
    for (const auto& [stamp, valid] : stamps)
        EXPECT_EQ(stamp.IsValid(), valid) << int(stamp.month) << "-" << int(stamp.day) << " " << int(stamp.hour);

    Rectangle r{0, 0, 4, 2};
    EXPECT_EQ(r.GetWidth(), 4);
    EXPECT_EQ(r.GetHeight(), 2);
    EXPECT_EQ(r.GetCenter().x, 2);
    EXPECT_EQ(r.GetCenter().y, 1);
}
