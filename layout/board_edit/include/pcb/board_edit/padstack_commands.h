#pragma once
// The engine side of the padstacks pane: the pane puts its selection into the open level as
// padstack entries (record kind 7) whose tag says what of the padstack is selected (0 the whole
// padstack, a layer number one layer row, -1 several layer rows). From there a padstack is
// copied under the next free name, checked before the pane deletes it or one of its layers, and
// the pads of one layer are copied to another with an oversize ("Copy Padstack Layer").
// Refusals show a message and change nothing.

#include <string>

namespace pcb {

// The text of a padstack message: the catalogue's when it has the number, else our wording.
std::string padstackMessage(int id);

// The last padstack entry of the open levels (walked from the end): its id and tag; false
// when the levels hold none.
bool heldPadstack(int& id, int& tag);

// Builds the copy in a fresh level (the levels open before are discarded): a copy of the held
// padstack, or the database's default padstack record when none is held, as padstack count + 1 under the held name counted up ("12" -> "14" when "13" exists).
// 1 built; 0 refused (a whole via, a design of 1000 padstacks, a bad selection).
int PadstackCopyPrepare();
// Prepares and keeps the copy as one undo step; 1 when a padstack was added.
int PadstackCopy();
// Clears bit 0x80 of every pad's flags of the padstacks the open levels hold.
void PadstackClearMarks();
// 1 when the held padstack may be deleted: no via of the design, no footprint pad uses it,
// and the designer confirmed. A refusal cross-probes a footprint's use.
int PadstackDeleteCheck();
// 1 when the held layer row may be deleted (only a layer past the design's layer count).
int PadstackLayerDeleteCheck();
// Dialog 877 "Copy Padstack Layer" over the held padstacks: the target layer's pads become the
// source layer's grown by the oversize; OK keeps the open level as one undo step, Cancel
// discards it. 1 OK.
int PadstackCopyLayerRun();
// The pads of `source` copied onto `target` of every padstack the open levels hold, each size
// grown by half the oversize (towards zero, a negative size becomes 0, all four 0 no pad).
// Puts the changed padstacks into the open level; the number changed.
int PadstackCopyLayer(int source, int target, int oversize);

// The pane's command call-back: 30061 context menu, 30030/30038 nothing, 30086 Copy Layer,
// 30090 Save to Padstack Library, 31208 copy. 1 when handled.
int PadstackPaneCommand(int command);

// What the pane calls: add or copy and install; the checks before a delete.
int AddOrCopyPadstack();
int ConfirmDeletePadstack();
int ConfirmDeletePadstackLayer();
// 30086 Copy Layer, 30090 Save to Padstack Library.
int PadstackCommand(int command);

namespace padstackctl {
// (A run-time dialog's box takes its label's number plus one: the numbers stand apart.)
inline constexpr int SourceLayer = 2603, Oversize = 2605, TargetLayer = 2607;
inline constexpr int CopyLayerDialog = 877;
}

} // namespace pcb
