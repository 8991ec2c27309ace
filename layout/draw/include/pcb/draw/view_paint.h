#pragma once
// Drawing the working set and the view. After an edit only the working set (the objects held
// in BoardDb's edit store) is repainted: the database version of each changed object is erased
// and the edited version drawn. When the view is exposed, or a view command asks for it, the
// whole design is drawn in passes that decide what lies on top, the current layer last.

#include <cstdint>

namespace capture {
class deviceContext;
}

namespace pcb {

struct PrintPage;

// Working set.
void PaintAlt();
void PaintOriginal();
void PaintAltLast();
void DrawAlt(int mode);
void DrawAltLevel(int mode);

// View.
void ViewPaint();
void PrintWindow();
// The current view's whole window drawn on a printer's page of `pixelsX` x `pixelsY` pixels:
// for the time of the page the view's canvas draws on `page` with the page's transform (the
// design's rectangle the page shows, clipped to the view's own rectangle), and gets its device,
// transform and rectangle back afterwards. False without a current view.
bool PrintViewPage(capture::deviceContext& page, const PrintPage& layout, int32_t pixelsX, int32_t pixelsY);
int ViewCommand(int command);
int ViewOpen();
void ViewClose();
void ViewTablesCheck();
void ThermalLayerUpdate();
void PadstackLayersUpdate();
void DrillLayerFind();
void ViewBlank();
void ViewRedrawAll();
void ViewRedrawLayer(int layer);
int LayerUnhide(int layer);
void PaintDrcBoundary(int draw);

// Passes.
void PaintObsPass(int pours);
void PaintTextPass();
void PaintConnPass();
void PaintErrorPass(int layer);

void PaintRect(int mode, int colourIndex, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void UMoveCursorTo(int32_t x, int32_t y);
// 1 when the layer is shown; a layer out of range answers 0.
int LevIsVisible(int layer, int ignoreRules);

} // namespace pcb
