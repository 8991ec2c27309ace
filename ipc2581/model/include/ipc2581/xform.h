#pragma once
// A 2-D affine transform kept in two forms at once: the matrix (x' = a x + b y + c,
// y' = d x + e y + f) that maps points, and the description (rotation in degrees counter-
// clockwise, scale, mirror, offset) that the writer puts in the file.

#include "ipc2581/value_types.h"

namespace IPC2581Structures {

class IPCEXCHANGE_API XForm {
public:
    XForm() = default;
    // A scale of 0 or less is taken as 1. Points are rotated, then scaled, then mirrored, about
    // the pivot.
    XForm(double rotation, double scale, bool mirror);
    XForm(const Point& pivot, double rotation, double scale, bool mirror);

    void GetMatrix(double& a, double& b, double& c, double& d, double& e, double& f) const;
    double GetRotation() const { return rotation_; }
    double GetScale() const { return scale_; }
    bool GetMirror() const { return mirror_; }
    Point GetOffset() const { return offset_; }

    // On an identity matrix these set the description field; otherwise they compose (the
    // description field accumulates). A scale factor of 0 or less is taken as 1.
    void AddRotation(const Point& pivot, double degrees);
    void AddRotation(double degrees) { AddRotation(Point(), degrees); }
    void AddScale(const Point& pivot, double factor);
    void AddScale(double factor) { AddScale(Point(), factor); }
    // Mirror about the vertical line through the pivot.
    void AddMirror(const Point& pivot);
    void AddMirror() { AddMirror(Point()); }
    void AddOffset(const Point& delta);
    // The result applies this transform first and then `other`.
    void AddXForm(const XForm& other);

    bool IsIdentityMatrix() const;
    void ApplyToPoint(Point& p) const;
    void ApplyToLength(double& length) const { length *= scale_; }
    // Adds the rotation and brings the angle into [0, 360).
    void ApplyToAngle(double& angle) const;
    void Invalidate() { *this = XForm(); }

private:
    enum class Elementary { Rotation, Scale, Mirror, Offset };
    void CalcMatrix(const Point& pivot);
    void SetElementaryMatrix(Elementary kind, const Point& pivot, double value, const Point& delta);
    void AddElementary(Elementary kind, const Point& pivot, double value, const Point& delta);

    double a_ = 1, b_ = 0, c_ = 0, d_ = 0, e_ = 1, f_ = 0;
    double rotation_ = 0;
    double scale_ = 1;
    bool mirror_ = false;
    Point offset_;
};

} // namespace IPC2581Structures
