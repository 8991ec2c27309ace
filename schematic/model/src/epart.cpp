/*
 * Keeps an electrical part in step with its symbol: one pin instance per symbol pin, held in the
 * symbol's order so that an index means the same in both. Whatever changes the placement or the
 * symbol must be followed by updatePinPoints, which recomputes where the pins and their attributes
 * lie. Attribute values are changed on a copy put in the part's list, so that inherited or shared
 * originals keep theirs. Earlier versions of the part are reached through the ancestor chain, and
 * some pin changes are carried back along it.
 */
#include "capture/epart.h"

#include "capture/attr_list.h"
#include "capture/bus_names.h"
#include "capture/hit_record.h"
#include "capture/item_strings.h"
#include "capture/message_log.h"
#include "capture/name_checks.h"
#include "capture/name_counters.h"
#include "capture/page_store.h"
#include "capture/pin_inst.h"
#include "capture/pindef.h"
#include "capture/schematic.h"
#include "capture/symdef.h"
#include "capture/zfile.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace capture {

epart::epart(const char* name, symdef* sym) : basepart(name, sym) {
    buildPins();
    updatePinPoints();
}

epart::epart(const char* name, symdef* sym, const char* orientation, int32_t x, int32_t y, uint32_t itemId)
    : basepart(name, sym, orientation, x, y, itemId) {
    buildPins();
    updatePinPoints();
}

epart::~epart() {
    destroyPins();
    junctions.clear();
}

// Destroys the pin instances, so pointers obtained from pinAt, findPin or pinAtPoint are invalid
// afterwards.
void epart::destroyPins() {
    pins.clear();
}

// Appends without clearing, so the pin list must be empty on entry; a second call would double the
// pins and break the match between index and symbol pin.
void epart::buildPins() {
    if (!symbol || symbol->getPinCount() == 0)
        return;
    pins.reserve(static_cast<size_t>(symbol->getPinCount()));
    for (int i = 0; i < symbol->getPinCount(); ++i) {
        auto inst = std::make_unique<pinInst>();
        inst->bindToPin(symbol->pinDefAt(i));
        pins.push_back(std::move(inst));
    }
}

pinPlacement epart::placement() const {
    pinPlacement at;
    at.position = position;
    at.symbolOrigin = symbolOrigin();
    at.rotation = rotation;
    at.mirrored = mirrored != 0;
    return at;
}

// Builds the pins late if the part had no symbol, or no pins, until now. Without a symbol the old
// points stay.
void epart::updatePinPoints() {
    if (symbol && symbol->getPinCount() > 0 && pins.empty())
        buildPins();
    if (!symbol)
        return;
    const pinPlacement at = placement();
    for (int i = 0; i < pinCount(); ++i) {
        zpoint pt;
        // A non-zero result means that the symbol gave no location; the pin then keeps its former
        // point and its attributes are not placed again.
        if (symbol->pinLocation(i, &pt, position.x, position.y, mirrored, rotation) != 0)
            continue;
        pinInst& pin = *pins[static_cast<size_t>(i)];
        pin.x = pt.x;
        pin.y = pt.y;
        pin.placeAllAttributes(at);
    }
}

// Returns 1 for a missing argument, or the error of assignFrom, in which case pins and junctions
// are untouched.
int epart::copyFrom(pageStore* pg, const epart* other) {
    if (!pg || !other)
        return 1;
    const int rc = assignFrom(pg, other);
    if (rc != 0)
        return rc;
    destroyPins();
    // The symbol sets the number of pins. If it has 5 and the other part has 3, pins 0 to 2 are
    // copied and 3 and 4 are freshly bound. If the other part has none, the list stays empty until
    // updatePinPoints fills it.
    if (!other->pins.empty() && symbol) {
        for (int i = 0; i < symbol->getPinCount(); ++i) {
            auto inst = std::make_unique<pinInst>();
            if (i < other->pinCount())
                inst->copyFrom(*other->pins[static_cast<size_t>(i)]);
            else
                inst->bindToPin(symbol->pinDefAt(i));
            pins.push_back(std::move(inst));
        }
    }
    // The list takes the same junction objects, not copies, so both parts then refer to them.
    jctsIter it(const_cast<jnlist*>(&other->junctions));
    for (schitem* j = it.first(); j; j = it.next())
        junctions.append(j);
    return 0;
}

