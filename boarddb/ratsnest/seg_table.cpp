// The segment table of the segment method: connections handed in one at a time (SegAdd) become
// pad, track and via nodes in their net's list, and come back out as connections (SegGet);
// plus the node services and distance rules the segment reconnection shares.
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "boarddb/padstacks.h"
#include "boarddb/ratsnest.h"
#include "boarddb/sym_rec.h"
#include "corner_write.h"
#include "mcr_job.h"
#include "ratsnest_errors.h"
#include "records/db_context.h"
#include "seg_state.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace boarddb::rats {
namespace {

// Net ids the table accepts (the design's net ids are 16-bit and at most this many).
constexpr int32_t kSegMaxNet = 10000;
// Spare list heads when a net id lies beyond the design's net count.
constexpr int32_t kSegTableSpare = 50;

// The result depends on the order of the values, so callers must feed them in a fixed order.
// Unsigned arithmetic simply wraps.
uint64_t segMix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

// The key SegAdd finds repeats by: pads by component and pin, vias by padstack and point,
// segments by layer and their two ends in either order (arcs: start and end as given).
uint64_t segKeyOf(const SegNode& n) {
    // The type goes in first, so a pad and a via with equal numbers start from different values.
    uint64_t h = segMix(0, uint64_t(n.type));
    switch (n.type) {
    case SegType::Pad:
        return segMix(segMix(h, uint16_t(n.comp)), uint16_t(n.pin));
    case SegType::Via:
        return segMix(segMix(segMix(h, uint16_t(n.padstack)), uint32_t(n.x1)), uint32_t(n.y1));
    case SegType::Track:
        break;
    }
    // Packs x into the high half and y into the low half. The casts to uint32_t keep a negative y
    // from spreading into x: (1, -1) becomes 0x00000001FFFFFFFF.
    uint64_t a = (uint64_t(uint32_t(n.x1)) << 32) | uint32_t(n.y1);
    uint64_t b = (uint64_t(uint32_t(n.x2)) << 32) | uint32_t(n.y2);
    // Ordering the ends gives (5,0)-(1,0) and (1,0)-(5,0) the same key. An arc keeps its
    // direction.
    if (!n.arc && b < a)
        std::swap(a, b);
    // Width is left out on purpose of the lookup: a segment handed in again with another width is
    // still found, and SegAdd can then widen the stored one.
    return segMix(segMix(segMix(segMix(h, n.layer), n.arc), a), b);
}

// Decides a repeat exactly, since different nodes may share a hash key. It must stay in step with
// segKeyOf: nodes called equal here need equal keys, or the repeat is looked for in the wrong
// bucket and missed.
bool segSameThing(const SegNode& a, const SegNode& b) {
    if (a.type != b.type)
        return false;
    switch (a.type) {
    case SegType::Pad:
        return a.comp == b.comp && a.pin == b.pin;
    case SegType::Via:
        return a.padstack == b.padstack && a.x1 == b.x1 && a.y1 == b.y1;
    case SegType::Track:
        break;
    }
    if (a.layer != b.layer || a.arc != b.arc)
        return false;
    const bool same = a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
    const bool turned = !a.arc && a.x1 == b.x2 && a.y1 == b.y2 && a.x2 == b.x1 && a.y2 == b.y1;
    return same || turned;
}

// The node already in the net's list that `n` repeats, or kNoNode.
int32_t segFindRepeat(SegState& s, int32_t net, const SegNode& n) {
    // Indexes by net without a check, so segEnsureCapacity must have run for this net.
    auto& seen = s.seen[size_t(net)];
    const auto it = seen.find(segKeyOf(n));
    if (it == seen.end())
        return kNoNode;
    for (int32_t id : it->second)
        if (segSameThing(s.heap[id], n))
            return id;
    return kNoNode;
}

// Puts the node at the head of the net's list and files it under its key. The fields segKeyOf
// reads must not change while the node is in the table, because segForget computes the key again
// to find the entry.
void segPush(SegState& s, int32_t net, SegNode n) {
    n.loose = net == 0 ? 1 : 0;
    n.next = s.table[size_t(net)];
    const int32_t id = s.heap.add(n);
    s.table[size_t(net)] = id;
    s.seen[size_t(net)][segKeyOf(s.heap[id])].push_back(id);
}

// Removes only the lookup entry. Taking the node off the net's list is the caller's part, and the
// node itself stays in the arena.
void segForget(SegState& s, int32_t net, int32_t id) {
    auto& seen = s.seen[size_t(net)];
    const auto it = seen.find(segKeyOf(s.heap[id]));
    if (it == seen.end())
        return;
    std::erase(it->second, id);
    if (it->second.empty())
        seen.erase(it);
}

void segEnsureCapacity(SegState& s, int32_t net) {
    if (s.hasTable && net < int32_t(s.table.size()))
        return;
    const int32_t count = rec::dbHeader().netCount;
    // With 200 nets, net 5 gives capacity 200 and so 201 heads, one being the loose list at 0. Net
    // 300 gives capacity 350, so nearby higher ids do not each force a resize. Growing keeps the
    // heads already there.
    const int32_t capacity = net < count ? count : net + kSegTableSpare;
    s.table.resize(size_t(capacity) + 1, kNoNode);
    s.seen.resize(size_t(capacity) + 1);
    s.hasTable = true;
}

const uint8_t* segCorner(const uint8_t* r, int32_t i) {
    return element(r, ConnRec::corners, i);
}

// Stores only the pad's identity and flags; position, padstack and layer mask are filled in by
// segFillPad when the net is collected.
void segAddPadNode(SegState& s, int32_t net, int32_t comp, int32_t pin, uint16_t flags) {
    SegNode n;
    n.type = SegType::Pad;
    n.comp = int16_t(comp);
    n.pin = int16_t(pin);
    n.flags = flags;
    if (segFindRepeat(s, net, n) != kNoNode)
        return;
    segPush(s, net, n);
}

} // namespace

