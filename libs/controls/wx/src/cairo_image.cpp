/*
 * Copies a Cairo image surface pixel by pixel into a wxImage, which the other functions turn into
 * a bitmap or draw on a DC. A null or failed surface gives an empty image, then an empty bitmap,
 * and in the end nothing is drawn.
 */
#include "controls/wx/cairo_image.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <wx/dc.h>

namespace controls::wxui {

wxImage imageOf(cairo_surface_t* surface) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return wxImage();
    // Pending drawing must reach the pixel memory before it is read directly below.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const bool alpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    wxImage image(w, h, false);
    if (alpha)
        image.InitAlpha();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t px = 0;
            std::memcpy(&px, data + y * stride + 4 * x, 4);
            // An RGB24 pixel leaves its top byte undefined, so opaque is assumed instead of
            // reading it.
            const unsigned a = alpha ? px >> 24 : 255;
            auto channel = [&](int shift) {
                const unsigned v = (px >> shift) & 0xFF;
                // Cairo stores colours multiplied by alpha and wxImage wants them plain: v 64 at
                // alpha 128 gives 64 * 255 / 128 = 127. Alpha 0 would divide by zero.
                return static_cast<unsigned char>(a == 0 ? 0 : std::min(255u, v * 255 / a));
            };
            image.SetRGB(x, y, channel(16), channel(8), channel(0));
            if (alpha)
                image.SetAlpha(x, y, static_cast<unsigned char>(a));
        }
    return image;
}

wxBitmap bitmapOf(cairo_surface_t* surface) {
    const wxImage image = imageOf(surface);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

wxBitmap bitmapOfPicture(cairo_surface_t* picture) {
    if (!picture)
        return wxBitmap();
    wxBitmap b = bitmapOf(picture);
    cairo_surface_destroy(picture);
    return b;
}

void blitSurface(wxDC& dc, cairo_surface_t* surface) {
    const wxBitmap b = bitmapOf(surface);
    if (b.IsOk())
        dc.DrawBitmap(b, 0, 0, false);
}

} // namespace controls::wxui
