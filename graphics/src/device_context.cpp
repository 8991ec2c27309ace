/*
 * Draws lines, shapes, pictures and texts through Cairo onto an image, a PDF or SVG document, or a
 * context borrowed from the caller. Shapes pass through paintShape(), which either lets Cairo
 * paint them or combines them with the image pixel by pixel under the current raster operation.
 * Pen, brush, clip, font and colours are state of the object; the clip is applied anew inside each
 * drawing call. A document streams its bytes through documentSink into an atomic writer, and only
 * finish() commits them, so a document destroyed before that is discarded.
 */
#include "graphics/device_context.h"
#include "graphics/scalable_picture.h"

#include <platform/atomic_file.h>
#include <platform/encoding.h>
#include <platform/log.h>
#include <platform/text.h>

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

namespace capture {

namespace {

// Colour channels of 0x00BBGGRR as Cairo's 0..1 components.
void setSourceColor(cairo_t* cr, colorref c) {
    cairo_set_source_rgb(cr, (c & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0, ((c >> 16) & 0xff) / 255.0);
}

// 0x00RRGGBB (an image pixel's colour bits) from 0x00BBGGRR and back.
uint32_t pixelBitsOf(colorref c) {
    // Red and blue change places and green stays: 0x0000ff (red as a colorref) becomes 0xff0000.
    return ((c & 0xff) << 16) | (c & 0xff00) | ((c >> 16) & 0xff);
}
colorref colorOfPixelBits(uint32_t p) {
    return ((p >> 16) & 0xff) | (p & 0xff00) | ((p & 0xff) << 16);
}

// The sixteen binary raster operations on a destination and a pen.
uint32_t applyRop2(int32_t rop, uint32_t d, uint32_t p) {
    // The inverting modes also set the top byte (mode 2 on two zeros gives 0xffffffff), so the
    // caller masks the result to 24 bits. Mode 13, and any number outside the list, yields the pen
    // itself.
    switch (rop) {
    case 1:
        return 0;
    case 2:
        return ~(d | p);
    case 3:
        return d & ~p;
    case 4:
        return ~p;
    case 5:
        return p & ~d;
    case 6:
        return ~d;
    case 7:
        return d ^ p;
    case 8:
        return ~(d & p);
    case 9:
        return d & p;
    case 10:
        return ~(d ^ p);
    case 11:
        return d;
    case 12:
        return d | ~p;
    case 14:
        return p | ~d;
    case 15:
        return d | p;
    case 16:
        return 0xffffff;
    default:
        return p;
    }
}

// Turns the device's 0..360 degree angle into Cairo's: y grows downward, so counter-clockwise
// on the screen is a decreasing Cairo angle.
double radiansOfEscapement(int32_t tenths) {
    // An escapement of 900 becomes -pi/2, so the text runs up the screen.
    return -tenths / 10.0 * std::numbers::pi / 180.0;
}

cairo_font_options_t* fontOptions(bool raster) {
    cairo_font_options_t* options = cairo_font_options_create();
    // Metrics stay unhinted so that a text has the same extent on every surface.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, raster ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_DEFAULT);
    return options;
}

} // namespace

namespace {

// The pattern fontconfig's configuration makes of a family name (its aliases, metric-compatible
// faces, generic class and the defaults every name gets), and the families it lists, upper case.
FcPattern* substitutedFamily(const std::string& family, std::set<std::string>& families) {
    // The substitutions must run before FcFontMatch() sees the pattern. The caller owns the
    // pattern returned; names are added to `families` without clearing it, and the result is null
    // only when no pattern could be created.
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return nullptr;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        families.insert(platform::toUpperAscii(reinterpret_cast<const char*>(name)));
    return pattern;
}

// Whether the configuration knows the name: it adds a family for it that a name it knows
// nothing of does not get.
bool configurationKnows(const std::string& requested, const std::set<std::string>& families) {
    // A made-up name is put through the same substitution, and whatever it gets is what every name
    // gets. A requested name counts as known when its list holds a family that is neither itself
    // nor in that baseline.
    std::set<std::string> baseline;
    if (FcPattern* unknown = substitutedFamily("tsn-no-such-face", baseline))
        FcPatternDestroy(unknown);
    const std::string self = platform::toUpperAscii(requested);
    return std::any_of(families.begin(), families.end(), [&](const std::string& f) {
        return f != self && f != "TSN-NO-SUCH-FACE" && !baseline.count(f);
    });
}

} // namespace

std::string resolveFontFace(std::string_view requested) {
    // Results are kept under the upper-case name, so fontconfig is asked, and an unknown face
    // logged, once for each name whatever its case.
    static std::map<std::string, std::string, std::less<>> known;
    const std::string key = platform::toUpperAscii(requested);
    if (auto it = known.find(key); it != known.end())
        return it->second;
    std::string face = fallbackFontFace;
    // The system's face for the name: the face itself, or what fontconfig's configuration puts
    // in its place (a metric-compatible face, else one of the name's class: sans, serif, mono).
    bool mapped = false;
    // An empty name skips the search, keeps the fallback face and is logged as unknown.
    if (!requested.empty()) {
        std::set<std::string> families;
        if (FcPattern* pattern = substitutedFamily(std::string(requested), families)) {
            FcResult result = FcResultNoMatch;
            // FcFontMatch() returns the nearest face even for a name nobody has heard of, so a
            // match alone does not prove the name is known; `mapped` needs an equal name or a
            // configured replacement.
            FcPattern* match = FcFontMatch(nullptr, pattern, &result);
            FcChar8* family = nullptr;
            if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family) {
                // The family string belongs to `match`, so it is copied before the pattern is
                // destroyed.
                face = reinterpret_cast<const char*>(family);
                mapped = platform::compareNoCase(face, requested) == 0 ||
                         configurationKnows(std::string(requested), families);
            }
            if (match)
                FcPatternDestroy(match);
            FcPatternDestroy(pattern);
        }
    }
    if (!mapped)
        platform::logLine("Font \"" + std::string(requested) +
                          "\" is not known to this system; its texts are drawn in \"" + face + "\".");
    known.emplace(key, face);
    return face;
}

// The document's bytes go to the atomic writer as Cairo produces them.
struct deviceContext::documentSink {
    explicit documentSink(const std::filesystem::path& file) : writer(file) {}
    platform::AtomicFileWriter writer;
    bool failed = false;

