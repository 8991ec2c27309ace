#include "capture/pindef.h"

#include "capture/display_layer.h"
#include "capture/draw_env.h"
#include "capture/lib_messages.h"
#include "capture/name_checks.h"
#include "capture/zfile.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace capture {

namespace {

bool isPinOrientation(char c) {
    return c == 'h' || c == 'v' || c == 'u' || c == 'd';
}

// A unit step into the body for an orientation letter.
zpoint pinStep(char orientation) {
    switch (orientation) {
    case 'u':
        return {-1, 0};
    case 'd':
        return {0, 1};
    case 'v':
        return {0, -1};
    default:
        return {1, 0};
    }
}

// The offset (x, y) given for direction 'h', turned to the pin's direction.
zpoint turnedForPin(zpoint p, char orientation) {
    p.rotateAround(zpoint{0, 0}, 0, 0, orientationAngle(orientation), false);
    return p;
}

int32_t lengthClass(int32_t length) {
    return length == 0 ? 0 : length == pinLongLength ? 2 : 1;
}

bool isPinErcLetter(char c) {
    return std::strchr("bcehiop", c) != nullptr && c != '\0';
}

} // namespace

bool isPinTypeLetter(char c) {
    return c != '\0' && std::strchr("bciklnoprstuz", c) != nullptr;
}

int32_t pinLengthOf(char shape) {
    switch (shape) {
    case 'z':
    case 'l':
        return 0;
    case 'r':
    case 's':
    case 't':
    case 'u':
        return pinLongLength;
    default:
        return pinNormalLength;
    }
}

zpoint pindef::nameOffset(int32_t length, char orient) {
    return turnedForPin({length + 2, 2}, orient);
}

zpoint pindef::numberOffset(int32_t length, char orient) {
    const int32_t cls = lengthClass(length);
    const zpoint base = cls == 0 ? zpoint{-2, 2} : cls == 1 ? zpoint{length - 1, -2} : zpoint{length / 2, -2};
    return turnedForPin(base, orient);
}

pindef::pindef(const char* name, char shapeLetter, const char* pinNumber)
    : shape(isPinTypeLetter(shapeLetter) ? shapeLetter : 'n'), nameText(name ? name : "") {
    const zpoint at = nameOffset(length(), orientation);
    nameText.setTextStyle(LAYER_PINNAME, at.x, at.y, 'h', 'l', 'n', 100, nullptr);
    if (pinNumber && *pinNumber)
        setPinNumber(pinNumber);
}

pindef::~pindef() {
    attrs.deleteAllExcept(0);
}

std::unique_ptr<pindef> pindef::clone() const {
    auto copy = std::make_unique<pindef>(getName(), shape);
    copy->copyFrom(*this);
    copy->further2 = 0;
    return copy;
}

void pindef::copyFrom(const pindef& other) {
    if (&other == this)
        return;
    pos = other.pos;
    shape = other.shape;
    orientation = other.orientation;
    hidden = other.hidden;
    further1 = other.further1;
    further2 = other.further2;
    implicit = other.implicit;
    placementMode = other.placementMode;
    nameText.copyFrom(other.nameText);
    attrs.deleteAllExcept(0);
    for (attribute* a : other.attrs)
        attrs.append(a->cloneAttribute());
}

std::string pindef::lineText() const {
    char tail[64];
    std::snprintf(tail, sizeof tail, " %c %d %d %c", shape, pos.x, pos.y, orientation);
    return "p " + nameText.styleText() + tail;
}

int pindef::writeLine(zfile& file) const {
    const std::string line = lineText() + "\n";
    if (const int err = file.write(line.data(), 1, line.size()))
        return err;
    return attrs.write(file, 0);
}

