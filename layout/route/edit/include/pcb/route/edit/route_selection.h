#pragma once
// The selected route: a Shift or Ctrl click on a route selects the held connection whole. While
// it is selected the layer commands move the run of segments at the picked corner to another
// layer, the width step changes the width of every segment (all width changes of one selection
// are one undo level), and the route menu hands it on to unrouting, the segment drag or the
// route tool; Enter steps it along the connections of its net. A further Shift or Ctrl click marks the route and ends the selection (at most
// 100 marked routes). A change that breaks the design rules is asked about first (allowed
// without a question when violations are allowed and marked).

#include <cstdint>
#include <vector>

namespace pcb {

// Selects the held connection (end 1: ends the selection instead). 1 when selected.
int SelStart(int end);
// The selection's tool call-back.
int SelTool(int command);
// The run of routed segments at the held corner moved to layer L (vias inside the run that
// join it to copper already on L go). 1 when the change was installed.
int SelLayerChange(int layer);
// Every segment gets the current route width. 1 when installed.
int SelWidthChange();
// Clears the marks; unless clearOnly, ends the selection (its width changes installed).
void SelEnd(int clearOnly);
// Steps the selection to the next (direction 1, Enter or a double click) or the previous
// (direction -1) connection of the held one's net, in the net's own order; past the net's last
// (first) connection the selection just ends. 1 when another connection is selected.
int SelNetStep(int direction);
// Marks the held connection (header flag 0x200) and ends the selection.
void SelMark();
// Whether a selection runs, and the marked connections.
bool selectionActive();
const std::vector<int16_t>& markedRoutes();

inline constexpr uint16_t kConnMarked = 0x200;
inline constexpr int kMaxMarkedRoutes = 100;

} // namespace pcb
