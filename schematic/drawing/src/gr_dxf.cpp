/*
 * Writes drawing calls as a DXF text file, a sequence of group codes each followed by its value.
 * The first beginDraw writes the header and tables and leaves the ENTITIES section open, the
 * drawing methods append entities to it, and endDraw closes it. Points go through transform, which
 * clamps them to the clip box, turns y upward and stacks the pages; scale_ is applied later, when
 * the numbers are written. The setters keep DXF forms of colour, style and width, and the width
 * decides between plain entities and polylines. Fills are broken down into SOLID entities and wide
 * polylines.
 */
#include "capture/gr_dxf.h"

#include <capture/arc.h>
#include <capture/numbers.h>
#include <capture/zfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace capture {

namespace {

constexpr double dxfDegree = 0.01745329252;
// Indexed by line style 0 to 2. The names must match the LTYPE entries of writeHeader, since
// entities refer to them by name.
constexpr const char* dxfLineTypes[3] = {"SOLIDLINE", "DASHEDLINE", "DOTTEDLINE"};

// Cosine and sine of a whole-degree angle, exact at the right angles.
void exactCosSin(int32_t degrees, double& c, double& s) {
    // Negative angles are brought into 0..359 first: -90 becomes 270. The exact cases avoid the
    // tiny remainders that std::cos and std::sin leave at right angles and that would end up in
    // the written coordinates.
    switch (((degrees % 360) + 360) % 360) {
    case 0:
        c = 1, s = 0;
        return;
    case 90:
        c = 0, s = 1;
        return;
    case 180:
        c = -1, s = 0;
        return;
    case 270:
        c = 0, s = -1;
        return;
    default:
        c = std::cos(degrees * dxfDegree);
        s = std::sin(degrees * dxfDegree);
    }
}

// Texts stay on the one line of their group value.
std::string oneLine(std::string_view text) {
    // A line break inside the value would make the reader take the rest of the text for a group
    // code and lose step with the pairs after it.
    std::string out(text);
    for (char& ch : out)
        if (ch == '\n' || ch == '\r')
            ch = ' ';
    return out;
}

bool sameWithin(double a, double b) {
    return std::fabs(a - b) < 1e-6;
}

} // namespace

// Picks an index of the DXF colour palette. Red is the low byte of a colorref, blue the third.
// Colours whose channels are all near 0 or 255 get the fixed entries first: 1 to 7, and 249 for
// black.
int32_t dxfColorIndex(colorref color) {
    const int32_t r = color & 0xff;
    const int32_t g = (color >> 8) & 0xff;
    const int32_t b = (color >> 16) & 0xff;
    const auto high = [](int32_t v) { return v > 240; };
    const auto low = [](int32_t v) { return v < 15; };
    if ((high(r) || low(r)) && (high(g) || low(g)) && (high(b) || low(b))) {
        if (high(r) && high(g))
            return high(b) ? 7 : 2;
        if (high(r) && low(g))
            return high(b) ? 6 : 1;
        if (low(r) && high(g))
            return high(b) ? 4 : 3;
        return high(b) ? 5 : 249;
    }
    // Channels within 15 of each other count as grey and spread over 249 to 255: (128, 128, 128)
    // gives 384 / 110 + 249 = 252.
    if (std::abs(r - g) <= 15 && std::abs(g - b) <= 15 && std::abs(r - b) <= 15)
        return (r + g + b) / 110 + 249;
    const double rf = r / 255.0, gf = g / 255.0, bf = b / 255.0;
    const double maxC = std::max({rf, gf, bf});
    const double minC = std::min({rf, gf, bf});
    const double v = maxC;
    double h = 0, s = 1;
    if (!sameWithin(v, 0)) {
        s = (maxC - minC) / maxC;
        if (sameWithin(s, 0)) {
            h = 0;
        } else {
            const double delta = maxC - minC;
            if (sameWithin(maxC, rf))
                h = (gf - bf) / delta;
            else if (sameWithin(maxC, gf))
                h = 2 + (bf - rf) / delta;
            else
                h = 4 + (rf - gf) / delta;
            h /= 6;
            if (h < 0)
                h += 1;
        }
    }
    int32_t hueStep = static_cast<int32_t>(24 * h);
    if (hueStep == 24)
        hueStep = 0;
    // Tens select one of 24 hues, the even part the darkness and the last 1 a pale colour. For
    // (255, 128, 0) the hue is about 0.084, so hueStep is 2; v = 1 and s = 1 add nothing, and the
    // index is 30.
    const int32_t index =
        10 * (1 + hueStep) + 2 * std::max(0, 4 - static_cast<int32_t>(5 * v)) + (s < 0.5 ? 1 : 0);
    return index < 0 ? 3 : index;
}

