#pragma once
// Obstacles and texts seen through their owners (a footprint when positive, minus a component
// when negative, 0 the board), through the generic record access: nothing here runs while no
// module of the library keeps the kind.

#include <cstdint>
#include <vector>

namespace boarddb::files {

// Whether two obstacles, or two texts, are the same object for the loader and the fix-ups:
// obstacles with the same owner, lengths, layer, kind, flags 0xF86, net and corners; texts with
// the same owner, sizes, rotation, layer, flags 0x41 and string (the string not compared when
// one of them has type 2).
bool sameObstacle(const uint8_t* a, const uint8_t* b);
bool sameText(const uint8_t* a, const uint8_t* b);

// The ids of the obstacles or texts of one owner, from its list.
std::vector<int32_t> ownedIds(int32_t kind, int32_t owner);
// The id of a stored obstacle or text identical to the record (the lowest such), 0 when none.
int32_t findSameObject(int32_t kind, const uint8_t* record);
// Deletes every obstacle and text of the owner.
void deleteOwnedObjects(int32_t owner);
// Copies the texts of every component's footprint to the component (files written before
// components had texts of their own).
void copyFootprintTextsToComponents();
// Copies one obstacle or text to a new owner, unless an identical one exists; the copy is
// named after a new unique id.
void copyObjectToOwner(int32_t kind, const uint8_t* record, int32_t owner);

} // namespace boarddb::files
