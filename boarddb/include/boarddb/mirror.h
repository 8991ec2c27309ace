#pragma once
// Mirroring to the other side of the board: obstacles, texts, padstacks, derived footprints and
// components with everything they own, directly or as an edit of the layered edit store.

#include "boarddb/export.h"

#include <cstdint>

// Mirrors the obstacle record across the vertical line x = axis (its layer to the mirrored
// layer, arc directions exchanged); returns the record.
BOARDDB_API void* MirrorObs(void* record, int32_t axis);
// The text record's layer becomes its mirrored layer, x becomes x - 2 d and its mirrored flag
// flips; callers pass the text's own x.
BOARDDB_API void MirrorText(void* record, int32_t d);
// The id of the mirror image of the padstack, created when no equal padstack exists.
BOARDDB_API int32_t MirrorThru(int32_t padstack);
// Mirrors a derived footprint in place (through the edit store when `edit` is set).
BOARDDB_API int32_t MirrorSym(int32_t footprint, int32_t edit);
// Moves a component to the other side with its footprint, obstacles and texts.
BOARDDB_API void MirrorComp(int32_t component, int32_t edit);
