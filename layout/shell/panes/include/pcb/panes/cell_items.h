#pragma once
// The cells of the spreadsheet panes: what one field of one record shows, how the text a
// designer types becomes its value (or is refused), and the drop-down lists built from the
// design when an edit starts. A cell's field number is the string-table number of its column's
// header; the pane writes a changed cell back by that number.

#include <cstdint>
#include <string>
#include <vector>

namespace pcb::panes {

enum class CellType {
    Text,     // a text; `valueKind` says which typed texts are accepted
    Number,   // a 32-bit number typed as decimal digits; `valueKind` 1 or 2
    Coord,    // a length or position in base units, shown in the design's display units
    Rotation, // minutes of arc, shown as degrees (and minutes)
    Check,    // a check box
    Colour,   // a stored colour 0x00BBGGRR in `value`, shown as a swatch, typed as "#RRGGBB"
};

// The drop-down lists a text cell offers.
enum class CellList {
    None,
    Layers,
    Nets,
    Packages,
    Clusters,
    TextTypes,
    ShapeKinds,
    Hatches,
    PinShapes,
    LayerTypes,
    Padstacks
};

struct SheetCell {
    CellType type = CellType::Text;
    int field = 0;        // the header's string number, also the write-back's field number
    int valueKind = 0;    // Text: 3 any text, 4 not empty; Number: 1 any number, 2 not negative
    bool signedValue = 1; // Coord: positions take a minus, lengths do not
    CellList list = CellList::None;
    bool allowEdit = true; // the cell can be edited at all
    bool enabled = true;   // shown active (a fixed or locked part's cells are not)
    bool hideValue = false;
    std::string text;   // Text
    int32_t value = 0;  // Number, Coord, Rotation
    bool check = false; // Check

    bool operator==(const SheetCell& o) const {
        return text == o.text && value == o.value && check == o.check;
    }
};

SheetCell textCell(int field, int valueKind, const std::string& text, CellList list = CellList::None);
SheetCell numberCell(int field, int valueKind, int32_t value);
SheetCell coordCell(int field, bool signedValue, int32_t value);
SheetCell rotationCell(int field, int32_t minutes);
SheetCell checkCell(int field, bool on);
SheetCell colourCell(int field, uint32_t colour);

// What the cell shows.
std::string displayText(const SheetCell& cell);
// Takes the typed text as the cell's new value; false (the cell unchanged) when the text is
// refused. Texts lose their trailing blanks. A rotation the engine's parser refuses has shown
// the parser's message; other refusals show nothing here.
bool acceptText(SheetCell& cell, const std::string& typed);
// The entries of a list, from the open design, in the order the lists offer them.
std::vector<std::string> dropDownList(CellList list, bool footprintView);

// The design's texts the lists and cells share.
std::string layerNameOrGlobal(int layer);      // "Global Layer" for 0
std::string textTypeName(int type);            // Free, Reference Designator, Part Value ...
int textTypeFromName(const std::string& name); // -1 when none
struct ShapeKindName {
    int kind;
    const char* name;
};
const std::vector<ShapeKindName>& shapeKindNames();

} // namespace pcb::panes
