#pragma once
// The placeholder that stands for a symbol no library holds: a part read from a page whose
// symbol is missing (its library was moved away) is bound to the symbol named "UNKNOWN". A
// library that holds a symbol of that name is searched first. The program offers a built-in
// one besides, a plain box without pins, so that a design whose library is missing still opens
// with every part shown; engine runs without the program find none and fail as before (2823).

namespace capture {

class symdef;

// Offers (or withdraws) the built-in "UNKNOWN" symbol for the rest of the run.
void offerBuiltInUnknownSymbol(bool offered);
// The built-in "UNKNOWN" symbol while it is offered, else null. Made once, owned by a library
// of its own that no list holds.
symdef* builtInUnknownSymbol();

} // namespace capture
