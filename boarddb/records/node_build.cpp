// The rebuild of a net's connections into pieces that run from node to node: nodes at pads,
// vias, junctions and crossings; routes cut at the nodes; pieces merged through plain nodes,
// joined into one tree by the ratsnest, turned to start at pads, and written back as the net's
// connections in the open edit level.
#include "boarddb/nodes.h"

#include "alt_entries.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_edit.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/geometry.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "conn_access.h"
#include "db_context.h"
#include "node_graph.h"
#include "pad_geometry.h"
#include "ratsnest_hooks.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace boarddb::rec {
namespace {

using Seg = std::vector<uint8_t>;

// A node within this distance of a segment lies on it.
constexpr int32_t kOnSegment = 2;
// Extending pieces through plain nodes gives up after so many steps: a mesh of plain nodes.
constexpr int32_t kMaxExtensions = 100000;

// A rebuild that cannot finish leaves the net as it was.
struct RebuildFailed {
    // Goes into the log after the net's name. The throws in this class happen under build(),
    // before writeBack has put anything into the edit level.
    const char* why;
};

Seg segFrom(const void* rec) {
    // The buffer has room for the largest connection, but only the bytes the record uses are
    // copied; the rest stay zero.
    Seg s(ConnRec::bufferSize);
    std::memcpy(s.data(), rec, size_t(connBytes(rec)));
    return s;
}

Box cornerBox(const Seg& s) {
    Box b = kEmptyBox;
    for (int32_t i = 0, n = connCorners(s.data()); i < n; ++i) {
        const int32_t x = cornerX(s.data(), i), y = cornerY(s.data(), i);
        widen(b, Box{x, y, x, y});
    }
    return b;
}

// Edges count as inside, so boxes that merely touch overlap. Horizontal and vertical routes have
// boxes of no height or width and depend on this.
bool overlaps(const Box& a, const Box& b) {
    return a.left <= b.right && b.left <= a.right && a.bottom <= b.top && b.bottom <= a.top;
}

// Inserts a corner at (x, y) after corner `after`, on the segment that corner starts.
void insertCorner(Seg& s, int32_t after, int32_t x, int32_t y) {
    // `after` must start a segment, so it is at most n - 2. With 4 corners and after = 1, corners
    // 2 and 3 move to 3 and 4 and the new one becomes corner 2.
    const int32_t n = connCorners(s.data());
    if (s.size() < size_t(ConnRec::sizeFor(n + 1)))
        s.resize(size_t(ConnRec::sizeFor(n + 1)));
    std::memmove(connCornerAt(s.data(), after + 2), connCornerAt(s.data(), after + 1),
                 size_t(ConnCorner::size) * size_t(n - after - 1));
    // Copying the corner before it gives the new one the layer and width of the segment being
    // split. Via and flags stay with the old corner alone and are cleared below.
    std::memcpy(connCornerAt(s.data(), after + 1), connCornerAt(s.data(), after), ConnCorner::size);
    setCornerXY(s.data(), after + 1, x, y);
    cornerSet(s.data(), after + 1, ConnCorner::via, uint8_t(0));
    cornerSet(s.data(), after + 1, ConnCorner::flags, uint16_t(0));
    setConnCorners(s.data(), n + 1);
}

// The layer a corner is seen on: its own segment's, else the one arriving at it.
uint8_t cornerSeenLayer(const Seg& s, int32_t i) {
    const int32_t n = connCorners(s.data());
    // The last corner starts no segment, so its own layer is ignored. Three corners on a route
    // with layers 1 and then 2 are seen on 1, 2 and 2. The result is 0 when neither neighbouring
    // segment has a layer.
    const uint8_t own = i < n - 1 ? cornerLayer(s.data(), i) : 0;
    return own != 0 ? own : (i >= 1 ? cornerLayer(s.data(), i - 1) : 0);
}

// The layers a padstack joins: its routing range, else (no layer is marked for routing) the
// layers it has copper on. Both 0 when it has none.
std::pair<uint8_t, uint8_t> padstackSpan(int32_t thru) {
    if (thru < 1 || thru > dbHeader().padstackCount)
        return {0, 0};
    int32_t low = 0, high = 0;
    ThruGetLayerRange(thru, &low, &high);
    if (low == 0) {
        for (int32_t lev = 1, n = dbHeader().layerCount; lev <= n; ++lev) {
            if (ThruIsDefined(thru, lev)) {
                // The result is one range from the lowest to the highest layer with copper: copper
                // on 2 and 5 alone gives 2..5.
                low = low == 0 ? lev : low;
                high = lev;
            }
        }
    }
    return {uint8_t(low), uint8_t(high)};
}

// Holds the rebuild of one net. Nodes and pieces live in the shared graph and name each other by
// id, which is the index plus one. While the rebuild runs, a piece's two pin fields hold working
// node ids and its component fields are 0; writeBack turns them into real components and pins.
class NetRebuild {
public:
    NetRebuild(NodeGraph& g, int32_t net) : g_(g), net_(net) {}

