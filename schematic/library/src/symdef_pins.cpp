/*
 * Looks up, edits, orders, lays out and checks a symbol's pins, and builds a package from them.
 * Pins are owned by one list whose order gives them their index, so sorting or removing pins
 * changes indices while pointers to the surviving pins stay good. The net of an implicit pin is
 * kept apart from the pin, as a symbol attribute whose key is built from the pin name. Layout and
 * sorting share one numbering of the four sides, and arrangePins sorts before it assigns new
 * positions. Lookups that return an int use 0 for success and a libmsg code for failure.
 */
#include "capture/symdef.h"

#include "capture/display_layer.h"
#include "capture/generic_lib.h"
#include "capture/lib_messages.h"
#include "capture/name_stepping.h"
#include "capture/pkgdef.h"
#include "capture/symlib.h"
#include "capture/zrect.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace capture {

namespace {

// A pin called VCC gives "ipin(VCC)", and a null name gives "ipin()". Creation and lookup both go
// through here, so the two cannot drift apart.
std::string implicitPinKey(const char* pinName) {
    return std::string("ipin(") + (pinName ? pinName : "") + ")";
}

// Holds what the sort compares plus the pin's old index, so the keys can be sorted first and each
// owning pointer moved just once.
struct pinSortKey {
    int side;
    int32_t x;
    int32_t y;
    size_t index;
};

} // namespace

// An index out of range gives null, which the index-based methods below rely on instead of
// checking the range themselves.
pindef* symdef::pinDefAt(int i) const {
    return i >= 0 && i < getPinCount() ? pins[static_cast<size_t>(i)].get() : nullptr;
}

pindef* symdef::appendPinDef(std::unique_ptr<pindef> pin) {
    if (!pin)
        return nullptr;
    pins.push_back(std::move(pin));
    return pins.back().get();
}

// On a bad index the outputs are left untouched. For a valid one, netOut becomes null when the
// symbol has no net attribute for that pin name.
const char* symdef::pinAt(int i, int* implicitOut, const char** netOut) const {
    const pindef* p = pinDefAt(i);
    if (!p)
        return nullptr;
    if (implicitOut)
        *implicitOut = p->implicit ? 1 : 0;
    if (netOut) {
        const attribute* a = findPinAttribute(p->getName());
        *netOut = a ? a->value().c_str() : nullptr;
    }
    return p->getName();
}

// Ignores case and returns the first match, so a later pin with the same name cannot be reached
// this way. A null name skips the loop and reports an invalid name.
int symdef::pinIndexByName(const char* name, int* indexOut) const {
    for (int i = 0; name && i < getPinCount(); ++i) {
        if (strcasecmp(pins[static_cast<size_t>(i)]->getName(), name) == 0) {
            if (indexOut)
                *indexOut = i;
            return 0;
        }
    }
    return libmsg::symInvalidPinName;
}

// The two error codes differ on purpose in meaning: an invalid number means no pin carries it, an
// invalid name means the pin was found but is unnamed. hasPinNumber depends on that difference.
int symdef::pinNameByNumber(const char* number, std::string& out) const {
    if (!number)
        return libmsg::symInvalidPinNumber;
    for (const auto& p : pins) {
        const char* n = p->getPinNumber();
        if (n && strcasecmp(n, number) == 0) {
            const char* nm = p->getName();
            if (!nm || !*nm)
                return libmsg::symInvalidPinName;
            out = nm;
            return 0;
        }
    }
    return libmsg::symInvalidPinNumber;
}

pindef* symdef::findPin(const char* name) const {
    int i = 0;
    return pinIndexByName(name, &i) == 0 ? pinDefAt(i) : nullptr;
}

int symdef::hasPinNamed(const char* name) const {
    return name && findPin(name) ? 1 : 0;
}

// Only the invalid-number code counts as absent, so a number on an unnamed pin is still found.
int symdef::hasPinNumber(const char* number) const {
    std::string ignored;
    return number && pinNameByNumber(number, ignored) != libmsg::symInvalidPinNumber ? 1 : 0;
}

// Excludes the pin by address rather than by name, so a candidate that is not yet in the list can
// be tested as well.
int symdef::hasOtherPinNamed(const pindef* pin) const {
    if (!pin)
        return 0;
    for (const auto& p : pins)
        if (p.get() != pin && strcasecmp(p->getName(), pin->getName()) == 0)
            return 1;
    return 0;
}

