/*
 * Keeps the working state of one net's reconnection, with the small operations that the engine's
 * steps use to change it. openJob wipes that state, loads the net record, derives the tolerances
 * and creates both trees; MCRCleanup runs a requested via conversion while the job still stands,
 * then wipes again. Between the two, fronts spread over objects and links record where they meet,
 * while Subnets tracks which pads and objects are already joined. Fronts and links come from the
 * main tree's misc pool and are recycled through free lists, so they belong to a single job.
 */
#include "mcr_job.h"

#include "boarddb/conn_rec.h"
#include "boarddb/layers.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/ratsnest.h"
#include "mcr_free_vias.h"
#include "ratsnest_errors.h"
#include "records/db_context.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace boarddb::rats {
namespace {

// Layer flags that keep a layer's pads out of a padstack's copper: plane-like and reference
// layers.
constexpr int16_t kNonRoutingLayerFlags = 0x36;
// Allocation sites of the out-of-memory report.
constexpr int32_t kSiteSubnetWrap = 1628;
constexpr int32_t kSiteLink = 2201;

// Padstack copper by padstack id, valid for one job (the generation).
struct PadCopper {
    int32_t generation = 0;
    uint32_t mask = 0;
    int32_t size = 0;
};
std::vector<PadCopper> g_padCopper;
int32_t g_padGeneration = 0;

// The reference points into g_padCopper, which a later call may resize, so callers read one field
// at once and do not keep it.
const PadCopper& padCopperOf(int32_t padstack) {
    static const PadCopper none{};
    if (padstack < 1 || padstack > rec::dbHeader().padstackCount)
        return none;
    if (size_t(padstack) >= g_padCopper.size())
        g_padCopper.resize(size_t(padstack) + 64);
    PadCopper& pc = g_padCopper[size_t(padstack)];
    // An entry left from an earlier generation fails this test and is worked out again below.
    if (pc.generation == g_padGeneration)
        return pc;
    pc = PadCopper{g_padGeneration, 0, 0};
    const auto* thru = static_cast<const uint8_t*>(ThruGetPtr(padstack));
    int32_t a = 0, b = 0;
    for (int32_t lev = 1, n = std::min<int32_t>(rec::dbHeader().layerCount, LevRec::maxLayers); lev <= n;
         ++lev) {
        const auto* layer = static_cast<const uint8_t*>(LevGetPtr(lev));
        if (getField(layer, LevRec::flags) & kNonRoutingLayerFlags)
            continue;
        const uint8_t* pad = element(thru, ThruRec::pads, lev);
        if (getField(pad, ThruPad::shape) == ThruShapeNone)
            continue;
        // Layer 1 is bit 0, so copper on layers 1 and 3 gives mask 5.
        pc.mask |= 1u << (lev - 1);
        // The maxima run over all counted layers, not per layer: pads of 40 by 20 and 30 by 50
        // give a = 40, b = 50 and a size of 40.
        a = std::max({a, getField(pad, ThruPad::extent(0)), getField(pad, ThruPad::extent(2))});
        b = std::max({b, getField(pad, ThruPad::extent(1)), getField(pad, ThruPad::extent(3))});
    }
    pc.size = std::min(a, b);
    return pc;
}

// The first layer whose nickname is the text, 0 when none.
int32_t layerByNickname(const char* nickname) {
    for (int32_t lev = 1, n = rec::dbHeader().layerCount; lev <= n; ++lev) {
        const auto* layer = static_cast<const uint8_t*>(LevGetPtr(lev));
        const int32_t name = getField(layer, LevRec::nickname);
        if (name != 0 && strcasecmp(NameStr(NameId(name)), nickname) == 0)
            return lev;
    }
    return 0;
}

// Halves go away from zero (2.5 gives 3, -2.5 gives -3), and values beyond the int32_t range stop
// at its ends, where a plain cast would be undefined.
int32_t roundAway(double v) {
    const double r = v < 0 ? v - 0.5 : v + 0.5;
    if (r >= 2147483647.0)
        return 2147483647;
    if (r <= -2147483648.0)
        return -2147483647 - 1;
    return int32_t(r);
}

// The lists, free lists and pending links are dropped together with the main tree, whose pool they
// were allocated from; carrying them over would hand old nodes to the next job. The net's values
// and tolerances stay until openJob overwrites them.
void resetJobState(McrJob& j) {
    j.main.free();
    j.padVia.free();
    j.lastPad = nullptr;
    j.eclSources.clear();
    j.eclTerminators.clear();
    j.mainFronts = j.secondFronts = j.thirdFronts = FrontList{};
    j.freeFronts = nullptr;
    j.pending = j.freeLinks = nullptr;
    j.splitWork = nullptr;
    j.splitStamp = 0;
    j.pads.clear();
    // Clearing a map sweeps and keeps its buckets, which every later clear would sweep again:
    // a job after a large net would pay for that net's pads. (Assigning `{}` is the
    // initializer-list assignment, itself such a clear.)
    if (j.padIndexOf.bucket_count() > 256)
        decltype(j.padIndexOf)().swap(j.padIndexOf);
    else
        j.padIndexOf.clear();
    if (j.padObjectsOf.bucket_count() > 256)
        decltype(j.padObjectsOf)().swap(j.padObjectsOf);
    else
        j.padObjectsOf.clear();
    j.subnets.reset();
    j.collectStamp = 0;
    j.owner = 0;
    j.open = false;
}

} // namespace