grDXF::grDXF(zfile* file, double scale) : file_(file), scale_(scale) {}

grDXF::~grDXF() = default;

void grDXF::put(std::string_view text) {
    if (file_)
        file_->write(text.data(), 1, text.size());
}

void grDXF::putNumber(double value) {
    put(formatCNumber(value, 'g', 6));
}

void grDXF::putInt(int32_t value) {
    put(std::to_string(value));
}

// Drawing y grows downward and DXF y upward, hence the subtraction: with a visible height of 1100,
// origin 0 and no page offset, y = 100 becomes 1000. std::clamp needs ordered bounds, which
// setClipRect ensures by normalizing. The result is not yet scaled; callers multiply by scale_
// when writing.
grDXF::outPoint grDXF::transform(double x, double y) const {
    if (clip_) {
        x = std::clamp(x, static_cast<double>(clip_->x1), static_cast<double>(clip_->x2));
        y = std::clamp(y, static_cast<double>(clip_->y1), static_cast<double>(clip_->y2));
    }
    return {x + offsetX_, pageOffsetY_ + visibleExtent_.y + visibleOrigin_.y - y};
}

// For arcs, circles and texts, which are left out whole when a defining point lies outside,
// because clamping that point would change their shape or place. Without a clip box nothing is
// outside.
bool grDXF::outsideClip(const zpoint& p) const {
    return clip_ && !clip_->contains(p);
}

void grDXF::getDeviceSizeMm(int32_t& width, int32_t& height) {
    width = visibleExtent_.x - visibleOrigin_.x;
    height = visibleExtent_.y - visibleOrigin_.y;
}

// Each section and table must be closed in this order before ENTITIES opens. Layer 0 is defined
// here because the entities written below all name it.
void grDXF::writeHeader(const zbox& limits) {
    const double s = scale_;
    put("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n 1\nAC1009\n  9\n$INSBASE\n 10\n0\n 20\n0\n 30\n0\n");
    put("  9\n$LIMMIN\n 10\n");
    putNumber(limits.x1 * s);
    put("\n 20\n");
    putNumber(limits.y1 * s);
    put("\n  9\n$LIMMAX\n 10\n");
    putNumber(limits.x2 * s);
    put("\n 20\n");
    putNumber(limits.y2 * s);
    put("\n  0\nENDSEC\n  0\nSECTION\n  2\nTABLES\n");
    put("  0\nTABLE\n  2\nLTYPE\n 70\n 25\n");
    const auto lineType = [&](const char* name, const char* description, const char* count, double length,
                              std::initializer_list<double> elements, bool lengthAsText) {
        put("  0\nLTYPE\n  2\n");
        put(name);
        put("\n 70\n64\n  3\n");
        put(description);
        put("\n 72\n65\n 73\n");
        put(count);
        put("\n 40\n");
        if (lengthAsText)
            put("0.0");
        else
            putNumber(length);
        put("\n");
        for (double e : elements) {
            put(" 49\n");
            putNumber(e);
            put("\n");
        }
    };
    lineType("SOLIDLINE", "Solid line", " 0", 0, {}, true);
    // Positive elements are dashes and negative ones gaps; the length is the sum of their sizes,
    // here 3.5 + 1.5 = 5. All three are scaled, so the pattern keeps its proportion to the
    // drawing.
    lineType("DASHEDLINE", "Dashed line", "2", 5 * s, {3.5 * s, -1.5 * s}, false);
    lineType("DOTTEDLINE", "Dotted line", "2", 2 * s, {s, -s}, false);
    put("  0\nENDTAB\n");
    put("  0\nTABLE\n  2\nLAYER\n 70\n1\n  0\nLAYER\n  2\n0\n  6\nSOLIDLINE\n 62\n7\n 70\n0\n  0\nENDTAB\n");
    put("  0\nTABLE\n  2\nSTYLE\n 70\n1\n  0\nSTYLE\n  2\nSTANDARD\n 70\n0\n 40\n0.0\n 41\n1.0\n 50\n0.0\n "
        "71\n0\n"
        " 42\n0.2\n  3\nTXT\n  0\nENDTAB\n");
    put("  0\nENDSEC\n  0\nSECTION\n  2\nBLOCKS\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n");
}

