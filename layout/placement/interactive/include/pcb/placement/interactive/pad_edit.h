#pragma once
// Pad editing with the pin tool on a placed part (preference ALLOW_COMP_EDITS = 1): the held pad
// turned a quarter turn (30224), deleted (31210) or a new pad added after it (31208). The
// footprint is shared: every part that uses it changes, the connections follow the pad numbers,
// and the edit is one undo step.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pcb::place {

// Pin names that do not begin with a letter become their pad numbers, unless pad 1's begins
// with one (then nothing changes).
void renumberPinNames(uint8_t* footprint);
// Where pad n + 1 goes: continuing the step from pad n - 1 to pad n when it runs along x or y
// and is at most twice the grid; after a single pad one grid step in x; else `fallback`.
std::array<int32_t, 2> nextPadPosition(const uint8_t* footprint, int32_t gridX, int32_t gridY,
                                       std::array<int32_t, 2> fallback);
// A padstack turned a quarter turn: an identical one reused, else a new one "Pad_<id>" made;
// 0 when the padstack does not exist or no new one can be made.
int16_t turnedPadstack(int16_t padstack);
// Pad n + 1 of the footprint record: a copy of pad `from` at `at`, its name counted up from
// pad from's until no pad holds it.
void appendPadCopy(uint8_t* footprint, int32_t from, std::array<int32_t, 2> at);
// The held pad's padstack turned a quarter turn (an identical padstack reused, else a new one).
int rotatePadInEdit(int32_t comp, int32_t pad);
// The pad deleted from the part's footprint (the footprints pane's own delete): every part's pin
// on it leaves its net, the later pins and their connection ends and obstacles move down one.
int deletePadInEdit(int32_t comp, int32_t pad);
// A copy of the pad added as the last pad, at the continued step or the pointer, named up from
// the pad's name until unique. The new pad's number, 0 when refused.
int32_t addPadInEdit(int32_t comp, int32_t pad);
// A double click on the held pin takes the part's footprint for editing: the pad follows the
// pointer (`movePadToPointer`) until `dropMovedPad` keeps it (a pad dropped onto another asks
// first: No keeps it held and answers 0); every part of the footprint follows, one undo step.
int takePadForEdit(int32_t comp, int32_t pad);
bool padTakenForEdit();
void movePadToPointer();
int dropMovedPad();
void cancelMovedPad(); // the caller discards the level
// Runs a pad command of the pin tool on the held pin; 1 when handled.
int padEditCommand(int command);

} // namespace pcb::place
