/*
 * Keeps a quad tree of the board's pads, connections, obstacles and texts, so that objects near a
 * box or connection are found without reading every record. MzQTreeInit builds it from the stored
 * records and the working set, MzQTreeUpdateAlt brings it up to date, and the gather functions
 * walk it. An object becomes one or more boxes, each copied to the nodes it reaches: Entry holds
 * the bookkeeping, Slot the packed copy that a gather reads. Connections are stored first, because
 * they tell pads and obstacles their nets. MzQTreeInit releases the router's maze and MzQTreeClose
 * brings it back.
 */
#include "pcb/quad_tree.h"

#include "pcb/conn_arcs.h"
#include "pcb/router_services.h"

#include "engine_internal.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/errors.h"
#include "boarddb/footprints.h"
#include "boarddb/geometry.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace pcb {

// Set to 1 when a build is complete; MzQTreeUpdateAlt does nothing without it.
int mzQTreeValid = 0;
// Read while obstacles are being stored, so a change of bit 0x100 shows only on objects stored
// afterwards.
int32_t designCheckFlags = 0;

namespace {

using namespace boarddb;
using detail::clamp32;

// The root is depth 0, so an object sinks at most six levels, to cells 1/64 of the region's width
// and height.
constexpr int kMaxDescents = 6;
constexpr int32_t kCheckDetailShapesOff = 0x100;

struct QBox {
    int32_t x1, y1, x2, y2;
};

// Boxes that merely touch do not overlap: 0 to 10 and 10 to 20 share an edge and give false.
bool strictlyOverlaps(const QBox& q, const QBox& b) {
    return q.x1 < b.x2 && q.x2 > b.x1 && q.y1 < b.y2 && q.y2 > b.y1;
}

// Works in 64 bits and clamps, so a box near the end of the 32-bit range does not wrap round when
// it grows.
QBox widened(QBox b, int64_t by) {
    return {clamp32(b.x1 - by), clamp32(b.y1 - by), clamp32(b.x2 + by), clamp32(b.y2 + by)};
}

// Puts the corners in order. The overlap test and the descent count on x1 <= x2 and y1 <= y2.
QBox spanning(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

// One box of an object at one node. A box that crosses quadrants has several of these, alike but
// for the node, and Tree::objects lists them so that they can be erased together.
struct Entry {
    QBox box{};
    int32_t node = -1;
    // subId is the pin of a pad, the corner index of a piece of a connection, or the component
    // that places an obstacle or text, with 0 for the board itself.
    uint16_t id = 0, subId = 0, net = 0;
    uint16_t padstack = 0; // of a via
    uint8_t kind = 0, layer = 0, flags = 0;
    // Pads and vias: the layers 1..32 that have copper, and whether its box there is the
    // entry's box on every one of them (then no record is read to test a layer).
    uint32_t layerMask = 0;
    bool uniform = false;
};

// What a node keeps of each entry, packed and contiguous, so that a gather reads its nodes
// in order and never the entries themselves (the entries hold the bookkeeping of erasing).
struct Slot {
    QBox box;
    int32_t entry;
    uint32_t layerMask;
    uint16_t id, subId, net, padstack;
    uint8_t layer, kind, flags;
    bool uniform;
};

struct Node {
    int32_t cx, cy;
    // Children are indices into Tree::nodes, as pointers would go stale when that vector grows. -1
    // marks a quadrant not made yet.
    int32_t child[4] = {-1, -1, -1, -1};
    std::vector<Slot> slots;
};

// The id takes the low 16 bits and the kind the bits above, so key >> 16 gives back the kind and
// key & 0xFFFF the id.
uint32_t objectKey(int kind, int32_t id) {
    return uint32_t(kind) << 16 | uint16_t(id);
}

struct ViaShape {
    int32_t reach = 0;
    uint8_t flags = QTreeRound;
    uint32_t mask = 0;
    bool uniform = false;
};

// The record counts at build time. When they differ later, ids may name other records, and the
// tree is built anew.
struct Counts {
    int32_t comps = 0, conns = 0, obstacles = 0, texts = 0;
    bool operator==(const Counts&) const = default;
};

struct Tree {
    std::vector<Node> nodes;
    // Read by childOf alone, so the regions stay out of the nodes that a gather walks.
    std::vector<QBox> regions; // per node
    std::vector<Entry> entries;
    std::vector<int32_t> freeEntries;
    std::unordered_map<uint32_t, std::vector<int32_t>> objects; // object key -> its entries
    std::unordered_map<int32_t, std::set<uint32_t>> placed;     // component -> obstacles and texts it places
    // Filled from the two ends of each connection and read when pads and obstacles are stored.
    std::unordered_map<uint32_t, uint16_t> pinNets;             // component << 16 | pin
    std::unordered_map<int32_t, std::vector<int32_t>> footprintUsers;
    std::map<uint32_t, bool> tracked; // objects whose stored version came from the working set -> created or deleted there
    std::vector<uint8_t> marks;
    Counts counts;
    QTreeStats stats;
    // While the whole tree is built, the nodes' slots wait here (node, entry) and are placed at
    // the end, each node's list allocated once at its size.
    bool bulk = false;
    std::vector<std::pair<int32_t, int32_t>> pending;
    std::unordered_map<int, ViaShape> viaShapes;
};

std::unique_ptr<Tree> tree;
// Set when MzQTreeInit made the router give up its maze, so that MzQTreeClose knows to bring it
// back.
bool mazeReleased = false;

Counts recordCounts() {
    DbRec h;
    DbGet(&h);
    return {h.compCount, h.connCount, h.obsCount, h.textCount};
}

std::vector<int> routingLayers() {
    DbRec h;
    DbGet(&h);
    std::vector<int> layers;
    for (int l = 1; l <= h.layerCount; ++l)
        if (isRoutingLayer(l))
            layers.push_back(l);
    return layers;
}

int32_t newNode(Tree& t, const QBox& region) {
    Node n;
    // The sum is taken in 64 bits, as two large coordinates would overflow 32.
    n.cx = int32_t((int64_t(region.x1) + region.x2) / 2);
    n.cy = int32_t((int64_t(region.y1) + region.y2) / 2);
    t.nodes.push_back(n);
    t.regions.push_back(region);
    ++t.stats.nodes;
    return int32_t(t.nodes.size() - 1);
}

Slot slotOf(const Entry& e, int32_t index) {
    return {e.box, index, e.layerMask, e.id, e.subId, e.net, e.padstack, e.layer, e.kind, e.flags, e.uniform};
}

// Places the slots that waited during a whole-tree build, in the order they came.
void placePending(Tree& t) {
    std::vector<int32_t> count(t.nodes.size(), 0);
    for (const auto& [node, index] : t.pending)
        ++count[size_t(node)];
    for (size_t n = 0; n < t.nodes.size(); ++n)
        t.nodes[n].slots.reserve(size_t(count[n]));
    for (const auto& [node, index] : t.pending)
        t.nodes[size_t(node)].slots.push_back(slotOf(t.entries[size_t(index)], index));
    t.pending = {};
    t.viaShapes.clear();
    t.bulk = false;
}

// Puts a copy of the entry at the node.
void link(Tree& t, int32_t node, const Entry& proto) {
    int32_t index;
    // Places freed by unlink are used again before the array grows. An entry keeps its index while
    // it lives, so slots and objects can refer to it by number.
    if (!t.freeEntries.empty()) {
        index = t.freeEntries.back();
        t.freeEntries.pop_back();
    } else {
        index = int32_t(t.entries.size());
        t.entries.emplace_back();
    }
    Entry& e = t.entries[size_t(index)];
    e = proto;
    e.node = node;
    if (t.bulk)
        t.pending.emplace_back(node, index);
    else
        t.nodes[size_t(node)].slots.push_back(slotOf(e, index));
    ++t.stats.entries;
    t.objects[objectKey(proto.kind, proto.id)].push_back(index);
}

// Returns quadrant c of a node and makes it on first need: 0 is right and up, 1 left and up, 2
// right and down, 3 left and down.
int32_t childOf(Tree& t, int32_t node, int c) {
    if (t.nodes[size_t(node)].child[c] < 0) {
        // Region and centre are copied before newNode, which grows both vectors and would leave
        // references into them dangling.
        const QBox r = t.regions[size_t(node)];
        const int32_t cx = t.nodes[size_t(node)].cx, cy = t.nodes[size_t(node)].cy;
        const bool right = c == 0 || c == 2, up = c == 0 || c == 1;
        const QBox q = {right ? cx : r.x1, up ? cy : r.y1, right ? r.x2 : cx, up ? r.y2 : cy};
        const int32_t created = newNode(t, q);
        t.nodes[size_t(node)].child[c] = created;
    }
    return t.nodes[size_t(node)].child[c];
}

// An object goes down into every quadrant that holds a part of it, so that a window query
// reads only the nodes along its own path; it stays at a node only when it lies on a centre
// line without width, or at the sixth descent. A gather lists each object once.
void storeAt(Tree& t, int32_t node, int depth, const Entry& proto) {
    const Node& n = t.nodes[size_t(node)];
    const QBox& b = proto.box;
    // The four sides are worked out before any childOf call, because a new child can move t.nodes
    // and leave n dangling. In a node centred on x = 100, a box from 90 to 120 goes to both sides,
    // while one from 100 to 120 goes only right.
    const bool right = b.x2 > n.cx, left = b.x1 < n.cx, up = b.y2 > n.cy, down = b.y1 < n.cy;
    if (depth == kMaxDescents || (!right && !left) || (!up && !down)) {
        link(t, node, proto);
        return;
    }
    if (right && up)
        storeAt(t, childOf(t, node, 0), depth + 1, proto);
    if (left && up)
        storeAt(t, childOf(t, node, 1), depth + 1, proto);
    if (right && down)
        storeAt(t, childOf(t, node, 2), depth + 1, proto);
    if (left && down)
        storeAt(t, childOf(t, node, 3), depth + 1, proto);
}

// Makes one prototype entry from a box and sinks it from the root, so its copies in different
// quadrants carry the same net, flags and layer data.
void store(uint16_t id, uint16_t subId, uint8_t kind, uint8_t layer, uint16_t net, uint8_t flags, QBox b,
           uint16_t padstack = 0, uint32_t layerMask = 0, bool uniform = false) {
    Tree& t = *tree;
    ++t.stats.storeCount;
    Entry proto;
    proto.box = spanning(b.x1, b.y1, b.x2, b.y2);
    proto.id = id;
    proto.subId = subId;
    proto.net = net;
    proto.kind = kind;
    proto.layer = layer;
    proto.flags = flags;
    proto.padstack = padstack;
    proto.layerMask = layerMask;
    proto.uniform = uniform;
    storeAt(t, 0, 0, proto);
    // Remembers what each component has placed, so that an update finds these objects even after
    // the component took another footprint.
    if ((kind == QTreeObs || kind == QTreeText) && subId != 0)
        t.placed[subId].insert(objectKey(kind, id));
}

// Takes one entry out of its node and frees its place. The last slot fills the gap, so the order
// of slots within a node means nothing.
void unlink(Tree& t, int32_t index) {
    Entry& e = t.entries[size_t(index)];
    auto& slots = t.nodes[size_t(e.node)].slots;
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].entry == index) {
            slots[i] = slots.back();
            slots.pop_back();
            break;
        }
    e = Entry();
    t.freeEntries.push_back(index);
    --t.stats.entries;
}

