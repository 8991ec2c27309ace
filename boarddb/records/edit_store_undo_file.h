// The undo file of the edit store: a large operation saves the whole design first, and the
// next undo swaps the saved design back in.
#pragma once

#include <cstdint>

namespace boarddb::rec {

// Run by every AltPush: unless an undo file was just written, forgets it.
void undoFileOnPush();
// Whether the next undo comes from the undo file.
bool undoFromFile();
// Swaps the design with the one in the undo file (nothing when there is none).
void undoFromFileSwap(int32_t gridFlag);

} // namespace boarddb::rec
