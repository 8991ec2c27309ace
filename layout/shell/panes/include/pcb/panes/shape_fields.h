#pragma once
// The properties of shapes (the design's obstacle records: outlines, copper areas and pours,
// keep-outs and keep-ins, details): the row that holds one shape's values or the merged values
// of several, which fields a shape type has, and the field edits that write a changed value into
// an obstacle record held in memory. The properties bar uses them; the obstacles pane will.

#include "pcb/panes/cell_items.h"
#include "pcb/panes/part_fields.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pcb::panes {

struct ShapeRow {
    RowField<std::string> name;
    RowField<int32_t> type, layer, net, group, height, width, copperClearance, zOrder;
    RowField<bool> isolateAllTraces, seedOnlyFromObject, extentsDefineFill;
    RowField<int32_t> hatch, fillClearance, hatchAngle;
    RowField<std::string> refDes, pinName;
};

// Field numbers of the shape properties (the labels' string numbers).
namespace shapefield {
inline constexpr int Name = 192, Layer = 193, Type = 194, IsolateAllTraces = 195, SeedOnlyFromObject = 196,
                     ExtentsDefineFill = 197, Width = 198, ZOrder = 199, CopperClearance = 223, Height = 224,
                     Net = 800, Group = 907, Hatch = 929, FillClearance = 937, HatchAngle = 938, RefDes = 939,
                     PinName = 940;
}

// An empty row: type "Other", no net, nothing mixed.
ShapeRow emptyShapeRow();
void FillShapeRow(ShapeRow& row, const uint8_t* obstacle);
void MergeShapeRow(ShapeRow& row, const ShapeRow& other);

// Whether the item of `field` is enabled for a shape of `type`; nothing for the items whose state
// the type does not decide.
std::optional<bool> shapeFieldEnabled(int field, int type);

std::string ShapeTypeName(int type);               // "Other" for a type without a label
int ShapeTypeFromName(const std::string& text);    // 22 ("Other") when no label matches
std::string HatchPatternName(int hatch);           // "Line", "Cross Hatching", "Solid", else ""
int HatchPatternFromName(const std::string& text); // 1, 2, 4; 0 when none
std::string NetNameOrAnyNone(int net);             // "Any Net" for 0, "No Net" for -32767

// Applies `value` (already accepted by its cell rules) to the obstacle record for `field`;
// `value` may be normalised (an upper-cased name). A name another shape holds and a hatch angle
// outside 0..180 are refused without a message; a type, layer or net the design does not know and
// values the record cannot hold are refused with one.
void ApplyShapeField(int field, SheetCell& value, uint8_t* obstacle, int16_t id, bool& changed,
                     bool& accepted);

} // namespace pcb::panes
