/*
 * Gives a placed part its designator, gate, package type and pin numbers, and keeps these in step
 * as attributes, symbol or package change. Attribute changes mostly arrive through
 * assignAttributes or setAttribute; after storing the value these work out the pin numbers again
 * with applyPinSwaps and the designator with syncRefdesAndPkgRef. Target attributes, which lie
 * over ordinary ones, move between the page's applied and retired sets as versions of the part are
 * edited, undone or dropped. Drawing, signal queries and the netlist name read the resulting
 * state. The delPart methods at the end do the page bookkeeping for a deleted part's twin.
 */
#include "capture/part.h"

#include "capture/attr_list.h"
#include "capture/display_layer.h"
#include "capture/item_dialogs.h"
#include "capture/item_strings.h"
#include "capture/liblist.h"
#include "capture/name_checks.h"
#include "capture/page_store.h"
#include "capture/pin_inst.h"
#include "capture/pindef.h"
#include "capture/pkgdef.h"
#include "capture/scalar_array.h"
#include "capture/schematic.h"
#include "capture/symdef.h"
#include "capture/target_attr.h"
#include "capture/zfile.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace capture {

namespace {

// An absent list, an absent attribute and an empty value all come back as "", so callers that
// compare values before and after an edit do not see a difference between missing and empty.
std::string valueOr(const attrList* list, int kind) {
    const char* v = list ? list->valueOfKind(kind) : nullptr;
    return v ? v : "";
}

// These are the kinds whose change can alter the pin numbers or the designator. setAttribute uses
// the test to decide whether the pin numbers must be worked out again.
bool isPackageKind(const attribute* a) {
    return a->isKind(akPKGREF) || a->isKind(akGATE) || a->isKind(akPKGTYPE) || a->isKind(akCOMPONENT);
}

// The two pin names of a swap value: leading blanks skipped, each name runs to a blank, a comma
// or the end, one separator and the blanks after it lie between them.
bool splitSwap(const std::string& value, std::string& first, std::string& second) {
    // For "A, B" the first name stops at the comma, the step over the separator lands on the
    // blank, and the second call skips it and takes "B". For "A ,B" the blank is the one
    // separator, so the second name starts at the comma, comes out empty and the value is
    // rejected.
    size_t i = 0;
    // Skips blanks, then takes a name up to a blank, a comma or the end.
    auto takeName = [&](std::string& out) {
        while (i < value.size() && value[i] == ' ')
            ++i;
        const size_t start = i;
        while (i < value.size() && value[i] != ' ' && value[i] != ',')
            ++i;
        out = value.substr(start, i - start);
    };
    takeName(first);
    // The value ended with the first name, so there is no second one. Leaving here also keeps the
    // index from stepping past the end, where substr would throw.
    if (i >= value.size())
        return false;
    ++i;
    takeName(second);
    return !first.empty() && !second.empty();
}

} // namespace

part::part(const char* name, symdef* sym) : epart(name, sym) {}

part::part(const char* name, symdef* sym, const char* orientation, int32_t x, int32_t y, uint32_t itemId,
           pageStore* p)
    : epart(name, sym, orientation, x, y, itemId), pg(p) {}

part::~part() {
    package = nullptr;
    // The child targets are the page's: the list only lets go of them.
    if (childTargets)
        childTargets->forgetAll();
}

// Takes over the package, the page and the child targets before the base class copies the rest.
// The page comes from the other part and not from the argument, which is checked here and passed
// on to the base.
int part::copyFrom(pageStore* pgArg, const part* other) {
    if (!pgArg || !other)
        return 1;
    package = other->package;
    pg = other->pg;
    if (other->childTargets) {
        if (!childTargets)
            childTargets = std::make_unique<attrList>();
        // The targets are borrowed, not duplicated: they still belong to the page, which is why
        // the destructor forgets them instead of freeing them.
        childTargets->borrowAll(other->childTargets.get());
    }
    return epart::copyFrom(pgArg, other);
}

// ---- numbering ----

attribute* part::ensurePkgref() {
    // The attribute list must already exist here; setId creates it before calling.
    attribute* pkgref = attrs->findByKind(akPKGREF);
    if (!pkgref) {
        pkgref = attrs->adopt(std::make_unique<attribute>(akPKGREF, "", 13));
    }
    return pkgref;
}

// The id is stored even without counters; the designator is given a new number only when counters
// are passed. A package reference flagged afChanged was set by the user and keeps its value, so a
// part typed as "R7" stays "R7" when it gets a new id.
void part::setId(uint32_t newId, nameCounters* counters) {
    id = newId;
    if (!counters)
        return;
    if (!attrs)
        attrs = std::make_unique<attrList>();
    if (ensurePkgref()->flags & afChanged)
        return;
    renumber(akPKGREF, *counters);
    syncRefdesAndPkgRef(afAnnotated);
}

int part::setRefdes(const char* textValue) {
    setAnnotatedValue(akPKGREF, textValue);
    syncRefdesAndPkgRef(afAnnotated);
    return 0;
}

// Differs from setRefdes in the flags: afChanged goes on and afAnnotated comes off. With afChanged
// set, a later setId leaves this designator alone.
int part::typeRefdes(const char* textValue) {
    attribute* a = setAnnotatedValue(akPKGREF, textValue);
    a->flags = (a->flags | afChanged) & ~uint32_t(afAnnotated);
    // The designator follows whatever gave it before: it is the user's now too.
    syncRefdesAndPkgRef(0);
    return 0;
}

