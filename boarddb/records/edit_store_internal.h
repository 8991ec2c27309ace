// What the record modules and the library's other modules call in the layered edit store.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace boarddb::rec {

struct RecordsState;

// Whether the open edit level holds the object.
bool altHeld(int32_t kind, int32_t id);
// The record the open edit levels hold for the object, read in place; null when they hold none.
const uint8_t* altHeldRecord(int32_t kind, int32_t id);
// Entries of the kind follow a renumbering of its ids by table[old] (count entries); an entry
// whose object was deleted (its new id above newCount) is detached from that number.
void altRenumber(int32_t kind, const int16_t* table, int32_t count, int32_t newCount);
// The same for a table that keeps every id but those listed in `moved` (each of them in
// 1..count): only the entries that carry a moved id, or whose kind names objects of `kind`,
// are visited, with the same result.
void altRenumberMoved(int32_t kind, const int16_t* table, int32_t count, int32_t newCount,
                      std::span<const int32_t> moved);

// Saving and loading a whole design, given by the record-file module: save writes the active
// design to the path (1 written), load reads the path into a new active database (1 loaded).
// The undo file of the edit store works only once they are set.
struct DesignFileIo {
    int32_t (*save)(const char* path);
    int32_t (*load)(const char* path);
};
void setDesignFileIo(const DesignFileIo& io);

// Shifts or scales a record of the kind in place (the transform that AltApplyTransform is given).
using AltTransform = std::function<void(int32_t kind, void* record)>;
// Applies a design shift or scaling to the images the store keeps for a kind, so that an undo
// after the design moved puts back moved records. Refused while a level is open.
void AltApplyTransform(const AltTransform& transform, int32_t kind, int32_t dx, int32_t dy, double factor);

} // namespace boarddb::rec
