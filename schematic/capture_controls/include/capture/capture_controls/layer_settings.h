#pragma once
// The operations through which the Display pane and the formatting grids change a display layer
// of the process-wide layer table: each compares the new value with the layer's, stores the
// layer (marked changed, so the settings file receives it) only when it differs, and answers 1
// when it did. A colour of -1 ("None") switches the line, fill or frame off; any other colour
// switches it on with that colour. Nothing here redraws or asks: the callers do.

#include <cstdint>
#include <string>

namespace capture {

inline constexpr int32_t kNoColour = -1;
inline constexpr int32_t kWhite = 0xFFFFFF;

// The line colour of a layer, or -1 when its line is off.
int32_t layerColor(int32_t layer);
int32_t layerFillColor(int32_t layer);
int32_t layerFrameColor(int32_t layer);

// Shown and printed: the fixed layers (selection, background, grid, foreground, the two
// obsolete simulation layers) refuse.
int setLayerDisplayFlag(int32_t layer, int flag);
int setLayerPrintFlag(int32_t layer, int flag);
int setLayerColor(int32_t layer, int32_t colour);
// Widths and styles below 0, font heights outside 1..1000 and font names the settings file
// cannot hold (empty, or with ',', ':', ';', '"' or a line end) are refused.
int setLayerLineWidth(int32_t layer, int32_t width);
int setLayerLineStyle(int32_t layer, int32_t style);
int setLayerFill(int32_t layer, int32_t colour);
int setLayerFontName(int32_t layer, const std::string& name);
int setLayerFontHeight(int32_t layer, int32_t height);
int setLayerFrameColor(int32_t layer, int32_t colour);
int setLayerFrameWidth(int32_t layer, int32_t width);
int setLayerFrameStyle(int32_t layer, int32_t style);
// The same fill setting as setLayerFill.
int setLayerFrameFill(int32_t layer, int32_t colour);
int setLayerFrameRounded(int32_t layer, int flag);

// The layer as it stands would print an outline in white (lost on a monochrome printer).
bool layerPrintsWhite(int32_t layer);
// Whether a font name can be stored in a layer's settings line.
bool storableFontName(const std::string& name);

// Keeps the part editor's hidden-pin items in step with the HIDDENPINS layer (shown and
// printed), marking an item changed only when its value differs.
void copyHiddenPinsToPartEditor();

} // namespace capture
