/*
 * Implements a symbol definition with its attributes, pins, graphics and named views, and the
 * geometry of its placed instances. Pins and graphics are held by unique_ptr, attributes as raw
 * pointers that the destructor frees. Position, rotation and mirroring come in as arguments, so
 * one definition serves many placements; the bounds code turns boxes about the origin shifted by
 * the position. An implicit pin finds its value in the attribute list, under a key built from the
 * pin's name.
 */
#include "capture/symdef.h"

#include "capture/display_layer.h"
#include "capture/gprim.h"
#include "capture/pindef.h"

#include <cstdio>
#include <strings.h>

namespace capture {

symdef::symdef(const char* symbolName, char type) : name(symbolName ? symbolName : ""), typeLetter(type) {}

symdef::~symdef() {
    // The definition owns its attributes even though they carry fromSymbol.
    attrs.deleteAllExcept(0);
}

// Pins are compared by index, so the same pins in another order make two definitions unequal. Pin
// shapes, graphics, attributes and views play no part in the result.
bool symdef::equals(const symdef& other) const {
    if (this == &other)
        return true;
    if (strcasecmp(name.c_str(), other.name.c_str()) != 0 || typeLetter != other.typeLetter ||
        !(origin == other.origin) || width != other.width || height != other.height ||
        pins.size() != other.pins.size())
        return false;
    for (size_t i = 0; i < pins.size(); ++i) {
        const pindef& a = *pins[i];
        const pindef& b = *other.pins[i];
        if (strcasecmp(a.getName(), b.getName()) != 0 || !(a.pos == b.pos) ||
            a.orientation != b.orientation || a.implicit != b.implicit)
            return false;
    }
    return true;
}

attribute* symdef::addAttribute(attribute* a) {
    a->flags |= afFromSymbol;
    attrs.append(a);
    return a;
}

attribute* symdef::findAttributeLike(const attribute* a) const {
    return a ? attrs.findByName(a->name()) : nullptr;
}

// Passes the symbol's own attribute pointers to the list, not clones, so they must not be used
// once this symbol is gone. What the list already holds wins over the symbol's entry. With A, B, C
// here and B, X in the list, C is prepended, B skipped and A prepended, which gives A, C, B, X.
void symdef::mergeAttributesInto(attrList* list) const {
    if (!list)
        return;
    // Walked from the tail so that the shared group keeps the symbol's order.
    for (int32_t i = attrs.count() - 1; i >= 0; --i) {
        attribute* a = attrs.at(i);
        if (!list->findLike(*a))
            list->prepend(a);
    }
}

int symdef::placedBounds(int32_t x, int32_t y, int32_t rotation, int mirrored, zbox* out) const {
    if (!out)
        return 0;
    // Angles are quarter turns in tenths of a degree; other values are refused and leave out
    // unchanged.
    if (rotation != 0 && rotation != 900 && rotation != 1800 && rotation != 2700)
        return errUnknownRotation;
    zpoint a{x, y};
    zpoint b{x + width, y + height};
    if (rotation != 0 || mirrored) {
        const zpoint pivot{origin.x + x, origin.y + y};
        a.rotateAround(pivot, 0, 0, rotation, mirrored != 0);
        b.rotateAround(pivot, 0, 0, rotation, mirrored != 0);
    }
    *out = {a.x, a.y, b.x, b.y};
    // A turn can make the two corners trade sides: a half turn about 0,0 takes corner 40,20 to
    // -40,-20, below the corner at 0,0.
    out->normalize();
    return 0;
}

gprim* symdef::addGraphic(std::unique_ptr<gprim> graphic) {
    graphics.push_back(std::move(graphic));
    return graphics.back().get();
}

void symdef::draw(const zpoint& position, int32_t rotation, int mirrored, const displayInfo* info,
                  const zbox* clip) const {
    for (const auto& g : graphics) {
        if (info)
            g->drawWithInfo(*info, &position, &origin, rotation, mirrored != 0, true, false, true, clip);
        else
            g->draw(&position, &origin, rotation, mirrored != 0, true, false, true, clip);
    }
}

void symdef::erase(const zpoint& position, int32_t rotation, int mirrored) const {
    for (const auto& g : graphics)
        g->erase(&position, &origin, rotation, mirrored != 0);
}

void symdef::drawInverted(const zpoint& position, int32_t rotation, int mirrored) const {
    for (const auto& g : graphics)
        g->drawInverted(&position, &origin, rotation, mirrored != 0);
}

int32_t symdef::distanceTo(const zpoint& p, const zpoint& position, int32_t rotation, int mirrored) const {
    // Stands for "nothing measured yet" and is also the result for a symbol without graphics, so
    // callers must test for it before they compare distances.
    int32_t best = -1;
    for (const auto& g : graphics) {
        const int32_t d = g->distanceTo(p, &position, &origin, rotation, mirrored != 0);
        if (best < 0 || d < best)
            best = d;
    }
    return best;
}

// Without graphics the result is false and out keeps its old content. The first box replaces out
// instead of extending it, so whatever the caller left there can't widen the extent.
bool symdef::placedExtent(const zpoint& position, int32_t rotation, int mirrored, zbox& out) const {
    bool any = false;
    const zpoint pivot{origin.x + position.x, origin.y + position.y};
    for (const auto& g : graphics) {
        const zbox b = g->bounds();
        zpoint a{b.x1 + position.x, b.y1 + position.y};
        zpoint c{b.x2 + position.x, b.y2 + position.y};
        if (rotation != 0 || mirrored) {
            a.rotateAround(pivot, 0, 0, rotation, mirrored != 0);
            c.rotateAround(pivot, 0, 0, rotation, mirrored != 0);
        }
        zbox placed{a.x, a.y, c.x, c.y};
        placed.normalize();
        if (any)
            out.extend(placed);
        else
            out = placed;
        any = true;
    }
    return any;
}

bool symdef::layerFills() const {
    return layerTable::instance().getLayer(layer).info.Fill != 0;
}

// The range check that pinAt, pinLocation and findPin rely on; an index outside the list gives
// null.
pindef* symdef::pinDefAt(int i) const {
    return i >= 0 && i < getPinCount() ? pins[static_cast<size_t>(i)].get() : nullptr;
}

pindef* symdef::appendPinDef(std::unique_ptr<pindef> pin) {
    pins.push_back(std::move(pin));
    return pins.back().get();
}

const char* symdef::pinAt(int i, int* implicitOut, const char** implicitValueOut) const {
    const pindef* p = pinDefAt(i);
    if (!p)
        return nullptr;
    if (implicitOut)
        *implicitOut = p->implicit ? 1 : 0;
    if (implicitValueOut) {
        *implicitValueOut = nullptr;
        // A pin named VCC looks up ipin(VCC). A name too long for the key is cut by snprintf in
        // the same way as in readDefinition, so both build the same key.
        if (p->implicit) {
            char key[128];
            std::snprintf(key, sizeof key, "ipin(%s)", p->getName());
            *implicitValueOut = attrs.valueOfName(key);
        }
    }
    return p->getName();
}

// The first match wins, so of two pins whose names differ in case alone the later one can't be
// reached by name. indexOut is written on success only.
int symdef::pinIndex(const char* pinName, int* indexOut) const {
    for (int i = 0; pinName && i < getPinCount(); ++i) {
        if (strcasecmp(pins[static_cast<size_t>(i)]->getName(), pinName) == 0) {
            if (indexOut)
                *indexOut = i;
            return 0;
        }
    }
    return errInvalidPinName;
}

pindef* symdef::findPin(const char* pinName) const {
    int i = 0;
    return pinIndex(pinName, &i) == 0 ? pinDefAt(i) : nullptr;
}

int symdef::pinLocation(int i, zpoint* out, int32_t x, int32_t y, int mirrored, int32_t rotation) const {
    const pindef* p = pinDefAt(i);
    if (!p || !out)
        return 2;
    p->connectionPoint(origin, zpoint{x, y}, mirrored != 0, rotation, *out);
    return 0;
}

const char* symdef::viewValue(const char* viewName) const {
    for (const auto& [key, value] : views)
        if (viewName && strcasecmp(key.c_str(), viewName) == 0)
            return value.c_str();
    return nullptr;
}

// One hook shared by all symbols. While it is null, chooseView can't settle a list of two or more
// views and returns -1.
int (*symdef::viewChooser)(const std::vector<std::pair<std::string, std::string>>&) = nullptr;

// Three outcomes: 3240 when there is no view to choose, -1 when the chooser is absent or gives an
// index outside the list, 0 when a view was found. A failure leaves valueOut empty but nameOut as
// it was.
int symdef::chooseView(std::string& valueOut, std::string* nameOut) const {
    constexpr int kNoViews = 3240;
    valueOut.clear();
    if (views.empty())
        return kNoViews;
    size_t chosen = 0;
    if (views.size() == 1) {
        // A single view with the value * counts as no view at all; in a longer list such an entry
        // can still be chosen.
        if (views.front().second == "*")
            return kNoViews;
    } else {
        const int index = viewChooser ? viewChooser(views) : -1;
        if (index < 0 || static_cast<size_t>(index) >= views.size())
            return -1;
        chosen = static_cast<size_t>(index);
    }
    valueOut = views[chosen].second;
    if (nameOut)
        *nameOut = views[chosen].first;
    return 0;
}

// A view found by name, ignoring case, keeps its place and its stored spelling, and gets the new
// value; otherwise the view is appended. viewName must not be null, while a null value is stored
// as empty text.
void symdef::setView(const char* viewName, const char* value) {
    for (auto& [key, current] : views) {
        if (strcasecmp(key.c_str(), viewName) == 0) {
            current = value ? value : "";
            return;
        }
    }
    views.emplace_back(viewName, value ? value : "");
}

} // namespace capture
