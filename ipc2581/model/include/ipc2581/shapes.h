/*
 * Defines a family of shape records that hold plain dimensions and are handled through pointers to
 * one polymorphic base. Code that meets a base pointer asks GetShapeType for the exact kind, then
 * casts to the matching class to read its fields. Copies of a held shape go through the virtual
 * Clone, and the name and kind together decide whether a holder owns the shape or merely refers to
 * a dictionary entry. Geometries live in an owning list in the base, while a complex shape nests
 * further shapes in a list that follows the ownership rule. The inline constructors store their
 * arguments as given, without range checks.
 */
#pragma once
// The shapes: entries of the standard and user primitive dictionaries and the features placed
// by reference (the standard pad shapes, user shapes made of geometries, complex shapes, texts
// and references by name).

#include "ipc2581/geometry.h"
#include "ipc2581/xform.h"

#include <string>

namespace IPC2581Structures {

// A declaration is enough here because Text keeps no more than a pointer to the font.
struct Font;

// The payload of a text shape.
struct IPCEXCHANGE_API Text {
    std::string textString;
    int fontSize = 0;
    XForm xform;
    Rectangle boundingBox;
    // The font's name and the pointer below are separate fields: assigning one leaves the other
    // unchanged, so code that switches fonts has to update both. Copying a Text copies the
    // pointer, so the copies share one Font, which must outlive them all.
    std::string fontRef = "STANDARD";
    const Font* font = nullptr; // the font dictionary's entry, set by the reader; not owned
    ColorGroup color;
};

class IPCEXCHANGE_API Shape {
public:
    // Kind 0 has a special role in the ownership rule: a named shape of any other kind counts as a
    // dictionary entry. Keep SHAPE_REFERENCE at 0 and give new kinds a nonzero value.
    enum ShapeType : int {
        SHAPE_REFERENCE = 0,
        SHAPE_SIMPLE = 1,
        SHAPE_COMPLEX = 2,
        SHAPE_BUTTERFLY = 3,
        SHAPE_CIRCLE = 4,
        SHAPE_CONTOUR = 5,
        SHAPE_DIAMOND = 6,
        SHAPE_DONUT = 7,
        SHAPE_ELLIPSE = 8,
        SHAPE_HEXAGON = 9,
        SHAPE_MOIRE = 10,
        SHAPE_OCTAGON = 11,
        SHAPE_OVAL = 12,
        SHAPE_RECT_CENTER = 13,
        SHAPE_RECT_CHAM = 14,
        SHAPE_RECT_CORNER = 15,
        SHAPE_RECT_ROUND = 16,
        SHAPE_THERMAL = 17,
        SHAPE_TRIANGLE = 18,
        SHAPE_TEXT = 19,
    };
    // The outline of butterfly, donut and thermal shapes.
    enum GeomShape : int {
        // The values skip 2, so a table indexed by them needs a hole there. They also overlap with
        // ShapeType: 4 is HEXAGON here but SHAPE_CIRCLE there, and both enums convert to int
        // silently, so don't mix the two.
        NOT_DEFINED = 0,
        ROUND = 1,
        SQUARE = 3,
        HEXAGON = 4,
        OCTAGON = 5,
    };

    Shape() = default;
    // Memberwise copying is deep for the geometries, because their list clones its elements.
    // Declaring the copy operations and the destructor also means there is no implicit move, so
    // std::move on a Shape still clones the geometries.
    Shape(const Shape&) = default;
    // Through two Shape references this copies the base part alone: name, units and geometries,
    // not a subclass's dimensions. The name comes along too, which can change whether the target
    // counts as a dictionary entry.
    Shape& operator=(const Shape&) = default;
    // Holders delete through a Shape pointer, so the destructor has to be virtual for subclass
    // members, such as the nested list of a complex shape, to be released.
    virtual ~Shape();

    // A plain Shape and a ShapeReference both report kind 0, so their holder owns them even when
    // they have a name.
    virtual ShapeType GetShapeType() const { return SHAPE_REFERENCE; }
    // Every subclass needs its own override returning its own type. If one were left out, copying
    // through a base pointer would use the parent's version and yield an object of the parent's
    // kind without the added fields.
    virtual Shape* Clone() const;
    // Kind 0 alone is not enough: a default-constructed Shape or ShapeReference has an empty name
    // and gives false, and a named circle gives false because its kind is 4.
    bool IsShapeReference() const { return GetShapeType() == SHAPE_REFERENCE && !name.empty(); }

