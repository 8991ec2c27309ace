#pragma once
// Helpers shared by the file-line readers and writers of the graphics, texts and attributes.

#include "capture/display_ref.h"
#include "capture/draw_env.h"

#include <platform/text.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace capture {

class zfile;

// Names and paths in files compare ignoring case.
inline bool equalNoCase(std::string_view a, std::string_view b) {
    return platform::compareNoCase(a, b) == 0;
}

// Reads leading decimal integers the way "%d %d ..." would: optional white space and sign,
// then digits. Skips the first word of the line when skipWord is set. Answers how many were
// read (at most max) and, in rest, where scanning stopped.
int scanInts(std::string_view line, bool skipWord, int32_t* out, int max, std::string_view* rest = nullptr);

// Reads the numbers of a shape record line (after its kind letter) and the display token that
// may follow them; false when fewer than count numbers stand on the line.
bool scanShapeRecord(const char* line, int32_t* out, int count, displayRef& display);

// The next line of the file into the buffer, or null at the end or on an error (stored in err
// when given).
char* nextLine(zfile& file, char* line, int32_t size, int32_t* err = nullptr);

// The reader of a one-line shape record: parses the line held in the buffer (storing a
// failure in err) and answers the next line.
template <class Shape>
char* parseShapeLine(Shape& shape, zfile& file, char* line, int32_t size, int32_t& err) {
    if (const int32_t e = shape.parseText(line))
        err = e;
    return nextLine(file, line, size);
}

// Reads the `length` bytes of a record's text that follow its header line: 0 with the bytes,
// the file's status of a failed read, or errInvalidFormat (2213) for a negative length or one
// that runs past the end of the file. Nothing beyond what the file holds is taken.
int32_t readRecordBytes(zfile& file, int64_t length, std::string& out);

// Writes text as it is; 0 or the file's error code.
int writeText(zfile& file, std::string_view text);

// Sets pen, colour and fill from display attributes for the time of a draw and puts the
// previous values back afterwards.
class penScope {
public:
    penScope(drawenv& env, const displayInfo& info, bool keepColour, bool setFill);
    ~penScope();
    penScope(const penScope&) = delete;
    penScope& operator=(const penScope&) = delete;

private:
    drawenv& env_;
    int32_t width_;
    int32_t style_;
    bool colorSet_;
    colorref color_ = 0;
    bool fillSet_;
    colorref fill_ = 0;
};

// Sets the rubber-band look (layer RUBBERBAND, not-xor mode) for a drag outline and restores
// the previous values afterwards.
class rubberBandScope {
public:
    rubberBandScope(drawenv& env, bool zeroWidth);
    ~rubberBandScope();
    rubberBandScope(const rubberBandScope&) = delete;
    rubberBandScope& operator=(const rubberBandScope&) = delete;

private:
    drawenv& env_;
    int32_t mode_;
    colorref color_;
    int32_t width_;
    int32_t style_;
};

} // namespace capture
