/*
 * Adds wire and bus segments to a page and answers the geometric and net questions that the
 * drawing and rewiring gestures ask around an edit. Adding works inside a transaction the caller
 * has opened, and hands back the segment the page then holds between the two points. The searches
 * walk the visible wires and buses and pass over copper flagged as removed. A net snapshot from
 * before an edit, compared with one from after it, tells which nets the edit brought together.
 */
#include "capture/editor/wire_edits.h"

#include "capture/editor/selection_edits.h"

#include "capture/bus.h"
#include "capture/copper.h"
#include "capture/epart.h"
#include "capture/item_strings.h"
#include "capture/junction.h"
#include "capture/page.h"
#include "capture/segment.h"
#include "capture/wire.h"

#include <algorithm>
#include <climits>

namespace capture {

namespace {

template <class Segment> Segment* newSegment(const zpoint& a, const zpoint& b) {
    zpoint start = a;
    auto* s = new Segment(&start);
    s->setEnd(b);
    return s;
}

int chebyshev(const zpoint& a, const zpoint& b) {
    return static_cast<int>(std::max(std::llabs(int64_t{a.x} - b.x), std::llabs(int64_t{a.y} - b.y)));
}

} // namespace

// A zero-length leg is refused with null. Several segments may go in under one checkpoint, after
// which the caller runs reconnectKept once and sets the commit. The result comes from a lookup by
// geometry and can be null or differ from the object made here, so callers must use the result.
segment* addWireSegment(page& pg, const zpoint& a, const zpoint& b, bool bus) {
    if (a == b)
        return nullptr;
    segment* s = bus ? static_cast<segment*>(newSegment<busseg>(a, b)) : newSegment<wireseg>(a, b);
    s->id = pg.newItemId();
    // The edit's work list holds the new segment until the page takes it, so that a roll-back
    // frees it and an undo takes it out again.
    pg.keepDeleted(s);
    list2p deleted;
    s->addToPage(&pg, &deleted);
    pg.keepAllDeleted(deleted);
    pg.markModified(1);
    return liveSegmentThrough(pg, a, b, bus);
}

segment* liveSegmentThrough(page& pg, const zpoint& a, const zpoint& b, bool bus) {
    for (schitem* item : visibleItems(bus ? static_cast<pageItemList&>(pg.buses) : pg.wires))
        if (copper* c = item->getCopper(); c && !c->hasFlag(itemflag::removed))
            if (segment* s = c->segmentThrough(a, b))
                return s;
    return nullptr;
}

std::optional<zpoint> nearestPinPoint(page& pg, const zpoint& point, int tolerance) {
    std::vector<pageStore::connectionHit> hits;
    pg.findConnectionTargetAt(point, std::max(tolerance, 0), 1, nullptr, nullptr, &hits);
    std::optional<zpoint> best;
    int bestDistance = INT_MAX;
    for (const auto& hit : hits) {
        auto* part = dynamic_cast<epart*>(hit.item);
        zpoint at{};
        if (!part || part->pinPosition(hit.pin, &at) != 0)
            continue;
        // The comparison is strict, so of two pins equally far away the first one reported wins.
        // For a point at (10,10), pins at (13,11) and (12,12) are 3 and 2 away, and the second is
        // taken.
        if (const int d = chebyshev(at, point); d < bestDistance) {
            bestDistance = d;
            best = at;
        }
    }
    return best;
}

bool connectionAt(page& pg, const zpoint& point, int kinds) {
    // Segments are hit only strictly within the tolerance: 1, keeping the hits at distance 0.
    std::vector<pageStore::connectionHit> hits;
    pg.findConnectionTargetAt(point, 1, kinds, nullptr, nullptr, &hits);
    return std::any_of(hits.begin(), hits.end(),
                       [](const pageStore::connectionHit& h) { return h.distance == 0; });
}

namespace {

// Whether the point lies on the segment from a to b, ends included.
bool onSpan(const zpoint& a, const zpoint& b, const zpoint& p) {
    // The product is 0 on the infinite line, and the ranges cut that down to the span: for (0,0)
    // to (10,0), the point (5,1) gives 10 and fails, while (15,0) gives 0 but is out of range.
    // With a equal to b, the ranges leave just that one point.
    const int64_t cross =
        (int64_t{b.x} - a.x) * (int64_t{p.y} - a.y) - (int64_t{b.y} - a.y) * (int64_t{p.x} - a.x);
    return cross == 0 && p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) &&
           p.y >= std::min(a.y, b.y) && p.y <= std::max(a.y, b.y);
}

} // namespace