    // Cairo's stream callback, with the sink as its closure. A failure is sticky: once `failed` is
    // set, later data is refused without reaching the writer, which the deviceContext destructor
    // relies on.
    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
        auto* self = static_cast<documentSink*>(closure);
        if (self->failed ||
            !self->writer.write(std::string_view(reinterpret_cast<const char*>(data), length))) {
            self->failed = true;
            return CAIRO_STATUS_WRITE_ERROR;
        }
        return CAIRO_STATUS_SUCCESS;
    }
};

// A size below 1 becomes 1 and a dpi of 0 or less becomes 96. The millimetre sizes are cut, not
// rounded: 1000 pixels at 96 dpi are 264.58 mm and give 264.
std::unique_ptr<deviceContext> deviceContext::createImage(int32_t width, int32_t height, int32_t dpi,
                                                          colorref fill) {
    std::unique_ptr<deviceContext> dc(new deviceContext);
    dc->kind_ = surfaceKind::image;
    width = std::max(width, 1);
    height = std::max(height, 1);
    dc->surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    dc->cr_ = cairo_create(dc->surface_);
    dc->caps_.pixelWidth = width;
    dc->caps_.pixelHeight = height;
    dc->caps_.dpiX = dc->caps_.dpiY = dpi > 0 ? dpi : 96;
    dc->caps_.mmWidth = static_cast<int32_t>(width * 25.4 / dc->caps_.dpiX);
    dc->caps_.mmHeight = static_cast<int32_t>(height * 25.4 / dc->caps_.dpiY);
    // The fill goes straight to Cairo, so the whole image starts in one colour whatever raster
    // operation or clip is set later.
    setSourceColor(dc->cr_, fill);
    cairo_paint(dc->cr_);
    dc->applyFont();
    return dc;
}

// Any kind but svg makes a PDF. The surface is measured in points while callers draw in pixels of
// the given dpi: a width of 254 mm is 720 points, or 6000 pixels at 600 dpi, joined by a scale of
// 72 / 600 = 0.12.
std::unique_ptr<deviceContext> deviceContext::createDocument(surfaceKind kind,
                                                             const std::filesystem::path& file,
                                                             double widthMm, double heightMm, int32_t dpi) {
    std::unique_ptr<deviceContext> dc(new deviceContext);
    dc->kind_ = kind == surfaceKind::svg ? surfaceKind::svg : surfaceKind::pdf;
    // The sink comes first because the surface keeps a raw pointer to it and may write through it
    // until the surface is finished or destroyed.
    dc->sink_ = std::make_unique<documentSink>(file);
    const double widthPt = widthMm / 25.4 * 72.0;
    const double heightPt = heightMm / 25.4 * 72.0;
    if (dc->kind_ == surfaceKind::pdf)
        dc->surface_ =
            cairo_pdf_surface_create_for_stream(documentSink::write, dc->sink_.get(), widthPt, heightPt);
    else
        dc->surface_ =
            cairo_svg_surface_create_for_stream(documentSink::write, dc->sink_.get(), widthPt, heightPt);
    dc->cr_ = cairo_create(dc->surface_);
    dc->caps_.dpiX = dc->caps_.dpiY = dpi > 0 ? dpi : 600;
    dc->caps_.pixelWidth = static_cast<int32_t>(widthMm / 25.4 * dc->caps_.dpiX);
    dc->caps_.pixelHeight = static_cast<int32_t>(heightMm / 25.4 * dc->caps_.dpiY);
    dc->caps_.mmWidth = static_cast<int32_t>(widthMm);
    dc->caps_.mmHeight = static_cast<int32_t>(heightMm);
    dc->caps_.technology = deviceTechnology::vectorFile;
    dc->scale_ = 72.0 / dc->caps_.dpiX;
    // From here on one unit of the context is one device pixel, so pen widths, fonts and boxes
    // need no conversion in the drawing calls.
    cairo_scale(dc->cr_, dc->scale_, dc->scale_);
    dc->pageOpen_ = true;
    dc->applyFont();
    return dc;
}

std::unique_ptr<deviceContext> deviceContext::loadPng(const std::filesystem::path& file) {
    cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
    // On failure Cairo returns a surface in an error state rather than null, and that too has to
    // be destroyed.
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(png);
        return nullptr;
    }
    // The picture is painted over a filled image without alpha, so its transparent parts show the
    // fill colour.
    auto dc = createImage(cairo_image_surface_get_width(png), cairo_image_surface_get_height(png));
    cairo_set_source_surface(dc->cr_, png, 0, 0);
    cairo_paint(dc->cr_);
    cairo_surface_destroy(png);
    return dc;
}

