#include "capture/editor/selection_edits.h"

#include "capture/attribute.h"
#include "capture/cfg_keys.h"
#include "capture/epart.h"
#include "capture/editor/page_drag.h"
#include "capture/editor/sch_state.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/schitem.h"
#include "capture/segment.h"
#include "capture/shell/sched_view.h"

#include <algorithm>
#include <map>
#include <memory>

namespace capture {

namespace {

bool isSegment(const schitem* item) {
    return dynamic_cast<const segment*>(item) != nullptr;
}

// The junctions hidden while their items moved show again.
void clearJunctionDragMarks(page& pg) {
    for (schitem* j : visibleItems(pg.junctions))
        j->clearFlag(itemflag::moving);
}

} // namespace

selectionEdit::selectionEdit(page& pg) : pg_(pg), tx_(&pg) {
    pg_.saveState(before_);
    tx_.checkpoint();
}

bool selectionEdit::end(bool changed, schSelection& sel, schematic* sch) {
    if (!changed) {
        tx_.finish();
        pg_.restoreState(before_);
        return false;
    }
    pg_.markModified(1);
    if (sch)
        sch->markModified(1);
    tx_.setCommit();
    tx_.finish();
    sel.resync(pg_);
    pg_.purgeDeletedTwins();
    return true;
}

namespace {

std::vector<schitem*> layerHolders(const schSelection& sel, int layer) {
    std::vector<schitem*> holders;
    for (schitem* item : sel.items)
        if (item->dragState() == dragstate::selected && !item->hasFlag(itemflag::removed))
            item->layerAttributeHolders(layer, holders);
    return holders;
}

bool entryOnLayer(const selEntry& entry, int layer) {
    return entry.attr && !entry.pinInstance && !entry.blockPin && entry.attr->savedValueLayer == layer;
}

} // namespace

int countLayerAttributes(const schSelection& sel, int layer, int& state) {
    state = -1;
    int count = 0;
    for (schitem* holder : layerHolders(sel, layer))
        count += holder->countLayerAttributes(layer, &state);
    for (const auto& entry : sel.entries)
        if (entryOnLayer(*entry, layer)) {
            const int shown = entry->attr->isShown() ? 1 : 0;
            state = state == -1 || state == shown ? shown : 2;
            ++count;
        }
    return count;
}

int setLayerVisibility(schState& state, int layer, bool visible) {
    page* pg = state.currentPage();
    schSelection& sel = state.selection;
    if (!pg)
        return 0;
    selectionEdit edit(*pg);
    int count = 0;
    std::vector<std::pair<schitem*, schitem*>> versions;
    for (schitem* holder : layerHolders(sel, layer)) {
        int shown = -1;
        holder->countLayerAttributes(layer, &shown);
        if (shown == (visible ? 1 : 0))
            continue;
        schitem* now = holder->currentVersion(pg);
        if (!now)
            continue;
        if (now->showLayerAttributes(layer, visible ? 1 : 0, 1, 0) > 0) {
            now->invalidateExtent();
            versions.emplace_back(holder, now);
            ++count;
        }
    }
    // A value picked alone is hidden with the others; it cannot be shown alone, since a hidden
    // text cannot be picked.
    if (!visible)
        for (auto it = sel.entries.begin(); it != sel.entries.end();) {
            selEntry& entry = **it;
            schitem* live = entryOnLayer(entry, layer) && entry.attr->isShown() ? entry.liveItem(*pg) : nullptr;
            schitem* now = live ? live->currentVersion(pg) : nullptr;
            std::unique_ptr<selEntry> target = now ? entry.rebound(now) : nullptr;
            attribute* own = target && target->attr ? now->privatizeAttribute(target->attr, 0, 0) : nullptr;
            if (!own) {
                ++it;
                continue;
            }
            own->hide();
            now->invalidateExtent();
            it = sel.entries.erase(it);
            ++count;
        }
    for (auto& [old, now] : versions)
        if (now != old && sel.contains(old))
            sel.replaceItem(old, now);
    return edit.end(count > 0, sel) ? count : 0;
}

bool fitsAfterMove(const schitem& item, const zpoint& offset) {
    zbox b{};
    item.getBounds(&b);
    b.normalize();
    const int64_t x1 = int64_t{b.x1} + offset.x, x2 = int64_t{b.x2} + offset.x;
    const int64_t y1 = int64_t{b.y1} + offset.y, y2 = int64_t{b.y2} + offset.y;
    return x1 >= 0 && y1 >= 0 && x2 <= kMaxCoordinate && y2 <= kMaxCoordinate;
}

void resyncSelection(schSelection& selection, page& pg, const std::vector<uint32_t>& ids) {
    selection.clearLists();
    for (const uint32_t id : ids)
        if (schitem* live = findLiveItem(pg, id); live && !live->hasFlag(itemflag::removed))
            selection.selectItem(live);
}

namespace {

// The attribute texts picked alone move by the offset: each owner's version of the edit takes
// its own copy of the attribute, moved; the entry follows it.
bool moveEntriesBy(page& pg, schSelection& sel, const zpoint& offset) {
    bool moved = false;
    for (auto& entry : sel.entries) {
        schitem* live = entry->liveItem(pg);
        if (!live || live->hasFlag(itemflag::removed))
            continue;
        schitem* now = live->currentVersion(&pg);
        if (!now)
            return false;
        std::unique_ptr<selEntry> next = entry->rebound(now);
        if (!next)
            continue;
        if (next->pinInstance) {
            now->pinMoveAttributeTo(next->pinInstance, next->attr, offset.x, offset.y);
        } else if (attribute* own = now->privatizeAttribute(next->attr, offset.x, offset.y)) {
            next->attr = own;
        }
        entry = std::move(next);
        moved = true;
    }
    return moved;
}

} // namespace

editResult moveSelectionOnPage(schState& state, drag::rbGroup* group, const zpoint& offset, const zpoint* target,
                               alignAxis axis, const zpoint& textOffset) {
    if (target && axis == alignAxis::none)
        axis = target->x != 0 ? alignAxis::x : alignAxis::y;
    const auto alignDelta = [&](schitem* item) {
        const zpoint& p = *item->getPos();
        zpoint d = axis == alignAxis::x ? zpoint{target->x - p.x, 0} : zpoint{0, target->y - p.y};
        return cfg::stayOnGrid ? schView::snapPoint(d) : d;
    };
    editResult result;
    page* pg = state.currentPage();
    schSelection& sel = state.selection;
    if (!pg || (sel.items.empty() && sel.entries.empty()))
        return result;
    const bool rubber = cfg::rubberband && group;
    const std::vector<schitem*> held = sel.items;
    // The drag's mark goes before versions are made: they copy the flags.
    for (schitem* item : held)
        item->clearFlag(itemflag::moving);

    // Moves that would leave the coordinate range are refused before anything changes.
    for (schitem* item : held) {
        if (rubber && isSegment(item))
            continue;
        const zpoint delta = target ? alignDelta(item) : offset;
        if (!fitsAfterMove(*item, delta)) {
            result.failed = true;
            return result;
        }
    }

    pageTransaction tx(pg);
    tx.checkpoint();
    std::vector<std::pair<schitem*, zpoint>> moved;
    std::vector<uint32_t> keepUnmoved;
    for (schitem* item : held) {
        if (item->hasFlag(itemflag::superseded) || item->hasFlag(itemflag::removed))
            continue;
        if (rubber && isSegment(item))
            continue;
        const zpoint delta = target ? alignDelta(item) : offset;
        if (delta.x == 0 && delta.y == 0) {
            // An item already in line keeps its version (and its connections).
            keepUnmoved.push_back(item->id);
            continue;
        }
        schitem* now = item->currentVersion(pg);
        if (!now) {
            result.failed = true;
            return result; // the transaction rolls back
        }
        moved.emplace_back(now, delta);
    }
    std::vector<schitem*> touched;
    if (rubber && !target && !applyDragGroup(*pg, *group, touched)) {
        result.failed = true;
        return result;
    }
    std::vector<uint32_t> keep = keepUnmoved;
    std::map<uint32_t, zpoint> deltas;
    for (auto& [now, delta] : moved) {
        now->setDragState(dragstate::selected);
        if (delta.x != 0 || delta.y != 0)
            now->moveByInPage(pg, delta, 0);
        keep.push_back(now->id);
        deltas[now->id] = delta;
    }
    if (rubber && target) {
        // Each item moved by its own offset: the pins of the group follow their items, and the
        // nodes they leave carry the attached wire ends with them.
        std::vector<drag::rbBaseObj*> active;
        group->collectActive(active);
        std::vector<drag::rbBaseObj*> pins;
        for (drag::rbBaseObj* o : active) {
            const auto it = o->sourceItem() ? deltas.find(o->sourceItem()->id) : deltas.end();
            if (!o->asPin() || it == deltas.end())
                continue;
            o->x1 += it->second.x;
            o->x2 += it->second.x;
            o->y1 += it->second.y;
            o->y2 += it->second.y;
            pins.push_back(o);
        }
        group->reconnectAll(pins);
        if (!applyDragGroup(*pg, *group, touched)) {
            result.failed = true;
            return result;
        }
    }
    if (group)
        for (drag::rbBaseObj* o : [&] {
                 std::vector<drag::rbBaseObj*> active;
                 group->collectActive(active);
                 return active;
             }())
            if (o->sourceItem() && isSegment(o->sourceItem()))
                keep.push_back(o->sourceItem()->id);
    // What the joins retire goes to the edit's work list, so that undo brings it back.
    list2p side;
    for (auto& [now, delta] : moved)
        if (!now->hasFlag(itemflag::removed))
            now->reinsertInPage(pg, &side);
    for (schitem* s : touched)
        if (!s->hasFlag(itemflag::removed))
            s->reinsertInPage(pg, &side);
    pg->keepAllDeleted(side);
    for (schitem* item : held)
        item->setDragState(dragstate::none);
    if (!target && !sel.entries.empty()) {
        if ((textOffset.x != 0 || textOffset.y != 0) && !moveEntriesBy(*pg, sel, textOffset) &&
            moved.empty() && touched.empty()) {
            result.failed = true;
            return result; // nothing moved: the transaction rolls back
        }
    }
    pg->reconnectKept(0);
    clearJunctionDragMarks(*pg);
    releaseNewPieces(*pg, keep);
    pg->markModified(0);
    tx.setCommit();
    tx.finish();
    std::vector<std::unique_ptr<selEntry>> entries = std::move(sel.entries);
    resyncSelection(sel, *pg, keep);
    sel.entries = std::move(entries);
    result.moved = true;
    return result;
}

namespace {

// A pin of a turned part: where it was and which part it belongs to.
struct turnedPin {
    epart* part;
    int index;
    zpoint from;
};

std::vector<turnedPin> pinsOf(const std::vector<schitem*>& items) {
    std::vector<turnedPin> pins;
    for (schitem* item : items)
        if (auto* part = dynamic_cast<epart*>(item); part && !item->hasFlag(itemflag::removed))
            for (int i = 0; i < part->pinCount(); ++i) {
                zpoint at{};
                if (part->pinPosition(i, &at) == 0)
                    pins.push_back({part, i, at});
            }
    return pins;
}

// Each pin that moved drags the wires hanging on it from its old place to its new one, as a
// drag of that pin alone would; the changed segments go back into the page at once, so the next
// pin's group sees them. False when a segment's version could not be made. `joins` counts the
// points where a followed wire or pin meets copper of another net (a short the turn made).
bool dragTurnedPins(page& pg, const std::vector<turnedPin>& pins, list2p& side, int& joins) {
    for (const turnedPin& pin : pins) {
        zpoint to{};
        if (pin.part->pinPosition(pin.index, &to) != 0 || to == pin.from)
            continue;
        drag::rbGroup group(true, cfg::orthogonal, cfg::schgridsize.value);
        fillDragGroup(pg, group, nullptr, true);
        group.add(std::make_unique<drag::rbPin>(pin.from, pin.part, pin.index, pin.part->pinWidth(pin.index), true));
        group.start(pin.from, nullptr);
        group.moveTo(to);
        joins += group.findConnections();
        std::vector<schitem*> touched;
        if (!applyDragGroup(pg, group, touched))
            return false;
        for (schitem* stretched : touched)
            if (!stretched->hasFlag(itemflag::removed))
                stretched->reinsertInPage(&pg, &side);
    }
    return true;
}

} // namespace

editResult turnSelectionOnPage(schState& state, const zpoint* pivot, bool flip) {
    editResult result;
    page* pg = state.currentPage();
    schSelection& sel = state.selection;
    if (!pg || sel.items.empty())
        return result;
    std::vector<uint32_t> before;
    for (schitem* item : sel.items)
        before.push_back(item->id);
    std::vector<uint32_t> keep;
    // False when the edit rolls back (the transaction ends with the scope).
    const bool done = [&] {
        pageTransaction tx(pg);
        tx.checkpoint();
        std::vector<schitem*> versions;
        for (schitem* item : std::vector<schitem*>(sel.items)) {
            if (item->dragState() != dragstate::selected && !cfg::rubberband)
                continue;
            schitem* now = item->currentVersion(pg);
            if (!now)
                return false;
            sel.replaceItem(item, now);
            versions.push_back(now);
        }
        for (schitem* now : versions)
            now->moveByInPage(pg, zpoint{0, 0}, 0);
        const std::vector<turnedPin> pins = cfg::rubberband ? pinsOf(versions) : std::vector<turnedPin>{};
        for (schitem* now : versions) {
            if (now->hasFlag(itemflag::removed))
                continue;
            if (flip ? now->graphicCanMirror() : now->graphicCanRotate()) {
                if (flip)
                    now->mirror(pivot);
                else
                    now->rotate90(pivot);
            }
            keep.push_back(now->id);
        }
        list2p side;
        if (!dragTurnedPins(*pg, pins, side, result.joins))
            return false;
        for (schitem* now : versions)
            if (!now->hasFlag(itemflag::removed))
                now->reinsertInPage(pg, &side);
        pg->keepAllDeleted(side);
        pg->reconnectKept(0);
        clearJunctionDragMarks(*pg);
        releaseNewPieces(*pg, keep);
        pg->markModified(1);
        tx.setCommit();
        tx.finish();
        return true;
    }();
    if (!done) {
        // The versions the selection took went with the rollback: it holds the items again.
        clearJunctionDragMarks(*pg);
        resyncSelection(sel, *pg, before);
        result.failed = true;
        return result;
    }
    resyncSelection(sel, *pg, keep);
    result.moved = true;
    return result;
}

} // namespace capture
