/*
 * Creates, lays out, edits, removes and moves the pins of a block and changes its outline. Each
 * pin exists twice, as a definition in symbol coordinates and as an instance in page coordinates,
 * and both lists must keep the same order because they are matched by index. New pins pass through
 * addPinAtEdge, which adds to both; toSymbolFrame turns page points back into symbol points.
 * Junctions refer to pins by index too, so removing or moving a pin has to deal with them first.
 * Resizing is checked by resizeBlock and carried out by resizeTo.
 */
#include "capture/block.h"

#include "capture/block_strings.h"
#include "capture/bus_names.h"
#include "capture/cfg_keys.h"
#include "capture/display_layer.h"
#include "capture/draw_env.h"
#include "capture/error_reporter.h"
#include "capture/item_dialogs.h"
#include "capture/page_store.h"
#include "capture/pin_inst.h"
#include "capture/pindef.h"
#include "capture/rubber_band.h"
#include "capture/symdef.h"
#include "capture/zrect.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace capture {

namespace {

constexpr int32_t kPinRowPitch = 20;
constexpr int32_t kSmallestOutline = 30;
constexpr int32_t kBodyInset = 10;

int32_t nameTextHeight(const char* pinName) {
    drawenv* env = drawenv::current();
    // Without a drawing environment the text size is 0, so pins can still be placed, only without
    // room for their names.
    return env ? env->measureText(pinName ? pinName : "", 100, 0).height : 0;
}

int32_t nameTextWidth(const std::string& pinName) {
    drawenv* env = drawenv::current();
    return env ? env->measureText(pinName, 100, 0).width : 0;
}

} // namespace

// Undoes the mirroring, then the rotation, then the offset. Angles are tenths of a degree, so 900
// is undone by turning a further 2700. For a mirrored, unturned block at (100,50), the page point
// (90,70) is reflected to (110,70) and becomes (10,20).
zpoint block::toSymbolFrame(const zpoint& p) const {
    zpoint q = p;
    if (mirrored)
        q.x = 2 * position.x - q.x;
    const int32_t turn = rotation % 3600 == 0 ? 0 : 3600 - rotation % 3600;
    if (turn)
        q.rotateAround(position, 0, 0, turn, false);
    return {q.x - position.x, q.y - position.y};
}

int block::addBlockPinAt(int x, int y) {
    const zpoint at{x, y};
    // A pin already at this point makes the call do nothing; the result is 0 in both cases.
    for (const auto& pin : pins)
        if (pin->x == at.x && pin->y == at.y)
            return 0;
    const zpoint local = toSymbolFrame(at);
    int n = pinCount() + 1;
    char pinName[32];
    std::snprintf(pinName, sizeof pinName, "P%d", n);
    // Numbering starts after the current count and skips names in use: with three pins it tries
    // P4, and P5 if P4 is taken.
    while (symbol->findPin(pinName))
        std::snprintf(pinName, sizeof pinName, "P%d", ++n);
    const char kind = local.x == std::abs(box.x2 - box.x1) ? 'o' : 'i';
    addPinAtEdge(local.x, local.y, pinName, kind);
    drawItem(nullptr);
    return 0;
}

