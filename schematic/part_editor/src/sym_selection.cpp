/*
 * Keeps what is selected in a symbol and runs the edits on it: move, rotate, mirror, align, pin
 * shape and delete, with a clipboard beside it. The selection lists graphics, texts and pins by
 * plain pointer, so an entry must leave the list before its item is destroyed. A graphic or text
 * entry may name the pin it belongs to, and the add methods keep a pin from being listed together
 * with its own texts. The clipboard holds clones instead, so later edits do not touch its content;
 * pasting clones them again and makes the new copies the selection.
 */
#include "capture/part_editor/sym_selection.h"

#include "capture/attribute.h"
#include "capture/gprim.h"
#include "capture/pindef.h"
#include "capture/symdef.h"

#include <algorithm>
#include <limits>

namespace capture {

namespace {

zpoint refPointOf(const gprim& g) {
    zpoint p;
    g.getRefPoint(p);
    return p;
}

bool isPinText(const symSelection::ownedGraphic& g) { return g.pin != nullptr; }

// The kinds of the selection menu table: what one selected graphic counts as.
int graphicKind(const symSelection::ownedGraphic& g) {
    // The owning pin is asked before the fill state, so a pin's graphic counts as pin text
    // whatever its fill state is.
    if (g.pin)
        return symmenu::pinTexts;
    const int fill = g.item->getFillState();
    return fill == 0 ? symmenu::shapes : fill == 1 ? symmenu::texts : symmenu::pictures;
}

} // namespace

bool symSelection::containsGraphic(const gprim* g) const {
    return std::any_of(graphics.begin(), graphics.end(), [g](const ownedGraphic& o) { return o.item == g; });
}

bool symSelection::containsPin(const pindef* p) const { return std::find(pins.begin(), pins.end(), p) != pins.end(); }

bool symSelection::containsText(const attribute* a) const {
    return std::any_of(texts.begin(), texts.end(), [a](const ownedText& o) { return o.item == a; });
}

bool symSelection::isPinTextSelected(const pindef* pin) const {
    return std::any_of(graphics.begin(), graphics.end(), [pin](const ownedGraphic& o) { return o.pin == pin; }) ||
           std::any_of(texts.begin(), texts.end(), [pin](const ownedText& o) { return o.pin == pin; });
}

// Null, an item already listed and an item whose pin is selected are ignored without a sign to the
// caller. A second entry would make moveBy and the other edits handle the same item twice.
void symSelection::addGraphic(gprim* g, pindef* pin) {
    if (!g || containsGraphic(g) || (pin && containsPin(pin)))
        return;
    graphics.push_back({g, pin});
}

void symSelection::addText(attribute* a, pindef* pin) {
    if (!a || containsText(a) || (pin && containsPin(pin)))
        return;
    texts.push_back({a, pin});
}

void symSelection::addPin(pindef* p) {
    if (!p || containsPin(p))
        return;
    // The pin must be listed first: dropPinTexts asks containsPin which entries to remove, so in
    // the other order the new pin's texts would stay.
    pins.push_back(p);
    dropPinTexts();
}

void symSelection::dropPinTexts() {
    std::erase_if(graphics, [this](const ownedGraphic& o) { return o.pin && containsPin(o.pin); });
    std::erase_if(texts, [this](const ownedText& o) { return o.pin && containsPin(o.pin); });
}

bool symSelection::removeGraphic(const gprim* g) {
    return std::erase_if(graphics, [g](const ownedGraphic& o) { return o.item == g; }) > 0;
}

bool symSelection::removeText(const attribute* a) {
    return std::erase_if(texts, [a](const ownedText& o) { return o.item == a; }) > 0;
}

bool symSelection::removePin(const pindef* p) { return std::erase(pins, p) > 0; }

// Drops the entries but destroys no item. The box keeps its old coordinates; boxValid alone tells
// contains to pass over it.
void symSelection::clear() {
    graphics.clear();
    pins.clear();
    texts.clear();
    boxValid = false;
    referencePoint = {};
    moveOffset = {};
}

bool symSelection::contains(const zpoint& p, int32_t tolerance) const {
    if (boxValid) {
        // The box is normalized on a copy, as this method is const. While the box is valid, a
        // point inside it counts as a hit even where no item lies.
        zbox b = box;
        b.normalize();
        if (b.contains(p))
            return true;
    }
    for (const ownedGraphic& g : graphics)
        if (g.item->hitTest(p, tolerance, nullptr))
            return true;
    for (const ownedText& t : texts)
        if (t.item->hitTest(p, tolerance, nullptr))
            return true;
    for (const pindef* pin : pins)
        if (pin->hitTest(p, tolerance, false, nullptr, nullptr))
            return true;
    return false;
}

// Gives the shape of the first pin found, looking at selected pins, then owners of graphics, then
// owners of texts. The other pins are not compared with it; the fallback is returned when no pin
// is involved.
char symSelection::commonPinShape(char fallback) const {
    if (!pins.empty())
        return pins.front()->getShape();
    for (const ownedGraphic& g : graphics)
        if (g.pin)
            return g.pin->getShape();
    for (const ownedText& t : texts)
        if (t.pin)
            return t.pin->getShape();
    return fallback;
}

// Tells the Format command which page fits: 1 for graphics, 2 for text, 0 for none. A pin, a text
// entry, a graphic owned by a pin or an empty selection gives 0 at once.
int symSelection::fillState() const {
    if (!pins.empty() || !texts.empty() || graphics.empty())
        return 0;
    std::vector<gprim*> list;
    for (const ownedGraphic& g : graphics) {
        if (g.pin)
            return 0;
        list.push_back(g.item);
    }
    const int common = commonFillState(list);
    // The numbering changes here: a common state of 0 becomes 1, 2 becomes 0, and whatever else
    // comes back becomes 2.
    return common == 0 ? 1 : common == 2 ? 0 : 2;
}

bool symSelection::hasRotatable() const {
    return !pins.empty() ||
           std::any_of(graphics.begin(), graphics.end(), [](const ownedGraphic& g) { return g.item->canRotate(); });
}

bool symSelection::hasMirrorable() const {
    return !pins.empty() ||
           std::any_of(graphics.begin(), graphics.end(), [](const ownedGraphic& g) { return g.item->canMirror(); });
}

// Gives a graphic only when it is the sole selected item and belongs to no pin; otherwise null,
// which callers must expect.
gprim* symSelection::handleGraphic() const {
    return count() == 1 && graphics.size() == 1 && !graphics.front().pin ? graphics.front().item : nullptr;
}

int symSelection::contextMenuId() const {
    std::vector<int> kinds;
    // Each kind is noted once, so the size of the list tells a uniform selection from a mixed one.
    // Three shapes leave one kind and get the shapes menu; a shape and an attribute leave two and
    // get the mixed menu.
    auto note = [&kinds](int k) {
        if (std::find(kinds.begin(), kinds.end(), k) == kinds.end())
            kinds.push_back(k);
    };
    if (!pins.empty())
        note(symmenu::pins);
    for (const ownedGraphic& g : graphics)
        note(graphicKind(g));
    for (const ownedText& t : texts)
        note(t.pin ? symmenu::pinTexts : symmenu::attributes);
    if (kinds.empty())
        return symmenu::nothing;
    if (kinds.size() == 1)
        return kinds.front();
    return std::find(kinds.begin(), kinds.end(), symmenu::pinTexts) != kinds.end() ? symmenu::mixedWithPinTexts
                                                                                     : symmenu::mixed;
}

// Finds the smallest x for 'h' and the smallest y for any other direction, and sets the other
// coordinate to 0. With reference points (30,10) and (12,50), 'h' gives (12,0) and the other
// direction (0,10). In a derived symbol only texts are considered; if nothing is found, out is
// left as it was.
bool symSelection::alignTarget(char direction, bool derivedSymbol, zpoint& out) const {
    const bool horizontal = direction == 'h';
    bool found = false;
    auto consider = [&](const zpoint& p) {
        if (!found || (horizontal ? p.x < out.x : p.y < out.y))
            out = p;
        found = true;
    };
    for (const ownedText& t : texts)
        consider(refPointOf(*t.item));
    if (!derivedSymbol) {
        for (const ownedGraphic& g : graphics)
            consider(refPointOf(*g.item));
        for (const pindef* p : pins)
            consider(p->pos);
    }
    if (!found)
        return false;
    if (horizontal)
        out.y = 0;
    else
        out.x = 0;
    return true;
}

int symSelection::moveBy(const zpoint& offset, const zpoint& lowerBound) {
    if (offset.x == 0 && offset.y == 0)
        return 0;
    // The whole selection moves or nothing does: an item pushed out of the drawing would
    // leave the others behind.
    auto fits = [&](const zpoint& p) { return p.x + offset.x >= lowerBound.x && p.y + offset.y >= lowerBound.y; };
    // Every check comes before the first move, so a refusal leaves nothing to take back. With a
    // lower bound of 0 and an x offset of -10, a graphic whose left edge is at 5 would land at -5,
    // and the method returns 0.
    for (const ownedGraphic& g : graphics) {
        zbox b = g.item->bounds();
        b.normalize();
        if (!fits({b.x1, b.y1}))
            return 0;
    }
    for (const pindef* p : pins)
        if (!fits(p->pos))
            return 0;
    int n = 0;
    for (const ownedGraphic& g : graphics)
        n += (g.item->moveBy(offset), 1);
    for (const ownedText& t : texts)
        n += (t.item->moveBy(offset), 1);
    for (pindef* p : pins)
        n += (p->moveBy(offset), 1);
    // The box travels with the items, so that contains still matches the place where they are now.
    box.x1 += offset.x, box.x2 += offset.x, box.y1 += offset.y, box.y2 += offset.y;
    return n;
}

namespace {

// The pivot of a selection: the given point, else the reference point of the first text, graphic
// or pin.
bool pivotOf(const symSelection& s, const zpoint* given, zpoint& out) {
    // The comma operator assigns the point first and then yields true as the result. False is left
    // for an empty selection with no given point.
    if (given)
        return out = *given, true;
    if (!s.texts.empty())
        return out = refPointOf(*s.texts.front().item), true;
    if (!s.graphics.empty())
        return out = refPointOf(*s.graphics.front().item), true;
    if (!s.pins.empty())
        return out = s.pins.front()->pos, true;
    return false;
}

} // namespace

// Turns each item that fits around one shared pivot, fixed before the first item moves. Unlike
// moveBy it may act on part of the selection: with five items tried and three turned it returns 3
// and sets refused to 2. Graphics that cannot rotate at all are not tried, so they do not count as
// refused.
int symSelection::rotate(const zpoint* pivot, const zpoint& lowerBound, bool derivedSymbol, int* refused) {
    zpoint c;
    if (refused)
        *refused = 0;
    if (derivedSymbol || !pivotOf(*this, pivot, c))
        return 0;
    int n = 0, tried = 0;
    for (const ownedText& t : texts)
        if (++tried; t.item->rotateFits(&c, nullptr, &lowerBound))
            n += (t.item->rotate90(c), 1);
    for (const ownedGraphic& g : graphics)
        if (g.item->canRotate() && (++tried, g.item->rotateFits(&c, nullptr, &lowerBound)))
            n += (g.item->rotate90(c), 1);
    // A pin checks the bound itself and answers 0 when it has turned, so no separate fit test
    // comes first.
    for (pindef* p : pins)
        n += (++tried, p->rotate90(c, lowerBound) == 0) ? 1 : 0;
    if (refused)
        *refused = tried - n;
    return n;
}

int symSelection::mirror(const zpoint* pivot, const zpoint& lowerBound, bool derivedSymbol, int* refused) {
    zpoint c;
    if (refused)
        *refused = 0;
    if (!pivotOf(*this, pivot, c))
        return 0;
    int n = 0, tried = 0;
    for (const ownedText& t : texts)
        if (++tried; t.item->mirrorFits(&c, nullptr, &lowerBound))
            n += (t.item->mirror(c, &lowerBound.x), 1);
    // In a derived symbol the texts are still mirrored, while graphics and pins are neither tried
    // nor counted as refused.
    if (!derivedSymbol) {
        for (const ownedGraphic& g : graphics)
            if (g.item->canMirror() && (++tried, g.item->mirrorFits(&c, nullptr, &lowerBound)))
                n += (g.item->mirror(c, &lowerBound.x), 1);
        for (pindef* p : pins)
            n += (++tried, p->mirror(c, lowerBound) == 0) ? 1 : 0;
    }
    if (refused)
        *refused = tried - n;
    return n;
}

int symSelection::align(char direction, const zpoint& target) {
    const bool horizontal = direction == 'h';
    // The offset is worked out per item and is 0 on the other axis, so each reference point
    // reaches the target line and keeps its other coordinate.
    auto offsetFor = [&](const zpoint& p) {
        return horizontal ? zpoint{target.x - p.x, 0} : zpoint{0, target.y - p.y};
    };
    int n = 0;
    for (const ownedText& t : texts)
        n += (t.item->moveBy(offsetFor(refPointOf(*t.item))), 1);
    for (const ownedGraphic& g : graphics)
        n += (g.item->moveBy(offsetFor(refPointOf(*g.item))), 1);
    for (pindef* p : pins)
        n += (p->moveBy(offsetFor(p->pos)), 1);
    return n;
}

int symSelection::applyPinShape(char shape) {
    // Collects each pin once, whether it is selected itself or through its texts. A pin with two
    // selected texts is set once and adds 1 to the result.
    std::vector<pindef*> targets(pins.begin(), pins.end());
    for (const ownedGraphic& g : graphics)
        if (g.pin && std::find(targets.begin(), targets.end(), g.pin) == targets.end())
            targets.push_back(g.pin);
    for (const ownedText& t : texts)
        if (t.pin && std::find(targets.begin(), targets.end(), t.pin) == targets.end())
            targets.push_back(t.pin);
    for (pindef* p : targets)
        p->setPinType(shape, true);
    return static_cast<int>(targets.size());
}

// Returns how many items were removed. Texts go before pins, because a pin's attribute is reached
// through its pin, which must still be there.
int symSelection::deleteFromSymbol(symdef& symbol, bool derivedSymbol) {
    int n = 0;
    for (const ownedText& t : texts) {
        if (t.pin) {
            // A pin's attribute goes from that pin, unless it is its number.
            if (!derivedSymbol && t.pin->attrs.indexOf(t.item) >= 0 && t.item != t.pin->attrs.findByName("PIN")) {
                // Detaching comes before the delete, so the pin's list is not left with a pointer
                // to a destroyed attribute.
                t.pin->attrs.detach(t.item);
                delete t.item;
                ++n;
            }
        } else if ((t.item->flags & afNotWritten) == 0) {
            symbol.deleteAttribute(t.item);
            ++n;
        }
    }
    if (!derivedSymbol) {
        for (const ownedGraphic& g : graphics)
            if (!g.pin && symbol.removeGraphic(g.item))
                ++n;
        for (const pindef* p : pins)
            if (symbol.removePin(p))
                ++n;
    }
    // The entries may now point to destroyed items, so the selection must not outlive this step.
    clear();
    return n;
}

// ---- the part clipboard ----

symClipboard::symClipboard() = default;
symClipboard::~symClipboard() = default;

void symClipboard::clear() {
    graphics_.clear();
    pins_.clear();
    attributes_.clear();
}

// The old content goes first, so copying an empty selection empties the clipboard. Texts and
// graphics owned by a pin are skipped, and from a derived symbol only attributes are taken.
void symClipboard::copyFrom(const symSelection& selection, bool derivedSymbol) {
    clear();
    for (const symSelection::ownedText& t : selection.texts) {
        if (t.pin)
            continue;
        std::unique_ptr<attribute> copy(t.item->cloneAttribute());
        // Without this the pasted copy would carry the flag on, and deleteFromSymbol leaves
        // attributes with that flag in place.
        copy->flags &= ~uint32_t(afNotWritten);
        attributes_.push_back(std::move(copy));
    }
    if (derivedSymbol)
        return;
    for (const symSelection::ownedGraphic& g : selection.graphics)
        if (!isPinText(g))
            graphics_.emplace_back(g.item->clone());
    for (const pindef* p : selection.pins)
        pins_.push_back(p->clone());
}

int symClipboard::pasteInto(symdef& symbol, symSelection& selection, const zpoint& offset, bool derivedSymbol) const {
    selection.clear();
    int n = 0;
    for (const auto& a : attributes_) {
        attribute* copy = a->cloneAttribute();
        // Only the fresh copy is shifted. The clipboard's own item stays where it was, so each
        // paste measures its offset from the same position.
        copy->moveBy(offset);
        symbol.replaceAttribute(copy);
        selection.addText(copy);
        ++n;
    }
    if (derivedSymbol)
        return n;
    for (const auto& g : graphics_) {
        std::unique_ptr<gprim> copy(g->clone());
        copy->moveBy(offset);
        selection.addGraphic(symbol.addGraphic(std::move(copy)));
        ++n;
    }
    for (const auto& p : pins_) {
        std::unique_ptr<pindef> copy = p->clone();
        copy->moveBy(offset);
        selection.addPin(symbol.appendPinDef(std::move(copy)));
        ++n;
    }
    return n;
}

// One clipboard for the whole program, made at the first call, so items can be carried from one
// symbol to another.
symClipboard& symClipboard::part() {
    static symClipboard clipboard;
    return clipboard;
}

} // namespace capture
