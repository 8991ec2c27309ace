// Geometries, shapes and the lists that own them. Run under AddressSanitizer, these tests also
// show that copies never share what their source releases.

#include "ipc2581/cad_records.h"

#include <gtest/gtest.h>

using namespace IPC2581Structures;

namespace {

// Counts live instances, so that a test sees what a list deleted.
int liveCircles = 0;
// Both constructors count up because the destructor counts down for either; an uncounted copy
// would pull the tally below the truth. Each test that uses the tally first sets it to 0.
struct CountedCircle : ShapeCircle {
    CountedCircle() { ++liveCircles; }
    CountedCircle(const CountedCircle& other) : ShapeCircle(other) { ++liveCircles; }
    ~CountedCircle() override { --liveCircles; }
    // Returns the derived type, so a clone made by a list or record is counted too. A plain
    // ShapeCircle clone would go unseen and the counts below would come out one short.
    CountedCircle* Clone() const override { return new CountedCircle(*this); }
};

// Repeats the first corner as the fifth point to close the outline, hence the 5 steps expected
// below. The result is a raw pointer that the caller must hand to an owner. Naming std::pair in
// the first element is enough to give the whole list its type.
Polygon* square(double side) {
    Polygon* p = Polygon::Create();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {side, 0.0}, {side, side}, {0.0, side}, {0.0, 0.0}})
        p->steps.push_back(PolyStep::Create(Point(x, y)));
    return p;
}

} // namespace

TEST(GeometryTest, KindsAndFlags) {
    const struct {
        Geometry* geometry;
        Geometry::GeomType type;
        bool isVoid, filled;
    } cases[] = {
        {SingleArc::Create(), Geometry::GEOM_SINGLE_ARC, false, false},
        {PolygonVoid::Create(), Geometry::GEOM_POLYGON, true, true},
        {CircleVoid::Create(), Geometry::GEOM_FILLED_CIRCLE, true, true},
        {EllipseVoid::Create(), Geometry::GEOM_FILLED_ELLIPSE, true, true},
        {Contour::Create(), Geometry::GEOM_CONTOUR, false, false},
        {HollowEllipse::Create(), Geometry::GEOM_HOLLOW_ELLIPSE, false, false},
    };
    // The checks are EXPECT, not ASSERT, so a failed case still reaches Destroy and the remaining
    // cases still run.
    for (const auto& c : cases) {
        EXPECT_EQ(c.geometry->GetGeomType(), c.type);
        EXPECT_EQ(c.geometry->IsVoid(), c.isVoid) << c.type;
        EXPECT_EQ(c.geometry->IsFilled(), c.filled) << c.type;
        EXPECT_EQ(c.geometry->GetLineWidth(), 0);
        Geometry::Destroy(c.geometry);
    }
}

TEST(GeometryTest, RadiiAndStepDefaults) {
    EXPECT_EQ(FilledCircle(Point(), -2).GetRadius(), 2);
    FilledCircle c;
    // The setter keeps the sign, while the constructor above takes the magnitude: -2 passed to
    // each gives -2 here and 2 there. The arc step's setter takes the magnitude again.
    c.SetRadius(-2);
    EXPECT_EQ(c.GetRadius(), -2);
    EXPECT_EQ(SingleArc(Point(), Point(), Point(), -2, false).GetRadius(), 2);
    PolyStepArc arc;
    arc.SetArcRadius(-2);
    EXPECT_EQ(arc.GetArcRadius(), 2);

    PolyStep step(3, 4);
    EXPECT_EQ(step.GetArcCenter().x, step.GetArcEnd().x);
    EXPECT_EQ(step.GetArcRadius(), 0);

    SingleLine line;
    line.lineWidth = 0.2;
    SingleLine copy(line);
    EXPECT_EQ(copy.GetLineWidth(), 0.2);
}

TEST(GeometryTest, CopiesOfPolygonsAndContoursAreDeep) {
    Contour source;
    // The contour takes over the raw pointer, so the test itself never destroys the polygon or the
    // cutout.
    source.polygon = square(1);
    source.cutouts.push_back(FilledCircle::Create(Point(0.5, 0.5), 0.1));
    Contour copy(source);
    ASSERT_NE(copy.polygon.get(), source.polygon.get());
    // Two distinct polygons could still hold the same step pointers, so an element is compared as
    // well.
    EXPECT_NE(copy.polygon->steps[0], source.polygon->steps[0]);
    EXPECT_EQ(copy.polygon->steps.size(), 5u);
    EXPECT_NE(copy.cutouts[0], source.cutouts[0]);

    Contour assigned;
    assigned = source;
    assigned = assigned; // self-assignment keeps the elements
    EXPECT_EQ(assigned.polygon->steps.size(), 5u);
}

