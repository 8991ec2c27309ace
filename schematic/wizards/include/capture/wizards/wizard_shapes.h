#pragma once
// The body shapes the symbol wizard and the Part Wizard share: the shapes library
// "wizard.slb" found along LIBPATH, and a body given to a symbol (a rectangle, a square, or a
// shape's graphics with its box and origin).

#include "capture/symlib.h"

#include <memory>
#include <string>

namespace capture {

// Loads "wizard.slb" from the first LIBPATH folder holding it: 0, else the error shown (3008
// with the name when no folder holds it, else the load error); `out` is set only on success.
int loadWizardShapes(std::unique_ptr<symlib>& out);

// Gives the symbol the body of a shape (symshape::...), its graphics replaced: Rectangle
// (10, 0)-(60, 20) in a box of 70 x 30, Square (10, 0)-(60, 50) in 70 x 60, both with the
// origin (0, 10); Other: the named shape's graphics, box and origin. False (graphics cleared)
// when the shape is not in the library or there is no library.
bool applyWizardShape(symdef& symbol, int shape, symlib* shapes, const std::string& shapeName);

} // namespace capture
