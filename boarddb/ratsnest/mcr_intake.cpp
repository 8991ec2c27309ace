// How copper enters a job: single pads, vias, segments and arcs, whole connection records
// (normal and frozen), and the edits the layout program makes between adding and computing.
#include "mcr_intake.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/geometry.h"
#include "boarddb/net_rec.h"
#include "boarddb/packages.h"
#include "boarddb/ratsnest.h"
#include "boarddb/record_kinds.h"
#include "mcr_job.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace boarddb::rats {
namespace {

// Allocation sites of the out-of-memory report.
constexpr int32_t kSiteTakeObject = 7830;
// Used by both addSegment and MCRStretchSegments, so this number in a report does not tell which
// of the two ran out.
constexpr int32_t kSiteSegInsert = 7839;
constexpr int32_t kSiteArcInsert = 6846;
constexpr int32_t kSiteViaMain = 10590;
constexpr int32_t kSiteViaPads = 10596;
constexpr int32_t kSitePadMain = 10471;
constexpr int32_t kSitePadPads = 10477;
constexpr int32_t kSitePadFront = 10501;
constexpr int32_t kSiteStretchFront = 8326;
constexpr int32_t kSiteMissingViaFront = 8428;
constexpr int32_t kSiteOverlapFront = 10265;

// Flags every object added gets besides its own (the frozen mark of a frozen intake).
uint32_t g_addFlags = 0;

// The flags start from g_addFlags, so callers have to OR their own flags in; a plain assignment
// would drop the frozen mark of a frozen intake.
McrObj* takeObject() {
    McrObj* o = job().main.take();
    if (!o)
        mcrOutOfMemory(kSiteTakeObject);
    o->ownerId = job().owner;
    o->padIndex = -1;
    o->flags = g_addFlags;
    return o;
}

// Carries the locked and latched marks from a connection corner's flag word into an object's shape
// word, where they sit at other bits.
uint32_t lockBits(uint32_t cornerFlags) {
    return ((cornerFlags & ConnCornerLocked) ? McrShapeLocked : 0) |
           ((cornerFlags & ConnCornerLatched) ? McrShapeLatched : 0);
}

// A pad's or via's box; at the ends of the coordinate range (a route an importer hands over,
// which no file holds) it is held at them instead of wrapping.
void boxAround(McrObj* o, int32_t x, int32_t y, int32_t s) {
    const auto held = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    o->cx = x;
    o->cy = y;
    // The first corner takes the greater x and the smaller y, so xMin comes from x2 and xMax from
    // x1. With x 100, y 50 and s 10 the corners are (110, 40) and (90, 60), and isDuplicate asks
    // for the box 90..110 by 40..60.
    o->x1 = held(int64_t(x) + s);
    o->y1 = held(int64_t(y) - s);
    o->x2 = held(int64_t(x) - s);
    o->y2 = held(int64_t(y) + s);
    o->xMin = o->x2;
    o->xMax = o->x1;
}

void insertOrDie(McrTree& t, McrObj* o, int32_t site) {
    if (!t.insert(o))
        mcrOutOfMemory(site);
}

// The objects touching a connection corner's point on the copper of its via padstack.
std::vector<McrObj*> touchingCorner(const uint8_t* c, int32_t site) {
    const int32_t via = getField(c, ConnCorner::via);
    McrFront* f = temporaryFront(getField(c, ConnCorner::x), getField(c, ConnCorner::y), padSize(via),
                                 padMask(via), site);
    // collectTouching leaves contact bits in the flags of each object it returns. They outlive the
    // temporary front, so the callers clear them once they have read them.
    std::vector<McrObj*> touching = collectTouching(*f);
    freeFront(f);
    return touching;
}

void clearEntryBits(const std::vector<McrObj*>& objects) {
    for (McrObj* o : objects)
        o->flags &= ~McrEntryBits;
}

const uint8_t* cornerOf(const uint8_t* r, int32_t i) {
    return element(r, ConnRec::corners, i);
}

// One end of a connection as the intake sees it. Subnet 0 means the record names no pad there or
// no subnet was given. The pad can be null while the subnet is set, when MCRAddPad gave a subnet
// but made no object; that is why uniteEnds tests the subnets and giveConnId the pads.
struct EndPad {
    McrObj* pad = nullptr;
    uint32_t subnet = 0;
};

// Adds the pad at one end of a connection (component read through the edit store).
EndPad addEndPad(int32_t comp, int32_t pin) {
    EndPad e;
    if (comp == 0 || pin == 0)
        return e;
    uint8_t c[CompRec::size];
    AltGet(DbKind::Comp, comp, c);
    uint8_t pad[SymPad::size];
    SymGetPadFromAlt(c, pin, pad);
    e.subnet = uint32_t(MCRAddPad(comp, pin, getField(pad, SymPad::x), getField(pad, SymPad::y),
                                  getField(pad, SymPad::padstack)));
    // MCRAddPad returns only the subnet and leaves the object, new or already present, in lastPad.
    // It has to be read before the next pad is added, which overwrites it.
    e.pad = job().lastPad;
    return e;
}

// Compares the base subnets held in the pad entries, not the current subnets that unite joins. An
// end without a pad entry makes the answer false.
bool bothEndsOneBase(const uint8_t* r) {
    const McrJob& j = job();
    const int32_t a = padEntryOf(getField(r, ConnRec::fromComp), getField(r, ConnRec::fromPin));
    const int32_t b = padEntryOf(getField(r, ConnRec::toComp), getField(r, ConnRec::toPin));
    return a >= 0 && b >= 0 && j.pads[size_t(a)].baseSubnet == j.pads[size_t(b)].baseSubnet;
}

// The tolerance holds for each axis by itself: (100, 200) and (101, 199) match, (100, 200) and
// (102, 200) do not. The differences are taken in 64 bits so that far apart corners cannot
// overflow.
bool within1(const uint8_t* a, const uint8_t* b) {
    return std::llabs(int64_t(getField(a, ConnCorner::x)) - getField(b, ConnCorner::x)) <= 1 &&
           std::llabs(int64_t(getField(a, ConnCorner::y)) - getField(b, ConnCorner::y)) <= 1;
}

// Adds the copper of the corners (step 6 of the connection intake).
void addCorners(const uint8_t* r, bool frozen) {
    const int32_t n = getField(r, ConnRec::cornerCount);
    const auto addVia = [&](const uint8_t* c) {
        if (getField(c, ConnCorner::via) != 0)
            MCRAddVia(getField(c, ConnCorner::via), getField(c, ConnCorner::x), getField(c, ConnCorner::y),
                      getField(c, ConnCorner::width), getField(c, ConnCorner::layer),
                      getField(c, ConnCorner::flags));
    };
    if (n >= 1)
        addVia(cornerOf(r, 0));
    // A corner's width, layer and flags describe the stretch that leaves it, so each track takes
    // them from prev, while the via belongs to the corner reached. Layer 0 on prev means that no
    // track is added for the stretch.
    for (int32_t i = 1; i < n; ++i) {
        const uint8_t* prev = cornerOf(r, i - 1);
        const uint8_t* c = cornerOf(r, i);
        const uint8_t layer = getField(prev, ConnCorner::layer);
        // An arc takes three corners: start, centre, end. The test against n - 1 guarantees that
        // corner i + 1 exists when the end is read; a centre mark on the last corner is treated as
        // an ordinary corner.
        const bool centre = i < n - 1 && (getField(c, ConnCorner::flags) & ConnCornerArcCentre);
        // On layer 0 the two intakes differ: a normal record steps over the centre, while a frozen
        // one keeps it as a plain corner, whose via is added and from which the next stretch
        // starts.
        if (centre && (!frozen || layer != 0)) {
            if (layer != 0) {
                const uint8_t* end = cornerOf(r, i + 1);
                MCRAddArc(getField(prev, ConnCorner::x), getField(prev, ConnCorner::y),
                          getField(c, ConnCorner::x), getField(c, ConnCorner::y),
                          getField(end, ConnCorner::x), getField(end, ConnCorner::y),
                          getField(prev, ConnCorner::width), int32_t(layerMaskOf(layer)),
                          getField(prev, ConnCorner::flags));
            }
            // Moves on to the arc's end, so the centre's via field is not read and the next
            // stretch starts at the end. With corners 0 to 3 and a centre at 1, the arc runs from
            // 0 to 2 and the next track from 2 to 3.
            ++i;
            c = cornerOf(r, i);
        } else if (layer != 0) {
            MCRAddSeg(getField(prev, ConnCorner::x), getField(prev, ConnCorner::y),
                      getField(c, ConnCorner::x), getField(c, ConnCorner::y),
                      getField(prev, ConnCorner::width), int32_t(layerMaskOf(layer)),
                      getField(prev, ConnCorner::flags));
        }
        addVia(c);
    }
}

void giveConnId(EndPad& a, EndPad& b, int32_t connId) {
    if (a.pad)
        a.pad->connId = uint32_t(connId);
    if (b.pad)
        b.pad->connId = uint32_t(connId);
}

void uniteEnds(const EndPad& a, const EndPad& b) {
    if (a.subnet != 0 && b.subnet != 0)
        job().subnets.unite(a.subnet, b.subnet);
}

// The early answers of the connection intake (zero-length routed records, nets that are not
// reconnected, daisy-chained nets): 1 when the engine takes the record, 0 when it stays, -1
// when its copper is to be added. A frozen record's zero length must be exact.
int16_t keptRecordResult(uint8_t* r, EndPad& a, EndPad& b, int32_t connId, bool frozen) {
    McrJob& j = job();
    const int32_t n = getField(r, ConnRec::cornerCount);
    const bool ecl = j.netMode & NetStyleEclTree;
    uint8_t* c0 = n >= 1 ? element(r, ConnRec::corners, 0) : nullptr;
    const uint8_t* c1 = n >= 2 ? cornerOf(r, 1) : nullptr;
    // The corner count is tested first because c0 and c1 may be null in shorter records.
    const bool zeroLength = n == 2 && (frozen ? getField(c0, ConnCorner::x) == getField(c1, ConnCorner::x) &&
                                                    getField(c0, ConnCorner::y) == getField(c1, ConnCorner::y)
                                              : within1(c0, c1));
    // Zero length joins two pads only if they share a layer. One pad at both ends makes the record
    // redundant and it is taken; two pads with a routed corner keep it. An unrouted record between
    // two different pads falls through to the tests by net mode.
    if (zeroLength && a.pad && b.pad && (a.pad->layers & b.pad->layers)) {
        if (a.pad == b.pad)
            return 1;
        if (getField(c0, ConnCorner::layer) != 0) {
            if (!frozen)
                setField(c0, ConnCorner::width, j.netWidth);
            uniteEnds(a, b);
            giveConnId(a, b, connId);
            if (ecl)
                addPadEdge(a.pad, b.pad, false);
            return 0;
        }
    }
    if (j.netMode & NetStyleNone) {
        uniteEnds(a, b);
        giveConnId(a, b, connId);
        return 0;
    }
    // For a net that is neither left alone nor daisy-chained the record's copper has to enter the
    // job, so the caller goes on to addCorners.
    if (!ecl)
        return -1;
    if (n < 2)
        return 1;
    // Two corners with no layer on the first and no via on either hold no routing, so nothing is
    // lost when the engine takes the record.
    if (n == 2 && getField(c0, ConnCorner::layer) == 0 && getField(c0, ConnCorner::via) == 0 &&
        getField(c1, ConnCorner::via) == 0)
        return 1;
    uniteEnds(a, b);
    giveConnId(a, b, connId);
    // The kept record becomes an edge between its pads, so the tree has to count them as joined
    // already. Both ends on one pad would give an edge from the pad to itself.
    if (a.pad && b.pad && a.pad != b.pad)
        addPadEdge(a.pad, b.pad, true);
    return 0;
}

} // namespace

