// What a copper holds at a point: by a scan, or from the index a copperPointCache keeps.
#include "capture/copper_points.h"

#include "capture/copper.h"
#include "capture/junction.h"
#include "capture/segment.h"

#include "segment_index.h"

#include <algorithm>
#include <vector>

namespace capture {

namespace {

// The innermost cache alive on this thread, or null when none is; other threads have their own.
thread_local copperPointCache* activeCache = nullptr;

// Puts x in the high half and y in the low half. The cast to 32 unsigned bits stops a negative y
// from spreading its sign into x: (1, -1) gives 0x00000001FFFFFFFF.
uint64_t keyOf(const zpoint& p) {
    return (uint64_t{static_cast<uint32_t>(p.x)} << 32) | static_cast<uint32_t>(p.y);
}

bool inNormalizedBox(const copper& c, const zpoint& p) {
    zbox b = c.box;
    b.normalize();
    return b.contains(p);
}

// The position k counts live segments only, so the scan and the index number them alike.
template <class Visit> void forEachLiveSegment(const copper& c, Visit visit) {
    size_t k = 0;
    for (const list2pNode* n = c.segments.head; n; n = n->next) {
        const auto* s = static_cast<const segment*>(n->item);
        if (!s->hasFlag(itemflag::removed))
            visit(*s, k++);
    }
}

} // namespace

// Answers 0, 1 or 2, where 2 stands for two or more. The first segment through the point is not
// counted against itself: with two enders, the first of them also the first container, one other
// is left and the answer is 2; with one ender and one junction it is 1.
int copperPointFacts::connectionCount() const {
    if (!inBox || firstContainer == none)
        return 0;
    const int otherEnders = enders - (firstContainer == firstEnder ? 1 : 0);
    return otherEnders > 0 || junctions > 1 ? 2 : 1;
}

copperPointFacts scanPointFacts(const copper& c, const zpoint& p) {
    copperPointFacts f;
    f.inBox = inNormalizedBox(c, p);
    forEachLiveSegment(c, [&](const segment& s, size_t k) {
        if (!s.containsPoint(p))
            return;
        if (f.firstContainer == copperPointFacts::none)
            f.firstContainer = k;
        if (s.hasEnd(p)) {
            ++f.enders;
            if (f.firstEnder == copperPointFacts::none)
                f.firstEnder = k;
        }
    });
    for (const list2pNode* n = c.junctions.items.head; n; n = n->next)
        if (static_cast<const junction*>(n->item)->position == p)
            ++f.junctions;
    return f;
}

// The facts at every junction point of one copper, from the segments through each point that
// the copper's segment index finds; the position of a segment in the copper's list decides
// which is the first.
struct copperPointCache::index {
    std::unordered_map<uint64_t, copperPointFacts> points;

    explicit index(const copper& c) {
        std::vector<segment*> live;
        std::unordered_map<const segment*, size_t> position;
        forEachLiveSegment(c, [&](const segment& s, size_t k) {
            live.push_back(const_cast<segment*>(&s));
            position.emplace(&s, k);
        });
        const segmentIndex through(live);
        points.reserve(static_cast<size_t>(c.junctions.count()));
        for (const list2pNode* n = c.junctions.items.head; n; n = n->next) {
            const zpoint p = static_cast<const junction*>(n->item)->position;
            copperPointFacts& f = points[keyOf(p)];
            // Junctions may share a point. Each raises the count, but the segments are examined
            // for the first only, or the enders would be counted again.
            if (f.junctions++ > 0)
                continue;
            f.inBox = inNormalizedBox(c, p);
            for (const segment* s : through.containing(p)) {
                const size_t k = position.at(s);
                // The minimum makes the result independent of the order in which the index returns
                // segments; it needs none to be greater than any position.
                f.firstContainer = std::min(f.firstContainer, k);
                if (s->hasEnd(p)) {
                    ++f.enders;
                    f.firstEnder = std::min(f.firstEnder, k);
                }
            }
        }
    }
};

// Caches nest: each remembers the one it displaces and the destructor puts that back, so they must
// end in reverse order on the thread that made them.
copperPointCache::copperPointCache() : previous_(activeCache) {
    activeCache = this;
}

copperPointCache::~copperPointCache() {
    activeCache = previous_;
}

// False means that no cache is active or that no junction lies at the point, not that the copper
// is absent there. An index is built at the first question about a copper and is not refreshed
// here, so later changes to that copper do not show.
bool copperPointCache::lookUp(const copper& c, const zpoint& p, copperPointFacts& out) {
    if (!activeCache)
        return false;
    std::unique_ptr<index>& held = activeCache->indexes_[&c];
    if (!held)
        held = std::make_unique<index>(c);
    const auto it = held->points.find(keyOf(p));
    if (it == held->points.end())
        return false;
    out = it->second;
    return true;
}

} // namespace capture
