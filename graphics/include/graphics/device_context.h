#pragma once
// Our device context: the surface the device back ends draw on, with the pen, brush, font,
// raster operation and clip selected into it, and the primitives of a raster device in device
// pixels. It stands on Cairo and draws into an image in memory, into the pages of a PDF or SVG
// file, or into a Cairo context lent by a window system.
//
// Geometry follows the usual raster-device rules: a rectangle covers x1 to x2 - 1, a line
// includes both of its end points, a polygon is filled by the alternate (even-odd) rule.
// Shapes on raster surfaces are not smoothed, so that pixels are where the coordinates say;
// texts are. Raster operations other than copying the pen are carried out pixel by pixel on
// images; a vector surface (PDF, SVG) draws with copy, merge and mask and leaves out the
// operations that read the destination (drag feedback has no place on paper).

#include "graphics/geometry.h"
#include "graphics/paint.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace capture {

enum class deviceTechnology { rasterDisplay, rasterPrinter, plotter, vectorFile };

// What a device reports of itself.
struct deviceCaps {
    int32_t pixelWidth = 0;  // horizontal resolution in pixels
    int32_t pixelHeight = 0; // vertical resolution in pixels
    int32_t mmWidth = 0;     // width in millimetres
    int32_t mmHeight = 0;    // height in millimetres
    int32_t dpiX = 96;       // pixels per inch
    int32_t dpiY = 96;
    int32_t colors = 1 << 24; // number of colours; 2 for a monochrome device
    deviceTechnology technology = deviceTechnology::rasterDisplay;
};

// A pen: colour, style (penStyle) and width in device pixels (0 and 1 are one pixel).
struct devicePen {
    colorref color = 0;
    int32_t style = psSolid;
    int32_t width = 1;
    bool null = false;
    bool operator==(const devicePen& other) const = default;
};

struct deviceBrush {
    colorref color = 0xffffff;
    bool null = false;
    bool operator==(const deviceBrush& other) const = default;
};

// A font as created on the device: face, character height in pixels (the em size), a
// character width (0: natural), escapement in tenths of a degree, weight and slant.
struct deviceFont {
    std::string face = "Arial";
    int32_t height = 12;
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t weight = 400;
    bool italic = false;
    // False for the bitmap screen font, whose characters cannot be turned.
    bool outline = true;
    bool operator==(const deviceFont& other) const = default;
};

// Metrics of the selected font in pixels.
struct deviceTextMetrics {
    int32_t height = 0; // ascent + descent
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t internalLeading = 0;
    int32_t avgCharWidth = 0;
    int32_t maxCharWidth = 0;
    bool outline = true;
};

// Text alignment flags of textOut: the reference point is the left or right end of the text
// and its top, bottom or baseline, measured along the text's own direction.
enum textAlignH { taLeft = 0, taRight = 2 };
enum textAlignV { taTop = 0, taBottom = 8, taBaseline = 24 };

// The face a requested font name is drawn with: the name itself when the system has it, else
// the face the system's font configuration puts in its place (Arial drawn in a sans face,
// Courier New in a monospaced one). A name the configuration does not know at all is drawn in
// its default face and logged once.
std::string resolveFontFace(std::string_view requested);
// The face of texts when fontconfig answers nothing.
inline constexpr const char* fallbackFontFace = "DejaVu Sans";

class deviceContext {
public:
    enum class surfaceKind { image, pdf, svg, borrowed };

    // An image of width × height pixels at a resolution, filled with a colour.
    static std::unique_ptr<deviceContext> createImage(int32_t width, int32_t height, int32_t dpi = 96,
                                                      colorref fill = 0xffffff);
    // A PDF or SVG document of pages width × height millimetres, drawn in pixels of the given
    // resolution. The file is written through the atomic writer when finish() succeeds; a
    // failed or unfinished document leaves an existing file as it was.
    static std::unique_ptr<deviceContext> createDocument(surfaceKind kind, const std::filesystem::path& file,
                                                         double widthMm, double heightMm, int32_t dpi);
    // An image read from a PNG file; null when it cannot be read.
    static std::unique_ptr<deviceContext> loadPng(const std::filesystem::path& file);
    // Draws on a Cairo context that stays its owner's (a window's paint), in its pixels.
    static std::unique_ptr<deviceContext> borrow(cairo_t* cr, const deviceCaps& caps);

    ~deviceContext();
    deviceContext(const deviceContext&) = delete;
    deviceContext& operator=(const deviceContext&) = delete;

    surfaceKind kind() const { return kind_; }
    const deviceCaps& caps() const { return caps_; }
    void setColorCount(int32_t colors) { caps_.colors = colors; }
    void setTechnology(deviceTechnology technology) { caps_.technology = technology; }
    bool isRaster() const { return kind_ == surfaceKind::image || kind_ == surfaceKind::borrowed; }

