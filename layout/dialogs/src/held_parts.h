#pragma once
// What the part and free via dialogs share: the held records, how their fields read, and the
// via padstacks they offer.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pcb::dialogs {

// The component as the working set holds it.
std::vector<uint8_t> heldRecord(int16_t id);
// The text of a name id; "" for none.
std::string nameOf(int32_t id);
bool sameIgnoringCase(const std::string& a, const std::string& b);
// A coordinate typed relative to the datum: the board coordinate, or nothing when it does not
// read as a length or lies where the database's extents would overflow.
std::optional<int32_t> coordinateOf(const std::string& text, int32_t datum);
// The group typed: nothing for an empty field; false (after the message) when it is no whole
// number from 0 to 32000.
bool groupOf(const std::string& text, std::optional<int16_t>& group, std::string& refusal);

// A part being added whose origin does not lie inside the design's extents (the datum at the
// board's corner, where a part with nothing to copy starts) is moved, with its extents, to the
// centre of the design, on the display grid; it is put back into the open level.
void CompCenterInView(int16_t comp);

// Whether the padstack has a pad on some layer of the design, and its name.
bool padOnSomeLayer(int padstack);
std::string padstackName(int padstack);

} // namespace pcb::dialogs
