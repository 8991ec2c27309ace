/*
 * Reads IDF text line by line and token by token, and converts its numbers to the design's base
 * units. IdfNextLine makes a line's first token current; the field readers take the current token
 * and step to the next, so they must be called in field order. Lengths depend on the shared units
 * and design frame, so IdfTakeDesignFrame and IdfReadUnits have to run first. IdfReadLoop gathers
 * outline points into an IdfLoop, which turns arc angles into centre points and keeps a bounding
 * box.
 */
#include "idf_reader.h"

#include "translator_runtime.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace pcb {
namespace {

int32_t roundAway(double v) {
    return int32_t(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

// A value in base units that must stay within the workspace.
int32_t checkedBase(double v) {
    // The range is checked before the conversion, because casting a double that does not fit an
    // int32_t is undefined. Infinity and NaN are caught here too, and give 0 with an error.
    if (!std::isfinite(v) || std::fabs(v) > double(IdfMaxCoordinate)) {
        TrError("Number out of range\n");
        return 0;
    }
    return roundAway(v);
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

} // namespace

// The arguments are 64 bits wide so that callers can add a radius to a centre without overflow in
// the sum.
void IdfBox::add(int64_t x, int64_t y) {
    minX = int32_t(std::min<int64_t>(minX, x));
    minY = int32_t(std::min<int64_t>(minY, y));
    maxX = int32_t(std::max<int64_t>(maxX, x));
    maxY = int32_t(std::max<int64_t>(maxY, y));
}

IdfUnits& idfUnits() {
    static IdfUnits units;
    return units;
}

IdfDesignFrame& idfFrame() {
    static IdfDesignFrame frame;
    return frame;
}

void IdfTakeDesignFrame() {
    DbRec h{};
    DbGet(&h);
    IdfDesignFrame& f = idfFrame();
    // The size of a base unit is a divisor in every conversion, so a value of zero or below is
    // replaced.
    f.inchesPerBase = h.inchesPerBase > 0 ? h.inchesPerBase : 1.0 / 60000;
    f.originX = h.datumX;
    f.originY = h.datumY;
}

// Returns the length of the first token, or -1 at the end of the file. Zero is not the end, so
// callers test for a negative result.
int IdfNextLine() {
    if (!TrReadLine())
        return -1;
    return int(trState().tokenLen);
}

// Starts with the next line, not the current one, and stops with the keyword still the current
// token.
void IdfSkipTo(const char* keyword) {
    for (;;) {
        if (IdfNextLine() < 0) {
            TrError("hit end of file looking for '%s'\n", keyword);
            return;
        }
        if (startsWithNoCase(TrToken(), keyword))
            return;
    }
}

int IdfReadSide() {
    const std::string_view t = TrToken();
    int side = 1;
    auto is = [&](std::string_view word) {
        // The token may be a shortened word. The order of the tests settles doubtful ones: "BOT"
        // means bottom, while "BOTH" fails against "BOTTOM" at its fourth letter and gives 3. An
        // empty or unknown token counts as top.
        return !t.empty() && t.size() <= word.size() && strncasecmp(t.data(), word.data(), t.size()) == 0;
    };
    if (is("TOP"))
        side = 1;
    else if (is("BOTTOM"))
        side = 2;
    else if (is("BOTH"))
        side = 3;
    else if (is("ALL"))
        side = 0;
    TrNextToken(TrIdfDelimiters);
    return side;
}

namespace {

// The current token as a string (a quoted one without its quotes); the token is not passed.
std::string currentString() {
    TranslatorState& s = trState();
    std::string_view t = TrToken();
    std::string out;
    if (!t.empty() && t.front() == '"') {
        // A quoted name may hold blanks: it runs to the closing quote, or to the end of the line.
        const std::string& line = s.currentLine;
        const size_t open = s.tokenPos;
        size_t close = line.find('"', open + 1);
        const size_t end = close == std::string::npos ? line.size() : close;
        out = line.substr(open + 1, end - open - 1);
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        // The token is stretched over the whole quoted text so that the next TrNextToken starts
        // behind it. For "CAP 10" in quotes at position 0, the closing quote is at 7 and the
        // length becomes 8.
        s.tokenLen = (close == std::string::npos ? line.size() : close + 1) - open;
    } else {
        out = std::string(t);
    }
    return out;
}

} // namespace

std::string IdfReadString() {
    std::string out = currentString();
    TrNextToken(TrIdfDelimiters);
    return out;
}

std::string IdfReadName() {
    std::string name = currentString();
    // Names go into the design's name table: a longer one is refused here, with its place.
    if (name.size() > IdfMaxNameLength) {
        TrError("A name longer than %zu characters\n", IdfMaxNameLength);
        return {};
    }
    TrNextToken(TrIdfDelimiters);
    return name;
}

// For millimetres the divisor is 25.4, so 2.54 becomes 0.1 inch, which is 6000 units at 1/60000
// inch each.
int32_t IdfLengthToBase(double value) {
    const IdfUnits& u = idfUnits();
    return checkedBase(u.multiplier * value / u.divisor / idfFrame().inchesPerBase);
}

int32_t IdfReadLength() {
    const double v = TrReadFloat();
    const int32_t base = IdfLengthToBase(v);
    TrNextToken(TrIdfDelimiters);
    return base;
}

int32_t IdfReadCoordinate(bool isY) {
    const double v = TrReadFloat();
    const IdfUnits& u = idfUnits();
    const double base = u.multiplier * v / u.divisor / idfFrame().inchesPerBase;
    // The origin is added before rounding and checking, so the range applies to the final position
    // in the design.
    const int32_t result = checkedBase(base + (isY ? idfFrame().originY : idfFrame().originX));
    TrNextToken(TrIdfDelimiters);
    return result;
}

// The whole word must match, in any case. On an unknown word the earlier units stay in force and
// the token is not passed.
void IdfReadUnits() {
    const std::string_view t = TrToken();
    IdfUnits& u = idfUnits();
    if (t.size() == 2 && strncasecmp(t.data(), "MM", 2) == 0)
        u.divisor = 25.4;
    else if (t.size() == 4 && strncasecmp(t.data(), "THOU", 4) == 0)
        u.divisor = 1000.0;
    else if (t.size() == 3 && strncasecmp(t.data(), "TNM", 3) == 0)
        u.divisor = 100000000.0;
    else {
        TrError("Expecting a units String: THOU, MM, or TNM\n");
        return;
    }
    u.multiplier = 1.0;
    TrNextToken(TrIdfDelimiters);
}

void IdfCheckVersion() {
    TrNextToken(TrIdfDelimiters); // past BOARD_FILE, PANEL_FILE or LIBRARY_FILE
    const std::string version(TrToken());
    char* end = nullptr;
    const double v = std::strtod(version.c_str(), &end);
    // Later versions keep the section names but change the records inside them (a placement
    // gains a mounting offset before its rotation): read with this layout they would place parts
    // wrongly without a word.
    if (version.empty() || end != version.c_str() + version.size() || v != 2.0)
        TrError("IDF version '%s' is not read: the import reads IDF 2.0 files\n", version.c_str());
}

bool IdfAtSectionLine() {
    const std::string_view t = TrToken();
    return !t.empty() && t.front() == '.';
}

// Accepts a shortened keyword, such as ".END_PLACE" for ".END_PLACEMENT", but nothing longer than
// the keyword. The token stays current.
void IdfExpectEnd(const char* keyword) {
    const std::string_view t = TrToken();
    if (t.empty() || t.size() > std::strlen(keyword) || strncasecmp(t.data(), keyword, t.size()) != 0)
        TrError("Expecting: '%s'\n", keyword);
}

void IdfLoop::addPoint(int32_t x, int32_t y, int16_t flags) {
    if (corners.size() >= 1000) {
        TrError("An outline holds more than 1000 corners\n");
        return;
    }
    corners.push_back({x, y, flags});
    lastX = x;
    lastY = y;
}

// Adds an end point reached from the previous one, straight for angle 0 and otherwise along an
// arc. An arc is stored as its centre, flagged with the direction, followed by the end point.
void IdfLoop::addCorner(int32_t x, int32_t y, double angle) {
    box.add(x, y);
    if (angle == 0) {
        addPoint(x, y, 0);
        return;
    }
    const int16_t direction = angle < 0 ? 0x10 : 0x20;
    // A full turn is handled apart because the tangent of a quarter of it, 90 degrees, has no
    // finite value for the formulas below.
    if (std::fabs(std::fabs(angle) - 360.0) < 1e-9) {
        // A full circle: the previous point is its centre and this point lies on it.
        const int32_t cx = lastX, cy = lastY;
        if (!corners.empty())
            corners.pop_back();
        const double r = std::hypot(double(x) - cx, double(y) - cy);
        addPoint(x, y, 0);
        addPoint(cx, cy, direction);
        addPoint(x, y, 0);
        box.add(int64_t(cx) + int64_t(r), cy);
        box.add(int64_t(cx) - int64_t(r), cy);
        box.add(cx, int64_t(cy) + int64_t(r));
        box.add(cx, int64_t(cy) - int64_t(r));
        return;
    }
    if (std::fabs(angle) > 360.0) {
        TrError("Arc angle out of range\n");
        return;
    }
    const double x0 = lastX, y0 = lastY;
    const double dx = x - x0, dy = y - y0;
    const double c = std::sqrt(dx * dx + dy * dy);
    // With t the tangent of a quarter of the angle, centre and radius follow from the chord. From
    // 0,0 to 100,100 at 90 degrees, (1 - t * t) / (4 * t) is 0.5, which puts the centre at 0,100
    // with radius 100.
    const double t = std::tan(angle * M_PI / 180.0 * 0.25);
    const double radius = std::fabs(c * 0.5 * (1 + t * t) / (2 * t));
    const double cxd = (x + x0) / 2 - (1 - t * t) * dy / (4 * t);
    const double cyd = (y + y0) / 2 + (1 - t * t) * dx / (4 * t);
    const int32_t cx = checkedBase(cxd), cy = checkedBase(cyd);
    const int32_t r = checkedBase(radius);
    // The centre goes in before the end point: addPoint remembers the last point given, and the
    // next arc must start from the end point.
    addPoint(cx, cy, direction);
    addPoint(x, y, 0);
    // The box takes in the whole circle, so it can be larger than the arc itself.
    box.add(int64_t(cx) + r, cy);
    box.add(int64_t(cx) - r, cy);
    box.add(cx, int64_t(cy) + r);
    box.add(cx, int64_t(cy) - r);
}

// Reads points until a section line, which stays current for the caller's IdfExpectEnd. Relative
// points are plain lengths; absolute ones get the design origin added.
IdfLoop IdfReadLoop(bool relative) {
    IdfLoop loop;
    while (IdfNextLine() >= 0) {
        if (IdfAtSectionLine())
            return loop;
        TrNextToken(TrIdfDelimiters); // the loop label
        const int32_t x = relative ? IdfReadLength() : IdfReadCoordinate(false);
        const int32_t y = relative ? IdfReadLength() : IdfReadCoordinate(true);
        const double angle = TrReadFloat();
        TrNextToken(TrIdfDelimiters);
        loop.addCorner(x, y, angle);
    }
    return loop;
}

} // namespace pcb
