#pragma once
// A single string drawn at an anchor with an orientation, two justifications, a size and a
// display layer. Attributes are texts whose string is their name.
//
// Overbar markup: on a layer that allows overbars a backslash is not drawn; it toggles a bar
// over the characters that follow.

#include "capture/draw_env.h"
#include "capture/gprim.h"

#include <string>
#include <string_view>

namespace capture {

class attribute;

enum textFlag : uint8_t {
    tfKeepAnchor = 0x1,   // on a turned owner only the anchor turns
    tfNameNotOwned = 0x2, // the string is a static canonical text
};

// Angle in tenths of a degree of an orientation letter ('h' 0, 'v' 900, 'u' 1800, 'd' 2700).
int32_t orientationAngle(char letter);

class text : public gprim {
public:
    explicit text(const char* str = nullptr);
    text(const text& other);
    ~text() override;

    int copyFrom(const text& other);

    const char* getText() const override;
    int getTextStyle(int32_t* layerOut, char* orientationOut, char* hJustOut, char* vJustOut,
                     int32_t* sizeOut) const override;
    gprim* clone() const override;
    int moveBy(const zpoint& offset) override;
    int moveTo(const zpoint& p) override;
    int rotate90(const zpoint& pivot, int unused = 0) override;
    int mirror(const zpoint& pivot, const int32_t* lowestX) override;
    int drawWithInfo(const displayInfo& info, const zpoint* offset, const zpoint* pivot, int32_t rotation,
                     bool mirrored, bool setCopyMode, bool keepColour, bool allowFill,
                     const zbox* clip) override;
    int draw(const zpoint* offset, const zpoint* pivot, int32_t rotation, bool mirrored, bool setCopyMode,
             bool keepColour, bool allowFill, const zbox* clip) override;
    int erase(const zpoint* offset, const zpoint* pivot, int32_t rotation, bool mirrored) override;
    int drawSelected(const zpoint* offset, const zbox* clip) override;
    int drawInverted(const zpoint* offset, const zpoint* pivot, int32_t rotation, bool mirrored) override;
    int invalidateArea(const zpoint* offset) override;
    zpoint* getOrigin() override { return &origin; }
    void setOrigin(const zpoint& p) override { origin = p; }
    // The older one-line "s" record.
    char* read(zfile& file, char* line, int32_t size, int32_t& err) override;
    // The "z" record: header line and the string's bytes.
    char* parseLine(zfile& file, char* line, int32_t size, int32_t& err) override;
    int write(zfile& file) const override;
    char kindLetter() const override { return 's'; }
    bool isInsideBox(const zbox& box) override;
    bool hitTest(const zpoint& p, int32_t tolerance, hitRecord* hit) override;
    int getBounds(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) override;
    void getBox(zbox& out) override;
    int32_t distanceTo(const zpoint& p, const zpoint* offset, const zpoint* pivot, int32_t rotation,
                       bool mirrored) override;
    int getFillState() const override { return 1; }

    // The text branch.
    virtual attribute* cloneAttribute() const { return nullptr; }
    virtual int parseAttributeLine(const char* line) { return line ? 0 : 1; }
    virtual bool isTargetAttr() const { return false; }
    virtual int drawText(const zpoint* offset, const zpoint* pivot, int32_t rotation, bool mirrored,
                         bool drawFlag);
    virtual bool hasText() const { return layer != 0; }

    void setTextStyle(int32_t newLayer, int32_t x, int32_t y, char newOrientation, char newHJust,
                      char newVJust, int32_t newSize, const char* str);
    void setLayer(int32_t newLayer);
    void setString(const char* str);
    void setStringUnowned(const char* str);
    void freeString();
    bool hasString() const { return hasString_; }
    const std::string& str() const { return string_; }
    // "%d %d %d %c%c%c %ld %s": layer, origin, the three letters, size and string.
    std::string styleText() const;

    void layoutRotated(zbox& out, const zpoint* offset, const zpoint* pivot, int32_t rotation, bool mirrored);
    void layoutBox(zbox& out, const zpoint* offset, const zpoint* pivot, int32_t rotation, bool mirrored);
    void transformedAnchor(const zpoint* offset, const zpoint* pivot, int32_t rotation, bool mirrored,
                           zpoint& p, zbox* box);
    void moveInTransformedFrame(int32_t dx, int32_t dy, const zpoint* offset, const zpoint* pivot,
                                int32_t rotation, bool mirrored);
    // The string without backslashes.
    std::string stripOverbars() const;
    bool overbarsAllowed() const;
    void drawFrameAndFill(const zbox& box, const displayInfo& info, bool allowFill);
    void eraseFrameAndFill(const zbox& box, const displayInfo& info, bool allowFill);
    void drawOverbars(const std::string& stripped, const zpoint* offset, const zpoint* pivot,
                      int32_t rotation, bool mirrored, bool drawFlag);

    // Measures the string as drawn (stripped of overbar markup when the layer allows it) in
    // the display reference's font; all zero without a drawing environment.
    textMetrics measure(int32_t angle) const;

    // The "z" record as text: header line (with display token) and string bytes.
    std::string recordText() const;

    char orientation = 'h';
    char orientation2 = 'h';
    char hJust = 'l';
    char vJust = 'n';
    int32_t layer = 0;
    int32_t size = 100;
    zpoint origin;
    zbox extent;
    uint8_t textFlags = 0;

protected:
    // Applies a style field of three letters: checks each against its set; 1 when a letter
    // was replaced by its default.
    int applyStyleLetters(const char* style);
    std::string string_;
    bool hasString_ = false;
};

} // namespace capture
