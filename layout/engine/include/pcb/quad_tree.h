#pragma once
// The layout quad tree: the spatial index of everything that carries or blocks copper
// (component pads, connection segments and vias, obstacles, texts). Clients build it
// (MzQTreeInit), ask which objects meet a rectangle on a layer (MzQTreeGather...), keep it in
// step with the edits of the working set (MzQTreeUpdateAlt) and close it (MzQTreeClose).
//
// Quadrants about a node's centre: child 0 right of and above it, child 1 left and above,
// child 2 right and below, child 3 left and below. An object goes down into every quadrant that
// holds a part of it (a copy in each), at most six times, so that a query reads only the nodes
// along its own path; it stays at a node only when it lies on a centre line without width.
//
// Each node keeps its entries packed and contiguous with the object's own box, so a query
// rejects candidates by an exact box test while reading its nodes in order (where a byte-sized
// cell box would only pre-filter); coordinates of any sign and objects beyond the design's
// extents are held. A gather answers exactly the objects whose copper on
// the layer strictly overlaps the rectangle, as a scan of the records would, and has no limit
// on its length.

#include <cstdint>
#include <vector>

namespace pcb {

enum QTreeKind : uint8_t { QTreePad = 1, QTreeConn = 2, QTreeObs = 3, QTreeText = 5 };

// Entry flags.
inline constexpr uint8_t QTreeSegment = 0;  // of a connection: a straight segment
inline constexpr uint8_t QTreeRound = 1;    // a pad or via that is Round on every routing layer; an obstacle's extents
inline constexpr uint8_t QTreeSquare = 2;   // a pad or via that is Square
inline constexpr uint8_t QTreeArc = 4;      // of a connection: an arc

struct QTreeGatherItem {
    uint16_t id;
    uint16_t subId; // pad: pin; connection: corner; obstacle and text: the placing component (0 none)
    uint16_t net;
    uint8_t kind;
};
using QTreeGatherList = std::vector<QTreeGatherItem>;

struct QTreeStats {
    long storeCount = 0;
    long nodes = 0;
    long entries = 0;
};

extern int mzQTreeValid;
// Bit 0x100 of the design-check flags: "Check Detail Shapes" is off (Detail obstacles are not
// stored). Owned by the design checks; the tree only reads it.
extern int32_t designCheckFlags;

void MzQTreeInit();
void MzQTreeClose();
// Brings the tree in step with the working set and the database: objects of every kind that
// the working set holds (new ones included, deleted ones taken out), objects that a discarded
// or installed level changed back, and, when the record counts changed (installed deletes or
// creations, an undo), a rebuild. The tree sees a level through its entries: callers update
// while a level is open and again after it is popped (an undo opens a level too).
void MzQTreeUpdateAlt();
// Stores one entry, or with erase removes the object's entries of that sub-id, layer and box.
void MzQTreeStore(int32_t id, int32_t subId, int kind, int layer, int32_t net, int flags, int32_t x1, int32_t y1,
                  int32_t x2, int32_t y2, int erase);
void MzQTreeAddComp(int32_t compId, const void* comp, int erase);
void MzQTreeAddConn(const void* conn, int32_t connId, int32_t first, int32_t last, int erase);
void MzQTreeAddObs(int32_t obsId, const void* obs, int erase);
void MzQTreeAddText(int32_t textId, const void* text, int erase);
void MzQTreePinNetAdd(int32_t comp, int32_t pin, int32_t net);
int32_t MzQTreePinNet(int32_t comp, int32_t pin);
// The layers 1 to 32 on which the tree found copper of the pin's pad (bit layer - 1), as the
// tree was built; false when the tree does not hold the pad or the design has more layers.
bool MzQTreePadLayers(int32_t comp, int32_t pin, uint32_t& layers);

// The objects that meet the rectangle spanned by the two corners (in any order) on the layer
// (0: every layer). Asking without a tree is a fault of the caller (fatal internal error).
void MzQTreeGather(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int layer, QTreeGatherList& list);
void MzQTreeGatherNear(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int clearanceClass, int layer,
                       int32_t extra, QTreeGatherList& list);
// The objects that may come too close to the vias at corners first..last and the segments
// that start at corners first..last-1 of the connection.
void MzQTreeGatherConn(const void* conn, int32_t first, int32_t last, QTreeGatherList& list);

// One byte per connection id (1..the count at the build), for the design checks' marks.
uint8_t* MzQTreeMarks();
QTreeStats MzQTreeStatistics();

} // namespace pcb