int block::addPinAtEdge(int32_t x, int32_t y, const char* pinName, char kind) {
    int32_t w = std::abs(box.x2 - box.x1);
    int32_t h = std::abs(box.y2 - box.y1);
    // The box is measured as it stands on the page, so a quarter turn has exchanged its sides.
    // They are swapped back because x and y are in symbol coordinates.
    if (rotation % 1800 == 900)
        std::swap(w, h);
    auto pin = std::make_unique<pindef>(pinName, 'l');
    pin->setErcType(kind);
    pin->setFloat(cfg::BLKPINANALOG ? 'r' : 'n');
    const int32_t th = nameTextHeight(pinName);
    const char side = x == 0 ? 'h' : y == 0 ? 'd' : x == w ? 'u' : 'v';
    // The name is placed next to the pin's edge, justified to suit that side. On the right edge
    // with w = 60, y = 20 and a text height of 8, the anchor is (58,24) and the text ends there.
    zpoint anchor;
    char hJust = 'l';
    char vJust = 'b';
    if (y == 0) {
        anchor = {x, 0};
        hJust = 'c';
        vJust = 't';
    } else if (x == w) {
        anchor = {x - 2, y + th / 2};
        hJust = 'r';
    } else if (y == h) {
        anchor = {x, y};
        hJust = 'c';
    } else {
        anchor = {x + 2, y + th / 2};
    }
    pin->setPinStyle('l', side, zpoint{x, y}, LAYER_PINNAME, anchor, 'h', hJust, vJust, 100);
    pindef* def = symbol->appendPinDef(std::move(pin));
    auto inst = std::make_unique<pinInst>();
    zpoint at;
    // The definition was just appended, so the last index is the new pin. The instance is appended
    // right after it, which keeps equal indexes in both lists.
    symbol->pinLocation(symbol->getPinCount() - 1, &at, position.x, position.y, mirrored, rotation);
    inst->x = at.x;
    inst->y = at.y;
    inst->bindToPin(def);
    pins.push_back(std::move(inst));
    return 0;
}

int block::layoutPins(std::vector<pinEntry> entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const pinEntry& a, const pinEntry& b) { return comparePinEntries(a, b) < 0; });
    int ni = 0, no = 0, nb = 0;
    for (const pinEntry& e : entries) {
        ni += e.kind == 'i';
        no += e.kind == 'o';
        nb += e.kind == 'b';
    }
    const int n = ni + no + nb;
    // These lists point into entries, which must not grow or be sorted again from here on.
    std::vector<const pinEntry*> left;
    std::vector<const pinEntry*> right;
    int32_t widestLeft = 0;
    int32_t widestRight = 0;
    int k = 0;
    for (const pinEntry& e : entries) {
        ++k;
        // Inputs go to the left; without inputs the outputs do; with neither, the first half does.
        // Five entries of kind b give n / 2 = 2, so two go left and three right.
        const bool toLeft = ni >= 1 ? e.kind == 'i' : no >= 1 ? e.kind == 'o' : k <= n / 2;
        (toLeft ? left : right).push_back(&e);
        int32_t& widest = toLeft ? widestLeft : widestRight;
        widest = std::max(widest, nameTextWidth(e.name));
    }
    eraseItem(nullptr);
    // The fuller side sets the number of rows. One more is added when all three kinds occur, for
    // the gap between the o and b pins on the right.
    int rows = static_cast<int>(std::max(left.size(), right.size()));
    if (ni >= 1 && no >= 1 && nb >= 1)
        ++rows;
    // The width is rounded down to a multiple of 10: name widths 33 and 40 give 98 and so 90.
    // Three rows give a height of 80, one pitch more than the pins need.
    const int32_t w = ((widestLeft + widestRight + 25) / 10) * 10;
    const int32_t h = rows * kPinRowPitch + kPinRowPitch;
    if (zrect* old = outline())
        symbol->removeGraphic(old);
    symbol->addGraphic(std::make_unique<zrect>(0, 0, w, h, LAYER_SYMBOLS));
    symbol->width = w;
    symbol->height = h;
    // The box has to be up to date before the first pin is added, since addPinAtEdge takes the
    // edges from it.
    symbol->placedBounds(position.x, position.y, 0, 0, &box);
    int32_t y = 0;
    for (const pinEntry* e : left)
        addPinAtEdge(0, y += kPinRowPitch, e->name.c_str(), e->kind);
    y = 0;
    char previous = 0;
    for (const pinEntry* e : right) {
        y += kPinRowPitch;
        // One row is left free where the b pins start after the o pins.
        if (e->kind == 'b' && previous == 'o')
            y += kPinRowPitch;
        addPinAtEdge(w, y, e->name.c_str(), e->kind);
        previous = e->kind;
    }
    drawItem(nullptr);
    return 0;
}

