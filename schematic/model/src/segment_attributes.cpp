// The attributes a segment shows: its copy of the net label, simulation values and user
// attributes. Their positions are page coordinates; the copper keeps the net's own list.

#include "capture/attr_list.h"
#include "capture/copper.h"
#include "capture/copper_helpers.h"
#include "capture/display_layer.h"
#include "capture/error_reporter.h"
#include "capture/hit_record.h"
#include "capture/item_dialogs.h"
#include "capture/item_strings.h"
#include "capture/name_checks.h"
#include "capture/page_store.h"
#include "capture/schematic.h"
#include "capture/segment.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>

namespace capture {

namespace {

bool isLabelOrTagKind(const attribute* a) {
    return a->isKind(akLABEL) || a->isKind(akTAG);
}

bool showsAsSimValue(const attribute* a) {
    return a->savedValueLayer == LAYER_SIM_CURRENTS || a->savedValueLayer == LAYER_SIM_VOLTAGES;
}

zbox attributeBoxOnPage(attribute* a) {
    zbox b;
    a->placedBox(b, zpoint{}, nullptr, 0, false);
    b.normalize();
    return b;
}

} // namespace

attribute* segment::ownLabel() const {
    return attrs ? attrs->findByKind(akLABEL) : nullptr;
}

int segment::hasLabel() const {
    return ownLabel() ? 1 : 0;
}

void segment::placeLabel(attribute* label) {
    if (!label)
        return;
    label->vJust = 'n';
    const int64_t dx = std::llabs(int64_t(end.x) - position.x);
    const int64_t dy = std::llabs(int64_t(end.y) - position.y);
    if (dy < dx) {
        label->origin = zpoint{static_cast<int32_t>((int64_t(position.x) + end.x) / 2), position.y - 2};
        label->hJust = 'c';
    } else {
        label->origin = zpoint{position.x + 2, static_cast<int32_t>((int64_t(position.y) + end.y) / 2)};
        label->hJust = 'l';
    }
    label->updateExtent();
    const zbox mine = attributeBoxOnPage(label);
    const int32_t halfHeight = (mine.y2 - mine.y1) / 2;
    for (attribute* other : snapshotOf(attrs)) {
        if (other == label || !other->isShown())
            continue;
        const zbox theirs = attributeBoxOnPage(other);
        if (mine.intersect(theirs)) {
            label->origin.y = std::min(theirs.y1, theirs.y2) - halfHeight;
            label->updateExtent();
            break;
        }
    }
}

void segment::placeSimValue(attribute* value) {
    if (!value)
        return;
    const attribute* label = ownLabel();
    if (label && label->isShown()) {
        value->hJust = label->hJust;
        value->origin = zpoint{label->origin.x, label->origin.y + 1};
    } else if (std::llabs(int64_t(end.y) - position.y) < std::llabs(int64_t(end.x) - position.x)) {
        value->origin = zpoint{static_cast<int32_t>((int64_t(position.x) + end.x) / 2), position.y - 1};
        value->hJust = 'c';
    } else {
        value->origin = zpoint{position.x + 2, static_cast<int32_t>((int64_t(position.y) + end.y) / 2)};
        value->hJust = 'l';
    }
    value->vJust = 't';
    value->updateExtent();
}

void segment::replacePlacedAttributes() {
    if (attribute* label = ownLabel())
        placeLabel(attrs->privatize(label));
    for (attribute* a : snapshotOf(attrs))
        if (showsAsSimValue(a))
            placeSimValue(attrs->privatize(a));
}

attribute* segment::addOrMergeAttribute(attribute* a) {
    if (!a)
        return nullptr;
    const int outcome = attrs->addUnique(a);
    if (outcome == 0) {
        placeLabel(a);
        return a;
    }
    if (outcome == 2) {
        if (attribute* like = attrs->findLike(*a)) {
            attribute* own = attrs->privatize(like);
            own->flags &= ~uint32_t(afBorrowed);
            own->setValue(a->value().c_str());
        }
    }
    delete a;
    return nullptr;
}

void segment::setSimAttribute(const attribute* a) {
    if (!a)
        return;
    if (attribute* present = attrs->findByName(a->name())) {
        attribute* own = attrs->privatize(present);
        own->flags &= ~uint32_t(afBorrowed);
        own->setValue(a->value().c_str());
        own->updateExtent();
        return;
    }
    std::unique_ptr<attribute> copy = a->ownCopy();
    copy->valueLayer = copy->savedValueLayer;
    placeSimValue(copy.get());
    attrs->adopt(std::move(copy));
}

void segment::moveLabelsBetween(segment* other) {
    if (!other || other == this || !other->attrs)
        return;
    const int32_t xlo = std::min(position.x, end.x), xhi = std::max(position.x, end.x);
    const int32_t ylo = std::min(position.y, end.y), yhi = std::max(position.y, end.y);
    attrList moved;
    bool movedLabel = false;
    for (attribute* a : snapshotOf(other->attrs)) {
        if (!isLabelOrTagKind(a))
            continue;
        const zpoint at = a->origin;
        if (!((at.x >= xlo && at.x <= xhi) || (at.y >= ylo && at.y <= yhi)))
            continue;
        attribute* taken = a;
        if (other->attrs->owns(a)) {
            other->attrs->detach(a);
        } else {
            taken = a->ownCopy().release();
            other->attrs->detach(a);
        }
        taken->flags &= ~uint32_t(afBorrowed);
        if (attrs->lastShared())
            attrs->prepend(taken);
        else
            attrs->append(taken);
        moved.append(taken);
        movedLabel = movedLabel || taken->isKind(akLABEL);
    }
    if (moved.empty())
        return;
    if (owner != other->owner) {
        if (owner)
            owner->adoptSegmentAttributes(&moved);
        if (other->owner)
            other->owner->dropSegmentLabels(&moved);
    } else if (owner && owner->labeledSegment == other && movedLabel) {
        owner->labeledSegment = this;
    }
    moved.forgetAll();
}

int segment::absorbAttributes(segment* other) {
    if (!other || other == this || !other->attrs || other->attrs->empty())
        return 0;
    for (attribute* a : snapshotOf(other->attrs)) {
        const bool owned = other->attrs->owns(a) && !(a->flags & afBorrowed);
        if (attrs->findLike(*a)) {
            other->drawAttributeNow(a);
            other->attrs->detach(a);
            if (owned)
                delete a;
            continue;
        }
        other->attrs->detach(a);
        attribute* taken = owned ? a : a->ownCopy().release();
        taken->flags &= ~uint32_t(afBorrowed);
        attrs->append(taken);
    }
    other->attrs->forgetAll();
    return 1;
}

int segment::relabelFromSegment(const char* textValue, pageStore* pg, schematic* sch) {
    copper* c = owner;
    if (!c)
        return 0;
    const char* current = c->labelValue();
    if (strcasecmp(current ? current : "", textValue ? textValue : "") == 0)
        return 0;
    if (pg && c->stamp < 1) {
        c->registerWithPage(pg);
        pg->stampUndoLevel(c);
        if (schitem* before = c->getAncestor()) {
            before->setFlag(itemflag::superseded);
            pg->keepDeleted(before);
        }
    }
    return c->relabelSegment(pg, this, textValue, sch) ? 1 : 0;
}

// Names the segment's net: the copper is renamed (a bus may regroup its segments), the
// segment shows the label and the copper re-assigns it so that its junctions follow.
attribute* segment::labelWith(const char* textValue, pageStore* pg, schematic* sch) {
    if (!owner)
        return nullptr;
    relabelFromSegment(textValue, pg, sch);
    copper* c = owner;
    if (!c)
        return nullptr;
    attribute* copy = c->addLabel(this, textValue);
    if (pg)
        pg->markModified(1);
    if (!copy)
        return nullptr;
    if (!c->labeledSegment)
        c->labeledSegment = this;
    addOrMergeAttribute(copy);
    if (attribute* label = c->attrs->findByKind(akLABEL)) {
        const std::unique_ptr<attribute> assigned = label->ownCopy();
        c->assignAttributes(nullptr, assigned.get(), pg, sch);
    }
    return ownLabel();
}

// ---- slots ----

void segment::drawAttribute(attribute* a, const zbox* clip) {
    if (!a || !drawenv::current())
        return;
    const bool obsolete = owner && owner->showsObsoleteResults() && showsAsSimValue(a);
    const int32_t ownLayer = a->valueLayer;
    if (obsolete && a->valueLayer != 0)
        a->valueLayer = LAYER_OBSOLETE_SIM_VOLT;
    a->drawDisplayString(zpoint{}, nullptr, 0, false, clip, true);
    a->valueLayer = ownLayer;
}

void segment::drawAttributeNow(attribute* a) {
    drawAttribute(a, nullptr);
}

attribute* segment::privatizeAttribute(attribute* a, int dx, int dy) {
    if (!a || !attrs)
        return a;
    attribute* own = attrs->privatize(a);
    own->flags &= ~uint32_t(afBorrowed);
    own->moveBy(zpoint{dx, dy});
    own->updateExtent();
    return own;
}

void segment::attributeBox(const attribute* a, zpoint* anchorOut) {
    if (a && anchorOut)
        const_cast<attribute*>(a)->placedAnchor(*anchorOut, zpoint{}, nullptr, 0, false);
}

void segment::drawAttributeInverted(const zpoint& offset, attribute* a) {
    if (a)
        a->drawInvertedPlaced(offset, nullptr, 0, false);
}

void segment::drawMoving(int dx, int dy, int mode, int withAttributes) {
    drawDragImage(dx, dy);
    drawenv* env = drawenv::current();
    if (!env || !withAttributes)
        return;
    for (attribute* a : snapshotOf(attrs)) {
        zpoint tie = a->origin;
        distanceWithin(a->origin, &tie, -1);
        const int32_t style = env->setLineStyle(psDot);
        const int32_t drawModeBefore = env->setDrawMode(dmCopy);
        const colorref colour = env->setColor(layerInfo(LAYER_SELECTION)->LineColor);
        if (mode)
            env->eraseLine(tie, a->origin);
        else
            env->drawLine(tie, a->origin);
        env->setColor(colour);
        env->setDrawMode(drawModeBefore);
        env->setLineStyle(style);
    }
}

void segment::drawMovingDefault(int dx, int dy, int mode) {
    drawMoving(dx, dy, mode, 1);
}

int segment::invalidateAttributeBox(attribute* a, const zbox*) {
    drawenv* env = drawenv::current();
    if (!env || !a)
        return 0;
    zpoint tie = a->origin;
    distanceWithin(a->origin, &tie, -1);
    zbox area{std::min(tie.x, a->origin.x), std::min(tie.y, a->origin.y), std::max(tie.x, a->origin.x),
              std::max(tie.y, a->origin.y)};
    area.inflate(std::max(layerInfo(LAYER_WIRE)->LineWidth, layerInfo(LAYER_BUS)->LineWidth));
    env->invalidate(&area, false);
    return 0;
}

attribute* segment::findAttributeAt(const zpoint& p, schitem** itemOut, pinInst**, hitRecord* hit) {
    if (!attrs || attrs->empty())
        return nullptr;
    attribute* best = nullptr;
    hitRecord bestHit;
    bestHit.distance = bestHit.edgeDistance = bestHit.centerDistance = bestHit.shapeDistance =
        hitRecord::none;
    for (attribute* a : snapshotOf(attrs)) {
        hitRecord candidate;
        candidate.distance = 0;
        if (!a->hitPlaced(p, zpoint{}, nullptr, 0, false, &candidate))
            continue;
        if (!best || a->compareHits(candidate, bestHit) < 0) {
            best = a;
            bestHit = candidate;
        }
    }
    if (best) {
        if (hit)
            *hit = bestHit;
        if (itemOut)
            *itemOut = this;
    }
    return best;
}

int segment::editAttributes(schematic* sch, pageStore* pg, int flag) {
    return owner ? owner->editAttributes(sch, pg, flag) : 0;
}

int segment::editAttribute(attribute** ref, int* consumedOut, schematic* sch, pageStore* pg, int flag) {
    if (ref && *ref && (*ref)->isKind(akLABEL)) {
        if (consumedOut)
            *consumedOut = 0;
        if (!editProperties(sch, pg, flag, 0))
            return 0;
        *ref = ownLabel();
        return 1;
    }
    return schitem::editAttribute(ref, consumedOut, sch, pg, flag);
}

int segment::editProperties(schematic* sch, pageStore* pg, int, int) {
    if (pg && pg->isInstanceEdit()) {
        registerItemStrings();
        errorReporter::showError(itemerr::instanceEditRefused);
        return 0;
    }
    auto* run = installedItemDialogs().editAttribute;
    if (!run || !owner)
        return 0;
    const attribute* current = owner->attrs->findByKind(akLABEL);
    std::unique_ptr<attribute> working =
        current ? current->ownCopy() : std::make_unique<attribute>(akLABEL, "", LAYER_WIRELABEL);
    attribute* edited = working.get();
    if (run(edited, this, sch, pg) != kDialogOk) {
        if (edited != working.get())
            delete edited;
        return 0;
    }
    std::unique_ptr<attribute> answer(edited != working.get() ? edited : working.release());
    if (attribute* mine = ownLabel())
        drawAttributeNow(mine);
    if (answer->value().empty()) {
        if (attribute* mine = ownLabel()) {
            const bool owned = attrs->owns(mine);
            attrs->detach(mine);
            if (owner && owner->labeledSegment == this)
                owner->labeledSegment = nullptr;
            if (owner)
                owner->removeAttribute(mine, pg, 0);
            if (owned)
                delete mine;
        }
        if (owner)
            owner->changeAttributeValue(answer.get(), 0, 0);
        return 1;
    }
    labelWith(answer->value().c_str(), pg, sch);
    return 1;
}

int segment::setNetLabel(const char* label, pageStore* pg, list2p*, int, int) {
    if (!label)
        return 0;
    return labelWith(label, pg, pg ? pg->owner : nullptr) ? 1 : 0;
}

int segment::checkAttributeValue(attribute* a, pageStore* pg, int* out) {
    // A bus does not remember its page: the caller's page is the one its label is checked on.
    return checkNetLabelValue(a, out, [this, pg](const char* name) {
        return owner ? owner->applyNetName(name, pg ? pg : owner->lastPage) : 0;
    });
}

attribute* segment::removeAttribute(attribute* a, pageStore* pg, int flag) {
    if (!a || !attrs)
        return a;
    if (a->showsSimResult()) {
        std::unique_ptr<attribute> copy = a->ownCopy();
        copy->hide();
        assignAttributes(nullptr, copy.release(), pg, pg ? pg->owner : nullptr);
        return nullptr;
    }
    if (pg && pg->isInstanceEdit() && !a->isInherited())
        return a;
    if (attrs->indexOf(a) < 0)
        return a;
    attribute* replacement = schitem::removeAttribute(a, pg, flag);
    if (!owner)
        return replacement;
    if (!replacement && a->isKind(akLABEL) && owner->labeledSegment == this) {
        owner->labeledSegment = nullptr;
        owner->removeAttribute(a, pg, 0);
    } else if (replacement) {
        owner->changeAttributeValue(replacement, 0, 0);
    }
    return replacement;
}

int segment::assignAttributes(attrList* list, attribute* a, pageStore* pg, schematic* sch) {
    if (list) {
        schitem::assignAttributes(list, nullptr, pg, sch);
        for (attribute* x : snapshotOf(attrs))
            if (x->isShown() && x->origin == zpoint{})
                placeLabel(attrs->privatize(x));
        return 0;
    }
    if (!a)
        return 0;
    if (a->isKind(akLABEL)) {
        const std::string value = a->value();
        if (attrs->indexOf(a) < 0)
            delete a;
        labelWith(value.c_str(), pg, sch);
        if (pg)
            pg->markModified(1);
        return 0;
    }
    const int result = schitem::assignAttributes(nullptr, a, pg, sch);
    if (owner && result == 0)
        owner->changeAttributeValue(a, 0, 0);
    return result;
}

// A segment stands for its wire: the wire's values of a layer are shown on one of its segments,
// which answers for any segment picked without values of its own.
void segment::layerAttributeHolders(int layer, std::vector<schitem*>& out) {
    if (countLayerAttributes(layer, nullptr) > 0 || !owner) {
        schitem::layerAttributeHolders(layer, out);
        return;
    }
    for (segment* s : owner->liveSegments())
        if (s != this && s->countLayerAttributes(layer, nullptr) > 0 &&
            std::find(out.begin(), out.end(), s) == out.end())
            out.push_back(s);
}

} // namespace capture