    static Shape* Create();
    static void Destroy(Shape* shape);

    // Setting or clearing this on a shape of nonzero kind that is already held changes who must
    // delete it: once an anonymous circle gets a name, its holder stops releasing it.
    std::string name; // the dictionary id; empty for an anonymous shape
    int units = UNITS_NONE;
    // Appending hands the geometry over, so it must come from new and must not sit in two lists.
    // Use DeleteAll to drop the contents, since clear and erase forget the pointers without
    // deleting them. Entries can be null after a resize.
    VectorPointers<Geometry> geometries;
};

class IPCEXCHANGE_API ShapeReference : public Shape {
public:
    ShapeReference() = default;
    // The name is a base class member, so it is assigned in the body and not in an initializer
    // list.
    explicit ShapeReference(const std::string& referencedId) { name = referencedId; }
    ShapeReference* Clone() const override;
    static ShapeReference* Create();
    static ShapeReference* Create(const std::string& referencedId);
};

// A user shape: its geometries list holds the one geometry.
class IPCEXCHANGE_API ShapeSimple : public Shape {
public:
    ShapeType GetShapeType() const override { return SHAPE_SIMPLE; }
    ShapeSimple* Clone() const override;
    static ShapeSimple* Create();

    LineDescGroup lineDesc;
};

class IPCEXCHANGE_API ShapeComplex : public Shape {
public:
    ShapeType GetShapeType() const override { return SHAPE_COMPLEX; }
    ShapeComplex* Clone() const override;
    static ShapeComplex* Create();

    // Copying this shape clones its anonymous children and references but shares named dictionary
    // entries. The list examines each child's name and kind when releasing it, so the entries must
    // still exist when this shape is destroyed.
    VectorShapes shapes;
};

class IPCEXCHANGE_API ShapeButterfly : public Shape {
public:
    ShapeButterfly() = default;
    ShapeButterfly(GeomShape outline, double sz) : shape(outline), size(sz) {}
    ShapeType GetShapeType() const override { return SHAPE_BUTTERFLY; }
    ShapeButterfly* Clone() const override;
    static ShapeButterfly* Create();
    static ShapeButterfly* Create(GeomShape outline, double sz);

    // Starts as NOT_DEFINED, unlike the donut's outline, which starts as ROUND.
    GeomShape shape = NOT_DEFINED;
    double size = 0; // the diameter when round, the side when square
};

class IPCEXCHANGE_API ShapeCircle : public Shape {
public:
    ShapeCircle() = default;
    explicit ShapeCircle(double d) : diameter(d) {}
    ShapeType GetShapeType() const override { return SHAPE_CIRCLE; }
    ShapeCircle* Clone() const override;
    static ShapeCircle* Create();
    static ShapeCircle* Create(double d);

    double diameter = 0;
};

// Its geometries list holds one Contour.
class IPCEXCHANGE_API ShapeContour : public Shape {
public:
    ShapeType GetShapeType() const override { return SHAPE_CONTOUR; }
    ShapeContour* Clone() const override;
    static ShapeContour* Create();
};

// Has the same two fields as ShapeRectCenter but doesn't derive from it, so a cast to that class
// fails for a diamond.
class IPCEXCHANGE_API ShapeDiamond : public Shape {
public:
    ShapeDiamond() = default;
    ShapeDiamond(double w, double h) : width(w), height(h) {}
    ShapeType GetShapeType() const override { return SHAPE_DIAMOND; }
    ShapeDiamond* Clone() const override;
    static ShapeDiamond* Create();
    static ShapeDiamond* Create(double w, double h);

    double width = 0;
    double height = 0;
};

class IPCEXCHANGE_API ShapeDonut : public Shape {
public:
    ShapeDonut() = default;
    ShapeDonut(GeomShape outline, double inner, double outer)
        : shape(outline), innerDiameter(inner), outerDiameter(outer) {}
    ShapeType GetShapeType() const override { return SHAPE_DONUT; }
    ShapeDonut* Clone() const override;
    static ShapeDonut* Create();
    static ShapeDonut* Create(GeomShape outline, double inner, double outer);

