#pragma once
// The bundled three-page preamplifier (examples/preamp) as a schematic file, drawn through the
// document code as the editor draws it, over its hand-written libraries preamp.slb and
// preamp.plb.

#include <string>

namespace capture {
class part;
}

namespace capture::test {

// Each text of the part that its symbol has too takes the symbol's place, size and alignment.
void placeTextsAsTheSymbolHasThem(part& p);

// Writes preamp.sch into the folder, copying the two libraries from the bundled example when the
// folder is another; answers "" or what failed.
std::string writePreampExample(const std::string& folder);

} // namespace capture::test
