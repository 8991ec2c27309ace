#pragma once
// Copying footprints and padstacks, with their obstacles and texts, from one open database into
// another, converting lengths between their base units and mapping layers by name; and the
// conversion those copies use. Every operation makes the database that was active when it was
// called active again.

#include "boarddb/export.h"

#include <cstdint>

// Takes the two databases' unit settings for ScaleBase; logs a message when their units differ
// by more than one percent.
BOARDDB_API void SetDatabaseConversion(uint8_t source, uint8_t target);
// A length or coordinate of the source in the active (target) database's base units, snapped to
// the target's unit count.
BOARDDB_API int32_t ScaleBase(int32_t value);
// The first layer of database b whose name, nickname or library name equals (ignoring case) the
// same name of layer `layer` of database a; 0 when none.
BOARDDB_API int16_t MapTargetLevToSourceLev(uint8_t a, int32_t layer, uint8_t b);

// The padstack record of the source into the target: the id there (an equal padstack of the
// name, a new one under "name_1", "name_2", ..., or with `replace` the one of the name).
BOARDDB_API int32_t DbCopyThru(uint8_t source, const void* padstack, uint8_t target, int32_t replace);
// The footprint record (its padstack ids already the target's) as a new footprint of the target.
BOARDDB_API int32_t DbCopySym(uint8_t source, const void* footprint, uint8_t target);
// The obstacle or text record into the target, once per layer that matches its own; the id of
// the last one created, 0 when none.
BOARDDB_API int32_t DbCopyObs(uint8_t source, const void* obstacle, uint8_t target);
BOARDDB_API int32_t DbCopyText(uint8_t source, const void* text, uint8_t target);
// A footprint with its padstacks, obstacles and texts; with `fromComponent` also the board's
// obstacles and texts, moved into the footprint's frame by the first component that uses it.
BOARDDB_API int32_t DbCopyFootprint(uint8_t source, int32_t footprint, uint8_t target, int32_t fromComponent);

// Turns the active design into a footprint library: private copies fold back into their source
// footprints or become footprints of their own, components' graphics move to their footprints,
// and the components and nets go.
BOARDDB_API void DbFixupLibrary(void);