// ---- slots ----

void epart::setId(uint32_t newId, nameCounters* counters) {
    // The id changes in any case; the reference is renumbered just when counters are given and the
    // part has one.
    id = newId;
    if (counters && attrs && attrs->findByKind(akREFDES))
        renumber(akREFDES, *counters);
}

// Sets a value assigned by the program rather than typed: the changed flag is cleared and the
// annotated flag set, so a later renumber may replace it. Creates the list or the attribute if
// absent, and so has a result to return in either case.
attribute* epart::setAnnotatedValue(int kind, const char* value) {
    if (!attrs)
        attrs = std::make_unique<attrList>();
    attribute* current = attrs->findByKind(kind);
    attribute* target =
        current ? attributeToChange(current) : attrs->adopt(std::make_unique<attribute>(kind, value, 13));
    target->setValue(value);
    target->flags &= ~uint32_t(afChanged);
    target->flags |= afAnnotated;
    return target;
}

// Gives back an attribute that may be written to without altering the one found. The caller must
// have a list, and a must be in it.
attribute* epart::attributeToChange(attribute* a) {
    if (!a->isTargetAttr())
        return attrs->replaceWithOwnCopy(a);
    // The copy is made and its inherited mark cleared before the original leaves the list, so
    // nothing is read from it after remove.
    auto copy = std::make_unique<attribute>(static_cast<const attribute*>(a));
    copy->flags &= ~afInherited;
    attrs->remove(a);
    return attrs->adopt(std::move(copy));
}

// Leaves a typed value alone, which the changed flag marks. An inherited value still serves as the
// template; once the part has its own value, that is a finished reference, so the template comes
// from the symbol instead.
void epart::renumber(int kind, nameCounters& counters) {
    attribute* current = attrs ? attrs->findByKind(kind) : nullptr;
    if (!current || (current->flags & afChanged))
        return;
    const char* templateText = current->isInherited() ? current->value().c_str() : getSymbolRefdes();
    // templateText may point into the current attribute, so it is expanded before that attribute
    // is replaced.
    if (templateText)
        setAnnotatedValue(kind, counters.expand(templateText).c_str());
}

// The order matters: the base moves the position, from which the pin points are then worked out.
int epart::moveBy(const zpoint& offset) {
    schitem::moveBy(offset);
    updatePinPoints();
    updateBox();
    return 0;
}

int epart::moveByInPage(pageStore* pg, const zpoint& offset, int) {
    // The part leaves its connections behind; they are made again where it lands.
    const int state = dragState();
    // Junctions stay attached while either end is being stretched, and also when no page is given.
    if (state != dragstate::secondEndStretched && state != dragstate::firstEndStretched && pg) {
        jctsIter it(&junctions);
        if (it.first())
            detachAllJunctions(pg);
    }
    return moveBy(offset);
}

// The base turns the part first, because the pin points are derived from the new rotation and
// position.
int epart::rotate90(const zpoint* pivot) {
    basepart::rotate90(pivot);
    updatePinPoints();
    return 0;
}

int epart::mirror(const zpoint* pivot) {
    basepart::mirror(pivot);
    updatePinPoints();
    return 0;
}

// Picks the best hit among the attributes of the part and of its pins. pinOut is written just when
// a pin's attribute wins, so the caller should set it to null beforehand.
attribute* epart::findAttributeAt(const zpoint& p, schitem** itemOut, pinInst** pinOut, hitRecord* hit) {
    if (!attrs || !symbol)
        return nullptr;
    hitRecord best;
    attribute* found = basepart::findAttributeAt(p, itemOut, nullptr, &best);
    pinInst* foundPin = nullptr;
    for (auto& pin : pins) {
        hitRecord candidate;
        attribute* a = pin->findAttributeAt(p, &candidate);
        // A negative comparison means that the candidate is better. On a tie the earlier find
        // stays, so the part's own attribute goes before a pin's.
        if (a && (!found || a->compareHits(candidate, best) < 0)) {
            found = a;
            best = candidate;
            foundPin = pin.get();
        }
    }
    if (found) {
        if (hit)
            *hit = best;
        if (itemOut)
            *itemOut = this;
        if (pinOut && foundPin)
            *pinOut = foundPin;
    }
    return found;
}

