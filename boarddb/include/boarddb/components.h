// Components: placed footprints (record kind 10, CompRec).
#pragma once

#include "boarddb/comp_rec.h"
#include "boarddb/export.h"

#include <cstdint>

BOARDDB_API int32_t CompCreate(void);
BOARDDB_API void CompDelete(int32_t id);
BOARDDB_API void CompGet(int32_t id, void* buffer);
BOARDDB_API void* CompGetPtr(int32_t id);
BOARDDB_API void CompPut(int32_t id, const void* record);
BOARDDB_API int32_t CompFind(const char* name);
BOARDDB_API int32_t CompFindUID(int32_t uid);
BOARDDB_API int32_t CompSort(int32_t id);
BOARDDB_API int32_t CompSymNext(int32_t id, int32_t footprint);
BOARDDB_API int32_t CompGetPinPadstack(int32_t id, int32_t pin);
// The pad at exactly (x, y) on the layer (0: any), searching components after *comp.
BOARDDB_API int32_t PadFind(int32_t x, int32_t y, int32_t layer, int32_t* comp, int32_t* pin);
// padOut: the pad (SymPad) in board coordinates; locOut: a CompPadLocRec.
BOARDDB_API void CompPadLoc(int32_t id, int32_t pin, int32_t layer, void* padOut, void* locOut);
BOARDDB_API void CompPadRot(int32_t x, int32_t y, const void* padLayer, int32_t angle, int32_t* left,
                            int32_t* bottom, int32_t* right, int32_t* top);
BOARDDB_API void CompOut(const void* record, const char* label);

// Placement services over all components.
BOARDDB_API void CompRecalc(void);
BOARDDB_API void CompAutoSpread(void);
BOARDDB_API void CompAutoSpreadAlt(void);
BOARDDB_API void CompTextCopy(int32_t id);
BOARDDB_API void CompTextDelete(int32_t id);
// Type selectors of CompAnyNextEligible and CompAnyInAlt.
inline constexpr int32_t CompSelectOrdinary = 0;
inline constexpr int32_t CompSelectFreeVias = 1;
inline constexpr int32_t CompSelectTestPoints = 2;
inline constexpr int32_t CompSelectFreeViasOrTestPoints = 3;
inline constexpr int32_t CompSelectJumpers = 4;
BOARDDB_API int32_t CompAnyNextEligible(int32_t type);
BOARDDB_API int32_t CompAnyInAlt(int32_t type);
BOARDDB_API int32_t CompPickValid(const void* record);
BOARDDB_API int32_t CompIsOffBoard(void* record);
