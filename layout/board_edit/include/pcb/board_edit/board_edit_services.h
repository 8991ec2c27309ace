#pragma once
// How the dispatcher reaches the board edits: installed in front of every other service, it
// takes the commands that are its own (the held nets' commands, deleting and adding components
// with the component tool, the workspace conversion) and passes everything else on.

#include "pcb/commands.h"

namespace pcb {

// The board edit a command asks for in the present state (nets or components held, the tool);
// 1 handled, 0 not one of them.
int boardEditCommand(int command);

// Installs the board edit services in front of those installed now (on), or takes them out.
void installBoardEditing(bool on = true);

} // namespace pcb
