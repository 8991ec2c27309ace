#pragma once
// The pin rules shared by the symbol wizard's pin pages: the electrical type a new pin takes
// from its name, where a pin goes on a side of the body, fitting the body to the pins, and the
// list rows that show pins.

#include "capture/wizards/sym_wiz_state.h"

#include <string>
#include <vector>

namespace capture {

// Sides as the symbol knows them (`symdef::pinSideIndex`).
namespace pinside {
inline constexpr int none = 0;
inline constexpr int left = 1;
inline constexpr int bottom = 2;
inline constexpr int right = 3;
inline constexpr int top = 4;
} // namespace pinside

// The orientation letter of a side ("h" left, "d" top, "u" right, "v" bottom).
char sideOrientation(int side);
// The ERC letter a new pin takes from its name and side; power names make it 'p'.
char newPinErcType(const char* name, int side);
// Moves the pin to position k (from 1) of the side and turns it to face the body.
void placePinOnSide(const symWizState& state, pindef& pin, int side, int position);
// Fits the body to the pins (not for "other" shapes) and sets the origin; tells the editor.
// Hidden pins stand apart (not counted along their side) unless told otherwise.
void layoutWizardSymbol(symWizState& state, bool hiddenPinsApart = true);
// Makes the pin a hidden power pin on the net (its "ipin(<name>)" attribute), or visible again
// with the attribute removed when the net is null.
void setPinHiddenNet(symdef& symbol, pindef& pin, const char* net);
// Whether the pin is hidden: it carries a global net.
bool isHiddenPin(const symdef& symbol, const pindef& pin);
// A text cut to `keep` characters followed by "*" when it is longer than `limit`.
std::string shortened(const std::string& text, size_t limit, size_t keep);

} // namespace capture

namespace capture {

// The texts of the pin letters as the pin dialogs show them: shape, electrical type and what
// an unconnected pin does.
struct pinLetterText {
    char letter;
    const char* text;
};
const std::vector<pinLetterText>& pinShapeTexts();
const std::vector<pinLetterText>& pinErcTexts();
const std::vector<pinLetterText>& pinFloatTexts();
// The text of a letter in a table, empty when it has none; the letter of a text, 0 for none.
std::string letterText(const std::vector<pinLetterText>& table, char letter);
char textLetter(const std::vector<pinLetterText>& table, const std::string& text);

} // namespace capture