// Returns 1 when this call wrote the header and 0 otherwise. Later calls on the same file write
// nothing, so several pages share one header, with the limits of the first paintRect.
int32_t grDXF::beginDraw(int32_t, zbox* paintRect, paintRecord*) {
    if (!headerPending_ || !file_)
        return 0;
    writeHeader(paintRect ? *paintRect : zbox{});
    headerPending_ = false;
    return 1;
}

// Here 0 means success and 1 a missing file, unlike the drawing methods. Entities written after
// this would follow the EOF mark.
int32_t grDXF::endDraw(bool, bool) {
    if (!file_)
        return 1;
    put("  0\nENDSEC\n  0\nEOF\n");
    return 0;
}

// A page begun before the header is written stays at the current offset; each later one moves up
// by the visible height, so pages of height 1100 lie 1100 units apart, plus any pageStep_ that
// endPage adds.
int32_t grDXF::beginPage() {
    if (!headerPending_)
        pageOffsetY_ += visibleExtent_.y;
    return 1;
}

int32_t grDXF::endPage(bool) {
    pageOffsetY_ += pageStep_;
    return 0;
}

colorref grDXF::setColor(colorref color) {
    const colorref previous = lineColor_;
    // The palette index is worked out again just when the colour changes, so lineColor_ and
    // lineColorIndex_ must be changed together, through this method. The fill colour follows the
    // same rule.
    if (color != lineColor_) {
        lineColor_ = color;
        lineColorIndex_ = dxfColorIndex(color);
    }
    return previous;
}

colorref grDXF::setFillColor(colorref color) {
    const colorref previous = fillColor_;
    if (color != fillColor_) {
        fillColor_ = color;
        fillColorIndex_ = dxfColorIndex(color);
    }
    return previous;
}

// An unknown style is written as a solid line, yet kept in lineStyle_, so a caller gets back the
// value it set when it restores the previous style.
int32_t grDXF::setLineStyle(int32_t style) {
    const int32_t previous = lineStyle_;
    lineStyle_ = style;
    lineTypeName_ = style >= 0 && style <= 2 ? dxfLineTypes[style] : dxfLineTypes[0];
    return previous;
}

int32_t grDXF::setLineWidth(int32_t width) {
    const int32_t previous = lineWidth_;
    lineWidth_ = width;
    // Widths 0 and 1 both give 0, which selects the plain LINE, ARC and CIRCLE entities; width 3
    // gives polylines 2 units wide.
    polylineWidth_ = width >= 1 ? width - 1 : width;
    return previous;
}

int32_t grDXF::setVisibleArea(const zpoint& origin, const zpoint& extent) {
    visibleOrigin_ = origin;
    visibleExtent_ = extent;
    return 1;
}

int32_t grDXF::setClipRect(const zbox& rect) {
    zbox r = rect;
    r.normalize();
    clip_ = r;
    return 1;
}

// x replaces the offset, while y is added to the page offset and also kept as the step that
// endPage adds after each page.
void grDXF::setScrollOrigin(int32_t x, int32_t y) {
    offsetX_ = x;
    pageOffsetY_ += y;
    pageStep_ = y;
}

// An estimate from the font height alone, without real glyph widths: height 12 gives 12 / 2 + 1 =
// 7 per byte of text, so five letters are 35 wide.
textMetrics grDXF::measureText(std::string_view text, int32_t, int32_t, const fontSpec* font, bool) {
    textMetrics m;
    const int32_t c = font ? font->height : font_.height;
    if (c == 0)
        return m;
    m.height = c;
    m.avgCharWidth = c / 2 + 1;
    m.width = static_cast<int32_t>(text.size()) * m.avgCharWidth;
    m.ascent = c;
    return m;
}

// ---- entities ----

void grDXF::polylineHead(int32_t colorIndex, double width, bool closed) {
    // Group 66 announces that vertices follow, so each call must be followed by vertex calls and
    // then seqEnd. Groups 40 and 41 are the start and end width; a width of 0 or less leaves them
    // out.
    put("  0\nPOLYLINE\n  8\n0\n  6\n");
    put(lineTypeName_);
    put("\n 62\n");
    putInt(colorIndex);
    put("\n 66\n  1\n 10\n0.0\n 20\n0.0\n 30\n0.0\n");
    if (width > 0) {
        put(" 40\n");
        putNumber(width * scale_);
        put("\n 41\n");
        putNumber(width * scale_);
        put("\n");
    }
    if (closed)
        put(" 70\n1\n");
}

