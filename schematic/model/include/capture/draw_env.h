#pragma once
// The drawing environment every picture of the schematic editor is drawn through: pages in a
// window, on paper or in a DXF file, drag images, rubber bands and handles. Items set colours,
// styles and a font on the environment and call its drawing operations with integer drawing
// coordinates (x to the right, y downward); which device receives the picture depends on the
// back end behind it. One environment is current per process; with none, text layout and
// drawing do nothing.
//
// The base class keeps the state every back end shares and answers each operation the way an
// environment without a device would: setters report the current value and change nothing,
// drawing operations draw nothing and answer 0. Setters of back ends answer the previous value
// so that callers can restore it.

#include "capture/display_info.h"

#include <graphics/geometry.h>
#include <graphics/paint.h>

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

// The font a device made of a font description, as `drawenv::getLogFont` reports it.
struct logFont {
    int32_t height = 0; // negative: character height in device pixels
    int32_t width = 0;  // 0: natural width
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 0;
    bool italic = false;
    uint8_t charSet = 0;
    uint8_t pitchAndFamily = 0;
    std::string faceName; // the face the device actually uses
};

// Raster modes of setDrawMode. Items draw with dmCopy and draw drag images with dmInvert.
enum drawMode : int32_t {
    dmCopy = 0,
    dmMerge = 1,
    dmXor = 2,
    dmMaskNotPen = 3,
    dmNotCopyPen = 4,
    dmNotMerge = 5,
    dmNotXor = 6,
    dmMask = 7,
    dmInvert = 8,
};

// The binary raster operation a mode selects on a device (1-16: black, not-merge, mask-not-pen,
// not-copy-pen, mask-pen-not, invert, xor, not-mask, mask, not-xor, nop, merge-not-pen, copy,
// merge-pen-not, merge, white). Any mode outside the table copies.
int32_t rasterOpOf(int32_t mode);

// The point a third of the way from a to b, (2a + b) / 3, as a gap line leaves its middle third
// empty.
inline zpoint thirdOfTheWay(const zpoint& a, const zpoint& b) {
    return {static_cast<int32_t>((int64_t{b.x} + 2 * int64_t{a.x}) / 3),
            static_cast<int32_t>((int64_t{b.y} + 2 * int64_t{a.y}) / 3)};
}

// Unit codes of setUnits: pages measured in inches or in millimetres.
inline constexpr int32_t unitInch = 105;   // the letter i
inline constexpr int32_t unitMetric = 109; // the letter m

// Kinds of beginDraw.
inline constexpr int32_t drawForPaint = 0;
inline constexpr int32_t drawNow = 1;

// What a window's owner hands beginDraw: the surface of a paint (or of immediate drawing) and,
// for a paint, the area to repaint in device pixels. Defined by the back ends.
struct paintRecord;
// A device surface a caller draws on directly (fillBackgroundOn). Defined by the back ends.
class deviceContext;

class drawenv {
public:
    drawenv();
    virtual ~drawenv();
    drawenv(const drawenv&) = delete;
    drawenv& operator=(const drawenv&) = delete;

    static drawenv* current();
    // Makes env the current environment; answers the previous one.
    static drawenv* setCurrent(drawenv* env);

    // A font height in drawing units as points (h × 0.072), as the text dialogs show it.
    static double heightToPoints(int32_t height) { return height / (125.0 / 9.0); }

    // ---- state ----
    const zpoint& visibleOrigin() const { return visibleOrigin_; }
    const zpoint& visibleExtent() const { return visibleExtent_; }
    const zpoint& resolution() const { return resolution_; }
    colorref lineColor() const { return lineColor_; }
    colorref fillColor() const { return fillColor_; }
    int32_t lineStyle() const { return lineStyle_; }
    int32_t lineWidth() const { return lineWidth_; }
    int32_t drawModeValue() const { return drawMode_; }
    int32_t realizedFontWidth() const { return realizedFontWidth_; }
    int32_t realizedFontHeight() const { return realizedFontHeight_; }
    const fontSpec& font() const { return font_; }
    fontSpec currentFont() const { return font_; }
    int32_t zoom() const { return zoom_; }
    int32_t fontRotates() const { return fontRotates_; }
    int32_t unitCode() const { return unitCode_; }
    int32_t unitSize() const { return unitSize_; }