McrJob& job() {
    static McrJob j;
    return j;
}

McrSwitches& switches() {
    static McrSwitches s;
    return s;
}

void FrontList::pushHead(McrFront* f) {
    f->prev = nullptr;
    f->next = head;
    if (head)
        head->prev = f;
    head = f;
}

// Both pointers of f are cleared at the end, so unlinking the same front twice in a row leaves the
// list as it was.
void FrontList::unlink(McrFront* f) {
    if (f->prev)
        f->prev->next = f->next;
    else if (head == f)
        head = f->next;
    if (f->next)
        f->next->prev = f->prev;
    f->prev = f->next = nullptr;
}

// Slot 0 of each array is a filler, so subnet numbers index directly and 0 can mean no subnet.
// Object lists end in -1 because 0 is a real index into nodes_.
void Subnets::reset() {
    classOf_.assign(1, 0);
    nextInClass_.assign(1, 0);
    objectHead_.assign(1, -1);
    rep_.assign(1, 0);
    first_.assign(1, 0);
    last_.assign(1, 0);
    size_.assign(1, 0);
    pads_.assign(1, 0);
    frontier_.clear();
    frontier_.resize(1);
    nodes_.clear();
    counter_ = 0;
}

uint32_t Subnets::issue() {
    // Numbers stay below McrSubnetNone because valid() and unite() test it as a bit mask.
    if (counter_ + 1 >= McrSubnetNone)
        return 0;
    // Each array grows by one, keeping s a valid index in all of them; the new class holds just s
    // and is its own representative.
    const uint32_t s = ++counter_;
    classOf_.push_back(s);
    nextInClass_.push_back(0);
    objectHead_.push_back(-1);
    rep_.push_back(s);
    first_.push_back(s);
    last_.push_back(s);
    size_.push_back(1);
    pads_.push_back(0);
    frontier_.emplace_back();
    return s;
}

// The class id and the representative can differ after a union, so callers must compare results of
// find, never raw subnet numbers.
uint32_t Subnets::find(uint32_t s) const {
    return valid(s) ? rep_[classOf_[s]] : 0;
}

// Example: with classes {1} and {2, 3}, unite(1, 2) relabels 1 into class 2 because that is
// larger, chains 2, 3, 1, and sets rep_[2] to 1, so find(3) now gives 1.
uint32_t Subnets::unite(uint32_t a, uint32_t b) {
    if (a & McrSubnetNone)
        a = 0;
    if (b & McrSubnetNone)
        b = 0;
    // When one side has no subnet, the other comes back as given, not resolved to its
    // representative; two missing sides give 0.
    if (a == 0 || !valid(a))
        return b;
    if (b == 0 || !valid(b))
        return a;
    const uint32_t ca = classOf_[a], cb = classOf_[b];
    const uint32_t keep = rep_[ca];
    if (ca == cb)
        return keep;
    const uint32_t big = size_[ca] >= size_[cb] ? ca : cb;
    const uint32_t small = big == ca ? cb : ca;
    for (uint32_t n = first_[small]; n != 0; n = nextInClass_[n])
        classOf_[n] = big;
    // The splice needs the old tail of the larger class, so it must come before last_[big] moves.
    nextInClass_[last_[big]] = first_[small];
    last_[big] = last_[small];
    size_[big] += size_[small];
    pads_[big] += pads_[small];
    frontier_[big].merge(frontier_[small]);
    // The smaller class's own slots keep their old values, but no number maps to them any more.
    rep_[big] = keep;
    return keep;
}

