#pragma once
// The wizard pages' symbol pictures as windows: the owner-drawn button of a shown page gets
// the symbol drawn to fill it (the drawing environment zoomed to the symbol, not one unit a
// pixel), as a bitmap on the button.

#include <wx/bitmap.h>

namespace capture {

class symdef;

// The symbol drawn to fill a bitmap of the size (empty white for no symbol).
wxBitmap wizardSymbolBitmap(const symdef* symbol, int width, int height);

// Installs the painter of the pictures (after installWxDialogs); removes it again.
void installWizardPictures();
void removeWizardPictures();

} // namespace capture