// Erases the entries of an object; a predicate may choose among them.
template <class Pred> void eraseEntries(uint32_t key, Pred choose) {
    Tree& t = *tree;
    const auto it = t.objects.find(key);
    // An unknown key is no error; it is only noted when debugging.
    if (it == t.objects.end()) {
        if (DebugMode)
            OutStr("Failed to erase object from qtree\n");
        return;
    }
    auto& list = it->second;
    for (size_t i = 0; i < list.size();) {
        if (choose(t.entries[size_t(list[i])])) {
            unlink(t, list[i]);
            // The last index moves into the gap, so i stays put and that index is examined next.
            list[i] = list.back();
            list.pop_back();
        } else {
            ++i;
        }
    }
    // A key left with an empty list would make MzQTreeUpdateAlt take the object for one still in
    // the tree.
    if (list.empty())
        t.objects.erase(it);
}

void eraseObject(uint32_t key) {
    eraseEntries(key, [](const Entry&) { return true; });
}

// 0 stands both for a missing tree and for a pin that has not been given a net.
int32_t pinNet(int32_t comp, int32_t pin) {
    if (!tree)
        return 0;
    const auto it = tree->pinNets.find(uint32_t(comp) << 16 | uint16_t(pin));
    return it == tree->pinNets.end() ? 0 : it->second;
}

// An obstacle's net: 0x8001 none; a pin reference of the placing component takes that pin's
// net; a pin reference with no placing component has no net.
uint16_t obstacleNet(const uint8_t* obs, int32_t comp) {
    const int16_t net = getField(obs, ObsRec::net);
    // noNet is tested first, because as a negative number it would pass for a pin reference.
    if (net == ObsRec::noNet)
        return 0;
    // A net of -3 under component 12 means pin 3 of component 12 and takes the net recorded for
    // that pin.
    if (net < 0)
        return comp > 0 ? uint16_t(pinNet(comp, -net)) : 0;
    return uint16_t(net);
}