int epart::updateAttributeExtents() {
    schitem::updateAttributeExtents();
    for (auto& pin : pins)
        pin->updateAttributeExtents();
    return 0;
}

int epart::clearAttributeValues() {
    schitem::clearAttributeValues();
    for (auto& pin : pins)
        pin->clearAttributeValues();
    // Pins of earlier versions are cleared too; an ancestor that is not an electrical part is
    // passed over, but the walk goes on behind it.
    for (schitem* before = ancestor; before; before = before->getAncestor())
        if (auto* e = dynamic_cast<epart*>(before))
            for (auto& pin : e->pins)
                pin->clearAttributeValues();
    return 0;
}

int epart::showLayerAttributes(int layer, int show, int withPage, int transaction) {
    int n = schitem::showLayerAttributes(layer, show, withPage, transaction);
    // Other values of show are handled for the part's own attributes alone and do not reach the
    // pins.
    if (show == 0 || show == 1)
        for (auto& pin : pins)
            n += pin->showLayerAttributes(layer, show == 1);
    return n;
}

int epart::countLayerAttributes(int layer, int* state) {
    int n = schitem::countLayerAttributes(layer, state);
    // Starts from the state the base call left, or from -1 if the caller wants none, and is
    // written back once after the last pin.
    int32_t local = state ? *state : -1;
    for (auto& pin : pins)
        n += pin->countLayerAttributes(layer, local);
    if (state)
        *state = local;
    return n;
}

int epart::finalizeVersion() {
    schitem::finalizeVersion();
    for (auto& pin : pins)
        pin->finalizeVersion();
    return 0;
}

// The pins are placed again after each line that was read, so they follow whatever placement it
// set. A null result skips this.
char* epart::readLine(zfile* file, char* line, int size, int* status) {
    char* next = basepart::readLine(file, line, size, status);
    if (next && symbol)
        updatePinPoints();
    return next;
}

int epart::writeLine(zfile* file) {
    return basepart::writeLine(file);
}

// The flag is set to 1 even when no name is found. A negative index is refused here, but one past
// the end is passed on to the symbol.
const char* epart::getPinName(int i, int* flagOut) const {
    if (flagOut)
        *flagOut = 1;
    if (!symbol || i < 0)
        return nullptr;
    return symbol->pinAt(i, nullptr, nullptr);
}

// An attribute of the part named after the pin overrides the pin number: for a pin called A0 it is
// "pin(A0)". An empty value counts as no override. The text belongs to the attribute or the pin
// definition, so the caller must not free it.
const char* epart::pinDisplayName(int i) const {
    int flag = 0;
    const char* pinName = getPinName(i, &flag);
    if (!pinName)
        return nullptr;
    char key[128];
    std::snprintf(key, sizeof key, "pin(%s)", pinName);
    if (attrs) {
        const attribute* own = attrs->findByName(key);
        if (own && !own->value().empty())
            return own->value().c_str();
    }
    const pindef* def = symbol->pinDefAt(i);
    return def ? def->getPinNumber() : nullptr;
}

// Works for star names alone and returns null for others. The width comes from the junctions at
// the pin, so the text changes as connections do.
char* epart::pinRange(int i, char* buffer, int size) {
    int flag = 0;
    const char* pinName = getPinName(i, &flag);
    if (!pinName || !startsWithStar(pinName) || !buffer || size <= 0)
        return nullptr;
    char base[128];
    if (!numberedStarName(pinName, 0, base, sizeof base))
        return nullptr;
    const std::string name = base;
    const int width = pinWidth(i);
    if (width <= 1) {
        std::snprintf(buffer, static_cast<size_t>(size), "%s", name.c_str());
        return buffer;
    }
    // Splits off the trailing digits but keeps at least one character. A base name N12 with width
    // 4 gives N[12-15]; a name without digits counts from 0.
    size_t digits = name.size();
    while (digits > 1 && std::isdigit(static_cast<unsigned char>(name[digits - 1])))
        --digits;
    const int first = std::atoi(name.c_str() + digits);
    std::snprintf(buffer, static_cast<size_t>(size), "%s[%d-%d]", name.substr(0, digits).c_str(), first,
                  first + width - 1);
    return buffer;
}

