// Resizing a hierarchical block by one corner of its outline. The drag group is made with the
// grabbed corner: in its resize state only the two edges that meet at that corner move, so the
// pins on them (and the wire ends on those pins) follow the pointer in their own axis while the
// pins on the fixed edges stay. The commit is one page edit: the wires take their new ends, the
// block its new outline.
#include "capture/cfg_keys.h"
#include "capture/draw_env.h"
#include "capture/editor/page_drag.h"
#include "capture/editor/sch_act.h"
#include "capture/gprim.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/schitem.h"
#include "capture/shell/sched_view.h"

namespace capture {

std::unique_ptr<gprim> outlineCopy(const schitem& item) {
    if (const gprim* g = item.getGraphic())
        return std::unique_ptr<gprim>(g->clone());
    if (item.isBlock())
        return std::unique_ptr<gprim>(item.cloneGraphic());
    return nullptr;
}

void schAct::beginBlockResize(schitem& blockItem, const zpoint& corner) {
    // The block is the group's one active item while the group is filled: its pins become
    // active objects, which the resize state lets move only on the dragged edges.
    blockItem.setDragState(dragstate::selected);
    blockItem.setFlag(itemflag::moving);
    beginDragGroup(corner, &corner);
    blockItem.setDragState(dragstate::none);
}

int schAct::trackBlockResize(const zpoint& point) {
    // A point that would shrink the outline over its pins (or below its least size) is
    // refused: the outline and the group stay at the last accepted point.
    if (!reshapeItem_->resizeBlock(point, reshape_.get()))
        return 0;
    reshape_->moveHandle(point, 0);
    if (dragGroup_)
        dragGroup_->moveTo(point);
    if (drawenv* env = state_->env())
        env->invalidate(nullptr, false);
    return 0;
}

int schAct::commitBlockResize(schitem& blockItem, gprim& outline, const zpoint* point) {
    schState& s = *state_;
    page* pg = s.currentPage();
    blockItem.clearFlag(itemflag::moving);
    std::unique_ptr<drag::rbGroup> group = std::move(dragGroup_);
    if (!pg)
        return 0;
    if (point) {
        const zpoint p = cfg::stayOnGrid ? schView::snapPoint(*point) : *point;
        if (blockItem.resizeBlock(p, &outline)) {
            outline.moveHandle(p, 0);
            if (group)
                group->moveTo(p);
        }
    }
    zbox b{};
    outline.getBox(b);
    b.normalize();
    if (b.x1 < 0 || b.y1 < 0 || b.x2 > 32767 || b.y2 > 32767)
        return 0;
    const uint32_t id = blockItem.id;
    {
        pageTransaction tx(pg);
        tx.checkpoint();
        schitem* now = blockItem.currentVersion(pg);
        if (!now)
            return 0; // rolled back
        std::vector<schitem*> touched;
        if (group && !applyDragGroup(*pg, *group, touched))
            return 0;
        now->setBlockBox(&outline, pg);
        list2p side;
        for (schitem* item : touched)
            if (!item->hasFlag(itemflag::removed))
                item->reinsertInPage(pg, &side);
        pg->keepAllDeleted(side);
        pg->reconnectKept(0);
        releaseNewPieces(*pg, {});
        pg->markModified(1);
        tx.setCommit();
    }
    s.selection.clear();
    if (schitem* live = pg->findItemById(id))
        s.selection.selectItem(live);
    if (drawenv* env = s.env())
        env->invalidate(nullptr, false);
    return 0;
}

} // namespace capture