bool obstacleKindStored(int kind) {
    switch (kind) {
    case ObsKindFreeTrace:
    case ObsKindCopper:
    case ObsKindViaKeepout:
    case ObsKindBoardOutline:
    case ObsKindTraceViaKeepout:
    case 19:
    case ObsKindTraceKeepout:
        return true;
    case ObsKindDetail:
        return (designCheckFlags & kCheckDetailShapesOff) == 0;
    default:
        return false;
    }
}

bool obstacleIsArea(int kind) {
    return kind == ObsKindCopper || kind == ObsKindViaKeepout || kind == ObsKindTraceViaKeepout || kind == 19 ||
           kind == ObsKindTraceKeepout;
}

// Stores an obstacle whose corners are already in board coordinates. The record must be writable,
// since an area has its extents worked out again in place.
void storePlacedObstacle(int32_t obsId, uint8_t* placedCopy, int32_t comp) {
    const int kind = getField(placedCopy, ObsRec::obsKind);
    const int32_t half = getField(placedCopy, ObsRec::width) / 2;
    const uint8_t layer = getField(placedCopy, ObsRec::layer);
    const uint16_t net = obstacleNet(placedCopy, comp);
    const int n = std::clamp<int>(getField(placedCopy, ObsRec::cornerCount), 0, ObsRec::maxCorners + 1);
    // An area becomes one box round the whole shape, so a window inside it meets it. The extents
    // are taken from the corners as placed, then widened by half the line.
    if (obstacleIsArea(kind)) {
        ObsCalcMinMax(placedCopy);
        const DbBox e = getBox(placedCopy, ObsRec::extents);
        store(uint16_t(obsId), uint16_t(comp), QTreeObs, layer, net, QTreeRound,
              widened({e.left, e.bottom, e.right, e.top}, half));
        return;
    }
    // Any other shape becomes one box for each edge, n - 1 of them for n corners, so a window well
    // inside a large rectangle does not meet its outline. The edges share id and subId, and a
    // gather lists them once.
    for (int i = 0; i + 1 < n; ++i) {
        const uint8_t* a = element(placedCopy, ObsRec::corners, i);
        const uint8_t* b = element(placedCopy, ObsRec::corners, i + 1);
        store(uint16_t(obsId), uint16_t(comp), QTreeObs, layer, net, 0,
              widened(spanning(getField(a, ObsCorner::x), getField(a, ObsCorner::y), getField(b, ObsCorner::x),
                               getField(b, ObsCorner::y)),
                      half));
    }
}

// The components that place a footprint's obstacles and texts, from the working set.
void collectFootprintUsers(Tree& t) {
    t.footprintUsers.clear();
    DbRec h;
    DbGet(&h);
    uint8_t c[CompRec::size];
    for (int32_t id = 1; id <= h.compCount; ++id) {
        AltGet(DbKind::Comp, id, c);
        const int16_t fp = getField(c, CompRec::footprint);
        if (fp > 0)
            t.footprintUsers[fp].push_back(id);
    }
}

bool validComponent(int32_t comp) {
    DbRec h;
    DbGet(&h);
    return comp >= 1 && comp <= h.compCount;
}

struct WorkingSet {
    std::map<uint32_t, bool> objects;    // key -> deleted
    std::set<uint32_t> createdOrDeleted; // entries that renumber records when installed
};

// If several entries name one object, the last decides whether it counts as deleted, while a
// creation or deletion in any of them is remembered in createdOrDeleted.
WorkingSet workingSet() {
    WorkingSet ws;
    const int32_t n = AltGetMax();
    for (int32_t p = 1; p <= n; ++p) {
        // A position that does not answer with its own number holds nothing to read and is
        // skipped.
        AltView v{};
        if (GetAltView(p, &v) != p)
            continue;
        if (v.kind == DbKind::Comp || v.kind == DbKind::Conn || v.kind == DbKind::Obs || v.kind == DbKind::Text)
            ws.objects[objectKey(v.kind == DbKind::Comp   ? QTreePad
                                 : v.kind == DbKind::Conn ? QTreeConn
                                 : v.kind == DbKind::Obs  ? QTreeObs
                                                          : QTreeText,
                                 v.id)] = (v.flags & kAltViewDelete) != 0;
        if (v.flags & (kAltViewDelete | kAltViewNew))
            ws.createdOrDeleted.insert(objectKey(v.kind == DbKind::Comp   ? QTreePad
                                                 : v.kind == DbKind::Conn ? QTreeConn
                                                 : v.kind == DbKind::Obs  ? QTreeObs
                                                                          : QTreeText,
                                                 v.id));
    }
    return ws;
}

// Stores the current version of one object (all its entries).
// Adds the current version of an object (the working set's, else the stored one); a connection
// is read in place, and one that was never stored has nothing to add.
void addCurrent(int qkind, int32_t id) {
    if (qkind == QTreeConn) {
        const auto* r = static_cast<const uint8_t*>(AltGetPtr(DbKind::Conn, id));
        if (!r)
            return;
        const int32_t n = getField(r, ConnRec::cornerCount);
        const int16_t net = getField(r, ConnRec::net);
        MzQTreePinNetAdd(getField(r, ConnRec::fromComp), getField(r, ConnRec::fromPin), net);
        MzQTreePinNetAdd(getField(r, ConnRec::toComp), getField(r, ConnRec::toPin), net);
        MzQTreeAddConn(r, id, 0, n - 1, 0);
    } else if (qkind == QTreePad) {
        uint8_t c[CompRec::size];
        AltGet(DbKind::Comp, id, c);
        MzQTreeAddComp(id, c, 0);
    } else if (qkind == QTreeObs) {
        static std::vector<uint8_t> r(static_cast<size_t>(ObsRec::bufferSize)); // read into, never cleared
        AltGet(DbKind::Obs, id, r.data());
        MzQTreeAddObs(id, r.data(), 0);
    } else {
        uint8_t r[TextRec::size];
        AltGet(DbKind::Text, id, r);
        MzQTreeAddText(id, r, 0);
    }
}

