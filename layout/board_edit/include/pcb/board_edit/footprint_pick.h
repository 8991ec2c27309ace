#pragma once
// A footprint picked from a library taken into the design: the design's footprint of that name
// replaced by the library's (one level left open for the caller to keep or discard), added as a
// new revision "name_REVn", or added new; or, for a pick among the design's own footprints, the
// existing one. Every component of the working set must accept the picked footprint.

#include <cstdint>
#include <string>

namespace pcb {

// What the last pick gave: the footprint (0 none) and how it came (0 the design's own, 1 the
// design's replaced by the library's, 2 a new revision, 3 added new).
struct FootprintPick {
    int footprint = 0;
    int mode = 0;
};
FootprintPick& footprintPick();

// The first "name_REV1", "name_REV2", ... that no footprint of the design has.
std::string footprintRevisionName(const std::string& name);

// "Replace name": 1 replace the design's footprint, 2 add the library's as a revision; 0 cancelled.
int FootprintReplaceAsk(const std::string& name);

// Every component held in the working set (not new) accepts the footprint: no connected pin
// missing, and the designer's OK when the pad count differs. On a refusal, with deleteOnFail,
// the footprint and its obstacles and texts leave the design. 1 accepted.
int CompsCheckFootprint(int footprint, bool deleteOnFail);

// The footprint browser's call-back, with the design active: footprint 1 of the library
// database names the pick. 1 accepted (the pick in footprintPick()); 0 refused or cancelled,
// with the design as it was.
int FootprintPickCallback(uint8_t libraryDb, int existingOnly, int ok);

// "Select Footprint" for the component and free-via dialogs: the footprint browser (preset with
// a name) with FootprintPickCallback as its accept step; the footprint picked, 0 none. A
// replacement leaves its level open as the call-back does (footprintPick().mode 1).
int FootprintSelect(std::string& preset, bool existingOnly = false);

} // namespace pcb
