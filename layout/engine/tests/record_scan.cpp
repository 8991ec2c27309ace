/*
 * Flattens the board's connections, component pads, obstacles and texts into a list of keyed
 * boxes, and finds which of them a rectangle overlaps by testing the whole list, with no index.
 * scanRecords must run first; its result is a snapshot, so a record edited later needs a new scan.
 * One object may yield several boxes under one key, and objectsMeeting merges them again by
 * collecting keys in a set. The two functions share the layer convention: 0 stands for every
 * layer, and layerBoxes is indexed by the layer number itself.
 */
#include "record_scan.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <climits>
#include <map>

namespace pcbscan {
namespace {

using namespace boarddb;

// Works in 64 bits and clamps at the end, so a box near the edge of the coordinate range saturates
// instead of wrapping: INT32_MAX - 5 grown by 10 ends at INT32_MAX.
Box grow(Box b, int64_t by) {
    auto c = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return {c(b.x1 - by), c(b.y1 - by), c(b.x2 + by), c(b.y2 + by)};
}

// Puts two corners given in any order into min/max form: (30, 5) and (10, 8) give x 10 to 30 and y
// 5 to 8.
Box span(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

// Strict comparisons: boxes 0 to 10 and 10 to 20 share only an edge and do not meet. A query of
// zero width still meets a box it lies strictly inside.
bool meets(const Box& q, const Box& b) {
    return q.x1 < b.x2 && q.x2 > b.x1 && q.y1 < b.y2 && q.y2 > b.y1;
}

} // namespace

std::vector<Object> scanRecords() {
    DbRec h;
    DbGet(&h);
    std::vector<int> routing;
    for (int l = 1; l <= h.layerCount; ++l) {
        uint8_t lev[LevRec::size];
        LevGet(l, lev);
        // A layer with any of these bits set is not a routing layer. Obstacles and texts on it are
        // dropped, and pads and vias there do not widen their combined box.
        if ((getField(lev, LevRec::flags) & 0x36) == 0)
            routing.push_back(l);
    }
    auto isRouting = [&](int l) { return std::find(routing.begin(), routing.end(), l) != routing.end(); };
    // The working set: deleted objects and connections beyond the database's count.
    std::map<std::pair<int, int>, bool> ws;
    for (int32_t p = 1; p <= AltGetMax(); ++p) {
        AltView v{};
        if (GetAltView(p, &v) == p)
            ws[{v.kind, v.id}] = (v.flags & kAltViewDelete) != 0;
    }
    auto ids = [&](int kind, int count) {
        std::vector<int> out;
        // A record absent from the working set is kept. The count test comes first so that the
        // lookup with [] does not insert an entry.
        for (int id = 1; id <= count; ++id)
            if (!ws.count({kind, id}) || !ws[{kind, id}])
                out.push_back(id);
        // Ids above the count come from the working set alone. The first loop stops at count, so
        // no id appears twice.
        if (kind == DbKind::Conn)
            for (const auto& [k, deleted] : ws)
                if (k.first == kind && k.second > count && !deleted)
                    out.push_back(k.second);
        return out;
    };
    std::vector<Object> objects;
    // One slot more than there are layers, because layer numbers start at 1 and slot 0 stays
    // empty.
    const auto layerSlots = size_t(h.layerCount + 1);

    std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
    for (int id : ids(DbKind::Conn, h.connCount)) {
        AltGet(DbKind::Conn, id, c.data());
        const int n = getField(c.data(), ConnRec::cornerCount);
        for (int i = 0; i < n; ++i) {
            const uint8_t* a = element(c.data(), ConnRec::corners, i);
            const int32_t x = getField(a, ConnCorner::x), y = getField(a, ConnCorner::y);
            // Corner i gives the layer and width of the segment to corner i + 1, so the last
            // corner starts none. A corner on layer 0 must be skipped here, since 0 in an Object
            // would mean every layer.
            if (i + 1 < n && getField(a, ConnCorner::layer) != 0) {
                const uint8_t* b = element(c.data(), ConnRec::corners, i + 1);
                objects.push_back({{2, id, 0}, getField(a, ConnCorner::layer),
                                   grow(span(x, y, getField(b, ConnCorner::x), getField(b, ConnCorner::y)),
                                        getField(a, ConnCorner::width) / 2),
                                   false, {}});
            }
            // Tested apart from the segment, so the last corner's via is found too.
            if (const int via = getField(a, ConnCorner::via); via != 0) {
                Object o{{2, id, 0}, 0, {}, true, std::vector<std::optional<Box>>(layerSlots)};
                int32_t reach = 0;
                // The combined box takes the largest routing radius: radii of 20, 35 and 30 give
                // 35.
                for (int l : routing)
                    reach = std::max(reach, ThruGetRadius(via, l, 0, nullptr));
                o.box = grow({x, y, x, y}, reach);
                // Layers where the via is not defined keep an empty slot, which a query on that
                // layer treats as no copper.
                for (int l = 1; l <= h.layerCount; ++l)
                    if (ThruIsDefined(via, l))
                        o.layerBoxes[size_t(l)] = grow({x, y, x, y}, ThruGetRadius(via, l, 0, nullptr));
                objects.push_back(o);
            }
        }
    }
    for (int id : ids(DbKind::Comp, h.compCount)) {
        uint8_t comp[CompRec::size];
        AltGet(DbKind::Comp, id, comp);
        const int fp = getField(comp, CompRec::footprint);
        if (fp < 1 || fp > h.footprintCount)
            continue;
        for (int pin = 1; pin <= SymPads(fp); ++pin) {
            // The box starts inside out, so the first routing pad replaces all four sides. If no
            // routing layer has a pad, any stays false and the pin is left out.
            Object o{{1, id, pin}, 0, {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}, true,
                     std::vector<std::optional<Box>>(layerSlots)};
            bool any = false;
            for (int l = 1; l <= h.layerCount; ++l) {
                uint8_t pad[SymPad::size], loc[CompPadLocRec::size];
                CompPadLoc(id, pin, l, pad, loc);
                if (getField(loc, CompPadLocRec::shape) == 0)
                    continue;
                const DbBox b = getBox(loc, CompPadLocRec::box);
                o.layerBoxes[size_t(l)] = Box{b.left, b.bottom, b.right, b.top};
                if (isRouting(l)) {
                    o.box = {std::min(o.box.x1, b.left), std::min(o.box.y1, b.bottom), std::max(o.box.x2, b.right),
                             std::max(o.box.y2, b.top)};
                    any = true;
                }
            }
            if (any)
                objects.push_back(o);
        }
    }
    // Components by footprint, for the obstacles and texts of footprints.
    std::map<int, std::vector<int>> users;
    for (int id : ids(DbKind::Comp, h.compCount)) {
        uint8_t comp[CompRec::size];
        AltGet(DbKind::Comp, id, comp);
        users[getField(comp, CompRec::footprint)].push_back(id);
    }
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    for (int id : ids(DbKind::Obs, h.obsCount)) {
        AltGet(DbKind::Obs, id, o.data());
        const int kind = getField(o.data(), ObsRec::obsKind), layer = getField(o.data(), ObsRec::layer);
        const bool stored = kind == 0 || kind == 1 || kind == 3 || kind == 4 || kind == 5 || kind == 7 ||
                            kind == 19 || kind == 20;
        if (!stored || (layer != 0 && !isRouting(layer)))
            continue;
        const int owner = getField(o.data(), ObsRec::owner);
        // The owner's sign picks the placers: 0 is the board itself, -7 is component 7 alone, and
        // a positive number is a footprint, giving one placement for each component that uses it.
        // An unused footprint gives none.
        std::vector<int> placers = owner == 0 ? std::vector<int>{0}
                                   : owner < 0 ? std::vector<int>{-owner}
                                               : users[owner];
        for (int comp : placers) {
            std::vector<uint8_t> placed(size_t{ObsRec::bufferSize});
            if (comp == 0)
                placed = o;
            else
                ObsGetAbs(id, comp, placed.data());
            // Has to precede the extents read below, which come from this same placed copy.
            ObsCalcMinMax(placed.data());
            const int32_t half = getField(placed.data(), ObsRec::width) / 2;
            // These kinds get one box per edge, so 5 corners give 4 boxes and a query well inside
            // a large outline need not hit it. The other stored kinds count as one filled box.
            if (kind == 0 || kind == 4 || kind == 7) {
                const int n = getField(placed.data(), ObsRec::cornerCount);
                for (int i = 0; i + 1 < n; ++i) {
                    const uint8_t* a = element(placed.data(), ObsRec::corners, i);
                    const uint8_t* b = element(placed.data(), ObsRec::corners, i + 1);
                    objects.push_back({{3, id, comp}, layer,
                                       grow(span(getField(a, ObsCorner::x), getField(a, ObsCorner::y),
                                                 getField(b, ObsCorner::x), getField(b, ObsCorner::y)),
                                            half),
                                       false, {}});
                }
            } else {
                const DbBox e = getBox(placed.data(), ObsRec::extents);
                objects.push_back({{3, id, comp}, layer, grow({e.left, e.bottom, e.right, e.top}, half), false, {}});
            }
        }
    }
    for (int id : ids(DbKind::Text, h.textCount)) {
        uint8_t t[TextRec::size];
        AltGet(DbKind::Text, id, t);
        const int layer = getField(t, TextRec::layer);
        if (layer != 0 && !isRouting(layer))
            continue;
        const int owner = getField(t, TextRec::owner);
        std::vector<int> placers = owner == 0 ? std::vector<int>{0}
                                   : owner < 0 ? std::vector<int>{-owner}
                                               : users[owner];
        for (int comp : placers) {
            uint8_t placed[TextRec::size];
            if (comp == 0)
                std::copy_n(t, TextRec::size, placed);
            else
                TextGetAbs(id, comp, placed);
            const DbBox e = getBox(placed, TextRec::extents);
            objects.push_back({{5, id, comp}, layer,
                               grow({e.left, e.bottom, e.right, e.top}, getField(placed, TextRec::strokeWidth) / 2),
                               false, {}});
        }
    }
    return objects;
}

// The rectangle's corners may come in any order, as span sorts them before meets relies on it. The
// layer must be 0 or a layer number of the scanned board, because it indexes layerBoxes directly.
std::set<Key> objectsMeeting(const std::vector<Object>& objects, Box q, int layer) {
    q = span(q.x1, q.y1, q.x2, q.y2);
    std::set<Key> found;
    for (const Object& o : objects) {
        if (layer != 0 && o.layer != 0 && o.layer != layer)
            continue;
        if (!meets(q, o.box))
            continue;
        // The combined box was only a first filter. A via of radius 35 on one layer and 20 on
        // another passes it for a query 25 to 30 units away, but is rejected here on the second
        // layer.
        if (layer != 0 && o.perLayer) {
            const auto& b = o.layerBoxes[size_t(layer)];
            if (!b || !meets(q, *b))
                continue;
        }
        found.insert(o.key);
    }
    return found;
}

} // namespace pcbscan
