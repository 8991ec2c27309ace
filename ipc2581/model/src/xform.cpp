/*
 * Keeps a 2D affine transform in two forms: the matrix that moves points, and a description made
 * of rotation, scale, mirror and offset. A point maps to x' = a*x + b*y + c and y' = d*x + e*y +
 * f. Constructors build the matrix from the description, while the Add methods append a step and
 * update both forms. ApplyToPoint reads only the matrix and ApplyToAngle only the rotation, so a
 * change to one form must be matched in the other.
 */
#include "ipc2581/xform.h"

#include <cmath>

namespace IPC2581Structures {

namespace {

constexpr double degreesToRadians = 0.017453292519943295;
constexpr double identityTolerance = 1e-6;
constexpr double negligibleRotation = 0.01; // degrees

// Zero and negative factors become 1, so a scale cannot collapse the plane or act as a hidden
// mirror.
double positiveScale(double scale) { return scale <= 0 ? 1.0 : scale; }

} // namespace

XForm::XForm(double rotation, double scale, bool mirror) : XForm(Point(), rotation, scale, mirror) {}

XForm::XForm(const Point& pivot, double rotation, double scale, bool mirror)
    : rotation_(rotation), scale_(positiveScale(scale)), mirror_(mirror) {
    CalcMatrix(pivot);
}

void XForm::GetMatrix(double& a, double& b, double& c, double& d, double& e, double& f) const {
    a = a_;
    b = b_;
    c = c_;
    d = d_;
    e = e_;
    f = f_;
}

// Overwrites the matrix only; the caller updates the description.
void XForm::SetElementaryMatrix(Elementary kind, const Point& pivot, double value, const Point& delta) {
    const double px = pivot.x;
    const double py = pivot.y;
    switch (kind) {
    // The last column keeps the pivot fixed. Turning 90 degrees about (1, 0) gives c = 1 and f =
    // -1, so (2, 0) goes to (1, 1).
    case Elementary::Rotation: {
        const double r = value * degreesToRadians;
        const double cs = std::cos(r);
        const double sn = std::sin(r);
        a_ = cs;
        b_ = -sn;
        c_ = px - cs * px + sn * py;
        d_ = sn;
        e_ = cs;
        f_ = py - sn * px - cs * py;
        break;
    }
    case Elementary::Scale:
        a_ = value;
        b_ = 0;
        c_ = px - value * px;
        d_ = 0;
        e_ = value;
        f_ = py - value * py;
        break;
    // Reflects across the vertical line through the pivot, so pivot.y plays no part. With px = 3,
    // x = 5 becomes 1.
    case Elementary::Mirror:
        a_ = -1;
        b_ = 0;
        c_ = 2 * px;
        d_ = 0;
        e_ = 1;
        f_ = 0;
        break;
    case Elementary::Offset:
        a_ = 1;
        b_ = 0;
        c_ = delta.x;
        d_ = 0;
        e_ = 1;
        f_ = delta.y;
        break;
    }
}

// The order is fixed as rotation, scale, mirror, all about the same pivot.
void XForm::CalcMatrix(const Point& pivot) {
    // Compose on a copy so that the description keeps the values the constructor stored.
    XForm built;
    if (std::fabs(rotation_) > negligibleRotation) {
        XForm step;
        step.SetElementaryMatrix(Elementary::Rotation, pivot, rotation_, Point());
        built.AddXForm(step);
    }
    if (scale_ != 1) {
        XForm step;
        step.SetElementaryMatrix(Elementary::Scale, pivot, scale_, Point());
        built.AddXForm(step);
    }
    if (mirror_) {
        XForm step;
        step.SetElementaryMatrix(Elementary::Mirror, pivot, 0, Point());
        built.AddXForm(step);
    }
    built.GetMatrix(a_, b_, c_, d_, e_, f_);
}

void XForm::AddElementary(Elementary kind, const Point& pivot, double value, const Point& delta) {
    // On an identity matrix the step replaces what is there instead of accumulating. After turns
    // of 90 and 270 about one pivot, a turn of 30 leaves rotation_ at 30, not 390.
    if (IsIdentityMatrix()) {
        SetElementaryMatrix(kind, pivot, value, delta);
        switch (kind) {
        case Elementary::Rotation:
            rotation_ = value;
            break;
        case Elementary::Scale:
            scale_ = value;
            break;
        case Elementary::Mirror:
            mirror_ = true;
            break;
        case Elementary::Offset:
            offset_ = delta;
            break;
        }
        return;
    }
    XForm step;
    step.SetElementaryMatrix(kind, pivot, value, delta);
    switch (kind) {
    case Elementary::Rotation:
        step.rotation_ = value;
        break;
    case Elementary::Scale:
        step.scale_ = value;
        break;
    case Elementary::Mirror:
        step.mirror_ = true;
        break;
    case Elementary::Offset:
        step.offset_ = delta;
        break;
    }
    AddXForm(step);
}

void XForm::AddRotation(const Point& pivot, double degrees) { AddElementary(Elementary::Rotation, pivot, degrees, Point()); }
void XForm::AddScale(const Point& pivot, double factor) {
    AddElementary(Elementary::Scale, pivot, positiveScale(factor), Point());
}
void XForm::AddMirror(const Point& pivot) { AddElementary(Elementary::Mirror, pivot, 0, Point()); }
void XForm::AddOffset(const Point& delta) { AddElementary(Elementary::Offset, Point(), 0, delta); }

// Appends o, so o acts on the result of this transform.
void XForm::AddXForm(const XForm& o) {
    // All six products need the old values, so they are finished before any member is overwritten.
    const double na = o.a_ * a_ + o.b_ * d_;
    const double nb = o.a_ * b_ + o.b_ * e_;
    const double nc = o.a_ * c_ + o.b_ * f_ + o.c_;
    const double nd = o.d_ * a_ + o.e_ * d_;
    const double ne = o.d_ * b_ + o.e_ * e_;
    const double nf = o.d_ * c_ + o.e_ * f_ + o.f_;
    a_ = na;
    b_ = nb;
    c_ = nc;
    d_ = nd;
    e_ = ne;
    f_ = nf;
    scale_ *= o.scale_;
    rotation_ += o.rotation_;
    if (o.mirror_)
        mirror_ = !mirror_;
    // Offsets are summed as given. An offset of (1, 0) followed by a scale of 2 about the origin
    // leaves offset_.x at 1 while c_ becomes 2.
    offset_.x += o.offset_.x;
    offset_.y += o.offset_.y;
}

bool XForm::IsIdentityMatrix() const {
    return std::fabs(a_ - 1) < identityTolerance && std::fabs(b_) < identityTolerance &&
           std::fabs(c_) < identityTolerance && std::fabs(d_) < identityTolerance &&
           std::fabs(e_ - 1) < identityTolerance && std::fabs(f_) < identityTolerance;
}

void XForm::ApplyToPoint(Point& p) const {
    const double x = a_ * p.x + b_ * p.y + c_;
    const double y = d_ * p.x + e_ * p.y + f_;
    p.x = x;
    p.y = y;
}

void XForm::ApplyToAngle(double& angle) const {
    angle += rotation_;
    if (!std::isfinite(angle))
        return;
    // fmod keeps the sign of its argument, so -30 needs 360 added to become 330, while 750 gives
    // 30 directly.
    angle = std::fmod(angle, 360.0);
    if (angle < 0)
        angle += 360.0;
    // A tiny negative angle plus 360 can round to exactly 360, which this brings back to 0.
    if (angle >= 360.0)
        angle -= 360.0;
}

} // namespace IPC2581Structures
