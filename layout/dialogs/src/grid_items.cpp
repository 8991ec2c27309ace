/*
 * Holds the cell logic of grid check boxes and colour swatches, a comparison of texts by the first
 * number in them, and a fixed palette of 40 colours. Mouse clicks and the space key both end in
 * GridCheckItem::toggle, which also marks the item changed. The palette is built on first use and
 * shared from then on.
 */
#include "pcb/dialogs/grid_items.h"

#include <cctype>
#include <memory>

namespace pcb::dialogs {

void GridCheckItem::toggle() {
    // A value other than 1 becomes 1, so one that is neither 0 nor 1 turns checked first.
    value = value == 1 ? 0 : 1;
    changed = true;
}

bool GridCheckItem::click(int x, int y, const GridRect& r, bool gridReadOnly) {
    if (readOnly || gridReadOnly)
        return false;
    // The clickable box is a square as wide as the row is high: with left 100, top 20 and bottom
    // 38, x from 100 to 117 hits it. Without a label the whole cell toggles.
    const int side = r.bottom - r.top;
    const bool inValue = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    const bool inBox = inValue && x < r.left + side;
    if (!(inBox || (inValue && label.empty())))
        return false;
    toggle();
    return true;
}

bool GridCheckItem::onChar(int ch) {
    if (ch != ' ')
        return false;
    toggle();
    return true;
}

GridRect GridCheckItem::boxRect(const GridRect& value, int boxSize, bool hasLabel) {
    GridRect r{value.left + 6, value.top + 2, value.right - 6, value.bottom - 2};
    // Without a label the box is centred: a cell from 0 to 100 and a box of 13 give 50 - 6 = 44 as
    // its left edge.
    const int left = hasLabel ? r.left : (r.left + r.right) / 2 - boxSize / 2;
    return {left, r.top, left + boxSize, r.bottom};
}

GridRect GridColorItem::swatch(const GridRect& value) {
    return {value.left + 2, value.top + 2, value.right - 1, value.bottom - 1};
}

// Skips to the first digit, so "R12A7" gives 12, "-5" gives 5, and a text without digits gives 0.
long long leadingNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && !std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    long long n = 0;
    // The limit is tested before multiplying, so n stays below 10^18 and fits; further digits are
    // ignored.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        n = n > 99999999999999999LL ? n : n * 10 + (text[i] - '0'); // saturates instead of overflowing
    return n;
}

// Puts "U2" before "U10"; "R5" and "C5" compare equal, since the letters don't count.
int compareLeadingNumbers(const std::string& a, const std::string& b) {
    const long long x = leadingNumber(a), y = leadingNumber(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

namespace {
int creations = 0;
}

const std::array<PaletteColour, 40>& ColorPaletteCreate() {
    // The static initialiser runs once, even with concurrent first calls, and the array is never
    // freed, so returned references stay valid until exit.
    static const std::array<PaletteColour, 40>* palette = [] {
        ++creations;
        return new std::array<PaletteColour, 40>{{
            {0, 0, 0, "Black"},          {153, 51, 0, "Brown"},         {0, 51, 51, "Dark Olive Green"},
            {0, 51, 0, "Dark Green"},    {0, 51, 102, "Dark Teal"},     {0, 0, 128, "Dark blue"},
            {51, 51, 153, "Indigo"},     {51, 51, 51, "Dark grey"},     {128, 0, 0, "Dark red"},
            {255, 102, 0, "Orange"},     {128, 128, 0, "Dark yellow"},  {0, 128, 0, "Green"},
            {0, 128, 128, "Teal"},       {0, 0, 255, "Blue"},           {102, 102, 153, "Blue-grey"},
            {128, 128, 128, "Grey - 50"}, {255, 0, 0, "Red"},           {255, 153, 0, "Light orange"},
            {153, 204, 0, "Lime"},       {51, 153, 102, "Sea green"},   {51, 204, 204, "Aqua"},
            {51, 102, 255, "Light blue"}, {128, 0, 128, "Violet"},      {150, 150, 150, "Grey - 40"},
            {255, 0, 255, "Pink"},       {255, 204, 0, "Gold"},         {255, 255, 0, "Yellow"},
            {0, 255, 0, "Bright green"}, {0, 255, 255, "Turquoise"},    {0, 204, 255, "Skyblue"},
            {153, 51, 102, "Plum"},      {192, 192, 192, "Light grey"}, {255, 153, 204, "Rose"},
            {255, 204, 153, "Tan"},      {255, 255, 153, "Light yellow"}, {204, 255, 204, "Pale green"},
            {204, 255, 255, "Pale turquoise"}, {153, 204, 255, "Pale blue"}, {204, 153, 255, "Lavender"},
            {255, 255, 255, "White"},
        }};
    }();
    return *palette;
}

int colorPaletteCreations() {
    return creations;
}

} // namespace pcb::dialogs
