/*
 * Holds a circle as one point and one radius and plugs it into the virtual slots of gprim, so code
 * with only a gprim pointer can move, draw, hit-test and save it. Its text form also has two
 * non-virtual methods, lineText and parseText, which work on plain strings and need no zfile.
 */
#pragma once
// A circle graphic: centre and radius.

#include "capture/gprim.h"

namespace capture {

class circle : public gprim {
public:
    // Explicit, so a bare layer number is never converted to a circle by accident.
    explicit circle(int32_t layer);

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
    int eraseShape(const displayInfo& info, const zpoint* offset, const zpoint* pivot, int32_t rotation,
                   bool mirrored) override;
    int erase(const zpoint* offset, const zpoint* pivot, int32_t rotation, bool mirrored) override;
    int drawRubberBand(const zpoint* offset) override;
    // Hands out the address of the member itself: a write through the pointer moves the circle at
    // once without setOrigin, and the pointer is good only while the circle lives.
    zpoint* getOrigin() override { return &centre; }
    // Leaves the radius alone: radius 5 moved from (10, 10) to (30, 10) then spans x 25 to 35.
    void setOrigin(const zpoint& p) override { centre = p; }
    char* parseLine(zfile& file, char* line, int32_t size, int32_t& err) override;
    int write(zfile& file) const override;
    char kindLetter() const override { return 'c'; }
    bool isInsideBox(const zbox& box) override;
    bool hitTest(const zpoint& p, int32_t tolerance, hitRecord* hit) override;
    int grabHandle(const zpoint& p, int32_t tolerance) override;
    int moveHandle(const zpoint& p, int32_t tolerance) override;
    int getBounds(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) override;
    void getBox(zbox& out) override;
    int32_t distanceTo(const zpoint& p, const zpoint* offset, const zpoint* pivot, int32_t rotation,
                       bool mirrored) override;
    int32_t getHandles(std::vector<zpoint>& points, std::vector<int32_t>& kinds) override;

    std::string lineText() const;
    int32_t parseText(const char* line);

    zpoint centre;
    // Distance from the centre to the outline, so the full width is twice this value; 0 reduces
    // the circle to its centre point.
    int32_t radius = 0;
};

} // namespace capture
