// The objects of the minimum-connection engine: route objects (pads, vias, segments, arcs),
// the fronts from which copper is searched, the links where the copper of two subnets meets
// and the pad-to-pad edges of daisy-chained nets. They live in the pools of one job's trees
// and never leave memory, so they are plain structs with pointers, not byte records.
#pragma once

#include <cstdint>

struct McrObj;

namespace boarddb::rats {

// What a route object is; 0 marks a released object.
enum class McrKind : int16_t { Released = 0, Segment = 1, Arc = 2, Pad = 4, Via = 5 };

// Bits of McrObj::flags.
inline constexpr uint32_t McrPadSourced = 0x02;  // a pad, or copper reached from a pad
inline constexpr uint32_t McrEnteredEnd1 = 0x04; // reached at end 1
inline constexpr uint32_t McrEnteredEnd2 = 0x08; // reached at end 2
inline constexpr uint32_t McrEnteredCentre = 0x10;
inline constexpr uint32_t McrEntryBits = McrEnteredEnd1 | McrEnteredEnd2 | McrEnteredCentre;
inline constexpr uint32_t McrTip = 0x20; // nothing hangs on it yet
inline constexpr uint32_t McrEclLoad = 0x100;
inline constexpr uint32_t McrEclSource = 0x200;
inline constexpr uint32_t McrEclTerminator = 0x400;
inline constexpr uint32_t McrEclRoles = McrEclLoad | McrEclSource | McrEclTerminator;
inline constexpr uint32_t McrEclTaken = 0x800; // placed into a daisy chain
inline constexpr uint32_t McrZeroVertical = 0x1000;
inline constexpr uint32_t McrReachedVia = 0x2000; // a pad whose chain reached a via or free-via pad
inline constexpr uint32_t McrFreeViaPad = 0x4000; // the pad of a free via or test point
inline constexpr uint32_t McrFrozen = 0x8000;     // copper that must not change

// Bits of McrObj::shape.
inline constexpr uint32_t McrShapeQuadrants = 0xF; // arcs: the quadrant set of the arc
inline constexpr uint32_t McrShapeVertical = 0x10;
inline constexpr uint32_t McrShapeHorizontal = 0x20;
inline constexpr uint32_t McrShapeViaMarks = 0x3000; // corner flags 0x1000 and 0x2000 of a via corner
inline constexpr uint32_t McrShapeLocked = 0x10000000;
inline constexpr uint32_t McrShapeLatched = 0x20000000;
inline constexpr uint32_t McrShapeWalked = 0x40000000; // walk mark of the daisy-chain group walks
inline constexpr uint32_t McrShapeReleased = 0x80000000;

// Subnet numbers are 32-bit; a value with the top bit set counts as none.
inline constexpr uint32_t McrSubnetNone = 0x80000000u;
// Marks floating copper while it is being collected.
inline constexpr uint32_t McrSubnetFloating = McrSubnetNone | 0x0EFFFu;

// Where on an object a front sits, or which part of an object a touch met.
inline constexpr uint8_t McrAtEnd1 = 4;
inline constexpr uint8_t McrAtEnd2 = 8;
inline constexpr uint8_t McrAtCentre = 16;

struct McrEdge;

} // namespace boarddb::rats

// A route object. Ends: end 2 has the larger y, or the larger x when the y are equal, so y1 and
// y2 are also the y extent. Pads and vias keep the corners of their box as their ends.
struct McrObj {
    int32_t xMin, xMax;     // x extent of the two ends
    int32_t x1, y1, x2, y2; // the two ends
    int32_t cx, cy;         // centre of a pad, via or arc
    int32_t radius;         // arc radius; for pads and vias the padstack size
    int32_t width;          // segment or arc width; for pads and vias the padstack size
    double lineB, lineM;    // oblique segments: y = lineM * x + lineB; 0 otherwise
    intptr_t ownerId;       // the current owner id when the object was added
    McrObj* parent;         // the object from which this one was reached; null for roots
    McrObj* next;           // list links: free lists, work lists, collections, role lists
    McrObj* prev;
    uint32_t connId;               // the connection record that now carries the object; 0 = none
    boarddb::rats::McrEdge* edges; // daisy-chain edges of a pad, newest first
    int16_t edgeCount;
    int32_t padIndex; // the pad entry of the chain's pad
    boarddb::rats::McrKind kind;
    uint32_t subnet; // 0 = none; a value with McrSubnetNone set counts as none
    uint32_t flags;  // Mcr* flag bits
    uint32_t layers; // bit l-1 for layer l; 0 = unrouted
    int32_t queryStamp;
    int32_t splitStamp;
    int32_t padstack;
    int16_t comp, pin;
    uint32_t shape; // McrShape* bits
    // Our own marks that keep a collection, and a walk over a subnet class, from taking the
    // object twice.
    int32_t collectStamp;
    int32_t classStamp;
    int32_t walkStamp;
    // What the minimum connections learnt of the nearest copper of another subnet from this
    // object: the nearest candidate, its squared distance and the end measured (valid while it
    // stays a candidate, since candidates only ever become fewer).
    McrObj* nearObj;
    double nearDist2;
    uint8_t nearKind;
};

namespace boarddb::rats {

inline bool isPadOrVia(const McrObj* o) {
    return o->kind == McrKind::Pad || o->kind == McrKind::Via;
}
inline bool isTrack(const McrObj* o) {
    return o->kind == McrKind::Segment || o->kind == McrKind::Arc;
}
inline bool isLive(const McrObj* o) {
    return o->kind != McrKind::Released && !(o->shape & McrShapeReleased);
}

// A point from which copper is searched.
struct McrFront {
    int32_t x, y;
    int32_t reachX, reachY; // half sizes of the touch window; reachX serves both directions
    int32_t padIndex;
    uint32_t layers;
    McrObj* obj;       // the object the front belongs to
    McrObj* found;     // best candidate of a nearest search
    double foundDist2; // its squared distance
    McrFront* prev;
    McrFront* next;
    uint8_t endKind; // McrAt*: where on obj the front sits
    uint8_t flags;   // McrFront* bits, and the McrAt* end of `found` that was measured
    uint32_t subnet;
};

// Bits of McrFront::flags besides the measured end.
inline constexpr uint8_t McrFrontExpanded = 0x1;
inline constexpr uint8_t McrFrontPadSourced = 0x2;
inline constexpr uint8_t McrFrontMeasured = McrAtEnd1 | McrAtEnd2 | McrAtCentre;

// Copper of one subnet touching copper of another.
struct McrLink {
    int32_t x, y;        // the meeting point
    McrObj* target;      // the touched object
    uint8_t targetTouch; // McrAt*: which part of target was touched
    McrObj* source;      // the front's object
    uint8_t sourceEnd;   // the front's end kind
    McrLink* next;
};

// One direction of a pad-to-pad edge of a daisy-chained net.
struct McrEdge {
    McrObj* obj; // the other pad
    uint8_t flags;
    McrEdge* next;
};
inline constexpr uint8_t McrEdgeCarried = 0x1; // a connection record carries it

// The engine's infinite squared distance: 2^62 - 2^32, exact as a double.
inline constexpr double McrInfiniteDist2 = 4611686014132420608.0;

} // namespace boarddb::rats
