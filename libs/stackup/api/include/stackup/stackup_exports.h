#pragma once
// LayerStackEditor's exports: the stackup editor dialog on the host's design or on a design
// file; the renaming and deletion questions of the board stackup drawing; and a windowless
// editor that loads the active design's stackup, draws its cross-section into a Cairo context
// and writes it back. Every call works on BoardDb's active database of the calling process.

#include "stackup/stack_rect.h"

#include <cairo.h>

#define STACKUP_API __attribute__((visibility("default")))

namespace stackup {
class CLayerStackEditor;
} // namespace stackup

extern "C" {

// The editor dialog, modally. mode 1 edits the active design (designFile may be null); mode 0
// loads designFile and saves it back. analyze: the host's analysis before a save, or null. A
// design that cannot be opened is "File not found.".
STACKUP_API void launchLayerStackEditor(const char* designFile, int mode,
                                        int (*analyze)(int, int, int, int, int));
// The design was saved under a new name: the file name in the board stackup drawing's texts
// follows.
STACKUP_API void EditStckCompSaveAs(const char* oldPath, const char* newPath);
// Asks whether deleting the stackup drawing also deletes the stored stackup (Yes deletes it);
// 0 for Cancel.
STACKUP_API int AskStackCompDeletion(void);
// A windowless editor on the active design, in *out; null when there is no active design.
STACKUP_API void initStackUpData(stackup::CLayerStackEditor** out);
// Draws its cross-section into the rectangle, which becomes the area drawn.
STACKUP_API void drawStackUpData(stackup::CLayerStackEditor* editor, cairo_t* dc, stackup::StackRect* rect);
STACKUP_API void destroyStackUpData(stackup::CLayerStackEditor* editor);
// Writes its stackup (and the layer table) back into its design.
STACKUP_API void saveStackUpData(stackup::CLayerStackEditor* editor);
}
