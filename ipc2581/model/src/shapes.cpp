/*
 * Creates, copies and frees shapes, and decides who owns a shape that another object points to.
 * Unnamed shapes and references belong to their holder, while other named shapes are shared.
 * CopyHeldShape and ReleaseHeldShape both ask IsHolderOwnedShape, so a holder that copies with one
 * and releases with the other stays balanced. Create returns null when the allocation fails,
 * whereas Clone throws std::bad_alloc.
 */
#include "ipc2581/shapes.h"

#include "nothrow_new.h"

namespace IPC2581Structures {

// The answer is computed from the shape's present state, not recorded. Giving an unnamed,
// non-reference shape a name therefore moves it from owned to shared, and a holder that already
// has it will no longer delete it. Null counts as not owned.
bool IsHolderOwnedShape(const Shape* shape) {
    return shape && (shape->name.empty() || shape->GetShapeType() == Shape::SHAPE_REFERENCE);
}

// Leaves a shared shape untouched, since other holders may still point to it. Null is also left
// alone, because the ownership test rejects it first.
void ReleaseHeldShape(Shape* shape) {
    if (IsHolderOwnedShape(shape))
        delete shape;
}

// Two holders must never both delete one object, so an owned shape is duplicated and a shared one
// is returned as the same pointer. For example, an unnamed circle gives a new circle, but a circle
// named "C1" gives its own address back.
Shape* CopyHeldShape(const Shape* shape) {
    if (!shape)
        return nullptr;
    // The const_cast only removes the const of this function's parameter; the shared shape is not
    // modified here. Clone can throw std::bad_alloc, so this helper does not report lack of memory
    // as null.
    return IsHolderOwnedShape(shape) ? shape->Clone() : const_cast<Shape*>(shape);
}

Shape::~Shape() = default;
Shape* Shape::Clone() const { return new Shape(*this); }
Shape* Shape::Create() { return NewOrNull<Shape>(); }
// Deletes unconditionally, without the ownership test that ReleaseHeldShape makes, so calling it
// on a shared shape leaves the other holders with a dangling pointer.
void Shape::Destroy(Shape* shape) { delete shape; }

ShapeReference* ShapeReference::Clone() const { return new ShapeReference(*this); }
ShapeReference* ShapeReference::Create() { return NewOrNull<ShapeReference>(); }
ShapeReference* ShapeReference::Create(const std::string& referencedId) {
    return NewOrNull<ShapeReference>(referencedId);
}

ShapeSimple* ShapeSimple::Clone() const { return new ShapeSimple(*this); }
ShapeSimple* ShapeSimple::Create() { return NewOrNull<ShapeSimple>(); }
ShapeComplex* ShapeComplex::Clone() const { return new ShapeComplex(*this); }
ShapeComplex* ShapeComplex::Create() { return NewOrNull<ShapeComplex>(); }
ShapeContour* ShapeContour::Clone() const { return new ShapeContour(*this); }
ShapeContour* ShapeContour::Create() { return NewOrNull<ShapeContour>(); }

ShapeButterfly* ShapeButterfly::Clone() const { return new ShapeButterfly(*this); }
ShapeButterfly* ShapeButterfly::Create() { return NewOrNull<ShapeButterfly>(); }
ShapeButterfly* ShapeButterfly::Create(GeomShape outline, double sz) { return NewOrNull<ShapeButterfly>(outline, sz); }

ShapeCircle* ShapeCircle::Clone() const { return new ShapeCircle(*this); }
ShapeCircle* ShapeCircle::Create() { return NewOrNull<ShapeCircle>(); }
ShapeCircle* ShapeCircle::Create(double d) { return NewOrNull<ShapeCircle>(d); }

ShapeDiamond* ShapeDiamond::Clone() const { return new ShapeDiamond(*this); }
ShapeDiamond* ShapeDiamond::Create() { return NewOrNull<ShapeDiamond>(); }
ShapeDiamond* ShapeDiamond::Create(double w, double h) { return NewOrNull<ShapeDiamond>(w, h); }

ShapeDonut* ShapeDonut::Clone() const { return new ShapeDonut(*this); }
ShapeDonut* ShapeDonut::Create() { return NewOrNull<ShapeDonut>(); }
ShapeDonut* ShapeDonut::Create(GeomShape outline, double inner, double outer) {
    return NewOrNull<ShapeDonut>(outline, inner, outer);
}

ShapeHexagon* ShapeHexagon::Clone() const { return new ShapeHexagon(*this); }
ShapeHexagon* ShapeHexagon::Create() { return NewOrNull<ShapeHexagon>(); }
ShapeHexagon* ShapeHexagon::Create(double l) { return NewOrNull<ShapeHexagon>(l); }

ShapeMoire* ShapeMoire::Clone() const { return new ShapeMoire(*this); }
ShapeMoire* ShapeMoire::Create() { return NewOrNull<ShapeMoire>(); }
// The arguments are passed on by position, and rNumber is the one int among doubles. Since int and
// double convert to each other implicitly, a misplaced argument still compiles.
ShapeMoire* ShapeMoire::Create(double d, double rWidth, double rGap, int rNumber, double lWidth, double lLength,
                               double lAngle) {
    return NewOrNull<ShapeMoire>(d, rWidth, rGap, rNumber, lWidth, lLength, lAngle);
}

ShapeOctagon* ShapeOctagon::Clone() const { return new ShapeOctagon(*this); }
ShapeOctagon* ShapeOctagon::Create() { return NewOrNull<ShapeOctagon>(); }
ShapeOctagon* ShapeOctagon::Create(double l) { return NewOrNull<ShapeOctagon>(l); }

ShapeRectCenter* ShapeRectCenter::Clone() const { return new ShapeRectCenter(*this); }
ShapeRectCenter* ShapeRectCenter::Create() { return NewOrNull<ShapeRectCenter>(); }
ShapeRectCenter* ShapeRectCenter::Create(double w, double h) { return NewOrNull<ShapeRectCenter>(w, h); }

ShapeEllipse* ShapeEllipse::Clone() const { return new ShapeEllipse(*this); }
ShapeEllipse* ShapeEllipse::Create() { return NewOrNull<ShapeEllipse>(); }
ShapeEllipse* ShapeEllipse::Create(double w, double h) { return NewOrNull<ShapeEllipse>(w, h); }

ShapeOval* ShapeOval::Clone() const { return new ShapeOval(*this); }
ShapeOval* ShapeOval::Create() { return NewOrNull<ShapeOval>(); }
ShapeOval* ShapeOval::Create(double w, double h) { return NewOrNull<ShapeOval>(w, h); }

ShapeRectCham* ShapeRectCham::Clone() const { return new ShapeRectCham(*this); }
ShapeRectCham* ShapeRectCham::Create() { return NewOrNull<ShapeRectCham>(); }
ShapeRectCham* ShapeRectCham::Create(double w, double h, double c) { return NewOrNull<ShapeRectCham>(w, h, c); }
// The four flags are forwarded in the order ur, ul, ll, lr, the same order as in ShapeRectRound.
// They are plain bools, so only their position tells them apart.
ShapeRectCham* ShapeRectCham::Create(double w, double h, double c, bool ur, bool ul, bool ll, bool lr) {
    return NewOrNull<ShapeRectCham>(w, h, c, ur, ul, ll, lr);
}

ShapeRectCorner* ShapeRectCorner::Clone() const { return new ShapeRectCorner(*this); }
ShapeRectCorner* ShapeRectCorner::Create() { return NewOrNull<ShapeRectCorner>(); }
ShapeRectCorner* ShapeRectCorner::Create(const Point& lowerLeft, const Point& upperRight) {
    return NewOrNull<ShapeRectCorner>(lowerLeft, upperRight);
}

ShapeRectRound* ShapeRectRound::Clone() const { return new ShapeRectRound(*this); }
ShapeRectRound* ShapeRectRound::Create() { return NewOrNull<ShapeRectRound>(); }
ShapeRectRound* ShapeRectRound::Create(double w, double h, double r) { return NewOrNull<ShapeRectRound>(w, h, r); }
ShapeRectRound* ShapeRectRound::Create(double w, double h, double r, bool ur, bool ul, bool ll, bool lr) {
    return NewOrNull<ShapeRectRound>(w, h, r, ur, ul, ll, lr);
}

// Derives the gap from the ring width: inner 0.6 and outer 1.0 give 0.4. The spoke count and start
// angle are not set by this constructor.
ShapeThermal::ShapeThermal(GeomShape outline, double inner, double outer)
    : ShapeDonut(outline, inner, outer), gap(outer - inner) {}
// A spokeGap of exactly 0 means "not given" and falls back to outer minus inner, as in the shorter
// constructor. With inner 0.6 and outer 1.0, a spokeGap of 0 gives 0.4 and a spokeGap of 0.2 stays
// 0.2. Another nonzero value, even a negative one, is stored as it is.
ShapeThermal::ShapeThermal(GeomShape outline, double inner, double outer, int spokes, double spokeGap,
                           double startAngle)
    : ShapeDonut(outline, inner, outer), spokeCount(spokes), gap(spokeGap == 0 ? outer - inner : spokeGap),
      spokeStartAngle(startAngle) {}
ShapeThermal* ShapeThermal::Clone() const { return new ShapeThermal(*this); }
ShapeThermal* ShapeThermal::Create() { return NewOrNull<ShapeThermal>(); }
ShapeThermal* ShapeThermal::Create(GeomShape outline, double inner, double outer) {
    return NewOrNull<ShapeThermal>(outline, inner, outer);
}
ShapeThermal* ShapeThermal::Create(GeomShape outline, double inner, double outer, int spokes, double spokeGap,
                                   double startAngle) {
    return NewOrNull<ShapeThermal>(outline, inner, outer, spokes, spokeGap, startAngle);
}

ShapeTriangle* ShapeTriangle::Clone() const { return new ShapeTriangle(*this); }
ShapeTriangle* ShapeTriangle::Create() { return NewOrNull<ShapeTriangle>(); }
ShapeTriangle* ShapeTriangle::Create(double b, double h) { return NewOrNull<ShapeTriangle>(b, h); }

ShapeText* ShapeText::Clone() const { return new ShapeText(*this); }

} // namespace IPC2581Structures
