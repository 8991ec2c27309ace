#pragma once
// Where a main frame opens, given the rectangle kept from the last run (which may be missing or
// damaged: a hand-edited registry file, a monitor since unplugged) and the work areas of the
// screens now attached. No toolkit here: the window back end passes the screens in.

#include "platform/window_placement.h"

#include <optional>
#include <vector>

namespace platform::ui {

// The saved rectangle when it is usable, else the default size centred on the first screen:
// - a rectangle with no area, an inverted one, or one smaller than 200 x 150 is not usable;
// - one larger than every screen is shrunk to the work area of the screen it lies most on;
// - one whose title strip (its top 24 pixels) shows less than 64 x 16 pixels on every screen is
//   not usable (off screen);
// values far outside any screen (billions) are treated as off screen, never wrapped.
// Without screens the saved rectangle is taken as it is when usable, else the default at 0, 0.
WindowRect placeOnScreen(const std::optional<WindowRect>& saved, const std::vector<WindowRect>& screens,
                         int defaultWidth, int defaultHeight);

// A show command read from the registry: maximised (3) stays, anything else opens normal (1).
int sanitisedShowCommand(int saved);

} // namespace platform::ui