// The bulge bends the segment from this vertex to the next: it is the tangent of a quarter of the
// arc's angle, 1 for a half circle. At 0 the group is left out and the segment is straight.
void grDXF::vertex(const outPoint& p, double bulge) {
    put("  0\nVERTEX\n  8\n0\n 10\n");
    putNumber(p.x * scale_);
    put("\n 20\n");
    putNumber(p.y * scale_);
    put("\n 30\n0.0\n");
    if (bulge != 0) {
        put(" 42\n");
        putNumber(bulge);
        put("\n");
    }
}

void grDXF::seqEnd() {
    put("  0\nSEQEND\n");
}

void grDXF::lineEntity(const outPoint& a, const outPoint& b) {
    if (polylineWidth_ == 0) {
        put("  0\nLINE\n  8\n0\n  6\n");
        put(lineTypeName_);
        put("\n 62\n");
        putInt(lineColorIndex_);
        put("\n 10\n");
        putNumber(a.x * scale_);
        put("\n 20\n");
        putNumber(a.y * scale_);
        put("\n 11\n");
        putNumber(b.x * scale_);
        put("\n 21\n");
        putNumber(b.y * scale_);
        put("\n");
    } else {
        polylineHead(lineColorIndex_, polylineWidth_, false);
        vertex(a);
        vertex(b);
        seqEnd();
    }
    // Kept in unscaled output coordinates, so lineTo uses it as its start without another
    // transform. Outlines written as one wide polyline do not move it.
    current_ = b;
}

void grDXF::solid(const outPoint& a, const outPoint& b, const outPoint& c, const outPoint& d,
                  int32_t colorIndex) {
    put("  0\nSOLID\n  8\n0\n  6\n");
    put(lineTypeName_);
    put("\n 62\n");
    putInt(colorIndex);
    // SOLID takes its corners in zigzag order, the third opposite the second's neighbour: fillRect
    // passes left, left, right, right. Corners passed around the edge would give two triangles
    // meeting at a point. The loop index forms the codes 10 to 13, 20 to 23 and 30 to 33.
    const outPoint corners[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        put("\n 1");
        putInt(i);
        put("\n");
        putNumber(corners[i].x * scale_);
        put("\n 2");
        putInt(i);
        put("\n");
        putNumber(corners[i].y * scale_);
        put("\n 3");
        putInt(i);
        put("\n0.0");
    }
    put("\n");
}

int32_t grDXF::drawLine(const zpoint& from, const zpoint& to) {
    if (!file_)
        return 0;
    lineEntity(transform(from.x, from.y), transform(to.x, to.y));
    return 1;
}

int32_t grDXF::lineTo(const zpoint& to) {
    if (!file_)
        return 0;
    lineEntity(current_, transform(to.x, to.y));
    return 1;
}

int32_t grDXF::drawStyledLine(const zpoint& from, const zpoint& to, int32_t width, int32_t length,
                              int32_t placement, int32_t mode, bool suppressLine) {
    if (!file_)
        return 0;
    return drawenv::drawStyledLine(from, to, width, length, placement, mode, suppressLine);
}

int32_t grDXF::drawGapLine(const zpoint& from, const zpoint& to) {
    if (!file_)
        return 0;
    drawLine(from, thirdOfTheWay(from, to));
    drawLine(thirdOfTheWay(to, from), to);
    return 1;
}