char* pindef::parseLine(zfile& file, char* line, int32_t size, int32_t& err) {
    err = 0;
    long long textLayer = 0, tx = 0, ty = 0, textSize = 0, x = 0, y = 0;
    char style[101] = {0}, name[101] = {0}, type[101] = {0}, orient[101] = {0};
    // Coordinates beyond the drawable range, and sizes and layers out of reason, are refused.
    if (std::sscanf(line + 1, "%lld %lld %lld %100s %lld %100s %100s %lld %lld %100s", &textLayer, &tx, &ty, style,
                    &textSize, name, type, &x, &y, orient) != 10 ||
        !isDrawable(tx) || !isDrawable(ty) || !isDrawable(x) || !isDrawable(y) || !isDrawable(textSize) ||
        !isDrawable(textLayer)) {
        err = libmsg::errorReadingPins;
        return nullptr;
    }
    int unknown = 0;
    if (std::strlen(style) >= 3) {
        checkTextOrientation(style[0], &unknown);
        checkTextHJustify(style[1], &unknown);
        checkTextVJustify(style[2], &unknown);
    }
    const bool styleOk = std::strlen(style) >= 3 && unknown == 0;
    if (!isPinTypeLetter(type[0]))
        libraryReport(libmsg::invalidPinType, std::string(": ") + type[0]);
    if (!styleOk || !isPinTypeLetter(type[0]) || !isPinOrientation(orient[0])) {
        err = libmsg::errorReadingPins;
        return nullptr;
    }
    nameText.setTextStyle(static_cast<int32_t>(textLayer), static_cast<int32_t>(tx), static_cast<int32_t>(ty),
                          style[0], style[1], style[2], static_cast<int32_t>(textSize), name);
    shape = type[0];
    pos = {static_cast<int32_t>(x), static_cast<int32_t>(y)};
    orientation = orient[0];
    char* next = file.getLine(line, size, &err);
    if (err)
        return nullptr;
    if (next && next[0] == 'a') {
        int32_t attrErr = 0;
        next = attrs.readLines(file, next, size, attrErr, 0);
        if (attrErr || !next) {
            err = libmsg::errorReadingPins;
            return nullptr;
        }
    }
    return next;
}

const char* pindef::getPinNumber() const {
    const char* v = attrs.valueOfKind(akPIN);
    if (!v)
        v = attrs.valueOfName("PIN");
    return v && v[0] ? v : nullptr;
}

void pindef::setPinNumber(const char* number) {
    if (!number)
        return;
    attribute* a = attrs.findByKind(akPIN);
    if (!a)
        a = attrs.findByName("PIN");
    if (a) {
        a->setValue(number);
        return;
    }
    a = new attribute(akPIN, number, LAYER_ATTRIBUTES);
    a->display.setLayerInfo(layerInfo(LAYER_OFFSET));
    const zpoint at = numberOffset(length(), orientation);
    a->origin = {pos.x + at.x, pos.y + at.y};
    a->hJust = 'r';
    attrs.append(a);
}

void pindef::setLetterAttribute(int32_t kind, char letter) {
    const char value[2] = {letter, '\0'};
    if (attribute* a = attrs.findByKind(kind)) {
        a->setValue(value);
        return;
    }
    auto* a = new attribute(kind, value, LAYER_ATTRIBUTES);
    a->display.setLayerInfo(layerInfo(LAYER_OFFSET));
    attrs.append(a);
}

char pindef::getErcType() const {
    const char* v = attrs.valueOfKind(akERC);
    if (!v)
        v = attrs.valueOfName("ERC");
    return v && isPinErcLetter(v[0]) ? v[0] : 'x';
}

void pindef::setErcType(char letter) {
    setLetterAttribute(akERC, letter);
}

char pindef::getFloatMode() const {
    const char* v = attrs.valueOfKind(akFLOAT);
    if (!v)
        v = attrs.valueOfName("FLOAT");
    return v && (v[0] == 'n' || v[0] == 'r' || v[0] == 'u') ? v[0] : 'e';
}

void pindef::setFloat(char letter) {
    setLetterAttribute(akFLOAT, letter);
}

void pindef::setPinType(char letter, bool moveTexts) {
    const int32_t oldLength = length();
    shape = isPinTypeLetter(letter) ? letter : 'n';
    const int32_t newLength = length();
    if (!moveTexts || lengthClass(oldLength) == lengthClass(newLength))
        return;
    const zpoint n0 = nameOffset(oldLength, orientation), n1 = nameOffset(newLength, orientation);
    nameText.moveBy({n1.x - n0.x, n1.y - n0.y});
    if (attribute* a = attrs.findByKind(akPIN)) {
        const zpoint p0 = numberOffset(oldLength, orientation), p1 = numberOffset(newLength, orientation);
        a->moveBy({p1.x - p0.x, p1.y - p0.y});
    }
}