// No reference is taken on the context or its surface, so both must outlive this object.
// applyFont() replaces the font settings of the caller's context.
std::unique_ptr<deviceContext> deviceContext::borrow(cairo_t* cr, const deviceCaps& caps) {
    std::unique_ptr<deviceContext> dc(new deviceContext);
    dc->kind_ = surfaceKind::borrowed;
    dc->cr_ = cr;
    dc->surface_ = cairo_get_target(cr);
    dc->ownsContext_ = false;
    dc->caps_ = caps;
    dc->applyFont();
    return dc;
}

deviceContext::~deviceContext() {
    if (ownsContext_) {
        if (cr_)
            cairo_destroy(cr_);
        if (surface_) {
            // An unfinished document is thrown away: the writer discards its temporary file.
            if (sink_)
                sink_->failed = true;
            // Destroying an unfinished surface makes Cairo finish it and send its last bytes; the
            // sink, marked as failed just above, refuses them. The sink is a member and is still
            // alive here. After finish() both pointers are null and nothing is left to do.
            cairo_surface_destroy(surface_);
        }
    }
}

void deviceContext::selectFont(const deviceFont& font) {
    // An empty fontFace_ means that no face has been resolved yet, so the first selection is
    // carried out even when the font equals the initial one.
    if (font == font_ && !fontFace_.empty())
        return;
    font_ = font;
    fontFace_ = resolveFontFace(font.face);
    applyFont();
}

// Puts font_ and the resolved face into the Cairo context. Weight has two steps, bold from 600 up,
// and a height below 1 is taken as 1.
void deviceContext::applyFont() const {
    if (!cr_)
        return;
    cairo_select_font_face(cr_, fontFace_.c_str(),
                           font_.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           font_.weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_font_options_t* options = fontOptions(isRaster());
    cairo_set_font_options(cr_, options);
    cairo_font_options_destroy(options);
    const double h = std::max(font_.height, 1);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, h, h);
    cairo_set_font_matrix(cr_, &m);
    double scaleX = 1.0;
    if (font_.width > 0) {
        // A fixed character width: the natural width of 'x' is scaled to it.
        cairo_text_extents_t x;
        // The advance is measured with the unstretched matrix already set. If 'x' is naturally 10
        // wide and the font asks for 12, the matrix is widened by 1.2; an advance of 0 leaves it
        // alone.
        cairo_text_extents(cr_, "x", &x);
        if (x.x_advance > 0)
            scaleX = font_.width / x.x_advance;
        cairo_matrix_init_scale(&m, h * scaleX, h);
        cairo_set_font_matrix(cr_, &m);
    }
    const_cast<deviceContext*>(this)->fontScaleX_ = scaleX;
}

// A number outside 1 to 16 changes nothing but still returns the current mode, so setRop2(0)
// merely reads it.
int32_t deviceContext::setRop2(int32_t rop) {
    const int32_t previous = rop2_;
    if (rop >= 1 && rop <= 16)
        rop2_ = rop;
    return previous;
}

colorref deviceContext::setTextColor(colorref color) {
    return std::exchange(textColor_, color);
}

void deviceContext::setBackground(bool opaque, colorref color) {
    opaqueText_ = opaque;
    backgroundColor_ = color;
}

// The box is only stored here. Cairo can narrow a clip but not widen it, so each drawing call
// applies the box between cairo_save() and cairo_restore(), and a new box replaces the old one
// instead of being cut by it.
void deviceContext::setClip(const std::optional<zbox>& rect) {
    if (rect) {
        zbox r = *rect;
        r.normalize();
        clip_ = r;
    } else {
        clip_.reset();
    }
}

// Call this after cairo_save() and before any translation or scaling for the drawing, since the
// box is in the context's normal coordinates. There must be no path pending: cairo_clip() would
// take it into the clip and then clear it.
void deviceContext::applyClip(cairo_t* cr) const {
    if (!clip_)
        return;
    cairo_rectangle(cr, clip_->x1, clip_->y1, clip_->x2 - clip_->x1, clip_->y2 - clip_->y1);
    cairo_clip(cr);
}

// Tells paintShape() and textOut() which modes to leave out on a vector page. Modes 13, 15 and 9
// are drawn there, as plain painting in the pen's or brush's colour.
bool deviceContext::vectorSkipsRop() const {
    // Copy, merge and mask look the same on white paper; the rest read the destination.
    return rop2_ != 13 && rop2_ != 15 && rop2_ != 9;
}