    // Builds the output pieces; false when the net takes no rebuild.
    bool build();
    // Enters the pieces as the net's new connections, from id nextId on.
    void writeBack(int32_t& nextId);

private:
    // Working nodes.
    void select(const Box& window);
    int32_t makeNode(int32_t x, int32_t y, uint8_t low, uint8_t high, int16_t comp, int16_t pin, uint8_t via);
    int32_t nodeAt(int32_t x, int32_t y, uint8_t layer);
    int32_t padNodeAt(int32_t x, int32_t y, uint8_t layer, int16_t comp, int16_t pin);
    void addTerminals(Seg& s);
    void addJunctions(size_t i);
    void cut(const Seg& s);
    // Pieces.
    int32_t add(Seg piece);
    void remove(int32_t id);
    bool duplicate(const Seg& piece) const;
    void mergeThroughPlainNodes();
    void orientFromPads();
    static Seg joined(const Seg& first, const Seg& second, uint8_t via);

    NodeGraph& g_;
    int32_t net_;
    // Editable copies of the net's connections; inputIds_ holds the id of each at the same index,
    // and the two must grow together.
    std::vector<Seg> input_;
    std::vector<int32_t> inputIds_;
    // The ids of the nodes in the last selected window, plus those made since. Node lookups search
    // only here, so select() has to cover a point before makeNode, nodeAt or padNodeAt is asked
    // for it.
    std::vector<int32_t> selection_;
    Box window_{};
};

void NetRebuild::select(const Box& window) {
    window_ = window;
    selection_ = NodeInWindow(window.left, window.bottom, window.right, window.top);
}

// Reuses a selected node at exactly this point when one layer span contains the other, and
// otherwise makes a new one. A plain node on layer 1 that meets a via spanning 1..4 is widened to
// 1..4, takes the via and gains 2 in touch.
int32_t NetRebuild::makeNode(int32_t x, int32_t y, uint8_t low, uint8_t high, int16_t comp, int16_t pin,
                             uint8_t via) {
    for (int32_t id : selection_) {
        WorkNode& n = g_.work[size_t(id) - 1];
        if (n.x != x || n.y != y)
            continue;
        bool take = (n.low <= low && high <= n.high);
        if (!take && low <= n.low && n.high <= high) {
            n.low = low;
            n.high = high;
            take = true;
        }
        take = take || (low == 0 && (n.comp != 0 || n.via != 0));
        // Two pads on one point stay two nodes, so that what joins them is kept.
        if (!take || (comp != 0 && n.comp != 0 && (n.comp != comp || n.pin != pin)))
            continue;
        // A node that gains a pad or a via cuts the routes through it, as a new one would.
        if (comp != 0 && n.comp == 0) {
            n.comp = comp;
            n.pin = pin;
            n.touch = uint8_t(n.touch + 2);
        }
        if (via != 0 && n.via == 0) {
            n.via = via;
            n.touch = uint8_t(n.touch + 2);
        }
        return id;
    }
    // An id of 0 means that no further node can be numbered.
    const int32_t id = NodeCreate(NodeWorkingNet);
    if (id == 0)
        throw RebuildFailed{"more nodes than a node id can name"};
    WorkNode& n = g_.work[size_t(id) - 1];
    n.x = x, n.y = y, n.low = low, n.high = high, n.comp = comp, n.pin = pin, n.via = via;
    // touch weighs how strongly a node breaks routes, and cut() splits where it is above 2. A pad
    // or via starts at 2, so one route touching it makes 3 and is split there; a plain corner of a
    // single route has 1 and is not.
    n.touch = uint8_t((comp != 0 ? 2 : 0) + (via != 0 ? 2 : 0));
    // Joins the selection at once, so the next request for the same point finds this node instead
    // of making a second.
    selection_.push_back(id);
    return id;
}

// The selected pad node of (comp, pin) at the point, else nodeAt.
int32_t NetRebuild::padNodeAt(int32_t x, int32_t y, uint8_t layer, int16_t comp, int16_t pin) {
    // Two pads on one point are two nodes, and nodeAt would return whichever comes first, so the
    // component and pin are matched before falling back to it.
    for (int32_t id : selection_) {
        const WorkNode& n = g_.work[size_t(id) - 1];
        if (n.x == x && n.y == y && n.comp == comp && n.pin == pin)
            return id;
    }
    return nodeAt(x, y, layer);
}

// The selected node at the point whose span holds the layer, else any there, else a new one.
int32_t NetRebuild::nodeAt(int32_t x, int32_t y, uint8_t layer) {
    int32_t any = 0;
    for (int32_t id : selection_) {
        const WorkNode& n = g_.work[size_t(id) - 1];
        if (n.x != x || n.y != y)
            continue;
        if (n.low <= layer && layer <= n.high)
            return id;
        any = any ? any : id;
    }
    return any ? any : makeNode(x, y, layer, layer, 0, 0, 0);
}

void NetRebuild::addTerminals(Seg& s) {
    uint8_t* r = s.data();
    const int32_t n = connCorners(r);
    // The window also brings in nodes made for earlier connections, so connections that meet at a
    // point share its node.
    select(cornerBox(s));
    for (int32_t i = 0; i < n; ++i) {
        // Only the two ends can belong to a component; inner corners are treated as vias or plain
        // corners.
        const bool end = i == 0 || i == n - 1;
        const ConnEnd which = i == 0 ? ConnEnd::From : ConnEnd::To;
        const int32_t comp = end ? getField(r, ConnRec::comp(which)) : 0;
        if (comp >= 1 && comp <= dbHeader().compCount) {
            const int32_t pin = getField(r, ConnRec::pin(which));
            // A pad whose padstack gives no layers falls through and is treated like any other
            // corner.
            if (const auto [low, high] = padstackSpan(CompGetPinPadstack(comp, pin)); low != 0) {
                makeNode(cornerX(r, i), cornerY(r, i), low, high, int16_t(comp), int16_t(pin), 0);
                continue;
            }
        }
        const uint8_t via = cornerVia(r, i);
        // A via without copper is seen as a plain corner.
        if (const auto [low, high] = padstackSpan(via); via != 0 && low != 0) {
            makeNode(cornerX(r, i), cornerY(r, i), low, high, 0, 0, via);
            continue;
        }
        // A corner with no layer on either side gets no node here.
        if (const uint8_t layer = cornerSeenLayer(s, i))
            makeNode(cornerX(r, i), cornerY(r, i), layer, layer, 0, 0, 0);
    }
}

// False only for a plain two-corner link without a layer, which has no copper to cross or to cut.
bool routedInput(const Seg& s) {
    return connCorners(s.data()) > 2 || cornerLayer(s.data(), 0) != 0;
}

// First counts how this connection meets the nodes inside its box, then looks for crossings with
// the connections after it in input_, so a pair is compared once. Corners are inserted on the way,
// which is why the loops read the corner count afresh.
void NetRebuild::addJunctions(size_t i) {
    Seg& s = input_[i];
    const Box box = cornerBox(s);
    select(box);
    for (int32_t id : std::vector<int32_t>(selection_)) {
        WorkNode& node = g_.work[size_t(id) - 1];
        // Links appear only when pieces are added, and that starts with cut(), after all junctions
        // are known.
        if (!node.links.empty())
            fatal(5239773, id);
        bool touched = false;
        for (int32_t j = 0; j + 1 < connCorners(s.data()); ++j) {
            const uint8_t layer = cornerLayer(s.data(), j);
            if (layer == 0 || layer < node.low || layer > node.high)
                continue;
            const int32_t ax = cornerX(s.data(), j), ay = cornerY(s.data(), j);
            const int32_t bx = cornerX(s.data(), j + 1), by = cornerY(s.data(), j + 1);
            // Corners on the node add 1 for the whole connection, however many of its segments
            // start or end there.
            if ((node.x == ax && node.y == ay) || (node.x == bx && node.y == by)) {
                if (!touched)
                    ++node.touch;
                touched = true;
                continue;
            }
            const bool inBox = node.x >= std::min(ax, bx) && node.x <= std::max(ax, bx) &&
                               node.y >= std::min(ay, by) && node.y <= std::max(ay, by);
            // The route runs through the node between two corners. It gets a corner exactly on the
            // node and adds 2, so another route that merely ends there brings the total to 3 and
            // this one is split. The step of j passes over the second half, which starts at the
            // node.
            if (inBox && DistPointSeg(node.x, node.y, ax, ay, bx, by) < kOnSegment) {
                insertCorner(s, j, node.x, node.y);
                node.touch = uint8_t(node.touch + 2);
                ++j;
            }
        }
    }
    for (size_t k = i + 1; k < input_.size(); ++k) {
        Seg& t = input_[k];
        // The box was taken before corners were inserted, but it still holds: a corner goes in
        // only within the bounds of the segment it splits.
        if (!routedInput(t) || !overlaps(box, cornerBox(t)))
            continue;
        for (int32_t a = 0; a + 1 < connCorners(s.data()); ++a) {
            const uint8_t layer = cornerLayer(s.data(), a);
            if (layer == 0)
                continue;
            for (int32_t b = 0; b + 1 < connCorners(t.data()); ++b) {
                if (cornerLayer(t.data(), b) != layer)
                    continue;
                int32_t x = 0, y = 0;
                if (IntLineLineEx(&x, &y, cornerX(s.data(), a), cornerY(s.data(), a),
                                  cornerX(s.data(), a + 1), cornerY(s.data(), a + 1), cornerX(t.data(), b),
                                  cornerY(t.data(), b), cornerX(t.data(), b + 1),
                                  cornerY(t.data(), b + 1)) != IntLineCross)
                    continue;
                const int32_t id = makeNode(x, y, layer, layer, 0, 0, 0);
                WorkNode& node = g_.work[size_t(id) - 1];
                // At least 4 makes cut() split both routes here. Taking the maximum instead of
                // adding keeps the count from growing when the node is met again.
                node.touch = std::max<uint8_t>(node.touch, 4);
                insertCorner(s, a, x, y);
                insertCorner(t, b, x, y);
                break;
            }
        }
    }
}

// Walks the corners with at most one open piece, from startNode on, and closes it at the last
// corner, where the routing stops, or at a node with touch above 2. Corners A, B, C with touch 3
// at B give the pieces A-B and B-C.
void NetRebuild::cut(const Seg& s) {
    const uint8_t* r = s.data();
    const int32_t n = connCorners(r);
    // Routed runs are cut into pieces; the ratsnest joins the rest again.
    if (n == 2 && cornerLayer(r, 0) == 0)
        return;
    select(cornerBox(s));
    Seg piece;
    int32_t startNode = 0, count = 0;
    const auto startAt = [&](int32_t i, int32_t node) {
        piece = Seg(ConnRec::bufferSize);
        // The header comes from the connection, so each piece keeps its other fields; the corner
        // count and the ends are set when it closes.
        std::memcpy(piece.data(), r, ConnRec::headerSize);
        std::memcpy(connCornerAt(piece.data(), 0), connCornerAt(r, i), ConnCorner::size);
        count = 1;
        startNode = node;
    };
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t layer = cornerSeenLayer(s, i);
        // Ends at pads are nodes whatever their layer.
        const bool padEnd = (i == 0 && getField(r, ConnRec::fromComp) != 0) ||
                            (i == n - 1 && getField(r, ConnRec::toComp) != 0);
        const ConnEnd end = i == 0 ? ConnEnd::From : ConnEnd::To;
        // Ends at a component ask for their own pad's node even without a layer. Other corners get
        // a node only if they are seen on a layer, and 0 otherwise.
        const int32_t node = padEnd ? padNodeAt(cornerX(r, i), cornerY(r, i), layer, getField(r, ConnRec::comp(end)),
                                                getField(r, ConnRec::pin(end)))
                             : layer != 0 ? nodeAt(cornerX(r, i), cornerY(r, i), layer)
                                          : 0;
        const bool ownRouted = i < n - 1 && cornerLayer(r, i) != 0;
        if (count == 0) {
            if (ownRouted)
                startAt(i, node);
            continue;
        }
        if (count >= ConnRec::maxCorners)
            throw RebuildFailed{"a piece longer than a connection may be"};
        std::memcpy(connCornerAt(piece.data(), count++), connCornerAt(r, i), ConnCorner::size);
        const bool closes =
            i == n - 1 || !ownRouted || (node != 0 && g_.work[size_t(node) - 1].touch > 2);
        if (!closes)
            continue;
        // A piece needs two different nodes. One that returns to the node it started from joins
        // nothing and is dropped.
        if (count >= 2 && startNode != 0 && node != 0 && node != startNode) {
            setConnCorners(piece.data(), count);
            // The end corner takes the layer and width of the segment arriving at it; writeBack
            // sets both to 0 again. This comes before duplicate(), so that like is compared with
            // like.
            cornerSet(piece.data(), count - 1, ConnCorner::layer, cornerLayer(piece.data(), count - 2));
            cornerSet(piece.data(), count - 1, ConnCorner::width, cornerWidth(piece.data(), count - 2));
            setField(piece.data(), ConnRec::fromComp, int16_t(0));
            setField(piece.data(), ConnRec::fromPin, int16_t(startNode));
            setField(piece.data(), ConnRec::toComp, int16_t(0));
            setField(piece.data(), ConnRec::toPin, int16_t(node));
            if (!duplicate(piece))
                add(std::move(piece));
        }
        count = 0;
        // The corner that closed one piece also opens the next, so neighbouring pieces share the
        // point and the node.
        if (i < n - 1 && ownRouted)
            startAt(i, node);
    }
}

