#pragma once
// The display attributes of a layer or a graphic: line, arrow head, fill, frame and font, with
// the keyed text form in which display layers keep them in the configuration file and the
// positional form of an item's own values. Colours are 0x00BBGGRR values, red in the low byte,
// and are written as "red/green/blue".

#include <graphics/paint.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace capture {

// One bit per display attribute; a set bit in a display reference's flag word means that the
// attribute comes from the layer. The arrow head has three: placement, size and mode.
enum displayBits : uint32_t {
    dbLineOn = 0x1,
    dbLineColor = 0x2,
    dbLineWidth = 0x4,
    dbLineStyle = 0x8,
    dbArrowPlacement = 0x10,
    dbArrowSize = 0x20,
    dbArrowMode = 0x40,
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
    dbFont = 0xc000,
    dbAll = 0xffff,
};

struct arrowHead {
    // kind (placement): 1 arrow at the first point, 2 at the last, 3 both, anything else none.
    int32_t kind = 4;
    // style (triangle mode): 1 filled with the line colour, 2 closed outline, 3 open, anything
    // else filled with the background.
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
};

// "red/green/blue" of a colour.
std::string colorText(colorref color);
// A colour value: three numbers split by "/" or by blanks (each taking its low 8 bits), else one
// of the named colours of display attributes (any case). An unknown name, or three pieces that
// are not numbers, give 0/128/0.
colorref parseDisplayColor(std::string_view text);
// The same, without the names: the own values of an item carry numbers only.
colorref parseColorNumbers(std::string_view text);
// A line width: a width name (VERYTHIN, THIN, MEDIUM, THICK, VERYTHICK: their configuration
// values) or a decimal number.
int32_t parseLineWidth(std::string_view text);

class displayInfo {
public:
    displayInfo() = default;
    displayInfo(const displayInfo&) = default;
    displayInfo& operator=(const displayInfo& other) {
        copy(other);
        return *this;
    }
    virtual ~displayInfo() = default;

    int32_t LineOn = 1;
    colorref LineColor = rgbColor(0, 0, 255);
    int32_t LineWidth = 0;
    int32_t LineStyle = 0;
    struct arrowHead ArrowHead;
    int32_t Fill = 0;
    colorref FillColor = rgbColor(0, 255, 0);
    int32_t Frame = 0;
    colorref FrameColor = rgbColor(0, 0, 255);
    int32_t FrameWidth = 0;
    int32_t FrameStyle = 0;
    int32_t FrameRounded = 0;
    std::string FontName = "Arial";
    int32_t FontHeight = 8;

    // Copies every attribute; 1 when the other is this record, else 0.
    virtual int copy(const displayInfo& other);
    // All fourteen attributes equal, font names compared exactly.
    bool equals(const displayInfo& other) const;
    bool operator==(const displayInfo& other) const { return equals(other); }

    // Every attribute as "Key:value" items joined by ",", in the fixed key order.
    std::string toText() const;
    // Takes the items of such a text (split at "," and ":", empty pieces dropped); keys in any
    // case, each at its first occurrence. 0 when every item was understood, 1 when an item had
    // an unknown or repeated key.
    int fromText(std::string_view text);

    // The fourteen positions of an item's own values, each followed by ","; a position whose
    // bit is set in the flag word (taken from the layer) stays empty. The arrow head is written
    // unless all three of its bits are set.
    std::string toOwnText(uint32_t flags) const;
    // Reads such a text: with more than ten positions the flag word's sixteen bits are set and
    // every position that holds a value clears its bit(s); positions past the end stay with the
    // layer. 1 when read, 0 (nothing changed) for ten positions or fewer.
    int fromOwnText(std::string_view text, uint32_t& flags);

    // One-line accessors used by the property dialogs.
    int32_t getLineOn() const { return LineOn; }
    void setLineOn(int32_t v) { LineOn = v; }
    colorref getLineColor() const { return LineColor; }
    void setLineColor(colorref v) { LineColor = v; }
    int32_t getLineWidth() const { return LineWidth; }
    void setLineWidth(int32_t v) { LineWidth = v; }
    int32_t getLineStyle() const { return LineStyle; }
    void setLineStyle(int32_t v) { LineStyle = v; }
    const struct arrowHead& arrowHead() const { return ArrowHead; }
    void setArrowHead(int32_t placement, int32_t mode, int32_t width, int32_t length) {
        ArrowHead.set(placement, mode, width, length);
    }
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
// The bits of the attributes that differ; font names compared without regard to case when
// asked.
uint32_t differingDisplayBits(const displayInfo& a, const displayInfo& b, bool fontNameAnyCase);

// What a selection of records has in common: the mask starts with the sixteen bits set and
// every attribute in which a record differs from the first clears its bit (font names compared
// without regard to case); the first record is copied out. An empty list answers the full mask
// and leaves the result as it was.
uint32_t commonDisplayInfo(const std::vector<displayInfo>& infos, displayInfo& out);

} // namespace capture
