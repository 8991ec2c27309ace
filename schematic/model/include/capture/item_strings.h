#pragma once
// Message numbers of the schematic items and their texts in the string table.

namespace capture {

namespace itemerr {
inline constexpr int invalidFormat = 2801;
inline constexpr int dataCorruption = 2805;
inline constexpr int invalidPartFormat = 2815;
inline constexpr int cannotFindSymbol = 2814;
inline constexpr int noUnknownSymbol = 2823;
inline constexpr int noSymbolDefinition = 2858;
inline constexpr int badPinOffset = 2860;
inline constexpr int notChangeable = 2893;
inline constexpr int symbolChanged = 2907;
inline constexpr int noSuchPinNumber = 2909;
inline constexpr int refdesWithSpaces = 2921;
inline constexpr int symbolTypesChanged = 2941;
inline constexpr int crossProbeHint = 2943;
} // namespace itemerr

// Registers the texts of the item messages (once; later calls do nothing).
void registerItemStrings();

} // namespace capture
