#pragma once
// The cells of the property grids (the display pane's formatting and display-item grids, the
// pin and part grids): a colour cell, a line width cell and a line style cell that show their
// value as a picture, a font name cell and a plain drop-down cell. Every list cell is chosen
// from its options only; typing into one changes nothing. Here are the cell's value, its
// options and the geometry of its picture, without a toolkit; `wx/grid_item_properties.h`
// shows them in the toolkit's grid.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace capture {

struct gridRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const gridRect&) const = default;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// The colour of "no colour".
inline constexpr int64_t gridNoColor = -1;

// A colour cell in the value rectangle `r`: the box filled (white for no colour) and framed in
// black; no colour also draws the two diagonals of the box.
struct colorCellPicture {
    gridRect box;
    uint32_t fill = 0; // 0x00BBGGRR
    bool cross = false;
    gridRect crossLine1; // left,top -> right,bottom
    gridRect crossLine2; // right,top -> left,bottom (left/right hold the x of each end)
};
colorCellPicture colorCellPictureIn(const gridRect& r, int64_t color);

// A width w as a black bar w + 1 pixels thick, centred, kept inside `r`.
gridRect widthBarIn(const gridRect& r, int32_t width);

// A line style: 1 dash, 2 dot, anything else solid; drawn as one line across the middle.
enum class gridPenStyle { solid, dash, dot };
struct styleLinePicture {
    int x0 = 0, x1 = 0, y = 0;
    gridPenStyle pen = gridPenStyle::solid;
};
styleLinePicture styleLineIn(const gridRect& r, int32_t style);

// An option text read as a decimal number: its leading digits, negative numbers and texts
// without digits as 0.
int32_t optionNumber(const std::string& text);

// The font faces offered by a font cell from the fonts the system enumerates: TrueType (type
// exactly 4) and device fonts (exactly 2) only, no vertical fonts (full name beginning with
// '@'), each face once, in the reverse order of enumeration.
struct enumeratedFont {
    std::string fullName;
    std::string face;
    int type = 0;
};
std::vector<std::string> fontFaceOptions(const std::vector<enumeratedFont>& fonts);

enum class gridItemKind { color, lineWidth, lineStyle, fontName, dropDown };

// One cell: its value and its options (the texts of its drop-down list). A colour cell's value is
// a colour or gridNoColor; width and style cells hold whole numbers; font and drop-down cells any
// value given by their creator.
class gridItem {
public:
    using value_type = std::variant<int64_t, std::string>;

    gridItem(gridItemKind kind, value_type value);
    // A font cell with the faces offered by the system.
    static gridItem fontCell(const std::string& face, const std::vector<enumeratedFont>& fonts);

    gridItemKind kind() const { return kind_; }
    const value_type& value() const { return value_; }
    int64_t number() const;
    std::string text() const;
    const std::vector<std::string>& options() const { return options_; }
    void addOption(const std::string& text) { options_.push_back(text); }

    // A choice from the drop-down list becomes the value (numbers for width and style cells);
    // false for an index outside the list or on a colour cell (which has no list). Cells are
    // chosen, never typed.
    bool choose(int index);

private:
    void set(value_type v);
    gridItemKind kind_;
    value_type value_;
    std::vector<std::string> options_;
};

} // namespace capture
