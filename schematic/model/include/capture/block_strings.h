#pragma once
// Message numbers of the hierarchy, the blocks and their pins, and their texts in the string
// table.

#include <string>

namespace capture {

namespace blockerr {
inline constexpr int badPinOffset = 2854;       // "Internal error - invalid pin offset"
inline constexpr int invalidBlockFormat = 2870; // the embedded symbol is not closed
inline constexpr int noLowerLevel = 2871;
inline constexpr int viewNotSchematic = 29537;
inline constexpr int duplicatePinName = 2903;
inline constexpr int ercWarnings = 2912;
inline constexpr int noPortForPin = 2922;
inline constexpr int noPinForPort = 2923;
inline constexpr int portErcMismatch = 2926;
inline constexpr int pinsTiedByOutline = 2942;
inline constexpr int noViews = 3240;
} // namespace blockerr

// Registers the texts (once; later calls do nothing).
void registerBlockStrings();

// The string-table text of the code with its "%s" places filled in order by the arguments.
std::string formatBlockMessage(int code, const std::string& first, const std::string& second);

} // namespace capture
