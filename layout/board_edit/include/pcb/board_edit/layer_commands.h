#pragma once
// The layer list's commands on the layers held in the working set (the layers pane's selection):
// add a layer as a copy of the selected one, delete the selected layers, unroute every segment
// on them (or only the unlocked ones), and the jumper commands (jumpers.h).

#include "pcb/commands.h"

#include <vector>

namespace pcb {

namespace layercmd {
inline constexpr int ContextMenu = cmd::ContextMenu, InsertJumpers = cmd::InsertJumpers,
                     Unroute = cmd::UnrouteAll, UnrouteUnlocked = cmd::UnrouteUnlocked;
inline constexpr int Add = cmd::Add, Delete = cmd::Delete, DeleteJumpers = cmd::DeleteJumpers,
                     MenuInit = cmd::MenuInit;
} // namespace layercmd

// One of the commands above for the held layers: 1 handled, 0 not a layer command.
int layerCommand(int command);

// A copy of the first held layer under the next free name and nickname, with the model's pads,
// net layers and strategy values, as layer count + 1. One undo step. 1 added; 0 refused (no
// layer held, 30 layers) with nothing changed.
int layerAdd();

// Deletes the held layers after the designer's OK, with what lies only on them. Refused when
// no layer is held or fewer than two layers would remain. 1 deleted, 0 refused or cancelled.
int layerDeleteSelected();

// Unroutes every segment on the held layers (keepLocked: not the locked or latched ones): its
// layer and the vias at both its corners go, unrouted runs become one. One undo step. The
// number of segments unrouted, -1 refused (no layer held).
int layerUnroute(int keepLocked);

// The layers held in the working set (not those it creates or deletes), in the order held.
std::vector<int> heldLayers();

} // namespace pcb
