#pragma once
// The mouse wheel's zoom of a drawing window, shared by the schematic and the part editor
// windows: both zoom by the same step and keep the drawing point under the pointer in place.

#include "graphics/geometry.h"

namespace capture {

class drawenv;

// The zoom step of one wheel notch in percent: |zoomdelta|, 20 when the setting is 0.
int wheelZoomStep();
// One notch at window pixel `pixel`: in for a positive (16-bit) `delta`, out otherwise, then
// the drawing scrolled so that what lay under the pixel lies under it again. Nothing else of
// the view changes (no view is pushed); the caller repaints and updates its scroll bars.
void wheelZoom(drawenv& env, zpoint pixel, int delta);

} // namespace capture