// ---- page membership ----

int part::addToPage(pageStore* pgArg, list2p* deleted) {
    // The pin numbers are settled before the page takes the part in. With a null page the part's
    // page pointer is cleared and 1 is returned.
    applyPinSwaps(0);
    pg = pgArg;
    if (pgArg)
        markOptimizerChanged(pgArg->owner);
    return pgArg ? pgArg->addPart(this, deleted, 0) : 1;
}

// The part object survives removal. Its own target attributes are retired on the page, not
// deleted, while those flagged afFromSymbol are left as they are. The page pointer is cleared
// last, and the later steps run even when removePart reports a failure.
int part::removeFromPage(pageStore* pgArg, list2p*) {
    if (!pgArg)
        return 0;
    if (pgArg->removePart(this) == 0)
        pgArg->markModified(1);
    detachAllJunctions(pgArg);
    for (attribute* a : snapshotOf(attrs))
        if (a->isTargetAttr() && !(a->flags & afFromSymbol))
            pgArg->retireTarget(a);
    markOptimizerChanged(pgArg->owner);
    pg = nullptr;
    return 0;
}

// Puts a part back with addPart's last argument at 1, where addToPage passes 0. Pin numbers are
// not worked out again, and addPart's result is not passed on.
int part::reinsertInPage(pageStore* pgArg, list2p* deleted) {
    if (!pgArg)
        return 1;
    pgArg->addPart(this, deleted, 1);
    pg = pgArg;
    return 0;
}

// Appends straight to the page's part list without going through addPart, and does not set the
// part's own page pointer.
int part::registerWithPage(pageStore* pgArg) {
    if (!pgArg)
        return 1;
    pgArg->parts.append(this);
    return 0;
}

// Copies through basepart and not through part's own copyFrom, so the page pointer and child
// targets are not handed over here. Package and pin numbers are then copied by hand, up to the
// smaller of the two pin counts. The caller owns the result.
schitem* part::clone() const {
    auto copy = std::make_unique<part>(symbolName, symbol);
    copy->basepart::copyFrom(this);
    copy->package = package;
    for (int i = 0; i < copy->pinCount() && i < pinCount(); ++i)
        copy->pins[static_cast<size_t>(i)]->setPinNumber(pins[static_cast<size_t>(i)]->pinNumber());
    return copy.release();
}

schitem* part::makeUndoCopy(pageStore* pgArg) {
    if (!pgArg)
        return nullptr;
    return fillVersionCopy(std::make_unique<part>(nullptr, nullptr),
                           [&](part& copy) { return copy.copyFrom(pgArg, this); });
}

schitem* part::makeDeletedTwin(pageStore* pgArg) {
    return delPart::makeFor(pgArg, this);
}

// Takes this version's targets out of force, as the counterpart of syncPageAttributeIndex. The
// part's own applied targets go to the retired set. Those flagged afFromSymbol go the other way:
// they leave the retired set, are applied again and are marked superseded. A target that is not in
// the expected set is left alone, so a second call does not move it twice.
int part::detachNetItems(pageStore* pgArg, int flag) {
    if (!pgArg)
        return 1;
    for (attribute* a : snapshotOf(attrs)) {
        if (!a->isTargetAttr())
            continue;
        if (a->flags & afFromSymbol) {
            if (pgArg->releaseRetiredTarget(a)) {
                pgArg->addTarget(a);
                static_cast<targetAttr*>(a)->markSuperseded();
            }
        } else if (pgArg->appliedTargets.remove(a)) {
            pgArg->keepRetiredTarget(a);
        }
    }
    return epart::detachNetItems(pgArg, flag);
}

// Puts a version's targets back in force, undoing detachNetItems step by step: its own retired
// targets are applied again, and those flagged afFromSymbol are retired and lose their superseded
// mark.
int part::syncPageAttributeIndex(pageStore* pgArg) {
    if (!pgArg)
        return 1;
    for (attribute* a : snapshotOf(attrs)) {
        if (!a->isTargetAttr())
            continue;
        if (a->flags & afFromSymbol) {
            if (pgArg->appliedTargets.remove(a)) {
                pgArg->keepRetiredTarget(a);
                static_cast<targetAttr*>(a)->superseded = 0;
            }
        } else if (pgArg->releaseRetiredTarget(a)) {
            pgArg->addTarget(a);
        }
    }
    return epart::syncPageAttributeIndex(pgArg);
}

int part::revertVersion(pageStore* pgArg) {
    // The present version must let go of its targets before the ancestor claims its own, since
    // both work on the same applied and retired sets of the page. The copper is rejoined to the
    // ancestor before its superseded flag is cleared.
    if (schitem* before = getAncestor()) {
        detachNetItems(pgArg, 0);
        before->syncPageAttributeIndex(pgArg);
        rejoinCopper(pgArg, before);
        before->clearFlag(itemflag::superseded);
    }
    setFlag(itemflag::removed);
    if (pgArg)
        pgArg->removePart(this);
    return schitem::revertVersion(pgArg);
}

// ---- attributes ----

attribute* part::removeAttribute(attribute* a, pageStore* pgArg, int flag) {
    // REFDES is derived from the package reference and gate, so it cannot be removed by itself;
    // the attribute is handed back untouched.
    if (a && a->isKind(akREFDES))
        return a;
    return basepart::removeAttribute(a, pgArg, flag);
}