int32_t grDXF::drawArc(const zpoint& start, const zpoint& middle, const zpoint& end) {
    if (!file_)
        return 0;
    if (outsideClip(start) || outsideClip(end) || outsideClip(middle))
        return 0;
    const outPoint s = transform(start.x, start.y);
    const outPoint m = transform(middle.x, middle.y);
    const outPoint e = transform(end.x, end.y);
    // Twice the signed area of the triangle of the three points. At 0 they lie on one line, no
    // circle passes through them, and a straight line is drawn instead.
    const double cross = (m.x - s.x) * (e.y - s.y) - (m.y - s.y) * (e.x - s.x);
    if (s == m || e == m || cross == 0)
        return drawLine(start, end);
    // The output points are whole numbers before scaling, so the integer circle serves.
    int32_t cx = 0, cy = 0, r = 0;
    circleFromThreePoints(zpoint{static_cast<int32_t>(s.x), static_cast<int32_t>(s.y)},
                          zpoint{static_cast<int32_t>(m.x), static_cast<int32_t>(m.y)},
                          zpoint{static_cast<int32_t>(e.x), static_cast<int32_t>(e.y)}, cx, cy, r);
    const auto angleOf = [&](const outPoint& p) {
        double a = std::atan2(p.y - cy, p.x - cx) / dxfDegree;
        if (a < 0)
            a += 360;
        return a;
    };
    // DXF arcs run counter-clockwise from the start to the end angle, and the sign of cross is not
    // used, so start, middle and end have to run that way once y points upward.
    const double startAngle = angleOf(s);
    const double endAngle = angleOf(e);
    if (polylineWidth_ == 0) {
        put("  0\nARC\n  8\n0\n  6\n");
        put(lineTypeName_);
        put("\n 62\n");
        putInt(lineColorIndex_);
        put("\n 10\n");
        putNumber(cx * scale_);
        put("\n 20\n");
        putNumber(cy * scale_);
        put("\n 40\n");
        putNumber(r * scale_);
        put("\n 50\n");
        putNumber(startAngle);
        put("\n 51\n");
        putNumber(endAngle);
        put("\n");
    } else {
        // An arc across 0 degrees gives a negative difference: from 350 to 10 it is -340, which
        // becomes a sweep of 20 and a bulge of tan(5 degrees), about 0.087.
        double sweep = std::fmod(endAngle - startAngle, 360.0);
        if (sweep < 0)
            sweep += 360;
        polylineHead(lineColorIndex_, polylineWidth_, false);
        vertex(s, std::tan(sweep / 4 * dxfDegree));
        vertex(e);
        seqEnd();
    }
    return 1;
}

int32_t grDXF::drawRect(const zbox& box) {
    if (!file_)
        return 0;
    if (box.x1 == box.x2 || box.y1 == box.y2)
        return drawLine({box.x1, box.y1}, {box.x2, box.y2});
    // One closed polyline joins the wide sides at the corners. Width 0 uses four separate lines,
    // each lineTo going on from the end of the one before.
    if (polylineWidth_ != 0) {
        polylineHead(lineColorIndex_, polylineWidth_, true);
        vertex(transform(box.x1, box.y2));
        vertex(transform(box.x2, box.y2));
        vertex(transform(box.x2, box.y1));
        vertex(transform(box.x1, box.y1));
        seqEnd();
        return 1;
    }
    drawLine({box.x1, box.y2}, {box.x2, box.y2});
    lineTo({box.x2, box.y1});
    lineTo({box.x1, box.y1});
    lineTo({box.x1, box.y2});
    return 1;
}

int32_t grDXF::drawPolyline(const zpoint* points, int32_t count) {
    if (!file_ || count < 2)
        return 0;
    if (polylineWidth_ == 0) {
        drawLine(points[0], points[1]);
        for (int32_t i = 2; i < count; ++i)
            lineTo(points[i]);
        return 1;
    }
    polylineHead(lineColorIndex_, polylineWidth_, false);
    for (int32_t i = 0; i < count; ++i)
        vertex(transform(points[i].x, points[i].y));
    seqEnd();
    return 1;
}

int32_t grDXF::drawCircle(const zpoint& centre, int32_t radius) {
    if (!file_ || outsideClip(centre))
        return 0;
    if (polylineWidth_ == 0) {
        const outPoint c = transform(centre.x, centre.y);
        put("  0\nCIRCLE\n  8\n0\n  6\n");
        put(lineTypeName_);
        put("\n 62\n");
        putInt(lineColorIndex_);
        put("\n 10\n");
        putNumber(c.x * scale_);
        put("\n 20\n");
        putNumber(c.y * scale_);
        put("\n 30\n0.0\n 40\n");
        putNumber(radius * scale_);
        put("\n");
        return 1;
    }
    // A wide circle is a closed polyline of two half circles, each with bulge 1, between its
    // leftmost and rightmost points.
    polylineHead(lineColorIndex_, polylineWidth_, true);
    vertex(transform(static_cast<double>(centre.x) - radius, centre.y), 1.0);
    vertex(transform(static_cast<double>(centre.x) + radius, centre.y), 1.0);
    seqEnd();
    return 1;
}

int32_t grDXF::fillCircle(const zpoint& centre, int32_t radius, const colorref* fill) {
    if (!file_ || outsideClip(centre))
        return 0;
    const colorref saved = fillColor_;
    if (fill)
        setFillColor(*fill);
    // A ring of width r around a circle of radius r / 2: a disc of radius r.
    polylineHead(fillColorIndex_, radius, true);
    // For radius 10 the polyline runs at radius 5 with width 10 and so covers 0 to 10. Dividing by
    // 2.0 keeps the half unit of an odd radius.
    vertex(transform(centre.x - radius / 2.0, centre.y), 1.0);
    vertex(transform(centre.x + radius / 2.0, centre.y), 1.0);
    seqEnd();
    int32_t result = 0;
    if (fillColor_ != lineColor_)
        result = drawCircle(centre, radius);
    if (fill)
        setFillColor(saved);
    return result;
}