// Returns the new object, or the one already present that absorbed it, and fresh tells the two
// apart. The result is null when the job is closed or when clipping rejects the segment, so
// callers have to test it.
McrObj* addSegment(int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t width, int32_t layers,
                   uint32_t cornerFlags, bool* fresh) {
    McrJob& j = job();
    if (fresh)
        *fresh = false;
    if (!j.open)
        return nullptr;
    McrObj* o = takeObject();
    mcrSegmentGeometry(o, xa, ya, xb, yb);
    o->width = width;
    o->layers = uint32_t(layers);
    o->kind = McrKind::Segment;
    o->shape |= lockBits(cornerFlags);
    McrObj* existing = nullptr;
    if (isDuplicate(o, &existing)) {
        j.main.release(o);
        return existing;
    }
    if (fresh)
        *fresh = true;
    // Only a track with real width and a definite layer mask is handed to splitInsert. Zero width,
    // mask 0 or -1 and the zero-vertical flag send the segment into the tree whole.
    if (width != 0 && layers != 0 && layers != -1 && !(o->flags & McrZeroVertical))
        splitInsert(o);
    else
        insertOrDie(j.main, o, kSiteSegInsert);
    return o;
}

// More than a test: it clips the object first, and on a match widens the existing object to cover
// the new one. True means that the caller must release its object and not insert it. When clipping
// rejects the object the answer is also true but existing stays null.
bool isDuplicate(McrObj* o, McrObj** existing) {
    McrJob& j = job();
    *existing = nullptr;
    if (!j.main.clip(o))
        return true;
    const McrRect box{o->xMin, o->y1, o->xMax, o->y2};
    McrObj* e = nullptr;
    // A pad is the same as a pad of its comp and pin: when at most one of those meets its box,
    // that one is what the query would find first, and the objects at its point (the pins of
    // every unplaced part stand at one) need not be looked at.
    bool asked = false;
    if (o->kind == McrKind::Pad) {
        int meeting = 0;
        if (const auto own = j.padObjectsOf.find(padKey(o->comp, o->pin)); own != j.padObjectsOf.end())
            for (McrObj* c : own->second)
                if (c != o && c->kind == McrKind::Pad && mcrMeets(c, box) && ++meeting == 1)
                    e = c;
        // With no meeting pad e is still null and the object is new; with one, that pad is the
        // match. With two or more the order of the tree query decides, so the guess is dropped and
        // the query runs.
        asked = meeting <= 1;
        if (!asked)
            e = nullptr;
    }
    if (!asked)
    j.main.queryAll(box, [&](McrObj* c) {
        if (c == o || c->kind != o->kind)
            return 0;
        bool same = false;
        // Pads match by comp and pin whatever their layers. Vias and tracks must also share a
        // layer, so tracks lying on one another on separate layers stay separate objects.
        switch (o->kind) {
        case McrKind::Pad:
            same = c->comp == o->comp && c->pin == o->pin;
            break;
        case McrKind::Via:
            same = c->cx == o->cx && c->cy == o->cy && (c->layers & o->layers);
            break;
        default:
            // Two oblique tracks with the same box may cross instead of lying on one another:
            // the same track has the same ends (and an arc the same centre).
            same = c->x1 == o->x1 && c->y1 == o->y1 && c->x2 == o->x2 && c->y2 == o->y2 &&
                   (o->kind != McrKind::Arc || (c->cx == o->cx && c->cy == o->cy)) && (c->layers & o->layers);
            break;
        }
        if (!same)
            return 0;
        e = c;
        return 1;
    });
    if (!e)
        return false;
    e->width = std::max(e->width, o->width);
    // Only pads and vias take the greater radius. An arc's radius is that of its curve, measured
    // from its centre, and has nothing to do with its copper width.
    if (isPadOrVia(e))
        e->radius = std::max(e->radius, o->radius);
    // The survivor covers the layers of both: vias with masks 0x3 and 0x6 share 0x2 and become one
    // with 0x7.
    e->layers |= o->layers;
    if (e->kind == McrKind::Via && padstackAbsorbs(o->padstack))
        e->padstack = o->padstack;
    *existing = e;
    return true;
}

