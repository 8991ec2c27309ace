#pragma once
// The palette, the colour and visibility tables of a view, the drawing modes and the pen and
// line layer: every engine painter chooses a table entry and a mode, and this turns it into
// pixels on the view's raster.
//
// Thick lines are drawn as rectangles or quadrilaterals with cached discs for the round ends
// (the discs are one-bit masks blitted into the raster by the mode's raster operation), unless
// plain lines are asked for, when the raster's own wide pens draw them.

#include "pcb/draw/canvas.h"

#include <cstdint>

namespace pcb {

// Drawing modes.
enum DrawMode : int {
    ModeXor = 0,
    ModeNormal = 1,
    ModeErase = 2,
    ModeNormal3 = 3,
    ModeCopy = 4,
    ModeHighlight = 5
};

// The ten base colours, built first in this order.
enum BaseColour { Black, Blue, Red, Green, Yellow, Cyan, Magenta, DarkGrey, LightGrey, White };
inline constexpr int PaletteSize = 200;
inline constexpr int32_t PaletteRefBase = 0x01000000;
inline constexpr uint32_t HiddenMark = 0x10000000;

// The palette reference of a colour 0x00BBGGRR: an equal entry, a new one while there is room,
// else the nearest by the sum of channel differences (ties keep the lower index).
int32_t PaletteColour(uint32_t rgb);
// The colour 0x00BBGGRR of a palette reference (or of a plain colour, returned as it is).
uint32_t paletteRgb(int32_t reference);
int32_t paletteEntries();
// The reference of a base colour.
int32_t baseColour(BaseColour which);

void allocColorAssignmentTables();
void ColorTablesDefault();
void ColorTablesLoad();
void ColorTablesFree();
// Sets one layer's entry of a table, or every layer's for layer 255.
int SetLayerColour(int layer, LayerTable& table, uint32_t value);
// Whether the colour-rule sets a table (rules of kinds and sub-kinds nobody knows are skipped).
bool colourRuleApplies(int kind, int subKind);

// Sets the raster operation of a mode (a mode above 5 is a fault of the calling code).
int SetDrawMode(int mode);
// The raster operation (1..16) of a mode.
int32_t rasterOpOf(int mode);

// Pens and brushes: colour is a palette reference; width in pixels.
void SelectPen(int mode, int32_t colour, int width);
enum BrushKind : int { BrushNone = 0, BrushSolid = 1, BrushHatch = 3 };
enum PenStyleKind : int { PenSolid = 0, PenDash = 1, PenDot = 2 };
int SelectPenBrush(int style, int width, int32_t colour, int brushKind, int mode);
int SelectHatch(int mode, int width, int32_t colour);

// The line layer.
void FastGraphicsInit();
// 1: every line is drawn with the raster's own wide pens.
int& plainLines();
void EngineMoveTo(int32_t x, int32_t y);
void EngineLineTo(int32_t x, int32_t y);
void EnginePolyline(const capture::zpoint* points, int32_t count);
void EnginePolygon(const capture::zpoint* points, int32_t count);
int DrawDisc(int diameter, capture::deviceContext* dc, int32_t x, int32_t y);
// A filled rectangle [x1, x2) x [y1, y2) in the pen colour and the mode's raster operation.
void EngineFillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The number of cached disc diameters (for tests of the cache).
int discCacheSize();

// The width in pixels of a board width: one pixel below the minimum true width, else the
// width divided by the units per pixel (truncated).
int penWidthOf(const EngineCanvas& c, int32_t width);

} // namespace pcb