void buildFrom(const WorkingSet& ws) {
    Tree& t = *tree;
    const Counts c = t.counts;
    // Stored records come first, without those the working set deletes, and then the records it
    // holds beyond the stored count. Components beyond the count are left out, as MzQTreeAddComp
    // refuses their ids.
    auto each = [&](int qkind, int32_t count) {
        for (int32_t id = 1; id <= count; ++id) {
            const auto it = ws.objects.find(objectKey(qkind, id));
            if (it == ws.objects.end() || !it->second)
                addCurrent(qkind, id);
        }
        for (const auto& [key, deleted] : ws.objects)
            if (int(key >> 16) == qkind && int32_t(key & 0xFFFF) > count && !deleted && qkind != QTreePad)
                addCurrent(qkind, int32_t(key & 0xFFFF));
    };
    each(QTreeConn, c.conns);
    each(QTreePad, c.comps);
    each(QTreeObs, c.obstacles);
    each(QTreeText, c.texts);
    t.tracked.clear();
    for (const auto& [key, deleted] : ws.objects)
        t.tracked[key] = ws.createdOrDeleted.count(key) != 0;
}

// Vias share the kind of connections and carry a shape flag where segments and arcs carry their
// own.
bool isVia(const Slot& e) {
    return e.kind == QTreeConn && e.flags != QTreeSegment && e.flags != QTreeArc;
}

// The entry's box is centred on the via, so its middle gives back the position, and the half size
// is then the radius on the layer asked for.
QBox viaBoxOnLayer(const Slot& e, int layer) {
    const int32_t x = int32_t((int64_t(e.box.x1) + e.box.x2) / 2), y = int32_t((int64_t(e.box.y1) + e.box.y2) / 2);
    const int32_t r = ThruGetRadius(e.padstack, layer, 0, nullptr);
    return widened({x, y, x, y}, r);
}

// The pad's box on one layer, or nothing where it has no shape there. It has to be read, since the
// entry keeps only the box over all routing layers.
std::optional<QBox> padBoxOnLayer(const Slot& e, int layer) {
    uint8_t pad[SymPad::size], loc[CompPadLocRec::size];
    CompPadLoc(e.id, e.subId, layer, pad, loc);
    if (getField(loc, CompPadLocRec::shape) == ThruShapeNone)
        return std::nullopt;
    const DbBox b = getBox(loc, CompPadLocRec::box);
    return QBox{b.left, b.bottom, b.right, b.top};
}

// The exact test of an entry that passed the layer filter.
bool entryMeets(const Slot& e, const QBox& q, int layer) {
    // The cheap test comes first, and for layer 0 it is the only one, since then an object counts
    // whichever layer it is on.
    if (!strictlyOverlaps(q, e.box))
        return false;
    if (layer == 0)
        return true;
    // When the box is the same on each copper layer, one bit answers the question: layer 3 is bit
    // 2.
    if (e.uniform && layer <= 32)
        return (e.layerMask >> (layer - 1)) & 1;
    if (e.kind == QTreePad) {
        const auto b = padBoxOnLayer(e, layer);
        return b && strictlyOverlaps(q, *b);
    }
    if (isVia(e))
        return ThruIsDefined(e.padstack, layer) && strictlyOverlaps(q, viaBoxOnLayer(e, layer));
    // Segments, obstacles and texts have no shape that varies by layer, and gatherSubTree has
    // compared their layer already.
    return true;
}

struct Filter {
    // Filtered gathering of one connection's segment: the segment, the distance that matters,
    // and the connection's end pins, which are passed over.
    const uint8_t* conn = nullptr;
    // The distance is measured from the segment's centre line and so includes half the track's
    // width.
    int32_t ax = 0, ay = 0, bx = 0, by = 0, distance = 0;
};

bool filteredOut(const Slot& e, int layer, const Filter& f) {
    if (!f.conn)
        return false;
    if (e.kind == QTreePad) {
        const bool fromEnd = e.id == getField(f.conn, ConnRec::fromComp) && e.subId == getField(f.conn, ConnRec::fromPin);
        const bool toEnd = e.id == getField(f.conn, ConnRec::toComp) && e.subId == getField(f.conn, ConnRec::toPin);
        if (fromEnd || toEnd)
            return true;
        // The box of a round pad reaches too far at its corners, so the distance from its centre
        // decides. With a distance of 10 and a radius of 5, a centre 15 away is passed over and
        // one 14 away stays.
        if (layer != 0 && (e.flags & QTreeRound)) {
            const auto b = padBoxOnLayer(e, layer);
            if (!b)
                return true;
            const int32_t cx = int32_t((int64_t(b->x1) + b->x2) / 2), cy = int32_t((int64_t(b->y1) + b->y2) / 2);
            const int64_t radius = (int64_t(b->x2) - b->x1) / 2;
            return DistPointSeg(cx, cy, f.ax, f.ay, f.bx, f.by) >= f.distance + radius;
        }
    }
    // The same test for round vias; square ones are judged by their box alone.
    if (isVia(e) && layer != 0 && (e.flags & QTreeRound)) {
        const QBox b = viaBoxOnLayer(e, layer);
        const int32_t cx = int32_t((int64_t(b.x1) + b.x2) / 2), cy = int32_t((int64_t(b.y1) + b.y2) / 2);
        const int64_t radius = (int64_t(b.x2) - b.x1) / 2;
        return DistPointSeg(cx, cy, f.ax, f.ay, f.bx, f.by) >= f.distance + radius;
    }
    return false;
}

// The objects a gather has listed: a short list searched in order, a hash set once it grows.
class Seen {
public:
    bool add(uint64_t key) {
        if (count_ <= few_.size()) {
            for (size_t i = 0; i < count_; ++i)
                if (few_[i] == key)
                    return false;
            if (count_ < few_.size()) {
                few_[count_++] = key;
                return true;
            }
            // The first 32 keys stay in the array. The next new key copies them to the set and
            // lifts count_ to 33, and from then on only the set is searched.
            set_.insert(few_.begin(), few_.end());
            ++count_;
        }
        return set_.insert(key).second;
    }

private:
    std::array<uint64_t, 32> few_{};
    size_t count_ = 0;
    std::unordered_set<uint64_t> set_;
};

// The query as handed down the recursion. The list and the seen objects belong to the caller, so
// several gathers can add to the same ones.
struct Gather {
    QBox q;
    int layer;
    QTreeGatherList* list;
    Seen* seen;
    Filter filter;
};

