/*
 * Places pins round a wizard symbol's body, keeps their hidden state and default electrical type,
 * and turns one-letter pin codes into list text and back. placePinOnSide sets one pin down and
 * turns it to the letter sideOrientation gives, while layoutWizardSymbol arranges the whole symbol
 * and picks its origin among the pins that pass placedVisible. Whether a pin is hidden lives in
 * two places, the pin's flag and a symbol attribute under the pin's name: setPinHiddenNet updates
 * both and isHiddenPin reads both. letterText and textLetter search whichever letter table the
 * caller hands them.
 */
#include "capture/wizards/sym_wiz_pins.h"

#include <cstring>
#include <strings.h>

namespace capture {

char sideOrientation(int side) {
    switch (side) {
    case pinside::top:
        return 'd';
    case pinside::right:
        return 'u';
    case pinside::bottom:
        return 'v';
    default:
        return 'h';
    }
}

// The order of the tests matters: I/O, I-O and IO come before the plain I, or a bidirectional name
// would be taken for an input. Case is ignored, so "io3" gives 'b', "In" gives 'i' and "Iout"
// gives 'b'. The side counts only when no prefix fits. name must not be null.
char newPinErcType(const char* name, int side) {
    auto starts = [name](const char* prefix) { return strncasecmp(name, prefix, strlen(prefix)) == 0; };
    if (starts("GND") || starts("VCC") || starts("VDD") || starts("PWR"))
        return 'p';
    if (starts("I/O") || starts("I-O") || starts("IO"))
        return 'b';
    if (starts("I"))
        return 'i';
    if (starts("O"))
        return 'o';
    switch (side) {
    case pinside::left:
        return 'i';
    case pinside::right:
        return 'o';
    default:
        return 'x';
    }
}

void placePinOnSide(const symWizState& state, pindef& pin, int side, int position) {
    const symdef& sym = *state.symbol;
    const pindef* reference = nullptr;
    // The first pin on the side (the pin itself too) is where the side starts.
    if (state.shape != symshape::other)
        for (const auto& p : sym.pins)
            if (symdef::pinSideIndex(p.get()) == side) {
                reference = p.get();
                break;
            }
    // position counts from 1 and neighbours are 10 apart. On the left, with the side's first pin
    // at y 20, position 3 lands at 20 + 20 = 40; without a reference it lands at 10 + 20 = 30.
    const int32_t step = 10 * (position - 1);
    zpoint to{0, 0};
    switch (side) {
    case pinside::left:
        to = {reference ? reference->pos.x : 0, (reference ? reference->pos.y : 10) + step};
        break;
    case pinside::top:
        // Without a reference, 10 * position equals 10 + step, the same start as on the other
        // sides.
        to = reference ? zpoint{reference->pos.x + step, reference->pos.y} : zpoint{10 * position, 0};
        break;
    case pinside::right:
        to = {reference ? reference->pos.x : sym.width, (reference ? reference->pos.y : 10) + step};
        break;
    case pinside::bottom:
        to = {(reference ? reference->pos.x : 10) + step, reference ? reference->pos.y : sym.height};
        break;
    default:
        break;
    }
    pin.moveTo(to);
    // Quarter turns about the pin's own point until it faces the body from that side.
    const char wanted = sideOrientation(side);
    // The limit of four ends the loop even if turning never brings up the wanted letter.
    for (int turns = 0; turns < 4 && pin.orientation != wanted; ++turns)
        pin.rotate90Simple(pin.pos);
}

namespace {

bool placedVisible(const symWizState& state, const pindef& p) {
    return !state.isSpacePin(&p) && !isHiddenPin(*state.symbol, p);
}

} // namespace

// For shape other, or a symbol without pins, no pin moves and the origin stays as it is, but
// state.changed() still runs.
void layoutWizardSymbol(symWizState& state, bool hiddenPinsApart) {
    symdef& sym = *state.symbol;
    if (state.shape != symshape::other && !sym.pins.empty()) {
        sym.arrangePins(state.shape == symshape::square, hiddenPinsApart);
        // The origin: the first visible pin on the left, else the top, else the right, else
        // the last on the bottom.
        const pindef* anchor = nullptr;
        for (int side : {pinside::left, pinside::top, pinside::right})
            if (!anchor)
                for (const auto& p : sym.pins)
                    if (symdef::pinSideIndex(p.get()) == side && placedVisible(state, *p)) {
                        anchor = p.get();
                        break;
                    }
        if (!anchor)
            for (const auto& p : sym.pins)
                if (symdef::pinSideIndex(p.get()) == pinside::bottom && placedVisible(state, *p))
                    anchor = p.get();
        sym.origin = anchor ? anchor->pos : zpoint{0, 10};
    }
    state.changed();
}

// Any non-null net hides the pin, even an empty one. The attribute is keyed by pin name, so
// isHiddenPin also reports other pins of the same name as hidden.
void setPinHiddenNet(symdef& symbol, pindef& pin, const char* net) {
    if (net) {
        symbol.setPinAttribute(pin.getName(), net, false);
        pin.hidden = 1;
        pin.implicit = true;
    } else {
        symbol.setPinAttribute(pin.getName(), nullptr, true);
        pin.hidden = 0;
        pin.implicit = false;
    }
}

bool isHiddenPin(const symdef& symbol, const pindef& pin) {
    return pin.hidden || symbol.findPinAttribute(pin.getName()) != nullptr;
}

// keep must stay below limit, or the star makes the result longer than limit. With 11 and 10, a
// 12-character name becomes 10 characters and a star, while 11 characters stay whole.
std::string shortened(const std::string& text, size_t limit, size_t keep) {
    return text.size() > limit ? text.substr(0, keep) + "*" : text;
}

} // namespace capture

namespace capture {

const std::vector<pinLetterText>& pinShapeTexts() {
    static const std::vector<pinLetterText> t = {
        {'n', "normal"},        {'b', "bubble"},        {'c', "clock"},          {'k', "inv clock"},
        {'i', "ANSI in"},       {'o', "ANSI out"},      {'p', "ANSI inv clock"}, {'z', "zero length"},
        {'r', "normal (long)"}, {'t', "bubble (long)"}, {'s', "clock  (long)"},  {'u', "inv clock (long)"},
    };
    return t;
}

const std::vector<pinLetterText>& pinErcTexts() {
    static const std::vector<pinLetterText> t = {
        {'x', "don't care"}, {'i', "input"},          {'o', "output"},       {'b', "bidir"},
        {'h', "highZ"},      {'c', "open collector"}, {'e', "open emitter"}, {'p', "power"},
    };
    return t;
}

const std::vector<pinLetterText>& pinFloatTexts() {
    static const std::vector<pinLetterText> t = {{'e', "Error"}, {'r', "RtoGND"}, {'n', "UniqueNet"}};
    return t;
}

// A letter the table lacks gives an empty string, not an error.
std::string letterText(const std::vector<pinLetterText>& table, char letter) {
    for (const pinLetterText& r : table)
        if (r.letter == letter)
            return r.text;
    return {};
}

// Case and spacing must match the table exactly; 0 means that no row matched.
char textLetter(const std::vector<pinLetterText>& table, const std::string& text) {
    for (const pinLetterText& r : table)
        if (text == r.text)
            return r.letter;
    return 0;
}

} // namespace capture
