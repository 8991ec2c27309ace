/*
 * Holds the state of a drawing surface (font, units, colours, visible area) and builds compound
 * figures such as arrow heads and rounded boxes out of simpler drawing calls. Those simpler calls
 * have bodies here that draw nothing, so the compound methods supply the geometry and the order of
 * steps and leave output to the primitives. One environment at a time is current, held in a
 * file-wide pointer that setCurrent swaps and the destructor clears. Layer colours and the
 * starting font come from the shared layer table.
 */
#include "capture/draw_env.h"

#include "capture/display_layer.h"

#include <cmath>

namespace capture {

namespace {
// Does not own its target: setCurrent swaps the pointer without deleting anything.
drawenv* currentEnv = nullptr;

// The casts cut towards zero, so 2.9 gives 2 and -2.9 gives -2.
zpoint truncatedPoint(double x, double y) {
    return zpoint{static_cast<int32_t>(x), static_cast<int32_t>(y)};
}
} // namespace

// A mode without a case of its own falls to 13, so an unknown mode is not reported to the caller.
int32_t rasterOpOf(int32_t mode) {
    switch (mode) {
    case dmMerge:
        return 15;
    case dmXor:
        return 7;
    case dmMaskNotPen:
        return 3;
    case dmNotCopyPen:
        return 4;
    case dmNotMerge:
        return 2;
    case dmNotXor:
        return 10;
    case dmMask:
        return 9;
    case dmInvert:
        return 6;
    default:
        return 13;
    }
}

// Reads the font from the layer table, which must therefore be usable before the first environment
// is built.
drawenv::drawenv() {
    const displayInfo& text = layerTable::instance().getLayer(LAYER_TEXT1).info;
    font_ = fontSpec{text.FontName, text.FontHeight, 0};
}

// Without this reset current() would hand out a dangling pointer. If another environment is
// current, it stays so.
drawenv::~drawenv() {
    if (currentEnv == this)
        currentEnv = nullptr;
}

drawenv* drawenv::current() {
    return currentEnv;
}

// The previous environment is returned so that the caller can put it back afterwards; null is
// accepted and means that none is current.
drawenv* drawenv::setCurrent(drawenv* env) {
    drawenv* previous = currentEnv;
    currentEnv = env;
    return previous;
}

// The product is formed in 64 bits, so a large v does not overflow before the division, which
// drops the fraction. With inches and size 4, v = 25 gives 250 / 4 = 62; with another unit code
// and size 10 it gives 1000 / 10 = 100. A zero size counts as 10.
int32_t drawenv::unitsToDevice(int32_t v) const {
    const int64_t factor = unitCode_ == unitInch ? 10 : 40;
    return static_cast<int32_t>(int64_t{v} * factor / (unitSize_ != 0 ? unitSize_ : 10));
}

colorref drawenv::backgroundColor() const {
    return layerTable::instance().getLayer(LAYER_BACKGROUND).info.LineColor;
}

void drawenv::getVisibleArea(zpoint* origin, zpoint* extent) {
    if (origin)
        *origin = visibleOrigin_;
    if (extent)
        *extent = visibleExtent_;
}

// The code is stored unchecked, while a size of zero or less keeps the former size, so a caller
// can change the unit alone.
int32_t drawenv::setUnits(int32_t code, int32_t size) {
    unitCode_ = code;
    if (size > 0)
        unitSize_ = size;
    return 0;
}

void drawenv::setPrintOrigin(double, double, bool) {}
int32_t drawenv::beginDraw(int32_t, zbox*, paintRecord*) {
    return 0;
}
int32_t drawenv::endDraw(bool, bool) {
    return 0;
}
int32_t drawenv::beginPage() {
    return 0;
}
int32_t drawenv::endPage(bool) {
    return 1;
}
void drawenv::zoomToRect(const zbox&) {}
void drawenv::setZoom(int32_t, const zpoint*) {}
int32_t drawenv::scrollToPoint(const zpoint&) {
    return 0;
}
void drawenv::scrollBy(int32_t, int32_t) {}

int32_t drawenv::setResolution(int32_t x, int32_t y) {
    resolution_ = zpoint{x, y};
    return 0;
}

colorref drawenv::setColor(colorref) {
    return lineColor_;
}
colorref drawenv::setFillColor(colorref) {
    return fillColor_;
}

// The old font is copied out before the assignment and returned by value, so it stays usable for a
// later restore. The address test skips the assignment when the caller passes font_ itself.
fontSpec drawenv::setFont(const fontSpec& font) {
    fontSpec previous = font_;
    if (&font != &font_)
        font_ = font;
    return previous;
}

int32_t drawenv::setLineStyle(int32_t) {
    return lineStyle_;
}
int32_t drawenv::setDrawMode(int32_t) {
    return drawMode_;
}
int32_t drawenv::setLineWidth(int32_t) {
    return lineWidth_;
}
int32_t drawenv::setVisibleArea(const zpoint&, const zpoint&) {
    return 0;
}
int32_t drawenv::setClipRect(const zbox&) {
    return 0;
}
int32_t drawenv::fillBackground(const zbox*) {
    return 0;
}
// The point is left as it is, so device and logical coordinates coincide here.
void drawenv::deviceToLogical(zpoint&) {}
void drawenv::logicalToDevice(zpoint&) {}
void drawenv::lengthToDevice(int32_t*, int32_t*) {}
void drawenv::getLogFont(const fontSpec&, logFont&, int32_t) {}
colorref drawenv::nearestColor(colorref color) {
    return color;
}
// Neither output is written, so a caller has to give its variables a value first.
void drawenv::getPixelsPerInch(int32_t*, int32_t*) {}
int32_t drawenv::drawGrid(const zbox*) {
    return 0;
}
int32_t drawenv::showsDetail(int32_t) {
    return 0;
}
int32_t drawenv::copyToClipboard(const zbox&) {
    return 0;
}
void drawenv::invalidate(const zbox*, bool) {}
void drawenv::updateWindow() {}
int32_t drawenv::drawLine(const zpoint&, const zpoint&) {
    return 0;
}
int32_t drawenv::lineTo(const zpoint&) {
    return 0;
}

// Mode 1 fills with the line colour, 2 draws a closed outline, 3 draws two sides, and other values
// fill with the background colour. The order of the points matters for mode 3.
int32_t drawenv::drawTriangle(const zpoint& p1, const zpoint& p2, const zpoint& p3, int32_t mode) {
    switch (mode) {
    case 1: {
        const colorref pen = lineColor_;
        fillTriangle(p1, p2, p3, &pen);
        break;
    }
    case 2: {
        // The first point is repeated to close the outline.
        const zpoint outline[4] = {p1, p2, p3, p1};
        drawPolyline(outline, 4);
        break;
    }
    case 3:
        // Runs p1 to p3 to p2 and leaves the side p1-p2 open. As drawStyledLine passes the tip as
        // p3, this gives an open arrow head.
        drawLine(p1, p3);
        lineTo(p2);
        break;
    default: {
        const colorref background = backgroundColor();
        fillTriangle(p1, p2, p3, &background);
        break;
    }
    }
    return 1;
}

// Placement 1 puts a head at to, 2 at from and 3 at both; other values draw no head. suppressLine
// drops the line but not the heads.
int32_t drawenv::drawStyledLine(const zpoint& from, const zpoint& to, int32_t width, int32_t length,
                                int32_t placement, int32_t mode, bool suppressLine) {
    if (!suppressLine)
        drawLine(from, to);
    if (placement < 1 || placement > 3)
        return 1;
    // Half the head's opening angle and the length of its slanted side. Width 6 and length 4 give
    // halfWidth 3 and side 5.
    const double halfWidth = width / 2.0;
    const double half = std::atan2(halfWidth, static_cast<double>(length));
    const double side = std::sqrt(halfWidth * halfWidth + static_cast<double>(length) * length);
    // The y difference is reversed here and the sine is subtracted below, which together suit a y
    // axis that grows downwards. From (0,0) to (10,0) with width 6 and length 4, the corners are
    // (4,-3) and (4,3) before truncation.
    const double direction =
        std::atan2(static_cast<double>(from.y) - to.y, static_cast<double>(to.x) - from.x);
    const zpoint a = truncatedPoint(from.x + std::cos(direction + half) * side,
                                    from.y - std::sin(direction + half) * side);
    const zpoint b = truncatedPoint(from.x + std::cos(direction - half) * side,
                                    from.y - std::sin(direction - half) * side);
    if (placement == 2 || placement == 3)
        drawTriangle(a, b, from, mode);
    // Both heads use the same truncated corners, so rounding cannot make them differ. On the line
    // (0,0)-(10,0), (4,-3) becomes (6,3).
    if (placement == 1 || placement == 3) {
        // Turned by 180 degrees about the midpoint of the line.
        const zpoint a2{from.x + to.x - a.x, from.y + to.y - a.y};
        const zpoint b2{from.x + to.x - b.x, from.y + to.y - b.y};
        drawTriangle(a2, b2, to, mode);
    }
    return 1;
}

int32_t drawenv::drawGapLine(const zpoint& from, const zpoint& to) {
    return drawLine(from, to);
}
int32_t drawenv::drawArc(const zpoint&, const zpoint&, const zpoint&) {
    return 0;
}
int32_t drawenv::drawRect(const zbox&) {
    return 0;
}
int32_t drawenv::drawCircle(const zpoint&, int32_t) {
    return 0;
}

// Each corner arc gets its two end points and a point between them, inset by a third of the corner
// size. With a corner of 30 at (0,0) these are (30,0), (10,10) and (0,30). The sizes are not
// clamped: beyond half the box, the straight edges would run backwards.
int32_t drawenv::drawRoundRect(const zbox& r, int32_t cw, int32_t ch) {
    drawArc({r.x1 + cw, r.y1}, {r.x1 + cw / 3, r.y1 + ch / 3}, {r.x1, r.y1 + ch});
    drawLine({r.x1 + cw, r.y1}, {r.x2 - cw, r.y1});
    drawArc({r.x2, r.y1 + ch}, {r.x2 - cw / 3, r.y1 + ch / 3}, {r.x2 - cw, r.y1});
    drawLine({r.x2, r.y1 + ch}, {r.x2, r.y2 - ch});
    drawArc({r.x1, r.y2 - ch}, {r.x1 + cw / 3, r.y2 - ch / 3}, {r.x1 + cw, r.y2});
    drawLine({r.x2 - cw, r.y2}, {r.x1 + cw, r.y2});
    drawArc({r.x2 - cw, r.y2}, {r.x2 - cw / 3, r.y2 - ch / 3}, {r.x2, r.y2 - ch});
    drawLine({r.x1, r.y2 - ch}, {r.x1, r.y1 + ch});
    return 1;
}

// Makes the shape from two overlapping boxes and four corner circles, then outlines it. The corner
// height is not used; the width serves both directions. A null fill means the present fill colour.
int32_t drawenv::fillRoundRect(const zbox& r, int32_t cornerWidth, int32_t, const colorref* fill) {
    const int32_t c = cornerWidth;
    const colorref colour = fill ? *fill : fillColor_;
    const colorref oldFill = setFillColor(colour);
    const colorref oldLine = setColor(colour);
    // For a box (0,0)-(100,60) with c = 10, the boxes are (0,10)-(100,50) and (10,0)-(90,60). They
    // leave the four corner squares bare, and the circles round those off.
    fillRect({r.x1, r.y1 + c, r.x2, r.y2 - c}, nullptr);
    fillRect({r.x1 + c, r.y1, r.x2 - c, r.y2}, nullptr);
    fillCircle({r.x1 + c, r.y1 + c}, c, nullptr);
    fillCircle({r.x1 + c, r.y2 - c}, c, nullptr);
    fillCircle({r.x2 - c, r.y1 + c}, c, nullptr);
    fillCircle({r.x2 - c, r.y2 - c}, c, nullptr);
    // The colours go back before the outline is drawn, so that it is asked for in the caller's
    // line colour and not the fill.
    setFillColor(oldFill);
    setColor(oldLine);
    drawRoundRect(r, c, c);
    return 1;
}

int32_t drawenv::fillRect(const zbox&, const colorref*) {
    return 0;
}
int32_t drawenv::fillPolygon(const zpoint*, int32_t, const colorref*) {
    return 0;
}
int32_t drawenv::drawPolyline(const zpoint*, int32_t) {
    return 0;
}
int32_t drawenv::fillCircle(const zpoint&, int32_t, const colorref*) {
    return 0;
}
int32_t drawenv::drawBitmap(const pictureImage&, const zbox&) {
    return 0;
}
int32_t drawenv::drawMetafile(const pictureImage&, const zbox&) {
    return 0;
}
int32_t drawenv::eraseLine(const zpoint&, const zpoint&) {
    return 0;
}
int32_t drawenv::eraseLineTo(const zpoint&) {
    return 0;
}
int32_t drawenv::eraseGapLine(const zpoint& from, const zpoint& to) {
    return eraseLine(from, to);
}
int32_t drawenv::eraseArc(const zpoint&, const zpoint&, const zpoint&) {
    return 0;
}
int32_t drawenv::eraseRect(const zbox&) {
    return 0;
}
int32_t drawenv::eraseRoundRect(const zbox&, int32_t, int32_t) {
    return 0;
}
int32_t drawenv::eraseFilledRect(const zbox&) {
    return 0;
}
int32_t drawenv::eraseFilledRoundRect(const zbox&, int32_t, int32_t) {
    return 0;
}
int32_t drawenv::eraseFilledCircle(const zpoint&, int32_t) {
    return 0;
}
int32_t drawenv::eraseCircle(const zpoint&, int32_t) {
    return 0;
}
int32_t drawenv::eraseText(std::string_view, int32_t, int32_t, int32_t, char, char, int32_t, bool) {
    return 0;
}
int32_t drawenv::fillBackgroundOn(deviceContext*, const zbox&) {
    return 0;
}
int32_t drawenv::drawHandle(const zpoint&, int32_t, int32_t) {
    return 0;
}

} // namespace capture
