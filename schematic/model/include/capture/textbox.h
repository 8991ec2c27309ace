#pragma once
// A text box: the free text of a schematic page. A rectangle that holds a text of several
// lines, drawn with its layer's font, frame and fill, turned in steps of 90 degrees, and edited
// in place through a multi-line edit window placed over it. The text is wrapped to the box
// width; the start offset of every line is kept for drawing.
//
// File record (written after the item prefix of a page graphic):
//   t <layer> <x1> <y1> <x2> <y2> <rotation> <length>[ d_info:...]
//   <length bytes of the text, line breaks included>
// An older form has five numbers (x1 y1 x2 y2 rotation) and no text. The one-line "s" record
// of older files is read too: s <layer> <x> <y> <style> <size> <text>.

#include "capture/draw_env.h"
#include "capture/zrect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace capture {

// What a text box hands the edit window it opens: its place in device units, the font, the
// colours, the tab width in device units.
struct textEditSetup {
    zbox deviceRect{};
    fontSpec font;
    colorref background = 0xffffff;
    colorref lineColor = 0;
    int32_t style = 15;
    int32_t tabWidth = 0;
    int32_t fontPixels = 0; // the font's height in device units
    std::string text;
};

// The in-place edit window of a text box. The shell installs a maker that opens a real one;
// without one a text box cannot be edited in place.
class textEditWindow {
public:
    virtual ~textEditWindow() = default;
    virtual std::string text() const = 0;
    virtual void setText(const std::string& s) = 0;
    // The start offset of every line as the window lays the text out.
    virtual std::vector<int32_t> lineStarts() const = 0;
};
using textEditMaker = std::unique_ptr<textEditWindow> (*)(const textEditSetup& setup);
textEditMaker setTextEditMaker(textEditMaker maker);

// The lines of a text wrapped to a width the way a multi-line edit window wraps it: at line
// breaks, then after the last blank that lets the line fit (a word wider than the box is cut
// where it overflows); tabs run to the next multiple of tabWidth. Measured in the current
// drawing environment's font at size 100. The start offset of each line.
std::vector<int32_t> wrapTextLines(const std::string& s, int32_t width, int32_t tabWidth);

class textbox : public zrect {
public:
    // With a rectangle the corners are taken from it; without one the box starts at (0, 0)
    // and is sized from the text.
    textbox(const char* s, const zbox* rect, int32_t layerIndex);
    textbox(const textbox& other);
    ~textbox() override;
    textbox& operator=(const textbox& other);

    int copyFrom(const textbox& other);
    void setText(const std::string& s);
    const std::string& getContents() const { return contents; }

    // ---- gprim slots ----
    bool containsPoint(const zpoint& p) const override;
    int beginEdit() override;
    int applyEdit() override;
    int endEdit() override;
    gprim* clone() const override;
    int rotate90(const zpoint& pivot, int unused = 0) override;
    int draw(const zpoint* offset, const zpoint* pivot, int32_t rotation, bool mirrored, bool setCopyMode,
             bool keepColour, bool allowFill, const zbox* clip) override;
    int erase(const zpoint* offset, const zpoint* pivot, int32_t rotation, bool mirrored) override;
    int drawSelected(const zpoint* offset, const zbox* clip) override;
    int drawInverted(const zpoint* offset, const zpoint* pivot, int32_t rotation, bool mirrored) override;
    char* read(zfile& file, char* line, int32_t size, int32_t& err) override;
    char* parseLine(zfile& file, char* line, int32_t size, int32_t& err) override;
    int write(zfile& file) const override;
    char kindLetter() const override { return 't'; }
    bool hitTest(const zpoint& p, int32_t tolerance, hitRecord* hit) override;
    int moveHandle(const zpoint& p, int32_t tolerance) override;
    void getBox(zbox& out) override;
    bool canMirror() const override { return false; }
    bool mirrorFits(const zpoint*, const zpoint*, const zpoint*) override { return false; }
    int applyDisplayInfo(const displayInfo& info, uint32_t setMask, uint32_t inheritMask) override;
    int getFillState() const override { return 1; }

    // The t record as text (header, the text's bytes, a line feed).
    std::string recordText() const;
    // Reads the lines of the open edit window.
    void refreshLineStarts();
    // The normalised box, its sides swapped about its centre when turned by 900 or 2700, and
    // shrunk by 3 on every side.
    zbox editRect() const;
    void closeEditWindow() { editWindow.reset(); }
    // Recomputes the line breaks when the text, the box or the layer's look changed; 0
    // without a drawing environment.
    int relayout();
    // The box sized from the text: measured with a trailing blank, centred on the first
    // corner's y; a box without text shrinks to its first corner.
    void autosize();
    void drawLines(const zbox& box, const colorref* background);

    int32_t layer = 5;
    char hJust = 'l';
    char vJust = 't';
    std::string contents;
    std::unique_ptr<textEditWindow> editWindow;
    std::vector<int32_t> lineStarts;
    bool selectionFrameShown = false;
    bool needsRelayout = false;
    bool needsAutosize = false;
    int32_t layerStamp = 0;

private:
    void setJustFromRotation();
    fontSpec boxFont() const;
    textEditSetup editSetup(drawenv& env) const;
};

} // namespace capture
