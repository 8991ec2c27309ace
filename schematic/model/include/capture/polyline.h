/*
 * Keeps a shape as an ordered list of points and gives it the gprim operations for editing,
 * drawing, hit testing and file text. Drawing takes an optional offset, pivot, rotation and
 * mirroring; drawnPoints() works these into a separate list, so drawing never has to alter the
 * stored vertices. A vertex drag keeps its place between calls in grabbed_.
 */
#pragma once
// An open or filled polygon line with optional arrow heads. Its file record runs over
// several lines: "v 0 x y", one "x y" line per further vertex and a closing ";".

#include "capture/gprim.h"

#include <memory>
#include <vector>

namespace capture {

class polyline : public gprim {
public:
    explicit polyline(int32_t layer);

    gprim* clone() const override;
    int moveBy(const zpoint& offset) override;
    int moveTo(const zpoint& p) override;
    // Default arguments follow the static type: a call through a gprim pointer takes the default
    // declared there, not this one.
    int rotate90(const zpoint& pivot, int unused = 0) override;
    int mirror(const zpoint& pivot, const int32_t* lowestX) override;
    int drawWithInfo(const displayInfo& info, const zpoint* offset, const zpoint* pivot, int32_t rotation,
                     bool mirrored, bool setCopyMode, bool keepColour, bool allowFill,
                     const zbox* clip) override;
    int draw(const zpoint* offset, const zpoint* pivot, int32_t rotation, bool mirrored, bool setCopyMode,
             bool keepColour, bool allowFill, const zbox* clip) override;
    int erase(const zpoint* offset, const zpoint* pivot, int32_t rotation, bool mirrored) override;
    int drawRubberBand(const zpoint* offset) override;
    int drawInverted(const zpoint* offset, const zpoint* pivot, int32_t rotation, bool mirrored) override;
    int invalidateArea(const zpoint* offset) override;
    zpoint* getOrigin() override;
    // Deliberately empty: setting an origin through the base leaves every vertex where it is.
    void setOrigin(const zpoint&) override {}
    // Needs the file as well as the line because the record runs on: three vertices take four
    // lines, the closing ";" included.
    char* parseLine(zfile& file, char* line, int32_t size, int32_t& err) override;
    int write(zfile& file) const override;
    char kindLetter() const override { return 'v'; }
    bool isPolyline() const override { return true; }
    bool isInsideBox(const zbox& box) override;
    bool hitTest(const zpoint& p, int32_t tolerance, hitRecord* hit) override;
    int grabHandle(const zpoint& p, int32_t tolerance) override;
    int moveHandle(const zpoint& p, int32_t tolerance) override;
    int getBounds(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) override;
    void getBox(zbox& out) override;
    int32_t distanceTo(const zpoint& p, const zpoint* offset, const zpoint* pivot, int32_t rotation,
                       bool mirrored) override;
    int32_t getHandles(std::vector<zpoint>& points, std::vector<int32_t>& kinds) override;

    void addVertex(const zpoint& v);
    void removeLastVertex();
    int32_t vertexCount() const { return static_cast<int32_t>(vertices_.size()); }
    zpoint* vertexAt(int32_t index);
    zpoint* firstVertex() { return vertexAt(0); }
    void clearVertices() { vertices_.clear(); }
    void grabVertexAt(const zpoint& p);
    int32_t grabbedIndex() const { return grabbed_; }
    // Refers to the live vector, so adding or removing vertices can invalidate iterators and
    // pointers taken from it.
    const std::vector<zpoint>& vertices() const { return vertices_; }

    // Whole file record, one line per entry, each ending with "\n".
    std::string recordText() const;

private:
    // Takes the points as drawn, not vertices_, so the heads follow the same placement as the
    // line.
    void drawArrows(const std::vector<zpoint>& drawn, const arrowHead& arrow);
    std::vector<zpoint> drawnPoints(const zpoint* offset, const zpoint* pivot, int32_t rotation,
                                    bool mirrored) const;

    std::vector<zpoint> vertices_;
    // -1 is no valid index: a new polyline has no vertex grabbed.
    int32_t grabbed_ = -1;
};

} // namespace capture