void pindef::moveBy(const zpoint& offset) {
    pos.x += offset.x;
    pos.y += offset.y;
    nameText.moveBy(offset);
    attrs.moveBy(offset);
}

void pindef::moveTo(const zpoint& p) {
    moveBy({p.x - pos.x, p.y - pos.y});
}

void pindef::connectionPoint(zpoint& out, const zpoint& symbolOrigin, const zpoint& placement, int32_t rotation,
                             bool mirrored) const {
    out = {pos.x - symbolOrigin.x + placement.x, pos.y - symbolOrigin.y + placement.y};
    if (rotation != 0 || mirrored)
        out.rotateAround(placement, 0, 0, rotation, mirrored);
}

void pindef::ends(const zpoint& offset, const zpoint& centre, int32_t rotation, bool mirrored, zpoint& bodyEnd,
                  zpoint& connection) const {
    connection = {pos.x + offset.x, pos.y + offset.y};
    const zpoint step = pinStep(orientation);
    bodyEnd = {connection.x + step.x * length(), connection.y + step.y * length()};
    if (rotation != 0 || mirrored) {
        const zpoint pivot{offset.x + centre.x, offset.y + centre.y};
        connection.rotateAround(pivot, 0, 0, rotation, mirrored);
        bodyEnd.rotateAround(pivot, 0, 0, rotation, mirrored);
    }
}

bool pindef::hitTest(const zpoint& p, int32_t tolerance, bool onPointOnly, int32_t* distanceOut,
                     hitRecord* hit) const {
    zpoint body, connection;
    ends({0, 0}, {0, 0}, 0, false, body, connection);
    const int32_t d = onPointOnly ? p.distanceTo(connection) : zsegment{connection, body}.distanceTo(p);
    const bool isHit = d <= tolerance;
    if (distanceOut)
        *distanceOut = isHit ? 0 : hitRecord::none;
    if (hit && isHit) {
        zbox segBox{connection.x, connection.y, body.x, body.y};
        segBox.normalize();
        hit->distance = d;
        hit->shapeDistance = d;
        hit->centerDistance = segBox.distanceToCenter(p);
        hit->edgeDistance = segBox.distanceToEdge(p);
    }
    return isHit;
}

bool pindef::insideBox(const zbox& box) const {
    zpoint body, connection;
    ends({0, 0}, {0, 0}, 0, false, body, connection);
    return box.contains(body) && box.contains(connection);
}

int pindef::attributesExceptPinErcFloat(attrList& out) const {
    for (attribute* a : attrs) {
        const char* n = a->name();
        if (strcasecmp(n, "PIN") == 0 || strcasecmp(n, "ERC") == 0 || strcasecmp(n, "FLOAT") == 0)
            continue;
        out.append(a->cloneAttribute());
    }
    return 1;
}

bool pindef::boundingBox(zbox& out, bool withTexts) const {
    if (hidden && !layerAt(LAYER_HIDDENPINS).isShown())
        return false;
    zpoint body, connection;
    ends({0, 0}, {0, 0}, 0, false, body, connection);
    out = {connection.x, connection.y, body.x, body.y};
    out.normalize();
    int32_t grow = 2 * layerAt(LAYER_FOREGROUND).info.LineWidth;
    out.inflate(grow < 1 ? 1 : grow);
    if (!withTexts)
        return true;
    for (attribute* a : attrs) {
        if (!a->isShown())
            continue;
        zbox b;
        a->placedBox(b, {0, 0}, nullptr, 0, false);
        out.extend(b);
    }
    if (nameText.layer != 0) {
        zbox b;
        const_cast<text&>(nameText).getBox(b);
        if (!b.isZero())
            out.extend(b);
    }
    return true;
}