void Subnets::clearFrontiers() {
    for (ClassFrontier& f : frontier_)
        f.clear();
}

int32_t Subnets::padCount(uint32_t s) const {
    return valid(s) ? pads_[classOf_[s]] : 0;
}

void Subnets::countPad(uint32_t s) {
    if (valid(s))
        ++pads_[classOf_[s]];
}

// Nodes are only appended. One that went stale when its object changed subnet is skipped by
// forEachObject, which also visits an object noted twice just once. Links are indexes because
// nodes_ may move as it grows.
void Subnets::noteObject(McrObj* o) {
    const uint32_t s = o->subnet;
    if (!valid(s))
        return;
    nodes_.push_back(MemberNode{o, objectHead_[s]});
    objectHead_[s] = int32_t(nodes_.size() - 1);
}

void mcrOutOfMemory(int32_t site) {
    engineFault(EngineFault::OutOfMemory, site);
}

// Needs inchesPerBase to be set: at 1e-4, 250 mils become 2500 units.
int32_t mcrMils(double v) {
    return roundAway(v / 1000.0 / job().inchesPerBase);
}

int32_t mcrTenthMils(double v) {
    return roundAway(v / 10000.0 / job().inchesPerBase);
}

// Raising the generation makes each stored entry stale without touching it.
void forgetPadCopper() {
    ++g_padGeneration;
}

uint32_t padMask(int32_t padstack) {
    return padCopperOf(padstack).mask;
}

uint32_t pinMask(int32_t padstack) {
    if (const uint32_t mask = padMask(padstack))
        return mask;
    uint32_t routing = 0;
    for (int32_t lev = 1, n = std::min<int32_t>(rec::dbHeader().layerCount, LevRec::maxLayers); lev <= n;
         ++lev)
        if (!(getField(static_cast<const uint8_t*>(LevGetPtr(lev)), LevRec::flags) & kNonRoutingLayerFlags))
            routing |= 1u << (lev - 1);
    // The result is never 0, since mcrTouch rejects an object that shares no layer with the front.
    return routing ? routing : McrAllLayers;
}

int32_t padSize(int32_t padstack) {
    return padCopperOf(padstack).size;
}

// Gives 0 when the design has no layer nicknamed DRL; otherwise it averages two opposite extents,
// so 12 and 15 give 13.
int32_t drillRadius(int32_t padstack) {
    const int32_t drill = job().drillLayer;
    if (drill == 0 || padstack < 1 || padstack > rec::dbHeader().padstackCount)
        return 0;
    uint8_t pad[ThruPad::size];
    ThruGetLev(padstack, drill, pad);
    return (getField(pad, ThruPad::extent(0)) + getField(pad, ThruPad::extent(2))) / 2;
}

namespace {
// An id out of range reads as no flags, which makes it freeable and not absorbing.
int16_t padstackFlags(int32_t padstack) {
    if (padstack < 1 || padstack > rec::dbHeader().padstackCount)
        return 0;
    return getField(static_cast<const uint8_t*>(ThruGetPtr(padstack)), ThruRec::flags);
}
} // namespace

bool padstackIsFreeable(int32_t padstack) {
    return !(padstackFlags(padstack) & 1);
}

bool padstackAbsorbs(int32_t padstack) {
    return padstackFlags(padstack) & 1;
}

// The index wraps at 32 to keep the shift defined: layer 33 gives bit 0, and layer 0 gives bit 31.
uint32_t layerMaskOf(uint32_t layer) {
    return 1u << ((layer - 1) & 31);
}

int32_t lowestLayer(uint32_t mask) {
    for (int32_t l = 1; l <= 32; ++l)
        if (mask & (1u << (l - 1)))
            return l;
    return 0;
}