// The flags stay in force for every object taken until the next call, so a caller that sets them
// has to set 0 afterwards.
void setIntakeFlags(uint32_t flags) {
    g_addFlags = flags;
}

std::vector<McrObj*> collectTouching(McrFront& f) {
    McrJob& j = job();
    std::vector<McrObj*> found;
    // A fresh stamp for each call lets an object that the query reports more than once be
    // collected once, with no pass to reset marks.
    const int32_t stamp = ++j.collectStamp;
    j.main.query(McrRect{int64_t(f.x) - f.reachX, int64_t(f.y) - f.reachX, int64_t(f.x) + f.reachX,
                         int64_t(f.y) + f.reachX},
                 [&](McrObj* o) {
                     if (o->collectStamp == stamp)
                         return 0;
                     if (const uint8_t t = mcrTouch(f, o)) {
                         o->collectStamp = stamp;
                         // The old contact bits are replaced, not added to, so they describe this
                         // front alone. The box query only picks candidates; mcrTouch decides, and
                         // 0 means no contact.
                         o->flags = (o->flags & ~McrEntryBits) | t;
                         found.push_back(o);
                     }
                     return 0;
                 });
    return found;
}

} // namespace boarddb::rats

using namespace boarddb;
using namespace boarddb::rats;

McrObj* MCRAddSeg(int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t width, int32_t layers,
                  uint32_t cornerFlags) {
    return addSegment(xa, ya, xb, yb, width, layers, cornerFlags, nullptr);
}

