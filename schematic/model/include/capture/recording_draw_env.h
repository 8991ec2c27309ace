/*
 * Stands in for a real output device: layout code gets its answers from plain public fields, and
 * drawing calls end up as strings in one list, in the order they were made. A check sets the
 * fields first, runs the code in question, then compares the whole list or the part that
 * callsStartingWith() picks out. Clearing the list between steps keeps their output apart.
 */
#pragma once
// A drawing environment that draws nothing and records every call as one line of text, with
// fixed font metrics, so that layout and drawing can be checked without a window.

#include "capture/draw_env.h"

#include <string>
#include <vector>

namespace capture {

class recordingDrawenv : public drawenv {
public:
    recordingDrawenv();

    // Fixed metrics per character and line, independent of font and size.
    int32_t charWidth = 6;
    int32_t lineHeight = 10;
    // With the defaults, ascent 8 and descent 2 add up to the lineHeight of 10; change them
    // together to keep the metrics consistent.
    int32_t ascent = 8;
    int32_t descent = 2;
    int32_t internalLeading = 1;
    // This flag and monochrome are handed straight to callers by drawsRotatedText() and
    // isMonochrome(), so flipping one before a run exercises the caller's other branch.
    bool rotatedText = true;
    bool monochrome = false;
    colorref background = 0xffffff;

    std::vector<std::string> calls;
    // Empties the log only; metrics, flags and background keep their values for the next step.
    void clear() { calls.clear(); }
    // Calls whose text starts with the prefix.
    std::vector<std::string> callsStartingWith(std::string_view prefix) const;

    colorref setColor(colorref c) override;
    colorref setFillColor(colorref c) override;
    int32_t setLineStyle(int32_t style) override;
    int32_t setLineWidth(int32_t width) override;
    int32_t setDrawMode(int32_t m) override;
    // A plain query: it answers from the field and, being no drawing step, adds no line to the
    // log.
    colorref backgroundColor() const override { return background; }
    fontSpec setFont(const fontSpec& f) override;
    void getDeviceSizeMm(int32_t& width, int32_t& height) override;
    void setScrollOrigin(int32_t x, int32_t y) override;

    // Calls through a drawenv reference use the default arguments declared in the base, so keep
    // both declarations alike.
    textMetrics measureText(std::string_view text, int32_t size, int32_t angle,
                            const fontSpec* font = nullptr, bool narrowOff = false) override;
    int32_t drawText(std::string_view text, int32_t x, int32_t y, int32_t size, char hJust, char vJust,
                     int32_t angle, bool mirror, const colorref* bg = nullptr) override;
    int32_t drawTextClipped(std::string_view text, int32_t x, int32_t y, char hJust, char vJust,
                            const fontSpec* font, const zbox* clip) override;
    int32_t eraseText(std::string_view text, int32_t x, int32_t y, int32_t size, char hJust, char vJust,
                      int32_t angle, bool mirror) override;

    int32_t drawLine(const zpoint& from, const zpoint& to) override;
    int32_t eraseLine(const zpoint& from, const zpoint& to) override;
    int32_t drawRect(const zbox& box) override;
    int32_t eraseRect(const zbox& box) override;
    int32_t drawRoundRect(const zbox& box, int32_t cw, int32_t ch) override;
    int32_t eraseRoundRect(const zbox& box, int32_t cw, int32_t ch) override;
    int32_t fillRect(const zbox& box, const colorref* f) override;
    int32_t eraseFilledRect(const zbox& box) override;
    int32_t fillRoundRect(const zbox& box, int32_t cw, int32_t ch, const colorref* f) override;
    int32_t eraseFilledRoundRect(const zbox& box, int32_t cw, int32_t ch) override;
    int32_t drawCircle(const zpoint& centre, int32_t radius) override;
    int32_t fillCircle(const zpoint& centre, int32_t radius, const colorref* f) override;
    int32_t eraseFilledCircle(const zpoint& centre, int32_t radius) override;
    // The log holds text, not pointers, so its entries stay valid after the caller's point array
    // is gone.
    int32_t drawPolyline(const zpoint* points, int32_t count) override;
    int32_t fillPolygon(const zpoint* points, int32_t count, const colorref* f) override;
    int32_t fillTriangle(const zpoint& p1, const zpoint& p2, const zpoint& p3, const colorref* f) override;
    int32_t drawArc(const zpoint& start, const zpoint& middle, const zpoint& end) override;
    int32_t drawStyledLine(const zpoint& from, const zpoint& to, int32_t width, int32_t length, int32_t ends,
                           int32_t triangleStyle, bool suppressLine) override;
    int32_t drawHandle(const zpoint& point, int32_t width, int32_t height) override;
    void invalidate(const zbox* box, bool erase) override;
    int32_t drawBitmap(const pictureImage& picture, const zbox& box) override;
    int32_t drawMetafile(const pictureImage& picture, const zbox& box) override;

    bool drawsRotatedText() const override { return rotatedText; }
    bool isMonochrome() const override { return monochrome; }

private:
    // Takes the line by value and moves it into the list, so a freshly built string is not copied
    // again.
    void record(std::string line) { calls.push_back(std::move(line)); }
    // Works for setters of different value types, as T comes from the field passed in. The body is
    // not in the header, so it can be instantiated only where its definition is visible.
    template <class T> T recordSet(const std::string& call, T& field, const T& value);
};

} // namespace capture