SegState& segState() {
    // Built at the first call and shared by every user of the segment method from then on.
    static SegState state;
    return state;
}

// Leaves arena, table and lookup maps as they are, so a table can serve one net after another.
void SegState::resetWork() {
    net = width = rule = 0;
    remaining.clear();
    tree.clear();
    padsFound = padChains = converted = 0;
}

// Table and arena go together, because the table's heads and the lookup maps hold arena indices
// that mean nothing once the nodes are gone.
void SegState::releaseAll() {
    resetWork();
    heap.nodes.clear();
    heap.nodes.shrink_to_fit();
    table.clear();
    seen.clear();
    hasTable = false;
}

int32_t segNetWidth(int32_t net) {
    // The table accepts ids beyond the design's nets; those have no net record to read and get
    // width 0.
    if (net < 1 || net > rec::dbHeader().netCount)
        return 0;
    uint8_t r[NetRec::size];
    NetGet(net, r);
    if (const int32_t w = getField(r, NetRec::width))
        return w;
    if (const int32_t w = getField(r, NetRec::minWidth))
        return w;
    return getField(r, NetRec::maxWidth);
}

// Turns style bits into the rule number that segDistance switches on. If several bits are set, the
// first one tested here wins; with none of them set the rule is 0, as for orthogonal.
int32_t segRuleOf(uint8_t style) {
    if (style & NetStyleOrthogonal)
        return 0;
    if (style & NetStyleHorizontal)
        return 1;
    if (style & NetStyleVertical)
        return 2;
    if (style & NetStyleManhattan)
        return 3;
    if (style & NetStyleQuarter)
        return 4;
    return 0;
}

// For dx = 80 and dy = 16, rule 0 gives 96, rule 1 gives 26, rules 2 and 3 give 82, and rule 4
// gives 24. Rule 3 charges the longer side in full and the shorter at an eighth. Division drops
// the remainder, so a dx of 7 costs nothing under rule 1.
int64_t segDistance(int64_t dx, int64_t dy, int32_t rule) {
    dx = std::llabs(dx);
    dy = std::llabs(dy);
    switch (rule) {
    case 1:
        return dy + dx / 8;
    case 2:
        return dx + dy / 8;
    case 3:
        return dy < dx ? dx + dy / 8 : dx / 8 + dy;
    case 4:
        return (dx + dy) / 4;
    default:
        return dx + dy;
    }
}

int64_t segNodeDistance(const SegNode& a, const SegNode& b, int32_t rule, bool layerPenalty) {
    // Measured between start points, so a chain is represented by its head. Widening before the
    // subtraction avoids overflow when the coordinates lie far apart.
    int64_t d = segDistance(int64_t(b.x1) - a.x1, int64_t(b.y1) - a.y1, rule);
    // One unit is just enough to prefer a shared layer between otherwise equal distances.
    if (layerPenalty && !(a.layerMask & b.layerMask))
        ++d;
    return d;
}

