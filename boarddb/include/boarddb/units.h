/*
 * Declares int32_t base-unit conversions to and from text, with byte-sized codes 0 to 6 for the
 * display units; a parsed pair comes back through the caller's two pointers.
 */
#pragma once
// Base units and the display units of the active design.

#include "boarddb/export.h"

#include <cstdint>

enum DisplayUnit : uint8_t {
    DisplayUser = 0,
    DisplayMils = 1,
    DisplayInches = 2,
    DisplayCentimetres = 3,
    DisplayMillimetres = 4,
    DisplayMicrons = 5,
    DisplayBase = 6,
};

BOARDDB_API const char* BaseToStr(int32_t value);
BOARDDB_API const char* UiUnitsFromBase(int32_t value);
BOARDDB_API int32_t UiUnitsToBase(const char* text, int32_t allowMinus);
BOARDDB_API void UiUnitPairToBase(const char* text, int32_t* x, int32_t* y);
BOARDDB_API int32_t BaseLCM(int32_t a, int32_t b);
