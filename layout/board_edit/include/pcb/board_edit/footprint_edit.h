#pragma once
// The footprints pane's copy and delete: a footprint held in the open level (kind 8, the entry's
// value the selected pad: 0 the whole footprint) is copied under the next free name with its
// obstacles and texts, or one of its pads copied; a pad is deleted with every component's pin on
// it leaving its net and the later pins (their nets, their attached obstacles) moving down one;
// a whole footprint is deleted only when nothing uses it.

namespace pcb {

// 1 kept, 0 refused or cancelled (nothing changed).
int FootprintCopy();
int FootprintDelete();

// Pad `pad` leaves the footprint in the open edit level, and every component that uses it: pins
// on it leave their nets, later pins (their connection ends) move down one; obstacles attached to
// it go, those of later pads move down one.
void FootprintDeletePad(int footprint, int pad);

// 31208 copy, 31210 delete when a footprint is held; 1 handled.
int FootprintPaneCommand(int command);

} // namespace pcb
