#pragma once
// Artwork mode (window mode 30834): the mode handler that takes every command the tool call-back
// leaves, its start and its refresh after edits, and the selection highlight that every artwork
// tool draws around the objects it holds in the working set.

namespace pcb {

// The mode handler: 1 when the command was consumed.
int artModeCommand(int command);
// Starts the mode: the manual route tools become the track tool, tool 0 the component tool.
int artAlloc();
// Command 30050: restarts the mode, repaints the window or repaints the working set, as the
// working set's entries ask.
void artRefresh();
// Puts every component into the working set (kind 7, a padstack changed) or those of a
// footprint (kind 8, id the footprint).
void artTouchComponents(int kind, int id);
// Op 3 draws the working set highlighted (mode 5, or 0 while it follows the pointer), op 4 erases
// that drawing, op 6 only forgets it; 1 done, 0 for another op.
int artHighlightSelection(int op);
bool artHighlightShown();
// For the first copper pour of the working set (from the last entry): draws its check markers
// (remove 0), or, when it changed, erases and deletes them (remove 1). 1 when a pour was found.
int artPourErrorMarkers(int remove);

} // namespace pcb