int32_t NetRebuild::add(Seg piece) {
    const int32_t id = addPiece(piece);
    if (id == 0)
        throw RebuildFailed{"more pieces than a piece id can name"};
    return id;
}

// Unlinks the piece from both of its nodes and then empties its slot. The slot stays in place
// because ids are positions, which is why loops over the pieces skip empty ones.
void NetRebuild::remove(int32_t id) {
    Seg& p = g_.pieces[size_t(id) - 1];
    for (ConnEnd end : {ConnEnd::From, ConnEnd::To})
        NodeDeleteConn(NodeWorkingNet, getField(p.data(), ConnRec::pin(end)), id);
    p.clear();
}

// Direction does not matter: a piece from node 3 to node 7 equals one from 7 to 3 along the same
// corners. Pieces between the same nodes by another route are kept.
bool NetRebuild::duplicate(const Seg& piece) const {
    Seg reversed = piece;
    ConnReverse(reversed.data());
    const auto ends = [](const uint8_t* r) {
        return std::pair{getField(r, ConnRec::fromPin), getField(r, ConnRec::toPin)};
    };
    for (const Seg& other : g_.pieces) {
        if (other.empty())
            continue;
        if ((ends(other.data()) == ends(piece.data()) && ConnCmp(other.data(), piece.data())) ||
            (ends(other.data()) == ends(reversed.data()) && ConnCmp(other.data(), reversed.data())))
            return true;
    }
    return false;
}

