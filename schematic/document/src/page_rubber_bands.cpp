// The page's side of dragging: bus names handed to the segments and taken back around a drag,
// the rubber-band objects of the visible items, and the stretched pieces of a dropped drag
// turned back into segments.

#include "capture/copper.h"
#include "capture/page.h"
#include "capture/rubber_band.h"
#include "capture/schitem.h"
#include "capture/segment.h"

namespace capture {

namespace {

// A piece still meets its source when one of its ends is an end of the source.
bool pieceMeetsSource(const pageRubberBand& band) {
    // A source from (0,0) to (100,0) is met by a piece from (100,0) to (100,50), through their
    // shared end; a piece that merely crosses the middle of the source does not count.
    const zpoint a = band.source->startPoint();
    const zpoint b = band.source->endPoint();
    return band.start == a || band.start == b || band.end == a || band.end == b;
}

// An edit can give an item a newer version, so the result may be another object than s. It is null
// when the current version is not a segment.
segment* currentSegment(segment* s, page* pg) { return dynamic_cast<segment*>(s->currentVersion(pg)); }

} // namespace

void page::applyBusLabels(int all) {
    for (schitem* item : visibleItems(buses))
        if (copper* c = item->getCopper())
            c->setSegmentBusNames(all);
}

void page::settleBusLabels() {
    for (schitem* item : visibleItems(buses))
        if (copper* c = item->getCopper())
            c->clearSegmentBusNames();
}

// Covers visible items only; each one decides for itself what it adds to the set.
void page::makeRubberBands(rbBaseObj* set, int value) {
    for (pageItemList* list : {static_cast<pageItemList*>(&graphics), static_cast<pageItemList*>(&wires),
                               static_cast<pageItemList*>(&buses), static_cast<pageItemList*>(&parts),
                               static_cast<pageItemList*>(&ports), static_cast<pageItemList*>(&annotations),
                               static_cast<pageItemList*>(&viewPoints), static_cast<pageItemList*>(&markers)})
        for (schitem* item : visibleItems(*list))
            item->makeRubberBand(set, value);
}

// Returns 0 when the piece was applied or has no length, and -1 when the segment or its wire has
// no current version to work on.
int page::materializeRubberBand(pageRubberBand& band, list2p* result) {
    if (band.zeroLength())
        return 0;
    const segment::moveRecord record{band.start, band.end};
    // With a target the existing segment is moved; without one the owner makes a new segment from
    // the same record.
    if (band.target) {
        segment* now = currentSegment(band.target, this);
        if (!now)
            return -1;
        now->moveWithRecord(record, this, nullptr);
        if (result && !result->contains(now))
            result->append(now);
        return 0;
    }
    if (!band.owner)
        return -1;
    auto* holder = dynamic_cast<copper*>(band.owner->currentVersion(this));
    if (!holder)
        return -1;
    // Inside a transaction the first new piece opens an undo level and drops the redo steps. The
    // flag keeps later pieces of the transaction on that same level.
    if (inTransaction && !checkpointed) {
        discardRedo();
        nextUndoLevel();
        checkpointed = 1;
    }
    segment* made = holder->moveWithRecord(record, this, nullptr);
    if (!made)
        return -1;
    made->detachFromCopper(this, nullptr);
    if (band.bus && !band.busName.empty())
        made->setBusName(band.busName.c_str());
    if (result)
        result->append(made);
    return 0;
}

// Works in passes: the first sorts out what has to change and brings pointers up to date, the
// second moves or creates segments, the last resets drag states. Returns 1 if some piece still
// meets its source, 0 if none does or result is null, and -1 on failure, with the changes made up
// to then left in place.
int page::applyRubberBands(std::vector<pageRubberBand>& bands, list2p* result) {
    if (!result)
        return 0;
    int meets = 0;
    std::vector<pageRubberBand> remaining;
    for (pageRubberBand& band : bands) {
        if (band.source) {
            // Judged before any segment moves, while the source still has the ends it started
            // with.
            if (pieceMeetsSource(band))
                meets = 1;
            if (band.zeroLength() && !band.active) {
                // A piece squeezed to nothing is taken out of its wire.
                segment* now = currentSegment(band.source, this);
                if (!now)
                    return -1;
                now->setFlag(itemflag::removed);
                now->detachFromCopper(this, nullptr);
                continue;
            }
            // A segment whose ends stay gets no version of its own.
            if (band.source->startPoint() == band.start && band.source->endPoint() == band.end)
                continue;
            segment* now = currentSegment(band.source, this);
            if (!now)
                return -1;
            if (now->startPoint() == band.start && now->endPoint() == band.end)
                continue;
            // The band now points at the current version, so the second pass moves that one and
            // not an outdated object.
            band.source = now;
            band.owner = now->owner;
            now->setDragState(dragstate::selected);
        } else {
            if (band.zeroLength())
                continue;
            if (band.target) {
                segment* now = currentSegment(band.target, this);
                if (!now)
                    return -1;
                // The target only serves to find the wire. With it cleared, materializeRubberBand
                // makes a new segment instead of moving the target.
                band.owner = now->owner;
                band.target = nullptr;
            }
        }
        remaining.push_back(band);
    }
    for (pageRubberBand& band : remaining) {
        if (!band.source) {
            list2p made;
            if (materializeRubberBand(band, &made) != 0)
                return -1;
            for (list2pNode* node = made.head; node; node = node->next) {
                static_cast<schitem*>(node->item)->setDragState(dragstate::selected);
                result->append(node->item);
            }
            continue;
        }
        band.source->moveWithRecord({band.start, band.end}, this, nullptr);
        if (!result->contains(band.source))
            result->append(band.source);
    }
    // Segments of bands that are not active drop out of the selection again; active ones and newly
    // made pieces stay selected.
    for (pageRubberBand& band : remaining)
        if (band.source && !band.active)
            band.source->setDragState(dragstate::none);
    return meets;
}

} // namespace capture
