#pragma once
// What the placing commands and the marker commands share.

#include "capture/shell/recent_parts.h"

#include <string>
#include <vector>

namespace capture {

class mrpList;
class schematic;

// recentParts() (recent_parts.h): the chooser's proposal; its library-changed mark tells the
// part browser that a library gained a symbol.
// The texts of the placing and marker messages, registered on first use.
void registerPlacingStrings();
// The names of the symbols of the schematic's libraries (and the global list), sorted; with a
// type letter only symbols of that type.
std::vector<std::string> libraryNames(const schematic& sch, char typeFilter);

namespace placemsg {
inline constexpr int offPage = 2631;
inline constexpr int markerMissing = 2613;
inline constexpr int notAMarker = 2614;
inline constexpr int connectFirstSide = 29010;
inline constexpr int connectSecondSide = 29011;
inline constexpr int searchingMarkers = 29105;
inline constexpr int resultsOutOfDate = 29082;
} // namespace placemsg

} // namespace capture
