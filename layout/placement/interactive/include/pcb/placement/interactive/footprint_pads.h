#pragma once
// Pad editing in the footprint editor: the footprint being edited is held by component 1 of the
// editing database. The pin tool picks several pads into the pick list (one pick replaces it,
// an additive pick or a box adds to it); the obstacles linked to the picked pads come along.
// The picked pads move with the pointer (after 30402), turn a quarter turn (30224), are
// duplicated (31208 with pads picked) or deleted (31210); 31208 with nothing picked adds a pad
// after the last. A plain pick drops the edit, asking first when a picked pad touches another.

#include "pcb/footprints/pick_list.h"

#include <cstdint>
#include <vector>

namespace pcb::place {

// The engine's list of picked pads.
fp::PickList& padPicks();
// Whether picked pads follow the pointer (set by 30402, an add or a duplicate).
bool padsFollow();
void setPadsFollow(bool on);

// Draws the picked pads by `type`: 5 highlighted, 4 the highlight taken off (erased when it was
// on), 2 erased, 1 drawn; 3 (and 0) after the view was drawn again: a highlight drawn again,
// anything else drawn normally.
void UpHighlightPins(int type);
// How the picked pads were last drawn: 0 normally, 1 drawn, 4 off, 5 highlighted.
int padHighlightState();

// The pad of the edited footprint under the pointer into the pick list (`additive`: added to
// the list, else the list is replaced); the edit level is opened when none is. 1 when a pad was
// picked.
int pickFootprintPad(bool additive);
// Every pad whose centre lies strictly inside the box into the pick list; 1 when one was found.
int UpPickPinsInBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The obstacles linked to the picked pads into the edit level.
void UpTakePadObstacles();
// The picked pads to the pointer: the first listed one onto it, the others keeping their offsets
// from it as they were picked; their obstacles follow.
void UpMovePads();
// The picked pads turned a quarter turn on their padstacks, their obstacles about the pad centre.
int UpRotatePads();
// A pad after the last (continuing a short step, else at the pointer); it follows the pointer.
// 0 when refused (3200 pads, no padstack for pads).
int UpAddPad();
// Copies of the picked pads after the last, named up until unique; they follow the pointer.
int UpDuplicatePads();
// The picked pads deleted (the footprints pane's pad delete); then committed.
int UpDeletePads();
// 1 when no picked pad touches another pad of the footprint on a routing or reference layer.
int UpCheckPadSpacing();
// 1 when none of the `listed` pads of the footprint record touches another of its pads there.
int padsClearOfOthers(const uint8_t* footprint, const std::vector<int>& listed);
// 1 when the edited footprint holds more pads in the edit level than in the database.
int UpPadsAddedPending();
// Ends the pad edit keeping it (with `check` the spacing question first: No keeps it open and
// answers 0); every component of the footprint follows. One undo step.
int UpPinEditCommit(int check);
// Ends the pad edit and throws it away.
void UpPinEditCancel();
// The footprint editor's pad command (30224, 30402, 31208, 31210); 1 when handled.
int footprintPadCommand(int command);

} // namespace pcb::place
