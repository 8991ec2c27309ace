#pragma once
// Puts the attribute dialogs behind the items' edit operations: the Properties list, the single
// value ("Label"), the reference designator, the duplicate-value choice of a net join and the
// attribute list of a block pin. The program calls it once at start-up.

namespace capture {

void installOptionDialogs();

} // namespace capture