McrObj* MCRAddArc(int32_t xa, int32_t ya, int32_t cx, int32_t cy, int32_t xb, int32_t yb, int32_t width,
                  int32_t layers, uint32_t cornerFlags) {
    McrJob& j = job();
    if (!j.open)
        return nullptr;
    McrObj* o = takeObject();
    // When one end lies straight above or below the centre and the other level with it, the radius
    // is an exact difference. Other arcs use the distance from the start, cut to a whole number: a
    // start 30 and 40 away from the centre gives 50.
    if (xa == cx && yb == cy)
        o->radius = int32_t(std::llabs(int64_t(ya) - cy));
    else if (xb == cx && ya == cy)
        o->radius = int32_t(std::llabs(int64_t(yb) - cy));
    else
        o->radius = int32_t(std::sqrt(double(int64_t(xa) - cx) * double(int64_t(xa) - cx) +
                                      double(int64_t(ya) - cy) * double(int64_t(ya) - cy)));
    o->x1 = xa;
    o->y1 = ya;
    o->x2 = xb;
    o->y2 = yb;
    // The ends are put in order before the shape and the duplicate test, which both read x1 to y2;
    // from here on xa and xb need not match them.
    mcrOrderEnds(o);
    o->cx = cx;
    o->cy = cy;
    o->width = width;
    o->kind = McrKind::Arc;
    o->layers = uint32_t(layers);
    // Keeps the quadrants that both ends have in common, then adds the lock marks.
    o->shape =
        (mcrQuadrantSet(o->x1, o->y1, cx, cy) & mcrQuadrantSet(o->x2, o->y2, cx, cy)) | lockBits(cornerFlags);
    McrObj* existing = nullptr;
    // Unlike addSegment this returns null for a duplicate, not the existing arc.
    if (isDuplicate(o, &existing)) {
        j.main.release(o);
        return nullptr;
    }
    insertOrDie(j.main, o, kSiteArcInsert);
    return o;
}

