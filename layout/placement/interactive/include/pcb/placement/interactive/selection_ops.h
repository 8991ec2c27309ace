#pragma once
// Placement commands on the components of the working set: rotate, mirror to the other side,
// move to the side of a layer, fix or lock, unplace.

#include <cstdint>
#include <vector>

namespace pcb::place {

// mode 1 turns the selection about its centre, any other about its lower-left pad corner.
void UpRotate(int mode);
// Mirrors every eligible component but those listed.
void UpMirror(const std::vector<int32_t>* leaveOut = nullptr);
// Commands above 30640: the layer whose short name is exactly "TOP" or "BOT"; 1 when handled.
int sideByLayer(int layer);
// What every command on the held parts ends with: the pairs, the drag origin and the selection
// afresh, and the command's level closed into the held parts' level.
void afterSelectionChange();
// 30160 fix, 34504 lock (the caller commits).
void fixOrLock(int command);
// Unplace Part: the held components spread off the board, their connections unrouted (cut back
// to their two ends), as one undo step; then the done marks of the placement passes and of the
// routing sweeps' passes are cleared so that the next batch runs every enabled pass again.
// 0 with the message when nothing is held.
int UnplaceWorkingSet();
// Unplace All: every component inside the board outline's extents (not fixed; locked ones after
// the question) taken and unplaced; 0 when none was there.
int UnplaceAll();

} // namespace pcb::place
