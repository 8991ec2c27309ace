// How a copper meets the pins of a part and the edge of a block.

#include "capture/copper.h"
#include "capture/epart.h"
#include "capture/junction.h"
#include "capture/page_store.h"
#include "capture/pin_inst.h"
#include "capture/pindef.h"
#include "capture/segment.h"
#include "capture/symdef.h"

namespace capture {

namespace {

// The box is tested first, on a normalized copy because its corners may be stored in either order,
// so a point outside it costs no walk over the segments. The result is a separate vector, which
// lets connectPartPins split segments while it goes through the hits.
std::vector<segment*> segmentsThrough(const copper& c, const zpoint& p) {
    std::vector<segment*> out;
    zbox b = c.box;
    b.normalize();
    if (!b.contains(p))
        return out;
    for (segment* s : c.liveSegments())
        if (s->containsPoint(p))
            out.push_back(s);
    return out;
}

// An end inside the area settles it. Otherwise both ends lie outside, and a segment that passes
// right through must cut one of the four sides. The corners are listed in ring order, so the
// modulo joins the last one back to the first.
bool segmentCrossesBox(const segment& s, const zbox& area) {
    if (area.contains(s.startPoint()) || area.contains(s.endPoint()))
        return true;
    const zsegment line{s.startPoint(), s.endPoint()};
    const zpoint corners[4] = {
        {area.x1, area.y1}, {area.x2, area.y1}, {area.x2, area.y2}, {area.x1, area.y2}};
    for (int i = 0; i < 4; ++i)
        if (line.intersect(zsegment{corners[i], corners[(i + 1) % 4]}, nullptr))
            return true;
    return false;
}

} // namespace

namespace {

// Whether a pin of the part lies on a live segment of the copper.
bool pinMeetsCopper(const copper& c, const epart& part) {
    for (int i = 0; i < part.pinCount(); ++i) {
        const pindef* def = part.symbol->pinDefAt(i);
        const pinInst* pin = part.pinAtConst(i);
        if (!def || def->implicit || !pin)
            continue;
        for (segment* s : segmentsThrough(c, zpoint{pin->x, pin->y}))
            if (c.holdsLive(s))
                return true;
    }
    return false;
}

} // namespace

// Returns a bit set: 1 when a junction was added, 2 when a segment was split, 3 for both, 0 for no
// change.
int copper::connectPartPins(epart* part, pageStore* pgArg, list2p* deleted) {
    if (!part || !part->symbol)
        return 0;
    // An older copper gets a version of this edit only when a pin actually meets it: a version
    // made for a part that merely came near would supersede the copper for nothing.
    if (isOlderVersion(this, pgArg) && !pinMeetsCopper(*this, *part))
        return 0;
    if (isOlderVersion(this, pgArg)) {
        // The work passes to the current version, which makes the edit in its own segments. The
        // test against this keeps the call from recursing without end.
        auto* now = dynamic_cast<copper*>(currentVersion(pgArg));
        return now && now != this ? now->connectPartPins(part, pgArg, deleted) : 0;
    }
    if (isOlderVersion(part, pgArg))
        if (auto* now = dynamic_cast<epart*>(part->currentVersion(pgArg)))
            part = now;
    int result = 0;
    for (int i = 0; i < part->pinCount(); ++i) {
        const pindef* def = part->symbol->pinDefAt(i);
        if (!def || def->implicit)
            continue;
        const pinInst* pin = part->pinAtConst(i);
        const zpoint p{pin->x, pin->y};
        for (segment* s : segmentsThrough(*this, p)) {
            // An earlier split in this loop may have retired a segment that the vector still
            // lists.
            if (!holdsLive(s))
                continue;
            // A pin in the middle of a segment splits it there, so that the junction falls on a
            // segment end.
            if (!s->hasEnd(p)) {
                splitSegmentAt(pgArg, s, p, deleted);
                result |= 2;
            }
            // This follows the split, so a pin whose junction already exists can still report 2
            // alone.
            if (hasJunctionAt(part, pgArg, p))
                continue;
            auto* j = new junction;
            j->position = p;
            addJunction(j);
            part->addJunction(j);
            mapBusMembers(pgArg, j, part, part->getPinName(i, nullptr), labelValue(), i);
            j->updateDot();
            result |= 1;
        }
    }
    return result;
}

copper* copper::connectBlockEdge(epart* block, pageStore* pgArg) {
    if (!block)
        return nullptr;
    zbox area = block->box;
    area.normalize();
    bool touched = false;
    for (segment* s : liveSegments()) {
        if (segmentCrossesBox(*s, area))
            touched = true;
        for (const zpoint& p : {s->startPoint(), s->endPoint()}) {
            // Only a segment end can make a block pin; a segment that merely crosses the area
            // counts as touching and adds none.
            if (!area.contains(p) || block->hasPinAt(p.x, p.y))
                continue;
            epart* target = block;
            if (isOlderVersion(block, pgArg))
                if (auto* now = dynamic_cast<epart*>(block->currentVersion(pgArg)))
                    target = now;
            if (isOlderVersion(this, pgArg))
                currentVersion(pgArg);
            target->addBlockPinAt(p.x, p.y);
        }
    }
    return touched ? this : nullptr;
}

} // namespace capture