int32_t grDXF::fillRect(const zbox& box, const colorref* fill) {
    if (!file_)
        return 0;
    const colorref saved = fillColor_;
    if (fill)
        setFillColor(*fill);
    solid(transform(box.x1, box.y1), transform(box.x1, box.y2), transform(box.x2, box.y1),
          transform(box.x2, box.y2), fillColorIndex_);
    if (fillColor_ != lineColor_)
        drawRect(box);
    if (fill)
        setFillColor(saved);
    return 1;
}

int32_t grDXF::fillTriangle(const zpoint& p1, const zpoint& p2, const zpoint& p3, const colorref* fill) {
    if (!file_)
        return 0;
    const colorref saved = fillColor_;
    if (fill)
        setFillColor(*fill);
    const outPoint a = transform(p1.x, p1.y), b = transform(p2.x, p2.y), c = transform(p3.x, p3.y);
    // Repeating the third corner as the fourth makes the four-cornered SOLID a triangle.
    solid(a, b, c, c, fillColorIndex_);
    // With a null fill, a differing line colour alone brings no outline; width or style still
    // does. triangulate passes null, so the pieces of a polygon depend on this.
    if ((fill && *fill != lineColor_) || lineWidth_ > 0 || lineStyle_ != 0) {
        polylineHead(lineColorIndex_, polylineWidth_, true);
        vertex(a);
        vertex(b);
        vertex(c);
        seqEnd();
    }
    if (fill)
        setFillColor(saved);
    return 1;
}

int32_t grDXF::drawRoundRect(const zbox& box, int32_t cornerWidth, int32_t cornerHeight) {
    if (!file_)
        return 0;
    return drawenv::drawRoundRect(box, cornerWidth, cornerHeight);
}

int32_t grDXF::fillRoundRect(const zbox& box, int32_t cornerWidth, int32_t cornerHeight,
                             const colorref* fill) {
    if (!file_)
        return 0;
    return drawenv::fillRoundRect(box, cornerWidth, cornerHeight, fill);
}

// The picture's content is not written. Its box is filled blue instead, palette index 5, and
// drawMetafile fills its box red, index 1.
int32_t grDXF::drawBitmap(const pictureImage&, const zbox& box) {
    const colorref blue = 0xff0000;
    return fillRect(box, &blue);
}

int32_t grDXF::drawMetafile(const pictureImage&, const zbox& box) {
    const colorref red = 0x0000ff;
    return fillRect(box, &red);
}

// ---- polygons ----

namespace {

bool isOwnEnd(const zpoint& p, const zsegment& s) {
    return p == s.a || p == s.b;
}

// Edges that meet the diagonal at one of its own ends do not count, since the loop's edges at
// those two vertices always do.
bool diagonalCrossesLoop(const std::vector<zpoint>& loop, const zpoint& a, const zpoint& b) {
    const zsegment diagonal{a, b};
    const size_t k = loop.size();
    for (size_t i = 0; i < k; ++i) {
        const zsegment edge{loop[i], loop[(i + 1) % k]};
        zpoint at;
        if (diagonal.intersect(edge, &at) && !isOwnEnd(at, diagonal))
            return true;
    }
    return false;
}

} // namespace

