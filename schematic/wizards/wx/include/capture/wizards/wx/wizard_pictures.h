#pragma once
// The wizard pages' symbol pictures as windows: the owner-drawn button of a shown page gets
// the symbol drawn to fill it (the drawing environment zoomed to the symbol, not one unit a
// pixel), as a bitmap on the button.

namespace capture {

class symdef;

// Installs the painter of the pictures (after installWxDialogs); removes it again.
void installWizardPictures();
void removeWizardPictures();

} // namespace capture
