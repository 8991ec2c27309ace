#pragma once
// The symbol pictures of the wizard pages: a symbol drawn to fill the current drawing
// environment's visible area, with a margin of a tenth of its size (at least 2 units), pins and
// texts included. The caller makes the environment current and brackets the drawing.

#include "graphics/geometry.h"

#include <functional>

namespace capture {

class dialog;
class drawenv;
class symdef;

// Fills the background, then draws the symbol (nothing more without one). A window environment
// (which draws one unit a pixel until zoomed) is zoomed and centred so that the symbol fills
// the client area of that many pixels.
void drawSymbolPreview(drawenv& env, const symdef* symbol, const zpoint& client = {});

// A page's symbol picture: an owner-drawn button of the page shows the symbol (null: an empty
// picture). The window layer installs what paints it (wizards/wx); without one nothing is
// drawn, as in headless runs.
using symbolPictureSink = std::function<void(dialog& page, int buttonId, const symdef* symbol)>;
// Installs the sink; answers the previous one.
symbolPictureSink setSymbolPictureSink(symbolPictureSink sink);
void showSymbolPicture(dialog& page, int buttonId, const symdef* symbol);

} // namespace capture