int32_t pindef::nameDistance() const {
    if (nameText.layer == 0 || !nameText.hasString())
        return -1;
    return pos.distanceTo(nameText.origin);
}

void pindef::setPinStyle(char shapeLetter, char orientationLetter, const zpoint& place, int32_t textLayer,
                         const zpoint& textOrigin, char textOrientation, char hJust, char vJust,
                         int32_t textSize) {
    orientation = isPinOrientation(orientationLetter) ? orientationLetter : 'h';
    shape = isPinTypeLetter(shapeLetter) ? shapeLetter : 'n';
    pos = place;
    nameText.setTextStyle(textLayer, textOrigin.x, textOrigin.y,
                          isPinOrientation(textOrientation) ? textOrientation : 'h', hJust, vJust, textSize, nullptr);
}

void pindef::draw(const zpoint& offset, const zpoint& centre, int32_t rotation, bool mirrored, int32_t layerIndex,
                  const char* pinValue, bool pinOnly) const {
    drawenv* env = drawenv::current();
    if (!env)
        return;
    if (hidden && !layerAt(LAYER_HIDDENPINS).isShown())
        return;
    const displayInfo& look = layerAt(hidden ? LAYER_HIDDENPINS : layerIndex).info;
    const int32_t width = hidden ? look.LineWidth : layerAt(LAYER_FOREGROUND).info.LineWidth;
    const colorref oldColor = env->setColor(look.LineColor);
    const int32_t oldWidth = env->setLineWidth(width);

    // The shapes are laid out unturned at the pin and turned with the symbol.
    const zpoint conn{pos.x + offset.x, pos.y + offset.y};
    const zpoint step = pinStep(orientation);
    const zpoint side{-step.y, step.x};
    const int32_t len = length();
    const zpoint body{conn.x + step.x * len, conn.y + step.y * len};
    const zpoint pivot{offset.x + centre.x, offset.y + centre.y};
    auto place = [&](int32_t along, int32_t across) {
        zpoint p{body.x + step.x * along + side.x * across, body.y + step.y * along + side.y * across};
        if (rotation != 0 || mirrored)
            p.rotateAround(pivot, 0, 0, rotation, mirrored);
        return p;
    };
    auto stroke = [&](zpoint a, zpoint b) { env->drawLine(a, b); };
    const bool clock = std::strchr("ckpsu", shape) != nullptr;
    const bool bubble = std::strchr("bktu", shape) != nullptr;
    if (clock) {
        stroke(place(0, 3), place(3, 0));
        stroke(place(3, 0), place(0, -3));
    }
    if (shape == 'i' || shape == 'p') {
        stroke(place(-6, 0), place(-6, 3));
        stroke(place(-6, 3), place(0, 0));
    }
    if (shape == 'o')
        stroke(place(0, 3), place(-6, 0));
    zpoint lineEnd = place(0, 0);
    if (bubble) {
        env->drawCircle(place(-3, 0), 3);
        lineEnd = place(-6, 0);
    }
    zpoint c = conn;
    if (rotation != 0 || mirrored)
        c.rotateAround(pivot, 0, 0, rotation, mirrored);
    if (shape == 'l')
        env->fillCircle(c, 2, &look.LineColor);
    if (shape != 'z' && shape != 'l') {
        // A pin that may be left unconnected is drawn with a gap in its line.
        if (getFloatMode() == 'u')
            env->drawGapLine(c, lineEnd);
        else
            env->drawLine(c, lineEnd);
    }
    env->setColor(oldColor);
    env->setLineWidth(oldWidth);
    if (pinOnly || layerIndex == LAYER_SELECTION)
        return;
    if (nameText.layer != 0)
        const_cast<text&>(nameText).draw(&offset, &centre, rotation, mirrored, true, false, true, nullptr);
    for (attribute* a : attrs) {
        if (pinValue && a->isKind(akPIN)) {
            const std::string own = a->value();
            a->setValue(pinValue);
            a->drawTurned(offset, &centre, rotation, mirrored, nullptr, true);
            a->setValue(own.c_str());
        } else {
            a->drawTurned(offset, &centre, rotation, mirrored, nullptr, true);
        }
    }
}

} // namespace capture