bool runsAlongOtherKind(page& pg, const zpoint& a, const zpoint& b, bool bus) {
    if (a == b)
        return false;
    for (schitem* item : visibleItems(bus ? static_cast<pageItemList&>(pg.wires) : pg.buses)) {
        const copper* c = item->getCopper();
        if (!c || c->hasFlag(itemflag::removed))
            continue;
        for (const segment* s : c->liveSegments()) {
            const zpoint p = s->startPoint(), q = s->endPoint();
            // Collinear spans that share two distinct points overlap.
            if (!onSpan(a, b, p) && !onSpan(a, b, q) && !onSpan(p, q, a) && !onSpan(p, q, b))
                continue;
            // One shared point is a touch or a tap and is allowed. For (0,0) to (10,0) against
            // (5,0) to (20,0), the list is (10,0), (5,0) and the spans overlap; against (10,0) to
            // (20,0) it holds (10,0) twice, which is no overlap.
            std::vector<zpoint> shared;
            for (const zpoint& v : {a, b})
                if (onSpan(p, q, v))
                    shared.push_back(v);
            for (const zpoint& v : {p, q})
                if (onSpan(a, b, v))
                    shared.push_back(v);
            for (const zpoint& v : shared)
                if (!(v == shared.front()))
                    return true;
        }
    }
    return false;
}

bool onSheet(const page& pg, const zpoint& point) {
    int width = 0, height = 0;
    pg.getSize(&width, &height, nullptr, nullptr);
    if (width <= 0 || height <= 0)
        width = height = kMaxCoordinate;
    return point.x >= 0 && point.y >= 0 && point.x <= width && point.y <= height;
}

netSnapshot snapshotNets(page& pg) {
    netSnapshot out;
    std::vector<copper*> coppers;
    for (pageItemList* list : {static_cast<pageItemList*>(&pg.wires), static_cast<pageItemList*>(&pg.buses)})
        for (schitem* item : visibleItems(*list))
            if (copper* c = item->getCopper(); c && !c->hasFlag(itemflag::removed)) {
                coppers.push_back(c);
                const char* label = c->labelValue();
                out.labels[c->id] = label ? label : "";
                for (segment* s : c->liveSegments())
                    out.segmentNet[s->id] = c->id;
            }
    for (pageItemList* list : {static_cast<pageItemList*>(&pg.parts), static_cast<pageItemList*>(&pg.ports)})
        for (schitem* item : visibleItems(*list)) {
            auto* part = dynamic_cast<epart*>(item);
            if (!part)
                continue;
            for (int i = 0; i < part->pinCount(); ++i) {
                zpoint at{};
                if (part->pinPosition(i, &at) != 0)
                    continue;
                // A pin may touch several coppers, so its nets form a set. A pin that touches none
                // gets no entry, and joinedNets passes it over.
                for (copper* c : coppers)
                    if (c->segmentAt(at))
                        out.pinNets[{part->id, i}].insert(c->id);
            }
        }
    return out;
}

std::vector<std::pair<std::string, std::string>> joinedNets(const netSnapshot& before,
                                                            const netSnapshot& after) {
    // Every net of the page after the edit, with the nets of before whose members it holds now.
    std::map<uint32_t, std::set<uint32_t>> sources;
    for (const auto& [segmentId, net] : after.segmentNet)
        if (const auto was = before.segmentNet.find(segmentId); was != before.segmentNet.end())
            sources[net].insert(was->second);
    // Segments made by the edit carry new ids that the earlier snapshot lacks, so the loop above
    // skips them. Pins keep their keys and still tie the new copper to the nets they were on.
    for (const auto& [pin, nets] : after.pinNets) {
        const auto was = before.pinNets.find(pin);
        if (was == before.pinNets.end())
            continue;
        for (const uint32_t net : nets)
            sources[net].insert(was->second.begin(), was->second.end());
    }
    const auto labelOf = [&](uint32_t net) {
        const auto it = before.labels.find(net);
        return it == before.labels.end() ? std::string() : it->second;
    };
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [net, from] : sources) {
        if (from.size() < 2)
            continue;
        // The set yields ids in rising order, and the lowest is paired with each of the others. If
        // segment 11 was in net 5 and segment 12 in net 7, and both are now in net 5, the sources
        // are {5, 7} and one pair of labels results.
        auto it = from.begin();
        const uint32_t first = *it;
        for (++it; it != from.end(); ++it)
            out.emplace_back(labelOf(first), labelOf(*it));
    }
    return out;
}

} // namespace capture