// A recycled front is wiped only after its next pointer has moved the free list on. Running out of
// memory does not return, so the result is never null.
McrFront* takeFront(int32_t site) {
    McrJob& j = job();
    McrFront* f = j.freeFronts;
    if (f)
        j.freeFronts = f->next;
    else
        f = static_cast<McrFront*>(j.main.miscPool().alloc(1, sizeof(McrFront)));
    if (!f)
        mcrOutOfMemory(site);
    *f = McrFront{};
    f->foundDist2 = McrInfiniteDist2;
    return f;
}

// Reuses f->next for the free list, so a front must be unlinked from its own list first, as
// emptyFronts does.
void freeFront(McrFront* f) {
    McrJob& j = job();
    f->prev = nullptr;
    f->next = j.freeFronts;
    j.freeFronts = f;
}

void emptyFronts(FrontList& list) {
    while (McrFront* f = list.head) {
        list.unlink(f);
        freeFront(f);
    }
}

// Pads and vias match within 1 unit on each axis, track ends only exactly. If both ends of a track
// lie on the front, end 1 is reported. The centre distance is taken in 64 bits so that far-apart
// coordinates cannot overflow.
uint8_t mcrTouch(const McrFront& f, const McrObj* o) {
    if (!(o->layers & f.layers))
        return 0;
    if (isPadOrVia(o))
        return std::llabs(int64_t(o->cx) - f.x) <= 1 && std::llabs(int64_t(o->cy) - f.y) <= 1 ? McrAtCentre
                                                                                              : 0;
    if (o->x1 == f.x && o->y1 == f.y)
        return McrAtEnd1;
    if (o->x2 == f.x && o->y2 == f.y)
        return McrAtEnd2;
    return 0;
}

// Any kind other than the two ends, 0 included, gives the centre.
void pointAt(const McrObj* o, uint8_t kind, int32_t& x, int32_t& y) {
    if (kind == McrAtEnd1) {
        x = o->x1;
        y = o->y1;
    } else if (kind == McrAtEnd2) {
        x = o->x2;
        y = o->y2;
    } else {
        x = o->cx;
        y = o->cy;
    }
}

// Writing o->subnet directly would hide the object from forEachObject, which finds objects only
// through the nodes noted here.
void setSubnet(McrObj* o, uint32_t s) {
    o->subnet = s;
    job().subnets.noteObject(o);
}

McrObj* copyObject(const McrObj* o, int32_t site) {
    McrObj* c = job().main.take();
    if (!c)
        mcrOutOfMemory(site);
    *c = *o;
    // The assignment also copied o's list links, which belong to o's place and not to the copy.
    c->next = c->prev = nullptr;
    // The copied subnet number alone does not list the copy in its class; it has to be noted as an
    // object of its own.
    if (c->subnet != 0)
        setSubnet(c, c->subnet);
    return c;
}

void removeObject(McrObj* o) {
    McrJob& j = job();
    // Pads and vias stand in both trees; the pad-and-via tree must not keep a pointer to an
    // object the main tree hands out again.
    if (isPadOrVia(o))
        j.padVia.forget(o);
    if (o->kind == McrKind::Pad)
        if (const auto own = j.padObjectsOf.find(padKey(o->comp, o->pin)); own != j.padObjectsOf.end())
            std::erase(own->second, o);
    // Comes last, because the steps above still read the object's kind, component and pin.
    j.main.remove(o);
}

// The new front stands at the end opposite the entry: a track from (0, 0) to (100, 0) entered at
// end 1 gets its front at (100, 0). Pads and vias keep it at the centre.
McrFront* spawnFront(FrontList& list, McrFront* f, McrObj* o, uint8_t t, bool dedupe) {
    const uint8_t endKind = (t & McrAtEnd2) ? McrAtEnd1 : (t & McrAtEnd1) ? McrAtEnd2 : McrAtCentre;
    int32_t x, y;
    pointAt(o, endKind, x, y);
    // Checked before anything is changed, so a null result leaves o, f and the list untouched.
    if (dedupe) {
        for (McrFront* g = list.head; g; g = g->next)
            if (g->x == x && g->y == y && g->layers == o->layers)
                return nullptr;
    }
    McrFront* n = takeFront(2103);
    // The tip moves on from the previous object to o, and parent records the way back that
    // markRoot follows.
    if (f && f->obj) {
        f->obj->flags &= ~McrTip;
        o->parent = f->obj;
        // Must run before placeFront, which copies o->padIndex into the new front.
        if (f->obj->flags & McrPadSourced) {
            n->flags |= McrFrontPadSourced;
            o->flags |= McrPadSourced;
            o->padIndex = f->obj->padIndex;
        }
    }
    // A front without an object still passes on its subnet. o takes it over outright; no classes
    // are united here.
    if (f) {
        setSubnet(o, f->subnet);
        n->subnet = f->subnet;
    }
    o->flags = (o->flags & ~(McrEntryBits | McrTip)) | t | McrTip;
    placeFront(n, o, endKind);
    list.pushHead(n);
    return n;
}

