#pragma once
// The small value types every record and geometry of the data model rests on.

#include "ipc2581/export_macro.h"

#include <cstdint>
#include <string>

namespace IPC2581Structures {

class IPCEXCHANGE_API Point {
public:
    Point() = default;
    Point(double px, double py) : x(px), y(py) {}

    double GetX() const { return x; }
    void SetX(double value) { x = value; }
    double GetY() const { return y; }
    void SetY(double value) { y = value; }

    double x = 0;
    double y = 0;
};

// An axis-aligned rectangle; width and height are not normalised (a reversed one is negative).
struct IPCEXCHANGE_API Rectangle {
    double GetWidth() const { return upperRightX - lowerLeftX; }
    double GetHeight() const { return upperRightY - lowerLeftY; }
    Point GetCenter() const { return Point((lowerLeftX + upperRightX) * 0.5, (lowerLeftY + upperRightY) * 0.5); }

    double lowerLeftX = 0;
    double lowerLeftY = 0;
    double upperRightX = 0;
    double upperRightY = 0;
};

// A local date and time with its offset from UTC.
struct IPCEXCHANGE_API DateTime {
    // Whether the fields make a real moment: month 1-12, a day of that month (leap years
    // included), hour 0-23, minute 0-59, seconds below 60, an offset within +-14:00. Midnight
    // and whole hours are valid; a default stamp (month and day 0) is not.
    bool IsValid() const;
    void Clear() { *this = DateTime(); }

    uint16_t year = 0;
    uint8_t month = 0; // 1-12
    uint8_t day = 0;
    uint8_t hour = 0;
    uint8_t minute = 0;
    float second = 0;
    int8_t timeZone = 0;       // whole hours of the offset, positive east of UTC
    int8_t timeZoneMinute = 0; // the rest of the offset in minutes, with the sign of the offset
};

// Units of the lengths a record carries.
enum Units : int {
    UNITS_NONE = 0,
    UNITS_INCH = 1,
    UNITS_MILLIMETER = 2,
    UNITS_MICRON = 3,
};

// A colour given literally (red in bits 0-7, green 8-15, blue 16-23) or by a colour dictionary
// id. rgb -1 means that there is no literal colour.
struct IPCEXCHANGE_API ColorGroup {
    ColorGroup() = default;
    ColorGroup(unsigned char r, unsigned char g, unsigned char b) { SetRGB(r, g, b); }
    ColorGroup(const std::string& reference, int value) : refId(reference), rgb(value) {}

    void SetRGB(unsigned char r, unsigned char g, unsigned char b) {
        rgb = static_cast<int32_t>(static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 |
                                   static_cast<uint32_t>(b) << 16);
    }
    void SetR(unsigned char value) { setByte(0, value); }
    void SetG(unsigned char value) { setByte(8, value); }
    void SetB(unsigned char value) { setByte(16, value); }
    unsigned char GetR() const { return byteAt(0); }
    unsigned char GetG() const { return byteAt(8); }
    unsigned char GetB() const { return byteAt(16); }

    bool IsReference() const { return rgb == -1 && !refId.empty(); }
    bool IsDefined() const { return rgb != -1 || !refId.empty(); }

    std::string refId;
    int32_t rgb = -1;

private:
    void setByte(int shift, unsigned char value) {
        uint32_t word = static_cast<uint32_t>(rgb) & ~(0xFFu << shift);
        rgb = static_cast<int32_t>(word | static_cast<uint32_t>(value) << shift);
    }
    unsigned char byteAt(int shift) const {
        return static_cast<unsigned char>(static_cast<uint32_t>(rgb) >> shift & 0xFFu);
    }
};

enum LineEndCap : int {
    NONE = 0,
    ROUND = 1,
    SQUARE = 2,
};

// A line description given literally or by a line-description dictionary id. A group with both
// an id and a width is not a reference: the literal description is written.
struct IPCEXCHANGE_API LineDescGroup {
    LineDescGroup() = default;
    LineDescGroup(double width, LineEndCap cap) : lineWidth(width), lineEnd(cap) {}

    bool IsDefined() const { return !refId.empty() || lineWidth != 0 || lineEnd != NONE; }
    bool IsReference() const { return !refId.empty() && lineWidth == 0 && lineEnd == NONE; }

    int units = UNITS_NONE;
    std::string refId;
    double lineWidth = 0;
    LineEndCap lineEnd = NONE;
};

} // namespace IPC2581Structures
