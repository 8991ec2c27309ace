#pragma once
// Images drawn with Cairo (premultiplied ARGB) shown by wxWidgets: as a wxImage with its alpha,
// or painted into a window's device context.

#include <cairo.h>
#include <wx/bitmap.h>
#include <wx/image.h>

class wxDC;

namespace controls::wxui {

wxImage imageOf(cairo_surface_t* surface);
wxBitmap bitmapOf(cairo_surface_t* surface);
// A picture made by `make` (the caller's to destroy there) as a bitmap; an empty one for null.
wxBitmap bitmapOfPicture(cairo_surface_t* picture);
// Draws with `paint` into an image of width x height and puts it at (0, 0) of the DC.
template <class Paint> void paintWithCairo(wxDC& dc, int width, int height, Paint paint);

void blitSurface(wxDC& dc, cairo_surface_t* surface);

template <class Paint> void paintWithCairo(wxDC& dc, int width, int height, Paint paint) {
    if (width <= 0 || height <= 0)
        return;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(s);
    paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    blitSurface(dc, s);
    cairo_surface_destroy(s);
}

} // namespace controls::wxui
