#pragma once
// The properties of texts: the row that holds one text's values (or the merged values of
// several) and the field edits that write a changed value into a text record in memory, shared
// by the properties bar and the text pane. Positions are on the board: a component's text shows
// its component's origin plus its offset, less the design origin.

#include "pcb/panes/cell_items.h"
#include "pcb/panes/part_fields.h"

#include <cstdint>
#include <string>

namespace pcb::panes {

struct TextRow {
    RowField<std::string> text;
    RowField<int32_t> type, layer, x, y, lineWidth, height, rotation, radius, charRotation, charAspect;
    RowField<bool> mirrored;
};

namespace textfield {
inline constexpr int Text = 226, Type = 227, X = 228, Y = 229, Layer = 230, LineWidth = 231, Height = 232,
                     Rotation = 233, Radius = 234, CharRotation = 235, CharAspect = 236, Mirrored = 237;
}

void FillTextRow(const uint8_t* text, TextRow& row);
void MergeTextRow(TextRow& row, const TextRow& other);
// The footprint name a "Footprint Name" text shows: its owner's footprint, else "&FP".
std::string textOwnerFootprintName(const uint8_t* text);
// Applies `value` to the text record for `field`; refusals (a layer that does not exist, a size
// out of range) show the program's message and clear `accepted`.
void ApplyTextField(int field, SheetCell& value, uint8_t* text, bool& changed, bool& accepted);

} // namespace pcb::panes
