#pragma once
// Puts the attribute dialogs behind the items' edit operations: the Properties list, the single
// value ("Label"), the reference designator, the duplicate-value choice of a net join, the
// attribute list of a block pin, and a symbol's views (Select View, Edit Views). The program
// calls it once at start-up.

namespace capture {

void installOptionDialogs();

} // namespace capture
