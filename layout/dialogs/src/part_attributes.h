#pragma once
// The property attributes of a part (key 19, owner the component, minor the property number of
// the SYMATTR section): its value and its height, written through the open edit level.
#include <cstdint>
#include <string>

namespace pcb::dialogs {

// The value attribute: `value` a name id (0 for none).
void putPartValue(int16_t comp, int32_t value);
// The height attribute (COMPHEIGHT) from a place outline's width: millimetres in a metric design
// (or one whose unit attribute asks for them), else mils, "%.7f"; a width not above one display
// unit counts as 0.
void putPartHeight(int16_t comp, int32_t width);
// The height attribute the part has, written again with its numbers other than the text cleared;
// nothing when the part has none.
void rewritePartHeight(int16_t comp);

} // namespace pcb::dialogs
