#pragma once
// The commands of the nets held in the working set (the nets pane's context menu): new and
// delete, the four unroutes, merging unrouted segments, the ratsnest, locking, widths, colour and
// the no-reconnect flag. Each works on the held nets' connections in the open level and keeps
// it as one undo step; without a held net it is refused with a message and nothing changes.

#include <cstdint>
#include <vector>

namespace pcb {

namespace netcmd {
inline constexpr int MergeUnrouted = 30360, UnrouteMiddle = 30362, UnroutePartial = 30364, UnrouteAll = 30366;
inline constexpr int Minimize = 30368, UnrouteUnlocked = 30374, AssignVias = 30376, LayerWidths = 30388;
inline constexpr int ToggleFlag = 30390;
inline constexpr int ColourFirst = 30460, ColourLast = 30491, ClampWidths = 30884;
inline constexpr int NewNet = 31208, DeleteNets = 31210, LockRoutes = 34504, UnlockRoutes = 34506;
} // namespace netcmd

// 1 when the command is one of the net commands (handled, or refused when no net is held), 0
// when it is not one.
int netCommand(int command);

// The net colour of a colour command's index (0 .. 15), in the 0x00BBGGRR form.
uint32_t netColourOf(int index);

// The nets the open level holds and does not delete.
std::vector<int> heldNets();

} // namespace pcb
