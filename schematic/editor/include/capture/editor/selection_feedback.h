#pragma once
// The feedback of the selection drawn over the painted page: a frame around every selected
// item (and around the texts picked alone), the dragged items' and texts' frames at the drag
// offset with the stretched wires of the drag group, and the area frame while it is shown. It
// is drawn after every repaint of the window rather than inverted in place, so that it never
// leaves marks behind.

#include "capture/editor/rb_group.h"

namespace capture {

class drawenv;
class schSelection;

// The colours of the feedback.
inline constexpr uint32_t kSelectionColor = 0x0000ff; // red in 0x00bbggrr
inline constexpr uint32_t kDragColor = 0xff00ff;

void drawSelectionFeedback(drawenv& env, const schSelection& selection, int mode, const drag::rbGroup* group);

struct wireGesture;
// The rubber legs of a wire or bus being drawn, dotted; while rewiring also the route committed
// so far and the stretch from the kept end to the pointer.
void drawWireFeedback(drawenv& env, const wireGesture& gesture);

} // namespace capture
