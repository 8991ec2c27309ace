// The attributes of a copper: one list for the whole net (its label, user attributes and
// simulation values), kept in step with the visible copies its segments carry. The copper's
// own copies are never drawn.

#include "capture/attr_list.h"
#include "capture/bus_names.h"
#include "capture/copper.h"
#include "capture/copper_helpers.h"
#include "capture/display_layer.h"
#include "capture/hit_record.h"
#include "capture/item_dialogs.h"
#include "capture/item_strings.h"
#include "capture/junction.h"
#include "capture/message_log.h"
#include "capture/name_checks.h"
#include "capture/page_store.h"
#include "capture/schematic.h"
#include "capture/segment.h"
#include "capture/string_table.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <strings.h>

namespace capture {

namespace {

// Values that differ only in case count as equal, so "Clk" and "CLK" are not a conflict.
bool sameTextNoCase(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

bool isLabelOrTag(const attribute* a) {
    return a->isKind(akLABEL) || a->isKind(akTAG);
}

// The copper's copy of an attribute: never drawn.
attribute* hiddenCopy(const attribute& a) {
    // The caller takes over the returned pointer and must put it into a list or delete it.
    std::unique_ptr<attribute> copy = a.ownCopy();
    copy->hide();
    return copy.release();
}

} // namespace

// Brings the net's list in step with a segment that joins it. A missing attribute is added as a
// hidden copy. If the values differ, the net's value wins: with N1 here and N2 on the segment, the
// entry is rebuilt from the segment's attribute but still says N1. Simulation results are skipped.
void copper::adoptSegmentAttributes(const attrList* list) {
    if (!list)
        return;
    for (attribute* a : *list) {
        if (a->showsSimResult())
            continue;
        attribute* like = attrs->findLike(*a);
        if (!like) {
            attrs->append(hiddenCopy(*a));
        } else if (!sameTextNoCase(like->value(), a->value())) {
            // The value is copied out because like leaves the list a few lines below.
            const std::string keep = like->value();
            attribute* copy = hiddenCopy(*a);
            copy->setValue(keep.c_str());
            attrs->remove(like);
            attrs->append(copy);
        }
    }
}

// Takes labels and tags off the net after their segment has gone. removeAttribute keeps an entry
// that a live segment still carries, so the segment must be out of the list or flagged as removed
// before this call.
void copper::dropSegmentLabels(const attrList* list) {
    if (!list)
        return;
    for (attribute* a : *list) {
        if (!isLabelOrTag(a) || !attrs->findLike(*a))
            continue;
        removeAttribute(a, nullptr, 0);
    }
}

void copper::adoptAttributes(const attrList* list) {
    if (!list)
        return;
    for (attribute* a : *list) {
        if (a->showsSimResult())
            continue;
        attribute* copy = hiddenCopy(*a);
        // A result other than 0 means the list did not take the copy, so it is still owned here
        // and has to be deleted.
        if (attrs->addUnique(copy) != 0)
            delete copy;
    }
}

// Sets the net's label and returns a separate visible copy for the segment, owned by the caller.
// With empty text it returns null and leaves the label entry with its former value, or blank if
// there was none.
attribute* copper::addLabel(segment* s, const char* textValue) {
    attribute* old = attrs->findByKind(akLABEL);
    std::unique_ptr<attribute> fresh =
        old ? old->ownCopy() : std::make_unique<attribute>(akLABEL, "", LAYER_WIRELABEL);
    fresh->hide();
    if (old)
        attrs->remove(old);
    attribute* label = attrs->adopt(std::move(fresh));
    if (!textValue || !*textValue)
        return nullptr;
    if (s && !labeledSegment)
        labeledSegment = s;
    label->setValue(textValue);
    auto* copy = new attribute(static_cast<const attribute*>(label));
    // The copy is made from the hidden entry, so it needs the label layer set before it can be
    // seen.
    copy->setLayers(LAYER_WIRELABEL, 0);
    copy->savedValueLayer = LAYER_WIRELABEL;
    return copy;
}

// Updates a simulation value in the net's list and on the segments that already carry it. With add
// set, a missing value is created, and if no segment shows it yet one is picked to do so.
// Ancestors are called with add 0, so they refresh existing values without gaining new ones.
void copper::setSimValue(const attribute* a, int add) {
    if (!a)
        return;
    bool carried = false;
    if (attribute* like = attrs->findLike(*a)) {
        // privatize may return a different pointer, so like is reassigned before it is written to;
        // otherwise a shared entry could change for its other users.
        like = attrs->privatize(like);
        like->flags &= ~uint32_t(afBorrowed);
        like->setValue(a->value().c_str());
        for (segment* s : liveSegments()) {
            if (s->attrs && s->attrs->findLike(*a)) {
                s->setSimAttribute(a);
                carried = true;
            }
        }
    } else if (add) {
        attrs->append(hiddenCopy(*a));
    }
    if (!carried && add) {
        segment* target = labeledSegment && holdsLive(labeledSegment) ? labeledSegment : nullptr;
        if (!target) {
            // Without a live labeled segment the longest one shows the value. Squared lengths are
            // enough for comparing, and -1 lets even a zero-length segment qualify. On a tie the
            // later one wins: (0,0)-(3,4) and then (0,0)-(5,0) both give 25, so the second is
            // taken.
            int64_t longest = -1;
            for (segment* s : liveSegments()) {
                const int64_t dx = s->endPoint().x - s->startPoint().x;
                const int64_t dy = s->endPoint().y - s->startPoint().y;
                const int64_t length = dx * dx + dy * dy;
                if (length >= longest) {
                    longest = length;
                    target = s;
                }
            }
        }
        if (target)
            target->setSimAttribute(a);
    }
    if (ancestors)
        for (list2pNode* n = ancestors->items.head; n; n = n->next)
            static_cast<copper*>(n->item)->setSimValue(a, 0);
}

// Can be called for several coppers in turn with the same two lists. Label values N1, N2, n1, N3
// leave N1 in firstValues and N2 alone in conflicts: n1 equals N1 apart from case, and N3 belongs
// to a label already listed. Both lists point into the coppers' own attributes and are good only
// while those stay unchanged.
void copper::collectLabelConflicts(std::vector<attribute*>& firstValues,
                                   std::vector<attribute*>& conflicts) const {
    for (attribute* a : *attrs) {
        if (a->value().empty())
            continue;
        attribute* first = nullptr;
        for (attribute* f : firstValues)
            if (f->sameKindOrName(*a)) {
                first = f;
                break;
            }
        if (!first) {
            firstValues.push_back(a);
            continue;
        }
        if (sameTextNoCase(first->value(), a->value()))
            continue;
        bool listed = false;
        for (const attribute* c : conflicts)
            listed = listed || c->sameKindOrName(*a);
        if (!listed)
            conflicts.push_back(a);
    }
}

// Settles the attributes of coppers that have become one net. A conflicting label is decided by
// the order of merged, a simulation value is taken from the conflict list, and other attributes
// are offered to the user. The result is 1 when the label ended up empty, otherwise that of the
// last assignment made.
int copper::mergeAttributesFrom(const std::vector<copper*>& merged, const std::vector<attribute*>& conflicts,
                                const std::vector<attribute*>& firstValues, schematic* sch,
                                pageStore* pgArg) {
    int result = 0;
    bool labelCleared = false;
    // The attributes are settled on copies, since the conflict lists point into the merged
    // coppers' own lists.
    std::vector<std::unique_ptr<attribute>> conflictCopies;
    for (const attribute* c : conflicts)
        conflictCopies.push_back(c->ownCopy());
    std::vector<std::unique_ptr<attribute>> firstCopies;
    for (const attribute* f : firstValues)
        firstCopies.push_back(f->ownCopy());
    for (const auto& c : conflictCopies) {
        attribute* own = attrs->findLike(*c);
        // Whichever way the entry is obtained, it must belong to this copper alone, because its
        // value is overwritten below.
        own = own ? attrs->privatize(own) : attrs->adopt(c->ownCopy());
        if (c->isKind(akLABEL)) {
            registerItemStrings();
            const copper* firstLabeled = nullptr;
            for (const copper* m : merged)
                if (m->labelValue()) {
                    firstLabeled = m;
                    break;
                }
            zpoint at{};
            // The messages point at the visible label of the first labeled copper. Failing that
            // they use the start of its last live segment, and (0, 0) if there is none.
            if (firstLabeled) {
                const segment* shown = firstLabeled->labeledSegment;
                const attribute* label = shown ? shown->ownLabel() : nullptr;
                if (label)
                    at = label->origin;
                else if (!firstLabeled->liveSegments().empty())
                    at = firstLabeled->liveSegments().back()->startPoint();
            }
            bool first = true;
            std::string chosen;
            // The first label met wins and the rest are reported as unused. For labels A and B, A
            // gets the resultingLabel message, B gets unusedLabel, and the net is named A.
            for (const copper* m : merged) {
                const char* name = m->labelValue();
                if (!name)
                    continue;
                std::string text = resText(first ? itemerr::resultingLabel : itemerr::unusedLabel);
                if (const size_t mark = text.find("%s"); mark != std::string::npos)
                    text.replace(mark, 2, name);
                if (first)
                    chosen = name;
                first = false;
                logErrHandler::report(
                    itemerr::labeledWiresMerged, text.c_str(), sch ? sch->instanceLocation() : nullptr,
                    pgArg ? pgArg->pageNumber() : 0, at.x, at.y, sch ? sch->getMessageLog() : nullptr);
            }
            own->setValue(chosen.c_str());
            // An empty choice means that none of the merged coppers has a label.
            if (chosen.empty()) {
                labelCleared = true;
                result = 1;
            }
            continue;
        }
        // Simulation values are compared exactly, including case, and are written to each merged
        // copper that lacks the value or differs.
        if (c->showsSimResult()) {
            own->setValue(c->value().c_str());
            result = assignAttributes(nullptr, own, pgArg, sch);
            for (copper* m : merged) {
                if (m == this)
                    continue;
                const attribute* theirs = m->attrs->findLike(*own);
                if (!theirs || theirs->value() != own->value())
                    result = m->assignAttributes(nullptr, own, pgArg, sch);
            }
            continue;
        }
        std::vector<std::string> values;
        for (const copper* m : merged) {
            const attribute* theirs = m->attrs->findLike(*c);
            if (!theirs || theirs->value().empty())
                continue;
            bool seen = false;
            for (const std::string& v : values)
                seen = seen || sameTextNoCase(v, theirs->value());
            if (!seen)
                values.push_back(theirs->value());
        }
        // The net's present value is the default. It stays if no dialog is installed or the user
        // cancels.
        std::string chosen = own->value();
        if (auto* choose = installedItemDialogs().chooseDuplicateValue)
            if (choose(values, own->name(), chosen, sch, pgArg) == kDialogOk)
                own->setValue(chosen.c_str());
        // Once the label has been cleared, chosen values are no longer passed on to the other
        // coppers.
        if (labelCleared)
            continue;
        for (copper* m : merged) {
            if (m == this)
                continue;
            const attribute* theirs = m->attrs->findLike(*own);
            if (!theirs || !sameTextNoCase(theirs->value(), own->value()))
                result = m->assignAttributes(nullptr, own, pgArg, sch);
        }
    }
    // Attributes without a conflict are added where missing. Present ones keep their value, which
    // the loop above may just have settled, and are only made private.
    for (const auto& f : firstCopies) {
        attribute* own = attrs->findLike(*f);
        if (!own)
            attrs->append(hiddenCopy(*f));
        else
            attrs->privatize(own);
    }
    return labelCleared ? 1 : result;
}

// A wire on a schematic shows its simulation values as obsolete unless the schematic's results
// stand in the simulator's output file, ready to be read.
int copper::showsObsoleteResults() const {
    return lastPage && lastPage->owner && !lastPage->owner->hasUnloadedResults() ? 1 : 0;
}

// ---- slots ----

attribute* copper::findAttributeAt(const zpoint& p, schitem** itemOut, pinInst**, hitRecord* hit) {
    // Segments carry the visible copies of what this list holds, so an empty list ends the search
    // at once.
    if (!attrs || attrs->empty())
        return nullptr;
    attribute* best = nullptr;
    hitRecord bestHit;
    schitem* owner = nullptr;
    for (segment* s : liveSegments()) {
        hitRecord candidate;
        schitem* item = nullptr;
        attribute* a = s->findAttributeAt(p, &item, nullptr, &candidate);
        // A later segment replaces the best hit only if it is strictly better, so ties go to the
        // earlier one. The owner reported is the segment, not the copper.
        if (a && (!best || a->compareHits(candidate, bestHit) < 0)) {
            best = a;
            bestHit = candidate;
            owner = s;
        }
    }
    if (best) {
        if (hit)
            *hit = bestHit;
        if (itemOut)
            *itemOut = owner;
    }
    return best;
}

int copper::updateAttributeExtents() {
    for (segment* s : liveSegments())
        s->updateAttributeExtents();
    return 0;
}

int copper::clearAttributeValues() {
    schitem::clearAttributeValues();
    for (segment* s : liveSegments())
        s->clearAttributeValues();
    // The call recurses through the ancestors' own ancestors, so a copper must never be among its
    // own.
    if (ancestors)
        for (list2pNode* n = ancestors->items.head; n; n = n->next)
            static_cast<copper*>(n->item)->clearAttributeValues();
    return 0;
}

int copper::checkAttributeValue(attribute* a, pageStore* pg, int* out) {
    // Without a page argument the name is applied on lastPage.
    return checkNetLabelValue(a, out, [this, pg](const char* name) { return applyNetName(name, pg ? pg : lastPage); });
}

int copper::matchAttributes(attrList* patterns, list2p* result) {
    if (!attrs || attrs->empty() || !matchesNetQuery(patterns, labelValue(), *attrs))
        return 0;
    int count = 0;
    for (segment* s : liveSegments()) {
        // Segments already selected are neither listed nor counted, so the result is the number of
        // new matches.
        if (s->dragState() == dragstate::selected)
            continue;
        if (result)
            result->append(s);
        ++count;
    }
    return count;
}

// Writes the value to the net's entry, creating it if needed, and then to the live segments. The
// entry is hidden again each time, since a copy of a visible attribute may just have been adopted.
int copper::changeAttributeValue(attribute* a, int, int) {
    if (!a)
        return 0;
    attribute* like = attrs->findLike(*a);
    if (like) {
        like = attrs->privatize(like);
        like->setValue(a->value().c_str());
    } else {
        like = attrs->adopt(a->ownCopy());
    }
    like->hide();
    if (a->isKind(akLABEL) && a->value().empty()) {
        // An emptied label stays in the net's list while a live segment still has an attribute of
        // that name. labeledSegment moves to that segment only if it no longer has a label of its
        // own.
        for (segment* s : liveSegments()) {
            if (!s->attrs || !s->attrs->findByName(a->name()))
                continue;
            if (!labeledSegment || !labeledSegment->ownLabel())
                labeledSegment = s;
            return 0;
        }
        attrs->remove(like);
        // With the label gone, the junctions are matched again; the result is not needed.
        collectJunctions(nullptr);
        return 0;
    }
    for (segment* s : liveSegments())
        s->changeAttributeValue(a, 0, 0);
    return 0;
}

// Returns a if a live segment still carries the attribute, in which case the net keeps it, and
// null otherwise. The visible copy therefore has to be taken off its segment before this call.
attribute* copper::removeAttribute(attribute* a, pageStore* pgArg, int) {
    if (!a)
        return nullptr;
    if (a->showsSimResult()) {
        std::unique_ptr<attribute> copy = a->ownCopy();
        copy->hide();
        // A simulation result is not taken out here but assigned again through a hidden copy, so
        // that assignAttributes decides what becomes of it.
        assignAttributes(nullptr, copy.get(), pgArg, pgArg ? pgArg->owner : nullptr);
        return nullptr;
    }
    const bool isLabel = a->isKind(akLABEL);
    for (segment* s : liveSegments()) {
        const bool carries = isLabel ? s->hasLabel() != 0 : (s->attrs && s->attrs->findLike(*a));
        if (!carries)
            continue;
        if (isLabel && !labeledSegment)
            labeledSegment = s;
        if (isLabel && pgArg)
            rebuildInPage(pgArg, nullptr);
        return a;
    }
    attribute* own = attrs->findLike(*a);
    if (own) {
        // Ownership has to be asked before the base class removes the entry, because afterwards
        // the list no longer knows it. The entry is deleted only if it was owned, was not handed
        // back and is really off the list.
        const bool owned = attrs->owns(own);
        attribute* back = schitem::removeAttribute(own, pgArg, 0);
        if (owned && back != own && attrs->indexOf(own) < 0)
            delete own;
    }
    if (isLabel) {
        // No live segment carries the label any more, so the pointer to the labeled one is cleared
        // before the page is rebuilt.
        labeledSegment = nullptr;
        if (pgArg)
            rebuildInPage(pgArg, nullptr);
    }
    return nullptr;
}

// Works in two ways: a list replaces the whole set of attributes, while a single attribute changes
// one value. The result is 1 only for a single, empty attribute that may be deleted; in that case
// partners are not merged.
int copper::assignAttributes(attrList* list, attribute* a, pageStore* pgArg, schematic* sch) {
    bool labelChanged = false;
    if (list) {
        // The shared entries are noted first, since forgetAll wipes the knowledge of which they
        // were.
        std::vector<attribute*> shared;
        for (attribute* x : *attrs)
            if (attrs->isShared(x))
                shared.push_back(x);
        // kept holds the former own entries during the rebuild, because wanted may point at those
        // very objects and changeAttributeValue still has to read them.
        auto kept = std::make_unique<attrList>();
        kept->copyPointersFrom(attrs.get());
        for (attribute* x : shared)
            kept->detach(x);
        attrs->forgetAll();
        const std::vector<attribute*> wanted = snapshotOf(list);
        auto wasShared = [&shared](const attribute* x) {
            return std::find(shared.begin(), shared.end(), x) != shared.end();
        };
        // Walking backwards while prepending keeps the order: for shared A and B, B goes in first
        // and A then lands in front of it.
        for (auto it = wanted.rbegin(); it != wanted.rend(); ++it)
            if (wasShared(*it))
                attrs->prepend(*it);
        for (attribute* x : wanted) {
            if (wasShared(x))
                continue;
            changeAttributeValue(x, 0, 0);
            labelChanged = labelChanged || x->isKind(akLABEL);
        }
        // The copper's former own attributes were copied where still wanted; they go now.
        for (attribute* x : wanted)
            kept->detach(x);
        kept->release();
    } else if (a) {
        if (a->value().empty() && (a->flags & afDeletable)) {
            changeAttributeValue(a, 0, 0);
            return 1;
        }
        changeAttributeValue(a, 0, 0);
        labelChanged = a->isKind(akLABEL);
    } else {
        return 0;
    }
    if (labelChanged) {
        list2p partners;
        // A changed label may bring connected nets to match. The first partner absorbs the others,
        // and as collectJunctions adds this copper last, it can be among those absorbed.
        if (collectJunctions(&partners) & 2) {
            auto* first = partners.head ? static_cast<schitem*>(partners.head->item)->getCopper() : nullptr;
            // The list can be empty although the bit is set, because collectJunctions combines
            // results but collects partners only for exactly 2.
            if (first) {
                list2p fresh;
                for (list2pNode* n = partners.head ? partners.head->next : nullptr; n; n = n->next)
                    if (copper* c = static_cast<schitem*>(n->item)->getCopper())
                        if (c != first)
                            first->absorbBus(pgArg, c, &fresh);
                if (pgArg)
                    for (list2pNode* n = fresh.head; n; n = n->next)
                        pgArg->keepDeleted(static_cast<schitem*>(n->item));
            }
        }
    }
    (void)sch;
    return 0;
}

int copper::editAttributes(schematic* sch, pageStore* pgArg, int segmentFlag) {
    (void)segmentFlag;
    auto* run = installedItemDialogs().editAttributeList;
    if (!run)
        return 0;
    // The dialog works on copies with layer and position reset, so cancelling leaves the net
    // unchanged.
    attrList working;
    for (attribute* a : *attrs) {
        std::unique_ptr<attribute> copy = a->ownCopy();
        copy->setLayers(0, 0);
        copy->moveTo(zpoint{});
        working.adopt(std::move(copy));
    }
    const char* label = labelValue();
    if (run(this, pgArg, working, label ? label : "") != kDialogOk) {
        working.release();
        return 0;
    }
    if (pgArg)
        pgArg->markModified(1);
    if (sch)
        sch->markModified(0);
    // The working entries are new objects and never shared with the net, so assignAttributes
    // copies their values and the list can be released right after.
    assignAttributes(&working, nullptr, pgArg, sch);
    working.release();
    invalidateExtent();
    return 1;
}

} // namespace capture

namespace capture {

void copper::setSegmentBusNames(int all) {
    const char* label = labelValue();
    if (!label)
        return;
    const std::string name = label;
    std::vector<segment*> named;
    std::vector<segment*> waiting;
    for (segment* s : liveSegments()) {
        const bool dragged = s->dragState() == dragstate::selected;
        // With all set, every live segment is named at once. Otherwise a wholly dragged segment
        // without a label has to wait.
        if (all || !dragged || s->hasLabel()) {
            s->setBusName(name.c_str());
            named.push_back(s);
        } else {
            waiting.push_back(s);
        }
    }
    // Dragged pieces without a label take the name from a named piece they touch, until none
    // is left that touches one.
    for (bool changed = true; changed && !waiting.empty();) {
        changed = false;
        for (auto it = waiting.begin(); it != waiting.end();) {
            bool touching = false;
            for (const segment* n : named)
                touching = touching || (*it)->touchesEnds(*n) || n->touchesEnds(**it);
            if (!touching) {
                ++it;
                continue;
            }
            (*it)->setBusName(name.c_str());
            named.push_back(*it);
            it = waiting.erase(it);
            changed = true;
        }
    }
}

void copper::clearSegmentBusNames() {
    std::vector<segment*> cleared;
    for (segment* s : liveSegments()) {
        if (!s->getBusName())
            continue;
        s->setBusName(nullptr);
        cleared.push_back(s);
    }
    // If the labeled segment still has its own label, the net keeps its name and only the
    // segments' bus names are gone.
    if (labeledSegment && labeledSegment->ownLabel())
        return;
    // Only segments that had a bus name until now are considered as the new labeled segment.
    for (segment* s : cleared)
        if (s->ownLabel()) {
            labeledSegment = s;
            return;
        }
    // Cleared before removeAttribute runs, because that call points it at a segment again if one
    // still carries the label.
    labeledSegment = nullptr;
    if (attribute* label = attrs->findByKind(akLABEL))
        removeAttribute(label, nullptr, 0);
}

} // namespace capture
