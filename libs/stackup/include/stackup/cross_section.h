#pragma once
// The stackup's cross-section: the pictures of the components one under the other on black,
// as the editor's view paints it and as a preview draws it scaled into a rectangle.

#include "stackup/stack_rect.h"

#include <cairo.h>
#include <cstdint>

namespace stackup {

class CLayerStackEditor;

// Paints the editor's view: its visible part (width x height at the view's scroll position)
// black, the components' pictures, the hint at the top and the board thickness at the bottom.
// With labels, the labels' texts too (the window shows them as controls of their own).
void paintCrossSection(const CLayerStackEditor& editor, cairo_t* dc, int32_t width, int32_t height,
                       bool withLabels = false);

// Draws the cross-section of a windowless editor into the rectangle, scaled down to fit its
// height (never up) and centred; the rectangle becomes the area drawn. Nothing is drawn, and
// the rectangle stays, when there is nothing to draw or no room.
void drawCrossSectionInto(const CLayerStackEditor& editor, cairo_t* dc, StackRect& rect);

// The strings of the view.
inline constexpr const char* CrossSectionHint =
    "Select layer text to move up or down. Double click to edit properties.";

} // namespace stackup