// Kinds other than REFDES go to the general editor. Editing REFDES really edits what it is made
// from: the dialog offers package reference, gate and package type, and the designator is rebuilt
// from them. Cancelling returns 0; confirming returns 1 even if no value was altered.
int part::editAttribute(attribute** ref, int* consumedOut, schematic* sch, pageStore* pgArg, int flag) {
    if (consumedOut)
        *consumedOut = 0;
    if (!ref || !*ref) {
        if (consumedOut)
            *consumedOut = 1;
        return 0;
    }
    if (!(*ref)->isKind(akREFDES)) {
        const int changed = schitem::editAttribute(ref, consumedOut, sch, pgArg, flag);
        if (changed)
            markOptimizerChanged(sch ? sch : pgArg ? pgArg->owner : nullptr);
        return changed;
    }
    std::string pkgref = valueOr(attrs.get(), akPKGREF);
    std::string gate = valueOr(attrs.get(), akGATE);
    std::string pkgtype = valueOr(attrs.get(), akPKGTYPE);
    const std::string gatetype = valueOr(attrs.get(), akGATETYPE);
    const std::string oldPkgref = pkgref, oldGate = gate, oldPkgtype = pkgtype;
    const itemDialogs& dialogs = installedItemDialogs();
    const int answer =
        dialogs.editReference ? dialogs.editReference(pkgref, gate, pkgtype, gatetype) : kDialogCancel;
    if (answer != kDialogOk)
        return 0;
    bool changed = false;
    if (pkgref != oldPkgref) {
        // The reference may be shared with the symbol, so the part first gets a private copy;
        // writing to the shared one would rename other holders too. afChanged then protects the
        // value from renumbering in setId.
        attribute* a = attrs->privatize(ensurePkgref());
        a->setValue(pkgref.c_str());
        a->addFlags(afChanged);
        changed = true;
    }
    if (gate != oldGate) {
        setGate(gate.c_str());
        if (attribute* g = attrs->findByKind(akGATE))
            g->addFlags(afChanged);
        changed = true;
    }
    if (pkgtype != oldPkgtype) {
        attribute* t = attrs->findByKind(akPKGTYPE);
        if (!t) {
            t = attrs->adopt(std::make_unique<attribute>(akPKGTYPE, "", 13));
        }
        attrs->privatize(t)->setValue(pkgtype.c_str());
        applyPinSwaps(0);
        changed = true;
    }
    if (changed) {
        syncRefdesAndPkgRef(0);
        if (pgArg)
            pgArg->markModified(0);
        // Rebuilding the designator may have replaced the REFDES attribute, so the caller's
        // pointer is looked up again rather than trusted to be the old object.
        if (sch)
            sch->markModified(1);
        *ref = attrs->findByKind(akREFDES);
    }
    return 1;
}

attribute* part::attributeToChange(attribute* a) {
    if (!a->isTargetAttr() || !pg)
        return epart::attributeToChange(a);
    // A copy this version made (the page's, behind the borrowed front group) is changed where
    // it stands; the design's value, or one an older version holds, stays as it is for undo.
    if (pageStore::ownsAppliedTarget(a) && !attrs->isShared(a) && pg->appliedTargets.contains(a))
        return a;
    // The clone is not in the part's list yet, so assignAttributes cannot find it as the old value
    // and swap in a further copy. The pointer returned is therefore the one that was stored, and
    // the caller may write to it.
    attribute* copy = a->cloneAttribute();
    copy->flags &= ~afInherited;
    assignAttributes(nullptr, copy, pg, pg->owner);
    return copy;
}

// The order matters: board swaps are brought up to date first, because applyPinSwaps reads them
// from the attribute list, and the designator is rebuilt last.
void part::refreshDerivedValues(pageStore* pgArg) {
    retakeBoardPinSwaps(pgArg);
    applyPinSwaps(0);
    syncRefdesAndPkgRef(0);
}

// Brings the part's board swaps in line with the root schematic in two passes. Swaps the root has
// released are dropped first; then those meant for this part's instance on this page are taken up,
// leaving out superseded ones. The index test keeps a swap already held from being added twice.
void part::retakeBoardPinSwaps(pageStore* pgArg) {
    if (!pgArg || !pgArg->owner || !attrs)
        return;
    schematic* top = pgArg->owner->root();
    // A snapshot is walked because detaching alters the list itself.
    for (attribute* a : snapshotOf(attrs))
        if (isBoardPinSwap(*a) && top->isReleasedTarget(a))
            attrs->detach(a);
    const std::string target = pgArg->instanceTargetOf(id);
    for (list2pNode* n = top->targets.head; n; n = n->next) {
        auto* a = static_cast<attribute*>(n->item);
        if (isBoardPinSwap(*a) && !static_cast<targetAttr*>(a)->superseded &&
            static_cast<targetAttr*>(a)->isForTarget(target) && attrs->indexOf(a) < 0)
            setAttribute(a);
    }
}

int part::checkAttributeValue(attribute* a, pageStore*, int* out) {
    if (out)
        *out = 0;
    // Only the package reference is checked: any white space in it, such as in "R 1", is an error.
    // The cast to unsigned char is needed because isspace is undefined for negative values.
    if (a && a->isKind(akPKGREF))
        for (char c : a->value())
            if (std::isspace(static_cast<unsigned char>(c)))
                return itemerr::refdesWithSpaces;
    return 0;
}