// Visits the quadrants that the window reaches and then the node's own slots. The comparisons with
// the centre mirror those of storeAt and do not use the region, so objects outside the design's
// extents are found as well.
void gatherSubTree(const Tree& t, int32_t nodeIndex, const Gather& g) {
    const Node& n = t.nodes[size_t(nodeIndex)];
    const QBox& q = g.q;
    if (n.child[0] >= 0 && q.x2 > n.cx && q.y2 > n.cy)
        gatherSubTree(t, n.child[0], g);
    if (n.child[2] >= 0 && q.x2 > n.cx && q.y1 < n.cy)
        gatherSubTree(t, n.child[2], g);
    if (n.child[1] >= 0 && q.x1 < n.cx && q.y2 > n.cy)
        gatherSubTree(t, n.child[1], g);
    if (n.child[3] >= 0 && q.x1 < n.cx && q.y1 < n.cy)
        gatherSubTree(t, n.child[3], g);
    for (const Slot& slot : n.slots) {
        // Layer 0 on a slot means no single layer, as with pads and vias, so it goes on to the
        // exact test.
        if (g.layer != 0 && slot.layer != 0 && slot.layer != g.layer)
            continue;
        const Slot& e = slot;
        if (!entryMeets(e, q, g.layer) || filteredOut(e, g.layer, g.filter))
            continue;
        // Pads differ by pin, obstacles and texts by the placing component. A connection drops its
        // subId and is listed once, with the corner index of the piece met first.
        const uint64_t key = uint64_t(e.kind) << 32 | uint64_t(e.id) << 16 | (e.kind == QTreeConn ? 0 : e.subId);
        if (!g.seen->add(key))
            continue;
        g.list->push_back({e.id, e.subId, e.net, e.kind});
    }
}

// Adds to the list without clearing it. Passing the same seen to several calls keeps an object
// from being listed by more than one of them.
void gatherInto(QBox q, int layer, QTreeGatherList& list, Seen& seen, const Filter& f = {}) {
    const Tree& t = *tree;
    Gather g{spanning(q.x1, q.y1, q.x2, q.y2), layer, &list, &seen, f};
    gatherSubTree(t, 0, g);
}

} // namespace

// Frees the tree before the router sets its maze up again, so the tree's memory is available to
// it.
void MzQTreeClose() {
    mzQTreeValid = 0;
    if (tree && DebugMode)
        OutFormat("Qtree done - mem used = %ld\n", long(tree->entries.size() * sizeof(Entry)));
    tree.reset();
    if (mazeReleased) {
        routerServices().reinitialiseAfterQuadTree();
        mazeReleased = false;
    }
}

void MzQTreeInit() {
    RouterServices& router = routerServices();
    // A rebuild finds no maze to release and leaves mazeReleased as it was, so MzQTreeClose still
    // restores the maze that the first build took away.
    if (router.mazeAllocated()) {
        mazeReleased = true;
        router.releaseForQuadTree();
    }
    if (DebugMode)
        OutStr("MzQTreeInit: initializing\n");
    DbRec h;
    DbGet(&h);
    tree = std::make_unique<Tree>();
    Tree& t = *tree;
    QBox region = {h.minX, h.minY, h.maxX, h.maxY};
    // Extents that are inside out, as in a design without contents, are replaced by a single
    // point. The tree still takes objects, since they sink by comparison with centres and need not
    // fit the region.
    if (region.x1 > region.x2 || region.y1 > region.y2)
        region = {0, 0, 0, 0};
    newNode(t, region);
    t.counts = recordCounts();
    // One more than the count, so that a connection's id, which starts at 1, serves as its index.
    t.marks.assign(size_t(std::max(0, int(t.counts.conns))) + 1, 0);
    const size_t objects = size_t(t.counts.comps) + t.counts.conns + t.counts.obstacles + t.counts.texts;
    t.objects.reserve(objects);
    // A guess at the entries (an object's pieces times the quadrants they reach); unused room is
    // never touched.
    t.entries.reserve(objects * 5);
    t.pending.reserve(objects * 5);
    // Needed before buildFrom, because a footprint's obstacles and texts are stored once for each
    // component that uses it.
    collectFootprintUsers(t);
    t.bulk = true;
    buildFrom(workingSet());
    // Until this has run the nodes hold no slots, so neither a gather nor an erase may come
    // earlier.
    placePending(t);
    mzQTreeValid = 1;
    if (DebugMode)
        OutFormat("%ld objects: Quad mem used = %ld, entry mem used = %ld\n", t.stats.storeCount,
                  long(t.nodes.size() * sizeof(Node)), long(t.entries.size() * sizeof(Entry)));
}

void MzQTreeUpdateAlt() {
    if (!mzQTreeValid || !tree)
        return;
    Tree& t = *tree;
    // With other counts ids may have shifted, and replacing single entries would leave boxes under
    // the wrong ids.
    if (recordCounts() != t.counts) {
        MzQTreeInit();
        return;
    }
    const WorkingSet ws = workingSet();
    // A level that created or deleted records and is gone now may have renumbered them.
    for (const auto& [key, structural] : t.tracked)
        if (structural && !ws.objects.count(key)) {
            MzQTreeInit();
            return;
        }
    std::set<uint32_t> refresh;
    // Objects tracked earlier may have fallen back to their stored version, so they are refreshed
    // along with those now in the working set.
    for (const auto& [key, structural] : t.tracked)
        refresh.insert(key);
    for (const auto& [key, deleted] : ws.objects)
        refresh.insert(key);
    // A component that moved or changed places its obstacles and texts anew.
    std::set<uint32_t> placedToo;
    bool componentsChanged = false;
    for (uint32_t key : refresh)
        if (int(key >> 16) == QTreePad) {
            componentsChanged = true;
            // This covers what the component placed so far, perhaps with a former footprint; the
            // scan of all obstacles and texts below covers what it places now.
            if (const auto it = t.placed.find(int32_t(key & 0xFFFF)); it != t.placed.end())
                placedToo.insert(it->second.begin(), it->second.end());
        }
    if (componentsChanged) {
        collectFootprintUsers(t);
        std::vector<uint8_t> o(static_cast<size_t>(ObsRec::bufferSize));
        auto owners = [&](int32_t owner) {
            // A negative owner is a component and a positive one a footprint. Owner 0 is the
            // board, which no component moves.
            if (owner < 0)
                return refresh.count(objectKey(QTreePad, -owner)) != 0;
            if (owner > 0)
                for (int32_t comp : t.footprintUsers[owner])
                    if (refresh.count(objectKey(QTreePad, comp)))
                        return true;
            return false;
        };
        for (int32_t id = 1; id <= t.counts.obstacles; ++id) {
            AltGet(DbKind::Obs, id, o.data());
            if (owners(getField(o.data(), ObsRec::owner)))
                placedToo.insert(objectKey(QTreeObs, id));
        }
        for (int32_t id = 1; id <= t.counts.texts; ++id) {
            uint8_t text[TextRec::size];
            AltGet(DbKind::Text, id, text);
            if (owners(getField(text, TextRec::owner)))
                placedToo.insert(objectKey(QTreeText, id));
        }
    }
    refresh.insert(placedToo.begin(), placedToo.end());
    // Connections first, so that the pin nets are known when pads are stored again.
    std::vector<uint32_t> order(refresh.begin(), refresh.end());
    std::stable_sort(order.begin(), order.end(), [](uint32_t a, uint32_t b) {
        return ((a >> 16) == QTreeConn) > ((b >> 16) == QTreeConn);
    });
    for (uint32_t key : order) {
        const int qkind = int(key >> 16);
        const int32_t id = int32_t(key & 0xFFFF);
        // Adding does not replace, so the old entries have to go first. Asking beforehand avoids
        // the debug note for an object that is not in the tree.
        if (t.objects.count(key))
            eraseObject(key);
        const auto it = ws.objects.find(key);
        const bool deleted = it != ws.objects.end() && it->second;
        const int32_t count = qkind == QTreeConn ? t.counts.conns
                              : qkind == QTreePad ? t.counts.comps
                              : qkind == QTreeObs ? t.counts.obstacles
                                                  : t.counts.texts;
        // A record past the stored count exists only if the working set holds it, and components
        // there are left out as in buildFrom.
        const bool exists = id >= 1 && (id <= count || (it != ws.objects.end() && qkind != QTreePad));
        if (!deleted && exists)
            addCurrent(qkind, id);
    }
    t.tracked.clear();
    for (const auto& [key, deleted] : ws.objects)
        t.tracked[key] = ws.createdOrDeleted.count(key) != 0;
}

