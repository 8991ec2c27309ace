#include "graphics/show_image.h"

#include <cairo.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>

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
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, image.surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

} // namespace capture
