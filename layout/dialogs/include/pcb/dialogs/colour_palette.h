#pragma once
// The program's palette of 40 colours, offered by every colour cell and colour picker of the
// layout dialogs and panes (with a "More colors..." way to any other colour).

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace pcb::dialogs {

struct PaletteColour {
    uint8_t red, green, blue;
    const char* name;
    // The colour as the design stores it: 0x00BBGGRR.
    uint32_t value() const { return uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16; }
};

// In the palette's order (eight across, five down).
const std::array<PaletteColour, 40>& colourPalette();

// A stored colour (0x00BBGGRR) as a colour cell writes it: "#RRGGBB", red first.
std::string colourHexText(uint32_t colour);
// "#RRGGBB" (six hexadecimal digits, either case, blanks after it ignored) as the stored
// colour; nothing for any other text.
std::optional<uint32_t> colourFromHexText(const std::string& text);

} // namespace pcb::dialogs
