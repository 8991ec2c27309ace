#pragma once
// A part dragged from the Parts pane onto a drawing window: the text the drag carries, and the
// drop, which starts placing the part through the window's editor and puts it down at the
// point it was dropped on, as Place Part and a click there would.

#include "graphics/geometry.h"

#include <optional>
#include <string>

namespace capture {

class windowInputHandler;

// "nimbcapture-part:" and the part's name.
std::string partDragText(const std::string& name);
// The part a dragged text names; nothing for any other text (a file name, words).
std::optional<std::string> partOfDragText(const std::string& text);
// Places the part at the window pixel `at`; false when the window's editor started nothing.
bool dropPart(windowInputHandler& input, const std::string& name, zpoint at);

} // namespace capture
