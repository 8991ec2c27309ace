// The undo file of the edit store: a large operation saves the whole design first, and the
// next undo swaps the saved design back in.
#pragma once

#include <cstdint>

namespace boarddb::rec {

// Run by every AltPush: unless an undo file was just written, the next install forgets it.
void undoFileOnPush();
// An outermost level was discarded: the undo file stays the next undo.
void undoFileOnDiscard();
// An edit was installed: an undo file it was to replace is forgotten.
void undoFileOnInstall();
// Whether the next undo comes from the undo file.
bool undoFromFile();
// Swaps the design with the one in the undo file (nothing when there is none).
void undoFromFileSwap(int32_t gridFlag);
// When the next undo is the undo file's, takes the last operation back for good: the file's
// design comes back (the active database is replaced) and the file is forgotten, so that no undo
// brings the operation back. True when the undo was the file's, whether or not there was a design
// to bring back; a file written by a large operation still under way is left alone.
bool undoFileTakeBack();
// The whole design was moved or rescaled (a save's shift into the workspace): the design in the
// undo file is given the same transforms when it comes back, so that it lies in the frame of the
// undo levels, which moved with the design.
void undoFileNoteTransform(double factor, int32_t dx, int32_t dy);
// How a transform is applied to the design alone (not the edit store's levels).
using UndoFileTransform = void (*)(double factor, int32_t dx, int32_t dy);
void setUndoFileTransform(UndoFileTransform apply);

} // namespace boarddb::rec