int symdef::hasOtherPinNumber(const pindef* pin) const {
    const char* number = pin ? pin->getPinNumber() : nullptr;
    if (!number)
        return 0;
    for (const auto& p : pins) {
        const char* n = p->getPinNumber();
        if (p.get() != pin && n && strcasecmp(n, number) == 0)
            return 1;
    }
    return 0;
}

char symdef::pinKindLetter(int i) const {
    const pindef* p = pinDefAt(i);
    return p ? p->getFloatMode() : 'e';
}

char symdef::pinErcLetter(int i) const {
    const pindef* p = pinDefAt(i);
    return p ? p->getErcType() : 'x';
}

// Numbers the sides 1 left, 2 bottom, 3 right and 4 top. Null and unlisted orientations count as
// left. The arrays in arrangePins are indexed by these values, with slot 0 unused.
int symdef::pinSideIndex(const pindef* pin) {
    if (!pin)
        return 1;
    switch (pin->orientation) {
    case 'v':
        return 2;
    case 'u':
        return 3;
    case 'd':
        return 4;
    default:
        return 1;
    }
}

// Returns 2 for a bad index or a null out, otherwise 0 with the pin's connection point for the
// given placement.
int symdef::pinLocation(int i, zpoint* out, int32_t x, int32_t y, int mirrored, int32_t rotation) const {
    const pindef* p = pinDefAt(i);
    if (!p || !out)
        return 2;
    p->connectionPoint(*out, origin, zpoint{x, y}, rotation, mirrored != 0);
    return 0;
}

// A bad index also returns 0; the list is then left as deleteAllExcept made it.
int symdef::pinAttributes(int i, attrList& list) const {
    list.deleteAllExcept(0);
    if (const pindef* p = pinDefAt(i))
        p->attributesExceptPinErcFloat(list);
    return 0;
}

attribute* symdef::findPinAttribute(const char* pinName) const {
    return pinName ? attrs.findByName(implicitPinKey(pinName).c_str()) : nullptr;
}

// Proposes a name and number for a further pin by stepping those of the pin whose number ranks
// highest. The name comes from that same pin, even if another pin's name would rank higher. Pins
// without a number are passed over, and if none has one, "pin0" and "0" are stepped instead.
int symdef::highestPinNumber(std::string& nameOut, std::string* numberOut) const {
    const pindef* best = nullptr;
    for (const auto& p : pins) {
        const char* n = p->getPinNumber();
        if (n && (!best || naturalCompare(n, best->getPinNumber()) > 0))
            best = p.get();
    }
    // incrementName edits in place, so it gets copies; text beyond 127 characters is cut off here.
    char nameBuf[128];
    char numberBuf[128];
    std::snprintf(nameBuf, sizeof nameBuf, "%s", best ? best->getName() : "pin0");
    std::snprintf(numberBuf, sizeof numberBuf, "%s", best ? best->getPinNumber() : "0");
    if (!*nameBuf)
        return libmsg::symInvalidPinName;
    if (const int r = incrementName(nameBuf, sizeof nameBuf))
        return r;
    nameOut = nameBuf;
    // nameOut is already written at this point, so a failure on the number leaves it changed.
    if (numberOut) {
        if (const int r = incrementName(numberBuf, sizeof numberBuf))
            return r;
        *numberOut = numberBuf;
    }
    return 0;
}

// Updates the attribute if it exists and creates it otherwise, storing a null net as an empty
// string. Removing one that does not exist does nothing.
void symdef::setPinAttribute(const char* pinName, const char* net, bool remove) {
    attribute* a = findPinAttribute(pinName);
    if (remove) {
        // Detaching comes first so that the list does not keep a pointer to the deleted attribute.
        if (a) {
            attrs.detach(a);
            delete a;
        }
        return;
    }
    if (a) {
        a->setValue(net ? net : "");
        return;
    }
    a = new attribute(implicitPinKey(pinName).c_str(), net ? net : "");
    a->flags |= afFromSymbol;
    a->setLayers(0, 0);
    a->setLayer(0);
    a->display.setLayerInfo(layerInfo(LAYER_OFFSET));
    attrs.append(a);
}

void symdef::setPins(pindefArray newPins, genericLib* library) {
    // The symbol's own library takes precedence; the argument is used only when library_ is null.
    genericLib* lib = library_ ? library_ : library;
    // The old pins are held until the function returns, so they are still alive while
    // refreshDerived runs. They are destroyed afterwards, and pointers to them end there.
    pindefArray old = std::move(pins);
    pins = std::move(newPins);
    if (auto* sl = dynamic_cast<symlib*>(lib); sl && sl->hasAlias(name()))
        sl->refreshDerived(name(), this);
}