// Works in two ways: a list replaces the whole set of attributes, while a single attribute
// replaces the one like it. The return value is 1 when package reference, gate, component or
// package type differs afterwards, ignoring case: "R1" to "R2" gives 1, "r1" to "R1" gives 0
// although the new text is stored.
int part::assignAttributes(attrList* list, attribute* a, pageStore* pgArg, schematic* sch) {
    if (!attrs)
        return 0;
    const std::string before[4] = {valueOr(attrs.get(), akPKGREF), valueOr(attrs.get(), akGATE),
                                   valueOr(attrs.get(), akCOMPONENT), valueOr(attrs.get(), akPKGTYPE)};
    if (list) {
        // Targets missing from the new list are retired while the part still holds them; after the
        // assignment below they could no longer be found here.
        if (pgArg)
            for (attribute* own : snapshotOf(attrs))
                if (own->isTargetAttr() && !(own->flags & afFromSymbol) && list->indexOf(own) < 0)
                    pgArg->retireTarget(own);
        schitem::assignAttributes(list, nullptr, pgArg, sch);
        if (pgArg)
            for (attribute* own : snapshotOf(attrs))
                if (own->isTargetAttr())
                    pgArg->addTarget(own);
    } else if (a) {
        attribute* old = attrs->findLike(*a);
        if (old == a) {
            // An attribute the part shares is replaced by its own copy; one it owns is moved
            // as it is, so that nothing is left without an owner.
            const bool owned = attrs->owns(a);
            attrs->detach(a);
            if (!owned)
                a = a->ownCopy().release();
            old = nullptr;
        }
        // What happens to the old value depends on both sides. An old target is retired on the
        // page, so undo can still reach it. An ordinary value covered by a target is kept in
        // savedAttrs, shared ones in front and owned ones at the back. An ordinary value replaced
        // by another ordinary one is removed.
        if (old) {
            if (old->isTargetAttr()) {
                attrs->detach(old);
                if (pgArg)
                    pgArg->retireTarget(old);
            } else if (a->isTargetAttr()) {
                const bool shared = attrs->isShared(old);
                attrs->detach(old);
                if (!savedAttrs)
                    savedAttrs = std::make_unique<attrList>();
                if (shared)
                    savedAttrs->prepend(old);
                else
                    savedAttrs->append(old);
            } else {
                attrs->remove(old);
            }
        }
        attrs->add(a);
        if (a->isTargetAttr() && pgArg) {
            static_cast<targetAttr*>(a)->superseded = 0;
            pgArg->addTarget(a);
        }
    }
    const std::string after[4] = {valueOr(attrs.get(), akPKGREF), valueOr(attrs.get(), akGATE),
                                  valueOr(attrs.get(), akCOMPONENT), valueOr(attrs.get(), akPKGTYPE)};
    int result = 0;
    for (int i = 0; i < 4; ++i)
        if (strcasecmp(before[i].c_str(), after[i].c_str()) != 0)
            result = 1;
    // Entry 2 is COMPONENT. A different component can mean a different package, so the package is
    // looked up again before the pin numbers below are taken from it.
    if (strcasecmp(before[2].c_str(), after[2].c_str()) != 0 && sch) {
        genericLibList libraries;
        sch->gatherPackageLibraries(libraries);
        package = findPackageDef(&libraries, nullptr);
    }
    // The result doubles as the redraw flag: the part is erased and drawn again only when one of
    // the four package values changed, but the numbers are worked out in either case.
    applyPinSwaps(result);
    syncRefdesAndPkgRef(0);
    return result;
}

int part::setAttribute(attribute* a) {
    if (!a)
        return 0;
    ensureAttributeLists();
    // A target meant for a deeper level of the hierarchy does not apply to this part. It is held
    // in childTargets and changes neither the attributes nor the pin numbers here.
    if (a->isTargetAttr() && static_cast<targetAttr*>(a)->hasDeeperLevel()) {
        if (!childTargets)
            childTargets = std::make_unique<attrList>();
        childTargets->append(a);
        return 0;
    }
    if (attribute* old = attrs->findLike(*a)) {
        // The origin is copied out before copyDisplay takes over the old attribute's display. A
        // new value with origin (0, 0) thus appears where the old one stood, while one with (30,
        // 0) keeps its own place.
        const zpoint ownOrigin = *a->getOrigin();
        a->copyDisplay(old);
        if (ownOrigin.x != 0 || ownOrigin.y != 0)
            a->setOrigin(ownOrigin);
        a->flags |= afEditable | afDeletable;
        const bool shared = attrs->isShared(old);
        attrs->detach(old);
        if (old->isTargetAttr())
            static_cast<targetAttr*>(old)->markSuperseded();
        else if (shared)
            savedAttrs->prepend(old);
        else
            savedAttrs->append(old);
    }
    // The part's own attribute stays its own: put in front of the shared group it would be
    // taken for one of the symbol's and never freed.
    if (a->ownedByHolder())
        attrs->prependOwn(a);
    else
        attrs->prepend(a);
    if (a->isKind(akPKGREF) || a->isKind(akGATE))
        syncRefdesAndPkgRef(0);
    if (isPackageKind(a) || a->isKind(akSWAP))
        applyPinSwaps(0);
    return 0;
}

int part::removeTargetAttributes() {
    if (childTargets)
        childTargets->forgetAll();
    const int rc = schitem::removeTargetAttributes();
    // The targets just removed may have included board swaps, so the pin numbers are worked out
    // again without them.
    applyPinSwaps(0);
    return rc;
}

