// Texts turned into stroke segments with the loaded font: straight text, character by character
// along a pen, and text laid along a circle. The segments give the text's extents.
#include "text_segments.h"
#include "boarddb/font.h"
#include "boarddb/memory.h"
#include "boarddb/texts.h"
#include "db_context.h"
#include "records_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace boarddb::rec {
namespace {

constexpr double kStrokePi = 3.141592653589793;

// The text's sizes in 64 bits, so that sums of large sizes never overflow.
struct TextMetrics {
    int64_t height, stroke, charWidth, resolution, cell;
    // A font unit becomes height / cell base units; the product cell x resolution is formed in
    // 64 bits. A font without a cell has no size.
    int64_t scaled(int64_t v) const {
        const int64_t cellUnits = cell * resolution;
        if (cellUnits == 0)
            return 0;
        return static_cast<int64_t>(double(v) * double(height) / double(cellUnits) * double(resolution));
    }
    int64_t widened(int64_t x) const { return charWidth == 100 ? x : charWidth * x / 100; }
    // The advance of a character without strokes: three quarters of the height.
    int64_t blank() const {
        const int64_t cellUnits = cell * resolution;
        if (cellUnits == 0)
            return 0;
        return static_cast<int64_t>(double(cell) * double(height) / double(cellUnits) * double(resolution) *
                                    3 / 4);
    }
};

TextMetrics metricsOf(const uint8_t* t) {
    return {getField(t, TextRec::height), getField(t, TextRec::strokeWidth), getField(t, TextRec::charWidth),
            dbActive() ? std::max<int64_t>(dbHeader().resolution, 1) : 1, GetFontCellSize()};
}

// The glyph of a character scaled into base units, its x widened by the character width.
void glyphStrokes(const TextMetrics& m, int32_t code, std::vector<Stroke>& out) {
    const GlyphView g = glyphOf(code);
    for (int32_t k = 0; k < g.segments; ++k) {
        const int16_t* v = g.values + 4 * k;
        out.push_back({m.widened(m.scaled(v[0])), m.scaled(v[1]), m.widened(m.scaled(v[2])), m.scaled(v[3])});
    }
}

// Appends one character of straight text at the pen and moves the pen on.
void charStrokes(const TextMetrics& m, int32_t charRotation, int32_t code, std::vector<Stroke>& segs,
                 int64_t& pen) {
    if (code < 1 || code > 256)
        fatal(21775, code);
    std::vector<Stroke> glyph;
    glyphStrokes(m, code, glyph);
    if (charRotation != 0)
        rotateStrokes(charRotation, glyph);
    int64_t lo = 0x0FFFFFFF, hi = -0x0FFFFFFF;
    for (const Stroke& s : glyph) {
        lo = std::min({lo, s.x1, s.x2});
        hi = std::max({hi, s.x1, s.x2});
    }
    // Only a glyph reaching left of its own origin is moved onto the pen; the others keep their
    // left side bearing, which spaces the characters as the font draws them.
    const int64_t shift = lo < 0 ? -lo : 0;
    hi += shift;
    for (Stroke& s : glyph) {
        s.x1 += shift + pen;
        s.x2 += shift + pen;
    }
    if (hi <= 0)
        hi = m.blank();
    pen += hi + 2 * m.stroke + (charRotation != 0 ? 2 * m.stroke : 0);
    segs.insert(segs.end(), glyph.begin(), glyph.end());
}

// All characters of a text along the circle of radius R around the origin, clockwise from
// the point opposite the rotation, the characters' tops pointing away from the centre.
void arcStrokes(const TextMetrics& m, const uint8_t* t, const char* text, std::vector<Stroke>& segs) {
    const int64_t radius = getField(t, TextRec::radius);
    int64_t d = getField(t, TextRec::rotation) + 10800;
    if (d >= 21600)
        d -= 21600;
    for (const char* c = text; *c; ++c) {
        std::vector<Stroke> glyph;
        glyphStrokes(m, static_cast<unsigned char>(*c), glyph);
        int64_t f = -30000;
        for (const Stroke& s : glyph)
            f = std::max({f, s.x1, s.x2});
        if (f <= 0)
            f = m.blank();
        f += 2 * m.stroke;
        for (Stroke& s : glyph) {
            s.x1 -= f / 2;
            s.x2 -= f / 2;
        }
        rotateStrokes(int32_t(d < 5400 ? d + 16200 : d - 5400), glyph);
        const double a = double(d) * kStrokePi / 10800;
        const auto dx = static_cast<int64_t>(double(radius) * std::cos(a));
        const auto dy = static_cast<int64_t>(double(radius) * std::sin(a));
        for (Stroke& s : glyph) {
            s.x1 += dx, s.x2 += dx;
            s.y1 += dy, s.y2 += dy;
        }
        segs.insert(segs.end(), glyph.begin(), glyph.end());
        const auto turn =
            static_cast<int64_t>(std::atan2(double(f), double(radius)) * 10800 / kStrokePi + 0.5);
        const bool wraps = d < turn;
        d -= turn;
        if (wraps)
            d += 21600;
    }
}

int32_t toCoordinate(int64_t v) {
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

} // namespace

void rotateStrokes(int32_t angle, std::vector<Stroke>& segs) {
    while (angle < 0)
        angle += 21600;
    while (angle >= 21600)
        angle -= 21600;
    auto turn = [angle](int64_t& x, int64_t& y) {
        const int64_t ox = x, oy = y;
        switch (angle) {
        case 0:
            return;
        case 5400:
            x = -oy, y = ox;
            return;
        case 10800:
            x = -ox, y = -oy;
            return;
        case 16200:
            x = oy, y = -ox;
            return;
        default:
            break;
        }
        const double a = double(angle) * kStrokePi / 10800, c = std::cos(a), s = std::sin(a);
        x = static_cast<int64_t>(double(ox) * c - double(oy) * s);
        y = static_cast<int64_t>(double(ox) * s + double(oy) * c);
    };
    for (Stroke& s : segs) {
        turn(s.x1, s.y1);
        turn(s.x2, s.y2);
    }
}

std::vector<Stroke> textStrokes(const uint8_t* t) {
    std::vector<Stroke> segs;
    if (!fontReady())
        return segs;
    char text[TextRec::maxLength + 1];
    std::memcpy(text, bytesAt(t, TextRec::text), TextRec::maxLength);
    text[TextRec::maxLength] = '\0';
    const TextMetrics m = metricsOf(t);
    const bool mirrored = getField(t, TextRec::flags) & TextFlagMirrored;
    if (getField(t, TextRec::radius) > 0) {
        arcStrokes(m, t, text, segs);
    } else {
        int64_t pen = 0;
        for (const char* c = text; *c; ++c)
            charStrokes(m, getField(t, TextRec::charRotation), static_cast<unsigned char>(*c), segs, pen);
    }
    if (mirrored) {
        for (Stroke& s : segs) {
            s.x1 = -s.x1;
            s.x2 = -s.x2;
        }
    }
    if (getField(t, TextRec::radius) <= 0 && getField(t, TextRec::rotation) != 0)
        rotateStrokes(getField(t, TextRec::rotation), segs);
    // Placed at the text's origin.
    const int64_t x = getField(t, TextRec::x), y = getField(t, TextRec::y);
    for (Stroke& s : segs) {
        s.x1 += x, s.x2 += x;
        s.y1 += y, s.y2 += y;
    }
    return segs;
}

void setStrokeExtents(uint8_t* t, const std::vector<Stroke>& segs) {
    const int32_t x = getField(t, TextRec::x), y = getField(t, TextRec::y);
    DbBox box{x, y, x, y};
    if (!segs.empty()) {
        int64_t lx = INT64_MAX, ly = INT64_MAX, hx = INT64_MIN, hy = INT64_MIN;
        for (const Stroke& s : segs) {
            lx = std::min({lx, s.x1, s.x2});
            ly = std::min({ly, s.y1, s.y2});
            hx = std::max({hx, s.x1, s.x2});
            hy = std::max({hy, s.y1, s.y2});
        }
        box = {toCoordinate(lx), toCoordinate(ly), toCoordinate(hx), toCoordinate(hy)};
    }
    setBox(t, TextRec::extents, box);
}

BOARDDB_API void TextGetSegments(void* record, void* list) {
    uint8_t* t = bytes(record);
    setField(list, SegListRec::count, int16_t(0));
    if (!fontReady())
        return;
    const std::vector<Stroke> segs = textStrokes(t);
    setStrokeExtents(t, segs);
    // A list holds what a scratch buffer holds; strokes beyond it are not handed out.
    const int32_t n = std::min<int32_t>(int32_t(segs.size()), SegListRec::maxSegments);
    for (int32_t k = 0; k < n; ++k) {
        uint8_t* out = element(list, SegListRec::segments, k);
        setField(out, SegListSegment::x1, toCoordinate(segs[size_t(k)].x1));
        setField(out, SegListSegment::y1, toCoordinate(segs[size_t(k)].y1));
        setField(out, SegListSegment::x2, toCoordinate(segs[size_t(k)].x2));
        setField(out, SegListSegment::y2, toCoordinate(segs[size_t(k)].y2));
    }
    setField(list, SegListRec::count, int16_t(n));
}

BOARDDB_API void TextCalcMinMax(void* record) {
    void* list = MemAllocUnion();
    TextGetSegments(record, list);
    MemFreeUnion(list);
}

} // namespace boarddb::rec