// The first piece run through the second at the node where the first ends and the second
// starts; the joint takes the node's via. Nothing when the result would pass the corner limit.
Seg NetRebuild::joined(const Seg& first, const Seg& second, uint8_t via) {
    const int32_t n1 = connCorners(first.data()), n2 = connCorners(second.data());
    if (getField(first.data(), ConnRec::toPin) != getField(second.data(), ConnRec::fromPin) ||
        !(cornerX(first.data(), n1 - 1) == cornerX(second.data(), 0) &&
          cornerY(first.data(), n1 - 1) == cornerY(second.data(), 0)))
        fatal(5239608, n1);
    // The joint is counted once, so pieces of 3 and 4 corners make 6.
    if (n1 + n2 - 1 > ConnRec::maxCorners)
        return {};
    Seg out(ConnRec::bufferSize);
    // Takes the header and all but the last corner of the first piece. The joint comes from the
    // second, whose first corner carries the layer and width of the segment leaving it.
    std::memcpy(out.data(), first.data(), size_t(ConnRec::sizeFor(n1 - 1)));
    std::memcpy(connCornerAt(out.data(), n1 - 1), connCornerAt(second.data(), 0),
                size_t(ConnCorner::size) * size_t(n2));
    setConnCorners(out.data(), n1 + n2 - 1);
    setField(out.data(), ConnRec::toPin, getField(second.data(), ConnRec::toPin));
    cornerSet(out.data(), n1 - 1, ConnCorner::via, via);
    return out;
}

