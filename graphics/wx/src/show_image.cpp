/*
 * Paints a cairo-backed image onto a wx window, or copies it pixel by pixel into a wxImage.
 * Painting needs a window DC whose graphics context is cairo's, and without one it draws nothing.
 */
#include "graphics/show_image.h"

#include <cairo.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <algorithm>

#include <memory>

namespace capture {

void showImage(wxDC& dc, const deviceContext& image) {
    auto* paintDc = wxDynamicCast(&dc, wxWindowDC);
    std::unique_ptr<wxGraphicsContext> gc(paintDc ? wxGraphicsContext::Create(*paintDc) : nullptr);
    auto* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
    if (!cr)
        return;
    cairo_surface_flush(image.surface());
    cairo_save(cr);
    // SOURCE replaces the window's pixels, alpha included, where the default operator would blend
    // over them. The save and restore keep this setting from later drawing.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, image.surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

wxImage toolkitImage(const deviceContext& image) {
    const int32_t w = std::max(image.caps().pixelWidth, 1), h = std::max(image.caps().pixelHeight, 1);
    wxImage picture(w, h, false);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const colorref c = image.pixel(x, y); // 0x00BBGGRR
            picture.SetRGB(x, y, c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff);
        }
    return picture;
}

} // namespace capture