// Sets width, dashes, caps and joins from the pen, on cr_ as well as on a mask, so both give the
// same outline. A pen width below 1 draws as 1.
void deviceContext::strokeSetup(cairo_t* cr) const {
    const int32_t width = std::max(pen_.width, 1);
    cairo_set_line_width(cr, width);
    if (pen_.style == psDash || pen_.style == psDot) {
        // Lengths are in pixels and do not grow with the pen. Butt ends keep the gaps open: with a
        // pen 3 wide, round ends would add 1.5 pixels on each side and close a dot's gap of 3.
        const double dash[2] = {pen_.style == psDash ? 18.0 : 3.0, pen_.style == psDash ? 6.0 : 3.0};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    } else {
        cairo_set_dash(cr, nullptr, 0, 0);
        // A one-pixel line covers both of its end pixels; wider pens have round ends.
        cairo_set_line_cap(cr, width > 1 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_SQUARE);
    }
    cairo_set_line_join(cr, width > 1 ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
}

// Fills and strokes one shape under the raster operation. `path` is called several times, on cr_
// and on the context of a mask, so it may only add to the path of the context it is given and must
// add the same shape each time. Mode 11 keeps the destination, so there is nothing to draw.
template <class PathFn> void deviceContext::paintShape(PathFn&& path, bool fill, bool stroke) {
    if (!cr_ || finished_ || rop2_ == 11)
        return;
    const bool paintFill = fill && !brush_.null;
    const bool paintStroke = stroke && !pen_.null;
    if (!paintFill && !paintStroke)
        return;
    // Only an image surface gives access to its pixels: our own image, or a borrowed context that
    // happens to draw on one.
    const bool pixelOps =
        kind_ == surfaceKind::image || (kind_ == surfaceKind::borrowed && surface_ &&
                                        cairo_surface_get_type(surface_) == CAIRO_SURFACE_TYPE_IMAGE);
    // Mode 13 needs no look at the destination, so Cairo paints it on any surface. Without pixels
    // to read, other modes are dropped on a raster device, and on a vector page all but 15 and 9
    // are.
    if (rop2_ == 13 || !pixelOps) {
        if (!isRaster() && vectorSkipsRop())
            return;
        if (isRaster() && !pixelOps && rop2_ != 13)
            return;
        cairo_save(cr_);
        applyClip(cr_);
        if (isRaster())
            cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
        if (paintFill) {
            path(cr_);
            setSourceColor(cr_, brush_.color);
            cairo_fill(cr_);
        }
        // cairo_fill() has consumed the path, so it is built again for the stroke. The outline
        // comes second and lies over the fill.
        if (paintStroke) {
            path(cr_);
            strokeSetup(cr_);
            setSourceColor(cr_, pen_.color);
            cairo_stroke(cr_);
        }
        cairo_restore(cr_);
        return;
    }
    // The shape's pixels are found in a mask of its bounding box and combined with the pen or
    // brush colour by the raster operation, pixel by pixel.
    cairo_surface_flush(surface_);
    // The flush just before completes Cairo's pending drawing; without it the memory read here
    // could lack earlier shapes.
    const int32_t imageWidth = cairo_image_surface_get_width(surface_);
    const int32_t imageHeight = cairo_image_surface_get_height(surface_);
    const int32_t stride = cairo_image_surface_get_stride(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    if (!data)
        return;
    // Pass 0 combines the fill with the brush, pass 1 the outline with the pen. Each has its own
    // mask, so where they overlap the outline works on the result of the fill: under mode 7 such a
    // pixel is inverted by both colours in turn.
    for (int pass = 0; pass < 2; ++pass) {
        if ((pass == 0 && !paintFill) || (pass == 1 && !paintStroke))
            continue;
        // cr_ serves only to measure here. The path is cleared before and after, because
        // cairo_restore() does not bring back a path; the restore undoes the line settings of
        // strokeSetup().
        cairo_new_path(cr_);
        cairo_save(cr_);
        path(cr_);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (pass == 0)
            cairo_fill_extents(cr_, &x1, &y1, &x2, &y2);
        else {
            strokeSetup(cr_);
            cairo_stroke_extents(cr_, &x1, &y1, &x2, &y2);
        }
        cairo_new_path(cr_);
        cairo_restore(cr_);
        // The extents are widened by a pixel on each side against rounding, then cut to the image:
        // a left edge of 2.5 gives column 1. These limits also keep the writes below inside the
        // pixel data.
        int32_t bx1 = std::max(0, static_cast<int32_t>(std::floor(x1)) - 1);
        int32_t by1 = std::max(0, static_cast<int32_t>(std::floor(y1)) - 1);
        int32_t bx2 = std::min(imageWidth, static_cast<int32_t>(std::ceil(x2)) + 1);
        int32_t by2 = std::min(imageHeight, static_cast<int32_t>(std::ceil(y2)) + 1);
        // This route applies no Cairo clip; cutting the box is what enforces clip_ here.
        if (clip_) {
            bx1 = std::max(bx1, clip_->x1);
            by1 = std::max(by1, clip_->y1);
            bx2 = std::min(bx2, clip_->x2);
            by2 = std::min(by2, clip_->y2);
        }
        if (bx2 <= bx1 || by2 <= by1)
            continue;
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, bx2 - bx1, by2 - by1);
        cairo_t* mcr = cairo_create(mask);
        // Shifts the shape so that image pixel (bx1, by1) falls on the mask's first pixel.
        cairo_translate(mcr, -bx1, -by1);
        cairo_set_antialias(mcr, CAIRO_ANTIALIAS_NONE);
        cairo_set_fill_rule(mcr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_set_source_rgba(mcr, 0, 0, 0, 1);
        // A new context starts with Cairo's default font. textOut() passes glyph outlines as a
        // path, which need the face and size of cr_ to come out the same.
        cairo_set_font_face(mcr, cairo_get_font_face(cr_));
        cairo_matrix_t fm;
        cairo_get_font_matrix(cr_, &fm);
        cairo_set_font_matrix(mcr, &fm);
        path(mcr);
        if (pass == 0) {
            cairo_fill(mcr);
        } else {
            strokeSetup(mcr);
            cairo_stroke(mcr);
        }
        cairo_destroy(mcr);
        cairo_surface_flush(mask);
        const unsigned char* m = cairo_image_surface_get_data(mask);
        const int32_t mstride = cairo_image_surface_get_stride(mask);
        const uint32_t penBits = pixelBitsOf(pass == 0 ? brush_.color : pen_.color);
        for (int32_t y = by1; y < by2; ++y) {
            auto* row =
                reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride));
            const unsigned char* mrow = m + static_cast<size_t>(y - by1) * static_cast<size_t>(mstride);
            // The mask is indexed from bx1, the image row from 0. Only the low 24 bits take part
            // in the operation, and the top byte is written as ff. A red pen (0xff0000) under mode
            // 7 turns white 0xffffff into 0x00ffff, and a second time back into white.
            for (int32_t x = bx1; x < bx2; ++x)
                if (mrow[x - bx1] >= 128)
                    row[x] = 0xff000000u | (applyRop2(rop2_, row[x] & 0xffffff, penBits) & 0xffffff);
        }
        cairo_surface_destroy(mask);
        // Cairo must be told that its pixels were changed from outside, or later drawing may work
        // from what it had cached.
        cairo_surface_mark_dirty(surface_);
    }
}