// Cuts off one corner at a time: three vertices in a row form a triangle, and the middle one is
// removed, so a loop of n points gives n - 2 triangles. A repeated closing point is dropped first,
// and fewer than three points fill nothing.
void grDXF::triangulate(std::vector<zpoint> loop) {
    if (loop.size() > 1 && loop.front() == loop.back())
        loop.pop_back();
    while (loop.size() >= 3) {
        const size_t k = loop.size();
        if (k == 3) {
            fillTriangle(loop[0], loop[1], loop[2], nullptr);
            return;
        }
        // Used when no corner passes the tests below. A corner is removed all the same, so each
        // round shortens the loop and the loop ends.
        size_t chosen = k - 1;
        for (size_t i = 0; i < k; ++i) {
            const zpoint& p = loop[i];
            const zpoint& e = loop[(i + 1) % k];
            const zpoint& d = loop[(i + 2) % k];
            const int64_t cross =
                (int64_t{e.x} - p.x) * (int64_t{d.y} - e.y) - (int64_t{e.y} - p.y) * (int64_t{d.x} - e.x);
            // A corner can go when it is not straight and its closing diagonal p to d crosses no
            // edge; the midpoint test then rejects diagonals that run outside, across a dent. The
            // 64-bit products keep large coordinates from overflowing.
            if (cross == 0 || diagonalCrossesLoop(loop, p, d))
                continue;
            const zpoint middle{static_cast<int32_t>((int64_t{p.x} + d.x) / 2),
                                static_cast<int32_t>((int64_t{p.y} + d.y) / 2)};
            if (!zpolygon(loop).containsPoint(middle))
                continue;
            chosen = i;
            break;
        }
        fillTriangle(loop[chosen], loop[(chosen + 1) % k], loop[(chosen + 2) % k], nullptr);
        loop.erase(loop.begin() + static_cast<std::ptrdiff_t>((chosen + 1) % k));
    }
}

// Outlines that do not cross themselves go to triangulate as they are. Others are first split at
// their crossing points into simple loops, each triangulated alone.
int32_t grDXF::fillPolygon(const zpoint* points, int32_t count, const colorref* fill) {
    if (!file_ || count <= 0)
        return 0;
    std::vector<zpoint> pts(points, points + count);
    if (pts.size() > 1 && pts.front() == pts.back())
        pts.pop_back();
    const colorref savedFill = fillColor_;
    if (fill)
        setFillColor(*fill);
    const size_t n = pts.size();
    // The ring of vertices with the crossing points of each edge after its start vertex.
    struct ringEntry {
        zpoint p;
        int kind; // 0 vertex, 1 used vertex, 2 crossing
    };
    std::vector<ringEntry> ring;
    bool crossings = false;
    for (size_t i = 0; i < n; ++i) {
        ring.push_back({pts[i], 0});
        const zsegment edge{pts[i], pts[(i + 1) % n]};
        std::vector<zpoint> found;
        for (size_t j = 0; j < n; ++j) {
            if (j == i)
                continue;
            const zsegment other{pts[j], pts[(j + 1) % n]};
            zpoint at;
            // Neighbouring edges meet at their shared vertex, which is no crossing.
            if (!edge.intersect(other, &at) || isOwnEnd(at, edge))
                continue;
            // The crossing nearest the edge's start goes to the front, which puts two crossings of
            // one edge in the order the ring is walked.
            if (!found.empty() && at.distanceTo(edge.a) < found.front().distanceTo(edge.a)) {
                found.push_back(found.front());
                found.front() = at;
            } else {
                found.push_back(at);
            }
        }
        for (const zpoint& at : found)
            ring.push_back({at, 2});
        crossings = crossings || !found.empty();
    }
    // With the line in the fill colour, outlines that fillTriangle adds for a width or style do
    // not show as seams between the triangles.
    const colorref savedLine = setColor(fillColor_);
    if (!crossings) {
        triangulate(pts);
    } else {
        const size_t m = ring.size();
        size_t start = m;
        // Walking starts at a crossing followed by an unused vertex. One exists whenever there are
        // crossings, since the last crossing of an edge is followed by the next edge's start
        // vertex.
        for (size_t i = 0; i < m; ++i)
            if (ring[i].kind == 2 && ring[(i + 1) % m].kind == 0) {
                start = i;
                break;
            }
        size_t at = start;
        for (size_t guard = 0; start < m && guard <= m; ++guard) {
            // Each loop runs from one crossing to the next. The bow tie (0,0), (10,10), (10,0),
            // (0,10) crosses at (5,5) and gives two triangles, (5,5), (10,10), (10,0) and (5,5),
            // (0,10), (0,0). Two crossings in a row give two points, which are skipped.
            std::vector<zpoint> loop{ring[at].p};
            size_t j = (at + 1) % m;
            bool stop = false;
            while (ring[j].kind != 2) {
                if (ring[j].kind == 1) {
                    stop = true;
                    break;
                }
                loop.push_back(ring[j].p);
                ring[j].kind = 1;
                j = (j + 1) % m;
            }
            if (stop)
                break;
            loop.push_back(ring[j].p);
            if (loop.size() > 2)
                triangulate(loop);
            at = j;
            if (ring[(at + 1) % m].kind == 1)
                break;
        }
    }
    // Has to come before the test below, which compares the fill with the caller's line colour;
    // until here both were the same.
    setColor(savedLine);
    if (fillColor_ != lineColor_)
        drawPolyline(points, count);
    if (fill)
        setFillColor(savedFill);
    return 1;
}