    // ---- selected objects and modes ----
    void selectPen(const devicePen& pen) { pen_ = pen; }
    void selectBrush(const deviceBrush& brush) { brush_ = brush; }
    void selectFont(const deviceFont& font);
    const devicePen& pen() const { return pen_; }
    const deviceBrush& brush() const { return brush_; }
    const deviceFont& font() const { return font_; }
    // The binary raster operation (1-16; 13 copies the pen); answers the previous one.
    int32_t setRop2(int32_t rop);
    int32_t rop2() const { return rop2_; }
    colorref setTextColor(colorref color);
    colorref textColor() const { return textColor_; }
    // Opaque text fills its box with the background colour first.
    void setBackground(bool opaque, colorref color);
    // Drawing is clipped to the rectangle (device pixels, right and bottom excluded); none
    // removes the clip.
    void setClip(const std::optional<zbox>& rect);
    const std::optional<zbox>& clip() const { return clip_; }

    // ---- primitives, in device pixels ----
    void moveTo(int32_t x, int32_t y) { current_ = {x, y}; }
    zpoint currentPosition() const { return current_; }
    // A line from the current position to the point, which becomes the current position.
    void lineTo(int32_t x, int32_t y);
    void polyline(const zpoint* points, int32_t count);
    void polygon(const zpoint* points, int32_t count);
    void rectangle(const zbox& box);
    void roundRect(const zbox& box, int32_t ellipseWidth, int32_t ellipseHeight);
    void ellipse(const zbox& box);
    // Counter-clockwise on the ellipse of the box, from the ray to start to the ray to end.
    bool arc(const zbox& box, const zpoint& start, const zpoint& end);
    void setPixel(int32_t x, int32_t y, colorref color);
    // Fills the rectangle with a colour whatever pen, brush and raster operation are selected.
    void fillSolid(const zbox& box, colorref color);
    // The picture scaled into the rectangle.
    void drawPicture(const pictureImage& picture, const zbox& box);

    // ---- text in the selected font ----
    deviceTextMetrics textMetrics() const;
    // Advance width and height (ascent + descent) of the text, unturned.
    zpoint textExtent(std::string_view text) const;
    // Advance widths of each character.
    void characterWidths(std::string_view text, int32_t* widths) const;
    // The text at the reference point, turned by the font's escapement, in the text colour.
    // advances, when given, place each character that many pixels after the previous one.
    void textOut(int32_t x, int32_t y, std::string_view text, int32_t alignH, int32_t alignV,
                 const int32_t* advances = nullptr);
    // The face the device draws the selected font with.
    std::string actualFace() const;

    // ---- documents ----
    // False when the document's file could not be started.
    bool ok() const;
    // Sets the document's title.
    void setTitle(const std::string& title);
    // Moves pixel (0, 0) to a point of the surface (a printer's printable area).
    void offsetOrigin(int32_t x, int32_t y);
    bool startPage();
    bool endPage();
    // Ends the document and writes the file; false (with a reason) when anything failed.
    bool finish(std::string* error = nullptr);

    // ---- images ----
    // 0x00BBGGRR of a pixel; 0 outside the image or on a surface without pixels.
    colorref pixel(int32_t x, int32_t y) const;
    // Writes the image as a PNG file through the atomic writer.
    bool writePng(const std::filesystem::path& file, std::string* error = nullptr) const;
    // Copies a rectangle of this image into another device context at a point.
    void copyTo(deviceContext& target, const zbox& source, const zpoint& at) const;
    cairo_surface_t* surface() const { return surface_; }
    cairo_t* cairo() const { return cr_; }

private:
    struct documentSink;
    deviceContext() = default;
    void applyFont() const;
    // Paints the shape that `path` lays on `cr` with the pen (stroke) or the brush (fill), in
    // the raster operation.
    template <class PathFn> void paintShape(PathFn&& path, bool fill, bool stroke);
    void strokeSetup(cairo_t* cr) const;
    bool vectorSkipsRop() const;
    void applyClip(cairo_t* cr) const;

    surfaceKind kind_ = surfaceKind::image;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    bool ownsContext_ = true;
    deviceCaps caps_;
    double scale_ = 1.0; // Cairo units per device pixel
    devicePen pen_;
    deviceBrush brush_;
    deviceFont font_;
    std::string fontFace_ = fallbackFontFace;
    double fontScaleX_ = 1.0;
    int32_t rop2_ = 13;
    colorref textColor_ = 0;
    bool opaqueText_ = false;
    colorref backgroundColor_ = 0xffffff;
    std::optional<zbox> clip_;
    zpoint current_{};
    std::unique_ptr<documentSink> sink_;
    bool pageOpen_ = false;
    bool finished_ = false;
};

} // namespace capture
