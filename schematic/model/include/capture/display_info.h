#pragma once
// The display attributes of a layer or a graphic: line, arrow head, fill, frame and font.
// Colours are 0x00BBGGRR values, red in the low byte.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace capture {

using colorref = uint32_t;

// One bit per display attribute; a set bit in a display reference's flag word means that the
// attribute comes from the layer.
enum displayBits : uint32_t {
    dbLineOn = 0x1,
    dbLineColor = 0x2,
    dbLineWidth = 0x4,
    dbLineStyle = 0x8,
    dbArrowHead = 0x70,
    dbFill = 0x80,
    dbFillColor = 0x100,
    dbFrame = 0x200,
    dbFrameColor = 0x400,
    dbFrameWidth = 0x800,
    dbFrameStyle = 0x1000,
    dbFrameRounded = 0x2000,
    dbFontName = 0x4000,
    dbFontHeight = 0x8000,
    dbAll = 0xffff,
};

struct arrowHead {
    // kind: 1 arrow at the start, 2 at the end, 3 both, 4 none.
    int32_t kind = 4;
    int32_t style = 1;
    int32_t width = 5;
    int32_t length = 5;

    void setDefault() { *this = arrowHead{}; }
    void copy(const arrowHead& other) { *this = other; }
    void set(int32_t k, int32_t s, int32_t w, int32_t l);
    bool equals(const arrowHead& other) const;
    bool operator==(const arrowHead& other) const = default;
    std::string toText() const;
    // Reads "%d/%d/%d/%d"; true (and the fields set) only when four numbers were read.
    bool parse(std::string_view text);
    static bool isValidText(std::string_view text);
};

struct displayInfo {
    int32_t LineOn = 1;
    colorref LineColor = 0;
    int32_t LineWidth = 0;
    int32_t LineStyle = 0;
    arrowHead ArrowHead;
    int32_t Fill = 0;
    colorref FillColor = 0xffffff;
    int32_t Frame = 0;
    colorref FrameColor = 0;
    int32_t FrameWidth = 0;
    int32_t FrameStyle = 0;
    int32_t FrameRounded = 0;
    std::string FontName = "Arial";
    int32_t FontHeight = 8;

    void copy(const displayInfo& other) { *this = other; }
    bool equals(const displayInfo& other) const { return *this == other; }
    bool operator==(const displayInfo& other) const = default;

    // Every attribute as "Key:value" items joined by ",", in the fixed key order.
    std::string toText() const;
    // Reads such items, split at "," and ":" with empty pieces skipped; unknown keys ignored.
    void fromText(std::string_view text);

    // The 14-position form of the display token: each position followed by ",", a position
    // left empty when its bit is set in the inherit mask.
    std::string toPositionText(uint32_t inheritMask) const;
    // Reads the 14-position form; answers the mask of the positions that were empty (to be
    // taken from the layer). Positions past the end of the text count as empty.
    uint32_t fromPositionText(std::string_view text);

    // One-line accessors used by the property dialogs.
    int32_t getLineOn() const { return LineOn; }
    void setLineOn(int32_t v) { LineOn = v; }
    colorref getLineColor() const { return LineColor; }
    void setLineColor(colorref v) { LineColor = v; }
    int32_t getLineWidth() const { return LineWidth; }
    void setLineWidth(int32_t v) { LineWidth = v; }
    int32_t getLineStyle() const { return LineStyle; }
    void setLineStyle(int32_t v) { LineStyle = v; }
    int32_t getFill() const { return Fill; }
    void setFill(int32_t v) { Fill = v; }
    colorref getFillColor() const { return FillColor; }
    void setFillColor(colorref v) { FillColor = v; }
    int32_t getFrame() const { return Frame; }
    void setFrame(int32_t v) { Frame = v; }
    colorref getFrameColor() const { return FrameColor; }
    void setFrameColor(colorref v) { FrameColor = v; }
    int32_t getFrameWidth() const { return FrameWidth; }
    void setFrameWidth(int32_t v) { FrameWidth = v; }
    int32_t getFrameStyle() const { return FrameStyle; }
    void setFrameStyle(int32_t v) { FrameStyle = v; }
    int32_t getFrameRounded() const { return FrameRounded; }
    void setFrameRounded(int32_t v) { FrameRounded = v; }
    const std::string& getFontName() const { return FontName; }
    void setFontName(std::string_view v) { FontName = std::string(v); }
    int32_t getFontHeight() const { return FontHeight; }
    void setFontHeight(int32_t v) { FontHeight = v; }
};

// Copies the attributes whose bits are set in the mask.
void copyDisplayFields(displayInfo& to, const displayInfo& from, uint32_t mask);

// The mask of the attributes equal in every record (all 16 bits for one record or none); the
// first record's values are copied out.
uint32_t commonDisplayInfo(const std::vector<displayInfo>& infos, displayInfo& out);

} // namespace capture
