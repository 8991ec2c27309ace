#pragma once
// The drawing environment that turns drawing calls into the entities of a DXF drawing in the
// text form of release 12 ("AC1009"). The DXF export opens the file, creates a grDXF on it with
// the scale 0.01 (drawing units of 1/100 inch become inches), makes it current, draws the pages
// through it as it would on screen, and destroys it. Everything goes to layer "0"; the tables
// written are three line types, the one layer and one text style.
//
// Coordinates: X = (x + horizontal offset) × scale, Y = (vertical page offset + visible height
// + visible origin y - y) × scale, after x and y are moved onto the clip box when one is set;
// y grows upward in the file and each page stands above the previous one.

#include <capture/draw_env.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace capture {

class zfile;

// The DXF colour index of a colour (pure colours, greys, then hue, value and saturation).
int32_t dxfColorIndex(colorref color);

class grDXF : public drawenv {
public:
    // The file stays its caller's; with none every drawing operation writes nothing.
    grDXF(zfile* file, double scale);
    ~grDXF() override;

    double polylineWidth() const { return polylineWidth_; }
    const std::string& lineTypeName() const { return lineTypeName_; }
    int32_t lineColorIndex() const { return lineColorIndex_; }
    int32_t fillColorIndex() const { return fillColorIndex_; }
    int32_t pageOffset() const { return pageOffsetY_; }

    void getDeviceSizeMm(int32_t& width, int32_t& height) override;
    // The limits of the drawing are the rectangle in *paintRect (none: 0, 0, 0, 0).
    int32_t beginDraw(int32_t kind, zbox* paintRect, paintRecord* record) override;
    int32_t endDraw(bool release, bool invalidateAll) override;
    int32_t beginPage() override;
    int32_t endPage(bool reapply = false) override;
    colorref setColor(colorref color) override;
    colorref setFillColor(colorref color) override;
    int32_t setLineStyle(int32_t style) override;
    int32_t setLineWidth(int32_t width) override;
    int32_t setVisibleArea(const zpoint& origin, const zpoint& extent) override;
    int32_t setClipRect(const zbox& rect) override;
    void setScrollOrigin(int32_t x, int32_t y) override;
    textMetrics measureText(std::string_view text, int32_t size, int32_t angle,
                            const fontSpec* font = nullptr, bool narrowOff = false) override;
    int32_t drawLine(const zpoint& from, const zpoint& to) override;
    int32_t lineTo(const zpoint& to) override;
    int32_t drawStyledLine(const zpoint& from, const zpoint& to, int32_t width, int32_t length,
                           int32_t placement, int32_t mode, bool suppressLine) override;
    int32_t drawGapLine(const zpoint& from, const zpoint& to) override;
    int32_t drawArc(const zpoint& start, const zpoint& middle, const zpoint& end) override;
    int32_t drawRect(const zbox& box) override;
    int32_t drawCircle(const zpoint& centre, int32_t radius) override;
    int32_t drawText(std::string_view text, int32_t x, int32_t y, int32_t size, char hJust, char vJust,
                     int32_t angle, bool mirror, const colorref* background = nullptr) override;
    int32_t drawTextClipped(std::string_view text, int32_t x, int32_t y, char hJust, char vJust,
                            const fontSpec* font, const zbox* clip) override;
    int32_t drawRoundRect(const zbox& box, int32_t cornerWidth, int32_t cornerHeight) override;
    int32_t fillRoundRect(const zbox& box, int32_t cornerWidth, int32_t cornerHeight,
                          const colorref* fill) override;
    int32_t fillTriangle(const zpoint& p1, const zpoint& p2, const zpoint& p3, const colorref* fill) override;
    int32_t fillRect(const zbox& box, const colorref* fill) override;
    int32_t fillPolygon(const zpoint* points, int32_t count, const colorref* fill) override;
    int32_t drawPolyline(const zpoint* points, int32_t count) override;
    int32_t fillCircle(const zpoint& centre, int32_t radius, const colorref* fill) override;
    int32_t drawBitmap(const pictureImage& picture, const zbox& box) override;
    int32_t drawMetafile(const pictureImage& picture, const zbox& box) override;

private:
    struct outPoint {
        double x = 0;
        double y = 0;
        bool operator==(const outPoint& other) const = default;
    };
    // A drawing point in output units before scaling (clip, offsets, y turned).
    outPoint transform(double x, double y) const;
    bool outsideClip(const zpoint& p) const;
    void put(std::string_view text);
    void putNumber(double value);
    void putInt(int32_t value);
    void writeHeader(const zbox& limits);
    void polylineHead(int32_t colorIndex, double width, bool closed);
    void vertex(const outPoint& p, double bulge = 0);
    void seqEnd();
    void lineEntity(const outPoint& a, const outPoint& b);
    void solid(const outPoint& a, const outPoint& b, const outPoint& c, const outPoint& d,
               int32_t colorIndex);
    int32_t textEntity(std::string_view text, outPoint at, double h, int32_t angle, char hJust, char vJust,
                       bool mirror, int32_t measuredHeight, int32_t measuredWidth);
    // Fills a simple loop by cutting ears off it.
    void triangulate(std::vector<zpoint> loop);

    zfile* file_;
    double scale_;
    double polylineWidth_ = 0;
    std::string lineTypeName_ = "SOLIDLINE";
    int32_t lineColorIndex_ = 7;
    int32_t fillColorIndex_ = 7;
    int32_t pageOffsetY_ = 0;
    int32_t offsetX_ = 0;
    int32_t pageStep_ = 0;
    outPoint current_{};
    bool headerPending_ = true;
    std::optional<zbox> clip_;
};

} // namespace capture