McrObj* MCRAddVia(int32_t padstack, int32_t x, int32_t y, int32_t width, int32_t layer,
                  uint32_t cornerFlags) {
    McrJob& j = job();
    if (!j.open)
        return nullptr;
    McrObj* o = takeObject();
    o->padstack = padstack;
    o->kind = McrKind::Via;
    o->flags |= McrEnteredCentre;
    o->layers = padMask(padstack);
    const int32_t s = padSize(padstack);
    boxAround(o, x, y, s);
    o->width = o->radius = s;
    o->shape = (cornerFlags & McrShapeViaMarks) | lockBits(cornerFlags);
    McrObj* existing = nullptr;
    // mergeVia is tried only when no equal via was found. In either case the copper is already
    // represented, so the object goes back to the pool and the caller gets null.
    if (isDuplicate(o, &existing) || mergeVia(o, width, layer)) {
        j.main.release(o);
        return nullptr;
    }
    insertOrDie(j.main, o, kSiteViaMain);
    // Pads and vias are held in two trees, main and padVia, so code that removes one has to deal
    // with both.
    insertOrDie(j.padVia, o, kSiteViaPads);
    splitAtCentre(o);
    return o;
}

int32_t MCRAddPad(int32_t comp, int32_t pin, int32_t x, int32_t y, int32_t padstack) {
    McrJob& j = job();
    if (!j.open)
        return 0;
    // Zeroed so that a pad without a component reads no kind flags and package 0, which on a
    // daisy-chained net makes it a load.
    uint8_t c[CompRec::size] = {};
    if (comp >= 1)
        AltGet(DbKind::Comp, comp, c);
    McrObj* o = takeObject();
    j.lastPad = o;
    o->flags |= McrPadSourced | McrEnteredCentre | McrTip;
    if (getField(c, CompRec::kindFlags) & (CompKindFreeVia | CompKindTestPoint))
        o->flags |= McrFreeViaPad;
    o->kind = McrKind::Pad;
    o->layers = pinMask(padstack);
    o->padstack = padstack;
    // The box reaches just one unit from the centre, 499 to 501 for x 500; the pad's size is
    // carried by width and radius. Duplicate tests therefore look only right around the point.
    boxAround(o, x, y, 1);
    o->width = o->radius = padSize(padstack);
    o->comp = int16_t(comp);
    o->pin = int16_t(pin);
    McrObj* existing = nullptr;
    if (isDuplicate(o, &existing)) {
        j.main.release(o);
        // Null here means that clipping rejected the pad. Its subnet is still asked for, so the
        // connection can be united through it although it has no object.
        if (existing) {
            j.lastPad = existing;
            return int32_t(existing->subnet);
        }
        j.lastPad = nullptr;
        return int32_t(padSubnet(comp, pin, x, y, pinMask(padstack)));
    }
    const uint32_t subnet = padSubnet(comp, pin, x, y, o->layers);
    o->padIndex = padEntryOf(comp, pin);
    setSubnet(o, subnet);
    const bool ecl = j.netMode & NetStyleEclTree;
    if (ecl) {
        uint32_t role = McrEclLoad;
        if (const int32_t package = getField(c, CompRec::package); package > 0) {
            uint8_t p[PackPin::size];
            PackGetPad(package, pin, p);
            const uint8_t kind = getField(p, PackPin::pinKind);
            // The source bit wins over the terminator bit: pin kind 0x5 gives a source, 0x4 a
            // terminator, 0x2 a load.
            role = (kind & 0x1) ? McrEclSource : (kind & 0x4) ? McrEclTerminator : McrEclLoad;
        }
        o->flags |= role;
    }
    insertOrDie(j.main, o, kSitePadMain);
    // isDuplicate answers from this list without asking the tree, so a pad inserted but not listed
    // would be added a second time.
    if (o->kind == McrKind::Pad)
        j.padObjectsOf[padKey(comp, pin)].push_back(o);
    insertOrDie(j.padVia, o, kSitePadPads);
    if (o->flags & McrEclSource)
        j.eclSources.push_back(o);
    if (o->flags & McrEclTerminator)
        j.eclTerminators.push_back(o);
    // Daisy-chained nets work on pads and edges, so their pads get no starting front and do not
    // split the tracks under them.
    if (ecl)
        return int32_t(subnet);
    McrFront* f = takeFront(kSitePadFront);
    placeFront(f, o, McrAtCentre);
    f->flags = McrFrontPadSourced;
    f->subnet = subnet;
    j.mainFronts.pushHead(f);
    splitAtCentre(o);
    return int32_t(subnet);
}

