/*
 * Builds, copies and frees the geometry primitives: path steps, lines, arcs, polygons, circles,
 * ellipses and contours. The Create overloads go through NewOrNull, so a caller has to test the
 * result for null. The Clone methods use plain new and copy the object they are called on, so
 * exhausted memory reaches the caller as std::bad_alloc instead. The constructors defined here
 * that take a radius store its magnitude, which leaves the sense of an arc to its clockwise flag
 * alone.
 */
#include "ipc2581/geometry.h"

#include "nothrow_new.h"

#include <cmath>

namespace IPC2581Structures {

PolyStep::~PolyStep() = default;
PolyStep* PolyStep::Clone() const { return new PolyStep(*this); }
PolyStep* PolyStep::Create() { return NewOrNull<PolyStep>(); }
PolyStep* PolyStep::Create(const Point& p) { return NewOrNull<PolyStep>(p); }
// Counterpart of Create and Clone for the whole step family, since both hand out memory from new.
// A null step is accepted, because delete ignores null.
void PolyStep::Destroy(PolyStep* step) { delete step; }

// The end point goes to the PolyStep base. A radius of -2.5 is stored as 2.5 and does not flip
// clockwise.
PolyStepArc::PolyStepArc(const Point& end, const Point& c, double r, bool cw)
    : PolyStep(end), radius(std::fabs(r)), center(c), clockwise(cw) {}
PolyStepArc* PolyStepArc::Clone() const { return new PolyStepArc(*this); }
// Repeats the constructor's fabs so that a later change cannot bring in a negative radius either.
void PolyStepArc::SetArcRadius(double r) { radius = std::fabs(r); }
PolyStepArc* PolyStepArc::Create() { return NewOrNull<PolyStepArc>(); }
PolyStepArc* PolyStepArc::Create(const Point& end, const Point& c, double r, bool cw) {
    return NewOrNull<PolyStepArc>(end, c, r, cw);
}

Geometry::~Geometry() = default;
void Geometry::Destroy(Geometry* geometry) { delete geometry; }

// Takes the magnitude here, so the circle classes built through this constructor need no sign
// handling of their own.
CircleBase::CircleBase(const Point& c, double r) : center(c), radius(std::fabs(r)) {}
CircleBase::~CircleBase() = default;
EllipseBase::~EllipseBase() = default;

SingleLine* SingleLine::Clone() const { return new SingleLine(*this); }
SingleLine* SingleLine::Create() { return NewOrNull<SingleLine>(); }
SingleLine* SingleLine::Create(const Point& start, const Point& end) { return NewOrNull<SingleLine>(start, end); }

// The center comes first in the argument list, ahead of start and end. All three are Points, so a
// swapped order compiles without complaint.
SingleArc::SingleArc(const Point& c, const Point& start, const Point& end, double r, bool cw)
    : SingleLine(start, end), center(c), radius(std::fabs(r)), clockwise(cw) {}
SingleArc* SingleArc::Clone() const { return new SingleArc(*this); }
SingleArc* SingleArc::Create() { return NewOrNull<SingleArc>(); }
SingleArc* SingleArc::Create(const Point& c, const Point& start, const Point& end, double r, bool cw) {
    return NewOrNull<SingleArc>(c, start, end, r, cw);
}

Polyline* Polyline::Clone() const { return new Polyline(*this); }
Polyline* Polyline::Create() { return NewOrNull<Polyline>(); }
Polygon* Polygon::Clone() const { return new Polygon(*this); }
Polygon* Polygon::Create() { return NewOrNull<Polygon>(); }
PolygonVoid* PolygonVoid::Clone() const { return new PolygonVoid(*this); }
PolygonVoid* PolygonVoid::Create() { return NewOrNull<PolygonVoid>(); }

HollowCircle* HollowCircle::Clone() const { return new HollowCircle(*this); }
HollowCircle* HollowCircle::Create() { return NewOrNull<HollowCircle>(); }
HollowCircle* HollowCircle::Create(const Point& c, double r) { return NewOrNull<HollowCircle>(c, r); }
FilledCircle* FilledCircle::Clone() const { return new FilledCircle(*this); }
FilledCircle* FilledCircle::Create() { return NewOrNull<FilledCircle>(); }
FilledCircle* FilledCircle::Create(const Point& c, double r) { return NewOrNull<FilledCircle>(c, r); }
CircleVoid* CircleVoid::Clone() const { return new CircleVoid(*this); }
CircleVoid* CircleVoid::Create() { return NewOrNull<CircleVoid>(); }
CircleVoid* CircleVoid::Create(const Point& c, double r) { return NewOrNull<CircleVoid>(c, r); }

HollowEllipse* HollowEllipse::Clone() const { return new HollowEllipse(*this); }
HollowEllipse* HollowEllipse::Create() { return NewOrNull<HollowEllipse>(); }
HollowEllipse* HollowEllipse::Create(const Point& c, const Point& end, double minor) {
    return NewOrNull<HollowEllipse>(c, end, minor);
}
FilledEllipse* FilledEllipse::Clone() const { return new FilledEllipse(*this); }
FilledEllipse* FilledEllipse::Create() { return NewOrNull<FilledEllipse>(); }
FilledEllipse* FilledEllipse::Create(const Point& c, const Point& end, double minor) {
    return NewOrNull<FilledEllipse>(c, end, minor);
}
EllipseVoid* EllipseVoid::Clone() const { return new EllipseVoid(*this); }
EllipseVoid* EllipseVoid::Create() { return NewOrNull<EllipseVoid>(); }
EllipseVoid* EllipseVoid::Create(const Point& c, const Point& end, double minor) {
    return NewOrNull<EllipseVoid>(c, end, minor);
}

Contour* Contour::Clone() const { return new Contour(*this); }
Contour* Contour::Create() { return NewOrNull<Contour>(); }

} // namespace IPC2581Structures
