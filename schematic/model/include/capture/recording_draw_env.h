#pragma once
// A drawing environment that draws nothing and records every call as one line of text, with
// fixed font metrics, so that layout and drawing can be checked without a window.

#include "capture/draw_env.h"

#include <string>
#include <vector>

namespace capture {

class recordingDrawenv : public drawenv {
public:
    // Fixed metrics per character and line, independent of font and size.
    int32_t charWidth = 6;
    int32_t lineHeight = 10;
    int32_t ascent = 8;
    int32_t descent = 2;
    int32_t internalLeading = 1;
    bool rotatedText = true;
    bool monochrome = false;
    colorref background = 0xffffff;

    std::vector<std::string> calls;
    void clear() { calls.clear(); }
    // Calls whose text starts with the prefix.
    std::vector<std::string> callsStartingWith(std::string_view prefix) const;

    colorref color = 0;
    colorref fill = 0xffffff;
    int32_t lineStyle = 0;
    int32_t lineWidth = 0;
    int32_t mode = 0;
    fontSpec font{"Arial", 8};

    colorref setColor(colorref c) override;
    colorref setFillColor(colorref c) override;
    int32_t setLineStyle(int32_t style) override;
    int32_t setLineWidth(int32_t width) override;
    int32_t setDrawMode(int32_t m) override;
    colorref backgroundColor() const override { return background; }
    fontSpec setFont(const fontSpec& f) override;
    fontSpec currentFont() const override { return font; }

    textMetrics measureText(std::string_view text, int32_t size, int32_t angle) override;
    void drawText(std::string_view text, int32_t x, int32_t y, int32_t size, char hJust, char vJust,
                  int32_t angle, bool mirror, const colorref* bg) override;
    void eraseText(std::string_view text, int32_t x, int32_t y, int32_t size, char hJust, char vJust,
                   int32_t angle, bool mirror) override;

    void drawLine(const zpoint& from, const zpoint& to) override;
    void eraseLine(const zpoint& from, const zpoint& to) override;
    void drawRect(const zbox& box) override;
    void eraseRect(const zbox& box) override;
    void drawRoundRect(const zbox& box, int32_t cw, int32_t ch) override;
    void eraseRoundRect(const zbox& box, int32_t cw, int32_t ch) override;
    void fillRect(const zbox& box, const colorref* f) override;
    void eraseFillRect(const zbox& box) override;
    void fillRoundRect(const zbox& box, int32_t cw, int32_t ch, const colorref* f) override;
    void eraseFillRoundRect(const zbox& box, int32_t cw, int32_t ch) override;
    void drawCircle(const zpoint& centre, int32_t radius) override;
    void fillCircle(const zpoint& centre, int32_t radius, const colorref* f) override;
    void eraseFillCircle(const zpoint& centre, int32_t radius) override;
    void drawPolyline(const zpoint* points, int32_t count) override;
    void fillPolygon(const zpoint* points, int32_t count, const colorref* f) override;
    void drawArc(const zpoint& start, const zpoint& middle, const zpoint& end) override;
    void drawStyledLine(const zpoint& from, const zpoint& to, int32_t width, int32_t length, int32_t ends,
                        int32_t triangleStyle, bool suppressLine) override;
    void drawHandle(const zpoint& point, int32_t width, int32_t height) override;
    void invalidate(const zbox* box, bool erase) override;
    int32_t drawTextClipped(std::string_view text, int32_t x, int32_t y, char hJust, char vJust,
                            const fontSpec* font, const zbox* clip) override;
    int32_t drawBitmap(const pictureImage& picture, const zbox& box) override;
    int32_t drawMetafile(const pictureImage& picture, const zbox& box) override;

    bool drawsRotatedText() const override { return rotatedText; }
    bool isMonochrome() const override { return monochrome; }

private:
    void record(std::string line) { calls.push_back(std::move(line)); }
    template <class T> T recordSet(const std::string& call, T& field, const T& value);
};

} // namespace capture
