#pragma once
// The object highlight: one object of the design (chosen in a pane or by a tool) drawn in the
// highlight colour (on) or back in its normal colours (off), with a one-line description in the
// window's prompt. The engine keeps which object is highlighted (pcb/selection.h); making a
// view current installs HighlightDraw as the engine's highlight painter.

#include "pcb/selection.h"

namespace pcb {

void HighlightPadstack(const HighlightRecord& object, int on);
void HighlightFootprint(const HighlightRecord& object, int on);
void HighlightPackage(const HighlightRecord& object, int on);
void HighlightComponent(const HighlightRecord& object, int on);
void HighlightNet(const HighlightRecord& object, int on);
void HighlightObstacle(const HighlightRecord& object, int on);
void HighlightText(int on, const HighlightRecord& object);
void HighlightError(int on, const HighlightRecord& object);
// By the object's kind.
void HighlightDraw(const HighlightRecord& object, int on);

} // namespace pcb