    // A length in page units as drawing units: × 10 / unit size on inch pages, × 40 / unit
    // size otherwise (multiplication first, division truncating).
    int32_t unitsToDevice(int32_t v) const;

    // ---- the operations, in the order of the class ----
    // The line colour of the BACKGROUND display layer, looked up at every call.
    virtual colorref backgroundColor() const;
    virtual void getVisibleArea(zpoint* origin, zpoint* extent);
    virtual void getDeviceSizeMm(int32_t& width, int32_t& height) = 0;
    // Stores the code; the size only when above 0. Answers 0 (window back ends 1).
    virtual int32_t setUnits(int32_t code, int32_t size);
    virtual void setPrintOrigin(double x, double y, bool metric);
    // 1 when the device is ready. kind: drawForPaint or drawNow; paintRect receives the area to
    // repaint in drawing units for a paint.
    virtual int32_t beginDraw(int32_t kind, zbox* paintRect, paintRecord* record);
    virtual int32_t endDraw(bool release, bool invalidateAll);
    virtual int32_t beginPage();
    virtual int32_t endPage(bool reapply = false);
    virtual void zoomToRect(const zbox& rect);
    virtual void setZoom(int32_t step, const zpoint* centre);
    virtual int32_t scrollToPoint(const zpoint& point);
    virtual void scrollBy(int32_t dx, int32_t dy);
    virtual int32_t setResolution(int32_t x, int32_t y);
    virtual colorref setColor(colorref color);
    virtual colorref setFillColor(colorref color);
    // Answers the font in force before the call.
    virtual fontSpec setFont(const fontSpec& font);
    virtual int32_t setLineStyle(int32_t style);
    virtual int32_t setDrawMode(int32_t mode);
    virtual int32_t setLineWidth(int32_t width);
    virtual int32_t setVisibleArea(const zpoint& origin, const zpoint& extent);
    virtual int32_t setClipRect(const zbox& rect);
    virtual int32_t fillBackground(const zbox* rect);
    virtual void deviceToLogical(zpoint& point);
    virtual void logicalToDevice(zpoint& point);
    virtual void setScrollOrigin(int32_t x, int32_t y) = 0;
    // Extent of the text at a size percentage and angle in the given font (else the current
    // one); all 0 for an empty text. narrowOff keeps the narrow character width of the "Modern"
    // face off.
    virtual textMetrics measureText(std::string_view text, int32_t size, int32_t angle,
                                    const fontSpec* font = nullptr, bool narrowOff = false) = 0;
    virtual void lengthToDevice(int32_t* vertical, int32_t* horizontal);
    virtual void getLogFont(const fontSpec& font, logFont& out, int32_t size);
    virtual colorref nearestColor(colorref color);
    virtual void getPixelsPerInch(int32_t* x, int32_t* y);
    virtual int32_t drawGrid(const zbox* rect);
    // 1 when texts of this height are drawn as texts, 0 when they become lines.
    virtual int32_t showsDetail(int32_t textHeight);
    virtual int32_t copyToClipboard(const zbox& rect);
    // Asks the window to repaint a box (null: everything).
    virtual void invalidate(const zbox* box, bool erase);
    virtual void updateWindow();
    virtual int32_t drawLine(const zpoint& from, const zpoint& to);
    // From the current point, which becomes the end point.
    virtual int32_t lineTo(const zpoint& to);
    // mode 1 filled with the line colour, 2 closed outline, 3 the two sides meeting at p3,
    // anything else filled with the background colour.
    virtual int32_t drawTriangle(const zpoint& p1, const zpoint& p2, const zpoint& p3, int32_t mode);
    // Arrow heads of the given width and length at "from" (placement 2), at "to" (1) or both
    // (3), as triangles of the given mode; the line itself unless suppressed.
    virtual int32_t drawStyledLine(const zpoint& from, const zpoint& to, int32_t width, int32_t length,
                                   int32_t placement, int32_t mode, bool suppressLine);
    // A line whose middle third stays empty (the whole line here).
    virtual int32_t drawGapLine(const zpoint& from, const zpoint& to);
    // Counter-clockwise on the screen from start to end on the circle through the points.
    virtual int32_t drawArc(const zpoint& start, const zpoint& middle, const zpoint& end);
    virtual int32_t drawRect(const zbox& box);
    virtual int32_t drawCircle(const zpoint& centre, int32_t radius);
    // Justification letters: 'l', 'c', 'r' / 't', 'b', anything else the baseline. With a
    // background colour the text's box is filled with it first.
    virtual int32_t drawText(std::string_view text, int32_t x, int32_t y, int32_t size, char hJust,
                             char vJust, int32_t angle, bool mirror,
                             const colorref* background = nullptr) = 0;
    virtual int32_t drawTextClipped(std::string_view text, int32_t x, int32_t y, char hJust, char vJust,
                                    const fontSpec* font, const zbox* clip) = 0;
    virtual int32_t drawRoundRect(const zbox& box, int32_t cornerWidth, int32_t cornerHeight);
    virtual int32_t fillRoundRect(const zbox& box, int32_t cornerWidth, int32_t cornerHeight,
                                  const colorref* fill);
    virtual int32_t fillTriangle(const zpoint& p1, const zpoint& p2, const zpoint& p3,
                                 const colorref* fill) = 0;
    virtual int32_t fillRect(const zbox& box, const colorref* fill);
    virtual int32_t fillPolygon(const zpoint* points, int32_t count, const colorref* fill);
    virtual int32_t drawPolyline(const zpoint* points, int32_t count);
    virtual int32_t fillCircle(const zpoint& centre, int32_t radius, const colorref* fill);
    virtual int32_t drawBitmap(const pictureImage& picture, const zbox& box);
    virtual int32_t drawMetafile(const pictureImage& picture, const zbox& box);
    virtual int32_t eraseLine(const zpoint& from, const zpoint& to);
    virtual int32_t eraseLineTo(const zpoint& to);
    virtual int32_t eraseGapLine(const zpoint& from, const zpoint& to);
    virtual int32_t eraseArc(const zpoint& start, const zpoint& middle, const zpoint& end);
    virtual int32_t eraseRect(const zbox& box);
    virtual int32_t eraseRoundRect(const zbox& box, int32_t cornerWidth, int32_t cornerHeight);
    virtual int32_t eraseFilledRect(const zbox& box);
    virtual int32_t eraseFilledRoundRect(const zbox& box, int32_t cornerWidth, int32_t cornerHeight);
    virtual int32_t eraseFilledCircle(const zpoint& centre, int32_t radius);
    virtual int32_t eraseCircle(const zpoint& centre, int32_t radius);
    virtual int32_t eraseText(std::string_view text, int32_t x, int32_t y, int32_t size, char hJust,
                              char vJust, int32_t angle, bool mirror);
    virtual int32_t fillBackgroundOn(deviceContext* dc, const zbox& rect);
    // A small filled rectangle of the given device size centred on the point, when visible.
    virtual int32_t drawHandle(const zpoint& point, int32_t width, int32_t height);

    // The environment draws rotated characters; without it a vertical text is a column of
    // upright characters.
    virtual bool drawsRotatedText() const { return true; }
    // Drag images are then drawn as inverted boxes.
    virtual bool isMonochrome() const { return false; }

protected:
    zpoint visibleOrigin_{};
    zpoint visibleExtent_{};
    zpoint resolution_{};
    colorref lineColor_ = 0;
    colorref fillColor_ = 0;
    int32_t lineStyle_ = psSolid;
    int32_t lineWidth_ = 1;
    int32_t drawMode_ = dmCopy;
    int32_t realizedFontWidth_ = 0;
    int32_t realizedFontHeight_ = 0;
    fontSpec font_;
    int32_t zoom_ = 100;
    int32_t fontRotates_ = 0;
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


} // namespace capture
