#pragma once
// A circular arc from A through B to C, counter-clockwise as seen on the screen. The base
// rotation is 1800 after an odd number of mirrorings.

#include "capture/gprim.h"

namespace capture {

// Integer circumcentre and radius of three points; a centre at p2 with radius 0 when they are
// collinear. Intermediate products are 64-bit (and wider where needed), so page coordinates
// of any size are safe.
int circleFromThreePoints(const zpoint& p1, const zpoint& p2, const zpoint& p3, int32_t& cx, int32_t& cy,
                          int32_t& r);

class arc : public gprim {
public:
    explicit arc(int32_t layer);

    int copy(const arc& other);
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
    int drawRubberBand(const zpoint* offset) override;
    zpoint* getOrigin() override { return &a; }
    void setOrigin(const zpoint& p) override { a = p; }
    char* parseLine(zfile& file, char* line, int32_t size, int32_t& err) override;
    int write(zfile& file) const override;
    char kindLetter() const override { return 'a'; }
    bool isClosed() const override { return false; }
    bool isInsideBox(const zbox& box) override;
    bool hitTest(const zpoint& p, int32_t tolerance, hitRecord* hit) override;
    int grabHandle(const zpoint& p, int32_t tolerance) override;
    int moveHandle(const zpoint& p, int32_t tolerance) override;
    int getBounds(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) override;
    void getBox(zbox& out) override;
    int32_t distanceTo(const zpoint& p, const zpoint* offset, const zpoint* pivot, int32_t rotation,
                       bool mirrored) override;
    int32_t getHandles(std::vector<zpoint>& points, std::vector<int32_t>& kinds) override;
    bool rotateFits(const zpoint* pivot, const zpoint* refPoint, const zpoint* lowest) override;
    bool mirrorFits(const zpoint* pivot, const zpoint* refPoint, const zpoint* lowest) override;

    bool isOnArc(const zpoint& p, int32_t tolerance, hitRecord* hit);
    std::string lineText() const;
    int32_t parseText(const char* line);

    zpoint a;
    zpoint b;
    zpoint c;
};

} // namespace capture
