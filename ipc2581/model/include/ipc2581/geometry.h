#pragma once
// The drawable primitives: lines, arcs, polylines, polygons, circles, ellipses and contours,
// with the steps of polylines and polygons. Clients make them with the static Create factories
// and hand them to records and owning lists, which release them.

#include "ipc2581/owning_list.h"
#include "ipc2581/value_types.h"

namespace IPC2581Structures {

// One step of a polyline or polygon: its point is where the step ends. The first step of a list
// is the start point.
class IPCEXCHANGE_API PolyStep : public Point {
public:
    PolyStep() = default;
    PolyStep(double px, double py) : Point(px, py) {}
    explicit PolyStep(const Point& p) : Point(p) {}
    PolyStep(const PolyStep&) = default;
    PolyStep& operator=(const PolyStep&) = default;
    virtual ~PolyStep();

    virtual bool IsArc() const { return false; }
    virtual Point GetArcEnd() const { return Point(x, y); }
    virtual bool IsArcClockwise() const { return false; }
    virtual double GetArcRadius() const { return 0; }
    virtual Point GetArcCenter() const { return Point(x, y); }
    virtual PolyStep* Clone() const;

    static PolyStep* Create();
    static PolyStep* Create(const Point& p);
    static void Destroy(PolyStep* step);
};

class IPCEXCHANGE_API PolyStepArc : public PolyStep {
public:
    PolyStepArc() = default;
    // Stores the radius's absolute value.
    PolyStepArc(const Point& end, const Point& center, double radius, bool clockwise);

    bool IsArc() const override { return true; }
    bool IsArcClockwise() const override { return clockwise; }
    double GetArcRadius() const override { return radius; }
    Point GetArcCenter() const override { return center; }
    PolyStepArc* Clone() const override;

    void SetArcEnd(const Point& end) {
        x = end.x;
        y = end.y;
    }
    void SetArcCenter(const Point& c) { center = c; }
    void SetArcRadius(double r);
    void SetArcClockwise(bool value) { clockwise = value; }

    static PolyStepArc* Create();
    static PolyStepArc* Create(const Point& end, const Point& center, double radius, bool clockwise);

    double radius = 0;
    Point center;
    bool clockwise = false;
};

class IPCEXCHANGE_API Geometry {
public:
    enum GeomType : int {
        GEOM_SINGLE_ARC = 0,
        GEOM_SINGLE_LINE = 1,
        GEOM_POLYLINE = 2,
        GEOM_POLYGON = 3,
        GEOM_HOLLOW_CIRCLE = 4,
        GEOM_FILLED_CIRCLE = 5,
        GEOM_HOLLOW_ELLIPSE = 6,
        GEOM_FILLED_ELLIPSE = 7,
        GEOM_CONTOUR = 8,
    };

    Geometry() = default;
    Geometry(const Geometry&) = default;
    Geometry& operator=(const Geometry&) = default;
    virtual ~Geometry();

    virtual GeomType GetGeomType() const = 0;
    virtual bool IsVoid() const = 0;
    virtual bool IsFilled() const = 0;
    virtual double GetLineWidth() const = 0;
    virtual Geometry* Clone() const = 0;

    static void Destroy(Geometry* geometry);
};

class IPCEXCHANGE_API UnfilledGeometry : public Geometry {
public:
    bool IsVoid() const override { return false; }
    bool IsFilled() const override { return false; }
    double GetLineWidth() const override { return lineWidth; }
    virtual void SetLineWidth(double width) { lineWidth = width; }

    double lineWidth = 0;
};

class IPCEXCHANGE_API FilledGeometry : public Geometry {
public:
    bool IsVoid() const override { return false; }
    bool IsFilled() const override { return true; }
    double GetLineWidth() const override { return 0; }
    FilledGeometry* Clone() const override = 0;
};

class IPCEXCHANGE_API CircleBase {
public:
    CircleBase() = default;
    // Stores the radius's absolute value; SetRadius stores it unchanged.
    CircleBase(const Point& c, double r);
    CircleBase(const CircleBase&) = default;
    CircleBase& operator=(const CircleBase&) = default;
    virtual ~CircleBase();

    Point GetCenter() const { return center; }
    void SetCenter(const Point& c) { center = c; }
    double GetRadius() const { return radius; }
    void SetRadius(double r) { radius = r; }

    Point center;
    double radius = 0;
};

class IPCEXCHANGE_API EllipseBase {
public:
    EllipseBase() = default;
    EllipseBase(const Point& c, const Point& end, double minor) : center(c), majorEnd(end), minorRadius(minor) {}
    EllipseBase(const EllipseBase&) = default;
    EllipseBase& operator=(const EllipseBase&) = default;
    virtual ~EllipseBase();

    Point GetCenter() const { return center; }
    void SetCenter(const Point& c) { center = c; }
    Point GetMajorEnd() const { return majorEnd; }
    void SetMajorEnd(const Point& end) { majorEnd = end; }
    double GetMinorRadius() const { return minorRadius; }
    void SetMinorRadius(double r) { minorRadius = r; }

    Point center;
    Point majorEnd; // end of the major semi-axis
    double minorRadius = 0;
};

class IPCEXCHANGE_API SingleLine : public UnfilledGeometry {
public:
    SingleLine() = default;
    SingleLine(const Point& start, const Point& end) : startPoint(start), endPoint(end) {}