int16_t MCRAddConnView(int32_t connId, int32_t, void* connection) {
    McrJob& j = job();
    if (!j.open)
        return 0;
    auto* r = static_cast<uint8_t*>(connection);
    connId = int16_t(connId);
    EndPad a = addEndPad(getField(r, ConnRec::fromComp), getField(r, ConnRec::fromPin));
    EndPad b = addEndPad(getField(r, ConnRec::toComp), getField(r, ConnRec::toPin));
    // The base subnet of one end is renamed to that of the other in every pad entry. The two
    // values are copied first because the loop rewrites the entries they come from: bases 3, 5, 3
    // with from 3 and to 5 become 5, 5, 5.
    if (getField(r, ConnRec::flags) & ConnFlagUnstored) {
        const int32_t ea = padEntryOf(getField(r, ConnRec::fromComp), getField(r, ConnRec::fromPin));
        const int32_t eb = padEntryOf(getField(r, ConnRec::toComp), getField(r, ConnRec::toPin));
        if (ea >= 0 && eb >= 0) {
            const uint32_t from = j.pads[size_t(ea)].baseSubnet, to = j.pads[size_t(eb)].baseSubnet;
            for (PadEntry& p : j.pads)
                if (p.baseSubnet == from)
                    p.baseSubnet = to;
        }
    }
    if (const int16_t kept = keptRecordResult(r, a, b, connId, false); kept >= 0)
        return kept;
    addCorners(r, false);
    return 1;
}