void MzQTreePinNetAdd(int32_t comp, int32_t pin, int32_t net) {
    // Component 0 is an end on no pin, and there is nothing to note for it.
    if (!tree || comp == 0)
        return;
    const uint32_t key = uint32_t(comp) << 16 | uint16_t(pin);
    // emplace keeps the first net given to a pin; a different one that comes later is only
    // reported when debugging.
    const auto [it, added] = tree->pinNets.emplace(key, uint16_t(net));
    if (!added && it->second != uint16_t(net) && DebugMode)
        OutStr("QTREE - Doubly used pin.\n");
}

int32_t MzQTreePinNet(int32_t comp, int32_t pin) {
    return pinNet(comp, pin);
}

// Gives the layers where a pin has copper as bits, layer 1 lowest, including layers not used for
// routing. The answer is false for a pin with no copper on a routing layer, as it has no entry.
bool MzQTreePadLayers(int32_t comp, int32_t pin, uint32_t& layers) {
    if (!tree)
        return false;
    const auto it = tree->objects.find(objectKey(QTreePad, comp));
    if (it == tree->objects.end())
        return false;
    for (int32_t index : it->second) {
        const Entry& e = tree->entries[size_t(index)];
        if (e.subId == uint16_t(pin) && e.kind == QTreePad) {
            DbRec h;
            DbGet(&h);
            // A mask of 32 bits cannot describe more layers, so the caller has to find out another
            // way.
            if (h.layerCount > 32)
                return false;
            layers = e.layerMask;
            return true;
        }
    }
    return false;
}

// Adds or erases a single box. To erase, object, subId, layer and all four corners must match what
// was stored, and the copies in all quadrants go together.
void MzQTreeStore(int32_t id, int32_t subId, int kind, int layer, int32_t net, int flags, int32_t x1, int32_t y1,
                  int32_t x2, int32_t y2, int erase) {
    if (!tree)
        return;
    const QBox box = spanning(x1, y1, x2, y2);
    if (erase) {
        eraseEntries(objectKey(kind, id), [&](const Entry& e) {
            return e.subId == uint16_t(subId) && e.layer == uint8_t(layer) && e.box.x1 == box.x1 &&
                   e.box.y1 == box.y1 && e.box.x2 == box.x2 && e.box.y2 == box.y2;
        });
        return;
    }
    store(uint16_t(id), uint16_t(subId), uint8_t(kind), uint8_t(layer), uint16_t(net), uint8_t(flags), box);
}

// Stores one entry for each pin, with a box that spans the pad on all routing layers. Erasing
// takes out the whole component and does not look at the record.
void MzQTreeAddComp(int32_t compId, const void* comp, int erase) {
    if (!tree)
        return;
    if (erase) {
        eraseObject(objectKey(QTreePad, compId));
        return;
    }
    if (!validComponent(compId))
        return;
    DbRec h;
    DbGet(&h);
    const int16_t fp = getField(comp, CompRec::footprint);
    if (fp < 1 || fp > h.footprintCount)
        return;
    const int32_t pads = SymPads(fp);
    std::vector<bool> routing(size_t(std::max<int>(h.layerCount, 0)) + 1, false);
    for (int layer : routingLayers())
        routing[size_t(layer)] = true;
    uint8_t pad[SymPad::size], loc[CompPadLocRec::size], def[ThruPad::size];
    for (int32_t pin = 1; pin <= pads; ++pin) {
        // Starts inside out, so that the first pad box replaces it entirely in the min and max
        // below.
        QBox box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        bool any = false, allRound = true, allSquare = true;
        std::vector<std::pair<int, QBox>> onLayers;
        int padstack = -1; // the pad's, once the first layer is read
        for (int layer = 1; layer <= h.layerCount; ++layer) {
            // A layer where the pad's padstack has no pad (as CompPadLoc reads it) is passed
            // without placing the pad.
            if (padstack >= 0) {
                ThruGetLev(padstack, layer, def);
                if (getField(def, ThruPad::shape) == ThruShapeNone)
                    continue;
            }
            CompPadLoc(compId, pin, layer, pad, loc);
            padstack = getField(pad, SymPad::padstack);
            const int shape = getField(loc, CompPadLocRec::shape);
            if (shape == ThruShapeNone)
                continue;
            const DbBox b = getBox(loc, CompPadLocRec::box);
            // Noted before the routing test, since the mask has to cover each layer with copper.
            onLayers.emplace_back(layer, QBox{b.left, b.bottom, b.right, b.top});
            if (!routing[size_t(layer)])
                continue;
            box = {std::min(box.x1, b.left), std::min(box.y1, b.bottom), std::max(box.x2, b.right),
                   std::max(box.y2, b.top)};
            any = true;
            allRound = allRound && shape == ThruShapeRound;
            allSquare = allSquare && shape == ThruShapeSquare;
        }
        // A pad with copper only on layers without routing gets no entry.
        if (!any)
            continue;
        uint32_t mask = 0;
        bool uniform = h.layerCount <= 32;
        for (const auto& [layer, b] : onLayers) {
            mask |= 1u << (layer - 1);
            // One layer with another box, routing or not, makes queries read the pad again. The
            // same box on layers 1 and 4 gives a mask of 1 + 8 = 9 and stays uniform.
            uniform = uniform && b.x1 == box.x1 && b.y1 == box.y1 && b.x2 == box.x2 && b.y2 == box.y2;
        }
        // Mixed or other shapes give 0, and such a pad is judged by its box.
        const uint8_t flags = allRound ? QTreeRound : allSquare ? QTreeSquare : 0;
        store(uint16_t(compId), uint16_t(pin), QTreePad, 0, uint16_t(pinNet(compId, pin)), flags, box, 0, mask,
              uniform);
    }
}