Seg oriented(const Seg& piece, ConnEnd end, int32_t node) {
    Seg s = piece;
    // Turns the copy when the asked end is not at the node; the caller must know that the other
    // end is.
    if (getField(s.data(), ConnRec::pin(end)) != node)
        ConnReverse(s.data());
    return s;
}

// Each merge or removed loop leaves one piece fewer, so the passes come to an end; they stop after
// one that changes nothing.
void NetRebuild::mergeThroughPlainNodes() {
    for (bool changed = true; changed;) {
        changed = false;
        for (int32_t id = 1; id <= int32_t(g_.work.size()); ++id) {
            WorkNode& node = g_.work[size_t(id) - 1];
            if (node.fixed() || node.links.size() != 2)
                continue;
            // The ids are copied out because remove() takes them off node.links.
            const int32_t p1 = node.links[0], p2 = node.links[1];
            bool loop = false;
            for (int32_t p : {p1, p2}) {
                const uint8_t* r = g_.pieces[size_t(p) - 1].data();
                // A piece that starts and ends on this node cannot be joined to itself and leads
                // nowhere else, so it is dropped.
                if (getField(r, ConnRec::fromPin) == id && getField(r, ConnRec::toPin) == id) {
                    remove(p);
                    loop = true;
                    break;
                }
            }
            if (loop) {
                changed = true;
                continue;
            }
            Seg out = joined(oriented(g_.pieces[size_t(p1) - 1], ConnEnd::To, id),
                             oriented(g_.pieces[size_t(p2) - 1], ConnEnd::From, id), node.via);
            // Two pieces too long to be one stay apart. `changed` is left alone, or the passes
            // would try them forever.
            if (out.empty())
                continue;
            ConnReduce2(out.data(), ConnReduceLoops);
            remove(p1);
            remove(p2);
            add(std::move(out));
            changed = true;
        }
    }
}

