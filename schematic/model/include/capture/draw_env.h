#pragma once
// The drawing environment the model draws through. There is one current environment per
// process; with none, text layout and drawing do nothing. Back ends (screen, image, printer)
// derive from drawenv; every setter answers the previous value so callers can restore it.

#include "capture/display_info.h"
#include "capture/geometry.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace capture {

// A font description: face name, height in drawing units and escapement in tenths of a degree.
struct fontSpec {
    std::string name;
    int32_t height = 0;
    int32_t escapement = 0;
    bool operator==(const fontSpec& other) const = default;
};

// Extent of a text in drawing units; width and height are the horizontal and vertical extent
// for the angle asked, so they swap for vertical text.
struct textMetrics {
    int32_t height = 0;
    int32_t width = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t internalLeading = 0;
    int32_t avgCharWidth = 0;
};

// Raster modes of setDrawMode.
enum drawMode : int32_t { dmCopy = 0, dmMerge = 1, dmXor = 2, dmNotXor = 6, dmMask = 7, dmInvert = 8 };
// Pen styles of setLineStyle.
enum penStyle : int32_t { psSolid = 0, psDash = 1, psDot = 2 };

// Unit codes of setUnits: pages measured in inches or in millimetres.
inline constexpr int32_t unitInch = 105;   // the letter i
inline constexpr int32_t unitMetric = 109; // the letter m

// A picture's pixels as the drawing environment receives them: rows top first, each pixel
// 0xAARRGGBB with the colour already multiplied by alpha.
struct pictureImage {
    int32_t width = 0;
    int32_t height = 0;
    const uint32_t* pixels = nullptr;
};

class drawenv {
public:
    virtual ~drawenv() = default;

    static drawenv* current();
    // Makes env the current environment; answers the previous one.
    static drawenv* setCurrent(drawenv* env);

    virtual colorref setColor(colorref color) = 0;
    virtual colorref setFillColor(colorref color) = 0;
    virtual int32_t setLineStyle(int32_t style) = 0;
    virtual int32_t setLineWidth(int32_t width) = 0;
    virtual int32_t setDrawMode(int32_t mode) = 0;
    virtual colorref backgroundColor() const = 0;
    virtual fontSpec setFont(const fontSpec& font) = 0;
    virtual fontSpec currentFont() const = 0;

    // Extent of the text at a size and angle in the current font; all 0 for an empty text.
    virtual textMetrics measureText(std::string_view text, int32_t size, int32_t angle) = 0;
    // Draws a string at an anchor with justification letters ('l','c','r' / 't','n','b').
    virtual void drawText(std::string_view text, int32_t x, int32_t y, int32_t size, char hJust, char vJust,
                          int32_t angle, bool mirror, const colorref* background) = 0;
    virtual void eraseText(std::string_view text, int32_t x, int32_t y, int32_t size, char hJust, char vJust,
                           int32_t angle, bool mirror) = 0;

    virtual void drawLine(const zpoint& from, const zpoint& to) = 0;
    virtual void eraseLine(const zpoint& from, const zpoint& to) = 0;
    virtual void drawRect(const zbox& box) = 0;
    virtual void eraseRect(const zbox& box) = 0;
    virtual void drawRoundRect(const zbox& box, int32_t cornerWidth, int32_t cornerHeight) = 0;
    virtual void eraseRoundRect(const zbox& box, int32_t cornerWidth, int32_t cornerHeight) = 0;
    virtual void fillRect(const zbox& box, const colorref* fill) = 0;
    virtual void eraseFillRect(const zbox& box) = 0;
    virtual void fillRoundRect(const zbox& box, int32_t cornerWidth, int32_t cornerHeight,
                               const colorref* fill) = 0;
    virtual void eraseFillRoundRect(const zbox& box, int32_t cornerWidth, int32_t cornerHeight) = 0;
    virtual void drawCircle(const zpoint& centre, int32_t radius) = 0;
    virtual void fillCircle(const zpoint& centre, int32_t radius, const colorref* fill) = 0;
    virtual void eraseFillCircle(const zpoint& centre, int32_t radius) = 0;
    virtual void drawPolyline(const zpoint* points, int32_t count) = 0;
    virtual void fillPolygon(const zpoint* points, int32_t count, const colorref* fill) = 0;
    // Counter-clockwise on the screen from start to end on the circle through the points.
    virtual void drawArc(const zpoint& start, const zpoint& middle, const zpoint& end) = 0;
    // Arrow heads (triangles) at the selected ends (1 start, 2 end, 3 both) and, unless
    // suppressed, the segment itself.
    virtual void drawStyledLine(const zpoint& from, const zpoint& to, int32_t width, int32_t length,
                                int32_t ends, int32_t triangleStyle, bool suppressLine) = 0;
    virtual void drawHandle(const zpoint& point, int32_t width, int32_t height) = 0;
    // Asks the window to repaint a box (null: everything).
    virtual void invalidate(const zbox* box, bool erase) = 0;

    // A length in page units as drawing units: x 10 / unit size on inch pages, x 40 / unit
    // size otherwise (multiplication first, division truncating).
    int32_t unitsToDevice(int32_t v) const;
    // Stores the code; the size only when above 0. Answers 0.
    virtual int32_t setUnits(int32_t code, int32_t size);
    virtual void getVisibleArea(zpoint* origin, zpoint* extent);
    // One device point as drawing units and back (the identity without a device).
    virtual void deviceToLogical(zpoint& point);
    virtual void logicalToDevice(zpoint& point);
    // One line of text at an anchor in the given font (else the current one), clipped to a box.
    virtual int32_t drawTextClipped(std::string_view text, int32_t x, int32_t y, char hJust, char vJust,
                                    const fontSpec* font, const zbox* clip);
    // A picture stretched into a box; nothing when the box lies outside the visible area.
    virtual int32_t drawBitmap(const pictureImage& picture, const zbox& box);
    virtual int32_t drawMetafile(const pictureImage& picture, const zbox& box);

    // The environment draws rotated characters; without it a vertical text is a column of
    // upright characters.
    virtual bool drawsRotatedText() const { return true; }
    virtual bool isMonochrome() const { return false; }

protected:
    zpoint visibleOrigin_{};
    zpoint visibleExtent_{};
    int32_t unitCode_ = unitInch;
    int32_t unitSize_ = 10;
};

// Makes an environment current for a scope and puts the previous one back.
class currentDrawenv {
public:
    explicit currentDrawenv(drawenv* env) : previous_(drawenv::setCurrent(env)) {}
    ~currentDrawenv() { drawenv::setCurrent(previous_); }
    currentDrawenv(const currentDrawenv&) = delete;
    currentDrawenv& operator=(const currentDrawenv&) = delete;

private:
    drawenv* previous_;
};

// Process-wide drawing settings read by the model.
struct drawSettings {
    // Monochrome mode: rubber bands are drawn dashed.
    bool monochromeMode = false;
};
drawSettings& drawingSettings();

} // namespace capture