namespace {

// What a via's entry keeps of its padstack: its largest radius over the routing layers, whether
// it is square there, the layers it has copper on and whether its box is the same on each.
ViaShape readViaShape(int via, const DbRec& h) {
    ViaShape v;
    for (int layer : routingLayers()) {
        // The entry has one box for all layers, so it takes the largest radius.
        v.reach = std::max(v.reach, ThruGetRadius(via, layer, 0, nullptr));
        const auto* def = static_cast<const uint8_t*>(ThruGetLevPtr(via, layer));
        if (def && getField(def, ThruPad::shape) == ThruShapeSquare)
            v.flags = QTreeSquare;
    }
    v.uniform = h.layerCount <= 32;
    // Stops at the first layer with another radius. The mask is then incomplete, and entryMeets
    // reads it only for uniform entries.
    for (int layer = 1; layer <= h.layerCount && v.uniform; ++layer) {
        if (!ThruIsDefined(via, layer))
            continue;
        v.uniform = ThruGetRadius(via, layer, 0, nullptr) == v.reach;
        v.mask |= 1u << (layer - 1);
    }
    return v;
}

// Read once per padstack while the whole tree is built (padstacks do not change then).
ViaShape viaShape(Tree& t, int via, const DbRec& h) {
    if (!t.bulk)
        return readViaShape(via, h);
    const auto [it, fresh] = t.viaShapes.try_emplace(via);
    if (fresh)
        it->second = readViaShape(via, h);
    return it->second;
}

} // namespace

// Stores a stretch of a connection: each segment or arc under the index of its first corner, and
// each via under the index of its own corner. Erasing a range of subId therefore removes both
// kinds.
void MzQTreeAddConn(const void* conn, int32_t connId, int32_t first, int32_t last, int erase) {
    if (!tree)
        return;
    const int32_t n = std::clamp<int32_t>(getField(conn, ConnRec::cornerCount), 0, ConnRec::maxCorners + 1);
    // Ends outside the corners are clipped, so a wide range means the whole connection.
    first = std::max(first, 0);
    last = std::min(last, n - 1);
    if (erase) {
        eraseEntries(objectKey(QTreeConn, connId),
                     [&](const Entry& e) { return e.subId >= first && e.subId <= last; });
        return;
    }
    const uint16_t net = uint16_t(getField(conn, ConnRec::net));
    for (int32_t i = first; i < last; ++i) {
        const uint8_t* a = element(conn, ConnRec::corners, i);
        const uint8_t layer = getField(a, ConnCorner::layer);
        // Layer 0 on a corner means that no segment to store starts there.
        if (layer == 0)
            continue;
        const int32_t half = getField(a, ConnCorner::width) / 2;
        const uint8_t* b = element(conn, ConnRec::corners, i + 1);
        // With corners 4, 5 and 6, where 5 is marked as an arc's centre, the arc runs from 4 to 6
        // and is stored under 4, and the loop goes on at 6.
        if ((getField(b, ConnCorner::flags) & ConnCornerArcCentre) && i + 2 < n) {
            const ArcBox arc = arcBounds(connArcAt(conn, i));
            const QBox box{arc.x1, arc.y1, arc.x2, arc.y2};
            store(uint16_t(connId), uint16_t(i), QTreeConn, layer, net, QTreeArc, widened(box, half));
            ++i;
            continue;
        }
        store(uint16_t(connId), uint16_t(i), QTreeConn, layer, net, QTreeSegment,
              widened(spanning(getField(a, ConnCorner::x), getField(a, ConnCorner::y), getField(b, ConnCorner::x),
                               getField(b, ConnCorner::y)),
                      half));
    }
    DbRec h;
    DbGet(&h);
    // A via sits on a corner, so this loop includes last, where no segment of the stretch starts.
    for (int32_t i = first; i <= last; ++i) {
        const uint8_t* c = element(conn, ConnRec::corners, i);
        const int via = getField(c, ConnCorner::via);
        if (via == 0 || via > h.padstackCount)
            continue;
        const ViaShape v = viaShape(*tree, via, h);
        const int32_t x = getField(c, ConnCorner::x), y = getField(c, ConnCorner::y);
        // The layer is 0, as a via belongs to several; padstack, mask and uniform let entryMeets
        // decide for one of them.
        store(uint16_t(connId), uint16_t(i), QTreeConn, 0, net, v.flags, widened({x, y, x, y}, v.reach),
              uint16_t(via), v.mask, v.uniform);
    }
}

// Stores an obstacle once for each place where it appears: as it stands for the board, or turned
// and moved for the component that owns it or for each user of the owning footprint.
void MzQTreeAddObs(int32_t obsId, const void* obs, int erase) {
    if (!tree)
        return;
    if (erase) {
        eraseObject(objectKey(QTreeObs, obsId));
        return;
    }
    const int kind = getField(obs, ObsRec::obsKind);
    const int layer = getField(obs, ObsRec::layer);
    // Obstacles on layers without routing are left out. Layer 0 names no single layer and stays.
    if (!obstacleKindStored(kind) || (layer != 0 && !isRoutingLayer(layer)))
        return;
    const int16_t owner = getField(obs, ObsRec::owner);
    // Only the corners in use are copied, and the clamp keeps an odd corner count within the
    // buffer.
    const size_t size = size_t(std::clamp<int>(ObsRec::sizeFor(getField(obs, ObsRec::cornerCount)),
                                               ObsRec::headerSize, ObsRec::bufferSize));
    static std::vector<uint8_t> copy(static_cast<size_t>(ObsRec::bufferSize)); // one placement at a time
    auto placeBy = [&](int32_t comp) {
        // Each placement starts from the unchanged record, since ObsRotate and ObsCalcMinMax write
        // into the buffer.
        std::copy_n(static_cast<const uint8_t*>(obs), size, copy.begin());
        if (comp > 0) {
            uint8_t c[CompRec::size];
            AltGet(DbKind::Comp, comp, c);
            ObsRotate(copy.data(), getField(c, CompRec::x), getField(c, CompRec::y), getField(c, CompRec::rotation));
        }
        storePlacedObstacle(obsId, copy.data(), comp);
    };
    if (owner == 0)
        placeBy(0);
    else if (owner < 0) {
        if (validComponent(-owner))
            placeBy(-owner);
    } else if (const auto it = tree->footprintUsers.find(owner); it != tree->footprintUsers.end()) {
        for (int32_t comp : it->second)
            placeBy(comp);
    }
}

