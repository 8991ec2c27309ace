#pragma once
// BoardDb bound once per process for the drivers of board files, as a batch run binds it (no
// message box waits), with a design of its own open as the programs always have one. A fatal
// error of the library aborts: a damaged file must be refused, never end the program.

#include <cstdint>

namespace fuzz {

// The board design that is active between inputs.
uint8_t bindBoardDb();

} // namespace fuzz