// Draws from the current position and then moves it to (x, y), even when a null pen or mode 11
// draws nothing.
void deviceContext::lineTo(int32_t x, int32_t y) {
    const zpoint from = current_;
    paintShape(
        [&](cairo_t* cr) {
            // Half a pixel leads to the pixel's centre. A one-pixel line from x = 0 to x = 3 runs
            // from 0.5 to 3.5, and its square ends stretch it to 0 and 4, covering pixels 0 to 3.
            cairo_move_to(cr, from.x + 0.5, from.y + 0.5);
            cairo_line_to(cr, x + 0.5, y + 0.5);
        },
        false, true);
    current_ = {x, y};
}

// Strokes an open line without filling it; the current position is neither used nor moved. Fewer
// than two points draw nothing.
void deviceContext::polyline(const zpoint* points, int32_t count) {
    if (count < 2)
        return;
    paintShape(
        [&](cairo_t* cr) {
            cairo_move_to(cr, points[0].x + 0.5, points[0].y + 0.5);
            for (int32_t i = 1; i < count; ++i)
                cairo_line_to(cr, points[i].x + 0.5, points[i].y + 0.5);
        },
        false, true);
}

// Closes the outline itself, so the first point need not be repeated. Parts crossed twice stay
// empty, because paintShape() fills by the even-odd rule.
void deviceContext::polygon(const zpoint* points, int32_t count) {
    if (count < 2)
        return;
    paintShape(
        [&](cairo_t* cr) {
            cairo_move_to(cr, points[0].x + 0.5, points[0].y + 0.5);
            for (int32_t i = 1; i < count; ++i)
                cairo_line_to(cr, points[i].x + 0.5, points[i].y + 0.5);
            cairo_close_path(cr);
        },
        true, true);
}

// x2 and y2 lie just outside the shape. A box from (0, 0) to (10, 5) fills columns 0 to 9 and rows
// 0 to 4, and its outline runs from 0.5 to 9.5 and 4.5, on the centres of the outermost pixels.
// The two paths differ, hence two calls. A box without width or height draws nothing.
void deviceContext::rectangle(const zbox& box) {
    zbox r = box;
    r.normalize();
    if (r.x2 - r.x1 < 1 || r.y2 - r.y1 < 1)
        return;
    // The interior covers the whole rectangle; the outline runs on its outermost pixels.
    paintShape([&](cairo_t* cr) { cairo_rectangle(cr, r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1); }, true, false);
    paintShape(
        [&](cairo_t* cr) { cairo_rectangle(cr, r.x1 + 0.5, r.y1 + 0.5, r.x2 - r.x1 - 1, r.y2 - r.y1 - 1); },
        false, true);
}

namespace {
// The radii are cut to half the box so that opposite corners cannot overlap; a radius of 0 leaves
// a plain rectangle.
void roundedPath(cairo_t* cr, double x1, double y1, double x2, double y2, double rx, double ry) {
    rx = std::min(rx, (x2 - x1) / 2);
    ry = std::min(ry, (y2 - y1) / 2);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, x1, y1, x2 - x1, y2 - y1);
        return;
    }
    cairo_new_sub_path(cr);
    const double pi = std::numbers::pi;
    // Each corner is a unit arc stretched to rx by ry. The restore comes before any stroke, so the
    // stretching bends the path but not the pen's width.
    const auto corner = [&](double cx, double cy, double from, double to) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, from, to);
        cairo_restore(cr);
    };
    // The corners go clockwise on the screen from the top right, and cairo_arc() adds the straight
    // side from the end of the previous arc by itself.
    corner(x2 - rx, y1 + ry, -pi / 2, 0);
    corner(x2 - rx, y2 - ry, 0, pi / 2);
    corner(x1 + rx, y2 - ry, pi / 2, pi);
    corner(x1 + rx, y1 + ry, pi, 3 * pi / 2);
    cairo_close_path(cr);
}
} // namespace

void deviceContext::roundRect(const zbox& box, int32_t ellipseWidth, int32_t ellipseHeight) {
    zbox r = box;
    r.normalize();
    if (r.x2 - r.x1 < 1 || r.y2 - r.y1 < 1)
        return;
    // The sizes are those of the whole corner ellipse and their sign is ignored: 20 by 10 gives
    // radii of 10 and 5, and in a box 12 wide roundedPath() cuts the 10 to 6.
    const double rx = std::abs(ellipseWidth) / 2.0, ry = std::abs(ellipseHeight) / 2.0;
    paintShape([&](cairo_t* cr) { roundedPath(cr, r.x1, r.y1, r.x2, r.y2, rx, ry); }, true, false);
    paintShape([&](cairo_t* cr) { roundedPath(cr, r.x1 + 0.5, r.y1 + 0.5, r.x2 - 0.5, r.y2 - 0.5, rx, ry); },
               false, true);
}

