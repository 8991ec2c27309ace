#include "capture/recording_draw_env.h"

#include <string>
#include <utility>

namespace capture {

namespace {

std::string pt(const zpoint& p) {
    return std::to_string(p.x) + " " + std::to_string(p.y);
}
std::string bx(const zbox& b) {
    return std::to_string(b.x1) + " " + std::to_string(b.y1) + " " + std::to_string(b.x2) + " " +
           std::to_string(b.y2);
}
std::string fillText(const colorref* f) {
    return f ? " fill " + std::to_string(*f) : std::string();
}
std::string points(const zpoint* p, int32_t count) {
    std::string out;
    for (int32_t i = 0; i < count; ++i)
        out += (i ? ", " : "") + pt(p[i]);
    return out;
}

} // namespace

std::vector<std::string> recordingDrawenv::callsStartingWith(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (std::string_view(c).substr(0, prefix.size()) == prefix)
            out.push_back(c);
    return out;
}

// Every setter records its call and answers the previous value.
template <class T> T recordingDrawenv::recordSet(const std::string& call, T& field, const T& value) {
    record(call);
    return std::exchange(field, value);
}

colorref recordingDrawenv::setColor(colorref c) {
    return recordSet("color " + std::to_string(c), color, c);
}
colorref recordingDrawenv::setFillColor(colorref c) {
    return recordSet("fillcolor " + std::to_string(c), fill, c);
}
int32_t recordingDrawenv::setLineStyle(int32_t style) {
    return recordSet("style " + std::to_string(style), lineStyle, style);
}
int32_t recordingDrawenv::setLineWidth(int32_t width) {
    return recordSet("width " + std::to_string(width), lineWidth, width);
}
int32_t recordingDrawenv::setDrawMode(int32_t m) {
    return recordSet("mode " + std::to_string(m), mode, m);
}
fontSpec recordingDrawenv::setFont(const fontSpec& f) {
    return recordSet("font " + f.name + " " + std::to_string(f.height), font, f);
}

textMetrics recordingDrawenv::measureText(std::string_view s, int32_t, int32_t angle) {
    if (s.empty())
        return {};
    textMetrics m;
    m.width = static_cast<int32_t>(s.size()) * charWidth;
    m.height = lineHeight;
    if (angle == 900 || angle == 2700)
        std::swap(m.width, m.height);
    m.ascent = ascent;
    m.descent = descent;
    m.internalLeading = internalLeading;
    m.avgCharWidth = charWidth;
    return m;
}

void recordingDrawenv::drawText(std::string_view s, int32_t x, int32_t y, int32_t size, char hJust,
                                char vJust, int32_t angle, bool mirror, const colorref* bg) {
    record("text \"" + std::string(s) + "\" " + std::to_string(x) + " " + std::to_string(y) + " " +
           std::to_string(size) + " " + hJust + vJust + " " + std::to_string(angle) + (mirror ? " m" : "") +
           (bg ? " bg " + std::to_string(*bg) : std::string()));
}
void recordingDrawenv::eraseText(std::string_view s, int32_t x, int32_t y, int32_t size, char hJust,
                                 char vJust, int32_t angle, bool mirror) {
    record("erasetext \"" + std::string(s) + "\" " + std::to_string(x) + " " + std::to_string(y) + " " +
           std::to_string(size) + " " + hJust + vJust + " " + std::to_string(angle) + (mirror ? " m" : ""));
}

void recordingDrawenv::drawLine(const zpoint& from, const zpoint& to) {
    record("line " + pt(from) + " " + pt(to));
}
void recordingDrawenv::eraseLine(const zpoint& from, const zpoint& to) {
    record("eraseline " + pt(from) + " " + pt(to));
}
void recordingDrawenv::drawRect(const zbox& box) {
    record("rect " + bx(box));
}
void recordingDrawenv::eraseRect(const zbox& box) {
    record("eraserect " + bx(box));
}
void recordingDrawenv::drawRoundRect(const zbox& box, int32_t cw, int32_t ch) {
    record("roundrect " + bx(box) + " " + std::to_string(cw) + " " + std::to_string(ch));
}
void recordingDrawenv::eraseRoundRect(const zbox& box, int32_t cw, int32_t ch) {
    record("eraseroundrect " + bx(box) + " " + std::to_string(cw) + " " + std::to_string(ch));
}
void recordingDrawenv::fillRect(const zbox& box, const colorref* f) {
    record("fillrect " + bx(box) + fillText(f));
}
void recordingDrawenv::eraseFillRect(const zbox& box) {
    record("erasefillrect " + bx(box));
}
void recordingDrawenv::fillRoundRect(const zbox& box, int32_t cw, int32_t ch, const colorref* f) {
    record("fillroundrect " + bx(box) + " " + std::to_string(cw) + " " + std::to_string(ch) + fillText(f));
}
void recordingDrawenv::eraseFillRoundRect(const zbox& box, int32_t cw, int32_t ch) {
    record("erasefillroundrect " + bx(box) + " " + std::to_string(cw) + " " + std::to_string(ch));
}
void recordingDrawenv::drawCircle(const zpoint& c, int32_t r) {
    record("circle " + pt(c) + " " + std::to_string(r));
}
void recordingDrawenv::fillCircle(const zpoint& c, int32_t r, const colorref* f) {
    record("fillcircle " + pt(c) + " " + std::to_string(r) + fillText(f));
}
void recordingDrawenv::eraseFillCircle(const zpoint& c, int32_t r) {
    record("erasefillcircle " + pt(c) + " " + std::to_string(r));
}
void recordingDrawenv::drawPolyline(const zpoint* p, int32_t count) {
    record("polyline " + points(p, count));
}
void recordingDrawenv::fillPolygon(const zpoint* p, int32_t count, const colorref* f) {
    record("polygon " + points(p, count) + fillText(f));
}
void recordingDrawenv::drawArc(const zpoint& s, const zpoint& m, const zpoint& e) {
    record("arc " + pt(s) + " " + pt(m) + " " + pt(e));
}
void recordingDrawenv::drawStyledLine(const zpoint& from, const zpoint& to, int32_t width, int32_t length,
                                      int32_t ends, int32_t triangleStyle, bool suppressLine) {
    record("arrow " + pt(from) + " " + pt(to) + " " + std::to_string(width) + " " + std::to_string(length) +
           " " + std::to_string(ends) + " " + std::to_string(triangleStyle) +
           (suppressLine ? " noline" : ""));
}
void recordingDrawenv::drawHandle(const zpoint& p, int32_t w, int32_t h) {
    record("handle " + pt(p) + " " + std::to_string(w) + " " + std::to_string(h));
}
void recordingDrawenv::invalidate(const zbox* box, bool erase) {
    record("invalidate " + (box ? bx(*box) : std::string("all")) + (erase ? " erase" : ""));
}

int32_t recordingDrawenv::drawTextClipped(std::string_view s, int32_t x, int32_t y, char hJust, char vJust,
                                          const fontSpec* f, const zbox* clip) {
    record("cliptext \"" + std::string(s) + "\" " + std::to_string(x) + " " + std::to_string(y) + " " +
           hJust + vJust + (f ? " font " + f->name + " " + std::to_string(f->height) : std::string()) +
           (clip ? " clip " + bx(*clip) : std::string()));
    return 0;
}
int32_t recordingDrawenv::drawBitmap(const pictureImage& picture, const zbox& box) {
    record("bitmap " + std::to_string(picture.width) + "x" + std::to_string(picture.height) + " " + bx(box));
    return 0;
}
int32_t recordingDrawenv::drawMetafile(const pictureImage& picture, const zbox& box) {
    record("metafile " + std::to_string(picture.width) + "x" + std::to_string(picture.height) + " " +
           bx(box));
    return 0;
}

} // namespace capture
