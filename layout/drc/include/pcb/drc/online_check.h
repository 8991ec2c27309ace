#pragma once
// The on-line rule check: after an edit, the working set of the open edit level is checked on a
// scratch level and what it finds becomes on-line markers, which the next edit takes away. The
// check reports; its callers refuse an edit by undoing its level.

#include <cstdint>

namespace pcb {

// The on-line state: the marker count when the last on-line check began (-1 before the first),
// how many markers it made, and whether they are shown.
struct OnlineState {
    int32_t mark = -1;
    int32_t lastCreated = 0;
    int shown = 0;
};
OnlineState& onlineState();

// type 0, 1: remove the last check's markers only; 2, 3: check; 4, 5: remove, then check (odd
// types toggle their drawing). Returns the design's marker count after a check, else 0.
// `toolFlags` are the current tool's flags (bits 0x1, 0x2 skip the placement check).
int OnlineDrcCheck(int type, int skipConnCheck, int toolFlags = 0);
// Removes (remove 1) or shows (0) the markers numbered mark + 1 .. lastId.
void OnlineDrcShowErrors(int remove, int32_t lastId, int type);
// Removes the markers that name the connection; 1 when none was removed.
int SteerClearErrors(int32_t connId);

} // namespace pcb