    GeomShape shape = ROUND;
    double innerDiameter = 0;
    double outerDiameter = 0;
};

class IPCEXCHANGE_API ShapeHexagon : public Shape {
public:
    ShapeHexagon() = default;
    explicit ShapeHexagon(double l) : length(l) {}
    ShapeType GetShapeType() const override { return SHAPE_HEXAGON; }
    ShapeHexagon* Clone() const override;
    static ShapeHexagon* Create();
    static ShapeHexagon* Create(double l);

    double length = 0;
};

class IPCEXCHANGE_API ShapeMoire : public Shape {
public:
    ShapeMoire() = default;
    // The arguments follow the order of the fields. The ring count is the one int among doubles,
    // so a fractional value passed there is cut silently: 3.9 becomes 3.
    ShapeMoire(double d, double rWidth, double rGap, int rNumber, double lWidth, double lLength, double lAngle)
        : diameter(d), ringWidth(rWidth), ringGap(rGap), ringNumber(rNumber), lineWidth(lWidth),
          lineLength(lLength), lineAngle(lAngle) {}
    ShapeType GetShapeType() const override { return SHAPE_MOIRE; }
    ShapeMoire* Clone() const override;
    static ShapeMoire* Create();
    static ShapeMoire* Create(double d, double rWidth, double rGap, int rNumber, double lWidth, double lLength,
                              double lAngle);

    double diameter = 0;
    double ringWidth = 0;
    double ringGap = 0;
    int ringNumber = 0;
    double lineWidth = 0;
    double lineLength = 0;
    double lineAngle = 0;
};

class IPCEXCHANGE_API ShapeOctagon : public Shape {
public:
    ShapeOctagon() = default;
    explicit ShapeOctagon(double l) : length(l) {}
    ShapeType GetShapeType() const override { return SHAPE_OCTAGON; }
    ShapeOctagon* Clone() const override;
    static ShapeOctagon* Create();
    static ShapeOctagon* Create(double l);

    double length = 0;
};

// Also the base of the ellipse, oval, chamfered and rounded rectangles, so a successful
// dynamic_cast to this class doesn't prove a plain rectangle. Compare GetShapeType when the exact
// kind matters.
class IPCEXCHANGE_API ShapeRectCenter : public Shape {
public:
    ShapeRectCenter() = default;
    ShapeRectCenter(double w, double h) : width(w), height(h) {}
    ShapeType GetShapeType() const override { return SHAPE_RECT_CENTER; }
    ShapeRectCenter* Clone() const override;
    static ShapeRectCenter* Create();
    static ShapeRectCenter* Create(double w, double h);

    double width = 0;
    double height = 0;
};

class IPCEXCHANGE_API ShapeEllipse : public ShapeRectCenter {
public:
    ShapeEllipse() = default;
    ShapeEllipse(double w, double h) : ShapeRectCenter(w, h) {}
    ShapeType GetShapeType() const override { return SHAPE_ELLIPSE; }
    ShapeEllipse* Clone() const override;
    static ShapeEllipse* Create();
    static ShapeEllipse* Create(double w, double h);
};

class IPCEXCHANGE_API ShapeOval : public ShapeRectCenter {
public:
    ShapeOval() = default;
    ShapeOval(double w, double h) : ShapeRectCenter(w, h) {}
    ShapeType GetShapeType() const override { return SHAPE_OVAL; }
    ShapeOval* Clone() const override;
    static ShapeOval* Create();
    static ShapeOval* Create(double w, double h);
};

class IPCEXCHANGE_API ShapeRectCham : public ShapeRectCenter {
public:
    ShapeRectCham() = default;
    ShapeRectCham(double w, double h, double c) : ShapeRectCenter(w, h), chamfer(c) {}
    // The corner flags run counterclockwise from the upper right. They are four adjacent bools, so
    // swapped arguments still compile.
    ShapeRectCham(double w, double h, double c, bool ur, bool ul, bool ll, bool lr)
        : ShapeRectCenter(w, h), chamfer(c), upperRight(ur), upperLeft(ul), lowerLeft(ll), lowerRight(lr) {}
    ShapeType GetShapeType() const override { return SHAPE_RECT_CHAM; }
    ShapeRectCham* Clone() const override;
    static ShapeRectCham* Create();
    static ShapeRectCham* Create(double w, double h, double c);
    static ShapeRectCham* Create(double w, double h, double c, bool ur, bool ul, bool ll, bool lr);

