#pragma once
// The shape primitives of the fill engine: fill edges (straight pieces and circular pieces of at
// most a quarter turn, each with a stroke width) in pour units, closed outlines made of them, and
// the geometry that cuts an edge where it crosses an outline and tells whether a point lies
// inside, outside or on one.
//
// Edges are the engine's `PourEdge` records, so that the same value goes into the pour edge
// quad tree. The fill engine gives the fields the tree leaves to it these meanings:
//   engine8, engine9   thermal ties: where the drawn tie ends (half a tie width short of its reach)
//   cx, cy             arcs: the centre; ties: the pad centre the drawn tie starts from
//   engine16, engine17 the owner: the object whose outline the edge belongs to (kind and
//                      sub-index, record id); 0, 0 for hatch strokes
//   engineWord         the net of the edge's object
//   engineWord2        the island (subnet) number the island walk gives it
// Flags: the quadrant bits of arcs (the quad tree's convention), 0x10 vertical, 0x20
// horizontal, 0x40 thermal tie, 0x80 connected (reached by the island walk).
//
// The geometry works in double and rounds the end points of the pieces it makes to whole units;
// an outline's neighbouring edges share their end points exactly, so the inside test by the
// crossings of a ray is exact on them.

#include "pcb/pour_edge_tree.h"

#include <cstdint>
#include <vector>

namespace pcb {

inline constexpr uint16_t PourEdgeTie = PourEdgeNeverClipped;
inline constexpr uint16_t PourEdgeConnected = PourEdgeMarked;
inline constexpr uint16_t PourQuadrantMask = 0xF;

// Whose outline an edge belongs to. Kinds: 0 hatch, 1 pin (sub = pin), 2 connection (sub = corner x 64 + piece),
// 3 obstacle (sub = placing component << 10 | side), 4 text, 5 the pour being filled, 6 a band along a
// side of another pour (id = its unique id), 7 a band along a side of the pour's own outline when its
// extents define the fill area.
struct PourOwner {
    int32_t kindSub = 0;
    int32_t id = 0;
    static PourOwner of(int kind, int32_t id, int32_t sub) { return {(kind << 24) | (sub & 0xFFFFFF), id}; }
    int kind() const { return kindSub >> 24; }
    bool none() const { return kindSub == 0 && id == 0; }
    bool operator==(const PourOwner&) const = default;
};

inline PourOwner ownerOf(const PourEdge& e) {
    return {e.engine16, e.engine17};
}
inline void setOwner(PourEdge& e, PourOwner o) {
    e.engine16 = o.kindSub;
    e.engine17 = o.id;
}

// A sum or difference of units taken in 64 bits, kept to the unit range: outlines of objects
// beyond the workspace have corners clamped to its ends, and what is added to them stays there.
inline int32_t PourClampUnit(int64_t v) {
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : int32_t(v);
}

PourEdge PourMakeLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width);
// A circular piece that stays within one quadrant of its centre.
PourEdge PourMakeArc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cx, int32_t cy, int32_t r,
                     int32_t width);

// A closed outline and its extents.
struct PourOutline {
    std::vector<PourEdge> edges;
    int32_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    PourOwner owner;
    int32_t net = 0;
    void finish(); // works out the extents and stamps owner and net into the edges
    bool meets(int32_t qxmin, int32_t qymin, int32_t qxmax, int32_t qymax) const {
        return !edges.empty() && xmax >= qxmin && ymax >= qymin && xmin <= qxmax && ymin <= qymax;
    }
};

// The arc from (sx, sy) to (ex, ey) about (cx, cy), counter-clockwise or clockwise, appended as
// pieces of at most a quarter turn, split where it crosses the axes of its centre. Equal start
// and end make a full circle.
void PourAppendArc(std::vector<PourEdge>& out, int32_t sx, int32_t sy, int32_t ex, int32_t ey, int32_t cx,
                   int32_t cy, int32_t r, bool counterClockwise, int32_t width);
PourOutline PourCircleOutline(int32_t x, int32_t y, int32_t r, int32_t width);
// The rectangle of half sizes hx, hy about (x, y), turned by `angle` arc minutes.
PourOutline PourRectOutline(int32_t x, int32_t y, int32_t hx, int32_t hy, int32_t angle, int32_t width);
// The outline at distance d around the straight piece (x1, y1)-(x2, y2): two sides and two round caps.
PourOutline PourStadium(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t d, int32_t width);
// A closed polygon of straight edges through the points.
PourOutline PourPolygon(const std::vector<std::pair<int32_t, int32_t>>& points, int32_t width);

// Where an edge is at parameter t (0 its first end, 1 its second; arcs by angle).
struct PourPoint {
    double x, y;
};
PourPoint PourEdgeAt(const PourEdge& e, double t);
double PourEdgeLength(const PourEdge& e);
// The piece of e between t0 and t1, with e's width, owner, net and flags.
PourEdge PourEdgePiece(const PourEdge& e, double t0, double t1);

enum class PourSide { Outside = 0, Inside = 1, On = 2 };
// Inside test of a point against a closed outline; points within `onTolerance` of an edge are on it.
PourSide PourWinding(const PourOutline& o, double x, double y, double onTolerance);
// Parameters along e where it crosses or touches the edges of o, unsorted.
void PourCrossEdge(const PourEdge& e, const PourOutline& o, std::vector<double>& at);
bool PourCrossPair(const PourEdge& a, const PourEdge& b);
double PourPointDistance(const PourEdge& e, double x, double y);
// Whether the centre lines of two edges meet, or come within `tolerance` of each other at an end.
bool PourEdgesTouch(const PourEdge& a, const PourEdge& b, double tolerance);

// The parts of e to keep when it is cut by o: outside o (erase) or inside it (trim). Pieces on
// the outline are kept either way. `whole` is set when nothing was cut. o is a closed outline
// whose extents are worked out (`finish`, as every outline maker does).
void PourCutEdge(const PourEdge& e, const PourOutline& o, bool keepInside, std::vector<PourEdge>& kept, bool& whole);

// The distance between the box xmin..xmax by ymin..ymax and the segment (x1, y1)-(x2, y2); 0 when
// they meet.
double PourBoxSegmentDistance(double xmin, double ymin, double xmax, double ymax, double x1, double y1, double x2,
                              double y2);

// Two straight pieces cross properly (not at a shared end): used for self-crossing outlines.
bool PourSegmentsCross(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy);

} // namespace pcb
