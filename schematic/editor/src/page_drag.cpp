/*
 * Carries a drag between a page and the rubber-band objects that stand in for its items.
 * fillDragGroup reads the visible items into the group: segments, placed items with their pins,
 * and selected annotations. applyDragGroup takes the objects the group reports as changing, turns
 * the wire and bus ones into bands and hands them to the page in one call. Source segment, owning
 * copper and pieceOf link each wire object back to the page, so a group belongs with the page it
 * was filled from. releaseNewPieces works on the page alone and deselects segments the caller did
 * not list.
 */
#include "capture/editor/page_drag.h"

#include "capture/copper.h"
#include "capture/epart.h"
#include "capture/page.h"
#include "capture/pin_inst.h"
#include "capture/schitem.h"
#include "capture/segment.h"

#include <algorithm>
#include <cstdlib>

namespace capture {

using drag::rbAnnotation;
using drag::rbBlock;
using drag::rbBusSeg;
using drag::rbGroup;
using drag::rbObstruction;
using drag::rbPin;
using drag::rbWireSeg;

namespace {

// Annotations and graphics join the group only while selected. Placed items join either way, with
// active false for those that stand still. The grabbed corner reaches blocks only.
void addPlacedItem(rbGroup& group, schitem* item, bool isPart, const zpoint* grabbedCorner = nullptr) {
    const bool active = item->dragState() == dragstate::selected;
    zbox bounds{};
    item->getBounds(&bounds);
    if (!isPart) {
        if (active)
            group.add(std::make_unique<rbAnnotation>(bounds, item, true));
        return;
    }
    if (item->isBlock())
        group.add(std::make_unique<rbBlock>(bounds, item, active, grabbedCorner));
    else
        group.add(std::make_unique<rbObstruction>(bounds, item, active));
    if (auto* part = dynamic_cast<epart*>(item))
        for (int i = 0; i < part->pinCount(); ++i) {
            // The pin keeps the part's own index i, even when an earlier pin was skipped because
            // pinPosition returned nonzero.
            zpoint at{};
            if (part->pinPosition(i, &at) == 0)
                group.add(std::make_unique<rbPin>(at, item, i, part->pinWidth(i), active));
        }
}

// The pins of the selected parts (they move with the drag).
std::vector<zpoint> movingPins(page& pg) {
    // Two selected parts can have pins on the same point; the point is then listed twice, and
    // pinsInside drops the repeat.
    std::vector<zpoint> out;
    for (pageItemList* list :
         {static_cast<pageItemList*>(&pg.parts), static_cast<pageItemList*>(&pg.ports),
          static_cast<pageItemList*>(&pg.markers), static_cast<pageItemList*>(&pg.viewPoints)})
        for (schitem* item : visibleItems(*list))
            if (auto* part = dynamic_cast<epart*>(item); part && item->dragState() == dragstate::selected)
                for (int i = 0; i < part->pinCount(); ++i)
                    if (zpoint at{}; part->pinPosition(i, &at) == 0)
                        out.push_back(at);
    return out;
}

// The moving pins that lie inside the segment from a to b (not at its ends), from a onwards.
std::vector<zpoint> pinsInside(const std::vector<zpoint>& pins, const zpoint& a, const zpoint& b) {
    std::vector<zpoint> inside;
    for (const zpoint& p : pins) {
        if (p == a || p == b)
            continue;
        // Zero means p lies on the line through a and b; the box test then keeps it between them.
        // For a (0,0) and b (10,0), (4,0) passes, (4,1) gives 10 and fails, and (12,0) gives 0 but
        // lies outside the box.
        const int64_t cross = int64_t{b.x - a.x} * (p.y - a.y) - int64_t{b.y - a.y} * (p.x - a.x);
        if (cross != 0 || p.x < std::min(a.x, b.x) || p.x > std::max(a.x, b.x) || p.y < std::min(a.y, b.y) ||
            p.y > std::max(a.y, b.y))
            continue;
        // A repeated point would cut the wire into a piece of no length.
        if (std::find(inside.begin(), inside.end(), p) == inside.end())
            inside.push_back(p);
    }
    // On a straight segment this sum grows steadily from a, also on a diagonal or when running
    // backwards. From a (10,0) to b (0,0), pins at x 2 and 7 measure 8 and 3, so 7 comes first.
    const auto along = [&](const zpoint& p) {
        return std::abs(int64_t{p.x} - a.x) + std::abs(int64_t{p.y} - a.y);
    };
    std::sort(inside.begin(), inside.end(),
              [&](const zpoint& l, const zpoint& r) { return along(l) < along(r); });
    return inside;
}

} // namespace

void fillDragGroup(page& pg, rbGroup& group, const zpoint* grabbedCorner, bool skipSelected) {
    // A wire that runs through a moving pin is cut there, so that both sides follow the pin
    // as wires ending on it do; without the cut the pin left the wire behind, and its net.
    const std::vector<zpoint> pins = movingPins(pg);
    // Numbers the cut segments from 1, since applyDragGroup reads a pieceOf of 0 as not cut.
    int32_t cuts = 0;
    for (pageItemList* list :
         {static_cast<pageItemList*>(&pg.wires), static_cast<pageItemList*>(&pg.buses)}) {
        const bool isBus = list == &pg.buses;
        for (schitem* item : visibleItems(*list)) {
            copper* c = item->getCopper();
            if (!c)
                continue;
            for (segment* s : c->liveSegments()) {
                const bool active = s->dragState() == dragstate::selected;
                if (active && skipSelected)
                    continue;
                // Buses are added whole. Of the wires, only unselected segments are cut; a
                // selected one moves along with the pins.
                if (isBus)
                    group.add(std::make_unique<rbBusSeg>(s->startPoint(), s->endPoint(), c, s,
                                                         c->labelValue(), active, 3));
                else if (const std::vector<zpoint> cut =
                             active ? std::vector<zpoint>()
                                    : pinsInside(pins, s->startPoint(), s->endPoint());
                         !cut.empty()) {
                    ++cuts;
                    zpoint from = s->startPoint();
                    // Two pins make three pieces: (0,0) to (10,0) with pins at x 4 and 7 becomes
                    // 0-4, 4-7 and 7-10. Each piece starts where the one before ended.
                    for (size_t i = 0; i <= cut.size(); ++i) {
                        const zpoint to = i < cut.size() ? cut[i] : s->endPoint();
                        // The first piece stays the segment; the others become segments of its wire.
                        auto piece = std::make_unique<rbWireSeg>(from, to, c, i == 0 ? s : nullptr,
                                                                 c->labelValue(), false);
                        piece->pieceOf = cuts;
                        group.add(std::move(piece));
                        from = to;
                    }
                } else {
                    group.add(std::make_unique<rbWireSeg>(s->startPoint(), s->endPoint(), c, s,
                                                          c->labelValue(), active));
                }
            }
        }
    }
    for (pageItemList* list :
         {static_cast<pageItemList*>(&pg.parts), static_cast<pageItemList*>(&pg.ports),
          static_cast<pageItemList*>(&pg.markers), static_cast<pageItemList*>(&pg.viewPoints)})
        for (schitem* item : visibleItems(*list))
            if (!skipSelected || item->dragState() != dragstate::selected)
                addPlacedItem(group, item, true, grabbedCorner);
    for (pageItemList* list :
         {static_cast<pageItemList*>(&pg.annotations), static_cast<pageItemList*>(&pg.graphics)})
        for (schitem* item : visibleItems(*list))
            if (!skipSelected || item->dragState() != dragstate::selected)
                addPlacedItem(group, item, false);
}

// Returns false when the page answers with a negative code, and touched is then unchanged. On
// success the page's items are appended to whatever touched already holds.
bool applyDragGroup(page& pg, rbGroup& group, std::vector<schitem*>& touched) {
    std::vector<drag::rbBaseObj*> changing;
    group.collectChanging(changing);
    // Every piece of a cut segment goes to the page once one of them changed.
    std::vector<int32_t> cutChanging;
    for (drag::rbBaseObj* object : changing)
        if (rbWireSeg* seg = object->asWireSeg(); seg && seg->pieceOf)
            cutChanging.push_back(seg->pieceOf);
    // The segment on the page still has its full length, because filling the group does not alter
    // the page. Sending just the moved piece would leave out the others that replace that length.
    // The last test keeps a piece already in the list from going twice.
    for (const auto& object : group.objects())
        if (rbWireSeg* seg = object->asWireSeg();
            seg && seg->pieceOf &&
            std::find(cutChanging.begin(), cutChanging.end(), seg->pieceOf) != cutChanging.end() &&
            std::find(changing.begin(), changing.end(), seg) == changing.end())
            changing.push_back(seg);
    std::vector<pageRubberBand> bands;
    for (drag::rbBaseObj* object : changing) {
        rbWireSeg* seg = object->asWireSeg();
        if (!seg)
            continue;
        pageRubberBand band;
        band.start = seg->p1();
        band.end = seg->p2();
        // Null for the later pieces of a cut segment; the owner alone then tells the page which
        // wire they belong to.
        band.source = dynamic_cast<segment*>(seg->sourceItem());
        band.owner = seg->copperItem;
        band.bus = seg->isBus();
        band.active = seg->active();
        if (!band.source && !band.owner)
            continue;
        bands.push_back(band);
    }
    list2p result;
    if (pg.applyRubberBands(bands, &result) < 0)
        return false;
    for (list2pNode* node = result.head; node; node = node->next)
        touched.push_back(static_cast<schitem*>(node->item));
    return true;
}

// An empty keep list deselects every selected segment of the visible wires and buses.
void releaseNewPieces(page& pg, const std::vector<uint32_t>& keep) {
    for (pageItemList* list : {static_cast<pageItemList*>(&pg.wires), static_cast<pageItemList*>(&pg.buses)})
        for (schitem* item : visibleItems(*list))
            if (copper* c = item->getCopper())
                for (segment* s : c->liveSegments())
                    if (s->dragState() == dragstate::selected &&
                        std::find(keep.begin(), keep.end(), s->id) == keep.end())
                        s->setDragState(dragstate::none);
}

} // namespace capture