pinInst* epart::pinAt(int i) {
    return symbol && i >= 0 && i < pinCount() ? pins[static_cast<size_t>(i)].get() : nullptr;
}

const pinInst* epart::pinAtConst(int i) const {
    return symbol && i >= 0 && i < pinCount() ? pins[static_cast<size_t>(i)].get() : nullptr;
}

pinInst* epart::findPin(const char* name) {
    return const_cast<pinInst*>(static_cast<const epart*>(this)->findPinConst(name));
}

// Ignores case and returns the first match; a null name finds nothing.
const pinInst* epart::findPinConst(const char* name) const {
    for (const auto& pin : pins)
        if (name && strcasecmp(pin->pinName(), name) == 0)
            return pin.get();
    return nullptr;
}

// Skips implicit pins, which hasPinAt does count, so the two can answer differently for one point.
pinInst* epart::pinAtPoint(const zpoint& p, int* indexOut) const {
    if (!symbol)
        return nullptr;
    for (int i = 0; i < pinCount(); ++i) {
        const pindef* def = symbol->pinDefAt(i);
        pinInst* pin = pins[static_cast<size_t>(i)].get();
        if (def && def->implicit)
            continue;
        if (pin->x == p.x && pin->y == p.y) {
            if (indexOut)
                *indexOut = i;
            return pin;
        }
    }
    return nullptr;
}

int epart::hasPinAt(int32_t x, int32_t y) const {
    for (const auto& pin : pins)
        if (pin->x == x && pin->y == y)
            return 1;
    return 0;
}

void epart::setPinAttribute(int i, const attribute& a) {
    if (!symbol || i < 0 || i >= pinCount())
        return;
    pins[static_cast<size_t>(i)]->setAttribute(a, placement());
    // An earlier version receives the attribute only if its pin already has one of that name, and
    // it is placed by that version's own position and rotation.
    for (schitem* before = ancestor; before; before = before->getAncestor()) {
        auto* e = dynamic_cast<epart*>(before);
        if (!e || i >= e->pinCount())
            continue;
        pinInst& pin = *e->pins[static_cast<size_t>(i)];
        if (pin.findByName(a.name()))
            pin.setAttribute(a, e->placement());
    }
}

int epart::setRefdes(const char* textValue) {
    setAnnotatedValue(akREFDES, textValue);
    return 0;
}

// Marks the value as typed, the reverse of setRefdes, so that renumber leaves it alone.
int epart::typeRefdes(const char* textValue) {
    attribute* a = setAnnotatedValue(akREFDES, textValue);
    a->flags = (a->flags | afChanged) & ~uint32_t(afAnnotated);
    return 0;
}

// Returns -1 without a symbol or for a negative index, otherwise the symbol's own result, where 0
// means success.
int epart::pinPosition(int i, zpoint* out) const {
    if (!symbol || i < 0)
        return -1;
    return symbol->pinLocation(i, out, position.x, position.y, mirrored, rotation);
}

int epart::resolvePartner(schitem**, pageStore*) {
    return 0;
}

