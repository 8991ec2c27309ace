#pragma once
// The part editor's picture: the edited symbol at the state's origin, the selection in the
// selection colour, the gesture in progress (the object being drawn, the floating pin, the
// rubber rectangle) and the drag image of a moving selection. Drawn whole into the current
// drawing environment at every paint, so nothing depends on inverting pixels twice.

#include "graphics/geometry.h"

namespace capture {

class symState;

void drawSymbolEditor(const symState& state, const zbox* clip);

// The whole symbol (box, graphics, texts, pins) with its origin at the point; for prints and
// exports.
void drawSymbolAt(const symState& state, const zpoint& at);

} // namespace capture
