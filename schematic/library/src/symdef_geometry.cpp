/*
 * Measures, hit-tests, draws and erases a symbol, either placed on a page or in its own editor.
 * Placed work subtracts the symbol's origin from the position and passes that offset on with the
 * origin, rotation and mirror flag, so the graphics themselves stay in symbol coordinates. The
 * editor path instead clamps its point to non-negative values and works unrotated. Hit tests
 * return borrowed pointers into the symbol's lists, which end with the object they point to. Code
 * that changes the colour or line style of the current drawenv puts the old value back before it
 * returns.
 */
#include "capture/symdef.h"

#include "capture/display_layer.h"
#include "capture/draw_env.h"
#include "capture/lib_messages.h"
#include "capture/zrect.h"

#include <algorithm>
#include <climits>

namespace capture {

namespace {

bool isRectangleFamily(const gprim& g) {
    return dynamic_cast<const zrect*>(&g) != nullptr;
}

zpoint offsetOf(const zpoint& placement, const zpoint& origin) {
    return {placement.x - origin.x, placement.y - origin.y};
}

} // namespace

// Works from width, height and origin alone, so graphics reaching outside that box are not
// covered. Rotation counts tenths of a degree, and quarter turns swap the two spans. With width
// 40, height 20, origin (10, 5) and placement (100, 100), rotation 0 gives (90, 95)-(130, 115) and
// 900 gives (95, 70)-(115, 110). The result is 0 even for a null out.
int symdef::placedBounds(int32_t x, int32_t y, int32_t rotation, int mirrored, zbox* out) const {
    if (!out)
        return 0;
    const int32_t w = width, h = height, ox = origin.x, oy = origin.y;
    // Another angle, such as 450, is reported and then handled as 0, so the caller still gets a
    // filled box.
    if (rotation != 0 && rotation != 900 && rotation != 1800 && rotation != 2700) {
        char detail[160];
        std::snprintf(detail, sizeof detail, "%d (%s)", rotation, *name() ? name() : "<new>");
        libraryReport(libmsg::unknownRotation, detail);
        rotation = 0;
    }
    int32_t x1 = 0, y1 = 0, spanX = w, spanY = h;
    switch (rotation) {
    case 900:
        // Mirroring trades the distances left and right of the origin and leaves y1 alone. In the
        // example above x1 becomes 100 - (20 - 5) = 85.
        x1 = mirrored ? x - (h - oy) : x - oy;
        y1 = y - (w - ox);
        spanX = h;
        spanY = w;
        break;
    case 1800:
        x1 = mirrored ? x - ox : x - (w - ox);
        y1 = y - (h - oy);
        break;
    case 2700:
        x1 = mirrored ? x - oy : x - (h - oy);
        y1 = y - ox;
        spanX = h;
        spanY = w;
        break;
    default:
        x1 = mirrored ? x - (w - ox) : x - ox;
        y1 = y - oy;
        break;
    }
    *out = {x1, y1, x1 + spanX, y1 + spanY};
    return 0;
}

namespace {

// The extent of a symbol's graphics, with its pins (and their shown texts) and its own shown
// properties as asked.
int symbolExtent(const symdef& sym, bool withPins, bool withProperties, zbox& box) {
    // The box starts inside out, so a symbol of positive size with nothing to measure still has x2
    // < x1 at the end and returns 1. The seed also means x1 cannot end above width, nor x2 below
    // 0.
    box = {sym.width, sym.height, 0, 0};
    auto widen = [&box](zbox b) {
        b.normalize();
        box.x1 = std::min(box.x1, b.x1);
        box.y1 = std::min(box.y1, b.y1);
        box.x2 = std::max(box.x2, b.x2);
        box.y2 = std::max(box.y2, b.y2);
    };
    for (const auto& g : sym.graphics)
        widen(g->bounds());
    if (withProperties)
        for (attribute* a : sym.attrs) {
            if (!a->isShown())
                continue;
            zbox b;
            a->placedBox(b, zpoint{0, 0}, nullptr, 0, false);
            widen(b);
        }
    if (withPins)
        for (const auto& p : sym.pins) {
            zbox b;
            if (p->boundingBox(b))
                widen(b);
        }
    return box.x2 < box.x1 || box.y2 < box.y1 ? 1 : 0;
}

} // namespace

int symdef::extent(zbox& box, bool withTexts) const {
    return symbolExtent(*this, withTexts, withTexts, box);
}

// Shifts the symbol-space box to the placement, then turns two opposite corners about position. A
// turn or mirror can exchange which corner is the lower one, hence the final normalize. When there
// is nothing to measure, out keeps its old value and the result is false.
bool symdef::placedExtent(const zpoint& position, int32_t rotation, int mirrored, zbox& out) const {
    // A placed part draws its symbol's graphics and pins; the properties it shows are the
    // part's own (the symbol's merged into its list), which may hide what the symbol shows.
    zbox box;
    if (symbolExtent(*this, true, false, box))
        return false;
    const zpoint offset = offsetOf(position, origin);
    zpoint a{box.x1 + offset.x, box.y1 + offset.y};
    zpoint b{box.x2 + offset.x, box.y2 + offset.y};
    if (rotation != 0 || mirrored) {
        a.rotateAround(position, 0, 0, rotation, mirrored != 0);
        b.rotateAround(position, 0, 0, rotation, mirrored != 0);
    }
    out = {a.x, a.y, b.x, b.y};
    out.normalize();
    return true;
}

// With search, the walk runs backwards, so the rectangle added last wins. Without it, a rectangle
// counts only when it is the symbol's sole graphic. The symbol keeps ownership of the result.
gprim* symdef::bodyRectangle(bool search) const {
    if (search) {
        for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
            if (isRectangleFamily(**it))
                return it->get();
        return nullptr;
    }
    return graphics.size() == 1 && isRectangleFamily(*graphics[0]) ? graphics[0].get() : nullptr;
}

// Takes ownership and returns a borrowed pointer, or null for null input.
gprim* symdef::addGraphic(std::unique_ptr<gprim> g) {
    if (!g)
        return nullptr;
    graphics.push_back(std::move(g));
    return graphics.back().get();
}

// Matches by address and passes ownership to the caller. Dropping the result destroys the graphic,
// which is how arrangePins discards the old body.
std::unique_ptr<gprim> symdef::removeGraphic(const gprim* g) {
    const auto it = std::find_if(graphics.begin(), graphics.end(), [g](const auto& x) { return x.get() == g; });
    if (it == graphics.end())
        return nullptr;
    // The pointer is moved out before the erase, because erasing first would destroy the graphic.
    std::unique_ptr<gprim> out = std::move(*it);
    graphics.erase(it);
    return out;
}

void symdef::clearGraphics() {
    graphics.clear();
}

// source must be another symbol, since appending to the vector being walked would invalidate the
// loop. The count covers copies recorded in selected, so it is 0 when no list is passed.
int symdef::copyGraphicsFrom(const symdef& source, std::vector<gprim*>* selected) {
    int n = 0;
    for (const auto& g : source.graphics) {
        gprim* copy = addGraphic(std::unique_ptr<gprim>(g->clone()));
        if (copy && selected) {
            selected->push_back(copy);
            ++n;
        }
    }
    return n;
}

// A negative compareHits marks the better hit, and a tie keeps the earlier one. pinOut is written
// only when the text belongs to a pin, so the caller must preset it to tell the two cases apart.
attribute* symdef::textAt(const zpoint& p, pindef** pinOut, hitRecord* best) const {
    hitRecord bestHit;
    attribute* found = nullptr;
    for (attribute* a : attrs) {
        hitRecord h;
        if (a->hitPlaced(p, zpoint{0, 0}, nullptr, 0, false, &h) && (!found || compareHits(h, bestHit) < 0)) {
            found = a;
            bestHit = h;
        }
    }
    for (const auto& pin : pins) {
        for (attribute* a : pin->attrs) {
            hitRecord h;
            // The first pin text that beats the best symbol text ends the search, so later pin
            // texts are not ranked against it.
            if (a->hitPlaced(p, zpoint{0, 0}, nullptr, 0, false, &h) && (!found || compareHits(h, bestHit) < 0)) {
                if (pinOut)
                    *pinOut = pin.get();
                if (best)
                    *best = h;
                return a;
            }
        }
    }
    if (best && found)
        *best = bestHit;
    return found;
}

// Unlike textAt, this ranks the name texts of the pins against each other as well as against the
// graphics. pinOut is set exactly when the returned primitive is a pin's nameText, because pins
// are tried after graphics.
gprim* symdef::graphicAt(const zpoint& p, int32_t tolerance, pindef** pinOut, hitRecord* best) const {
    hitRecord bestHit;
    gprim* found = nullptr;
    for (const auto& g : graphics) {
        hitRecord h;
        if (g->hitTest(p, tolerance, &h) && (!found || compareHits(h, bestHit) < 0)) {
            found = g.get();
            bestHit = h;
        }
    }
    // A pin offers its name text where the text itself is hit; its line is the pin's own hit
    // (nearestPin), so clicking the name picks the name and clicking the line picks the pin.
    for (const auto& pin : pins) {
        hitRecord h;
        if (pin->nameTextAt(p, tolerance, &h) && (!found || compareHits(h, bestHit) < 0)) {
            found = &pin->nameText;
            bestHit = h;
            if (pinOut)
                *pinOut = pin.get();
        }
    }
    if (best && found)
        *best = bestHit;
    return found;
}

// Returns the first non-implicit pin in list order that passes its hit test. distanceOut therefore
// works as a flag: 0 for a hit, INT_MAX for none.
pindef* symdef::nearestPin(const zpoint& p, int32_t tolerance, bool connectionPointOnly, int32_t* distanceOut,
                           hitRecord* best) const {
    if (distanceOut)
        *distanceOut = INT_MAX;
    for (const auto& pin : pins) {
        if (pin->implicit)
            continue;
        hitRecord h;
        if (pin->hitTest(p, tolerance, connectionPointOnly, nullptr, &h)) {
            if (distanceOut)
                *distanceOut = 0;
            if (best)
                *best = h;
            return pin.get();
        }
    }
    return nullptr;
}

// Gives the smallest distance from p to the placed graphics, shown attributes and pin lines, or
// INT_MAX if there are none. Each loop stops at 0, since nothing can be closer.
int32_t symdef::distanceTo(const zpoint& p, const zpoint& position, int32_t rotation, int mirrored) const {
    int32_t bestDistance = INT_MAX;
    const zpoint offset = offsetOf(position, origin);
    for (const auto& g : graphics) {
        const int32_t d = g->distanceTo(p, &offset, &origin, rotation, mirrored != 0);
        bestDistance = std::min(bestDistance, d);
        if (bestDistance == 0)
            return 0;
    }
    for (attribute* a : attrs) {
        if (!a->isShown())
            continue;
        const int32_t d = a->distanceTo(p, &offset, &origin, rotation, mirrored != 0);
        bestDistance = std::min(bestDistance, d);
        if (bestDistance == 0)
            return 0;
    }
    // Implicit pins count here too, and a pin is measured as the plain segment between its two
    // ends, without its texts.
    for (const auto& pin : pins) {
        zpoint body, connection;
        pin->ends(offset, origin, rotation, mirrored != 0, body, connection);
        bestDistance = std::min(bestDistance, zsegment{connection, body}.distanceTo(p));
        if (bestDistance == 0)
            return 0;
    }
    return bestDistance;
}

bool symdef::layerFills() const {
    return layerTable::instance().getLayer(layer < 0 ? LAYER_SYMBOLS : layer).info.Fill != 0;
}

// Draws graphics and pins but not the symbol's attributes, which drawAttributes handles. A
// negative or hidden layer suppresses the pins as well.
void symdef::draw(const zpoint& position, int32_t rotation, int mirrored, const std::vector<const char*>* pinValues,
                  const displayInfo* displayOverride) const {
    if (layer < 0 || !layerAt(layer).isShown())
        return;
    drawenv* env = drawenv::current();
    if (!env)
        return;
    const zpoint offset = offsetOf(position, origin);
    colorref oldColor = 0;
    if (displayOverride)
        oldColor = env->setColor(displayOverride->LineColor);
    for (const auto& g : graphics) {
        // Graphics of kind 's' keep their own draw call even under an override; for them only the
        // environment's colour has been changed.
        if (displayOverride && g->kindLetter() != 's')
            g->drawWithInfo(*displayOverride, &offset, &origin, rotation, mirrored != 0, true, false, true, nullptr);
        else
            g->draw(&offset, &origin, rotation, mirrored != 0, true, false, true, nullptr);
    }
    // The colour goes back before the pins are drawn, so the override is confined to the graphics.
    if (displayOverride)
        env->setColor(oldColor);
    for (size_t i = 0; i < pins.size(); ++i) {
        // Values pair with pins by index, so reordering the pins changes which value each one
        // shows. A list shorter than the pins leaves the rest with null.
        const char* value = pinValues && i < pinValues->size() ? (*pinValues)[i] : nullptr;
        pins[i]->draw(offset, origin, rotation, mirrored != 0, LAYER_PIN, value, false);
    }
}

// The clip test uses the box from placedBounds, so a graphic lying outside width and height does
// not by itself keep the symbol from being skipped.
void symdef::drawClipped(const zpoint& position, int32_t rotation, int mirrored, const displayInfo* info,
                         const zbox* clip) const {
    if (clip) {
        zbox placed;
        placedBounds(position.x, position.y, rotation, mirrored, &placed);
        if (!placed.intersect(*clip))
            return;
    }
    draw(position, rotation, mirrored, nullptr, info);
}

void symdef::drawOnTypeLayer(const zpoint& position, int32_t rotation, int mirrored, bool highlighted,
                             int32_t layerIndex) const {
    drawenv* env = drawenv::current();
    if (!env)
        return;
    // Highlighting outranks the type letter, and the caller's layerIndex applies only when neither
    // decides. A highlighted 'e' symbol thus uses LAYER_SELECTION, a plain one LAYER_MARKER.
    const int32_t use = highlighted                                                ? LAYER_SELECTION
                        : typeLetter == 'e' || typeLetter == 'v'                   ? LAYER_MARKER
                        : typeLetter == 'g' || typeLetter == 'h' || typeLetter == 'o' ? LAYER_PORT
                                                                                     : layerIndex;
    const zpoint offset = offsetOf(position, origin);
    if (!layerAt(use).isShown()) {
        drawAttributes(offset, rotation, mirrored, nullptr, true);
        eraseInEditor(offset);
        return;
    }
    const colorref oldColor = env->setColor(layerAt(use).info.LineColor);
    for (const auto& g : graphics)
        g->draw(&offset, &origin, rotation, mirrored != 0, true, true, true, nullptr);
    // Pins stay on LAYER_PIN unless highlighted, whatever layer the type letter chose for the
    // graphics.
    for (const auto& pin : pins)
        pin->draw(offset, origin, rotation, mirrored != 0, highlighted ? use : LAYER_PIN, nullptr, false);
    env->setColor(oldColor);
}

// Expects the offset, not the position, and adds the origin back because drawDisplayString is
// given the placement itself. Offset (90, 95) with origin (10, 5) gives (100, 100).
void symdef::drawAttributes(const zpoint& offset, int32_t rotation, int mirrored, const zbox* clip,
                            bool flag) const {
    const zpoint placement{offset.x + origin.x, offset.y + origin.y};
    for (attribute* a : attrs)
        a->drawDisplayString(placement, &origin, rotation, mirrored != 0, clip, flag);
}

void symdef::erase(const zpoint& position, int32_t rotation, int mirrored) const {
    const zpoint offset = offsetOf(position, origin);
    for (const auto& g : graphics)
        g->erase(&offset, &origin, rotation, mirrored != 0);
}

void symdef::drawInverted(const zpoint& position, int32_t rotation, int mirrored) const {
    const zpoint offset = offsetOf(position, origin);
    for (const auto& g : graphics)
        g->drawInverted(&offset, &origin, rotation, mirrored != 0);
}

void symdef::drawInverted2(const zpoint& position, int32_t rotation, int mirrored) const {
    const zpoint offset = offsetOf(position, origin);
    for (const auto& g : graphics)
        g->drawInverted2(&offset, &origin, rotation, mirrored != 0);
}

// The symbol's top left corner, not its origin, lands on the clamped point, so (-20, 30) draws at
// (0, 30).
void symdef::drawInEditor(const zpoint& point, const zbox* clip) const {
    drawenv* env = drawenv::current();
    if (!env)
        return;
    const zpoint at{std::max(point.x, 0), std::max(point.y, 0)};
    for (const auto& t : reportTexts_)
        t->draw(&at, nullptr, 0, false, true, false, true, clip);
    // On layer 0 only the report texts above are drawn.
    if (layer == 0)
        return;
    zbox box{at.x, at.y, at.x + width, at.y + height};
    if (!clip || box.intersect(*clip))
        drawOriginAndBox(at);
    for (const auto& g : graphics)
        g->draw(&at, nullptr, 0, false, true, false, true, clip);
    for (attribute* a : attrs)
        a->drawDisplayString(at, nullptr, 0, false, clip, true);
    for (const auto& pin : pins)
        pin->draw(at, zpoint{0, 0}, 0, false, LAYER_PIN, nullptr, false);
}

void symdef::eraseInEditor(const zpoint& point) const {
    // The clamp must match the one in drawInEditor, or the erase would miss what was drawn for a
    // negative point.
    const zpoint at{std::max(point.x, 0), std::max(point.y, 0)};
    for (const auto& g : graphics)
        g->erase(&at, nullptr, 0, false);
    for (attribute* a : attrs)
        a->drawDisplayString(at, nullptr, 0, false, nullptr, false);
    eraseOriginAndBox(at);
}

// Marks the origin with a square two units wide and outlines width by height in dotted lines.
void symdef::drawOriginAndBox(const zpoint& point) const {
    drawenv* env = drawenv::current();
    if (!env)
        return;
    const colorref oldColor = env->setColor(layerAt(LAYER_SYMBOLS).info.LineColor);
    const int32_t oldStyle = env->setLineStyle(psDot);
    const zpoint o{point.x + origin.x, point.y + origin.y};
    env->drawRect(zbox{o.x - 1, o.y - 1, o.x + 1, o.y + 1});
    env->drawRect(zbox{point.x, point.y, point.x + width, point.y + height});
    env->setLineStyle(oldStyle);
    env->setColor(oldColor);
}

void symdef::eraseOriginAndBox(const zpoint& point) const {
    drawenv* env = drawenv::current();
    if (!env)
        return;
    // These two rectangles must stay equal to those in drawOriginAndBox, so a change to either
    // marker has to be made in both.
    const zpoint o{point.x + origin.x, point.y + origin.y};
    env->eraseRect(zbox{o.x - 1, o.y - 1, o.x + 1, o.y + 1});
    env->eraseRect(zbox{point.x, point.y, point.x + width, point.y + height});
}

} // namespace capture
