#pragma once
// The program's 40-colour palette as a small box of swatches opened at a cell or a button:
// a click on a swatch chooses its colour, "More colors..." opens the toolkit's colour dialog
// for any other, Escape or a click beside the box chooses nothing.

#include <cstdint>
#include <optional>

#include <wx/gdicmn.h>

class wxWindow;

namespace pcb::dialogs::wxui {

// Control ids of the box: the swatches in palette order, then "More colors...".
inline constexpr int IdFirstSwatch = 7000, IdMoreColours = 7040;
inline constexpr const char* PaletteTitle = "Colors";

// The colour chosen (0x00BBGGRR), nothing when the designer chose none. `current` is framed.
std::optional<uint32_t> choosePaletteColour(wxWindow* parent, wxPoint screen, std::optional<uint32_t> current);

} // namespace pcb::dialogs::wxui
