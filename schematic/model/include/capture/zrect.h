/*
 * Holds a rectangle as two corner points and declares the drawing, hit testing, moving, handle
 * editing and file reading and writing that work on them. Since neither corner is kept as the
 * smaller one, code that needs a minimum and a maximum must sort the coordinates first. The text
 * box derives from this class, keeps the corners as its box and overrides the record letter,
 * drawing and parsing.
 */
#pragma once
// A rectangle graphic: two corners (not kept ordered) and the turn in the base rotation.

#include "capture/gprim.h"

namespace capture {

class zrect : public gprim {
public:
    explicit zrect(int32_t layer);
    zrect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t layer);

    gprim* clone() const override;
    int moveBy(const zpoint& offset) override;
    int moveTo(const zpoint& p) override;
    int rotate90(const zpoint& pivot, int unused = 0) override;
    int mirror(const zpoint& pivot, const int32_t* lowestX) override;
    void getRefPoint(zpoint& out) const override;
    int drawWithInfo(const displayInfo& info, const zpoint* offset, const zpoint* pivot, int32_t rotation,
                     bool mirrored, bool setCopyMode, bool keepColour, bool allowFill,
                     const zbox* clip) override;
    int draw(const zpoint* offset, const zpoint* pivot, int32_t rotation, bool mirrored, bool setCopyMode,
             bool keepColour, bool allowFill, const zbox* clip) override;
    int erase(const zpoint* offset, const zpoint* pivot, int32_t rotation, bool mirrored) override;
    int drawRubberBand(const zpoint* offset) override;
    // Points at the live first corner, so a write through it changes the rectangle at once and
    // corner2 does not follow.
    zpoint* getOrigin() override { return &corner1; }
    // Sets corner1 alone, which reshapes the rectangle instead of shifting it: with corners (0, 0)
    // and (10, 10), an origin of (5, 5) leaves a box 5 wide and 5 high.
    void setOrigin(const zpoint& p) override { corner1 = p; }
    char* parseLine(zfile& file, char* line, int32_t size, int32_t& err) override;
    int write(zfile& file) const override;
    char kindLetter() const override { return 'r'; }
    bool isInsideBox(const zbox& box) override;
    bool hitTest(const zpoint& p, int32_t tolerance, hitRecord* hit) override;
    int grabHandle(const zpoint& p, int32_t tolerance) override;
    int moveHandle(const zpoint& p, int32_t tolerance) override;
    int getBounds(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) override;
    void getBox(zbox& out) override;
    int32_t distanceTo(const zpoint& p, const zpoint* offset, const zpoint* pivot, int32_t rotation,
                       bool mirrored) override;
    int32_t getHandles(std::vector<zpoint>& points, std::vector<int32_t>& kinds) override;

    // Stores the point as given, even when it lies left of or above corner1.
    virtual void setCorner2(const zpoint& p) { corner2 = p; }

    // The file line "r 0 x1 y1 x2 y2" with the display token; the reader's form of parseLine
    // on a line already in memory.
    std::string lineText() const;
    int32_t parseText(const char* line);

    zpoint corner1;
    zpoint corner2;

protected:
    void copyShape(const zrect& other);
};

} // namespace capture
