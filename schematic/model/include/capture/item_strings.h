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

// Junctions, wires, buses and ports.
inline constexpr int oddJunction = 2806;
inline constexpr int invalidConnection = 2809;
inline constexpr int junctionFormat = 2818;
inline constexpr int invalidCopperFormat = 2822;
inline constexpr int pinNotFound = 2852;
inline constexpr int reconnecting = 2853;
inline constexpr int emptyCopper = 2859;
inline constexpr int pinMoved = 2877;
inline constexpr int pinRenamed = 2878;
inline constexpr int obsoleteBusKept = 2879;
inline constexpr int instanceEditRefused = 2886;
inline constexpr int labeledWiresMerged = 2940;
inline constexpr int resultingLabel = 28818;
inline constexpr int unusedLabel = 28817;

// The net label checks of wires, buses and ports; each answers the first code that applies.
inline constexpr int labelInUse = 2824;
inline constexpr int wireLabelManySignals = 2825;
inline constexpr int wireNotInBus = 2834;
inline constexpr int badBusLabel = 2835;
inline constexpr int portWidthDiffers = 2837;
inline constexpr int badWireLabel = 2838;
inline constexpr int labelWithSpaces = 2890;
inline constexpr int unlabeledPort = 2908;
} // namespace itemerr

// Registers the texts of the item messages (once; later calls do nothing).
void registerItemStrings();

} // namespace capture