// Passes ownership to the caller and moves later pins down one index. An unknown pointer gives
// null and changes nothing.
std::unique_ptr<pindef> symdef::removePin(const pindef* pin) {
    const auto it = std::find_if(pins.begin(), pins.end(), [pin](const auto& p) { return p.get() == pin; });
    if (it == pins.end())
        return nullptr;
    std::unique_ptr<pindef> out = std::move(*it);
    pins.erase(it);
    return out;
}

pindefArray symdef::clearPins() {
    pindefArray out = std::move(pins);
    pins.clear();
    return out;
}

// Without an installed dialog nothing happens and the result is 0. The symbol is marked modified
// only when the dialog returns 1 and readOnly is false.
int symdef::editPinErc(bool readOnly, const char* owner) {
    auto runner = installedSymdefDialogs().editPinErc;
    if (!runner)
        return 0;
    // The dialog changes the pins only after OK, and only when not read-only.
    const int changed = runner(pins, readOnly ? 1 : 0, owner) == 1 && !readOnly ? 1 : 0;
    if (changed)
        markModified();
    return changed;
}

// Order 0 sorts ascending within each side, order 1 runs around the body, and another value leaves
// the list alone. Right-hand pins at y 10 and 30 come out as 10, 30 under order 0 and as 30, 10
// under order 1. Pins with equal keys may land in either order, as std::sort is not stable.
void symdef::sortPins(int order) {
    if (order != 0 && order != 1)
        return;
    std::vector<pinSortKey> keys;
    for (size_t i = 0; i < pins.size(); ++i)
        keys.push_back({pinSideIndex(pins[i].get()), pins[i]->pos.x, pins[i]->pos.y, i});
    auto bySide = [](const pinSortKey& a, const pinSortKey& b) {
        if (a.side != b.side)
            return a.side < b.side;
        return a.side == 1 || a.side == 3 ? a.y < b.y : a.x < b.x;
    };
    // Once around the body: left and bottom ascending, right and top descending.
    auto around = [](const pinSortKey& a, const pinSortKey& b) {
        if (a.side != b.side)
            return a.side < b.side;
        switch (a.side) {
        case 1:
            return a.y < b.y;
        case 2:
            return a.x < b.x;
        case 3:
            return a.y > b.y;
        default:
            return a.x > b.x;
        }
    };
    if (order == 0)
        std::sort(keys.begin(), keys.end(), bySide);
    else
        std::sort(keys.begin(), keys.end(), around);
    pindefArray sorted;
    for (const pinSortKey& k : keys)
        sorted.push_back(std::move(pins[k.index]));
    pins = std::move(sorted);
}