int block::removeBlockPin(pindef* pin, pageStore* pgArg) {
    int index = -1;
    for (int i = 0; symbol && i < symbol->getPinCount(); ++i)
        if (symbol->pinDefAt(i) == pin)
            index = i;
    // A pin that is not in this symbol is refused before anything has changed.
    if (index < 0) {
        registerBlockStrings();
        return blockerr::badPinOffset;
    }
    // The junctions of the pin go, and those of the later pins move one pin down, while the
    // pin still stands in the symbol (its name decides the member the junctions hold).
    dropJunctionsOfPin(index, pgArg);
    renumberJunctionsAfter(index, pgArg);
    // The definition leaves the symbol (the caller keeps it); the instances behind it move up.
    symbol->removePin(pin).release();
    // This must match the removal from the symbol just above, or later instances would be paired
    // with the wrong definitions.
    pins.erase(pins.begin() + index);
    if (pgArg)
        pgArg->markModified(1);
    collectJunctions(nullptr);
    return 0;
}

// The dialog works on clones, so Cancel only has to delete them. On OK the pin's own attributes
// are deleted and the clones take their place.
bool editPinAttributes(pindef& pin) {
    const blockServices& services = installedBlockServices();
    attrList copies;
    for (attribute* a : pin.attrs)
        copies.append(a->cloneAttribute());
    if (!services.editAttributes || services.editAttributes(copies) != kDialogOk) {
        copies.deleteAllExcept(0);
        return false;
    }
    pin.attrs.deleteAllExcept(0);
    for (attribute* a : copies)
        pin.attrs.append(a);
    // The pin holds these pointers now, so the temporary list must forget them before it is
    // destroyed.
    copies.forgetAll();
    return true;
}

int block::editPin(pindef* pin, int* flagOut) {
    if (flagOut)
        *flagOut = 0;
    if (!pin || !symbol)
        return 0;
    // The dialog changes the pin in place; this copy is what Cancel brings back.
    const std::unique_ptr<pindef> saved = pin->clone();
    const blockServices& services = installedBlockServices();
    for (;;) {
        const int answer = services.editPin ? services.editPin(*pin, *symbol) : kDialogCancel;
        if (answer == kDialogOk) {
            // Looking up the new name must lead back to this pin. If another one is found, the
            // name is taken, and the dialog opens again after the message.
            if (symbol->findPin(pin->getName()) == pin) {
                // The junctions at the pin take the new name's members (a bus meeting it by
                // its signals, or as one net).
                collectJunctions(nullptr);
                return 1;
            }
            registerBlockStrings();
            errorReporter::showError(blockerr::duplicatePinName, 0, pin->getName());
            continue;
        }
        if (answer == kDialogViewsButton) {
            (void)editPinAttributes(*pin);
            continue;
        }
        pin->copyFrom(*saved);
        return 0;
    }
}

// Tells whether the outline may be dragged to the point, returning 1 for yes, and changes nothing,
// as it moves a handle on a copy. The box m is the least area the new outline has to cover, first
// from the smallest size and then from the pins.
int block::resizeBlock(const zpoint& point, const gprim* outlineGraphic) {
    if (!outlineGraphic)
        return 0;
    const std::unique_ptr<gprim> copy(outlineGraphic->clone());
    if (!copy)
        return 0;
    copy->moveHandle(point, 0);
    zbox b;
    copy->getBox(b);
    b.normalize();
    zbox m;
    // The side that meets the point is the one being dragged, so the minimum is measured from the
    // opposite side. Dragging the right side to x = 20 with the left at 0 needs 0 to 30 and is
    // refused.
    if (b.x1 == point.x) {
        m.x1 = b.x2 - kSmallestOutline;
        m.x2 = b.x2;
    } else {
        m.x1 = b.x1;
        m.x2 = b.x1 + kSmallestOutline;
    }
    if (b.y1 == point.y) {
        m.y1 = b.y2 - kSmallestOutline;
        m.y2 = b.y2;
    } else {
        m.y1 = b.y1;
        m.y2 = b.y1 + kSmallestOutline;
    }
    m.normalize();
    if (symbol && symbol->getPinCount() > 0 && !pins.empty()) {
        zbox o = box;
        o.normalize();
        for (int i = 0; i < pinCount(); ++i) {
            const pindef* def = symbol->pinDefAt(i);
            if (def && def->implicit)
                continue;
            const pinInst& p = *pins[static_cast<size_t>(i)];
            // A pin on the left or right side limits only how far the height may shrink, and one
            // on the top or bottom only the width. A corner pin limits both.
            if (p.x == o.x1 || p.x == o.x2) {
                m.y1 = std::min(m.y1, p.y);
                m.y2 = std::max(m.y2, p.y);
            }
            if (p.y == o.y1 || p.y == o.y2) {
                m.x1 = std::min(m.x1, p.x);
                m.x2 = std::max(m.x2, p.x);
            }
        }
    }
    return b.x1 <= m.x1 && b.y1 <= m.y1 && b.x2 >= m.x2 && b.y2 >= m.y2 ? 1 : 0;
}