// Two tracks need the same layer. A track meets a pad or via when that padstack has copper on the
// track's layer. Two nodes that are both pads or vias never match, so they are joined only through
// a track.
bool segCompatible(const SegNode& a, const SegNode& b) {
    if (a.type == SegType::Track && b.type == SegType::Track)
        return a.layer == b.layer;
    if (a.type != SegType::Track && b.type != SegType::Track)
        return false;
    const SegNode& stack = a.type == SegType::Track ? b : a;
    const SegNode& track = a.type == SegType::Track ? a : b;
    return segPadOn(stack.padstack, track.layer);
}

bool segPadOn(int32_t padstack, int32_t layer) {
    // The range is tested first, so ThruIsDefined is asked only about layers 1 to layerCount.
    return layer >= 1 && layer <= rec::dbHeader().layerCount && ThruIsDefined(padstack, layer) != 0;
}

// The caller sets comp and pin beforehand. When this returns false the node is unchanged.
bool segFillPad(SegNode& n) {
    if (n.comp < 1 || n.comp > rec::dbHeader().compCount)
        return false;
    uint8_t c[CompRec::size];
    CompGet(n.comp, c);
    uint8_t pad[SymPad::size];
    SymGetPad(c, n.pin, pad);
    // Both ends get the pad's position, so reversing a chain does not move its pads.
    n.x1 = n.x2 = getField(pad, SymPad::x);
    n.y1 = n.y2 = getField(pad, SymPad::y);
    n.padstack = int16_t(getField(pad, SymPad::padstack));
    n.layerMask = padMask(n.padstack);
    n.pinType = 0;
    // A component without a package leaves the pin type at 0.
    if (const int32_t package = getField(c, CompRec::package); package > 0) {
        uint8_t p[PackPin::size];
        PackGetPad(package, n.pin, p);
        n.pinType = getField(p, PackPin::pinKind);
    }
    return true;
}

bool segSamePad(const SegNode& a, const SegNode& b) {
    return a.type == SegType::Pad && b.type == SegType::Pad && a.comp == b.comp && a.pin == b.pin;
}

int32_t segChainEnd(int32_t head) {
    SegHeap& h = segState().heap;
    // Relies on the links ending in kNoNode; a chain closed into a ring would never finish.
    while (h[head].link != kNoNode)
        head = h[head].link;
    return head;
}

// For a chain T1, T2, P and tail m, the copies are made in that order and each links to the one
// before: T1 to m, T2 to T1, P to T2. The result reads P, T2, T1, m. The originals keep their
// links, so other paths running through them stay intact.
int32_t segCopyReversed(int32_t from, int32_t tail, bool wholeChain) {
    SegHeap& h = segState().heap;
    int32_t next = tail;
    for (int32_t at = from; at != kNoNode; at = h[at].link) {
        // Copied by value, since adding a node may move the arena's storage and leave a reference
        // dangling.
        SegNode c = h[at];
        std::swap(c.x1, c.x2);
        std::swap(c.y1, c.y2);
        c.link = next;
        c.next = kNoNode;
        next = h.add(c);
        if (!wholeChain && c.type == SegType::Pad)
            break;
    }
    return next;
}

// The default type and layer make this a track on layer 0, which is what unrouted means here. The
// width is the one segBeginNet set for the current net.
int32_t segNewLink(int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t next) {
    SegNode n;
    n.x1 = xa;
    n.y1 = ya;
    n.x2 = xb;
    n.y2 = yb;
    n.width = segState().width;
    n.layerMask = 1;
    // The parameter becomes the chain link, not the list link of the same name.
    n.link = next;
    return segState().heap.add(n);
}

} // namespace boarddb::rats

using namespace boarddb;
using namespace boarddb::rats;

int32_t ReconnDistance(int32_t dx, int32_t dy, int32_t rule) {
    rec::dbHeader(err::DistanceNoDb);
    // The 64-bit sum can exceed the return type: 2000000000 on both axes under rule 0 gives
    // 4000000000, which is returned as INT32_MAX.
    return int32_t(std::min<int64_t>(segDistance(dx, dy, rule), INT32_MAX));
}

