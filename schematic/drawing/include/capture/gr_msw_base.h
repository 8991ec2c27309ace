#pragma once
// The device back end of the drawing environment: everything the window, owner-drawn and
// printer environments share on a device context (deviceContext): the mapping from drawing
// units to device pixels, the lazily made pen, brush and font, the font substitutions, text
// at the four right angles, shapes, filled shapes and the erase twins. It is abstract: the
// window and printer back ends supply the device context, the drawable size and the begin and
// end protocol.
//
// The mapping is anisotropic: window origin = visible origin, window extent = visible extent,
// viewport extent = device size in pixels, viewport origin = scroll offset. With the
// resolution left at the device size, one drawing unit is one pixel at zoom 100.

#include "capture/draw_env.h"
#include "graphics/device_context.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace capture {

// What the framework's print path hands a bound printer environment; the print commands read
// it back and decide what to print.
struct schematicPrintRequest {
    int32_t kind = 0;
    std::vector<int32_t> pages;
    zbox rect{};
    std::array<std::string, 6> texts; // each at most 99 characters
};

// The text alignment corrections in force (the setting RTEXTVERSION; -1 reads as 1).
int32_t textVersion();

class grMSWBase : public drawenv {
public:
    grMSWBase();
    ~grMSWBase() override;

    deviceContext* dc() const { return dc_; }
    int32_t deviceWidth() const { return deviceWidth_; }
    int32_t deviceHeight() const { return deviceHeight_; }
    const zpoint& scrollOffset() const { return scrollOffset_; }

    // ---- drawenv ----
    void zoomToRect(const zbox& rect) override;
    void setZoom(int32_t step, const zpoint* centre) override;
    int32_t setResolution(int32_t x, int32_t y) override;
    colorref setColor(colorref color) override;
    colorref setFillColor(colorref color) override;
    fontSpec setFont(const fontSpec& font) override;
    int32_t setLineStyle(int32_t style) override;
    int32_t setDrawMode(int32_t mode) override;
    int32_t setLineWidth(int32_t width) override;
    void deviceToLogical(zpoint& point) override;
    void logicalToDevice(zpoint& point) override;
    void setScrollOrigin(int32_t x, int32_t y) override;
    textMetrics measureText(std::string_view text, int32_t size, int32_t angle,
                            const fontSpec* font = nullptr, bool narrowOff = false) override;
    void lengthToDevice(int32_t* vertical, int32_t* horizontal) override;
    void getLogFont(const fontSpec& font, logFont& out, int32_t size) override;
    colorref nearestColor(colorref color) override;
    void getPixelsPerInch(int32_t* x, int32_t* y) override;
    int32_t showsDetail(int32_t textHeight) override;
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
    int32_t eraseLine(const zpoint& from, const zpoint& to) override;
    int32_t eraseLineTo(const zpoint& to) override;
    int32_t eraseGapLine(const zpoint& from, const zpoint& to) override;
    int32_t eraseArc(const zpoint& start, const zpoint& middle, const zpoint& end) override;
    int32_t eraseRect(const zbox& box) override;
    int32_t eraseRoundRect(const zbox& box, int32_t cornerWidth, int32_t cornerHeight) override;
    int32_t eraseFilledRect(const zbox& box) override;
    int32_t eraseFilledRoundRect(const zbox& box, int32_t cornerWidth, int32_t cornerHeight) override;
    int32_t eraseFilledCircle(const zpoint& centre, int32_t radius) override;
    int32_t eraseCircle(const zpoint& centre, int32_t radius) override;
    int32_t eraseText(std::string_view text, int32_t x, int32_t y, int32_t size, char hJust, char vJust,
                      int32_t angle, bool mirror) override;
    bool drawsRotatedText() const override;

    // ---- operations of the device back end ----
    // 1: justified text may be squeezed to fit its clip rectangle.
    virtual int32_t useCharPlacement();
    // Puts the environment's mapping on the device context (it is computed from the state, so
    // this only marks it in force).
    virtual void applyMapping();
    virtual void realizePen();
    virtual void realizeBrush();
    virtual void realizeFont(int32_t size, bool narrowOff = false);
    // The drawable size in pixels (window client area, printer page).
    virtual zpoint getClientSize() = 0;

    // Binds the environment to a device context prepared by the framework's print path: its
    // viewport origin and window-to-viewport scale are recorded.
    void bindPrintDC(deviceContext* dc, const zpoint& viewportOrigin = {}, double scale = 1.0);
    void holdSchematicRequest(const schematicPrintRequest& request);
    const schematicPrintRequest* schematicRequest() const {
        return schematicRequest_ ? &*schematicRequest_ : nullptr;
    }
    void dropRequests();
    // 1 while a request is held: drawing goes to the framework's device context.
    int32_t isBound() const { return schematicRequest_ ? 1 : 0; }
    // How often a pen was made (the pen is cached until its colour, style or width changes).
    int32_t pensCreated() const { return pensCreated_; }

protected:
    // Changes the device context; the cached pen, brush and font are made again for the new one.
    void setDC(deviceContext* dc);
    void forgetObjects();
    // What the device reports of itself (a window's screen, a printer's page); empty without
    // a device.
    virtual deviceCaps currentCaps() const;
    // The device's size in pixels.
    zpoint deviceResolution() const;
    // Viewport origin in pixels: the scroll offset, adjusted when bound.
    zpoint viewportOrigin() const;
    zpoint toDevice(const zpoint& p) const;
    zbox toDevice(const zbox& b) const;
    int32_t toDeviceX(int32_t length) const;
    int32_t toDeviceY(int32_t length) const;
    int32_t toLogicalX(int32_t length) const;
    int32_t toLogicalY(int32_t length) const;
    // The ellipse box of a circle in device pixels.
    zbox circleBox(const zpoint& centre, int32_t radius) const;
    // Runs a fill with a fill colour for the call only.
    template <class Fn> int32_t withFill(const colorref* fill, Fn&& fn);
    // An erase twin: the drawing in the background colour in copy mode.
    template <class Fn> int32_t inBackground(Fn&& fn, bool alsoFill = false);
    // Sets the device context's raster operation from the draw mode.
    void applyRasterOp();

    deviceContext* dc_ = nullptr;
    int32_t deviceWidth_ = 0;
    int32_t deviceHeight_ = 0;
    zpoint scrollOffset_{};
    bool penChanged_ = true;
    bool brushChanged_ = true;
    bool fontChanged_ = true;
    bool havePen_ = false;
    bool haveBrush_ = false;
    bool haveFont_ = false;
    deviceFont realizedFont_;
    zpoint printViewportOrigin_{};
    double printScale_ = 1.0;
    // Set while an operation works in device pixels: conversions are then the identity.
    bool deviceUnits_ = false;

private:
    std::optional<schematicPrintRequest> schematicRequest_;
    int32_t pensCreated_ = 0;
};

} // namespace capture