int block::setBlockBox(const gprim* rectangle, pageStore* pgArg) {
    if (!rectangle)
        return 1;
    const std::unique_ptr<gprim> copy(rectangle->clone());
    zbox b;
    copy->getBox(b);
    resizeTo(b, pgArg);
    return 1;
}

void block::outlineToSymbolFrame(const zbox& rect, zpoint& pos, int32_t& w, int32_t& h) const {
    // Per quarter turn: whether the position takes the rectangle's first x (unmirrored) and its
    // first y, and whether width and height swap.
    struct frameRule {
        bool firstX;
        bool firstY;
        bool swapped;
    };
    static constexpr frameRule kRules[4] = {
        {true, true, false}, {true, false, true}, {false, false, false}, {false, true, true}};
    // Brings the angle into 0 to 3599, so -900 picks the same rule as 2700. For other than quarter
    // turns the outputs keep what the caller put in them.
    const int32_t rot = ((rotation % 3600) + 3600) % 3600;
    if (rot % 900 != 0)
        return;
    const frameRule& r = kRules[rot / 900];
    const bool firstX = mirrored ? !r.firstX : r.firstX;
    // For an unmirrored block turned by 900, the rectangle (0,0)-(100,40) gives position (0,40),
    // width 40 and height 100.
    pos = {firstX ? rect.x1 : rect.x2, r.firstY ? rect.y1 : rect.y2};
    const int32_t dx = std::abs(rect.x2 - rect.x1);
    const int32_t dy = std::abs(rect.y2 - rect.y1);
    w = r.swapped ? dy : dx;
    h = r.swapped ? dx : dy;
}

int block::resizeTo(const zbox& rectIn, pageStore* pgArg) {
    // The pins move: what joined them is met again once the block is on the page anew.
    detachAllJunctions(pgArg);
    zbox rect = rectIn;
    rect.normalize();
    zpoint newPosition = position;
    int32_t w = symbol->width;
    int32_t h = symbol->height;
    outlineToSymbolFrame(rect, newPosition, w, h);
    // The old position and bounds are kept because the loop below needs them to find where each
    // pin stood before the change.
    const zpoint oldPosition = position;
    zbox oldBounds = box;
    oldBounds.normalize();
    position = newPosition;
    symbol->width = w;
    symbol->height = h;
    if (zrect* frame = outline())
        frame->setCorner2({w, h});
    box = rect;
    const pinPlacement at = placement();
    for (int i = 0; i < symbol->getPinCount() && i < pinCount(); ++i) {
        zpoint p;
        symbol->pinLocation(i, &p, oldPosition.x, oldPosition.y, mirrored, rotation);
        // A pin that already lies on the new outline stays where it is. Others follow the side
        // they were on: when the right side goes from 40 to 60, a pin at (40,20) moves to (60,20).
        // The clamp then brings in what still lies outside.
        const bool onNewEdge = rect.contains(p) && rect.onEdge(p);
        if (!onNewEdge) {
            if (p.x == oldBounds.x1)
                p.x = rect.x1;
            else if (p.y == oldBounds.y1)
                p.y = rect.y1;
            else if (p.x == oldBounds.x2)
                p.x = rect.x2;
            else if (p.y == oldBounds.y2)
                p.y = rect.y2;
            p.x = std::clamp(p.x, rect.x1, rect.x2);
            p.y = std::clamp(p.y, rect.y1, rect.y2);
        }
        pindef* def = symbol->pinDefAt(i);
        // This conversion uses the new position, so position must have been set before the loop.
        // The definition is then moved by the difference.
        const zpoint local = toSymbolFrame(p);
        def->moveBy({local.x - def->pos.x, local.y - def->pos.y});
        pinInst& inst = *pins[static_cast<size_t>(i)];
        inst.x = p.x;
        inst.y = p.y;
        inst.placeAllAttributes(at);
    }
    if (pgArg)
        pgArg->addPart(this, nullptr, 1);
    return 0;
}