void placeFront(McrFront* f, McrObj* o, uint8_t endKind) {
    pointAt(o, endKind, f->x, f->y);
    f->endKind = endKind;
    f->obj = o;
    f->reachX = f->reachY = o->width;
    f->layers = o->layers;
    f->padIndex = o->padIndex;
}

// The link copies the front's point, object and end kind instead of pointing to the front, so it
// stays meaningful after the front is recycled.
void addLink(McrFront* f, McrObj* o, uint8_t t, bool clearTips) {
    McrJob& j = job();
    f->flags &= uint8_t(~McrFrontExpanded);
    // The representative of o's class survives. f->subnet is not rewritten, so it has to be
    // resolved through find afterwards.
    setSubnet(o, j.subnets.unite(o->subnet, f->subnet));
    McrLink* l = j.freeLinks;
    if (l)
        j.freeLinks = l->next;
    else
        l = static_cast<McrLink*>(j.main.miscPool().alloc(1, sizeof(McrLink)));
    if (!l)
        mcrOutOfMemory(kSiteLink);
    *l = McrLink{f->x, f->y, o, t, f->obj, f->endKind, nullptr};
    if (clearTips) {
        if (f->obj)
            f->obj->flags &= ~McrTip;
        o->flags &= ~McrTip;
    }
    l->next = j.pending;
    j.pending = l;
}

// Climbs the parents and flags the pad at the root. A chain that ends without a pad, or at an
// object with no layers, is left unmarked. The parents must not form a cycle, or the walk would
// not end.
void markRoot(McrObj* o) {
    McrObj* p = o;
    while (p && p->kind != McrKind::Pad && p->layers && p->parent)
        p = p->parent;
    if (p && p->kind == McrKind::Pad)
        p->flags |= McrReachedVia;
}

// The fallback is the net record's width field alone and may be 0, unlike netWidth, which goes on
// to the other widths.
int32_t widthOf(const McrObj* o) {
    if (isTrack(o) && o->width > 0)
        return o->width;
    return getField(job().netRec.data(), NetRec::width);
}

// The via marks are passed on in the same bit positions; the locked and latched bits are
// translated.
uint32_t cornerFlagsOf(const McrObj* o) {
    uint32_t f = o->shape & McrShapeViaMarks;
    if (o->shape & McrShapeLocked)
        f |= ConnCornerLocked;
    if (o->shape & McrShapeLatched)
        f |= ConnCornerLatched;
    return f;
}

McrFront* temporaryFront(int32_t x, int32_t y, int32_t reach, uint32_t layers, int32_t site) {
    McrFront* f = takeFront(site);
    f->x = x;
    f->y = y;
    f->reachX = f->reachY = reach;
    f->layers = layers;
    return f;
}

int32_t padEntryOf(int32_t comp, int32_t pin) {
    const McrJob& j = job();
    const auto it = j.padIndexOf.find(padKey(comp, pin));
    return it == j.padIndexOf.end() ? -1 : it->second;
}

// For a known pad the x, y and layers of this call are ignored, as the first call's values stand.
// A component or pin below 1 gives 0 and no entry.
uint32_t padSubnet(int32_t comp, int32_t pin, int32_t x, int32_t y, uint32_t layers) {
    if (comp < 1 || pin < 1)
        return 0;
    McrJob& j = job();
    if (const int32_t e = padEntryOf(comp, pin); e >= 0) {
        PadEntry& pe = j.pads[size_t(e)];
        // Stores the current representative back, while baseSubnet keeps the number first issued.
        pe.subnet = j.subnets.find(pe.subnet);
        return pe.subnet;
    }
    const uint32_t s = j.subnets.issue();
    if (s == 0)
        mcrOutOfMemory(kSiteSubnetWrap);
    // The index is the table's size before the push, so this must precede the push_back.
    j.padIndexOf.emplace(padKey(comp, pin), int32_t(j.pads.size()));
    j.pads.push_back(PadEntry{int16_t(comp), int16_t(pin), x, y, layers, s, s});
    j.subnets.countPad(s);
    return s;
}

} // namespace boarddb::rats