// Turns each piece that has one fixed end to start there, then extends those that stop at a plain
// node through each other piece at that node. With A-X, X-B and X-C around a plain node X, the
// result is A-B and A-C, both holding the stretch A-X.
void NetRebuild::orientFromPads() {
    const auto fixedNode = [&](int32_t node) { return node >= 1 && g_.work[size_t(node) - 1].fixed(); };
    // Pieces are turned to start at a pad; one that runs from pad to pad keeps its direction.
    for (Seg& p : g_.pieces) {
        if (!p.empty() && fixedNode(getField(p.data(), ConnRec::toPin)) &&
            !fixedNode(getField(p.data(), ConnRec::fromPin)))
            ConnReverse(p.data());
    }
    std::vector<bool> stuck(g_.pieces.size() + 1, false);
    for (int32_t steps = 0;; ++steps) {
        if (steps > kMaxExtensions)
            throw RebuildFailed{"pieces that do not settle between pads"};
        int32_t found = 0;
        for (int32_t id = 1; id <= int32_t(g_.pieces.size()) && !found; ++id) {
            const Seg& p = g_.pieces[size_t(id) - 1];
            if (!p.empty() && (size_t(id) >= stuck.size() || !stuck[size_t(id)]) &&
                fixedNode(getField(p.data(), ConnRec::fromPin)) &&
                !fixedNode(getField(p.data(), ConnRec::toPin)))
                found = id;
        }
        if (!found)
            return;
        const int32_t through = getField(g_.pieces[size_t(found) - 1].data(), ConnRec::toPin);
        WorkNode& node = g_.work[size_t(through) - 1];
        // A copy, since the removals and additions below change the node's own list.
        std::vector<int16_t> others = node.links;
        std::erase(others, int16_t(found));
        if (others.empty()) {
            // A pad's stub that leads nowhere stays as it is.
            stuck.resize(g_.pieces.size() + 1, false);
            stuck[size_t(found)] = true;
            continue;
        }
        // Held by value because add() can grow the piece list and move its elements.
        const Seg from = g_.pieces[size_t(found) - 1];
        for (int16_t q : others) {
            Seg out = joined(from, oriented(g_.pieces[size_t(q) - 1], ConnEnd::From, through), node.via);
            // Unlike the merge, this gives up the whole net: `found` is removed after the loop, so
            // skipping one branch would lose its connection.
            if (out.empty())
                throw RebuildFailed{"a joined piece longer than a connection may be"};
            remove(q);
            if (!duplicate(out))
                add(std::move(out));
        }
        remove(found);
    }
}

