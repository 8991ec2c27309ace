#include "graphics/scalable_picture.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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
// The text renderer gives up on a text more than about 65,000 units high, in the document's
// units or on the device (FreeType refuses the font, which then leaks), and aborts the process
// past about two million (Pango counts sizes in 1/1024 in 32 bits, and librsvg asserts that the
// text's height is positive). Texts stay below both.
constexpr double kLargestTextPixels = 60000;
constexpr double kLargestTextUnits = 20000;

// Each font size the document gives as a number (the attribute font-size="12" or the style
// property font-size:12), with where its number stands.
struct fontSize {
    size_t at;
    size_t length;
    double value;
};
std::vector<fontSize> fontSizes(std::string_view svg) {
    std::vector<fontSize> out;
    constexpr std::string_view name = "font-size";
    for (size_t at = svg.find(name); at != std::string_view::npos; at = svg.find(name, at + name.size())) {
        size_t i = at + name.size();
        while (i < svg.size() && (svg[i] == ' ' || svg[i] == '=' || svg[i] == ':' || svg[i] == '"' || svg[i] == '\''))
            ++i;
        size_t end = i;
        while (end < svg.size() && (std::isdigit(static_cast<unsigned char>(svg[end])) || svg[end] == '.' ||
                                    svg[end] == 'e' || svg[end] == 'E' || svg[end] == '+' || svg[end] == '-'))
            ++end;
        if (end == i)
            continue;
        const double value = std::strtod(std::string(svg.substr(i, end - i)).c_str(), nullptr);
        out.push_back({i, end - i, std::isfinite(value) ? std::fabs(value) : kLargestTextPixels * 10});
    }
    return out;
}

} // namespace

std::shared_ptr<const scalablePicture> scalablePicture::parse(std::string_view svg, std::string* error) {
    auto picture = parseAsIs(svg, error);
    if (!picture)
        return nullptr;
    // A text larger than twice the picture shows no more than a part of one glyph: it is made
    // that large, and never larger than the renderer measures in its own units (the text's
    // size is measured before the box's scale is applied).
    const double limit = std::min(2 * std::max(picture->width_, picture->height_), kLargestTextUnits);
    const std::vector<fontSize> sizes = fontSizes(svg);
    double largest = 0;
    for (const fontSize& f : sizes)
        largest = std::max(largest, f.value);
    if (largest <= limit) {
        picture->largestText_ = largest;
        return picture;
    }
    std::string text(svg);
    char number[32];
    std::snprintf(number, sizeof number, "%.4f", limit);
    for (auto it = sizes.rbegin(); it != sizes.rend(); ++it)
        if (it->value > limit)
            text.replace(it->at, it->length, number);
    picture = parseAsIs(text, error);
    if (picture)
        picture->largestText_ = limit;
    return picture;
}

std::shared_ptr<scalablePicture> scalablePicture::parseAsIs(std::string_view svg, std::string* error) {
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
    return std::shared_ptr<scalablePicture>(new scalablePicture(new handle{h}, w, h2));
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
