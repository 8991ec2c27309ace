#pragma once
// The records the shape property sheet reads and writes: the selected shapes of the working
// set, their owners and pins, and the outline moves that an attachment needs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DbRec;

namespace pcb::dialogs {

inline constexpr size_t MaxShapeNameLength = 255;

// The open design's header.
DbRec designHeader();

// An obstacle record buffer (header and every corner).
class ShapeRecord {
public:
    ShapeRecord();
    uint8_t* data() { return bytes_.data(); }
    const uint8_t* data() const { return bytes_.data(); }

private:
    std::vector<uint8_t> bytes_;
};

// The obstacle as the working set sees it; an empty record for id 0.
ShapeRecord loadShape(int16_t id);
// The positions of the working set's selected obstacle entries (not deleted), in order.
std::vector<int32_t> selectedShapeEntries();
// Whether the entry makes its obstacle (a shape being added).
bool shapeIsNew(int32_t position);
// An attribute entry id that no attribute of the working set uses (two new attributes of one
// object in one level need ids of their own).
int32_t newAttributeId();
// Keeps the first name of a renamed obstacle or component (record kind) for back annotation
// (one record per object) and notes in the design header that it holds renames.
void logRename(int32_t kind, int16_t id, int32_t uid, int32_t oldName);
// A closed kind's outline whose last corner is not its first gets the first corner again.
void closeOutline(uint8_t* obstacle);

// The component of an obstacle's owner: minus the owner, or the first component placed with
// the owning footprint; 0 for none.
int16_t owningComponent(const uint8_t* obstacle);
std::string componentName(int16_t component);
// The name of pad `pad` of the component's footprint; "-" when it has none.
std::string componentPinName(int16_t component, int32_t pad);
// The pad whose pin name is `name` or its upper case; 0 when none. In the footprint view the
// pads of the footprint being edited are meant (component 1 of its design).
int32_t findComponentPin(int16_t component, const std::string& name, bool footprintView);
// Takes the obstacle into board coordinates and gives it to `component` (its frame, owner
// minus the component) or to the board when `component` is 0 or less.
void moveToOwner(int16_t id, uint8_t* obstacle, int16_t component);

} // namespace pcb::dialogs
