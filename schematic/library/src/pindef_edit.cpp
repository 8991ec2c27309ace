// Turning and mirroring a pin in the part editor, with the re-styling of its name text and pin
// number that keeps them readable beside the pin, and the name text's hit tests.
#include "capture/pindef.h"

#include "capture/attribute.h"

namespace capture {

namespace {

// Orientation after a turn by 90 degrees: d to h, h to v, u to d, v to u.
char turnedOrientation(char o) {
    switch (o) {
    case 'd':
        return 'h';
    case 'h':
        return 'v';
    case 'u':
        return 'd';
    default:
        return 'u';
    }
}

// Orientation after a mirror: d to v, h to u, u to h, v to d.
char mirroredOrientation(char o) {
    switch (o) {
    case 'd':
        return 'v';
    case 'h':
        return 'u';
    case 'u':
        return 'h';
    default:
        return 'd';
    }
}

void setStyle(text& t, char orientation, char hJust) {
    t.orientation = orientation;
    t.hJust = hJust;
}

void halfTurnAbout(text& t, const zpoint& pivot) {
    t.origin.rotateAround(pivot, 0, 0, 1800, false);
}

} // namespace

bool pindef::withinBound(const zpoint& lowerBound) const {
    const zpoint step = [&] {
        switch (orientation) {
        case 'u':
            return zpoint{-1, 0};
        case 'd':
            return zpoint{0, 1};
        case 'v':
            return zpoint{0, -1};
        default:
            return zpoint{1, 0};
        }
    }();
    const zpoint inner{pos.x + step.x, pos.y + step.y};
    return pos.x >= lowerBound.x && pos.y >= lowerBound.y && inner.x >= lowerBound.x &&
           inner.y >= lowerBound.y;
}

int pindef::rotate90(const zpoint& centre, const zpoint& lowerBound) {
    const zpoint oldPos = pos;
    const char oldOrientation = orientation;
    pos.rotateAround(centre, 0, 0, 900, false);
    orientation = turnedOrientation(orientation);
    if (!withinBound(lowerBound)) {
        pos = oldPos;
        orientation = oldOrientation;
        return 1;
    }
    nameText.rotate90(centre);
    text& t = nameText;
    switch (orientation) {
    case 'd':
        if (placementMode == 0) {
            setStyle(t, 'd', 'l');
        } else if (placementMode == 1) {
            setStyle(t, 'h', 'c');
            t.vJust = 't';
        }
        break;
    case 'v':
        if (placementMode == 0) {
            setStyle(t, 'v', 'l');
        } else if (placementMode == 1) {
            setStyle(t, 'h', 'c');
            t.vJust = 'b';
        }
        break;
    case 'h':
        if (t.orientation == 'd' && t.hJust == 'l') {
            setStyle(t, 'h', 'l');
            placementMode = 0;
        } else if (t.orientation == 'h' && t.hJust == 'c') {
            setStyle(t, 'h', 'l');
            placementMode = 1;
        } else {
            placementMode = 2;
        }
        break;
    default: // 'u'
        if (t.orientation == 'v' && t.hJust == 'l') {
            setStyle(t, 'h', 'r');
            t.origin.y += 4;
            placementMode = 0;
        } else if (t.orientation == 'h' && t.hJust == 'c') {
            setStyle(t, 'h', 'r');
            placementMode = 1;
        } else {
            placementMode = 2;
        }
        break;
    }
    attrs.rotate90(centre);
    if (attribute* number = attrs.findByKind(akPIN)) {
        switch (orientation) {
        case 'd':
            setStyle(*number, 'd', 'r');
            number->origin.x -= 4;
            break;
        case 'h':
            setStyle(*number, 'h', 'r');
            break;
        case 'u':
            setStyle(*number, 'h', 'l');
            number->origin.y += 4;
            break;
        default:
            setStyle(*number, 'v', 'r');
            break;
        }
    }
    return 0;
}

int pindef::mirror(const zpoint& centre, const zpoint& lowerBound) {
    const zpoint oldPos = pos;
    const char oldOrientation = orientation;
    pos.rotateAround(centre, 0, 0, 0, true);
    orientation = mirroredOrientation(orientation);
    if (!withinBound(lowerBound)) {
        pos = oldPos;
        orientation = oldOrientation;
        return 1;
    }
    text& t = nameText;
    t.origin.rotateAround(centre, 0, 0, 0, true);
    const char o = t.orientation;
    const char h = t.hJust;
    switch (orientation) {
    case 'd':
        if (o == 'd' && h == 'r') {
            halfTurnAbout(t, pos);
            setStyle(t, 'v', 'r');
            t.origin.x -= 4;
        } else if (o == 'v' && h == 'l') {
            halfTurnAbout(t, pos);
            setStyle(t, 'd', 'l');
            t.origin.x -= 4;
        } else if (o == 'h' && h == 'c') {
            halfTurnAbout(t, pos);
            t.vJust = 't';
        }
        break;
    case 'h':
        if (o == 'h' && h == 'r')
            t.hJust = 'l';
        break;
    case 'u':
        if (o == 'h' && h == 'l')
            t.hJust = 'r';
        break;
    default: // 'v'
        if (o == 'd' && h == 'l') {
            halfTurnAbout(t, pos);
            setStyle(t, 'v', 'l');
            t.origin.x += 4;
        } else if (o == 'v' && h == 'l') {
            halfTurnAbout(t, pos);
            setStyle(t, 'd', 'l');
            t.origin.x -= 4;
        } else if (o == 'h' && h == 'c') {
            halfTurnAbout(t, pos);
            t.vJust = 'b';
        }
        break;
    }
    for (attribute* a : attrs)
        a->origin.rotateAround(centre, 0, 0, 0, true);
    if (attribute* number = attrs.findByKind(akPIN)) {
        if (orientation == 'd' || orientation == 'v')
            halfTurnAbout(*number, pos);
        number->hJust = orientation == 'd' || orientation == 'h' ? 'r' : 'l';
    }
    return 0;
}

void pindef::rotate90Simple(const zpoint& centre) {
    pos.rotateAround(centre, 0, 0, 900, false);
    orientation = turnedOrientation(orientation);
    const int32_t len = length();
    zpoint body = pos;
    switch (orientation) {
    case 'd':
        body.y += len;
        nameText.origin = {body.x - 2, body.y + 2};
        setStyle(nameText, 'd', 'l');
        break;
    case 'h':
        body.x += len;
        nameText.origin = {body.x + 2, body.y + 2};
        setStyle(nameText, 'h', 'l');
        break;
    case 'u':
        body.x -= len;
        nameText.origin = {body.x - 1, body.y + 2};
        setStyle(nameText, 'h', 'r');
        break;
    default:
        body.y -= len;
        nameText.origin = {body.x - 2, body.y - 2};
        setStyle(nameText, 'd', 'r');
        break;
    }
    nameText.vJust = 'n';
    if (nameText.size < 1)
        nameText.size = 100;
    if (attribute* number = attrs.findByKind(akPIN)) {
        number->rotate90(centre);
        static constexpr struct {
            char pin, orientation, hJust;
        } numberStyles[] = {{'d', 'd', 'r'}, {'h', 'h', 'r'}, {'u', 'h', 'l'}, {'v', 'd', 'l'}};
        for (const auto& s : numberStyles)
            if (s.pin == orientation)
                setStyle(*number, s.orientation, s.hJust);
        number->vJust = 'b';
    }
}

text* pindef::nameTextAt(const zpoint& p, int32_t tolerance, hitRecord* hit) {
    if (nameText.layer == 0)
        return nullptr;
    return nameText.hitTest(p, tolerance, hit) ? &nameText : nullptr;
}

text* pindef::nameTextInBox(const zbox* box) {
    if (nameText.layer == 0)
        return nullptr;
    if (box && !nameText.isInsideBox(*box))
        return nullptr;
    return &nameText;
}

void pindef::updateAttributeExtents() {
    for (attribute* a : attrs)
        a->updateExtent();
}

} // namespace capture