int part::keepTargetAttributes() {
    if (childTargets) {
        childTargets->forgetAll();
        childTargets.reset();
    }
    return schitem::keepTargetAttributes();
}

int part::listAllowedValues(const char* name, stringArray* values) {
    if (!package || !name || !values)
        return 0;
    int count = 0;
    if (strcasecmp(name, "GATE") == 0) {
        // The gates of the part's gate type, in package order.
        const char* gateType = attrs ? attrs->valueOfKind(akGATETYPE) : nullptr;
        std::string gate;
        // The count serves as the index of the next gate; the first non-zero return ends the list.
        while (package->gateNameAt(count, gate, gateType) == 0) {
            values->appendCopy(gate.c_str());
            ++count;
        }
    } else if (strcasecmp(name, "PKGTYPE") == 0) {
        std::string names;
        package->typeNames(names);
        size_t start = 0;
        // Splits the comma-separated type names. For "DIP,SOIC" the first round takes 0 to 3 and
        // moves the start to 4; the second finds no comma, takes "SOIC" up to 8, and the start of
        // 9 ends the loop. An entry is cut at 99 characters.
        while (start < names.size()) {
            size_t end = names.find(',', start);
            if (end == std::string::npos)
                end = names.size();
            values->appendCopy(names.substr(start, std::min<size_t>(end - start, 99)).c_str());
            ++count;
            start = end + 1;
        }
    }
    return count;
}

int part::setParamValue(const char* name, const char* value) {
    attribute* own = findOwnAttribute(name);
    // Exact comparison: a value or name the user changed only in case ("r1" for "R1") is a
    // change, and the optimizer reads what is stored.
    if (!own || own->value() == (value ? value : ""))
        return 0;
    // The change is made on a copy and passed through assignAttributes, so the old value is
    // retired or replaced by the usual rules and the derived values follow. The function returns 1
    // even for a change in case alone, for which assignAttributes would report 0.
    attribute* copy = own->ownCopy().release();
    copy->setValue(value);
    assignAttributes(nullptr, copy, pg, pg ? pg->owner : nullptr);
    return 1;
}

// ---- drawing ----

const displayInfo* part::ownLayerInfo() {
    // One character and the terminator are enough: the text is cut to fit, and only the return
    // value, which says whether there is a STIMULUS attribute, is used.
    char signal[2];
    if (isPldPart("ZELVO", nullptr))
        return &layerTable::instance().getLayer(LAYER_ZELVO).info;
    if (getSignalType(signal, sizeof signal, nullptr, nullptr, 0))
        return &layerTable::instance().getLayer(LAYER_STIMULUS).info;
    return nullptr;
}

int part::drawDragImageFor(int flag) {
    if (!symbol)
        return 0;
    if (flag || monochromeDrag())
        return basepart::drawDragImageFor(flag);
    char signal[2];
    if (getSignalType(signal, sizeof signal, nullptr, nullptr, 0))
        symbol->drawOnTypeLayer(position, rotation, mirrored, false, LAYER_STIMULUS);
    else if (isPldPart("ZELVO", nullptr))
        symbol->drawOnTypeLayer(position, rotation, mirrored, false, LAYER_ZELVO);
    else
        return basepart::drawDragImageFor(0);
    return 0;
}

int part::drawItem(const zbox* clip) {
    // The box test spares only the symbol. Attributes and pin texts may lie outside the symbol's
    // box, so they are handed the clip and drawn regardless of the test.
    if (symbol && (!clip || boxIntersects(*clip)))
        symbol->drawClipped(position, rotation, mirrored, ownLayerInfo(), clip);
    if (attrs)
        attrs->drawAllPlaced(position, symbolOrigin(), rotation, mirrored != 0, clip, true);
    drawPinAttributes(clip);
    return 0;
}

// Works in the reverse order of drawItem: pin texts, then attributes, then the symbol.
int part::eraseItem(const zbox* clip) {
    const pinPlacement at = placement();
    const bool simulated = showsObsoleteResults();
    for (auto& pin : pins)
        pin->eraseAllAttributes(at, simulated);
    if (attrs)
        attrs->drawAllPlaced(position, symbolOrigin(), rotation, mirrored != 0, clip, false);
    if (symbol && (!clip || boxIntersects(*clip)))
        symbol->erase(position, rotation, mirrored);
    return 0;
}

bool part::showsObsoleteResults() const {
    return pg && pg->owner && !pg->owner->hasUnloadedResults();
}

void part::drawPinAttributes(const zbox* clip) {
    const pinPlacement at = placement();
    const bool simulated = showsObsoleteResults();
    for (auto& pin : pins)
        pin->drawAllAttributes(at, clip, simulated);
}

int part::isPldPart(const char* implementation, const char* view) const {
    if (!symbol)
        return 0;
    // Without a default view the IMPL attribute decides, compared with the given implementation
    // while ignoring case. With one, the file name of the chosen view decides, falling back to the
    // default view.
    if (!symbol->defaultView()) {
        const char* impl = attrs ? attrs->valueOfKind(akIMPL) : nullptr;
        return impl && implementation && strcasecmp(impl, implementation) == 0 ? 1 : 0;
    }
    // For a part on a page, the translator setting replaces the view argument entirely, even when
    // it is null; the argument counts only for a part without a page.
    const char* chosen = pg ? pg->translatorValue("ZUDUZI") : view;
    const char* file = chosen ? symbol->viewValue(chosen) : nullptr;
    if (!file)
        file = symbol->defaultView();
    return file && isDslFileName(file) ? 1 : 0;
}

