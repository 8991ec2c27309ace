#include "capture/editor/page_drag.h"

#include "capture/copper.h"
#include "capture/epart.h"
#include "capture/page.h"
#include "capture/pin_inst.h"
#include "capture/schitem.h"
#include "capture/segment.h"

#include <algorithm>

namespace capture {

using drag::rbGroup;
using drag::rbWireSeg;
using drag::rbBusSeg;
using drag::rbPin;
using drag::rbObstruction;
using drag::rbAnnotation;
using drag::rbBlock;

namespace {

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
            zpoint at{};
            if (part->pinPosition(i, &at) == 0)
                group.add(std::make_unique<rbPin>(at, item, i, part->pinWidth(i), active));
        }
}

} // namespace

void fillDragGroup(page& pg, rbGroup& group, const zpoint* grabbedCorner, bool skipSelected) {
    for (pageItemList* list : {static_cast<pageItemList*>(&pg.wires), static_cast<pageItemList*>(&pg.buses)}) {
        const bool isBus = list == &pg.buses;
        for (schitem* item : visibleItems(*list)) {
            copper* c = item->getCopper();
            if (!c)
                continue;
            for (segment* s : c->liveSegments()) {
                const bool active = s->dragState() == dragstate::selected;
                if (active && skipSelected)
                    continue;
                if (isBus)
                    group.add(std::make_unique<rbBusSeg>(s->startPoint(), s->endPoint(), c, s, c->labelValue(),
                                                         active, 3));
                else
                    group.add(std::make_unique<rbWireSeg>(s->startPoint(), s->endPoint(), c, s, c->labelValue(),
                                                          active));
            }
        }
    }
    for (pageItemList* list : {static_cast<pageItemList*>(&pg.parts), static_cast<pageItemList*>(&pg.ports),
                               static_cast<pageItemList*>(&pg.markers), static_cast<pageItemList*>(&pg.viewPoints)})
        for (schitem* item : visibleItems(*list))
            if (!skipSelected || item->dragState() != dragstate::selected)
                addPlacedItem(group, item, true, grabbedCorner);
    for (pageItemList* list : {static_cast<pageItemList*>(&pg.annotations), static_cast<pageItemList*>(&pg.graphics)})
        for (schitem* item : visibleItems(*list))
            if (!skipSelected || item->dragState() != dragstate::selected)
                addPlacedItem(group, item, false);
}

bool applyDragGroup(page& pg, rbGroup& group, std::vector<schitem*>& touched) {
    std::vector<drag::rbBaseObj*> changing;
    group.collectChanging(changing);
    std::vector<pageRubberBand> bands;
    for (drag::rbBaseObj* object : changing) {
        rbWireSeg* seg = object->asWireSeg();
        if (!seg)
            continue;
        pageRubberBand band;
        band.start = seg->p1();
        band.end = seg->p2();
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
