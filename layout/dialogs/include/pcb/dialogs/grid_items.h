#pragma once
// What the settings grids' cells share: check cells (a box with an optional label), colour
// cells (a framed swatch, a cross for no colour), the numeric order of columns such as
// "Pass 12", and the program's 40-colour palette offered by colour cells and colour buttons.

#include <array>
#include <cstdint>
#include <string>

namespace pcb::dialogs {

struct GridRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// An on/off cell drawn as a check box, with an optional label beside it.
struct GridCheckItem {
    std::string label;
    int value = 0;
    bool readOnly = false;
    bool changed = false;

    // A left or right press at x, y inside the value rectangle `r`: toggles when it lies in the
    // square at the left end (its side the rectangle's height), or anywhere without a label.
    // True when the click was taken.
    bool click(int x, int y, const GridRect& r, bool gridReadOnly);
    // Space toggles; other characters are not taken.
    bool onChar(int ch);
    // Where the box is drawn in the value rectangle (6 in left and right, 2 top and bottom;
    // centred without a label), `boxSize` wide.
    static GridRect boxRect(const GridRect& value, int boxSize, bool hasLabel);

private:
    void toggle();
};

// A colour cell: -1 is no colour (a white swatch with a cross).
struct GridColorItem {
    static constexpr int32_t NoColour = -1;
    int32_t colour = NoColour;
    // The framed swatch inside the value rectangle.
    static GridRect swatch(const GridRect& value);
    bool crossed() const { return colour == NoColour; }
};

// The first run of digits of a text as a number; 0 without a digit ("Pass 12" gives 12).
long long leadingNumber(const std::string& text);
// -1, 0 or 1 by leading numbers.
int compareLeadingNumbers(const std::string& a, const std::string& b);

struct PaletteColour {
    uint8_t r, g, b;
    const char* name;
    // 0x00BBGGRR
    int32_t rgb() const { return int32_t(r) | int32_t(g) << 8 | int32_t(b) << 16; }
};
// The program's palette, made on first use and kept.
const std::array<PaletteColour, 40>& ColorPaletteCreate();
// How many times the palette was made (once).
int colorPaletteCreations();

} // namespace pcb::dialogs