int part::dropPageTargets(pageStore* pgArg) {
    if (!pgArg)
        return 1;
    for (attribute* a : snapshotOf(attrs)) {
        // The release is tested last because it changes the page's retired set: it must not run
        // for ordinary or shared attributes. Success means the page has let go of the target, so
        // the part may detach it and, unless it is flagged afFromSymbol, free it.
        if (!a->isTargetAttr() || attrs->isShared(a) || !pgArg->releaseRetiredTarget(a))
            continue;
        attrs->detach(a);
        if (!(a->flags & afFromSymbol))
            delete a;
    }
    schitem* before = getAncestor();
    if (before && before->stamp <= pgArg->undoLevel && before->attrs)
        for (attribute* a : snapshotOf(before->attrs))
            if (a->isTargetAttr() && (a->flags & afFromSymbol) && static_cast<targetAttr*>(a)->superseded)
                pgArg->releaseRetiredTarget(a);
    return 0;
}

// ---- file lines ----

int part::writeLine(zfile* file) {
    return epart::writeLine(file);
}

char* part::readLineWithSymbol(liblist* packageLibraries, zfile* file, char* line, int size, int* status) {
    char* next = epart::readLine(file, line, size, status);
    if (status && *status != 0)
        return next;
    // The package must be bound before the numbers are applied below, since they come from it.
    if (packageLibraries && !packageLookupName().empty())
        package = findPackageDef(packageLibraries, packageLookupName().c_str());
    attribute* pkgref = attrs->findByKind(akPKGREF);
    // A part read without a package reference of its own gets one here, filled from REFDES, so
    // that later numbering does not touch the symbol's attribute.
    if (!pkgref || pkgref->isInherited())
        pkgref = ownPkgrefFromRefdes(pkgref);
    pkgref->flags &= ~afDeletable;
    applyPinSwaps(0);
    syncRefdesAndPkgRef(0);
    return next;
}

attribute* part::ownPkgrefFromRefdes(attribute* inherited) {
    attribute* own = inherited ? attrs->replaceWithOwnCopy(inherited)
                               : attrs->adopt(std::make_unique<attribute>(akPKGREF, "", 13));
    if (const char* refdes = attrs->valueOfKind(akREFDES))
        own->setValue(refdes);
    return own;
}

// ---- pins, views and names ----

int part::hasPinNamed(const char* textValue) const {
    if (!symbol || !textValue)
        return 0;
    // The text is compared with the pin numbers, not the pin names. Pins without a number of their
    // own cannot match, which is the state applyPinSwaps leaves when there is neither package nor
    // swap.
    for (const auto& pin : pins)
        if (pin->pinNumber() && strcasecmp(pin->pinNumber(), textValue) == 0)
            return 1;
    return 0;
}

const char* part::pinDisplayName(int i) const {
    const pinInst* pin = pinAtConst(i);
    if (pin && pin->pinNumber())
        return pin->pinNumber();
    return epart::pinDisplayName(i);
}

int part::getSignalType(char* buffer, int size, int* width, char* kind, int kindSize) {
    // The outputs are cleared before the first return, so a caller that gets 0 finds empty strings
    // and a width of 0. Each output may be null.
    if (buffer && size > 0)
        buffer[0] = '\0';
    if (kind && kindSize > 0)
        kind[0] = '\0';
    if (width)
        *width = 0;
    const attribute* stimulus = attrs ? attrs->findByKind(akSTIMULUS) : nullptr;
    if (!stimulus)
        return 0;
    if (buffer && size > 0)
        std::snprintf(buffer, static_cast<size_t>(size), "%s", stimulus->value().c_str());
    if (kind && kindSize > 0) {
        const char* type = attrs->valueOfName("STIMTYPE");
        std::snprintf(kind, static_cast<size_t>(kindSize), "%s", type ? type : "ANALOG");
    }
    if (width) {
        // The width is that of the first pin that is not implicit; if there is none it stays 0.
        for (int i = 0; symbol && i < symbol->getPinCount(); ++i) {
            if (!symbol->pinDefAt(i)->implicit) {
                *width = pinWidth(i);
                break;
            }
        }
    }
    return 1;
}

const char* part::viewName(const char* name) const {
    if (!symbol)
        return nullptr;
    if (const char* v = symbol->viewValue(name))
        return v;
    // An unknown view falls back to the default one, but asking for "DEFAULT" itself or passing no
    // name gives null.
    if (name && strcasecmp(name, "DEFAULT") != 0)
        return symbol->defaultView();
    return nullptr;
}

int part::hasDefaultView() const {
    return symbol && symbol->defaultView() ? 1 : 0;
}

char* part::instancePath(pageStore* pgArg, char* buffer, int size) {
    if (!buffer || size <= 0)
        return buffer;
    buffer[0] = '\0';
    if (pgArg)
        pgArg->instanceKey(buffer, size);
    const size_t used = std::strlen(buffer);
    // The id is appended after the page's key, followed by a colon; with no page, id 42 gives
    // "42:". A text that does not fit is cut and still terminated.
    std::snprintf(buffer + used, static_cast<size_t>(size) - used, "%lu%c", static_cast<unsigned long>(id),
                  ':');
    return buffer;
}

