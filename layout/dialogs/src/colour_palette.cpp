/*
 * Holds a fixed palette of forty named colours and converts packed colours to and from "#RRGGBB"
 * text. The packed value keeps red in its low byte while the text puts red first, so both
 * conversions swap the outer bytes.
 */
#include "pcb/dialogs/colour_palette.h"

#include <cctype>
#include <cstdio>

namespace pcb::dialogs {

const std::array<PaletteColour, 40>& colourPalette() {
    static const std::array<PaletteColour, 40> palette = {{
        {0, 0, 0, "Black"},           {153, 51, 0, "Brown"},          {0, 51, 51, "Dark Olive Green"},
        {0, 51, 0, "Dark Green"},     {0, 51, 102, "Dark Teal"},      {0, 0, 128, "Dark blue"},
        {51, 51, 153, "Indigo"},      {51, 51, 51, "Dark grey"},      {128, 0, 0, "Dark red"},
        {255, 102, 0, "Orange"},      {128, 128, 0, "Dark yellow"},   {0, 128, 0, "Green"},
        {0, 128, 128, "Teal"},        {0, 0, 255, "Blue"},            {102, 102, 153, "Blue-grey"},
        {128, 128, 128, "Grey - 50"}, {255, 0, 0, "Red"},             {255, 153, 0, "Light orange"},
        {153, 204, 0, "Lime"},        {51, 153, 102, "Sea green"},    {51, 204, 204, "Aqua"},
        {51, 102, 255, "Light blue"}, {128, 0, 128, "Violet"},        {150, 150, 150, "Grey - 40"},
        {255, 0, 255, "Pink"},        {255, 204, 0, "Gold"},          {255, 255, 0, "Yellow"},
        {0, 255, 0, "Bright green"},  {0, 255, 255, "Turquoise"},     {0, 204, 255, "Skyblue"},
        {153, 51, 102, "Plum"},       {192, 192, 192, "Light grey"},  {255, 153, 204, "Rose"},
        {255, 204, 153, "Tan"},       {255, 255, 153, "Light yellow"}, {204, 255, 204, "Pale green"},
        {204, 255, 255, "Pale turquoise"}, {153, 204, 255, "Pale blue"}, {204, 153, 255, "Lavender"},
        {255, 255, 255, "White"},
    }};
    return palette;
}

std::string colourHexText(uint32_t colour) {
    // Seven characters and the terminating null fill the buffer exactly.
    char text[8];
    // 0x0066FF has red FF, green 66 and blue 00, which gives "#FF6600", the palette's orange. The
    // top byte is ignored.
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour & 0xFFu, (colour >> 8) & 0xFFu, (colour >> 16) & 0xFFu);
    return text;
}

std::optional<uint32_t> colourFromHexText(const std::string& text) {
    std::string t = text;
    // Blanks are dropped at the end only; a leading one fails the '#' test.
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.pop_back();
    if (t.size() != 7 || t[0] != '#')
        return std::nullopt;
    uint32_t rgb = 0;
    for (size_t i = 1; i < 7; ++i) {
        // The character functions are undefined for negative values, which a plain char above 127
        // could be.
        const unsigned char c = static_cast<unsigned char>(t[i]);
        if (!std::isxdigit(c))
            return std::nullopt;
        rgb = rgb << 4 | uint32_t(std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    // "#FF6600" was gathered as 0xFF6600; red moves down, green stays and blue moves up, giving
    // 0x0066FF.
    return (rgb >> 16 & 0xFFu) | (rgb & 0xFF00u) | (rgb & 0xFFu) << 16;
}

} // namespace pcb::dialogs
