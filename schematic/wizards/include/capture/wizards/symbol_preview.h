#pragma once
// The symbol pictures of the wizard pages: a symbol drawn to fill the current drawing
// environment's visible area, with a margin of a tenth of its size (at least 2 units), pins and
// texts included. The caller makes the environment current and brackets the drawing.

namespace capture {

class drawenv;
class symdef;

// Fills the background, then draws the symbol (nothing more without one).
void drawSymbolPreview(drawenv& env, const symdef* symbol);

} // namespace capture