    double chamfer = 0;
    // The three-number constructor leaves all four flags false: ShapeRectCham(10, 6, 1) stores a
    // chamfer of 1 with no corner marked.
    bool upperRight = false;
    bool upperLeft = false;
    bool lowerLeft = false;
    bool lowerRight = false;
};

class IPCEXCHANGE_API ShapeRectCorner : public Shape {
public:
    ShapeRectCorner() = default;
    // The corners are stored in the order given, without sorting, so the caller passes the lower
    // left one first: (0, 0) and (4, 2) give upperRightX 4 and upperRightY 2.
    ShapeRectCorner(const Point& lowerLeft, const Point& upperRight)
        : lowerLeftX(lowerLeft.x), lowerLeftY(lowerLeft.y), upperRightX(upperRight.x), upperRightY(upperRight.y) {}
    ShapeType GetShapeType() const override { return SHAPE_RECT_CORNER; }
    ShapeRectCorner* Clone() const override;
    static ShapeRectCorner* Create();
    static ShapeRectCorner* Create(const Point& lowerLeft, const Point& upperRight);

    double lowerLeftX = 0;
    double lowerLeftY = 0;
    double upperRightX = 0;
    double upperRightY = 0;
};

// The chamfer field holds the corner radius.
class IPCEXCHANGE_API ShapeRectRound : public ShapeRectCham {
public:
    ShapeRectRound() = default;
    ShapeRectRound(double w, double h, double r) : ShapeRectCham(w, h, r) {}
    ShapeRectRound(double w, double h, double r, bool ur, bool ul, bool ll, bool lr)
        : ShapeRectCham(w, h, r, ur, ul, ll, lr) {}
    // This override is what tells a radius from a chamfer, as both kinds share the same fields and
    // a rounded rectangle also casts to ShapeRectCham.
    ShapeType GetShapeType() const override { return SHAPE_RECT_ROUND; }
    ShapeRectRound* Clone() const override;
    static ShapeRectRound* Create();
    static ShapeRectRound* Create(double w, double h, double r);
    static ShapeRectRound* Create(double w, double h, double r, bool ur, bool ul, bool ll, bool lr);
};

class IPCEXCHANGE_API ShapeThermal : public ShapeDonut {
public:
    ShapeThermal() = default;
    // The gap is the ring's width; no spokes, starting at 45 degrees.
    ShapeThermal(GeomShape outline, double inner, double outer);
    // A gap of 0 is taken as the ring's width.
    ShapeThermal(GeomShape outline, double inner, double outer, int spokes, double spokeGap, double startAngle);
    ShapeType GetShapeType() const override { return SHAPE_THERMAL; }
    ShapeThermal* Clone() const override;
    static ShapeThermal* Create();
    static ShapeThermal* Create(GeomShape outline, double inner, double outer);
    static ShapeThermal* Create(GeomShape outline, double inner, double outer, int spokes, double spokeGap,
                                double startAngle);

    int spokeCount = 0;
    // Default construction leaves this at 0, with no ring width filled in. As the long constructor
    // replaces a 0, a gap of exactly 0 has to be assigned afterwards.
    double gap = 0;
    double spokeStartAngle = 45; // degrees
};

class IPCEXCHANGE_API ShapeTriangle : public Shape {
public:
    ShapeTriangle() = default;
    ShapeTriangle(double b, double h) : base(b), height(h) {}
    ShapeType GetShapeType() const override { return SHAPE_TRIANGLE; }
    ShapeTriangle* Clone() const override;
    static ShapeTriangle* Create();
    static ShapeTriangle* Create(double b, double h);

    double base = 0;
    double height = 0;
};

// Declares no Create of its own, so ShapeText::Create() would name the base's function, which
// returns a Shape pointer. Construct a text shape directly instead.
class IPCEXCHANGE_API ShapeText : public Shape {
public:
    ShapeText() = default;
    explicit ShapeText(const Text& t) : text(t) {}
    ShapeType GetShapeType() const override { return SHAPE_TEXT; }
    ShapeText* Clone() const override;

    Text text;
};

} // namespace IPC2581Structures