// Measures the pins per side, derives a new body size, replaces the body rectangle, then spaces
// the pins 10 units apart and picks a new origin. The result is 0 in each case, so it does not
// show whether anything moved: with no measurable pin the symbol stays as it was.
int symdef::arrangePins(bool square, bool separateImplicit) {
    if (pins.empty())
        return 0;
    int counted[5] = {0, 0, 0, 0, 0};
    int32_t longest[5] = {0, 0, 0, 0, 0};
    zbox sideBox[5];
    bool measured[5] = {false, false, false, false, false};
    // Inside-out seeds let the first pin on a side set its box; measured keeps an unused seed out
    // of the sums.
    for (zbox& b : sideBox)
        b = {100000, 100000, -100000, -100000};
    int32_t t = 0;
    bool any = false;
    for (const auto& p : pins) {
        if (separateImplicit && p->implicit)
            continue;
        const int side = pinSideIndex(p.get());
        zbox ext;
        if (!p->boundingBox(ext) || (p->implicit && !layerAt(LAYER_HIDDENPINS).isShown()))
            continue;
        ++counted[side];
        measured[side] = true;
        any = true;
        longest[side] = std::max(longest[side], p->length());
        sideBox[side].x1 = std::min(sideBox[side].x1, ext.x1);
        sideBox[side].y1 = std::min(sideBox[side].y1, ext.y1);
        sideBox[side].x2 = std::max(sideBox[side].x2, ext.x2);
        sideBox[side].y2 = std::max(sideBox[side].y2, ext.y2);
        // Takes the pin's extent across its own direction. It is overwritten on each pass, so the
        // last measured pin decides t.
        t = side == 1 || side == 3 ? ext.height() : ext.width();
        if (t < 0)
            t = -t;
    }
    if (!any)
        return 0;
    auto sideWidth = [&](int s) { return measured[s] ? sideBox[s].x2 - sideBox[s].x1 : 0; };
    auto sideHeight = [&](int s) { return measured[s] ? sideBox[s].y2 - sideBox[s].y1 : 0; };
    // Half of t is the margin added to the row of pins. Three left pins, none at top or bottom and
    // t = 10 give 5 + 30 = 35 for the height, which rounds to 40 below.
    const int32_t g = t / 2;
    int32_t heightCore = std::max(g + 10 * std::max(counted[1], counted[3]),
                                  g + sideHeight(4) + sideHeight(2) - longest[4] - longest[2]);
    // The line lengths are subtracted because the side boxes include them, while the core covers
    // only the body. They are added back once the core is rounded.
    int32_t widthCore =
        10 * std::max(counted[4], counted[2]) + sideWidth(1) + sideWidth(3) + t - longest[3] - longest[1];
    // Rounds to the nearest multiple of 10, with halves going up: 44 becomes 40 and 45 becomes 50.
    heightCore = (heightCore + 5) / 10 * 10;
    widthCore = (widthCore + 5) / 10 * 10;
    if (square)
        heightCore = widthCore = std::max(heightCore, widthCore);
    width = widthCore + longest[3] + longest[1];
    height = heightCore + longest[2] + longest[4];
    // The body is inset by the longest pin on each side. A core width of 40 with 30-unit pins left
    // and right gives width 100 and a body from x 30 to 70. The new rectangle goes to the end of
    // the graphics, and body must not be used after the removal.
    if (gprim* body = bodyRectangle(true)) {
        removeGraphic(body);
        graphics.push_back(std::make_unique<zrect>(longest[1], longest[4], width - longest[3],
                                                   height - longest[2], LAYER_SYMBOLS));
    }
    const int32_t leftRight = measured[1] ? sideBox[1].x2 : 0;
    const int32_t x0 = (g + leftRight + 10) / 10 * 10;
    const int32_t y0 = longest[4] + 10;
    // Must run before the pins move: slots are handed out in list order, so this keeps the pins of
    // a side in their present sequence.
    sortPins(0);
    int32_t run[5] = {0, 0, 0, 0, 0};
    int32_t implicitRun[5] = {0, 0, 0, 0, 0};
    for (const auto& p : pins) {
        const int side = pinSideIndex(p.get());
        // Separated implicit pins count in their own run from the same start, so they do not push
        // the other pins apart.
        int32_t& off = separateImplicit && p->implicit ? implicitRun[side] : run[side];
        const int32_t len = p->length();
        zpoint to;
        switch (side) {
        case 1:
            // Shorter pins start further in so that their inner ends meet the body edge: with a
            // longest pin of 30, a 20-unit pin starts at x 10 and ends at 30.
            to = {longest[1] - len, y0 + off};
            break;
        case 2:
            to = {x0 + off, height - longest[2] + len};
            break;
        case 3:
            to = {width - longest[3] + len, y0 + off};
            break;
        default:
            to = {x0 + off, longest[4] - len};
            break;
        }
        p->moveTo(to);
        off += 10;
    }
    // Prefers the first non-implicit pin on the left, then top, then right. The bottom is a last
    // resort, and there the loop keeps the last match. If all pins are implicit, the origin
    // becomes (0, 10).
    const pindef* originPin = nullptr;
    for (int side : {1, 4, 3})
        for (const auto& p : pins)
            if (!originPin && !p->implicit && pinSideIndex(p.get()) == side)
                originPin = p.get();
    if (!originPin)
        for (const auto& p : pins)
            if (!p->implicit && pinSideIndex(p.get()) == 2)
                originPin = p.get();
    origin = originPin ? originPin->pos : zpoint{0, 10};
    return 0;
}

