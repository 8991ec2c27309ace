#include "graphics/scalable_picture.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace capture {

struct scalablePicture::handle {
    RsvgHandle* rsvg;
};

namespace {

std::string takeMessage(GError* error, const char* otherwise) {
    std::string text = error && error->message ? error->message : otherwise;
    if (error)
        g_error_free(error);
    return text;
}

// Documents larger than this on a side are taken as damaged rather than drawn.
constexpr double kLargestSide = 1e7;
// A text more than this high on the device is never drawn: FreeType refuses the font (which
// then leaks) about 65,000 pixels high.
constexpr double kLargestTextPixels = 60000;

} // namespace

std::shared_ptr<const scalablePicture> scalablePicture::parse(std::string_view svg, std::string* error,
                                                               double largestText) {
    GError* failure = nullptr;
    // No base file: a reference to another file in the document cannot be resolved.
    RsvgHandle* h = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &failure);
    if (!h) {
        if (error)
            *error = takeMessage(failure, "not an SVG document");
        else if (failure)
            g_error_free(failure);
        return nullptr;
    }
    gdouble w = 0;
    gdouble h2 = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(h, &w, &h2) || !std::isfinite(w) || !std::isfinite(h2) ||
        w <= 0 || h2 <= 0 || w > kLargestSide || h2 > kLargestSide) {
        g_object_unref(h);
        if (error)
            *error = "the document has no size of its own";
        return nullptr;
    }
    auto picture = std::shared_ptr<scalablePicture>(new scalablePicture(new handle{h}, w, h2));
    picture->largestText_ = std::isfinite(largestText) ? std::fabs(largestText) : 0;
    return picture;
}

scalablePicture::scalablePicture(handle* h, double width, double height)
    : handle_(h), width_(width), height_(height) {}

scalablePicture::~scalablePicture() {
    g_object_unref(handle_->rsvg);
    delete handle_;
}

bool scalablePicture::render(cairo_t* cr, const zbox& box) const {
    zbox r = box;
    r.normalize();
    if (!cr || r.x2 <= r.x1 || r.y2 <= r.y1)
        return true;
    const double scale = std::max((r.x2 - r.x1) / width_, (r.y2 - r.y1) / height_);
    if (largestText_ * scale > kLargestTextPixels)
        return false;
    cairo_save(cr);
    cairo_rectangle(cr, r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1);
    cairo_clip(cr);
    // Stretched, not fitted: the document's own size is scaled on each axis to the box's.
    cairo_translate(cr, r.x1, r.y1);
    cairo_scale(cr, (r.x2 - r.x1) / width_, (r.y2 - r.y1) / height_);
    const RsvgRectangle viewport{0, 0, width_, height_};
    GError* failure = nullptr;
    const bool ok = rsvg_handle_render_document(handle_->rsvg, cr, &viewport, &failure);
    if (failure)
        g_error_free(failure);
    cairo_restore(cr);
    return ok;
}

} // namespace capture
