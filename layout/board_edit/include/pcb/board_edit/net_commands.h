#pragma once
// The commands of the nets held in the working set (the nets pane's context menu): new and
// delete, the four unroutes, merging unrouted segments, the ratsnest, locking, widths, colour and
// the no-reconnect flag. Each works on the held nets' connections in the open level and keeps
// it as one undo step; without a held net it is refused with a message and nothing changes.

#include "pcb/commands.h"

#include <cstdint>
#include <vector>

namespace pcb {

namespace netcmd {
inline constexpr int MergeUnrouted = cmd::MergeUnrouted, UnrouteMiddle = cmd::UnrouteMiddle,
                     UnroutePartial = cmd::UnroutePartial, UnrouteAll = cmd::UnrouteAll;
inline constexpr int Minimize = cmd::MinimiseConnections, UnrouteUnlocked = cmd::UnrouteUnlocked,
                     AssignVias = cmd::AssignVias, LayerWidths = cmd::LayerWidths;
inline constexpr int ToggleFlag = cmd::ToggleNetFlag;
inline constexpr int ColourFirst = cmd::NetColourFirst, ColourLast = cmd::NetColourLast,
                     ClampWidths = cmd::ClampWidths;
inline constexpr int NewNet = cmd::Add, DeleteNets = cmd::Delete, LockRoutes = cmd::Lock,
                     UnlockRoutes = cmd::Unlock;
} // namespace netcmd

// 1 when the command is one of the net commands (handled, or refused when no net is held), 0
// when it is not one.
int netCommand(int command);

// The net colour of a colour command's index (0 .. 15), in the 0x00BBGGRR form.
uint32_t netColourOf(int index);

// The nets the open level holds and does not delete.
std::vector<int> heldNets();

} // namespace pcb