// Reports each problem through libraryReport but returns a single code: 1 off grid, 2 duplicate
// name, 4 duplicate number, 8 coincident pins, 16 name too far away. nameOut receives the last pin
// noted for that code and is untouched when the result is 0.
int symdef::checkPins(int32_t grid, std::string* nameOut) const {
    int bits = 0;
    // Indexed directly by the bit value, hence 17 entries to reach index 16.
    std::string remembered[17];
    for (size_t e = 0; e < pins.size(); ++e) {
        // Visits each pair once, so a name shared by three pins is reported three times. Names are
        // compared without regard to case, numbers exactly. Implicit pins take part here, unlike
        // in the second pass.
        for (size_t i = e + 1; i < pins.size(); ++i) {
            const pindef& a = *pins[e];
            const pindef& b = *pins[i];
            if (strcasecmp(a.getName(), b.getName()) == 0) {
                libraryReport(libmsg::dupPinName, a.getName());
                bits |= 2;
                remembered[2] = a.getName();
            }
            const char* na = a.getPinNumber();
            const char* nb = b.getPinNumber();
            if (na && nb && std::strcmp(na, nb) == 0) {
                libraryReport(libmsg::dupPinNumber, na);
                bits |= 4;
                remembered[4] = na;
            }
            if (a.pos == b.pos) {
                libraryReport(libmsg::coincidentPins, a.getName());
                bits |= 8;
                remembered[8] = a.getName();
            }
        }
    }
    // A grid of zero or less becomes 1, which avoids a division by zero and lets each whole
    // coordinate pass.
    const int32_t step = grid > 0 ? grid : 1;
    bool gridNoted = false;
    bool nameNoted = false;
    for (const auto& p : pins) {
        if (p->implicit)
            continue;
        const int32_t x = p->pos.x, y = p->pos.y;
        // The grid is counted from the origin, not from zero: with step 10 and origin y 10, a pin
        // at y 25 is 15 away and off grid. Lying outside width or height sets the same code.
        if (x < 0 || x > width || std::abs(x - origin.x) % step != 0 || y < 0 || y > height ||
            std::abs(y - origin.y) % step != 0) {
            if (!gridNoted)
                libraryReport(libmsg::pinsOffGridNote, {});
            gridNoted = true;
            libraryReport(libmsg::pinOffGrid, p->getName());
            bits |= 1;
            remembered[1] = p->getName();
        }
        const int32_t d = p->nameDistance();
        // With step 10, a distance of 30 still passes and 31 is reported.
        if (d > 3 * step) {
            if (!nameNoted)
                libraryReport(libmsg::pinNamesFarNote, {});
            nameNoted = true;
            libraryReport(libmsg::pinNameFar, p->getName());
            bits |= 16;
            remembered[16] = p->getName();
        }
    }
    // This order sets the priority, not the size of the code: a far name (16) is returned ahead of
    // coincident pins (8) or a duplicate number (4).
    for (int code : {1, 2, 16, 8, 4}) {
        if (bits & code) {
            if (nameOut)
                *nameOut = remembered[code];
            return code;
        }
    }
    return 0;
}

// With keepGoing, errors from the package calls are ignored and the result is 0. Otherwise the
// first error is returned, the partial package is destroyed and out keeps its former value.
int symdef::makePackage(std::unique_ptr<pkgdef>& out, const char* packageName, bool keepGoing,
                        bool implicitAsShared, const char* gateDefault, const char* pinoutName) const {
    auto pkg = std::make_unique<pkgdef>(packageName && *packageName ? packageName : name(), nullptr, nullptr);
    // The symbol's own gate type attribute outranks gateDefault, even when its value is empty.
    const attribute* gateAttr = attributeOfKind(akGATETYPE);
    std::string gateType = gateAttr ? gateAttr->value() : std::string(gateDefault ? gateDefault : "");
    if (gateType.size() > 100)
        gateType.resize(100);
    pkg->addGate(gateType.c_str());
    const char* typeName = pinoutName && *pinoutName ? pinoutName : nullptr;
    int code = pkg->addPinOutType(typeName);
    if (code && !keepGoing)
        return code;
    // The pinout type is read back from the package because typeName may be null, and the numbers
    // below must be filed under the name the package holds.
    const std::string firstType = pkg->pinOutTypes().empty() ? std::string() : pkg->pinOutTypes()[0]->names;
    for (const auto& p : pins) {
        const char* pinName = p->getName();
        if (!pinName || !*pinName)
            continue;
        const char* number = p->getPinNumber();
        // Shared pins are added without a gate type, other pins under gateType. In both branches a
        // number is set only after the pin itself was added without error.
        if (implicitAsShared && p->implicit) {
            code = pkg->addSharedPin(pinName);
            if (!code && number)
                code = pkg->setSharedNumber(pinName, number, firstType.c_str());
        } else {
            code = pkg->addPin(pinName, gateType.c_str());
            if (!code && number)
                code = pkg->setPinNumbers(pinName, {number}, gateType.c_str(), firstType.c_str());
        }
        if (code && !keepGoing)
            return code;
    }
    out = std::move(pkg);
    return 0;
}

} // namespace capture