// Builds the reference from implementation, package reference and gate: ADDER, U3 and B give
// ADDER_U3B. The implementation is left out if it is a Xilinx library name. Without both a
// reference and a package reference nothing happens.
int epart::syncRefdesAndPkgRef(uint32_t mask) {
    if (!attrs)
        return 0;
    attribute* pkgref = attrs->findByKind(akPKGREF);
    attribute* refdes = attrs->findByKind(akREFDES);
    if (!pkgref || !refdes)
        return 0;
    std::string value;
    const char* impl = attrs->valueOfKind(akIMPL);
    if (impl && *impl && !isXilinxLibraryName(impl))
        value = std::string(impl) + "_";
    value += pkgref->value();
    attribute* gate = attrs->findByKind(akGATE);
    if (gate)
        value += gate->value();
    if (value.size() > 99)
        value.resize(99);
    // An empty or equal reference is left as it is. With a mask whose flag the reference lacks,
    // the test is skipped, so the flag gets set even if the text is equal.
    if (mask == 0 || (refdes->flags & mask)) {
        if (refdes->value().empty() || refdes->value() == value)
            return 0;
    }
    attribute* copy = attrs->replaceWithOwnCopy(refdes);
    copy->setValue(value.c_str());
    copy->flags &= ~(afEditable | afDeletable);
    // Without a mask the origin is passed on: a typed package reference or gate makes the result
    // count as typed too.
    if (mask) {
        copy->addFlags(mask);
    } else if ((pkgref->flags & afChanged) || (gate && (gate->flags & afChanged))) {
        copy->addFlags(afChanged);
    } else {
        copy->addFlags(afAnnotated);
    }
    return 0;
}

int epart::attachSymbolAttributes(pageStore* pg, const char* name, symdef* sym, int keep,
                                  nameCounters* counters) {
    // An equal symbol, or a part that had none, just takes the new pointer, and the part is not
    // taken off the page.
    if (!symbol || (sym && symbol->equals(*sym))) {
        symbol = sym;
    } else {
        list2p scratch;
        // Taking the part off and putting it back may alter the page's state flags, so they are
        // saved and restored around the swap.
        const uint32_t savedState = pg ? pg->stateFlags : 0;
        if (pg)
            removeFromPage(pg, &scratch);
        destroyPins();
        symbol = sym;
        buildPins();
        // A move by zero recomputes the pin points and the box for the new symbol before the part
        // returns to the page.
        moveBy(zpoint{0, 0});
        if (pg) {
            addToPage(pg, &scratch);
            pg->stateFlags = savedState;
        }
    }
    setSymbolName(name);
    if (!attrs)
        attrs = std::make_unique<attrList>();
    if (keep == 0) {
        removeTargetAttributesInto(pg);
        attrs->release();
    } else {
        // Walks a snapshot, because the body detaches, appends and prepends in the list itself.
        for (attribute* a : snapshotOf(attrs)) {
            // An original the item owns is replaced by its copy; one still shared with an older
            // version stays with its owner. A target attribute is the instance's value, which
            // its owner (the design or the page) keeps: the item holds it on as it held it.
            // Inherited ones belong to the old symbol and are dropped.
            const bool owned = attrs->owns(a) && !(a->flags & afBorrowed);
            const bool shared = attrs->isShared(a);
            // Ownership and sharing are asked before this call, as the list cannot answer for an
            // attribute it no longer holds.
            attrs->detach(a);
            if (a->isTargetAttr()) {
                if (shared)
                    attrs->prepend(a);
                else
                    attrs->append(a);
                // Taken off the page and put back for the new symbol, the part applies it again.
                if (pg)
                    pg->addTarget(a);
                continue;
            }
            if (a->isInherited())
                continue;
            attribute* copy = attrs->adopt(a->ownCopy());
            copy->flags |= afEditable | afDeletable;
            if (owned)
                delete a;
        }
    }
    if (symbol)
        symbol->mergeAttributesInto(attrs.get());
    // The saved list gets the same treatment: an inherited entry is exchanged for the new symbol's
    // counterpart, or dropped if there is none.
    if (savedAttrs) {
        for (attribute* a : snapshotOf(savedAttrs)) {
            if (a->isTargetAttr() || !a->isInherited()) {
                a->flags |= afEditable | afDeletable;
                continue;
            }
            savedAttrs->detach(a);
            if (symbol)
                if (attribute* like = symbol->findAttributeLike(a))
                    savedAttrs->append(like);
        }
    }
    if (attrs->findByKind(akPART))
        setPartValue(attrs.get(), partValueFor(name).c_str());
    updateBox();
    // Comes last, since renumbering needs the reference merged in from the new symbol. Without a
    // page or its owner the present id is kept.
    if (keep == 0 && counters) {
        const uint32_t newId = pg && pg->owner ? pg->owner->newItemId() : id;
        setId(newId, counters);
    }
    return 0;
}

} // namespace capture
