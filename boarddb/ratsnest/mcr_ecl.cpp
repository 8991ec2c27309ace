// Daisy chains of the reconnect engine: the pads of a net flagged for it are chained from its
// terminators through its loads to its sources (or from its sources through its loads), and
// the chain is written as unrouted pad-to-pad records where no routed record joins two pads.
#include "boarddb/conn_rec.h"
#include "mcr_job.h"
#include "mcr_search.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace boarddb::rats {
namespace {

constexpr int32_t kSiteEclFront = 4401;
constexpr int32_t kSiteEclRecord = 4402;

// Looks in a's list only. An edge is two entries, one per direction, so a caller that needs both
// must also ask for b to a.
McrEdge* edgeTo(McrObj* a, const McrObj* b) {
    for (McrEdge* e = a->edges; e; e = e->next)
        if (e->obj == b)
            return e;
    return nullptr;
}

// Adds an edge a -> b; false when memory ran out (the edge is then left out).
McrEdge* pushEdge(McrObj* a, McrObj* b, uint8_t flags) {
    auto* e = static_cast<McrEdge*>(job().main.quadPool().alloc(1, sizeof(McrEdge)));
    if (!e)
        return nullptr;
    *e = McrEdge{b, flags, a->edges};
    // The new edge becomes the list head without a check for duplicates, so callers look with
    // edgeTo first. A loop already running over a->edges does not meet it.
    a->edges = e;
    return e;
}

// True when any bit of the mask is set. A mask of 0 therefore matches no pad, which eclReconnect
// uses to make chainEnd pass over every role.
bool hasRole(const McrObj* p, uint32_t mask) {
    return p->flags & mask;
}

// The edges' pads of p (at most the first three).
int32_t neighbours(McrObj* p, McrObj* out[3]) {
    int32_t n = 0;
    for (McrEdge* e = p->edges; e; e = e->next) {
        if (n < 3)
            out[n] = e->obj;
        // Counting goes on past the three slots, so a result above 2 means a branch. Callers must
        // test the count before reading, since slots beyond it stay unset.
        ++n;
    }
    return n;
}

// Plans a link without writing a record: the new edges lack McrEdgeCarried until writeLink handles
// them. Both pads become taken even when the edges were there already.
void addEdges(McrObj* a, McrObj* b) {
    if (!edgeTo(a, b))
        pushEdge(a, b, 0);
    if (!edgeTo(b, a))
        pushEdge(b, a, 0);
    a->flags |= McrEclTaken;
    b->flags |= McrEclTaken;
}

void writeLink(McrObj* a, McrObj* b) {
    McrJob& j = job();
    b->flags |= McrEclTaken;
    // The subnets are united before the early return below, so a pair that already has its record
    // is joined as well. chainRole needs this to stop offering the same pair.
    setSubnet(a, j.subnets.unite(a->subnet, b->subnet));
    McrEdge* ab = edgeTo(a, b);
    if (ab && (ab->flags & McrEdgeCarried))
        return;
    // Both directions get the carried bit, so the link is not written again when the scan in
    // writeUncarriedEdges reaches the other pad.
    if (ab)
        ab->flags |= McrEdgeCarried;
    else if (!pushEdge(a, b, McrEdgeCarried))
        mcrOutOfMemory(kSiteEclRecord);
    if (McrEdge* ba = edgeTo(b, a))
        ba->flags |= McrEdgeCarried;
    else if (!pushEdge(b, a, McrEdgeCarried))
        mcrOutOfMemory(kSiteEclRecord);
    ++a->edgeCount;
    ++b->edgeCount;
    // The buffer starts zeroed and only positions, corner flags, pads and net are filled in;
    // width, layer and via stay 0, which makes the link unrouted.
    std::vector<uint8_t> r(ConnRec::sizeFor(2));
    setField(r.data(), ConnRec::cornerCount, 2);
    const McrObj* ends[2] = {a, b};
    for (int32_t i = 0; i < 2; ++i) {
        uint8_t* c = element(r.data(), ConnRec::corners, i);
        setField(c, ConnCorner::x, ends[i]->cx);
        setField(c, ConnCorner::y, ends[i]->cy);
        setField(c, ConnCorner::flags, uint16_t(cornerFlagsOf(ends[i])));
        const ConnEnd end = i == 0 ? ConnEnd::From : ConnEnd::To;
        // An object with a negative padIndex has no entry in j.pads; its component and pin stay 0
        // in the record.
        if (ends[i]->padIndex >= 0) {
            setField(r.data(), ConnRec::comp(end), j.pads[size_t(ends[i]->padIndex)].comp);
            setField(r.data(), ConnRec::pin(end), j.pads[size_t(ends[i]->padIndex)].pin);
        }
    }
    setField(r.data(), ConnRec::net, int16_t(j.net));
    r.resize(ConnRec::bufferSize);
    storeRecord(newRecordId(), r.data());
}

void markGroupTaken(McrObj* p) {
    // A fresh stamp makes the marks of earlier walks void without clearing them. Two walks must
    // not overlap, because the later one overwrites the stamps of the first.
    const int32_t stamp = ++job().collectStamp;
    std::vector<McrObj*> stack{p};
    p->collectStamp = stamp;
    while (!stack.empty()) {
        McrObj* cur = stack.back();
        stack.pop_back();
        cur->flags |= McrEclTaken;
        for (McrEdge* e = cur->edges; e; e = e->next) {
            if (e->obj->collectStamp != stamp) {
                e->obj->collectStamp = stamp;
                stack.push_back(e->obj);
            }
        }
    }
}

// The caller owns the front: it either frees it with freeFront or puts it in a list that
// emptyFronts clears later.
McrFront* frontAt(McrObj* p) {
    McrFront* f = takeFront(kSiteEclFront);
    placeFront(f, p, McrAtCentre);
    f->subnet = p->subnet;
    return f;
}

// The result is a squared distance, and McrInfiniteDist2 when no source is found, so it is good
// for comparing only.
double distToSource(McrObj* p) {
    McrFront* f = frontAt(p);
    SearchParams params{SearchRule::Daisy};
    params.roleMask = McrEclSource;
    nearestSearch(job().main, *f, params, 0);
    const double d = f->found ? f->foundDist2 : McrInfiniteDist2;
    freeFront(f);
    return d;
}

// Walks from c along edge e to the end of the chain; null when the walk fails.
McrObj* walkToEnd(McrObj* c, McrEdge* e) {
    McrObj* prev = c;
    McrObj* cur = e->obj;
    // The step limit ends the walk on a ring of pads, which has no end to reach. In a chain A-B-C,
    // starting at A towards B, B leads on to C, and C, whose one neighbour is B, is returned.
    const size_t limit = job().pads.size() + 2;
    for (size_t steps = 0; steps < limit; ++steps) {
        McrObj* nb[3];
        const int32_t n = neighbours(cur, nb);
        if (n == 0 || n > 2)
            return nullptr;
        if (n == 1)
            return nb[0] == prev ? cur : nullptr;
        McrObj* next = nb[0] == prev ? nb[1] : nb[1] == prev ? nb[0] : nullptr;
        if (!next)
            return nullptr;
        prev = cur;
        cur = next;
    }
    return nullptr;
}

// The end of c's chain to attach to: the one farther from the nearest source.
McrObj* farEnd(McrObj* c) {
    // The pad must have at least one edge; growChains checks that before calling. With exactly one
    // edge c is itself the other end, and with three or more c also stands in for it. A failed
    // walk falls back to c too.
    McrEdge* first = c->edges;
    McrObj* e1 = walkToEnd(c, first);
    if (!e1)
        e1 = c;
    McrObj* other = c;
    if (first->next && !first->next->next) {
        other = walkToEnd(c, first->next);
        if (!other)
            other = c;
    }
    // On equal distances e1 wins, which includes the case where neither end finds a source. With
    // squared distances 900 for other and 400 for e1, other is returned.
    return distToSource(other) > distToSource(e1) ? other : e1;
}

// Searches from every front of the list (radius shrinking to the best found) and returns the
// front with the nearest find, or null.
McrFront* bestOfList(FrontList& list, const SearchParams& params, bool ownSubnet) {
    McrJob& j = job();
    int64_t bound = -1;
    McrFront* best = nullptr;
    for (McrFront* f = list.head; f; f = f->next) {
        SearchParams p = params;
        // Only chainRole asks for this. Subnets merge while its loop runs, so the front's stored
        // number is resolved through find again before each search.
        if (ownSubnet)
            p.excluded = j.subnets.find(f->subnet);
        nearestSearch(j.main, *f, p, bound);
        if (!f->found)
            continue;
        const int64_t d = int64_t(std::sqrt(f->foundDist2));
        if (bound < 0 || d < bound)
            bound = d;
        // The strict comparison keeps the earlier front of the list on a tie, so the order in
        // which fronts were pushed decides between equal finds.
        if (!best || f->foundDist2 < best->foundDist2)
            best = f;
    }
    return best;
}

void addFrontOnce(FrontList& list, McrObj* p) {
    for (McrFront* g = list.head; g; g = g->next)
        if (g->x == p->cx && g->y == p->cy && g->layers == p->layers)
            return;
    list.pushHead(frontAt(p));
}

// The end of c's chain that has a role, else the group's pad nearest to an untaken role pad.
McrObj* chainEnd(McrObj* c, uint32_t mask) {
    McrJob& j = job();
    if (hasRole(c, mask))
        return c;
    // Clearing the mark lets the group walk further down place a front on this pad, since that
    // walk skips taken pads when it makes fronts.
    c->flags &= ~McrEclTaken;
    McrObj* prev = nullptr;
    // First the plain chain is followed, which works only when c is an end with one neighbour.
    // From A in A-B-C with mask 0 the walk passes B and returns C. A start with two neighbours, a
    // branch or a ring leaves the loop for the group search.
    for (size_t steps = 0, limit = j.pads.size() + 2; steps < limit; ++steps) {
        McrObj* nb[3];
        const int32_t n = neighbours(c, nb);
        if (n == 0 || n > 2)
            break;
        McrObj* next = nullptr;
        if (n == 1) {
            if (nb[0] == prev) {
                markGroupTaken(c);
                return c;
            }
            if (prev)
                break;
            next = nb[0];
        } else {
            if (!prev)
                break;
            next = nb[0] == prev ? nb[1] : nb[1] == prev ? nb[0] : nullptr;
            if (!next)
                break;
        }
        if (hasRole(next, mask)) {
            markGroupTaken(next);
            return next;
        }
        prev = c;
        c = next;
    }
    if (hasRole(c, mask)) {
        markGroupTaken(c);
        return c;
    }
    emptyFronts(j.thirdFronts);
    McrObj* remembered = nullptr;
    const int32_t stamp = ++j.collectStamp;
    std::vector<McrObj*> stack{c};
    c->collectStamp = stamp;
    while (!stack.empty()) {
        McrObj* cur = stack.back();
        stack.pop_back();
        // Taken pads are walked through but get no front and are not remembered as role pads.
        // Marking the others here also keeps the group's own pads out of the search below, which
        // skips taken ones.
        if (!(cur->flags & McrEclTaken)) {
            cur->flags |= McrEclTaken;
            if (hasRole(cur, mask))
                remembered = cur;
            addFrontOnce(j.thirdFronts, cur);
        }
        for (McrEdge* e = cur->edges; e; e = e->next) {
            if (e->obj->collectStamp != stamp) {
                e->obj->collectStamp = stamp;
                stack.push_back(e->obj);
            }
        }
    }
    McrObj* result = c;
    if (remembered) {
        result = remembered;
    } else {
        // The result is the pad of this group where the best front stands, not the role pad it
        // found. When nothing is found, c is returned.
        SearchParams params{SearchRule::Daisy};
        params.roleMask = mask;
        params.skipTaken = true;
        if (McrFront* best = bestOfList(j.thirdFronts, params, false))
            result = best->obj;
    }
    emptyFronts(j.thirdFronts);
    return result;
}

// Greedy chaining of the pads of a role: always the nearest pair of pads in different subnets.
void chainRole(uint32_t mask) {
    McrJob& j = job();
    emptyFronts(j.mainFronts);
    j.main.scan(j.main.rect(), [&](McrObj* o) {
        if (o->kind == McrKind::Pad && hasRole(o, mask))
            j.mainFronts.pushHead(frontAt(o));
        return 0;
    });
    SearchParams params{SearchRule::Daisy};
    params.roleMask = mask;
    // The fronts stay on their pads and each link is written at once. With A-B 5 apart, B-C 8 and
    // A-C 9, all in separate subnets, A-B and then B-C are written; A and C now share a subnet, so
    // the loop ends.
    while (McrFront* best = bestOfList(j.mainFronts, params, true))
        writeLink(best->found, best->obj);
    emptyFronts(j.mainFronts);
}

// Moves the fronts of the main list along the pads of the mask (terminator and source chains).
void growChains(uint32_t mask, uint32_t endMask, bool stopAtSource) {
    McrJob& j = job();
    SearchParams params{SearchRule::Daisy};
    params.roleMask = mask;
    params.skipTaken = true;
    while (j.mainFronts.head) {
        McrFront* n = bestOfList(j.mainFronts, params, false);
        if (!n)
            break;
        McrObj* p = n->obj;
        McrObj* q = n->found;
        const bool chained = q->edges != nullptr;
        if (chained)
            q = farEnd(q);
        // The edges must exist before chainEnd runs, because it walks the joined group through
        // them. The taken marks set here keep later searches from choosing these pads again.
        addEdges(q, p);
        if (chained)
            q = chainEnd(q, endMask);
        if (stopAtSource && hasRole(q, McrEclSource)) {
            // The source is released so that the fronts of other terminators can end at it as
            // well; only this front is finished and leaves the list.
            q->flags &= ~McrEclTaken;
            j.mainFronts.unlink(n);
            freeFront(n);
            continue;
        }
        placeFront(n, q, McrAtCentre);
        n->subnet = q->subnet;
    }
    emptyFronts(j.mainFronts);
}

// Loads left out are put between their nearest chained pad and that pad's nearest neighbour.
void insertLeftoverLoads() {
    McrJob& j = job();
    j.main.scan(j.main.rect(), [&](McrObj* pad) {
        if (pad->kind != McrKind::Pad || (pad->flags & McrEclTaken) || hasRole(pad, McrEclSource))
            return 0;
        McrFront* f = frontAt(pad);
        SearchParams params{SearchRule::Daisy};
        params.roleMask = McrEclLoad | McrEclSource;
        params.excluded = pad->subnet;
        nearestSearch(j.main, *f, params, 0);
        McrObj* found = f->found;
        freeFront(f);
        if (!found)
            return 0;
        McrObj* g = nullptr;
        double best = McrInfiniteDist2;
        for (McrEdge* e = found->edges; e; e = e->next) {
            // A carried edge already has its record and cannot be split, so only planned edges are
            // candidates. This is why the function has to run before writeUncarriedEdges.
            if (e->flags & McrEdgeCarried)
                continue;
            const double dx = double(e->obj->cx) - pad->cx, dy = double(e->obj->cy) - pad->cy;
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                g = e->obj;
            }
        }
        McrEdge* gf = g ? edgeTo(g, found) : nullptr;
        McrEdge* fg = g ? edgeTo(found, g) : nullptr;
        // Both halves of the edge are turned to the new pad, so g-found becomes g-pad-found; the
        // addEdges calls supply the missing edges back from the pad. Without a planned edge to
        // split, the pad is simply attached to found.
        if (gf && fg) {
            gf->obj = pad;
            fg->obj = pad;
            addEdges(g, pad);
        }
        addEdges(found, pad);
        return 0;
    });
}