// Puts an end corner at a component onto the pad's centre, where the pad's node stands.
void snapEndToPad(Seg& s, ConnEnd end) {
    // makeNode matches points exactly, so two connections ending at different spots on one pad
    // would otherwise get two nodes.
    const int32_t comp = getField(s.data(), ConnRec::comp(end));
    const int32_t pin = getField(s.data(), ConnRec::pin(end));
    if (comp < 1 || comp > dbHeader().compCount)
        return;
    uint8_t c[CompRec::size];
    AltGet(DbKind::Comp, comp, c);
    const int32_t fp = getField(c, CompRec::footprint);
    // A pin the footprint does not have leaves the corner where it is.
    if (fp < 1 || fp > dbHeader().footprintCount || pin < 1 || pin > SymPadsFromAlt(fp))
        return;
    uint8_t pad[SymPad::size];
    SymGetPadFromAlt(c, pin, pad);
    const int32_t at = end == ConnEnd::From ? 0 : connCorners(s.data()) - 1;
    setCornerXY(s.data(), at, getField(pad, SymPad::x), getField(pad, SymPad::y));
}

bool NetRebuild::build() {
    const uint8_t* netRecord = static_cast<const uint8_t*>(NetGetPtr(net_));
    if ((getField(netRecord, NetRec::flags) & (NetFlagDisabled | NetFlagNoReconnect)) ||
        getField(netRecord, NetRec::style) == NetStyleNone)
        return false;
    // The graph is shared between nets and still holds the nodes of the last rebuild.
    g_.work.clear();
    g_.pieces.clear();
    for (int32_t c = ConnNetFirst(net_); c != 0; c = ConnNetNext(c)) {
        // Connections already marked deleted in the edit store take no part and are not marked
        // again by writeBack.
        if (const int32_t pos = AltFind(DbKind::Conn, c); pos != 0 && altItem(pos).deleted())
            continue;
        std::vector<uint8_t> rec(ConnRec::bufferSize);
        AltGet(DbKind::Conn, c, rec.data());
        // Too short to hold a segment. It is not entered in inputIds_ either, so writeBack leaves
        // it alone.
        if (connCorners(rec.data()) < 2)
            continue;
        Seg s = segFrom(rec.data());
        snapEndToPad(s, ConnEnd::From);
        snapEndToPad(s, ConnEnd::To);
        ConnReduce2(s.data(), ConnReduceLoops);
        input_.push_back(std::move(s));
        inputIds_.push_back(c);
    }
    // The three passes must stay apart: junctions need the pads, vias and corners of all
    // connections, and cutting needs the final touch counts.
    for (Seg& s : input_)
        addTerminals(s);
    for (size_t i = 0; i < input_.size(); ++i) {
        if (routedInput(input_[i]))
            addJunctions(i);
    }
    for (const Seg& s : input_)
        cut(s);
    mergeThroughPlainNodes();
    joinNodeTrees(net_);
    // Pieces added by joinNodeTrees can leave plain nodes with two links, so the merge runs again
    // before the pieces are oriented.
    mergeThroughPlainNodes();
    orientFromPads();
    for (const Seg& p : g_.pieces) {
        if (p.empty())
            continue;
        for (ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
            const int32_t node = getField(p.data(), ConnRec::pin(end));
            // writeBack takes each end's component and pin from its node, so both ends must stand
            // on a fixed node before anything is written.
            if (node < 1 || !g_.work[size_t(node) - 1].fixed())
                throw RebuildFailed{"a piece that does not reach a pad"};
        }
    }
    return true;
}