char* part::netlistName(char* buffer, int size, int* error) {
    if (error)
        *error = 0;
    const char* pkgref = attrs ? attrs->valueOfKind(akPKGREF) : nullptr;
    if (!pkgref || !*pkgref)
        return nullptr;
    if (hasDefaultView()) {
        // A part with a default view has contents of its own and gets a name only if its PCB view
        // starts with '*'. viewName falls back to the default view, so the test may fall on that
        // one instead.
        const char* pcb = viewName("PCB");
        if (!pcb || pcb[0] != '*') {
            if (error)
                *error = itemerr::crossProbeHint;
            return nullptr;
        }
    }
    static constexpr const char* kFormat = "COMPONENT %s";
    // The format has 12 characters, of which "%s" is not printed, which more than covers the
    // terminator. "R1" asks for a buffer of 14, while "COMPONENT R1" uses 13 bytes.
    if (!buffer || size < static_cast<int>(std::strlen(kFormat) + std::strlen(pkgref)))
        return nullptr;
    std::snprintf(buffer, static_cast<size_t>(size), kFormat, pkgref);
    return buffer;
}

// ---- symbol binding and packaging ----

int part::bindSymbol(schematic* sch, pageStore* pgArg, int report) {
    if (!sch)
        return itemerr::cannotFindSymbol;
    int result = 0;
    symdef* found = lookUpSymbol(sch, pgArg, report, result);
    if (!found)
        return result;
    const std::string lookup = packageLookupName();
    pkgdef* foundPackage = lookup.empty() ? nullptr : sch->findPackage(lookup.c_str(), found);
    // A difference in either symbol or package counts as a change and yields symbolChanged. If the
    // symbol's type letter differs as well, the part can no longer stay the same kind of item, and
    // rebindSymbol takes over.
    if (found != symbol || foundPackage != package) {
        if (symbol && symbol->typeLetter != found->typeLetter)
            return rebindSymbol(found, sch, pgArg);
        attachSymbolAttributes(pgArg, symbolName, found, 1, nullptr);
        package = foundPackage;
        applyPinSwaps(0);
        return itemerr::symbolChanged;
    }
    return result;
}

int part::rebind(liblist* packageLibraries, pageStore* pgArg, const char* name, symdef* sym, int keep,
                 nameCounters* counters) {
    const int rc = attachSymbolAttributes(pgArg, name, sym, keep, counters);
    if (keep == 0)
        bindPackage(packageLibraries, nullptr);
    return rc;
}

// COMPONENT is preferred, then PART, and SOURCE is appended to whichever was found: "7400" with
// source "X" gives "7400X". With neither, the name stays empty even if there is a SOURCE.
std::string part::packageLookupName() const {
    std::string name = valueOr(attrs.get(), akCOMPONENT);
    if (name.empty())
        name = valueOr(attrs.get(), akPART);
    if (!name.empty())
        name += valueOr(attrs.get(), akSOURCE);
    return name;
}

pkgdef* part::findPackageDef(liblist* packageLibraries, const char* name) const {
    if (!packageLibraries)
        return nullptr;
    std::string lookup = name ? name : valueOr(attrs.get(), akCOMPONENT);
    if (lookup.empty())
        lookup = valueOr(attrs.get(), akPART);
    if (lookup.empty())
        return nullptr;
    return packageLibraries->findPackageFor(symbol, lookup.c_str());
}

int part::setGate(const char* textValue) {
    if (!attrs)
        attrs = std::make_unique<attrList>();
    attribute* gate = attrs->findByKind(akGATE);
    if (!gate) {
        gate = attrs->adopt(std::make_unique<attribute>(akGATE, "", 13));
    } else if (!gate->isTargetAttr()) {
        // A gate shared with the symbol is made private before it is written, or the symbol's own
        // value would change. A target is written where it stands.
        gate = attrs->privatize(gate);
    }
    gate->setValue(textValue);
    syncRefdesAndPkgRef(0);
    return applyPinSwaps(0);
}

// Sets up the packaging in order: own package reference, package, package type, then gate. The
// gate names depend on the package, and the pin numbers on type and gate, so these steps cannot be
// swapped. Symbols of type 'c' are left alone.
int part::bindPackage(liblist* packageLibraries, const char* packageType) {
    if (symbol && symbol->typeLetter == 'c')
        return 0;
    if (!attrs)
        attrs = std::make_unique<attrList>();
    attribute* pkgref = attrs->findByKind(akPKGREF);
    if (!pkgref || (pkgref->isInherited() && !pkgref->isTargetAttr()))
        ownPkgrefFromRefdes(pkgref);
    std::string name = valueOr(attrs.get(), akCOMPONENT);
    if (name.empty())
        name = valueOr(attrs.get(), akPART);
    package = nullptr;
    if (!packageLibraries || name.empty())
        return 0;
    name += valueOr(attrs.get(), akSOURCE);
    package = findPackageDef(packageLibraries, name.c_str());
    const bool simulationOnly = attrs->findByKind(akSIMULATIONONLY) != nullptr;
    auto addEmptyPkgtype = [&] {
        // Parts marked as simulation only get no empty package type, and an existing one is kept.
        if (!simulationOnly && !attrs->findByKind(akPKGTYPE)) {
            attrs->adopt(std::make_unique<attribute>(akPKGTYPE, "", 13))->flags |= afDeletable;
        }
    };
    if (!package) {
        addEmptyPkgtype();
        return 0;
    }
    std::string chosen;
    const char* type = packageType;
    if (!type && package->chooseType(chosen, 100, nullptr, false) == 0 && !chosen.empty())
        type = chosen.c_str();
    if (type) {
        attribute* t = attrs->findByKind(akPKGTYPE);
        if (!t) {
            attrs->adopt(std::make_unique<attribute>(akPKGTYPE, type, 13))->flags |= afDeletable;
        } else if (t->isInherited() && !t->isTargetAttr()) {
            attrs->privatize(t)->setValue(type);
        }
    } else {
        addEmptyPkgtype();
    }
    int result = 0;
    std::string gateName;
    if (package->gateNameAt(0, gateName, attrs->valueOfKind(akGATETYPE)) == 0 && !gateName.empty()) {
        attribute* g = attrs->findByKind(akGATE);
        if (!g) {
            // The gate is created here, though setGate would do it too, because this one must
            // carry afDeletable and setGate's would not.
            attrs->adopt(std::make_unique<attribute>(akGATE, "", 13))->flags |= afDeletable;
        }
        result = setGate(gateName.c_str());
    }
    applyPinSwaps(0);
    syncRefdesAndPkgRef(afAnnotated);
    return result;
}