int16_t MCRAddFrozenConnView(int32_t connId, int32_t viewId, void* connection) {
    McrJob& j = job();
    if (!j.open)
        return 0;
    auto* r = static_cast<uint8_t*>(connection);
    connId = int16_t(connId);
    EndPad a = addEndPad(getField(r, ConnRec::fromComp), getField(r, ConnRec::fromPin));
    EndPad b;
    if (a.pad) {
        b = addEndPad(getField(r, ConnRec::toComp), getField(r, ConnRec::toPin));
        // The pads are marked by hand because they enter before setIntakeFlags is called, and they
        // may be older objects that other copper brought in.
        a.pad->flags |= McrFrozen;
        if (b.pad) {
            b.pad->flags |= McrFrozen;
            setSubnet(b.pad, a.pad->subnet);
        }
        uniteEnds(a, b);
    }
    if (const int16_t kept = keptRecordResult(r, a, b, connId, true); kept >= 0)
        return kept;
    // Set only around addCorners, after the early return above, so no path leaves the frozen mark
    // on for later copper.
    setIntakeFlags(McrFrozen);
    addCorners(r, true);
    setIntakeFlags(0);
    // The record is stored first, then read back by its position so that its flags can be changed
    // and written again. The unstored bit is added when both ends share a base subnet; it is not
    // cleared here otherwise.
    const int32_t position = AltPut(DbKind::Conn, connId, viewId, r);
    AltView view;
    std::vector<uint8_t> stored(ConnRec::bufferSize);
    AltLoad(position, &view, stored.data());
    view.flags = 0;
    uint16_t f = getField(stored.data(), ConnRec::flags);
    if (bothEndsOneBase(stored.data()))
        f |= ConnFlagUnstored;
    setField(stored.data(), ConnRec::flags, f);
    AltStore(&view, stored.data());
    return 0;
}