// Returns 1 when it filled in a missing net width, otherwise the corner count less one, which is
// -1 for a connection without corners.
int32_t SegAdd(const void* connection) {
    rec::dbHeader(err::SegAddNoDb);
    const auto* r = static_cast<const uint8_t*>(connection);
    const int32_t net = getField(r, ConnRec::net);
    if (net < 0 || net > kSegMaxNet)
        ratsFatal(err::SegAddNet, net);
    SegState& s = segState();
    // Has to come before any lookup or push, as both index the per-net arrays directly.
    segEnsureCapacity(s, net);
    // Bounds the loop below whatever count the record holds; a negative one is taken as no
    // corners.
    const int32_t n = std::clamp<int32_t>(getField(r, ConnRec::cornerCount), 0, ConnRec::maxCorners + 1);
    const auto cornerFlags = [&](int32_t i) { return n > 0 ? getField(segCorner(r, i), ConnCorner::flags) : uint16_t(0); };
    const int32_t fromComp = getField(r, ConnRec::fromComp), toComp = getField(r, ConnRec::toComp);
    if (fromComp > 0)
        segAddPadNode(s, net, fromComp, getField(r, ConnRec::fromPin), cornerFlags(0));
    if (toComp > 0)
        segAddPadNode(s, net, toComp, getField(r, ConnRec::toPin), cornerFlags(n > 0 ? n - 1 : 0));
    int32_t firstPositive = 0, firstWidth = 0;
    bool sawWidth = false;
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* c = segCorner(r, i);
        const int32_t w = getField(c, ConnCorner::width);
        if (!sawWidth) {
            firstWidth = w;
            sawWidth = true;
        }
        // Kept apart from firstWidth, which may be 0. With corner widths 0, 200, 150, firstWidth
        // is 0 and firstPositive is 200, so an unset minimum becomes 200 while an unset maximum
        // stays unset.
        if (firstPositive == 0 && w > 0)
            firstPositive = w;
        if (const uint8_t via = getField(c, ConnCorner::via)) {
            SegNode v;
            v.type = SegType::Via;
            v.padstack = via;
            v.x1 = v.x2 = getField(c, ConnCorner::x);
            v.y1 = v.y2 = getField(c, ConnCorner::y);
            v.flags = getField(c, ConnCorner::flags);
            v.layerMask = 1;
            if (segFindRepeat(s, net, v) == kNoNode)
                segPush(s, net, v);
        }
        const uint8_t layer = getField(c, ConnCorner::layer);
        // The last corner starts no segment, and an unrouted stretch leaves no node. Vias are
        // handled above this test, so one at such a corner is still stored.
        if (i + 1 >= n || layer == 0)
            continue;
        SegNode t;
        t.x1 = getField(c, ConnCorner::x);
        t.y1 = getField(c, ConnCorner::y);
        t.layer = layer;
        t.width = w;
        t.flags = getField(c, ConnCorner::flags);
        t.layerMask = 1;
        const uint8_t* next = segCorner(r, i + 1);
        // The arc's end is two corners on. From i = 1 the centre is corner 2 and the end is corner
        // 3, where the loop goes on with the next segment.
        if ((getField(next, ConnCorner::flags) & ConnCornerArcCentre) && i + 2 < n) {
            t.arc = 1;
            t.cx = getField(next, ConnCorner::x);
            t.cy = getField(next, ConnCorner::y);
            t.flags |= ConnCornerArcCentre;
            next = segCorner(r, i + 2);
            ++i; // the centre corner
        }
        t.x2 = getField(next, ConnCorner::x);
        t.y2 = getField(next, ConnCorner::y);
        // A repeat keeps the larger width: 200 and then 300 leave one node of 300. Its key does
        // not involve the width, so its lookup entry stays valid.
        if (const int32_t old = segFindRepeat(s, net, t); old != kNoNode)
            s.heap[old].width = std::max(s.heap[old].width, t.width);
        else
            segPush(s, net, t);
    }
    // Net 0 and ids beyond the design's nets have no record whose widths could be filled.
    if (net >= 1 && net <= rec::dbHeader().netCount && sawWidth) {
        uint8_t nr[NetRec::size];
        NetGet(net, nr);
        bool filled = false;
        if (getField(nr, NetRec::minWidth) == 0) {
            int32_t w = firstPositive;
            if (w == 0)
                w = getField(nr, NetRec::width);
            if (w == 0)
                w = getField(nr, NetRec::maxWidth);
            if (w != 0) {
                setField(nr, NetRec::minWidth, w);
                filled = true;
            }
        }
        if (getField(nr, NetRec::maxWidth) == 0 && firstWidth != 0) {
            setField(nr, NetRec::maxWidth, firstWidth);
            filled = true;
        }
        // The record is written back only when one of its widths was really missing.
        if (filled) {
            NetPut(net, nr);
            return 1;
        }
    }
    return n - 1;
}

