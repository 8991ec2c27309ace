/*
 * Models a pin as a place relative to its symbol, a drawing style, a name text and a list of
 * attributes. Pin number, electrical type and float letter live in that list under their kinds, so
 * the getters search it on each call and the letter setters update or append an entry. pinEnds
 * combines the stored place with the symbol's placement, and connectionPoint passes on one of its
 * two results.
 */
#include "capture/pindef.h"

#include <strings.h>

namespace capture {

pindef::pindef(const char* name, char shapeLetter, const char*) : shape(shapeLetter), nameText(name) {}

pindef::~pindef() {
    attrs.deleteAllExcept(0);
}

// The constructor takes over only name and shape; copyFrom then fills in the remaining fields, so
// a new member has to be added there to survive cloning.
std::unique_ptr<pindef> pindef::clone() const {
    auto copy = std::make_unique<pindef>(getName(), shape);
    copy->copyFrom(*this);
    return copy;
}

void pindef::copyFrom(const pindef& other) {
    // Copying a pin onto itself must stop here, because the attribute list is cleared further down
    // before the source list is read.
    if (&other == this)
        return;
    pos = other.pos;
    shape = other.shape;
    orientation = other.orientation;
    length = other.length;
    shapeSize = other.shapeSize;
    implicit = other.implicit;
    nameText.copyFrom(other.nameText);
    attrs.deleteAllExcept(0);
    for (attribute* a : other.attrs)
        attrs.append(a->cloneAttribute());
}

void pindef::connectionPoint(const zpoint& symbolOrigin, const zpoint& position, bool mirrored,
                             int32_t rotation, zpoint& out) const {
    zpoint inner;
    pinEnds(position, symbolOrigin, rotation, mirrored, inner, out);
}

// Works out both ends without rotation first. With pos (10,20), position (100,200), length 30 and
// orientation 'h', connection is (110,220) and inner is (140,220); 'u' would put inner at
// (80,220).
int pindef::pinEnds(const zpoint& position, const zpoint& symbolOrigin, int32_t rotation, bool mirrored,
                    zpoint& inner, zpoint& connection) const {
    connection = {pos.x + position.x, pos.y + position.y};
    inner = connection;
    switch (orientation) {
    case 'd':
        inner.y += length;
        break;
    case 'u':
        inner.x -= length;
        break;
    case 'v':
        inner.y -= length;
        break;
    default:
        inner.x += length;
        break;
    }
    if (rotation != 0 || mirrored) {
        // Both ends turn about the placed symbol origin, not about the pin, so the pin keeps its
        // place relative to the rest of the symbol.
        const zpoint pivot{symbolOrigin.x + position.x, symbolOrigin.y + position.y};
        connection.rotateAround(pivot, 0, 0, rotation, mirrored);
        inner.rotateAround(pivot, 0, 0, rotation, mirrored);
    }
    return 0;
}

// Replaces the contents of out with clones, leaving out PIN, ERC and FLOAT in any letter case.
int pindef::collectAttributes(attrList& out) const {
    out.release();
    for (attribute* a : attrs) {
        const char* n = a->name();
        if (strcasecmp(n, "PIN") == 0 || strcasecmp(n, "ERC") == 0 || strcasecmp(n, "FLOAT") == 0)
            continue;
        out.append(a->cloneAttribute());
    }
    return 1;
}

void pindef::setLetterAttribute(int kind, char letter) {
    const char value[2] = {letter, '\0'};
    if (attribute* a = attrs.findByKind(kind))
        a->setValue(value);
    else
        attrs.append(new attribute(kind, value, 13));
}

void pindef::setErcType(char letter) {
    setLetterAttribute(akERC, letter);
}

// Accepts a value of exactly one known letter. A missing, empty or longer value such as "io", or a
// letter outside the list, reads as 'x'.
char pindef::getErcType() const {
    const char* v = attrs.valueOfKind(akERC);
    if (!v || !v[0] || v[1])
        return 'x';
    switch (v[0]) {
    case 'b':
    case 'c':
    case 'e':
    case 'h':
    case 'i':
    case 'o':
    case 'p':
        return v[0];
    default:
        return 'x';
    }
}

void pindef::setFloat(char letter) {
    setLetterAttribute(akFLOAT, letter);
}

const char* pindef::getPinNumber() const {
    const char* v = attrs.valueOfKind(akPIN);
    return v && v[0] ? v : nullptr;
}

void pindef::moveBy(const zpoint& offset) {
    pos.x += offset.x;
    pos.y += offset.y;
    nameText.moveBy(offset);
    attrs.moveBy(offset);
}

namespace {

// Unknown letters become 'h', which pinEnds handles in its default branch.
char checkedOrientation(char letter) {
    switch (letter) {
    case 'd':
    case 'h':
    case 'u':
    case 'v':
        return letter;
    default:
        return 'h';
    }
}

} // namespace

void pindef::setPinStyle(char shapeLetter, char orientationLetter, int32_t pinLength, int32_t size) {
    orientation = checkedOrientation(orientationLetter);
    shape = shapeLetter;
    length = pinLength;
    shapeSize = size;
}

// Leaves length and shapeSize as they were, unlike the other overload.
void pindef::setPinStyle(char shapeLetter, char orientationLetter, const zpoint& place, int32_t textLayer,
                         const zpoint& textOrigin, char textOrientation, char hJust, char vJust,
                         int32_t textSize) {
    orientation = checkedOrientation(orientationLetter);
    shape = shapeLetter;
    pos = place;
    nameText.setTextStyle(textLayer, textOrigin.x, textOrigin.y, checkedOrientation(textOrientation), hJust,
                          vJust, textSize, nullptr);
}

} // namespace capture
