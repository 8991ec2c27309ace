/*
 * Shared helpers for reading and writing record lines and for drawing with temporary settings. The
 * scanning functions take text apart without changing it, and the file functions pass on the
 * status of the underlying file. The two scope classes change the drawing environment when
 * constructed and put back the previous values when destroyed, so an early return cannot leave
 * them behind.
 */
#include "line_scan.h"

#include "capture/cfg_keys.h"
#include "capture/display_layer.h"
#include "capture/gprim.h"

#include <capture/zfile.h>
#include <platform/text.h>

#include <algorithm>
#include <charconv>

namespace capture {

int32_t readRecordBytes(zfile& file, int64_t length, std::string& out) {
    out.clear();
    if (length < 0)
        return errInvalidFormat;
    char chunk[4096];
    // Reads in chunks, so memory grows with the bytes that really arrive and not with the length a
    // record claims. Ending short is a format error, and out is left empty on failure.
    while (static_cast<int64_t>(out.size()) < length) {
        const size_t want =
            static_cast<size_t>(std::min<int64_t>(length - int64_t(out.size()), sizeof chunk));
        size_t got = 0;
        const int status = file.read(chunk, 1, want, &got);
        out.append(chunk, got);
        if (status) {
            out.clear();
            return status;
        }
        if (got < want)
            break;
    }
    if (static_cast<int64_t>(out.size()) < length) {
        out.clear();
        return errInvalidFormat;
    }
    return 0;
}

// Stops at the first thing that is not a number and returns how many were stored. "r 12 -5 x" with
// skipWord and max 4 stores 12 and -5, returns 2 and leaves " x" in rest.
int scanInts(std::string_view line, bool skipWord, int32_t* out, int max, std::string_view* rest) {
    size_t pos = 0;
    auto skipBlanks = [&] {
        while (pos < line.size() && platform::isBlank(line[pos]))
            ++pos;
    };
    if (skipWord) {
        skipBlanks();
        while (pos < line.size() && !platform::isBlank(line[pos]))
            ++pos;
    }
    int count = 0;
    while (count < max) {
        size_t p = pos;
        while (p < line.size() && platform::isBlank(line[p]))
            ++p;
        size_t start = p;
        if (p < line.size() && (line[p] == '+' || line[p] == '-'))
            ++p;
        const size_t digits = p;
        while (p < line.size() && line[p] >= '0' && line[p] <= '9')
            ++p;
        if (p == digits)
            break;
        // from_chars accepts a minus sign but not a plus.
        if (line[start] == '+')
            ++start;
        int64_t value = 0;
        std::from_chars(line.data() + start, line.data() + p, value);
        // A value that fits 64 bits but not 32 is clamped: 3000000000 becomes 2147483647.
        out[count++] = static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
        pos = p;
    }
    if (rest)
        *rest = line.substr(pos);
    return count;
}

bool scanShapeRecord(const char* line, int32_t* out, int count, displayRef& display) {
    std::string_view rest;
    if (scanInts(line ? line : "", true, out, count, &rest) < count)
        return false;
    // The first number is the record's flag word; every other one a coordinate or a length.
    for (int i = 1; i < count; ++i)
        if (!isDrawable(out[i]))
            return false;
    // Reached only once the numbers have passed, so a refused record leaves display untouched,
    // though out may already be filled.
    readDisplayToken(rest, display);
    return true;
}

char* nextLine(zfile& file, char* line, int32_t size, int32_t* err) {
    int e = 0;
    char* got = file.getLine(line, size, &e);
    // Written only on an error, so success does not wipe out an earlier status.
    if (err && e)
        *err = e;
    return got;
}

int writeText(zfile& file, std::string_view text) {
    if (text.empty())
        return 0;
    return file.write(text.data(), 1, text.size());
}

// The setters return the previous values, which the destructor needs. Colour and fill are restored
// only if they were set here.
penScope::penScope(drawenv& env, const displayInfo& info, bool keepColour, bool setFill)
    : env_(env), width_(env.setLineWidth(info.LineWidth)), style_(env.setLineStyle(info.LineStyle)),
      colorSet_(!keepColour), fillSet_(setFill) {
    if (colorSet_)
        color_ = env.setColor(info.LineColor);
    if (fillSet_)
        fill_ = env.setFillColor(info.FillColor);
}

penScope::~penScope() {
    if (fillSet_)
        env_.setFillColor(fill_);
    if (colorSet_)
        env_.setColor(color_);
    env_.setLineStyle(style_);
    env_.setLineWidth(width_);
}

rubberBandScope::rubberBandScope(drawenv& env, bool zeroWidth) : env_(env) {
    const displayInfo& band = layerAt(LAYER_RUBBERBAND).info;
    // In this mode, drawing the same shape a second time removes it again.
    mode_ = env.setDrawMode(dmNotXor);
    color_ = env.setColor(band.LineColor);
    width_ = env.setLineWidth(zeroWidth ? 0 : band.LineWidth);
    // Monochrome output uses a dashed line instead of the configured style.
    style_ = env.setLineStyle(cfg::FORCEMONO ? psDash : band.LineStyle);
}

rubberBandScope::~rubberBandScope() {
    env_.setLineStyle(style_);
    env_.setLineWidth(width_);
    env_.setColor(color_);
    env_.setDrawMode(mode_);
}

} // namespace capture