// Takes one connection's worth of pieces off the net's list and returns 1, or returns 0 when the
// list is empty, so repeated calls drain the net.
int32_t SegGet(int32_t net, void* connection) {
    rec::dbHeader(err::SegGetNoDb);
    SegState& s = segState();
    if (!s.hasTable)
        ratsFatal(err::SegGetNoTable, __LINE__);
    if (net < 1 || net > rec::dbHeader().netCount)
        ratsFatal(err::SegGetNet, net);
    if (net >= int32_t(s.table.size()) || s.table[size_t(net)] == kNoNode)
        return 0;
    auto* r = static_cast<uint8_t*>(connection);
    std::memset(r, 0, ConnRec::headerSize);
    setField(r, ConnRec::net, int16_t(net));
    const int32_t id = s.table[size_t(net)];
    const SegNode n = s.heap[id];
    s.table[size_t(net)] = n.next;
    // Once forgotten, the same piece can be handed to SegAdd again without counting as a repeat.
    segForget(s, net, id);
    switch (n.type) {
    case SegType::Pad:
        setField(r, ConnRec::fromComp, n.comp);
        setField(r, ConnRec::fromPin, n.pin);
        writeConnCorner(r, 0, 0, 0, 0, 0, n.flags);
        return 1;
    case SegType::Via:
        // A via comes out as a connection of a single corner without pads.
        writeConnCorner(r, 0, n.x1, n.y1, 0, 0, n.flags);
        setField(element(r, ConnRec::corners, 0), ConnCorner::via, uint8_t(n.padstack));
        setField(r, ConnRec::cornerCount, int16_t(1));
        return 1;
    case SegType::Track:
        break;
    default:
        ratsFatal(err::SegGetNodeType, int32_t(n.type));
    }
    // Corners in reverse order: the end first, then each start going backward.
    struct Crn {
        int32_t x, y, width;
        uint8_t layer;
        uint16_t flags;
    };
    std::vector<Crn> rev;
    auto pushSeg = [&](const SegNode& t) {
        // Only the first segment adds its end point, with no width or layer because nothing leaves
        // it. Each later segment ends where the previous one starts, so that point is already
        // there.
        if (rev.empty())
            rev.push_back({t.x2, t.y2, 0, 0, 0});
        // The centre goes between end and start, so after the final reversal the order is start,
        // centre, end, as SegAdd reads it.
        if (t.arc)
            rev.push_back({t.cx, t.cy, t.width, t.layer, uint16_t(t.flags | ConnCornerArcCentre)});
        rev.push_back({t.x1, t.y1, t.width, t.layer, uint16_t(t.flags & ~ConnCornerArcCentre)});
    };
    pushSeg(n);
    // An arc adds two corners, so room for two is required before another segment is taken.
    while (s.table[size_t(net)] != kNoNode && int32_t(rev.size()) + 2 <= ConnRec::maxCorners) {
        const int32_t nx = s.table[size_t(net)];
        const SegNode& m = s.heap[nx];
        const Crn& first = rev.back();
        // Only the list's head is tried. As the newest node comes first, a connection's segments
        // come off last to first, each ending where the one before it starts. After (0,0)-(10,0),
        // a head of (0,5)-(0,0) fits and the corners become (0,5), (0,0), (10,0). A pad, a via, or
        // a change of layer or width ends the run.
        if (m.type != SegType::Track || m.x2 != first.x || m.y2 != first.y || m.layer != n.layer ||
            m.width != n.width)
            break;
        s.table[size_t(net)] = m.next;
        segForget(s, net, nx);
        pushSeg(m);
    }
    const int32_t count = int32_t(rev.size());
    for (int32_t i = 0; i < count; ++i) {
        // Reads the corners from the back, which restores the direction the segments were stored
        // in.
        const Crn& c = rev[size_t(count - 1 - i)];
        writeConnCorner(r, i, c.x, c.y, c.width, c.layer, c.flags);
    }
    setField(r, ConnRec::cornerCount, int16_t(count));
    return 1;
}