int32_t MCRStretchSegments(const void* corner, int32_t* newPoint) {
    McrJob& j = job();
    if (!j.open)
        return 0;
    // The list is complete before the tree changes, so a moved copy is not met again in the loop.
    const std::vector<McrObj*> touching =
        touchingCorner(static_cast<const uint8_t*>(corner), kSiteStretchFront);
    int32_t stretched = 0;
    for (McrObj* o : touching) {
        // Read and cleared before the copy is made, so neither the original nor the copy keeps
        // contact bits, and objects that are not segments lose them too.
        const uint32_t entry = o->flags & McrEntryBits;
        o->flags &= ~McrEntryBits;
        if (o->kind != McrKind::Segment)
            continue;
        McrObj* copy = copyObject(o, kSiteStretchFront);
        int32_t xa = o->x1, ya = o->y1, xb = o->x2, yb = o->y2;
        // The end that was touched moves and the other stays: (0, 0) to (100, 0), touched at its
        // second end with new point (100, 50), becomes (0, 0) to (100, 50).
        if (entry & McrAtEnd1) {
            xa = newPoint[0];
            ya = newPoint[1];
        } else {
            xb = newPoint[0];
            yb = newPoint[1];
        }
        mcrSegmentGeometry(copy, xa, ya, xb, yb);
        j.main.remove(o);
        insertOrDie(j.main, copy, kSiteSegInsert);
        ++stretched;
    }
    return stretched;
}

int32_t MCRReplaceMissingVias(const void* corner) {
    McrJob& j = job();
    if (!j.open)
        return 0;
    const auto* c = static_cast<const uint8_t*>(corner);
    const int32_t via = getField(c, ConnCorner::via);
    const std::vector<McrObj*> touching = touchingCorner(c, kSiteMissingViaFront);
    bool haveVia = false, split = false, first = true;
    uint32_t seen = 0;
    for (const McrObj* o : touching) {
        if (o->kind == McrKind::Via)
            haveVia = true;
        if (!isTrack(o))
            continue;
        // A track that shares no layer with those before it needs a via: masks 0x1, 0x1, 0x4 split
        // at the third. The first track is exempt, since nothing has been seen yet.
        if (!first && !(o->layers & seen))
            split = true;
        seen |= o->layers;
        first = false;
    }
    // Done before the early return and before MCRAddVia, so the contact bits are gone on both
    // paths.
    clearEntryBits(touching);
    if (haveVia || !split)
        return 0;
    MCRAddVia(via, getField(c, ConnCorner::x), getField(c, ConnCorner::y), getField(c, ConnCorner::width),
              getField(c, ConnCorner::layer), getField(c, ConnCorner::flags));
    return 1;
}

int32_t MCRViaOverlapsAnotherVia(int32_t x, int32_t y, int32_t padstack) {
    McrJob& j = job();
    if (!j.open || j.drillLayer == 0)
        return 0;
    const int32_t r = drillRadius(padstack) + mcrMils(4);
    const std::vector<McrObj*> vias = viasNear(x, y, r, padMask(padstack), nullptr, kSiteOverlapFront);
    for (const McrObj* e : vias) {
        // r already holds this via's drill radius and the gap of 4 mils. With radii 10 and 12 and
        // a gap of 4 in the same unit, centres 26 apart still count as overlapping and 27 do not.
        if (drillRadius(e->padstack) + r >= DistPointPoint(x, y, e->cx, e->cy))
            return 1;
    }
    return 0;
}