void writeUncarriedEdges() {
    McrJob& j = job();
    j.main.scan(j.main.rect(), [&](McrObj* pad) {
        if (pad->kind != McrKind::Pad)
            return 0;
        for (McrEdge* e = pad->edges; e; e = e->next)
            if (!(e->flags & McrEdgeCarried))
                writeLink(pad, e->obj);
        return 0;
    });
}

} // namespace

void addPadEdge(McrObj* a, McrObj* b, bool carried) {
    const uint8_t flags = carried ? McrEdgeCarried : 0;
    for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
        // Looking first keeps one edge per direction however often a pair is added. A later call
        // with carried unset leaves an existing carried bit alone.
        McrEdge* e = edgeTo(x, y);
        if (!e)
            e = pushEdge(x, y, flags);
        if (!e)
            continue;
        if (carried && !(e->flags & McrEdgeCarried)) {
            e->flags |= McrEdgeCarried;
            ++x->edgeCount;
        }
    }
}

// Without terminators or sources the loads are chained among themselves; with sources alone,
// chains grow from them through the loads; otherwise they grow from the terminators until they
// meet a source. Planned edges are written last, while chainRole writes its links directly.
void eclReconnect() {
    McrJob& j = job();
    emptyFronts(j.mainFronts);
    if (j.eclTerminators.empty()) {
        if (j.eclSources.empty()) {
            chainRole(McrEclLoad);
            return;
        }
        // Going backwards while pushing at the head leaves the fronts in the order of eclSources.
        // A source that already has edges starts from the end of its chain.
        for (auto it = j.eclSources.rbegin(); it != j.eclSources.rend(); ++it)
            addFrontOnce(j.mainFronts, (*it)->edges ? chainEnd(*it, 0) : *it);
        growChains(McrEclLoad, McrEclLoad, false);
        if (j.eclSources.size() > 1)
            chainRole(McrEclSource);
        writeUncarriedEdges();
        return;
    }
    for (auto it = j.eclTerminators.rbegin(); it != j.eclTerminators.rend(); ++it) {
        McrObj* p = *it;
        if (p->edges) {
            p = chainEnd(p, McrEclSource);
            // This terminator's chain already reaches a source, so it needs no front.
            if (hasRole(p, McrEclSource))
                continue;
        }
        addFrontOnce(j.mainFronts, p);
    }
    growChains(McrEclLoad | McrEclSource, McrEclSource, true);
    insertLeftoverLoads();
    if (j.eclSources.size() > 1)
        chainRole(McrEclSource);
    writeUncarriedEdges();
}

} // namespace boarddb::rats
