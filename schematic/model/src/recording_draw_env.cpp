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

recordingDrawenv::recordingDrawenv() {
    fillColor_ = 0xffffff;
    lineWidth_ = 0;
    font_ = fontSpec{"Arial", 8, 0};
}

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
    return recordSet("color " + std::to_string(c), lineColor_, c);
}
colorref recordingDrawenv::setFillColor(colorref c) {
    return recordSet("fillcolor " + std::to_string(c), fillColor_, c);
}
int32_t recordingDrawenv::setLineStyle(int32_t style) {
    return recordSet("style " + std::to_string(style), lineStyle_, style);
}
int32_t recordingDrawenv::setLineWidth(int32_t width) {
    return recordSet("width " + std::to_string(width), lineWidth_, width);
}
int32_t recordingDrawenv::setDrawMode(int32_t m) {
    return recordSet("mode " + std::to_string(m), drawMode_, m);
}
fontSpec recordingDrawenv::setFont(const fontSpec& f) {
    return recordSet("font " + f.name + " " + std::to_string(f.height), font_, f);
}

void recordingDrawenv::getDeviceSizeMm(int32_t& width, int32_t& height) {
    width = 210;
    height = 297;
}

void recordingDrawenv::setScrollOrigin(int32_t x, int32_t y) {
    record("scrollorigin " + std::to_string(x) + " " + std::to_string(y));
}

textMetrics recordingDrawenv::measureText(std::string_view s, int32_t, int32_t angle, const fontSpec*, bool) {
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

int32_t recordingDrawenv::drawText(std::string_view s, int32_t x, int32_t y, int32_t size, char hJust,
                                   char vJust, int32_t angle, bool mirror, const colorref* bg) {
    record("text \"" + std::string(s) + "\" " + std::to_string(x) + " " + std::to_string(y) + " " +
           std::to_string(size) + " " + hJust + vJust + " " + std::to_string(angle) + (mirror ? " m" : "") +
           (bg ? " bg " + std::to_string(*bg) : std::string()));
    return 1;
}
int32_t recordingDrawenv::eraseText(std::string_view s, int32_t x, int32_t y, int32_t size, char hJust,
                                    char vJust, int32_t angle, bool mirror) {
    record("erasetext \"" + std::string(s) + "\" " + std::to_string(x) + " " + std::to_string(y) + " " +
           std::to_string(size) + " " + hJust + vJust + " " + std::to_string(angle) + (mirror ? " m" : ""));
    return 1;
}

int32_t recordingDrawenv::drawLine(const zpoint& from, const zpoint& to) {
    record("line " + pt(from) + " " + pt(to));
    return 1;
}
int32_t recordingDrawenv::eraseLine(const zpoint& from, const zpoint& to) {
    record("eraseline " + pt(from) + " " + pt(to));
    return 1;
}
int32_t recordingDrawenv::drawRect(const zbox& box) {
    record("rect " + bx(box));
    return 1;
}
int32_t recordingDrawenv::eraseRect(const zbox& box) {
    record("eraserect " + bx(box));
    return 1;
}
int32_t recordingDrawenv::drawRoundRect(const zbox& box, int32_t cw, int32_t ch) {
    record("roundrect " + bx(box) + " " + std::to_string(cw) + " " + std::to_string(ch));
    return 1;
}
int32_t recordingDrawenv::eraseRoundRect(const zbox& box, int32_t cw, int32_t ch) {
    record("eraseroundrect " + bx(box) + " " + std::to_string(cw) + " " + std::to_string(ch));
    return 1;
}
int32_t recordingDrawenv::fillRect(const zbox& box, const colorref* f) {
    record("fillrect " + bx(box) + fillText(f));
    return 1;
}
int32_t recordingDrawenv::eraseFilledRect(const zbox& box) {
    record("erasefillrect " + bx(box));
    return 1;
}
int32_t recordingDrawenv::fillRoundRect(const zbox& box, int32_t cw, int32_t ch, const colorref* f) {
    record("fillroundrect " + bx(box) + " " + std::to_string(cw) + " " + std::to_string(ch) + fillText(f));
    return 1;
}
int32_t recordingDrawenv::eraseFilledRoundRect(const zbox& box, int32_t cw, int32_t ch) {
    record("erasefillroundrect " + bx(box) + " " + std::to_string(cw) + " " + std::to_string(ch));
    return 1;
}
int32_t recordingDrawenv::drawCircle(const zpoint& c, int32_t r) {
    record("circle " + pt(c) + " " + std::to_string(r));
    return 1;
}
int32_t recordingDrawenv::fillCircle(const zpoint& c, int32_t r, const colorref* f) {
    record("fillcircle " + pt(c) + " " + std::to_string(r) + fillText(f));
    return 1;
}
int32_t recordingDrawenv::eraseFilledCircle(const zpoint& c, int32_t r) {
    record("erasefillcircle " + pt(c) + " " + std::to_string(r));
    return 1;
}
int32_t recordingDrawenv::drawPolyline(const zpoint* p, int32_t count) {
    record("polyline " + points(p, count));
    return 1;
}
int32_t recordingDrawenv::fillPolygon(const zpoint* p, int32_t count, const colorref* f) {
    record("polygon " + points(p, count) + fillText(f));
    return 1;
}
int32_t recordingDrawenv::fillTriangle(const zpoint& a, const zpoint& b, const zpoint& c, const colorref* f) {
    record("triangle " + pt(a) + " " + pt(b) + " " + pt(c) + fillText(f));
    return 1;
}
int32_t recordingDrawenv::drawTextClipped(std::string_view s, int32_t x, int32_t y, char hJust, char vJust,
                                          const fontSpec* f, const zbox* clip) {
    record("cliptext \"" + std::string(s) + "\" " + std::to_string(x) + " " + std::to_string(y) + " " +
           hJust + vJust + (f ? " font " + f->name : std::string()) +
           (clip ? " clip " + bx(*clip) : std::string()));
    return 1;
}
int32_t recordingDrawenv::drawArc(const zpoint& s, const zpoint& m, const zpoint& e) {
    record("arc " + pt(s) + " " + pt(m) + " " + pt(e));
    return 1;
}
int32_t recordingDrawenv::drawStyledLine(const zpoint& from, const zpoint& to, int32_t width, int32_t length,
                                         int32_t ends, int32_t triangleStyle, bool suppressLine) {
    record("arrow " + pt(from) + " " + pt(to) + " " + std::to_string(width) + " " + std::to_string(length) +
           " " + std::to_string(ends) + " " + std::to_string(triangleStyle) +
           (suppressLine ? " noline" : ""));
    return 1;
}
int32_t recordingDrawenv::drawHandle(const zpoint& p, int32_t w, int32_t h) {
    record("handle " + pt(p) + " " + std::to_string(w) + " " + std::to_string(h));
    return 1;
}
void recordingDrawenv::invalidate(const zbox* box, bool erase) {
    record("invalidate " + (box ? bx(*box) : std::string("all")) + (erase ? " erase" : ""));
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