// ---- text ----

int32_t grDXF::textEntity(std::string_view text, outPoint at, double h, int32_t angle, char hJust, char vJust,
                          bool mirror, int32_t measuredHeight, int32_t measuredWidth) {
    // at and h come already scaled and the angle is in whole degrees. The second point is the
    // alignment point of groups 11 and 21, by which DXF places the text unless both justification
    // codes are 0; then the first point counts, and the two coincide.
    double c = 1, s = 0;
    exactCosSin(angle, c, s);
    const double sign = mirror ? -1 : 1;
    // Moves the point 0.2 h across the text's direction: for angle 0 and h = 10, (100, 50) becomes
    // (100, 48).
    const outPoint second{at.x + sign * s * 0.2 * h, at.y - c * 0.2 * h};
    outPoint first = second;
    if (vJust == 't') {
        first.x += sign * s * h;
        first.y -= c * h;
    } else if (vJust == 'b') {
        first.x -= sign * s * 0.33 * h;
        first.y += c * 0.33 * h;
    }
    if ((hJust == 'c' || hJust == 'r') && measuredHeight != 0) {
        // Just the ratio of the measured sizes matters: 35 wide and 12 high at h = 6 gives 17.5. A
        // height of 0 would divide by zero and is excluded above.
        const double w = static_cast<double>(measuredWidth) * h / measuredHeight;
        const double part = hJust == 'c' ? w / 2 : w;
        first.x += sign * c * part;
        first.y += s * part;
    }
    put("  0\nTEXT\n  8\n0\n 62\n");
    putInt(lineColorIndex_);
    put("\n 10\n");
    putNumber(first.x);
    put("\n 20\n");
    putNumber(first.y);
    put("\n 30\n0.0\n 40\n");
    putNumber(h);
    put("\n  1\n");
    put(oneLine(text));
    put("\n 50\n");
    putInt(angle);
    put("\n 41\n");
    putNumber(1.098);
    put("\n 72\n");
    putInt(hJust == 'c' ? 1 : hJust == 'r' ? 2 : 0);
    put("\n 11\n");
    putNumber(second.x);
    put("\n 21\n");
    putNumber(second.y);
    put("\n 31\n0\n 73\n");
    putInt(vJust == 'b' ? 1 : vJust == 't' ? 3 : 0);
    put("\n");
    return 1;
}

int32_t grDXF::drawText(std::string_view text, int32_t x, int32_t y, int32_t size, char hJust, char vJust,
                        int32_t angle, bool mirror, const colorref*) {
    if (!file_ || outsideClip(zpoint{x, y}))
        return 0;
    const outPoint p = transform(x, y);
    outPoint at{p.x * scale_, p.y * scale_};
    // size is a percentage of the font height: height 12 at size 50 and scale 1 gives 6 * 0.588 =
    // 3.528.
    const double h = font_.height * size / 100.0 * scale_ * 0.588;
    // Angles are in tenths of a degree. Upside-down text is written upright instead, with its
    // point moved by the text height to make up for the turn.
    if (angle == 1800) {
        at.x -= h;
        at.y -= h;
        angle = 0;
    }
    // Mirroring exchanges the two vertical directions and the left and right justification;
    // textEntity also gets the flag, to reverse its x shifts.
    if (mirror) {
        if (angle == 900)
            angle = 2700;
        else if (angle == 2700)
            angle = 900;
        if (hJust == 'l')
            hJust = 'r';
        else if (hJust == 'r')
            hJust = 'l';
    }
    const textMetrics m = measureText(text, size, angle);
    return textEntity(text, at, h, angle / 10, hJust, vJust, mirror, m.height, m.width);
}

int32_t grDXF::drawTextClipped(std::string_view text, int32_t x, int32_t y, char hJust, char vJust,
                               const fontSpec* font, const zbox*) {
    // The text is written whole or not at all, depending on its anchor point. Height and angle
    // come from the given font rather than font_, so a null font draws nothing.
    if (!file_ || text.empty() || !font || outsideClip(zpoint{x, y}))
        return 0;
    const outPoint p = transform(x, y);
    const double h = font->height * scale_ * 0.588;
    const textMetrics m = measureText(text, 100, font->escapement, font);
    return textEntity(text, outPoint{p.x * scale_, p.y * scale_}, h, font->escapement / 10, hJust, vJust,
                      false, m.height, m.width);
}

} // namespace capture
