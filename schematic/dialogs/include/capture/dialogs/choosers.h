#pragma once
// The common choosers behind the dialogs' Browse and "Custom Color..." entries: a font (face
// and size) and a colour. The program installs the toolkit's dialogs; headless, a test installs
// a script, and without one nothing is chosen.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace capture {

// What the font chooser shows and hands back: a face name and a size in tenths of a point.
struct fontChoice {
    std::string face;
    int32_t tenthsOfPoint = 0;
};
using fontChooser = std::function<bool(fontChoice&)>;
void setFontChooser(fontChooser chooser);
// False when cancelled or when no chooser is installed; the choice is then untouched.
bool chooseFont(fontChoice& choice);

// The colour chooser: starts from `color` (0x00BBGGRR) and answers the chosen one.
using colorChooser = std::function<bool(uint32_t& color)>;
void setColorChooser(colorChooser chooser);
bool chooseColor(uint32_t& color);
// The sixteen custom colours every colour dialog of the program shares (white at first).
std::array<uint32_t, 16>& customColors();

} // namespace capture