TEST(ShapeTest, DefaultsAndReferences) {
    ShapeThermal thermal(Shape::ROUND, 1.0, 2.0);
    EXPECT_EQ(thermal.gap, 1.0);
    EXPECT_EQ(thermal.spokeCount, 0);
    EXPECT_EQ(thermal.spokeStartAngle, 45);
    // The gap is the second size minus the first: 2.0 - 1.0 = 1.0 above and 3.0 - 1.0 = 2.0 here,
    // where the trailing zeros do not replace it.
    EXPECT_EQ(ShapeThermal(Shape::ROUND, 1.0, 3.0, 4, 0, 0).gap, 2.0);
    EXPECT_EQ(ShapeDonut().shape, Shape::ROUND);

    EXPECT_TRUE(ShapeReference("R").IsShapeReference());
    EXPECT_FALSE(ShapeReference("").IsShapeReference());
    ShapeCircle named(1);
    // A name alone does not turn a circle into a reference; it marks the circle as an entry that
    // lists leave alone.
    named.name = "C1";
    EXPECT_FALSE(named.IsShapeReference());
    EXPECT_EQ(ShapeOval(1, 2).GetShapeType(), Shape::SHAPE_OVAL);
    EXPECT_EQ(ShapeRectRound(1, 2, 0.1).GetShapeType(), Shape::SHAPE_RECT_ROUND);
}

TEST(OwningListTest, DeleteAllFollowsTheShapeOwnershipRule) {
    liveCircles = 0;
    auto* entry = new CountedCircle;
    entry->name = "C1"; // a dictionary entry: the list does not own it
    {
        VectorShapes shapes;
        shapes.push_back(entry);
        shapes.push_back(new CountedCircle);
        shapes.push_back(nullptr);
        shapes.push_back(ShapeReference::Create("C1"));
        // The entry and the anonymous circle make 2; the null and the reference are not counted.
        EXPECT_EQ(liveCircles, 2);
        shapes.DeleteAll();
        EXPECT_TRUE(shapes.empty());
        // The anonymous circle is gone and the entry remains. The tally cannot tell whether the
        // reference was deleted; that would show up as a leak.
        EXPECT_EQ(liveCircles, 1);
        shapes.DeleteAll(); // empty: nothing happens
    }
    // The list's destructor has run by now. Had it deleted the entry, the tally would be 0 and the
    // delete below a second release.
    EXPECT_EQ(liveCircles, 1);
    delete entry;
}

TEST(OwningListTest, CopiedListsCloneOwnedElementsAndShareEntries) {
    liveCircles = 0;
    auto* entry = new CountedCircle;
    entry->name = "C1";
    {
        VectorShapes source;
        source.push_back(entry);
        source.push_back(new CountedCircle);
        VectorShapes copy(source);
        EXPECT_EQ(copy[0], entry);
        EXPECT_NE(copy[1], source[1]);
        // One shared entry, the source's own circle and its clone in the copy.
        EXPECT_EQ(liveCircles, 3);
        VectorShapes assigned;
        assigned.push_back(new CountedCircle);
        // Assignment must release the circle already held (3 left) and then clone the copy's own
        // one (4). Without the release the tally would be 5.
        assigned = copy;
        EXPECT_EQ(liveCircles, 4);
    }
    EXPECT_EQ(liveCircles, 1);
    delete entry;
}

TEST(OwningListTest, RecordsReleaseOnlyWhatTheyOwn) {
    liveCircles = 0;
    auto* entry = new CountedCircle;
    entry->name = "R1";
    {
        Pin pin;
        pin.feature = entry;
        Marking marking;
        marking.feature = new CountedCircle; // anonymous: the marking owns it
        Marking copy(marking);
        // The entry held by the pin, the marking's circle and the clone in its copy.
        EXPECT_EQ(liveCircles, 3);
        // Clear deletes the marking's own circle and resets the pointer; the copy's clone stays
        // alive, which leaves 2.
        marking.Clear();
        EXPECT_EQ(marking.feature.get(), nullptr);
        EXPECT_EQ(liveCircles, 2);
    }
    EXPECT_EQ(liveCircles, 1);
    delete entry;

    CADHeaderSpec spec;
    spec.feature = ShapeReference::Create("X");
    CADHeaderSpec specCopy = spec;
    spec.Clear();
    EXPECT_EQ(spec.feature.get(), nullptr);
    // A shared pointer would pass this check too, but using it after Clear released it would be
    // reported when the copy is destroyed.
    EXPECT_NE(specCopy.feature.get(), nullptr);

    PadStack stack;
    stack.layerPads.push_back(LayerPad::Create());
    // Clear must also cope with a hole that was never set.
    stack.Clear();
    EXPECT_EQ(stack.hole.get(), nullptr);
    EXPECT_TRUE(stack.layerPads.empty());
    stack.hole = LayerHole::Create();
    PadStack stackCopy(stack);
    EXPECT_NE(stackCopy.hole.get(), stack.hole.get());
}
