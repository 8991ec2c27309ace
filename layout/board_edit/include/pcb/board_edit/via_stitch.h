#pragma once
// Via stitching: a copper area, or the drag box, filled with a matrix of free vias of one net
// (the free-via matrix settings), every new via put on the net. 30554 stitches (the drag box at
// once, else the stitch call-back waits for a picked area or a drawn box); 30556 only informs.

#include "pcb/autoroute/via_array.h"

#include "pcb/commands.h"

#include <cstdint>
#include <string>

namespace pcb {

namespace stitchcmd {
inline constexpr int Stitch = cmd::StitchVias, Placeholder = cmd::StitchViasPlaceholder;
} // namespace stitchcmd

// Completes the settings: a usable free-via footprint, a net ("GND" when the given one is none),
// a group within 0..100, default pitches of 0.1 inch. False (with `message` set) when no usable
// free via or no net can be found.
bool stitchSettingsCheck(FreeViaMatrix& m, std::string& message);

int stitchCommand();
int stitchToolCallback(int command);
// The copper area (obstacle of kind 1 with a net) under the pointer; 0 none (with a message).
int stitchPickArea();
// Fills the drag box (area 0) or the copper area with vias on the matrix net; one undo step.
// 1 done; 0 refused, declined, empty or interrupted, with no new via left behind.
int stitchFill(int area);
int stitchPlaceholder();

// The coordinate on the via grid g, halves away from zero.
int32_t stitchRound(int32_t v, int32_t g);

} // namespace pcb
