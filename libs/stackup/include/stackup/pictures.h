#pragma once
// The pictures of the stackup editor: the 14 cross-section pictures of the stack components
// (109 to 122, Part of the component model) and the pictures of the editor's buttons (123 to
// 133). They are drawn by this library into images with premultiplied alpha, so they come out
// the same in a window, in a preview and in a test.

#include "stackup/stack_comp.h"

#include <cairo.h>
#include <cstdint>

namespace stackup {

inline constexpr int32_t PictureWidth = 372;
// Where the pictures' drawn part lies across their width: the preview cuts this part out.
inline constexpr int32_t PictureMargin = 25;

// The cross-section pictures, loaded in the order 111, 114, 121, 109, 120, 122, 110, 112, 113,
// 119, 117, 118, 116, 115.
PictureMap LoadCompImages();
void DestroyCompImages(PictureMap& pictures);
// Whether a picture can be drawn: it exists and both its sizes are nonzero.
bool usablePicture(cairo_surface_t* picture);
// A button picture (123 to 133), 32 by 32; the caller destroys it. Null for an unknown number.
cairo_surface_t* buttonPicture(int32_t id);

} // namespace stackup