// Texts are placed by the same owner rules as obstacles, but each placement is one box, widened by
// half the stroke and without a net.
void MzQTreeAddText(int32_t textId, const void* text, int erase) {
    if (!tree)
        return;
    if (erase) {
        eraseObject(objectKey(QTreeText, textId));
        return;
    }
    const uint8_t layer = getField(text, TextRec::layer);
    if (layer != 0 && !isRoutingLayer(layer))
        return;
    const int16_t owner = getField(text, TextRec::owner);
    auto storeText = [&](const uint8_t* placedText, int32_t comp) {
        const DbBox e = getBox(placedText, TextRec::extents);
        store(uint16_t(textId), uint16_t(comp), QTreeText, layer, 0, 0,
              widened({e.left, e.bottom, e.right, e.top}, getField(placedText, TextRec::strokeWidth) / 2));
    };
    uint8_t placedText[TextRec::size];
    if (owner == 0)
        storeText(static_cast<const uint8_t*>(text), 0);
    else if (owner < 0) {
        if (validComponent(-owner)) {
            // TextGetAbs works from the text's id, so for an owned text the record passed in gives
            // only the owner and the layer.
            TextGetAbs(textId, -owner, placedText);
            storeText(placedText, -owner);
        }
    } else if (const auto it = tree->footprintUsers.find(owner); it != tree->footprintUsers.end()) {
        for (int32_t comp : it->second) {
            TextGetAbs(textId, comp, placedText);
            storeText(placedText, comp);
        }
    }
}

// Lists the objects that overlap a window, each once, with the window's corners in either order.
// The list is emptied first, and layer 0 asks for all layers.
void MzQTreeGather(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int layer, QTreeGatherList& list) {
    if (!tree)
        ComErrInt(2202664, 1424);
    list.clear();
    Seen seen;
    gatherInto({x1, y1, x2, y2}, layer, list, seen);
}

void MzQTreeGatherNear(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int clearanceClass, int layer, int32_t extra,
                       QTreeGatherList& list) {
    if (!tree)
        ComErrInt(2202668, 1451);
    // The window grows by both amounts on each side: an extra of 5 and a clearance of 8 widen it
    // by 13.
    const int64_t grow = int64_t(extra) + routerServices().classClearance(layer, clearanceClass);
    list.clear();
    Seen seen;
    gatherInto(widened(spanning(x1, y1, x2, y2), grow), layer, list, seen);
}

// Lists what lies near a stretch of a connection in two passes, first round its vias on all
// layers, then along each segment on its own layer. Each pass has its own Seen, so an object near
// both is listed twice. The connection's own pieces are not left out.
void MzQTreeGatherConn(const void* conn, int32_t first, int32_t last, QTreeGatherList& list) {
    if (!tree)
        ComErrInt(2202664, 1424);
    const int32_t n = getField(conn, ConnRec::cornerCount);
    if (first < 0)
        ComErrInt(2202080, 1485);
    if (last < first || last > n - 1)
        ComErrInt(2202082, last);
    list.clear();
    DbRec h;
    DbGet(&h);
    const std::vector<int> layers = routingLayers();
    Seen viaSeen;
    for (int32_t i = first; i <= last; ++i) {
        const uint8_t* c = element(conn, ConnRec::corners, i);
        const int via = getField(c, ConnCorner::via);
        if (via == 0 || via > h.padstackCount)
            continue;
        // The largest radius and the largest clearance are taken separately, even from different
        // layers, so one window is wide enough for each layer.
        int64_t reach = 0, clearance = 0;
        for (int layer : layers) {
            reach = std::max<int64_t>(reach, ThruGetRadius(via, layer, 0, nullptr));
            clearance = std::max<int64_t>(clearance, routerServices().viaClearance(layer));
        }
        const int32_t x = getField(c, ConnCorner::x), y = getField(c, ConnCorner::y);
        // No filter is given here, so a via also finds the pins at the connection's ends.
        gatherInto(widened({x, y, x, y}, reach + clearance), 0, list, viaSeen);
    }
    Seen segmentSeen;
    for (int32_t i = first; i < last; ++i) {
        const uint8_t* a = element(conn, ConnRec::corners, i);
        const int layer = getField(a, ConnCorner::layer);
        if (layer == 0)
            continue;
        // Measured from the centre line: a clearance of 8 and a width of 10 give 8 + 5 = 13.
        const int64_t distance = int64_t(routerServices().traceClearance(layer)) + (getField(a, ConnCorner::width) >> 1);
        const uint8_t* b = element(conn, ConnRec::corners, i + 1);
        QBox box = spanning(getField(a, ConnCorner::x), getField(a, ConnCorner::y), getField(b, ConnCorner::x),
                            getField(b, ConnCorner::y));
        // Kept, because i moves past the centre when the segment is an arc.
        const int32_t segment = i;
        bool arc = false;
        if (i < n - 2 && (getField(b, ConnCorner::flags) & ConnCornerArcCentre)) {
            const ArcBox bounds = arcBounds(connArcAt(conn, i));
            box = {bounds.x1, bounds.y1, bounds.x2, bounds.y2};
            arc = true;
            ++i;
        }
        const uint8_t* s = element(conn, ConnRec::corners, segment);
        const uint8_t* t = element(conn, ConnRec::corners, segment + 1);
        // Round pads and vias are passed over by their distance to a straight segment; an arc
        // is no segment between its corners, so only its box decides.
        Filter f{static_cast<const uint8_t*>(conn), getField(s, ConnCorner::x),
                 getField(s, ConnCorner::y),        getField(t, ConnCorner::x),
                 getField(t, ConnCorner::y),        arc ? INT32_MAX : clamp32(distance)};
        gatherInto(widened(box, distance), layer, list, segmentSeen, f);
    }
}

// Null without a tree. The pointer is good until the tree is closed or built again, which
// MzQTreeUpdateAlt may do.
uint8_t* MzQTreeMarks() {
    return tree ? tree->marks.data() : nullptr;
}

QTreeStats MzQTreeStatistics() {
    return tree ? tree->stats : QTreeStats{};
}

} // namespace pcb
