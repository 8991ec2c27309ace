/*
 * Provides the common behaviour of everything placed on a page: its attributes, hit ranking, drag
 * state and undo versions. Each item has a current attribute list, with shared entries in front
 * and its own behind, and a saved list of the originals that target values have replaced. Setting
 * a target value moves the original to the saved list, and removing the value brings it back to
 * its group. A new version borrows its ancestor's attributes until finalizeVersion cuts the link
 * and settles who owns them, so code that frees or changes an attribute must first know who holds
 * it.
 */
#include "capture/schitem.h"

#include "capture/attr_list.h"
#include "capture/draw_env.h"
#include "capture/error_reporter.h"
#include "capture/hit_record.h"
#include "capture/item_dialogs.h"
#include "capture/item_strings.h"
#include "capture/message_log.h"
#include "capture/page_item_list.h"
#include "capture/page_store.h"
#include "capture/pin_inst.h"
#include "capture/pindef.h"
#include "capture/schematic.h"
#include "capture/symdef.h"
#include "capture/target_attr.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <algorithm>
#include <vector>

namespace capture {

namespace {

void markTargetSuperseded(attribute* a) {
    if (a && a->isTargetAttr())
        static_cast<targetAttr*>(a)->markSuperseded();
}

} // namespace

void schitem::freeSavedAttributes() {
    if (!savedAttrs)
        return;
    // While an ancestor exists the saved list's front group is still the ancestor's.
    savedAttrs->releaseSaved(ancestor != nullptr);
    savedAttrs.reset();
}

// The saved list goes first, while the ancestor pointer can still tell which of its entries are
// not this item's to free.
schitem::~schitem() {
    freeSavedAttributes();
    if (attrs)
        attrs->release();
}

char* schitem::getLabel(char*, int) {
    return nullptr;
}

void schitem::setId(uint32_t newId, nameCounters*) {
    id = newId;
}

int schitem::moveBy(const zpoint& offset) {
    // Attributes are handed this position at each draw and hit test, so they follow without being
    // moved.
    position.x += offset.x;
    position.y += offset.y;
    return 0;
}

int schitem::moveByInPage(pageStore*, const zpoint& offset, int) {
    return moveBy(offset);
}

// The base item sets no limit on turning or mirroring; items with a shape to check override this.
int schitem::rotateFits(const zpoint*, const zpoint*) {
    return 1;
}

int schitem::mirrorFits(const zpoint*, const zpoint*) {
    return 1;
}

void schitem::drawAttribute(attribute* a, const zbox* clip) {
    if (a)
        a->drawDisplayString(position, nullptr, 0, false, clip, true);
}

void schitem::drawAttributeNow(attribute* a) {
    drawAttribute(a, nullptr);
}

// The result can be a different object from the one passed in, so callers must go on with the
// returned pointer.
attribute* schitem::ownCopyOf(attribute* a) {
    return a && attrs ? attrs->privatize(a) : a;
}

attribute* schitem::privatizeAttribute(attribute* a, int dx, int dy) {
    a = ownCopyOf(a);
    if (a)
        a->moveBy(zpoint{dx, dy});
    return a;
}

void schitem::attributeBox(const attribute* a, zpoint* anchorOut) {
    if (a && anchorOut)
        const_cast<attribute*>(a)->placedAnchor(*anchorOut, position, nullptr, 0, false);
}

// A simulation result is only hidden, and is returned like an attribute that is not in the list.
// Removing a target value returns the original that took its place, or null if none was saved. A
// plain attribute is detached but not deleted, and gives null.
attribute* schitem::removeAttribute(attribute* a, pageStore*, int) {
    if (!attrs || !a)
        return nullptr;
    if (a->showsSimResult()) {
        a->hide();
        return a;
    }
    if (attrs->indexOf(a) < 0)
        return a;
    attrs->detach(a);
    if (a->isTargetAttr() && savedAttrs) {
        attribute* original = savedAttrs->findByName(a->name());
        markTargetSuperseded(a);
        if (original) {
            // Ownership is asked while the entry is still in the saved list, since its place there
            // is part of the answer.
            const bool own = savedAttrs->ownsSavedEntry(original);
            savedAttrs->detach(original);
            restoreOriginal(original, own);
        }
        return original;
    }
    return nullptr;
}

void schitem::drawAttributeInverted(const zpoint& offset, attribute* a) {
    if (a)
        a->drawInvertedPlaced(zpoint{position.x + offset.x, position.y + offset.y}, nullptr, 0, false);
}

void schitem::drawAttributeInverted2(const zpoint& offset, attribute* a) {
    drawAttributeInverted(offset, a);
}

void schitem::drawMovingDefault(int dx, int dy, int mode) {
    drawMoving(dx, dy, mode, 1);
}

int schitem::editAttributes(schematic* sch, pageStore* pg, int) {
    if (!attrs)
        return 0;
    attrList working;
    // The dialog works on a second list of the same pointers, so a cancel leaves the item's own
    // list as it was.
    working.copyPointersFrom(attrs.get());
    // Zeroed because the base getLabel leaves the buffer untouched.
    char label[100] = {0};
    getLabel(label, sizeof label);
    const itemDialogs& dialogs = installedItemDialogs();
    const int answer =
        dialogs.editAttributeList ? dialogs.editAttributeList(this, pg, working, label) : kDialogCancel;
    int result = 0;
    if (answer == kDialogOk) {
        // The old attributes are handled before the new list goes in; afterwards a removed one
        // could no longer be reached to clear its place.
        for (attribute* a : snapshotOf(attrs)) {
            drawAttributeNow(a);
            invalidateAttributeBox(a, nullptr);
        }
        if (pg)
            pg->markModified(0);
        if (sch)
            sch->markModified(0);
        assignAttributes(&working, nullptr, pg, sch);
        invalidateExtent();
        result = 1;
    }
    // The pointers still belong to the item, so the working list must forget them before its
    // destructor runs.
    working.forgetAll();
    return result;
}

// Returns 1 when an edit was made. consumedOut is set when the caller no longer has an attribute
// to use: either none was passed in, or the edit removed it, in which case the reference is
// cleared too.
int schitem::editAttribute(attribute** ref, int* consumedOut, schematic* sch, pageStore* pg, int) {
    if (consumedOut)
        *consumedOut = 0;
    if (!ref || !*ref) {
        if (consumedOut)
            *consumedOut = 1;
        return 0;
    }
    attribute* a = *ref;
    if (!(a->flags & afEditable)) {
        registerItemStrings();
        errorReporter::showError(itemerr::notChangeable, 0, a->name());
        return 0;
    }
    const itemDialogs& dialogs = installedItemDialogs();
    attribute* edited = a;
    const int answer = dialogs.editAttribute ? dialogs.editAttribute(edited, this, sch, pg) : kDialogCancel;
    if (answer != kDialogOk)
        return 0;
    // The dialog may have put another attribute in place of the one it was given; from here on
    // that one is used and reported to the caller.
    if (edited && edited != a)
        *ref = a = edited;
    if (std::strcmp(a->name(), "FILE") == 0) {
        const std::string& v = a->value();
        const size_t slash = v.find_last_of("/\\");
        const size_t dot = v.find_last_of('.');
        // A file name without an extension gets .txt. A dot before the last slash belongs to a
        // folder: in v1.2/notes the dot is at 2 and the slash at 4, so the result is
        // v1.2/notes.txt.
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
            a->setValue((v + ".txt").c_str());
    }
    if (assignAttributes(nullptr, a, pg, sch) != 0) {
        *ref = nullptr;
        if (consumedOut)
            *consumedOut = 1;
    }
    if (pg)
        pg->markModified(0);
    if (sch)
        sch->markModified(0);
    return 1;
}

int schitem::editPinAttribute(pinInst* pin, attribute* a, schematic*, pageStore*) {
    if (!pin || !a || !pin->attributes() || pin->attributes()->indexOf(a) < 0)
        return 0;
    // A placed part's pin attributes are made again from its symbol when the page is read (the
    // part's record holds its own attributes only), so an edit of one would be lost at the
    // next save: it is refused, as a protected attribute is.
    registerItemStrings();
    errorReporter::showError(itemerr::notChangeable, 0, a->name());
    return 0;
}

// Gives the value of one attribute to the others in this item that match it by kind or name and
// differ in value. Returns 1 if any was changed.
int schitem::changeAttributeValue(attribute* a, int, int) {
    if (!attrs || !a)
        return 0;
    int changed = 0;
    for (attribute* other : snapshotOf(attrs)) {
        if (other == a || !other->sameKindOrName(*a) || other->sameValue(*a))
            continue;
        drawAttributeNow(other);
        // The box is invalidated before and after, since the new text can cover a different area.
        // The private copy is made in between, so a shared attribute does not change for its other
        // holders.
        invalidateAttributeBox(other, nullptr);
        other = ownCopyOf(other);
        other->setValue(a->value().c_str());
        invalidateAttributeBox(other, nullptr);
        changed = 1;
    }
    return changed;
}

int schitem::checkAttributeValue(attribute*, pageStore*, int* out) {
    if (out)
        *out = 0;
    return 0;
}

// Works in two ways. With a list, that list becomes the item's attributes. Otherwise the single
// attribute is stored, or removed when it is deletable and its value is empty. A result of 1 means
// it was removed and the caller must not use it again.
int schitem::assignAttributes(attrList* list, attribute* a, pageStore*, schematic*) {
    if (!attrs)
        return 0;
    if (list) {
        attrList previous;
        previous.copyPointersFrom(attrs.get());
        // The pointers are now held by previous, so the item's list drops them without freeing
        // any.
        attrs->forgetAll();
        const std::vector<attribute*> given = snapshotOf(list);
        // Going backwards keeps the order: for shared A and B, B is put in front first and A
        // before it, which gives A, B again.
        for (auto it = given.rbegin(); it != given.rend(); ++it)
            if (previous.isShared(*it))
                attrs->prepend(*it);
        for (attribute* g : given) {
            if (previous.isShared(g))
                continue;
            attrs->add(g);
            // Taken out of previous so that the release below reaches only what the new list
            // dropped.
            previous.detach(g);
        }
        previous.release();
        return 0;
    }
    if (!a)
        return 0;
    if (a->value().empty() && (a->flags & afDeletable)) {
        if (attrs->indexOf(a) >= 0) {
            // The symbol's own attribute, if it has one like this, shows through again, in the
            // shared group at the front.
            attrs->detach(a);
            if (symdef* sym = getSymbol())
                if (attribute* fromSym = sym->findAttributeLike(a))
                    attrs->prepend(fromSym);
        }
        // A symbol's or the page's attribute is never freed by an item.
        if (a->ownedByHolder())
            delete a;
        return 1;
    }
    attribute* existing = attrs->findByName(a->name());
    attribute* toStore = a;
    // Replacing an inherited attribute stores a separate copy that the user may delete later; the
    // one passed in is not stored.
    if (existing && existing->isInherited()) {
        toStore = a->ownCopy().release();
        toStore->flags |= afDeletable;
    }
    if (existing == a)
        attrs->detach(a);
    else if (existing)
        attrs->remove(existing);
    attrs->append(toStore);
    return 0;
}

// Finds the attribute that ranks best at the point. The comparison is strict, so on a tie the one
// earlier in the list stays. The caller's record, if given, is reset first and ends with the best
// hit.
attribute* schitem::findAttributeAt(const zpoint& p, schitem** itemOut, pinInst**, hitRecord* hit) {
    if (!attrs || attrs->empty())
        return nullptr;
    hitRecord local;
    hitRecord* best = hit ? hit : &local;
    *best = hitRecord{};
    attribute* found = nullptr;
    for (attribute* a : snapshotOf(attrs)) {
        hitRecord candidate;
        if (!a->hitPlaced(p, position, nullptr, 0, false, &candidate))
            continue;
        if (a->compareHits(candidate, *best) < 0) {
            *best = candidate;
            found = a;
        }
    }
    if (found && itemOut)
        *itemOut = this;
    return found;
}

int schitem::updateAttributeExtents() {
    for (attribute* a : snapshotOf(attrs))
        a->updateExtent();
    return 0;
}

int schitem::clearAttributeValues() {
    for (attribute* a : snapshotOf(attrs)) {
        if (!a->showsSimResult())
            continue;
        a->flags &= ~afBorrowed;
        a->setValue("");
        a->flags &= ~afBorrowed;
    }
    return 0;
}

// Shows or hides the attributes that belong to a layer and returns how many changed. Those already
// in the wanted state are skipped, and a show value other than 0 or 1 does nothing. A changed
// clone replaces each attribute, so other holders of the old one see no difference.
int schitem::showLayerAttributes(int layer, int show, int, int) {
    if (!attrs || (show != 0 && show != 1))
        return 0;
    std::vector<std::pair<attribute*, attribute*>> swaps;
    for (attribute* a : snapshotOf(attrs)) {
        if (a->savedValueLayer != layer || a->isShown() == (show == 1))
            continue;
        attribute* copy = a->cloneAttribute();
        if (!copy)
            continue;
        if (show == 1)
            copy->setLayers(copy->savedValueLayer, copy->layer);
        else
            copy->hide();
        swaps.emplace_back(a, copy);
    }
    for (auto& [old, copy] : swaps) {
        attrs->remove(old);
        attrs->add(copy);
    }
    return static_cast<int>(swaps.size());
}

void schitem::layerAttributeHolders(int layer, std::vector<schitem*>& out) {
    // The search keeps an item from being entered twice when several layers are gathered into one
    // list.
    if (countLayerAttributes(layer, nullptr) > 0 && std::find(out.begin(), out.end(), this) == out.end())
        out.push_back(this);
}

int schitem::countLayerAttributes(int layer, int* state) {
    int count = 0;
    for (attribute* a : snapshotOf(attrs)) {
        if (a->savedValueLayer != layer)
            continue;
        const int shown = a->isShown() ? 1 : 0;
        // The state starts at -1 and can be carried from item to item: 0 is all hidden, 1 all
        // shown, 2 mixed. A shown attribute followed by a hidden one turns it from -1 to 1 and
        // then to 2, where it stays.
        if (state) {
            if (count == 0 && *state == -1)
                *state = shown;
            else if (*state != shown)
                *state = 2;
        }
        ++count;
    }
    return count;
}

int schitem::editProperties(schematic* sch, pageStore* pg, int, int) {
    return editAttributes(sch, pg, 0);
}

// Each pattern must be met by at least one attribute, in both name and value, for the item to be
// added to the result. An empty pattern list matches.
int schitem::matchAttributes(attrList* patterns, list2p* result) {
    if (!attrs)
        return 0;
    // A selected item is left out: find and select-by-attribute add to the selection. The
    // companion requests that must reach selected items compare values themselves.
    if (dragState() == dragstate::selected)
        return 0;
    for (attribute* pattern : snapshotOf(patterns)) {
        // A pin with the wanted number settles the match at once; the patterns after it are not
        // tried.
        if (strcasecmp(pattern->name(), "PINNO") == 0 && hasPinNamed(pattern->value().c_str()))
            break;
        bool matched = false;
        for (attribute* own : snapshotOf(attrs)) {
            if (own->hasName(pattern->name()) && own->matchesPattern(*pattern)) {
                matched = true;
                break;
            }
        }
        if (!matched)
            return 0;
    }
    if (result)
        result->append(this);
    return 1;
}

void schitem::ensureAttributeLists() {
    if (!savedAttrs)
        savedAttrs = std::make_unique<attrList>();
    if (!attrs)
        attrs = std::make_unique<attrList>();
}

// Puts an attribute over the one of the same name. A plain one is kept in the saved list to be
// restored later. A target value is only marked superseded, since saving it would bring it back as
// if it were an original.
int schitem::setAttribute(attribute* a) {
    if (!a)
        return 0;
    ensureAttributeLists();
    if (attribute* existing = attrs->findByName(a->name())) {
        attrs->detach(existing);
        attrs->append(a);
        if (existing->isTargetAttr())
            markTargetSuperseded(existing);
        else
            savedAttrs->prepend(existing);
        return 0;
    }
    attrs->append(a);
    return 0;
}

int schitem::removeTargetAttributes() {
    return removeTargetAttributesInto(nullptr);
}

// Takes all target values off the item and puts the saved originals back. With a collector, the
// values are marked superseded and handed over to it; without one they are just detached.
int schitem::removeTargetAttributesInto(pageStore* collector) {
    if (attrs) {
        for (attribute* a : snapshotOf(attrs)) {
            if (!a->isTargetAttr())
                continue;
            attrs->detach(a);
            if (collector) {
                markTargetSuperseded(a);
                collector->keepRetiredTarget(a);
            }
        }
    }
    if (savedAttrs && attrs) {
        const std::vector<attribute*> saved = snapshotOf(savedAttrs);
        std::vector<bool> own;
        // Ownership is read for every entry before forgetAll, because an emptied list can no
        // longer answer.
        for (attribute* a : saved)
            own.push_back(savedAttrs->ownsSavedEntry(a));
        savedAttrs->forgetAll();
        // Shared originals return to the front, from last to first so that their order holds; the
        // item's own follow at the end.
        for (size_t i = saved.size(); i-- > 0;)
            if (!own[i])
                attrs->prepend(saved[i]);
        for (size_t i = 0; i < saved.size(); ++i)
            if (own[i])
                attrs->append(saved[i]);
    }
    return 0;
}

// Makes the target values permanent: each becomes a plain attribute appended to the list, and the
// saved originals are dropped, so they cannot be restored afterwards.
int schitem::keepTargetAttributes() {
    if (attrs && !attrs->empty()) {
        for (attribute* a : snapshotOf(attrs)) {
            if (!a->isTargetAttr())
                continue;
            auto* plain = new attribute(static_cast<const attribute*>(a));
            plain->flags &= ~afInherited;
            attrs->detach(a);
            attrs->append(plain);
        }
    }
    freeSavedAttributes();
    return 0;
}

int schitem::drawDragImageFor(int flag) {
    return flag ? drawDragImage(0, 0) : drawDragImage2(0, 0);
}

int schitem::invalidateAttributeBox(attribute* a, const zbox* clip) {
    // A hidden attribute covers nothing, so there is nothing to invalidate.
    if (a && a->isShown())
        a->invalidatePlaced(position, nullptr, 0, false, clip);
    return 0;
}

int schitem::distanceToCenter(const zpoint& p) const {
    zbox box;
    getBounds(&box);
    return box.distanceToCenter(p);
}

int schitem::distanceToEdge(const zpoint& p) const {
    zbox box;
    getBounds(&box);
    return box.distanceToEdge(p);
}

void schitem::fillHitInfo(hitRecord* record, const zpoint& p) const {
    if (!record)
        return;
    record->edgeDistance = distanceToEdge(p);
    record->centerDistance = distanceToCenter(p);
    record->shapeDistance = distanceTo(p);
}

// Ranks first, then the distance to the item, then the distance to its edge.
int schitem::compareHits(const hitRecord* a, const hitRecord* b) const {
    // The first key that differs decides. Keys 2, 5, 1 against 2, 4, 9 give 1, because the second
    // key is larger and the third is never reached.
    const int32_t keysA[3] = {a->distance, a->shapeDistance, a->edgeDistance};
    const int32_t keysB[3] = {b->distance, b->shapeDistance, b->edgeDistance};
    for (int i = 0; i < 3; ++i) {
        if (keysA[i] < keysB[i])
            return -1;
        if (keysA[i] > keysB[i])
            return 1;
    }
    return 0;
}

int schitem::getSignalType(char* buffer, int size, int*, char*, int) {
    // The base item carries no signal, so the caller gets an empty string instead of leftover
    // text.
    if (buffer && size > 0)
        buffer[0] = '\0';
    return 0;
}

int schitem::setAncestor(schitem* item) {
    ancestor = item;
    return 0;
}

// Returns the version that stands in for this item on the page. A stamp of 1 or more means it was
// already entered, so it is returned as it is. A fresh one is linked to this item, registered and
// stamped, and this item is then marked superseded.
schitem* schitem::currentVersion(pageStore* pg) {
    if (!pg)
        return nullptr;
    schitem* version = pg->findDeletedTwin(this);
    if (!version || version->stamp >= 1)
        return version;
    version->setAncestor(this);
    version->registerWithPage(pg);
    pg->stampUndoLevel(version);
    if (schitem* before = version->getAncestor()) {
        before->setFlag(itemflag::superseded);
        before->rejoinCopper(pg, version);
    }
    return version;
}

// Goes through the shared group at the front of the list. Each attribute that an item may own, and
// that the callback agrees to take from the older versions, moves to the item's own group at the
// end.
void schitem::claimSharedAttributes(const std::function<bool(attribute*)>& takeFromOlder) {
    if (!attrs || !attrs->lastShared())
        return;
    const std::vector<attribute*> all = snapshotOf(attrs);
    const int32_t lastSharedIndex = attrs->indexOf(attrs->lastShared());
    // The loop runs over a snapshot with a fixed end, as detaching and appending shift the entries
    // of the live list.
    for (int32_t i = 0; i <= lastSharedIndex; ++i) {
        attribute* a = all[static_cast<size_t>(i)];
        if (!a->ownedByHolder() || !takeFromOlder(a))
            continue;
        attrs->detach(a);
        a->flags &= ~afBorrowed;
        attrs->append(a);
    }
}

int schitem::invalidateExtentGrown(int32_t margin) const {
    drawenv* env = drawenv::current();
    if (!env)
        return 0;
    zbox extent;
    getExtent(&extent);
    extent.inflate(margin);
    env->invalidate(&extent, false);
    return 0;
}

// Cuts the link to the older versions and makes this item the owner of what it shared with them.
// The claims must come before the ancestor is cleared, since they walk that chain.
int schitem::finalizeVersion() {
    if (ancestor)
        claimSharedAttributes([this](attribute* a) {
            bool heldByAncestor = false;
            // Each older version that holds the attribute gives it up, or it would be left with a
            // pointer to something this item may free. The walk ends at the first version without
            // it.
            for (schitem* before = ancestor; before; before = before->ancestor) {
                if (!before->attrs || before->attrs->indexOf(a) < 0)
                    break;
                before->attrs->detach(a);
                heldByAncestor = true;
            }
            return heldByAncestor;
        });
    if (ancestor && savedAttrs)
        savedAttrs->privatizeBorrowed();
    ancestor = nullptr;
    return 0;
}

int schitem::revertVersion(pageStore*) {
    setFlag(itemflag::reverted);
    return 0;
}

int schitem::makeRubberBand(rbBaseObj*, int) {
    // Rubber-band objects belong to the editing engine, which builds them from getBounds.
    return 0;
}

void schitem::refreshJunctions() {
    // The const accessor is used and the const cast away only because the iterator needs a plain
    // list; the junctions are flagged, the list itself is not changed.
    const jnlist* junctions = getJunctionsConst();
    if (!junctions)
        return;
    jctsIter it(const_cast<jnlist*>(junctions));
    for (schitem* j = it.first(); j; j = it.next())
        j->setFlag(itemflag::moving);
}

// Returns 1 for a sound item and reports each problem it finds. Superseded and removed versions
// skip the search for duplicate attributes but still fail at the end through their flags.
int schitem::validate(void*) const {
    bool failed = false;
    if (!hasFlag(itemflag::superseded) && !hasFlag(itemflag::removed)) {
        int counts[predefinedKindCount] = {};
        // The range test guards the counts array against a kind outside the predefined ones.
        for (attribute* a : snapshotOf(attrs))
            if ((a->flags & afPredefined) && a->kindId >= 0 && a->kindId < predefinedKindCount)
                ++counts[a->kindId];
        for (int kind = 0; kind < predefinedKindCount; ++kind) {
            if (counts[kind] < 2)
                continue;
            const std::string message = kind == akLABEL
                                            ? std::string("schitem, More than 1 label")
                                            : std::string("schitem, More than 1 ") + attributeKindName(kind);
            civReport::report(4, message.c_str());
            failed = true;
        }
    }
    // An ancestor must have a strictly lower stamp: 4 before 5 passes, 5 before 5 does not.
    if (ancestor && (ancestor == this || ancestor->stamp >= stamp)) {
        civReport::report(4, "schitem, Undo/Redo, invalid ancestor or timestamp");
        failed = true;
    }
    if (failed || (flags & (itemflag::moving | itemflag::superseded | itemflag::removed))) {
        civReport::report(4, "schitem, Flags, superceded or marked for delete or moving");
        return 0;
    }
    return 1;
}

// Makes this item a copy of the source, with its id, position and flags. Attributes are borrowed,
// not cloned, so both items point to the same ones until a version is finalized. The ancestor and
// stamp are not copied. Returns 1 without a source.
int schitem::copyFrom(pageStore*, const schitem* source) {
    if (!source)
        return 1;
    id = source->id;
    position = source->position;
    if (attrs)
        attrs->release();
    else
        attrs = std::make_unique<attrList>();
    if (source->attrs)
        attrs->borrowAll(source->attrs.get());
    if (source->savedAttrs) {
        if (savedAttrs)
            savedAttrs->release();
        else
            savedAttrs = std::make_unique<attrList>();
        savedAttrs->borrowAll(source->savedAttrs.get());
    }
    flags = source->flags;
    return 0;
}

attribute* schitem::findOwnAttribute(const char* name) const {
    return attrs ? attrs->findByName(name) : nullptr;
}

attribute* schitem::findAttribute(int kind) const {
    return attrs ? attrs->findByKind(kind) : nullptr;
}

// Keeps the grouping of the list: a shared original goes to the front, one of the item's own to
// the end.
void schitem::restoreOriginal(attribute* original, bool own) {
    if (!attrs || !original)
        return;
    if (!own)
        attrs->prepend(original);
    else
        attrs->append(original);
}

// Returns 1 and changes nothing when the old attribute is not in the list. The old one is
// detached, not deleted.
int schitem::replaceAttribute(attribute* oldAttr, attribute* newAttr) {
    if (!attrs || attrs->indexOf(oldAttr) < 0)
        return 1;
    attrs->detach(oldAttr);
    attrs->add(newAttr);
    return 0;
}

bool schitem::boxHoldsCorners(const zbox& outer, const zbox& inner) {
    zbox o = outer;
    o.normalize();
    // Combining both x values with both y values gives every corner even if the inner box has its
    // ends swapped, so only the outer box is normalized.
    const zpoint corners[4] = {
        {inner.x1, inner.y1}, {inner.x1, inner.y2}, {inner.x2, inner.y1}, {inner.x2, inner.y2}};
    for (const zpoint& c : corners)
        if (!o.contains(c))
            return false;
    return true;
}

void schitem::insertHit(list2p* hits, hitRecord* record) {
    for (list2pNode* n = hits->head; n; n = n->next) {
        // Keeps the list in rising distance. On a tie the newcomer goes first: a new 5 put into 3,
        // 5 lands between them.
        if (static_cast<hitRecord*>(n->item)->distance >= record->distance) {
            list2pPos pos = n;
            hits->insertBefore(record, &pos);
            return;
        }
    }
    hits->append(record);
}

char schitem::firstPinErcType() const {
    const symdef* sym = getSymbol();
    const pindef* first = sym ? sym->pinDefAt(0) : nullptr;
    return first ? first->getErcType() : 'x';
}

int schitem::dragState() const {
    // The nibble is a signed 4-bit number.
    const int raw = static_cast<int>(flags & itemflag::dragMask);
    // Values of 8 and above stand for negatives: 15 reads as -1 and 8 as -8, while 7 stays 7.
    return raw >= 8 ? raw - 16 : raw;
}

void schitem::setDragState(int state) {
    // The mask cuts a negative state down to its nibble, so -1 is stored as 15 and the other flags
    // are kept.
    flags = (flags & ~itemflag::dragMask) | (static_cast<uint32_t>(state) & itemflag::dragMask);
}

} // namespace capture
