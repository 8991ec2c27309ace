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
// 30160 fix, 34504 lock (the caller commits).
void fixOrLock(int command);

} // namespace pcb::place