namespace {
// Adds nothing to the path for a flat box. In ellipse(), a box one pixel wide or high therefore
// gets its interior but no outline, whose box shrinks to 0.
void ellipsePath(cairo_t* cr, double x1, double y1, double x2, double y2) {
    const double rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
    if (rx <= 0 || ry <= 0)
        return;
    cairo_save(cr);
    cairo_translate(cr, x1 + rx, y1 + ry);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_close_path(cr);
    cairo_restore(cr);
}
} // namespace

void deviceContext::ellipse(const zbox& box) {
    zbox r = box;
    r.normalize();
    if (r.x2 - r.x1 < 1 || r.y2 - r.y1 < 1)
        return;
    paintShape([&](cairo_t* cr) { ellipsePath(cr, r.x1, r.y1, r.x2, r.y2); }, true, false);
    paintShape([&](cairo_t* cr) { ellipsePath(cr, r.x1 + 0.5, r.y1 + 0.5, r.x2 - 0.5, r.y2 - 0.5); }, false,
               true);
}

// Strokes the part of the box's ellipse that runs counter-clockwise from the ray through `start`
// to the ray through `end`; the points need not lie on the curve. False means a box without width
// or height; true does not promise that anything was painted.
bool deviceContext::arc(const zbox& box, const zpoint& start, const zpoint& end) {
    zbox r = box;
    r.normalize();
    const double rx = (r.x2 - r.x1) / 2.0, ry = (r.y2 - r.y1) / 2.0;
    if (rx <= 0 || ry <= 0)
        return false;
    const double cx = r.x1 + rx, cy = r.y1 + ry;
    // Angles of the rays in the unit circle of the ellipse; Cairo's angles grow clockwise on
    // the screen, so the counter-clockwise arc runs toward smaller angles.
    const double a1 = std::atan2((start.y - cy) / ry, (start.x - cx) / rx);
    double a2 = std::atan2((end.y - cy) / ry, (end.x - cx) / rx);
    // Keeps the end angle below the start. From the right (0) to the top (-pi/2) is a quarter as
    // it stands; from the top to the right, 0 becomes -2 pi and the arc takes three quarters by
    // way of the left. Equal rays give the whole ellipse.
    if (a2 >= a1)
        a2 -= 2 * std::numbers::pi;
    paintShape(
        [&](cairo_t* cr) {
            cairo_save(cr);
            // The centre moves by half a pixel while the radii stay whole, unlike in ellipse(): a
            // box from 0 to 10 gives a curve from 0.5 to 10.5.
            cairo_translate(cr, cx + 0.5, cy + 0.5);
            cairo_scale(cr, rx, ry);
            cairo_new_sub_path(cr);
            cairo_arc_negative(cr, 0, 0, 1, a1, a2);
            cairo_restore(cr);
        },
        false, true);
    return true;
}

// Fills a box of one pixel with a borrowed brush, so the raster operation and the clip apply as
// for any shape. The caller's brush is put back afterwards.
void deviceContext::setPixel(int32_t x, int32_t y, colorref color) {
    const deviceBrush saved = brush_;
    brush_ = deviceBrush{color, false};
    paintShape([&](cairo_t* cr) { cairo_rectangle(cr, x, y, 1, 1); }, true, false);
    brush_ = saved;
}

// Paints straight through Cairo: the clip holds, but the brush and the raster operation have no
// say.
void deviceContext::fillSolid(const zbox& box, colorref color) {
    if (!cr_ || finished_)
        return;
    zbox r = box;
    r.normalize();
    cairo_save(cr_);
    applyClip(cr_);
    cairo_rectangle(cr_, r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1);
    setSourceColor(cr_, color);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void deviceContext::drawPicture(const pictureImage& picture, const zbox& box) {
    if (!cr_ || finished_)
        return;
    zbox r = box;
    r.normalize();
    if (r.x2 <= r.x1 || r.y2 <= r.y1)
        return;
    // A scalable document takes precedence over pixels. Neither kind of picture looks at the
    // raster operation.
    if (picture.scalable) {
        cairo_save(cr_);
        applyClip(cr_);
        picture.scalable->render(cr_, r);
        cairo_restore(cr_);
        return;
    }
    if (!picture.pixels || picture.width <= 0 || picture.height <= 0)
        return;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
    // Cairo chooses the length of a row, so rows are copied one at a time. The pixels need no
    // conversion, as pictureImage holds the premultiplied form that ARGB32 expects.
    const int32_t stride = cairo_image_surface_get_stride(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    for (int32_t y = 0; y < picture.height; ++y)
        std::copy_n(picture.pixels + static_cast<size_t>(y) * static_cast<size_t>(picture.width),
                    picture.width,
                    reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride)));
    cairo_surface_mark_dirty(image);
    cairo_save(cr_);
    applyClip(cr_);
    // The clip is set before this change of coordinates and the source after it, since Cairo ties
    // a source to the transformation in force when it is set. An image 2 pixels wide in a box of
    // 100 is scaled by 50.
    cairo_translate(cr_, r.x1, r.y1);
    cairo_scale(cr_, static_cast<double>(r.x2 - r.x1) / picture.width,
                static_cast<double>(r.y2 - r.y1) / picture.height);
    cairo_set_source_surface(cr_, image, 0, 0);
    // Stretched colour on colour: each pixel of the box takes the colour of one of the image's,
    // none a blend of two.
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
    cairo_paint(cr_);
    cairo_restore(cr_);
    cairo_surface_destroy(image);
}