using namespace boarddb;
using namespace boarddb::rats;

bool boarddb::rats::openJob(int32_t net, int64_t xMin, int64_t yMin, int64_t xMax, int64_t yMax) {
    McrJob& j = job();
    resetJobState(j);
    ++g_padGeneration;
    mcrResetQueryStamp();
    const DbRec& h = rec::dbHeader();
    // Set before the tolerances, because mcrMils and mcrTenthMils divide by it.
    j.inchesPerBase = h.inchesPerBase > 0 ? h.inchesPerBase : 1e-4;
    j.net = int16_t(net);
    NetGet(j.net, j.netRec.data());
    const int32_t widths[] = {getField(j.netRec.data(), NetRec::width),
                              getField(j.netRec.data(), NetRec::minWidth),
                              getField(j.netRec.data(), NetRec::maxWidth)};
    j.netWidth = 1;
    // Widths of 0, 8 and 20 give 8; if all three are 0, the 1 set above stays.
    for (const int32_t w : widths) {
        if (w != 0) {
            j.netWidth = w;
            break;
        }
    }
    j.netMode = getField(j.netRec.data(), NetRec::style);
    j.drillLayer = layerByNickname("DRL");
    j.splitTol = mcrTenthMils(1);
    j.endTol = mcrTenthMils(10);
    // The cast truncates where the helpers round: at 1e-4 inches per unit, 2.5 becomes 2.
    j.cutRefusal = int32_t(0.25 / 1000.0 / j.inchesPerBase);
    const int32_t unit = mcrMils(250);
    // The rectangle may span the whole coordinate range: its arithmetic is 64-bit.
    if (!j.main.create(unit, xMin, yMin, xMax + 1, yMax + 1) ||
        !j.padVia.create(unit, xMin, yMin, xMax + 1, yMax + 1)) {
        // Either tree may be the one that failed, so both are released, and the job stays closed.
        j.main.free();
        j.padVia.free();
        rec::logLine("Ratsnest: out of memory opening the reconnection of net", std::to_string(net).c_str());
        return false;
    }
    j.pads.reserve(1024);
    j.layerPenalty = ((xMax - xMin) + (yMax - yMin)) / 2;
    // Set last, so that a failed opening makes MCRDeleteObjectId return 0 and MCRCleanup skip the
    // via conversion.
    j.open = true;
    return true;
}

// The sense is turned round for callers: 0 is success, 1 is out of memory.
int32_t MCRInitialize(int32_t net, int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax) {
    return openJob(net, xMin, yMin, xMax, yMax) ? 0 : 1;
}

void MCRCleanup(void) {
    McrJob& j = job();
    McrSwitches& sw = switches();
    // Must precede the reset, which empties the trees and closes the job.
    if (sw.viasToFree && j.open)
        convertMarkedViasToFree(j.net);
    // Cleared even when no job was open, so the request does not carry over to a later job.
    sw.viasToFree = false;
    resetJobState(j);
}

int32_t MCRLayerMask(uint32_t layer) {
    return int32_t(layerMaskOf(layer));
}

char MCRLayerFromBitset(int32_t mask) {
    return char(lowestLayer(uint32_t(mask)));
}

int32_t MCRSetCurrentObjectId(int32_t id) {
    job().owner = id;
    return id;
}

// ownerId is a number carried in a pointer and is only compared, never followed. Pads stay unless
// withPads is non-zero. The pad table and its subnets are kept even for removed pads.
int32_t MCRDeleteObjectId(void* ownerId, int32_t withPads) {
    McrJob& j = job();
    if (!j.open)
        return 0;
    const auto owner = reinterpret_cast<intptr_t>(ownerId);
    int32_t removed = 0;
    const McrRect all = j.main.rect();
    j.main.scan(all, [&](McrObj* o) {
        if (o->ownerId == owner && (withPads || o->kind != McrKind::Pad)) {
            removeObject(o);
            ++removed;
        }
        return 0;
    });
    return removed;
}