// Builds an ordinary symbol from a copy, leaving the block as it is. The body shrinks while the
// pins stay on the old outline: a width of 40 leaves a body from 10 to 30 with pins at 0 and 40.
int block::buildSymbol(std::unique_ptr<symdef>& out) {
    auto made = std::make_unique<symdef>(symbol->name());
    made->assignFrom(*symbol, nullptr);
    zrect* body = made->graphics.empty() ? nullptr : dynamic_cast<zrect*>(made->graphics.front().get());
    zbox old{0, 0, made->width, made->height};
    if (body) {
        body->getBox(old);
        body->corner1.x = old.x1 + kBodyInset;
        body->corner2.x = old.x2 - kBodyInset;
    }
    bool onTop = false;
    bool onBottom = false;
    for (const auto& p : made->pins) {
        char side = 0;
        zpoint shift{};
        // Left and right are tested before top and bottom, so a corner pin counts as a side pin
        // and does not cause the body to shrink vertically.
        if (p->pos.x == old.x1) {
            side = 'h';
            shift = {kBodyInset, 0};
        } else if (p->pos.x == old.x2) {
            side = 'u';
            shift = {-kBodyInset, 0};
        } else if (p->pos.y == old.y1) {
            side = 'd';
            shift = {0, kBodyInset};
            onTop = true;
        } else if (p->pos.y == old.y2) {
            side = 'v';
            shift = {0, -kBodyInset};
            onBottom = true;
        } else {
            continue;
        }
        p->setPinType('n', false);
        p->orientation = side;
        p->nameText.moveBy(shift);
    }
    // The height is reduced only on sides that have pins, while the width was reduced on both
    // sides beforehand.
    if (body && onTop)
        body->corner1.y += kBodyInset;
    if (body && onBottom)
        body->corner2.y -= kBodyInset;
    out = std::move(made);
    return 1;
}

int block::makeRubberBand(rbBaseObj* moveContext, int) {
    if (moveContext)
        makeRubberBands(*moveContext, nullptr);
    return 0;
}

void block::makeRubberBands(rbBaseObj& set, const zpoint* point) {
    const bool whole = dragState() == dragstate::selected;
    set.add(std::make_unique<rbBlock>(box, this, whole, point));
    if (!symbol)
        return;
    for (int i = 0; i < pinCount(); ++i) {
        const pindef* def = symbol->pinDefAt(i);
        if (def && def->implicit)
            continue;
        const pinInst& p = *pins[static_cast<size_t>(i)];
        // When a handle is dragged, only pins in line with it follow: for a handle at (40,60),
        // those with x = 40 or y = 60. Without a point the whole block moves and its pins go
        // along.
        const bool follows = whole && (!point || p.x == point->x || p.y == point->y);
        set.add(std::make_unique<rbPin>(zpoint{p.x, p.y}, this, i, pinWidth(i), follows));
    }
}

} // namespace capture