deviceTextMetrics deviceContext::textMetrics() const {
    deviceTextMetrics m;
    if (!cr_)
        return m;
    cairo_font_extents_t fe;
    cairo_font_extents(cr_, &fe);
    // Ascent and descent are rounded separately and the height is their sum, so that a baseline
    // placed by either agrees with the height: 9.4 and 2.4 give 9 + 2 = 11, not 12.
    m.ascent = static_cast<int32_t>(std::lround(fe.ascent));
    m.descent = static_cast<int32_t>(std::lround(fe.descent));
    m.height = m.ascent + m.descent;
    m.internalLeading = std::max(0, m.height - std::max(font_.height, 1));
    cairo_text_extents_t x;
    cairo_text_extents(cr_, "x", &x);
    m.avgCharWidth = static_cast<int32_t>(std::lround(x.x_advance));
    m.maxCharWidth = static_cast<int32_t>(std::lround(fe.max_x_advance * fontScaleX_));
    m.outline = font_.outline;
    return m;
}

// The width is the advance, which counts blanks at the end, not the inked area. The height is that
// of the font, whatever the characters; an empty text gives (0, 0).
zpoint deviceContext::textExtent(std::string_view text) const {
    if (!cr_ || text.empty())
        return {};
    const std::string utf8 = platform::ansiToUtf8(text);
    cairo_text_extents_t te;
    cairo_text_extents(cr_, utf8.c_str(), &te);
    return {static_cast<int32_t>(std::lround(te.x_advance)), textMetrics().height};
}

// `widths` needs room for one number per byte of the text. Each is rounded alone, so their sum can
// differ from textExtent(): ten characters of 5.4 give 50 here and 54 there.
void deviceContext::characterWidths(std::string_view text, int32_t* widths) const {
    for (size_t i = 0; i < text.size(); ++i)
        widths[i] = textExtent(text.substr(i, 1)).x;
}

// Places the text at (x, y) by its alignment and turns it about that point. `advances`, when
// given, holds one step per byte of the text and replaces the font's own widths, for the total
// width as well.
void deviceContext::textOut(int32_t x, int32_t y, std::string_view text, int32_t alignH, int32_t alignV,
                            const int32_t* advances) {
    if (!cr_ || finished_ || text.empty() || rop2_ == 11)
        return;
    const deviceTextMetrics m = textMetrics();
    int32_t width = 0;
    if (advances)
        for (size_t i = 0; i < text.size(); ++i)
            width += advances[i];
    else
        width = textExtent(text).x;
    const double dx = alignH == taRight ? -width : 0;
    // dy leads from y to the baseline. With an ascent of 9 and a descent of 2, top alignment puts
    // the baseline at y + 9 and bottom alignment at y - 2; any other value takes y as the
    // baseline.
    const double dy = alignV == taTop ? m.ascent : alignV == taBottom ? -m.descent : 0;
    // Only an outline font is turned; for others the escapement is ignored.
    const double angle = radiansOfEscapement(font_.outline ? font_.escapement : 0);
    const auto place = [&](cairo_t* cr) {
        cairo_translate(cr, x, y);
        cairo_rotate(cr, angle);
    };
    // The background is painted before the glyphs and through paintShape(), so it obeys the raster
    // operation, and the glyphs are then combined with its result. The brush is lent for the call
    // only.
    if (opaqueText_) {
        const deviceBrush saved = brush_;
        brush_ = deviceBrush{backgroundColor_, false};
        paintShape(
            [&](cairo_t* cr) {
                cairo_save(cr);
                place(cr);
                cairo_rectangle(cr, dx, dy - m.ascent, width, m.height);
                cairo_restore(cr);
            },
            true, false);
        brush_ = saved;
    }
    // Draws the glyphs as text, or adds their outlines to the path for paintShape(). Positions
    // advance in the turned coordinates, so spaced characters follow the slope of the text.
    const auto glyphs = [&](cairo_t* cr, bool asPath) {
        cairo_save(cr);
        place(cr);
        double at = dx;
        const auto show = [&](std::string_view piece, double px) {
            const std::string utf8 = platform::ansiToUtf8(piece);
            cairo_move_to(cr, px, dy);
            if (asPath)
                cairo_text_path(cr, utf8.c_str());
            else
                cairo_show_text(cr, utf8.c_str());
        };
        if (advances) {
            for (size_t i = 0; i < text.size(); ++i) {
                show(text.substr(i, 1), at);
                at += advances[i];
            }
        } else {
            show(text, at);
        }
        cairo_restore(cr);
    };
    const bool pixelOps = kind_ == surfaceKind::image;
    if (rop2_ == 13 || !pixelOps) {
        // Here Cairo draws the glyphs as text, in the text colour alone. A raster device without
        // pixelOps takes text in mode 13 only; a vector page takes the modes that vectorSkipsRop()
        // lets through.
        if (rop2_ != 13 && (!isRaster() ? vectorSkipsRop() : true))
            return;
        cairo_save(cr_);
        applyClip(cr_);
        setSourceColor(cr_, textColor_);
        glyphs(cr_, false);
        cairo_restore(cr_);
        return;
    }
    // The other modes on an image fill the glyph outlines through the pixel route, with the text
    // colour standing in for the brush.
    const deviceBrush saved = brush_;
    brush_ = deviceBrush{textColor_, false};
    paintShape([&](cairo_t* cr) { glyphs(cr, true); }, true, false);
    brush_ = saved;
}