void NetRebuild::writeBack(int32_t& nextId) {
    std::vector<uint8_t> rec(ConnRec::bufferSize);
    for (int32_t c : inputIds_) {
        // Read again from the edit store, because the copies in input_ were snapped, reduced and
        // given extra corners.
        AltGet(DbKind::Conn, c, rec.data());
        // The net's node tables no longer link the connections that leave.
        for (ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
            const int32_t node = getField(rec.data(), ConnRec::pin(end));
            // An end without a component holds a node number of the net's own tables, not of the
            // working set.
            if (getField(rec.data(), ConnRec::comp(end)) == 0 && node >= 1 && node <= NodeGetMax(net_))
                NodeDeleteConn(net_, node, c);
        }
        altPutMarked(DbKind::Conn, c, rec.data(), kAltViewDelete);
    }
    for (Seg& p : g_.pieces) {
        if (p.empty())
            continue;
        for (ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
            const WorkNode& node = g_.work[size_t(getField(p.data(), ConnRec::pin(end))) - 1];
            // From here on the pin fields are real pins and no longer lead to working nodes, so
            // the pieces cannot be used as a graph afterwards.
            setField(p.data(), ConnRec::comp(end), node.comp);
            setField(p.data(), ConnRec::pin(end), node.pin);
        }
        const int32_t last = connCorners(p.data()) - 1;
        // The last corner starts no segment, so the layer and width that cut() put there are
        // cleared.
        cornerSet(p.data(), last, ConnCorner::layer, uint8_t(0));
        cornerSet(p.data(), last, ConnCorner::width, 0);
        // nextId holds the last id given out and is shared with the caller: with 120 on entry, the
        // first new connection is 121.
        altPutMarked(DbKind::Conn, ++nextId, p.data(), kAltViewNew);
    }
}

// The working set goes once a rebuild is done; the nodes stay for a look, without links.
void releaseWork(NodeGraph& g) {
    g.pieces.clear();
    for (WorkNode& n : g.work)
        n.links.clear();
}

void checkNet(int32_t net) {
    if (net < 1 || net > dbHeader().netCount)
        fatal(5239645, net);
}

// Rebuilds the net's connections in the open edit level (a level of its own when none is open),
// new connections taking ids from nextId + 1 on.
void nodeBuildNet(int32_t net, int32_t& nextId) {
    NodeGraph& g = nodeGraph(5239650);
    checkNet(net);
    // A level opened here is closed at the end after a failed rebuild too, since RebuildFailed is
    // caught in between.
    const bool own = AltGetDepth() == 0;
    if (own)
        AltPush();
    NetRebuild rebuild(g, net);
    try {
        if (rebuild.build())
            rebuild.writeBack(nextId);
    } catch (const RebuildFailed& failed) {
        const std::string text =
            std::string(nameText(getField(NetGetPtr(net), NetRec::name))) + ": " + failed.why;
        logLine("NodeBuildNet: net left as it was: ", text.c_str());
    }
    releaseWork(g);
    if (own)
        AltPop(1);
}

} // namespace

BOARDDB_API void NodeBuildNet(int32_t net) {
    // Starts above both the stored connections and those held in the edit store, so new ids do not
    // meet pending ones.
    int32_t next = std::max<int32_t>(dbHeader(5239650).connCount, altHighestId(DbKind::Conn, true));
    nodeBuildNet(net, next);
}

BOARDDB_API void NodeBuildAll(void) {
    NodeGraph& g = nodeGraph(5239670);
    // Unlike NodeBuildNet, this needs an edit level that the caller has opened.
    if (AltGetDepth() == 0)
        fatal(5239673, 0);
    // One counter runs through all nets, so the new connections of one net do not take ids given
    // to another.
    int32_t next = std::max<int32_t>(dbHeader().connCount, altHighestId(DbKind::Conn, true));
    for (int32_t net = 1, n = dbHeader().netCount; net <= n; ++net)
        nodeBuildNet(net, next);
    g.work.clear();
    g.pieces.clear();
}

} // namespace boarddb::rec
