// The computation of one job: flood the copper from the pads into subnets, write a record
// wherever copper of two subnets meets, bridge floating copper to the nearest copper, add the
// shortest missing connections until one subnet is left, and tie pads that nothing carries.
#include "boarddb/components.h"
#include "boarddb/conn_edit.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/ratsnest.h"
#include "boarddb/record_kinds.h"
#include "corner_write.h"
#include "long_route.h"
#include "mcr_intake.h"
#include "mcr_job.h"
#include "mcr_obstacles.h"
#include "mcr_search.h"
#include "records/db_context.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace boarddb::rats {
namespace {

constexpr int32_t kSiteFloatFront = 3301;
constexpr int32_t kSiteCandidateFront = 3302;

McrRect squareAround(const McrFront& f) {
    return McrRect{int64_t(f.x) - f.reachX, int64_t(f.y) - f.reachX, int64_t(f.x) + f.reachX,
                   int64_t(f.y) + f.reachX};
}

// Passes over the list until a pass spawns nothing. New fronts go to the head of the list and
// fronts that stay are expanded, so each pass ends at the first expanded front. A front for
// which `done(f)` answers true would find nothing to do: it is expanded without a query.
template <class Rule, class Done> void flood(FrontList& list, Rule rule, Done done) {
    McrJob& j = job();
    bool again = true;
    while (again) {
        again = false;
        for (McrFront* f = list.head; f && !(f->flags & McrFrontExpanded);) {
            McrFront* next = f->next;
            f->flags |= McrFrontExpanded;
            if (!done(f))
                j.main.query(squareAround(*f), [&](McrObj* o) { return rule(f, o, again); });
            if (!(f->flags & McrFrontExpanded)) {
                list.unlink(f);
                freeFront(f);
            }
            f = next;
        }
    }
}

// The main flood's propagation rule.
int propagate(McrFront* f, McrObj* o, bool& again) {
    McrJob& j = job();
    if (o->subnet & McrSubnetNone)
        o->subnet = 0;
    if (o == f->obj)
        return 0;
    const uint8_t t = mcrTouch(*f, o);
    if (t == 0 || j.subnets.find(o->subnet) == j.subnets.find(f->subnet))
        return 0;
    const bool padSourced = f->flags & McrFrontPadSourced;
    if (o->kind != McrKind::Pad) {
        if (o->kind == McrKind::Via && padSourced)
            markRoot(f->obj);
        if (o->subnet == 0) {
            spawnFront(j.mainFronts, f, o, t, false);
            f->flags &= uint8_t(~McrFrontExpanded);
            again = true;
            return 0;
        }
    } else if ((o->flags & McrFreeViaPad) && padSourced) {
        markRoot(f->obj);
    }
    addLink(f, o, t, true);
    return 0;
}

// After a front's query every touching object of its square is in the front's class: a later
// front at the same point with the same square and layers, in the same class by then, would
// find nothing to do (classes only merge while the main flood runs). Such fronts stand by the
// thousand where every unplaced pin of a net sits at one point.
void floodMain() {
    McrJob& j = job();
    struct place {
        int32_t x, y, reach;
        uint32_t layers;
        bool operator==(const place&) const = default;
    };
    struct placeHash {
        size_t operator()(const place& p) const {
            uint64_t h = uint64_t(uint32_t(p.x)) * 0x9E3779B97F4A7C15ull;
            h ^= (uint64_t(uint32_t(p.y)) + 0x7F4A7C15ull + (h << 6) + (h >> 2));
            h ^= (uint64_t(uint32_t(p.reach)) << 32 | p.layers) + (h << 6) + (h >> 2);
            return size_t(h);
        }
    };
    std::unordered_map<place, std::vector<uint32_t>, placeHash> expanded;
    flood(j.mainFronts, [&](McrFront* f, McrObj* o, bool& again) { return propagate(f, o, again); },
          [&](McrFront* f) {
              const place at{f->x, f->y, f->reachX, f->layers};
              std::vector<uint32_t>& classes = expanded[at];
              const uint32_t c = j.subnets.find(f->subnet);
              for (const uint32_t s : classes)
                  if (j.subnets.find(s) == c)
                      return true;
              // The class's first front here: its query follows.
              classes.push_back(f->subnet);
              return false;
          });
}

// Step 4: the pad fronts by descending y, equal y by descending x, by the Shell sort whose
// passes decide the order of equal keys.
void sortMainFronts() {
    McrJob& j = job();
    std::vector<McrFront*> v;
    for (McrFront* f = j.mainFronts.head; f; f = f->next)
        v.push_back(f);
    const size_t n = v.size();
    if (n < 2)
        return;
    const auto after = [](const McrFront* a, const McrFront* b) {
        return b->y > a->y || (b->y == a->y && b->x > a->x);
    };
    for (size_t gap = n / 2; gap > 0; gap /= 2) {
        bool swapped = true;
        while (swapped) {
            swapped = false;
            for (size_t i = 0; i + gap < n; ++i) {
                if (after(v[i], v[i + gap])) {
                    std::swap(v[i], v[i + gap]);
                    swapped = true;
                }
            }
        }
    }
    j.mainFronts.head = nullptr;
    for (size_t i = n; i-- > 0;)
        j.mainFronts.pushHead(v[i]);
}

// Step 7: copper that no pad reached is tied to the nearest copper of a subnet.
void bridgeFloatingCopper() {
    McrJob& j = job();
    j.main.scan(j.main.rect(), [&](McrObj* o) {
        if (o->subnet != 0 || !isLive(o))
            return 0;
        McrFront* temp = temporaryFront(0, 0, 0, 0, kSiteFloatFront);
        temp->subnet = McrSubnetFloating;
        if (o->kind == McrKind::Via) {
            spawnFront(j.secondFronts, temp, o, McrAtCentre, false);
        } else {
            spawnFront(j.secondFronts, temp, o, McrAtEnd1, false);
            spawnFront(j.secondFronts, temp, o, McrAtEnd2, false);
        }
        freeFront(temp);
        flood(
            j.secondFronts, [&](McrFront* f, McrObj* e, bool& again) {
            if (e == f->obj || e->subnet != 0)
                return 0;
            const uint8_t t = mcrTouch(*f, e);
            if (t == 0)
                return 0;
            spawnFront(j.secondFronts, f, e, t, true);
            f->flags &= uint8_t(~McrFrontExpanded);
            again = true;
            return 0;
        },
            [](McrFront*) { return false; });
        for (McrFront* q = j.secondFronts.head; q; q = q->next)
            nearestSearch(j.main, *q, SearchParams{SearchRule::Floating}, 0);
        // Of the fronts that found the same subnet, only the nearest stays.
        for (McrFront* a = j.secondFronts.head; a; a = a->next) {
            for (McrFront* b = a->next; b && a->found; b = b->next) {
                if (!b->found || j.subnets.find(a->found->subnet) != j.subnets.find(b->found->subnet))
                    continue;
                if (b->foundDist2 < a->foundDist2)
                    a->found = nullptr;
                else
                    b->found = nullptr;
            }
        }
        while (McrFront* q = j.secondFronts.head) {
            j.secondFronts.unlink(q);
            if (McrObj* s = q->found) {
                int32_t px, py;
                pointAt(s, uint8_t(q->flags & McrFrontMeasured), px, py);
                McrObj* qo = q->obj;
                if (px == q->x && py == q->y && (s->layers == 0 || (s->layers & q->layers))) {
                    qo->parent = s;
                    s->flags &= ~McrTip;
                    if (s->flags & McrPadSourced) {
                        qo->flags |= McrPadSourced;
                        qo->padIndex = s->padIndex;
                    }
                    setSubnet(qo, s->subnet);
                    // Reached from s at the end where q sits.
                    qo->flags = (qo->flags & ~McrEntryBits) | q->endKind | McrTip;
                } else {
                    bool fresh = false;
                    McrObj* bridge = addSegment(px, py, q->x, q->y, 0, int32_t(q->layers), 0, &fresh);
                    const uint8_t t = bridge && fresh ? mcrTouch(*q, bridge) : 0;
                    if (t != 0) {
                        q->subnet = s->subnet;
                        q->padIndex = s->padIndex;
                        const uint8_t entry = t == McrAtEnd1 ? McrAtEnd2 : t == McrAtEnd2 ? McrAtEnd1 : t;
                        McrFront* nf = spawnFront(j.mainFronts, q, bridge, entry, false);
                        bridge->layers = 0;
                        bridge->width = widthOf(s);
                        bridge->parent = s;
                        setSubnet(bridge, s->subnet);
                        bridge->padIndex = s->padIndex;
                        if (s->flags & McrPadSourced) {
                            bridge->flags |= McrPadSourced;
                            nf->flags |= McrFrontPadSourced;
                        }
                        nf->subnet = s->subnet;
                        nf->padIndex = s->padIndex;
                    }
                }
            }
            freeFront(q);
        }
        floodMain();
        writePendingLinks();
        emptyFronts(j.secondFronts);
        return 0;
    });
}

// The candidate fronts of a subnet class: its pads and vias and the free ends of its tracks,
// one per point (a pad's front moves to a via at the same point).
void candidateFronts(uint32_t s) {
    McrJob& j = job();
    // Fronts by point: a short list is searched in place, a long one through a map.
    constexpr size_t kListedFronts = 32;
    std::vector<McrFront*> listed;
    std::unordered_multimap<uint64_t, McrFront*> at;
    const auto key = pointKey;
    const auto atPoint = [&](int32_t x, int32_t y, uint32_t layers) -> McrFront* {
        if (at.empty()) {
            for (McrFront* g : listed)
                if (g->x == x && g->y == y && (g->layers & layers))
                    return g;
            return nullptr;
        }
        const auto range = at.equal_range(key(x, y));
        for (auto it = range.first; it != range.second; ++it)
            if (it->second->layers & layers)
                return it->second;
        return nullptr;
    };
    j.subnets.forEachObject(s, [&](McrObj* o) {
        if (o->layers == 0)
            return;
        uint8_t kind;
        if (isTrack(o)) {
            if (!(o->flags & McrTip))
                return;
            kind = (o->flags & McrEnteredEnd2) ? McrAtEnd1 : McrAtEnd2;
        } else {
            kind = McrAtCentre;
        }
        int32_t x, y;
        pointAt(o, kind, x, y);
        if (McrFront* g = atPoint(x, y, o->layers)) {
            if (g->obj->kind == McrKind::Pad && o->kind == McrKind::Via)
                placeFront(g, o, McrAtCentre);
            return;
        }
        McrFront* f = takeFront(kSiteCandidateFront);
        placeFront(f, o, kind);
        f->subnet = s;
        if (o->flags & McrPadSourced)
            f->flags |= McrFrontPadSourced;
        j.secondFronts.pushHead(f);
        if (at.empty() && listed.size() < kListedFronts) {
            listed.push_back(f);
            return;
        }
        if (at.empty())
            for (McrFront* g : listed)
                at.emplace(key(g->x, g->y), g);
        at.emplace(key(x, y), f);
    });
}

// Creates the unrouted bridge from p's measured point to the front and links it.
void bridgeTo(McrFront* n, McrObj* p, uint8_t measured, uint32_t bridgeSubnet) {
    int32_t px, py;
    pointAt(p, measured, px, py);
    McrObj* bridge = addSegment(px, py, n->x, n->y, 0, 0, 0, nullptr);
    if (!bridge)
        return;
    bridge->parent = p;
    setSubnet(bridge, bridgeSubnet);
    bridge->width = widthOf(p);
    uint8_t t;
    if (n->x == bridge->x1 && n->y == bridge->y1) {
        bridge->flags = (bridge->flags & ~McrEntryBits) | McrEnteredEnd2;
        t = McrAtEnd1;
    } else {
        bridge->flags = (bridge->flags & ~McrEntryBits) | McrEnteredEnd1;
        t = McrAtEnd2;
    }
    addLink(n, bridge, t, false);
    writePendingLinks();
}

// A front of the minimum connections: a pad or via at its centre, the free end of a track
// (opposite the end it was entered by). Pads whose chain reached a via are left out unless they
// belong to a free via.
bool isClassFront(const McrObj* o) {
    if (!isLive(o) || o->layers == 0)
        return false;
    if (isTrack(o))
        return o->flags & McrTip;
    return !(o->kind == McrKind::Pad && (o->flags & McrReachedVia) && !(o->flags & McrFreeViaPad));
}

uint8_t classFrontKind(const McrObj* o) {
    if (isTrack(o))
        return (o->flags & McrEnteredEnd2) ? McrAtEnd1 : McrAtEnd2;
    return McrAtCentre;
}

// The vias of the pad-and-via tree by their centre: whether a via stands for a pad is asked of
// them, not of every object at the pad's point (where every unplaced pin of the net may stand).
using ViasAt = std::unordered_multimap<uint64_t, const McrObj*>;

ViasAt viasByCentre() {
    ViasAt vias;
    McrJob& j = job();
    j.padVia.query(j.padVia.rect(), [&](McrObj* v) {
        if (v->kind == McrKind::Via)
            vias.emplace(pointKey(v->cx, v->cy), v);
        return 0;
    });
    return vias;
}

// A via of the pad's class at its centre, sharing a layer with it, is the front there.
bool viaStandsFor(const McrObj* pad, const ViasAt& vias) {
    McrJob& j = job();
    const uint32_t c = j.subnets.find(pad->subnet);
    const auto [first, last] = vias.equal_range(pointKey(pad->cx, pad->cy));
    return std::any_of(first, last, [&](const auto& entry) {
        const McrObj* v = entry.second;
        return isLive(v) && (v->layers & pad->layers) && j.subnets.find(v->subnet) == c;
    });
}

// Gives every class its fronts, each with the bound 0 (nothing searched yet). Nothing the
// minimum connections add is a front (bridges have no layers) and none of their steps takes a
// tip or a via mark away, so the fronts of a class stay what it had plus what it joins.
void buildClassFronts() {
    McrJob& j = job();
    j.subnets.clearFrontiers();
    uint32_t seq = 0;
    const ViasAt vias = viasByCentre();
    j.main.scan(j.main.rect(), [&](McrObj* o) {
        if (j.subnets.find(o->subnet) == 0 || !isClassFront(o) ||
            (o->kind == McrKind::Pad && viaStandsFor(o, vias)))
            return 0;
        o->nearObj = nullptr;
        j.subnets.frontier(o->subnet).push(FrontierEntry{0, seq++, o});
        return 0;
    });
}

// A search's answer depends only on the front's point and layers and on how far it looks, while
// nothing is added to the tree and no classes unite: fronts standing at one point (the unplaced
// pins of a net all stand at one spot) are answered by the first one's search.
class SearchMemo {
public:
    struct answer {
        McrObj* found;
        double dist2;
        uint8_t measured;
    };
    const answer* find(const McrFront& f, int64_t limit) const {
        const auto it = answers_.find(key{f.x, f.y, f.layers, limit});
        return it == answers_.end() ? nullptr : &it->second;
    }
    void keep(const McrFront& f, int64_t limit) {
        answers_.emplace(key{f.x, f.y, f.layers, limit},
                         answer{f.found, f.foundDist2, uint8_t(f.flags & McrFrontMeasured)});
    }

private:
    struct key {
        int32_t x, y;
        uint32_t layers;
        int64_t limit;
        bool operator==(const key&) const = default;
    };
    struct hash {
        size_t operator()(const key& k) const {
            return std::hash<uint64_t>()(pointKey(k.x, k.y) ^ (uint64_t(k.layers) * 0x9E3779B97F4A7C15ull) ^
                                         uint64_t(k.limit) * 0xC2B2AE3D27D4EB4Full);
        }
    };
    std::unordered_map<key, answer, hash> answers_;
};

// The nearest-connection step over the class's fronts: the front of the smallest bound is
// searched (as far as the next bound, and at least twice as far as it searched before) until
// the smallest bound is a distance found. Candidates only ever become fewer while the minimum
// connections run, so a bound stays a bound, and a nearest that is still a candidate is still
// the nearest: a front far from other copper is searched again only when the fronts nearer
// than it are used up.
bool connectNearestFront(uint32_t s) {
    McrJob& j = job();
    ClassFrontier& fronts = j.subnets.frontier(s);
    SearchParams params{SearchRule::Connection};
    params.excluded = s;
    const McrRect area = j.main.rect();
    const double span = double(area.xMax - area.xMin) + double(area.yMax - area.yMin);
    // A front's first search looks as far as the tree's unit: a class that fills a crowded
    // patch of the board has fronts with nothing of another class near them, and each of them
    // searching a minimum quad at once walked the whole patch.
    const double first = double(std::max<int32_t>(j.main.unit(), 1));
    SearchMemo memo;
    // Nothing enters the tree and no classes unite until a front connects: the quads and cells
    // that one search finds without a candidate (a long class's own pads and tracks) hold none
    // for the next.
    const auto candidate = [s](const McrObj* o) { return connectionCandidate(o, s, true); };
    McrBarrenCells barren(candidate);
    while (!fronts.empty()) {
        FrontierEntry e = fronts.top();
        McrObj* o = e.obj;
        if (o->nearObj && isLive(o) && connectionCandidate(o->nearObj, s, true)) {
            McrFront* n = takeFront(kSiteCandidateFront);
            placeFront(n, o, classFrontKind(o));
            n->subnet = s;
            if (o->flags & McrPadSourced)
                n->flags |= McrFrontPadSourced;
            bridgeTo(n, o->nearObj, o->nearKind, o->nearObj->subnet);
            freeFront(n);
            return true;
        }
        fronts.pop();
        o->nearObj = nullptr;
        if (!isLive(o))
            continue;
        const double next = fronts.empty() ? McrInfiniteDist2 : fronts.top().key;
        const double reach = std::max({std::sqrt(next) + 1, 2 * std::sqrt(e.key), first});
        const int64_t limit = reach >= span ? -1 : int64_t(reach);
        McrFront f{};
        placeFront(&f, o, classFrontKind(o));
        f.subnet = s;
        if (const SearchMemo::answer* known = memo.find(f, limit)) {
            f.found = known->found;
            f.foundDist2 = known->dist2;
            f.flags = uint8_t((f.flags & ~McrFrontMeasured) | known->measured);
        } else {
            nearestSearch(j.main, f, params, limit, &barren);
            memo.keep(f, limit);
        }
        if (f.found && (limit < 0 || f.foundDist2 <= double(limit) * double(limit))) {
            // Nearer than every point outside the searched square: the nearest of all.
            o->nearObj = f.found;
            o->nearDist2 = f.foundDist2;
            o->nearKind = uint8_t(f.flags & McrFrontMeasured);
            e.key = f.foundDist2;
        } else if (limit < 0) {
            continue; // nothing of another class anywhere: the front never connects
        } else {
            e.key = double(limit) * double(limit);
        }
        fronts.push(e);
    }
    return false;
}

// The nearest-connection step with every pad of the class a front and a target, for a class
// whose fronts reach nothing else: its candidate fronts are gathered and searched afresh.
bool connectNearestAnyPad(uint32_t s) {
    McrJob& j = job();
    candidateFronts(s);
    SearchParams params{SearchRule::Connection};
    params.excluded = s;
    params.excludeReachedVia = false;
    double best = McrInfiniteDist2;
    for (McrFront* f = j.secondFronts.head; f; f = f->next) {
        const int64_t limit = best < McrInfiniteDist2 ? int64_t(std::sqrt(best)) + 1 : -1;
        nearestSearch(j.main, *f, params, limit);
        if (f->found && f->foundDist2 < best)
            best = f->foundDist2;
        else
            f->found = nullptr;
    }
    McrFront* chosen = nullptr;
    for (McrFront* f = j.secondFronts.head; f; f = f->next)
        if (f->found && (!chosen || f->foundDist2 < chosen->foundDist2))
            chosen = f;
    if (chosen) {
        McrObj* p = chosen->found;
        bridgeTo(chosen, p, uint8_t(chosen->flags & McrFrontMeasured), p->subnet);
    }
    emptyFronts(j.secondFronts);
    return chosen != nullptr;
}

void logUnreached(uint32_t s) {
    McrJob& j = job();
    std::string pads;
    int32_t listed = 0;
    for (const PadEntry& p : j.pads) {
        if (j.subnets.find(p.subnet) != s)
            continue;
        if (++listed > 20) {
            pads += " ...";
            break;
        }
        uint8_t c[CompRec::size];
        CompGet(p.comp, c);
        pads += ' ';
        pads += NameStr(NameId(getField(c, CompRec::name)));
        pads += '.' + std::to_string(p.pin);
    }
    const std::string net = NameStr(NameId(getField(j.netRec.data(), NetRec::name)));
    rec::logLine(("Ratsnest of net " + net + ": no connection reaches pads").c_str(), pads.c_str());
}

// Step 8: the shortest missing connections until every pad is in one subnet.
void minimumConnections() {
    McrJob& j = job();
    if (j.pads.empty())
        return;
    buildClassFronts();
    for (bool changed = true; changed;) {
        changed = false;
        uint32_t f = j.subnets.find(j.pads[0].subnet);
        for (size_t i = 1; i < j.pads.size(); ++i) {
            const uint32_t g = j.subnets.find(j.pads[i].subnet);
            if (f == 0 || g == 0 || f == g)
                continue;
            const uint32_t s = j.subnets.padCount(f) < j.subnets.padCount(g) ? f : g;
            // Pads whose chain reached a via are left out first; when nothing else can be
            // reached they are tried before the classes are united without a connection.
            if (!connectNearestFront(s) && !connectNearestAnyPad(s)) {
                logUnreached(s);
                j.subnets.unite(f, g);
            }
            f = j.subnets.find(j.pads[0].subnet);
            changed = true;
        }
    }
    j.subnets.clearFrontiers();
}

bool chainIsDead(const McrObj* q) {
    for (const McrObj* o = q; o; o = o->parent)
        if (o->layers != 0 && !(o->flags & McrFrozen))
            return false;
    return true;
}

// Tries to link n to a touching object (step 2 of the dangling-pad step).
bool linkTouching(McrFront* n, McrObj* q, bool allLayers) {
    McrJob& j = job();
    McrObj* hit = nullptr;
    uint8_t touch = 0;
    McrFront probe = *n;
    if (allLayers)
        probe.layers = McrAllLayers;
    j.main.query(squareAround(*n), [&](McrObj* o) {
        if (o == q || !(o->flags & McrPadSourced) || o->padIndex == n->padIndex)
            return 0;
        const uint8_t t = mcrTouch(probe, o);
        if (t == 0)
            return 0;
        hit = o;
        touch = t;
        return 1;
    });
    if (!hit)
        return false;
    addLink(n, hit, touch, true);
    writePendingLinks();
    return true;
}

// Step 3 of the dangling-pad step: an object that a record carries and that touches n.
bool findCarried(McrFront* n, McrObj* q) {
    McrJob& j = job();
    n->found = nullptr;
    j.main.query(squareAround(*n), [&](McrObj* o) {
        if (o == q || o->connId == 0)
            return 0;
        const uint8_t t = mcrTouch(*n, o);
        if (t == 0)
            return 0;
        n->found = o;
        n->endKind = t;
        return 1;
    });
    return n->found != nullptr;
}

// Folds the pad onto the record that carries the object it touches: a new record runs along
// that record up to the pad's point and on along the pad's chain.
void foldOnto(McrFront* n, McrObj* q) {
    McrSwitches& sw = switches();
    const McrObj* o = n->found;
    std::vector<uint8_t> d(ConnRec::bufferSize);
    // Kept from call to call (the header and every corner counted are written below): a route
    // buffer is large, and clearing one for every stub cost more than the fold itself.
    static std::vector<uint8_t> c = longRouteBuffer();
    if (sw.altMode)
        AltGet(DbKind::Conn, int32_t(o->connId), d.data());
    else
        ConnGet(int32_t(o->connId), d.data());
    McrObj* pad = q;
    while (pad && pad->kind != McrKind::Pad)
        pad = pad->parent;
    if (!pad)
        return;
    std::copy(d.begin(), d.begin() + ConnRec::headerSize, c.begin());
    const int32_t dn = getField(d.data(), ConnRec::cornerCount);
    if (dn >= 1) {
        const uint8_t* c0 = element(d.data(), ConnRec::corners, 0);
        if (getField(c0, ConnCorner::x) == pad->cx && getField(c0, ConnCorner::y) == pad->cy) {
            ConnReverse(d.data());
            for (const auto f : {ConnRec::fromComp, ConnRec::toComp, ConnRec::fromPin, ConnRec::toPin})
                setField(c.data(), f, getField(d.data(), f));
        }
    }
    int32_t cn = 0;
    bool reached = false;
    for (int32_t i = 0; i < dn && !reached; ++i) {
        const uint8_t* src = element(d.data(), ConnRec::corners, i);
        std::copy(src, src + ConnCorner::size, element(c.data(), ConnRec::corners, cn++));
        const uint8_t layer = getField(src, ConnCorner::layer), via = getField(src, ConnCorner::via);
        reached =
            getField(src, ConnCorner::x) == n->x && getField(src, ConnCorner::y) == n->y &&
            ((layer != 0 && (layerMaskOf(layer) & n->layers)) || (via != 0 && (padMask(via) & n->layers)));
    }
    setField(c.data(), ConnRec::cornerCount, int16_t(cn));
    if (!reached)
        return;
    const int32_t id = newRecordId();
    if (!appendChain(c.data(), id, q))
        return;
    setField(c.data(), ConnRec::toComp, pad->comp);
    setField(c.data(), ConnRec::toPin, pad->pin);
    storeRecord(id, c.data());
}

// The record with the id (Alt store or database) into the buffer; false when there is none.
bool loadRecord(int32_t id, std::vector<uint8_t>& r) {
    if (id <= 0)
        return false;
    if (switches().altMode) {
        if (AltFind(DbKind::Conn, id) == 0)
            return false;
        AltGet(DbKind::Conn, id, r.data());
    } else {
        if (id > rec::dbHeader().connCount)
            return false;
        ConnGet(id, r.data());
    }
    return getField(r.data(), ConnRec::cornerCount) >= 2;
}

// A stub whose pads copper already joins to everything else: its copper goes into the record
// that carries the copper it hangs on, out to its end and back along itself, so that it is kept
// with no ratsnest line (none over copper, none from a pad to itself). False when the stub is
// not made of tracks and vias, or the record cannot be found.
bool spurOnto(McrFront* n, McrObj* q) {
    // The stub: q and its parents up to the first object a record carries.
    std::vector<McrObj*> stub;
    McrObj* base = q;
    for (; base && base->connId == McrNoConnection; base = base->parent) {
        if (base->kind == McrKind::Pad || base->kind == McrKind::Arc ||
            stub.size() > size_t(ConnRec::maxCorners))
            return false;
        stub.push_back(base);
    }
    if (!base || stub.empty() || stub.front()->kind != McrKind::Segment)
        return false;
    // The corners from the tip to the base: each segment's far end, its layer and width.
    struct SpurCorner {
        int32_t x, y;
        uint8_t layer;
        int32_t width;
        uint8_t via;
    };
    std::vector<SpurCorner> path{{n->x, n->y, 0, 0, 0}};
    for (McrObj* o : stub) {
        if (o->kind == McrKind::Via) {
            path.back().via = uint8_t(o->padstack);
            continue;
        }
        const bool atEnd2 = o->flags & McrEnteredEnd2;
        const int32_t ex = atEnd2 ? o->x2 : o->x1, ey = atEnd2 ? o->y2 : o->y1;
        path.back().layer = uint8_t(lowestLayer(o->layers));
        path.back().width = o->width;
        path.push_back({ex, ey, 0, 0, 0});
    }
    const SpurCorner joint = path.back();
    std::vector<uint8_t> r(ConnRec::bufferSize);
    const int32_t id = int32_t(base->connId);
    if (!loadRecord(id, r))
        return false;
    const int32_t count = getField(r.data(), ConnRec::cornerCount);
    int32_t at = -1;
    for (int32_t i = 0; i < count && at < 0; ++i) {
        const uint8_t* c = element(r.data(), ConnRec::corners, i);
        if (getField(c, ConnCorner::x) == joint.x && getField(c, ConnCorner::y) == joint.y)
            at = i;
    }
    if (at < 0)
        return false;
    static std::vector<uint8_t> out = longRouteBuffer(); // reused, as in foldOnto
    std::copy(r.begin(), r.begin() + ConnRec::sizeFor(at), out.begin());
    int32_t k = at;
    const auto put = [&](int32_t x, int32_t y, uint8_t layer, int32_t width, uint8_t via, uint16_t flags) {
        writeConnCorner(out.data(), k, x, y, width, layer, flags);
        setField(element(out.data(), ConnRec::corners, k), ConnCorner::via, via);
        ++k;
    };
    const uint8_t* jc = element(r.data(), ConnRec::corners, at);
    // Out from the joint to the tip: the joint keeps its via and flags.
    const size_t last = path.size() - 1;
    put(joint.x, joint.y, path[last - 1].layer, path[last - 1].width, getField(jc, ConnCorner::via),
        getField(jc, ConnCorner::flags));
    for (size_t i = last - 1; i >= 1; --i)
        put(path[i].x, path[i].y, path[i - 1].layer, path[i - 1].width, path[i].via, 0);
    // At the tip and back to the joint, which goes on as the record did.
    put(path[0].x, path[0].y, path[0].layer, path[0].width, 0, 0);
    for (size_t i = 1; i < last; ++i)
        put(path[i].x, path[i].y, path[i].layer, path[i].width, 0, 0);
    std::copy(jc, jc + ConnCorner::size, element(out.data(), ConnRec::corners, k));
    setField(element(out.data(), ConnRec::corners, k), ConnCorner::via, uint8_t(0));
    ++k;
    for (int32_t i = at + 1; i < count; ++i, ++k)
        std::copy(element(r.data(), ConnRec::corners, i),
                  element(r.data(), ConnRec::corners, i) + ConnCorner::size,
                  element(out.data(), ConnRec::corners, k));
    setField(out.data(), ConnRec::cornerCount, int16_t(k));
    for (McrObj* o : stub)
        o->connId = uint32_t(id);
    storeRecord(id, out.data());
    return true;
}

// Step 9 for one pad that no record carries.
// The subnet classes of the pads and vias that a nearest connection may reach (pads whose chain
// reached a via are no targets, connectionCandidate): nothing when there are several, 0 when
// there are none, else the one class.
std::optional<uint32_t> onlyPadViaClass() {
    McrJob& j = job();
    uint32_t only = 0;
    bool several = false;
    j.padVia.query(j.padVia.rect(), [&](McrObj* o) {
        const uint32_t c = isLive(o) ? j.subnets.find(o->subnet) : 0;
        const bool reachedVia =
            o->kind == McrKind::Pad && (o->flags & McrReachedVia) && !(o->flags & McrFreeViaPad);
        if (c == 0 || c == only || reachedVia)
            return 0;
        several = only != 0;
        only = c;
        return several ? 1 : 0;
    });
    if (several)
        return std::nullopt;
    return only;
}

// `onlyClass` (onlyPadViaClass): a search that excludes the one class of the pads and vias, or
// that has none to find, is skipped.
void danglingPad(McrFront* n, std::optional<uint32_t> onlyClass) {
    McrObj* q = n->obj;
    if (chainIsDead(q) || linkTouching(n, q, false))
        return;
    if (!findCarried(n, q)) {
        if (linkTouching(n, q, true))
            return;
        n->layers = McrAllLayers;
        if (!findCarried(n, q)) {
            McrJob& j = job();
            SearchParams params{SearchRule::Connection};
            params.excluded = j.subnets.find(n->subnet);
            if (!onlyClass || (*onlyClass != 0 && *onlyClass != params.excluded))
                nearestSearch(j.padVia, *n, params, 0);
            // Nothing of another class: copper joins the stub's pads to every other one.
            if (!n->found && spurOnto(n, q))
                return;
            if (!n->found) {
                params.excluded = 0;
                nearestSearch(j.padVia, *n, params, 0);
            }
            if (!n->found)
                return;
            McrObj* p = n->found;
            const uint32_t old = n->subnet;
            n->subnet = p->subnet;
            bridgeTo(n, p, McrAtCentre, old);
            return;
        }
    }
    foldOnto(n, q);
}

void tieLoosePads() {
    McrJob& j = job();
    // Links and bridges only join classes and only mark more pads as having reached a via, and
    // no pad or via is added here: a single class now stays single.
    const std::optional<uint32_t> onlyClass =
        j.mainFronts.head ? onlyPadViaClass() : std::optional<uint32_t>{};
    while (McrFront* n = j.mainFronts.head) {
        if ((n->flags & McrFrontPadSourced) && n->obj && n->obj->connId == McrNoConnection) {
            McrFront* m = n->next;
            uint8_t t = 0;
            for (; m; m = m->next)
                if ((m->flags & McrFrontPadSourced) && m->obj && (t = mcrTouch(*n, m->obj)) != 0)
                    break;
            if (m) {
                addLink(n, m->obj, t, true);
                writePendingLinks();
            } else {
                danglingPad(n, onlyClass);
            }
        }
        j.mainFronts.unlink(n);
        freeFront(n);
    }
}

} // namespace
} // namespace boarddb::rats

using namespace boarddb;
using namespace boarddb::rats;

int32_t MCReconnect(void) {
    McrJob& j = job();
    if (!j.open)
        return 0;
    switches().viasToFree = false;
    if (j.subnets.issued() == 0) {
        writeCopperAsObstacles();
        return 0;
    }
    if (j.netMode & NetStyleEclTree) {
        eclReconnect();
        return 0;
    }
    sortMainFronts();
    floodMain();
    writePendingLinks();
    bridgeFloatingCopper();
    minimumConnections();
    tieLoosePads();
    return 0;
}