std::string deviceContext::actualFace() const {
    return fontFace_;
}

// Cairo keeps its first error, so one check after many calls is enough. The answer is false after
// finish(), even a successful one, because the context is gone by then.
bool deviceContext::ok() const {
    if (!cr_ || cairo_status(cr_) != CAIRO_STATUS_SUCCESS)
        return false;
    return !sink_ || (sink_->writer.ok() && !sink_->failed);
}

// Has an effect only on a PDF and only before finish(), which releases the surface.
void deviceContext::setTitle(const std::string& title) {
    if (kind_ == surfaceKind::pdf && surface_)
        cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE,
                                       platform::ansiToUtf8(title).c_str());
}

// Shifts add up: (10, 0) followed by (5, 0) moves the origin by 15 pixels.
void deviceContext::offsetOrigin(int32_t x, int32_t y) {
    if (cr_)
        cairo_translate(cr_, x, y);
}

// createDocument() already opens the first page, so this matters from the second page on. For an
// image or a borrowed context it only reports whether there is a context.
bool deviceContext::startPage() {
    if (kind_ != surfaceKind::pdf && kind_ != surfaceKind::svg)
        return cr_ != nullptr;
    if (finished_)
        return false;
    pageOpen_ = true;
    return true;
}

bool deviceContext::endPage() {
    if (kind_ != surfaceKind::pdf && kind_ != surfaceKind::svg)
        return cr_ != nullptr;
    // A page can be ended once; another endPage() needs startPage() first, so a repeated call adds
    // no blank page.
    if (finished_ || !pageOpen_)
        return false;
    cairo_show_page(cr_);
    pageOpen_ = false;
    return cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
}

// Completes the document and publishes the file; nothing can be drawn afterwards. A second call
// returns false and leaves `error` untouched.
bool deviceContext::finish(std::string* error) {
    if (!sink_) {
        if (error)
            *error = "not a document";
        return false;
    }
    if (finished_)
        return false;
    finished_ = true;
    // The order matters: the context goes first, finishing the surface sends the document's last
    // bytes through the sink, and the status is read before the surface is destroyed.
    cairo_destroy(cr_);
    cr_ = nullptr;
    cairo_surface_finish(surface_);
    const cairo_status_t status = cairo_surface_status(surface_);
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    // Nothing is committed after a failure of Cairo or the sink. The writer's own message is
    // preferred, since Cairo would only report a write error.
    if (status != CAIRO_STATUS_SUCCESS || sink_->failed) {
        if (error)
            *error = sink_->writer.error().empty() ? cairo_status_to_string(status) : sink_->writer.error();
        return false;
    }
    if (!sink_->writer.commit()) {
        if (error)
            *error = sink_->writer.error();
        return false;
    }
    return true;
}

// Returns 0 for a point outside the image or a surface that is no image, which is also the value
// of black.
colorref deviceContext::pixel(int32_t x, int32_t y) const {
    if (!surface_ || cairo_surface_get_type(surface_) != CAIRO_SURFACE_TYPE_IMAGE)
        return 0;
    cairo_surface_flush(surface_);
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface_) ||
        y >= cairo_image_surface_get_height(surface_))
        return 0;
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const auto* row = reinterpret_cast<const uint32_t*>(
        data + static_cast<size_t>(y) * static_cast<size_t>(cairo_image_surface_get_stride(surface_)));
    return colorOfPixelBits(row[x] & 0xffffff);
}

bool deviceContext::writePng(const std::filesystem::path& file, std::string* error) const {
    if (!surface_ || cairo_surface_get_type(surface_) != CAIRO_SURFACE_TYPE_IMAGE) {
        if (error)
            *error = "not an image";
        return false;
    }
    // The sink lives only for this call. commit() is evaluated last, so it runs only when the
    // whole PNG has been encoded and written.
    documentSink sink(file);
    const cairo_status_t status = cairo_surface_write_to_png_stream(surface_, documentSink::write, &sink);
    if (status != CAIRO_STATUS_SUCCESS || sink.failed || !sink.writer.commit()) {
        if (error)
            *error = sink.writer.error().empty() ? cairo_status_to_string(status) : sink.writer.error();
        return false;
    }
    return true;
}

// Copies a box of this surface, unscaled, to `at` in the target, within the target's clip. The
// target's raster operation is not consulted.
void deviceContext::copyTo(deviceContext& target, const zbox& source, const zpoint& at) const {
    if (!surface_ || !target.cr_)
        return;
    zbox r = source;
    r.normalize();
    cairo_surface_flush(surface_);
    cairo_save(target.cr_);
    target.applyClip(target.cr_);
    // The SOURCE operator replaces what it covers, even with the emptiness beyond the source
    // surface, so the painting must be confined to the box first.
    cairo_rectangle(target.cr_, at.x, at.y, r.x2 - r.x1, r.y2 - r.y1);
    cairo_clip(target.cr_);
    cairo_set_operator(target.cr_, CAIRO_OPERATOR_SOURCE);
    // The offset places the whole surface so that the box's corner meets `at`: to bring (10, 20)
    // to (50, 50), the surface's origin goes to (40, 30).
    cairo_set_source_surface(target.cr_, surface_, at.x - r.x1, at.y - r.y1);
    cairo_paint(target.cr_);
    cairo_restore(target.cr_);
}

} // namespace capture
