/*
 * Models a symbol placed on a schematic page: a name, a pointer to its definition, a position, a
 * rotation in tenths of a degree, a mirror flag and an attribute list. Entries in that list are
 * either the item's own or shared with the definition, so edits work on a private copy while
 * shared entries pass between lists by pointer. The bounding box is cached, and code that changes
 * position, rotation or mirroring has to refresh it, because hit tests and clipping read the
 * cache. Reading a line fills the attributes first and merges the definition's afterwards; binding
 * looks the definition up by name and may replace the whole item when the symbol type differs.
 */
#include "capture/basepart.h"

#include "capture/attr_list.h"
#include "capture/cfg_keys.h"
#include "capture/display_layer.h"
#include "capture/draw_env.h"
#include "capture/hit_record.h"
#include "capture/item_strings.h"
#include "capture/liblist.h"
#include "capture/message_log.h"
#include "capture/page_store.h"
#include "capture/pindef.h"
#include "capture/refused_lines.h"
#include "capture/schematic.h"
#include "capture/symdef.h"
#include "capture/target_attr.h"
#include "capture/zfile.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

namespace capture {

namespace {

// The caller owns the returned array and frees it with delete[]. Null stays null, so a missing
// name remains distinct from an empty one.
char* copyName(const char* name) {
    if (!name)
        return nullptr;
    const size_t n = std::strlen(name);
    char* copy = new char[n + 1];
    std::memcpy(copy, name, n + 1);
    return copy;
}

// Without a pivot the point comes back unchanged, which is how an item turns or mirrors in place.
zpoint turned(const zpoint& p, const zpoint* pivot, int32_t rot, bool mirror) {
    zpoint out = p;
    if (pivot)
        out.rotateAround(*pivot, 0, 0, rot, mirror);
    return out;
}

} // namespace

// The letter picks the quarter turn and its case the mirroring: 'v' gives 900 and 0, 'V' gives 900
// and 1. Null, empty or unknown text leaves both at 0.
void parseOrientation(const char* textValue, int32_t& rotation, int& mirrored) {
    rotation = 0;
    mirrored = 0;
    if (!textValue || !*textValue)
        return;
    const char c = textValue[0];
    // The cast matters because tolower is undefined for negative char values other than EOF.
    switch (std::tolower(static_cast<unsigned char>(c))) {
    case 'h':
        break;
    case 'v':
        rotation = 900;
        break;
    case 'u':
        rotation = 1800;
        break;
    case 'd':
        rotation = 2700;
        break;
    default:
        // Leaving here skips the case test, so an unknown capital letter does not set the mirror
        // flag.
        return;
    }
    mirrored = std::isupper(static_cast<unsigned char>(c)) ? 1 : 0;
}

// Inverse of parseOrientation, used when the item is written. A full turn is dropped first, so
// 4500 becomes 900 and gives 'v'; an angle that matches no case is written as 'h'.
char orientationLetter(int32_t rotation, int mirrored) {
    char c = 'h';
    switch (rotation % 3600) {
    case 900:
        c = 'v';
        break;
    case 1800:
        c = 'u';
        break;
    case 2700:
        c = 'd';
        break;
    default:
        break;
    }
    return mirrored ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
}

// The attribute list starts empty here and the symbol's attributes are not merged; readLine does
// that once the item's own lines are in. The box comes last because it depends on the position and
// the parsed orientation.
basepart::basepart(const char* name, symdef* sym, const char* orientation, int32_t x, int32_t y,
                   uint32_t itemId)
    : symbolName(copyName(name)), symbol(sym) {
    id = itemId;
    parseOrientation(orientation, rotation, mirrored);
    attrs = std::make_unique<attrList>();
    position = {x, y};
    updateBox();
}

basepart::basepart(const char* name, symdef* sym) : symbolName(copyName(name)), symbol(sym) {
    attrs = std::make_unique<attrList>();
    // Merging has to come first: it can supply both the PART entry tested next and the SOURCE
    // value that partValueFor strips from the name.
    if (symbol)
        symbol->mergeAttributesInto(attrs.get());
    if (name && attrs->findByKind(akPART))
        setPartValue(attrs.get(), partValueFor(name).c_str());
    updateBox();
}

basepart::~basepart() {
    delete[] symbolName;
}

void basepart::setSymbolName(const char* name) {
    if (name == symbolName)
        return;
    // The copy is made before the old buffer is freed, so a name pointing into that buffer can
    // still be read.
    char* copy = copyName(name);
    delete[] symbolName;
    symbolName = copy;
}

// Derives the PART value by cutting the SOURCE value off the end of the name, ignoring case:
// "OPAMPti" with SOURCE "TI" gives "OPAMP". Without a SOURCE, or when the ending differs, the name
// is returned whole.
std::string basepart::partValueFor(const char* name) const {
    std::string value = name ? name : "";
    const char* source = attrs ? attrs->valueOfKind(akSOURCE) : nullptr;
    if (source && *source) {
        const size_t n = std::strlen(source);
        // The strict comparison keeps a name that consists of nothing but the SOURCE text, which
        // would otherwise become empty.
        if (n < value.size() && strcasecmp(value.c_str() + value.size() - n, source) == 0)
            value.resize(value.size() - n);
    }
    return value;
}

// Goes through privatize so that the value is set for this item and not on an entry shared with
// the symbol. A list without PART is left alone.
void basepart::setPartValue(attrList* list, const char* value) {
    if (attribute* partAttr = list->findByKind(akPART))
        list->privatize(partAttr)->setValue(value);
}

const zpoint* basepart::symbolOrigin() const {
    return symbol ? &symbol->origin : nullptr;
}

// Recomputes the cached box from the current placement. A nonzero result from placedBounds means
// failure, and the box is then reset, discarding whatever was partly filled in.
void basepart::updateBox() {
    box = {};
    if (symbol && symbol->placedBounds(position.x, position.y, rotation, mirrored, &box) != 0)
        box = {};
}

// Copies placement, name and attributes, but leaves this item's id and symbol pointer as they are.
// A null source returns 1 before anything changes.
int basepart::copyFrom(const basepart* other) {
    if (!other)
        return 1;
    rotation = other->rotation;
    mirrored = other->mirrored;
    setSymbolName(other->symbolName);
    position = other->position;
    box = other->box;
    if (attrs)
        attrs->release();
    else
        attrs = std::make_unique<attrList>();
    for (attribute* a : snapshotOf(other->attrs)) {
        // Inherited entries are shared by pointer and go to the front; target attributes and the
        // other item's own entries are cloned and go to the back.
        if (a->isInherited() && !a->isTargetAttr()) {
            attrs->prepend(a);
            continue;
        }
        attribute* copy = a->cloneAttribute();
        if (!copy)
            continue;
        if (copy->isTargetAttr())
            copy->flags &= ~afFromSymbol;
        attrs->append(copy);
    }
    // The shared group was built in reverse; restore the other item's order.
    std::vector<attribute*> shared;
    for (attribute* a : snapshotOf(attrs))
        if (attrs->isShared(a))
            shared.push_back(a);
    for (attribute* a : shared)
        attrs->detach(a);
    // Entries read as a, b, c now stand as c, b, a. Prepending them in that order gives c, then b
    // c, then a b c.
    for (auto it = shared.begin(); it != shared.end(); ++it)
        attrs->prepend(*it);
    return 0;
}

// Both items end up pointing at the same definition. The attributes are not handled here; what
// remains is left to schitem::copyFrom, whose result is returned.
int basepart::assignFrom(pageStore* pg, const basepart* other) {
    if (!pg || !other)
        return 1;
    setSymbolName(other->symbolName);
    symbol = other->symbol;
    rotation = other->rotation;
    mirrored = other->mirrored;
    box = other->box;
    return schitem::copyFrom(pg, other);
}

// Gives text such as "R5   PartName: RES". The refdes wins over LABEL even when it is empty, since
// just a null falls through. snprintf cuts long text to the buffer and still terminates it.
char* basepart::getLabel(char* buffer, int size) {
    if (!buffer || size <= 0)
        return buffer;
    const char* label = getRefdes();
    if (!label && attrs)
        label = attrs->valueOfKind(akLABEL);
    std::snprintf(buffer, static_cast<size_t>(size), "%s   PartName: %s", label ? label : "",
                  symbolName ? symbolName : "");
    return buffer;
}

// The box is worked out again from the symbol instead of being shifted, so it also recovers if it
// was stale.
int basepart::moveBy(const zpoint& offset) {
    schitem::moveBy(offset);
    updateBox();
    return 0;
}

int basepart::moveByInPage(pageStore*, const zpoint& offset, int) {
    return moveBy(offset);
}

// Tries out rotate90 plus an optional offset without changing the item, and returns 1 if the
// resulting box has no negative coordinate. With no symbol there is nothing to measure, so the
// answer is yes; a failed bounds call means no.
int basepart::rotateFits(const zpoint* pivot, const zpoint* offset) {
    if (!symbol)
        return 1;
    zpoint p = turned(position, pivot, 900, false);
    if (offset) {
        p.x += offset->x;
        p.y += offset->y;
    }
    // Must match rotate90. A mirrored item counts the turn the other way: from 900 it goes to (900
    // + 2700) % 3600 = 0, while an unmirrored one goes to 1800.
    const int32_t turnedRotation = (rotation + (mirrored ? 2700 : 900)) % 3600;
    zbox b;
    if (symbol->placedBounds(p.x, p.y, turnedRotation, mirrored, &b) != 0)
        return 0;
    return b.x1 >= 0 && b.x2 >= 0 && b.y1 >= 0 && b.y2 >= 0;
}

// Dry run of mirror: the position is reflected through the pivot, the offset added, and the
// inverted flag passed on without being stored.
int basepart::mirrorFits(const zpoint* pivot, const zpoint* offset) {
    if (!symbol)
        return 1;
    zpoint p = turned(position, pivot, 0, true);
    if (offset) {
        p.x += offset->x;
        p.y += offset->y;
    }
    zbox b;
    if (symbol->placedBounds(p.x, p.y, rotation, !mirrored, &b) != 0)
        return 0;
    return b.x1 >= 0 && b.x2 >= 0;
}

// With a pivot the position moves too; without one just the rotation changes. Adding 2700 for a
// mirrored item is the same as subtracting 900, and the modulo keeps the sum below 3600.
int basepart::rotate90(const zpoint* pivot) {
    rotation = (rotation + (mirrored ? 2700 : 900)) % 3600;
    position = turned(position, pivot, 900, false);
    updateBox();
    return 0;
}

int basepart::mirror(const zpoint* pivot) {
    mirrored = !mirrored;
    position = turned(position, pivot, 0, true);
    updateBox();
    return 0;
}

schitem* basepart::isInsideBox(const zbox& other, int) {
    return boxHoldsCorners(other, box) ? this : nullptr;
}

// An item flagged as removed can still exist after rebindSymbol, so it has to be ruled out before
// the box test.
schitem* basepart::hitTest(const zpoint& p, int, int* out, list2p* hits) {
    if (hasFlag(itemflag::removed) || !boxContains(p))
        return nullptr;
    return acceptHit(p, out, hits);
}

// The new record is handed to the hit list and not kept here. It is filled in before insertion, so
// the list receives a complete record.
schitem* basepart::acceptHit(const zpoint& p, int* out, list2p* hits) {
    if (hits) {
        auto* record = new hitRecord;
        record->item = this;
        fillHitInfo(record, p);
        insertHit(hits, record);
    }
    if (out)
        *out = 0;
    return this;
}

// Attribute placement needs the item's position, symbol origin, rotation and mirroring together.
// The final true draws; eraseItem passes false to the same call.
void basepart::drawAttribute(attribute* a, const zbox* clip) {
    if (a)
        a->drawDisplayString(position, symbolOrigin(), rotation, mirrored != 0, clip, true);
}

void basepart::drawAttributeNow(attribute* a) {
    drawAttribute(a, nullptr);
}

// Moves the item's own copy so that a shared attribute does not shift with it. The result can be a
// different object from the argument, so callers should go on with the returned pointer.
attribute* basepart::privatizeAttribute(attribute* a, int dx, int dy) {
    a = ownCopyOf(a);
    if (a)
        a->moveOnOwner(dx, dy, position, symbolOrigin(), rotation, mirrored != 0);
    return a;
}

void basepart::attributeBox(const attribute* a, zpoint* anchorOut) {
    if (a && anchorOut)
        const_cast<attribute*>(a)->placedAnchor(*anchorOut, position, symbolOrigin(), rotation,
                                                mirrored != 0);
}

// Returns the attribute that stands afterwards: a symbol's or saved original put back, the same
// entry if it may not be removed, or null. The order of the tests decides which rule applies.
attribute* basepart::removeAttribute(attribute* a, pageStore* pg, int) {
    if (!a || !attrs)
        return nullptr;
    // A simulation result is hidden, not removed: a hidden clone is assigned over it, and null is
    // returned although an entry remains.
    if (a->showsSimResult()) {
        attribute* hidden = a->cloneAttribute();
        if (hidden) {
            hidden->hide();
            assignAttributes(nullptr, hidden, pg, nullptr);
        }
        return nullptr;
    }
    if (attrs->indexOf(a) < 0)
        return nullptr;
    if (a->isTargetAttr() && savedAttrs) {
        attrs->detach(a);
        attribute* original = savedAttrs->findByName(a->name());
        if (original) {
            // Ownership is asked while the entry is still in the saved list, since detaching it
            // ends that relation; restoreOriginal needs the answer.
            const bool own = savedAttrs->ownsSavedEntry(original);
            savedAttrs->detach(original);
            restoreOriginal(original, own);
        }
        static_cast<targetAttr*>(a)->markSuperseded();
        return original;
    }
    if (a->isInherited())
        return a;
    // The item's own entry may stand in front of one from the symbol. Removing it uncovers the
    // symbol's entry, which joins the shared entries at the front.
    if (symbol) {
        if (attribute* fromSymbol = symbol->findAttributeLike(a)) {
            attrs->detach(a);
            attrs->prepend(fromSymbol);
            return fromSymbol;
        }
    }
    if (a->flags & afDeletable) {
        attrs->detach(a);
        return nullptr;
    }
    return a;
}

void basepart::drawAttributeInverted(const zpoint& offset, attribute* a) {
    if (a)
        a->drawInvertedPlaced(zpoint{position.x + offset.x, position.y + offset.y}, symbolOrigin(), rotation,
                              mirrored != 0);
}

// Draws a dotted box in invert mode at the offset, leaving the cached box untouched. Drawing it
// again at the same offset takes it away.
void basepart::drawMoving(int dx, int dy, int, int) {
    drawenv* env = drawenv::current();
    if (!env)
        return;
    const int32_t style = env->setLineStyle(psDot);
    const int32_t mode = env->setDrawMode(dmInvert);
    zbox moved = box;
    moved.moveBy(dx, dy);
    env->drawRect(moved);
    env->setDrawMode(mode);
    // A style that was already dotted is set to solid; other styles are put back as found.
    env->setLineStyle(style == psDot ? psSolid : style);
}

void basepart::drawMovingDefault(int dx, int dy, int mode) {
    drawMoving(dx, dy, mode, 1);
}

// Picks the best hit among the attributes; a negative compareHits means the candidate beats the
// current best, and on a tie the earlier one stays. The outputs are written just when something is
// found.
attribute* basepart::findAttributeAt(const zpoint& p, schitem** itemOut, pinInst**, hitRecord* hit) {
    if (!attrs || !symbol)
        return nullptr;
    hitRecord best;
    attribute* found = nullptr;
    for (attribute* a : snapshotOf(attrs)) {
        hitRecord candidate;
        if (!a->hitPlaced(p, position, symbolOrigin(), rotation, mirrored != 0, &candidate))
            continue;
        if (!found || a->compareHits(candidate, best) < 0) {
            best = candidate;
            found = a;
        }
    }
    if (found) {
        if (hit)
            *hit = best;
        if (itemOut)
            *itemOut = this;
    }
    return found;
}

bool basepart::monochromeDrag() {
    drawenv* env = drawenv::current();
    return (env && env->isMonochrome()) || cfg::FORCEMONO;
}

// In monochrome the drag image is the inverted box; otherwise the symbol's own inverted
// graphics (the box is left out at rest, where the symbol itself is drawn). The second form
// takes the box away with the erasing rectangle.
int basepart::dragImage(int dx, int dy, bool eraseBox) {
    drawenv* env = drawenv::current();
    if (!symbol || !env)
        return 0;
    const bool mono = monochromeDrag();
    // In monochrome at zero offset the box alone is drawn. With an offset such as (10, 0) the
    // inverted symbol is drawn as well, and in colour the symbol is drawn without the box.
    if (!mono || dx != 0 || dy != 0)
        symbol->drawInverted(zpoint{position.x + dx, position.y + dy}, rotation, mirrored);
    if (mono) {
        zbox moved = box;
        moved.moveBy(dx, dy);
        if (eraseBox) {
            env->eraseRect(moved);
        } else {
            const int32_t mode = env->setDrawMode(dmInvert);
            env->drawRect(moved);
            env->setDrawMode(mode);
        }
    }
    return 0;
}

int basepart::drawDragImage(int dx, int dy) {
    return dragImage(dx, dy, false);
}

int basepart::drawDragImage2(int dx, int dy) {
    return dragImage(dx, dy, true);
}

int basepart::drawDragImageFor(int flag) {
    if (!symbol)
        return 0;
    drawenv* env = drawenv::current();
    if (env && monochromeDrag()) {
        const int32_t mode = env->setDrawMode(dmInvert);
        env->drawRect(box);
        env->setDrawMode(mode);
        return 0;
    }
    // Selected (the flag), the symbol shows in the selection colour; else on its type's layer.
    symbol->drawOnTypeLayer(position, rotation, mirrored, flag != 0, LAYER_SYMBOLS);
    return 0;
}

int basepart::drawItem(const zbox* clip) {
    const bool symbolShown = symbol && (!clip || boxIntersects(*clip));
    // A filling symbol would cover its attributes, so it goes first; otherwise the attributes.
    const bool symbolFirst = !symbol || symbol->layerFills();
    if (symbolFirst && symbolShown)
        symbol->drawClipped(position, rotation, mirrored, nullptr, clip);
    // Attributes can lie outside the symbol's box, so they are drawn even when the box misses the
    // clip; each call gets the clip itself.
    for (attribute* a : snapshotOf(attrs))
        a->drawDisplayString(position, symbolOrigin(), rotation, mirrored != 0, clip, true);
    if (!symbolFirst && symbolShown)
        symbol->drawClipped(position, rotation, mirrored, nullptr, clip);
    return 0;
}

int basepart::eraseItem(const zbox* clip) {
    if (symbol && (!clip || boxIntersects(*clip)))
        symbol->erase(position, rotation, mirrored);
    for (attribute* a : snapshotOf(attrs))
        a->drawDisplayString(position, symbolOrigin(), rotation, mirrored != 0, clip, false);
    return 0;
}

int basepart::invalidateExtent() {
    return invalidateExtentGrown(2);
}

int basepart::invalidateAttributeBox(attribute* a, const zbox* clip) {
    if (a)
        a->invalidatePlaced(position, symbolOrigin(), rotation, mirrored != 0, clip);
    return 0;
}

// The item is returned in every case, so the result does not tell whether the point was written.
schitem* basepart::nearestPinPoint(zpoint* out, const pindef* pin) {
    if (pin && out && symbol)
        pin->connectionPoint(*out, symbol->origin, position, rotation, mirrored != 0);
    return this;
}

// Reads the attribute lines that follow the item's line and returns the next unread line. Null can
// mean either an error or the end of input, so callers must look at status to tell them apart.
char* basepart::readLine(zfile* file, char* line, int size, int* status) {
    int err = 0;
    if (status)
        *status = 0;
    if (!file)
        return nullptr;
    char* next = file->getLine(line, size, &err);
    if (!attrs)
        attrs = std::make_unique<attrList>();
    if (next) {
        int32_t attrErr = 0;
        next = attrs->readLines(*file, next, size, attrErr, afDeletable);
        if (attrErr != 0)
            err = attrErr == errAttributeFormat ? itemerr::invalidFormat : attrErr;
    }
    if (err != 0) {
        if (status)
            *status = err;
        return nullptr;
    }
    // These steps run before the merge so that they touch just what was read from the file:
    // repeats are judged among the item's own lines, and the flag is cleared on its own PART, not
    // on a shared entry.
    dropRepeatedKinds();
    if (attribute* partAttr = attrs->findByKind(akPART))
        partAttr->flags &= ~afDeletable;
    if (symbol)
        symbol->mergeAttributesInto(attrs.get());
    return next;
}

void basepart::dropRepeatedKinds() {
    bool seen[predefinedKindCount] = {};
    for (attribute* a : snapshotOf(attrs)) {
        // The range test guards the index into seen. Attributes outside the predefined kinds are
        // skipped, so repeats among those stay.
        if (!(a->flags & afPredefined) || a->kindId < 0 || a->kindId >= predefinedKindCount)
            continue;
        if (!seen[a->kindId]) {
            seen[a->kindId] = true;
            continue;
        }
        // A second line of a kind would take the first one's place at the next edit; the
        // first one read is the item's.
        if (refusedLines* refused = refusedLines::current())
            refused->add(itemerr::invalidFormat, a->lineText());
        // Erased last because the report above still needs its text. The loop walks a snapshot, so
        // changing the list does not disturb it.
        attrs->erase(a);
    }
}

// Writes the fields after the keyword: id 12, name RES at 100, 200, rotated 900 and mirrored,
// gives "12 RES 100 200 V". Attributes follow, then the saved ones if present, and the first
// nonzero result stops the writing.
int basepart::writeItemLine(zfile& file) const {
    if (int rc =
            file.printf("%lu %s %d %d %c\n", static_cast<unsigned long>(id), symbolName ? symbolName : "",
                        position.x, position.y, orientationLetter(rotation, mirrored)))
        return rc;
    if (attrs)
        if (int rc = attrs->write(file, afInherited))
            return rc;
    if (savedAttrs)
        if (int rc = savedAttrs->write(file, afInherited))
            return rc;
    return 0;
}

// The symbol is checked before the keyword is written, so an unbound item leaves no half line in
// the file.
int basepart::writeLine(zfile* file) {
    if (!symbol)
        return itemerr::noSymbolDefinition;
    if (!file)
        return 1;
    if (int rc = file->printf("part "))
        return rc;
    return writeItemLine(*file);
}

void basepart::getBounds(zbox* out) const {
    if (out)
        *out = box;
}

// A negative distance means the symbol gave no answer, and the distance to the box edge is used
// instead.
int basepart::distanceTo(const zpoint& p) const {
    const int32_t d = symbol ? symbol->distanceTo(p, position, rotation, mirrored) : -1;
    return d >= 0 ? d : distanceToEdge(p);
}

// Starts from a normalized copy of the cached box and grows it by the symbol's graphics and the
// placed attributes, so the result can be larger than what getBounds gives.
void basepart::getExtent(zbox* out) const {
    if (!out)
        return;
    zbox extent = box;
    extent.normalize();
    zbox graphicsBox;
    if (symbol && symbol->placedExtent(position, rotation, mirrored, graphicsBox))
        extent.extend(graphicsBox);
    if (attrs) {
        zbox attrBox;
        if (attrs->unionPlacedBox(position, symbolOrigin(), rotation, mirrored != 0, attrBox))
            extent.extend(attrBox);
    }
    *out = extent;
}

int basepart::hitTestPins(const zpoint& p, int tolerance, schitem** itemOut, pindef** pinOut, int flag, int*,
                          hitRecord*) {
    if (!symbol || flag == 0)
        return 0;
    // The first pin within reach wins, not the nearest. The reach is a square with its edge
    // included: with tolerance 5, a pin 5 away in both x and y is a hit.
    for (int i = 0; i < symbol->getPinCount(); ++i) {
        pindef* pin = symbol->pinDefAt(i);
        zpoint at;
        pin->connectionPoint(at, symbol->origin, position, rotation, mirrored != 0);
        if (std::abs(at.x - p.x) <= tolerance && std::abs(at.y - p.y) <= tolerance) {
            if (itemOut)
                *itemOut = this;
            if (pinOut)
                *pinOut = pin;
            return 1;
        }
    }
    return 0;
}

void basepart::reportBinding(int code, schematic* sch, pageStore* pg) const {
    registerItemStrings();
    if (!sch)
        return;
    logErrHandler::report(code, symbolName, sch->instanceLocation(), pg ? pg->pageNumber() : -1, position.x,
                          position.y, sch->getMessageLog());
}

// Searches the schematic first, then the global library, where just type 'e' is accepted, and last
// the schematic's UNKNOWN symbol. The schematic must not be null; bindSymbol checks that.
symdef* basepart::lookUpSymbol(schematic* sch, pageStore* pg, int report, int& result) const {
    result = 0;
    symdef* found = sch->findSymbol(symbolName);
    if (!found) {
        symdef* global = symbolLibraryManager().findDefinition(symbolName, false);
        if (global && global->typeLetter == 'e')
            found = global;
    }
    if (found)
        return found;
    // Set before the fallback, so a caller that receives UNKNOWN can still see that the real
    // symbol was not found.
    result = itemerr::cannotFindSymbol;
    if (report)
        reportBinding(itemerr::cannotFindSymbol, sch, pg);
    found = sch->findSymbol("UNKNOWN");
    if (!found) {
        registerItemStrings();
        logErrHandler::report(itemerr::noUnknownSymbol, nullptr, nullptr, -1, 0, 0, sch->getMessageLog(),
                              false);
        result = itemerr::noUnknownSymbol;
    }
    return found;
}

// A nonzero result is not always a failure: attaching a different definition ends in
// symbolChanged, even if that definition is UNKNOWN. When the symbol is unchanged, the lookup
// result is passed back.
int basepart::bindSymbol(schematic* sch, pageStore* pg, int report) {
    if (!sch)
        return itemerr::cannotFindSymbol;
    int result = 0;
    symdef* found = lookUpSymbol(sch, pg, report, result);
    if (!found)
        return result;
    if (found == symbol)
        return result;
    // A differing type normally replaces the item and ends here. Between the port types
    // rebindSymbol returns 0, and the new symbol is attached to this same item.
    if (symbol && symbol->typeLetter != found->typeLetter) {
        if (int rc = rebindSymbol(found, sch, pg))
            return rc;
    }
    if (int rc = attachSymbolAttributes(pg, symbolName, found, 1, nullptr))
        return rc;
    return itemerr::symbolChanged;
}

int basepart::rebindSymbol(symdef* sym, schematic* sch, pageStore* pg) {
    auto isPortKind = [](const symdef* s) {
        return s && (s->typeLetter == 'g' || s->typeLetter == 'h' || s->typeLetter == 'o');
    };
    if (isPortKind(symbol) && isPortKind(sym))
        return 0;
    // The old item leaves the page before its replacement is added, so the two are not on it
    // together.
    if (pg)
        removeFromPage(pg, nullptr);
    schitem* replacement = sch ? sch->itemForSymbol(symbolName, sym) : nullptr;
    if (auto* made = dynamic_cast<basepart*>(replacement)) {
        made->id = id;
        made->rotation = rotation;
        made->mirrored = mirrored;
        // The user's own attributes go with the item; the new symbol's shared ones stay behind
        // them only where the item has none of its own.
        for (attribute* a : snapshotOf(attrs)) {
            // PART names the symbol, so the new item's own PART stands.
            if (!a->ownedByHolder() || a->isKind(akPART))
                continue;
            // The counterpart is removed first so that the user's value replaces it instead of
            // standing beside it. A clone is added because this item keeps its own list.
            if (attribute* like = made->attrs->findLike(*a))
                made->attrs->remove(like);
            made->attrs->append(a->cloneAttribute());
        }
        // Adds the old position to wherever the new item starts, and also refreshes its box for
        // the rotation and mirroring set above.
        made->moveBy(position);
        if (pg)
            made->addToPage(pg, nullptr);
    } else {
        // Reached for null as well as for an item of another class; deleting null does nothing.
        delete replacement;
    }
    // This object is flagged and not freed here, so pointers to it stay valid and hitTest passes
    // over it.
    setFlag(itemflag::removed);
    reportBinding(itemerr::symbolTypesChanged, sch, pg);
    return itemerr::symbolTypesChanged;
}

// An item without rotation or mirroring needs no change, and the early return leaves count
// unwritten.
int basepart::relocateAttributes(int* count) {
    if (rotation == 0 && mirrored == 0)
        return 0;
    int moved = 0;
    for (attribute* a : snapshotOf(attrs)) {
        if (a->isInherited()) {
            // The move is tried on a copy, since moving the shared entry would affect its other
            // users. If nothing moved, the copy is dropped and the entry stays shared.
            std::unique_ptr<attribute> copy = a->ownCopy();
            if (copy->relocateForOldLayout(position, symbolOrigin(), rotation, mirrored != 0)) {
                // The moved copy is the item's own: it leaves the shared group.
                attrs->detach(a);
                attrs->adopt(std::move(copy));
                ++moved;
            }
        } else if (a->relocateForOldLayout(position, symbolOrigin(), rotation, mirrored != 0)) {
            ++moved;
        }
    }
    if (count)
        *count = moved;
    return 0;
}

bool basepart::boxIntersects(const zbox& other) const {
    return box.intersect(other);
}

bool basepart::boxContains(const zpoint& p) const {
    return box.contains(p);
}

// Unlike drawItem, the symbol goes first whether or not its layer fills; the display settings
// reach the symbol but not the attributes.
int basepart::drawWithDisplay(const displayInfo& info, const zbox* clip) {
    if (symbol && (!clip || boxIntersects(*clip)))
        symbol->drawClipped(position, rotation, mirrored, &info, clip);
    for (attribute* a : snapshotOf(attrs))
        a->drawDisplayString(position, symbolOrigin(), rotation, mirrored != 0, clip, true);
    return 0;
}

int basepart::eraseWithDisplay(const displayInfo&, const zbox* clip) {
    return eraseItem(clip);
}

// The pointer reaches into the attribute's own string, so it should not be kept across a change to
// that value or the list. Null means there is no refdes entry.
const char* basepart::getRefdes() const {
    const attribute* a = attrs ? attrs->findByKind(akREFDES) : nullptr;
    return a ? a->value().c_str() : nullptr;
}

// Reads the definition's refdes, which can differ from the item's own value given by getRefdes.
const char* basepart::getSymbolRefdes() const {
    return symbol ? symbol->attrs.valueOfKind(akREFDES) : nullptr;
}

int basepart::validate(void* context) const {
    return schitem::validate(context);
}

} // namespace capture