bool part::holdsPinSwapsOrNumbers() const {
    // Numbers already on the pins count as well: after a package is lost they are stale, and
    // without this test applyPinSwaps would return early and leave them there.
    for (const auto& pin : pins)
        if (pin->pinNumber())
            return true;
    if (attrs)
        for (const attribute* a : *attrs)
            if (a->isKind(akSWAP) || std::strstr(a->name(), "SWAPPIN"))
                return true;
    return false;
}

// The pins take their numbers from the package (or, for a part without one, from the symbol's
// pins), then the swaps the part holds move them: a SWAP attribute exchanges two pins' numbers,
// a SWAPPIN target (a swap made on the board) gives the first pin the second's number. The
// numbers are always worked out afresh, so applying the swaps again changes nothing.
int part::applyPinSwaps(int redraw) {
    const char* pkgtype = attrs ? attrs->valueOfKind(akPKGTYPE) : nullptr;
    // An empty package type counts as unpackaged, even when a package is bound.
    const bool fromPackage = package && pkgtype && *pkgtype;
    if (!fromPackage && !holdsPinSwapsOrNumbers())
        return 0;
    if (redraw)
        eraseItem(nullptr);
    if (!symbol || pins.empty())
        return 0;
    int result = 0;
    std::vector<std::string> numbers;
    bool swapped = false;
    for (int i = 0; i < pinCount(); ++i) {
        std::string number;
        pinInst& pin = *pins[static_cast<size_t>(i)];
        if (fromPackage) {
            const char* gate = attrs->valueOfKind(akGATE);
            const char* gatetype = attrs->valueOfKind(akGATETYPE);
            const int rc = package->findPkgPin(pkgtype, gate ? gate : "", pin.pinName(), number, gatetype);
            // A failed lookup does not stop the loop; the last failure is returned once the other
            // pins have been numbered.
            if (rc != 0)
                result = rc;
        } else if (const char* own = pin.def ? pin.def->getPinNumber() : nullptr) {
            number = own;
        }
        // The unswapped numbers go both onto the pins and into the vector. The swaps below read
        // from the pins and write to the vector, so no swap sees the outcome of another.
        pin.setPinNumber(number.c_str());
        numbers.push_back(number);
    }
    for (attribute* a : snapshotOf(attrs)) {
        const bool twoWay = a->isKind(akSWAP);
        if (!twoWay && !std::strstr(a->name(), "SWAPPIN"))
            continue;
        std::string first, second;
        if (!splitSwap(a->value(), first, second))
            continue;
        int i = 0, j = 0;
        if (symbol->pinIndex(first.c_str(), &i) != 0 || symbol->pinIndex(second.c_str(), &j) != 0)
            continue;
        // With pin A at 1 and B at 2, SWAP "A,B" gives A 2 and B 1. A board swap "A,B" gives A 2
        // and leaves B; its partner "B,A" then gives B 1, because A's number is still read from
        // the pin and not from the vector, where it is already 2.
        const char* secondNumber = pins[static_cast<size_t>(j)]->pinNumber();
        const char* firstNumber = pins[static_cast<size_t>(i)]->pinNumber();
        numbers[static_cast<size_t>(i)] = secondNumber ? secondNumber : "";
        if (twoWay)
            numbers[static_cast<size_t>(j)] = firstNumber ? firstNumber : "";
        swapped = true;
    }
    for (int i = 0; i < pinCount(); ++i) {
        pinInst& pin = *pins[static_cast<size_t>(i)];
        // Without a package and without a swap the pins keep no number of their own: the
        // symbol's stands for them, as before any swap.
        if (!fromPackage && !swapped)
            pin.setPinNumber(nullptr);
        else
            pin.setPinNumber(numbers[static_cast<size_t>(i)].c_str());
    }
    if (redraw)
        drawItem(nullptr);
    return result;
}

// ---- the deleted twin ----

int delPart::addToPage(pageStore* pgArg, list2p* deleted) {
    return pgArg ? pgArg->addPart(this, deleted, 0) : 1;
}

int delPart::removeFromPage(pageStore* pgArg, list2p*) {
    return pgArg ? pgArg->removePart(this) : 1;
}

} // namespace capture