    GeomType GetGeomType() const override { return GEOM_SINGLE_LINE; }
    SingleLine* Clone() const override;
    Point GetStartPoint() const { return startPoint; }
    void SetStartPoint(const Point& p) { startPoint = p; }
    Point GetEndPoint() const { return endPoint; }
    void SetEndPoint(const Point& p) { endPoint = p; }

    static SingleLine* Create();
    static SingleLine* Create(const Point& start, const Point& end);

    Point startPoint;
    Point endPoint;
};

class IPCEXCHANGE_API SingleArc : public SingleLine {
public:
    SingleArc() = default;
    // Stores the radius's absolute value; SetRadius stores it unchanged.
    SingleArc(const Point& c, const Point& start, const Point& end, double r, bool cw);

    GeomType GetGeomType() const override { return GEOM_SINGLE_ARC; }
    SingleArc* Clone() const override;
    Point GetCenter() const { return center; }
    void SetCenter(const Point& c) { center = c; }
    double GetRadius() const { return radius; }
    void SetRadius(double r) { radius = r; }
    bool IsArcClockwise() const { return clockwise; }
    void SetArcClockwise(bool value) { clockwise = value; }

    static SingleArc* Create();
    static SingleArc* Create(const Point& c, const Point& start, const Point& end, double r, bool cw);

    Point center;
    double radius = 0;
    bool clockwise = false;
};

class IPCEXCHANGE_API Polyline : public UnfilledGeometry {
public:
    GeomType GetGeomType() const override { return GEOM_POLYLINE; }
    Polyline* Clone() const override;
    static Polyline* Create();

    VectorPointers<PolyStep> steps;
};

class IPCEXCHANGE_API Polygon : public FilledGeometry {
public:
    GeomType GetGeomType() const override { return GEOM_POLYGON; }
    Polygon* Clone() const override;
    static Polygon* Create();

    VectorPointers<PolyStep> steps;
};

class IPCEXCHANGE_API PolygonVoid : public Polygon {
public:
    bool IsVoid() const override { return true; }
    PolygonVoid* Clone() const override;
    static PolygonVoid* Create();
};

class IPCEXCHANGE_API HollowCircle : public UnfilledGeometry, public CircleBase {
public:
    HollowCircle() = default;
    HollowCircle(const Point& c, double r) : CircleBase(c, r) {}
    GeomType GetGeomType() const override { return GEOM_HOLLOW_CIRCLE; }
    HollowCircle* Clone() const override;
    static HollowCircle* Create();
    static HollowCircle* Create(const Point& c, double r);
};

class IPCEXCHANGE_API FilledCircle : public FilledGeometry, public CircleBase {
public:
    FilledCircle() = default;
    FilledCircle(const Point& c, double r) : CircleBase(c, r) {}
    GeomType GetGeomType() const override { return GEOM_FILLED_CIRCLE; }
    FilledCircle* Clone() const override;
    static FilledCircle* Create();
    static FilledCircle* Create(const Point& c, double r);
};

class IPCEXCHANGE_API CircleVoid : public FilledCircle {
public:
    CircleVoid() = default;
    CircleVoid(const Point& c, double r) : FilledCircle(c, r) {}
    bool IsVoid() const override { return true; }
    CircleVoid* Clone() const override;
    static CircleVoid* Create();
    static CircleVoid* Create(const Point& c, double r);
};

class IPCEXCHANGE_API HollowEllipse : public UnfilledGeometry, public EllipseBase {
public:
    HollowEllipse() = default;
    HollowEllipse(const Point& c, const Point& end, double minor) : EllipseBase(c, end, minor) {}
    GeomType GetGeomType() const override { return GEOM_HOLLOW_ELLIPSE; }
    HollowEllipse* Clone() const override;
    static HollowEllipse* Create();
    static HollowEllipse* Create(const Point& c, const Point& end, double minor);
};

class IPCEXCHANGE_API FilledEllipse : public FilledGeometry, public EllipseBase {
public:
    FilledEllipse() = default;
    FilledEllipse(const Point& c, const Point& end, double minor) : EllipseBase(c, end, minor) {}
    GeomType GetGeomType() const override { return GEOM_FILLED_ELLIPSE; }
    FilledEllipse* Clone() const override;
    static FilledEllipse* Create();
    static FilledEllipse* Create(const Point& c, const Point& end, double minor);
};

class IPCEXCHANGE_API EllipseVoid : public FilledEllipse {
public:
    EllipseVoid() = default;
    EllipseVoid(const Point& c, const Point& end, double minor) : FilledEllipse(c, end, minor) {}
    bool IsVoid() const override { return true; }
    EllipseVoid* Clone() const override;
    static EllipseVoid* Create();
    static EllipseVoid* Create(const Point& c, const Point& end, double minor);
};

// An outline polygon (may be null) with holes cut out of it.
class IPCEXCHANGE_API Contour : public Geometry {
public:
    GeomType GetGeomType() const override { return GEOM_CONTOUR; }
    bool IsVoid() const override { return false; }
    bool IsFilled() const override { return false; }
    double GetLineWidth() const override { return 0; }
    Contour* Clone() const override;
    static Contour* Create();

    OwnedPtr<Polygon> polygon;
    VectorPointers<FilledGeometry> cutouts;
};

} // namespace IPC2581Structures
