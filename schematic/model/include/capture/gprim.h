#pragma once
// The base of every drawn shape: rectangles, polylines, arcs, circles, pictures, text boxes,
// texts and attributes. A graphic carries a rotation and a display reference bound to its
// display layer.
//
// Transform arguments: every coordinate is first moved by the offset; when the rotation or
// the mirror flag is set it is then turned about (pivot + offset). A null offset or pivot
// stands for (0, 0).

#include "capture/display_ref.h"
#include "capture/hit_record.h"
#include "graphics/geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace capture {

class zfile;
class displayLayer;

// Handle kinds of getHandles.
enum handleKind : int32_t {
    hkCircleLeft = 0,
    hkCircleRight = 1,
    hkCircleLower = 2,
    hkCircleUpper = 3,
    hkRectMinMin = 4,
    hkRectMinMax = 5,
    hkRectMaxMin = 6,
    hkRectMaxMax = 7,
    hkVertex = 8,
};

// File error codes of the graphics readers.
enum gprimError : int32_t {
    errInvalidArc = 2209,
    errInvalidLine = 2210,
    errInvalidCircle = 2211,
    errInvalidRectangle = 2212,
    errInvalidFormat = 2213,
};

class gprim {
public:
    explicit gprim(int32_t layer);
    gprim(const gprim&) = delete;
    gprim& operator=(const gprim&) = delete;
    virtual ~gprim();

    // Takes reserved word, rotation and display reference; 1 when copying onto itself.
    int copy(const gprim& other);

    virtual bool containsPoint(const zpoint& p) const;
    virtual int beginEdit();
    virtual int applyEdit();
    virtual int endEdit();
    virtual const char* getText() const;
    virtual int getTextStyle(int32_t* layer, char* orientation, char* hJust, char* vJust,
                             int32_t* size) const;
    virtual gprim* clone() const;
    virtual int moveBy(const zpoint& offset);
    virtual int moveTo(const zpoint& p);
    virtual int rotate90(const zpoint& pivot, int unused = 0);
    virtual int mirror(const zpoint& pivot, const int32_t* lowestX);
    virtual void getRefPoint(zpoint& out) const;
    virtual int drawWithInfo(const displayInfo& info, const zpoint* offset, const zpoint* pivot,
                             int32_t rotation, bool mirrored, bool setCopyMode, bool keepColour,
                             bool allowFill, const zbox* clip);
    virtual int draw(const zpoint* offset, const zpoint* pivot, int32_t rotation, bool mirrored,
                     bool setCopyMode, bool keepColour, bool allowFill, const zbox* clip);
    virtual int eraseShape(const displayInfo& info, const zpoint* offset, const zpoint* pivot,
                           int32_t rotation, bool mirrored);
    virtual int erase(const zpoint* offset, const zpoint* pivot, int32_t rotation, bool mirrored);
    virtual int drawNormal(const zpoint* offset, const zbox* clip);
    virtual int drawRubberBand(const zpoint* offset);
    virtual int drawSelected(const zpoint* offset, const zbox* clip);
    virtual int drawPlain(const zpoint* offset);
    virtual int drawInverted(const zpoint* offset, const zpoint* pivot, int32_t rotation, bool mirrored);
    virtual int drawInverted2(const zpoint* offset, const zpoint* pivot, int32_t rotation, bool mirrored);
    virtual int invalidateArea(const zpoint* offset);
    virtual zpoint* getOrigin() = 0;
    virtual void setOrigin(const zpoint& p) = 0;
    // Readers take the current line (a zero-terminated buffer of the given size) and answer
    // the next line to handle, or null at the end; errors go to err.
    virtual char* read(zfile& file, char* line, int32_t size, int32_t& err);
    virtual char* parseLine(zfile& file, char* line, int32_t size, int32_t& err);
    // 0 or the file's error code.
    virtual int write(zfile& file) const;
    virtual char kindLetter() const = 0;
    virtual bool isPolyline() const;
    virtual bool isClosed() const;
    virtual bool isInsideBox(const zbox& box);
    virtual bool hitTest(const zpoint& p, int32_t tolerance, hitRecord* hit);
    virtual int grabHandle(const zpoint& p, int32_t tolerance);
    virtual int moveHandle(const zpoint& p, int32_t tolerance);
    virtual int getBounds(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);
    virtual void getBox(zbox& out);
    virtual int32_t distanceToCenter(const zpoint& p, const zpoint* offset, const zpoint* pivot,
                                     int32_t rotation, bool mirrored);
    virtual int32_t distanceToEdge(const zpoint& p, const zpoint* offset, const zpoint* pivot,
                                   int32_t rotation, bool mirrored);
    virtual int32_t distanceTo(const zpoint& p, const zpoint* offset, const zpoint* pivot, int32_t rotation,
                               bool mirrored);
    virtual int compareHits(const hitRecord& a, const hitRecord& b) const;
    // The graphic's grab handles and their kinds; the count.
    virtual int32_t getHandles(std::vector<zpoint>& points, std::vector<int32_t>& kinds);
    virtual bool canRotate() const;
    virtual bool canMirror() const;
    virtual bool rotateFits(const zpoint* pivot, const zpoint* refPoint, const zpoint* lowest);
    virtual bool mirrorFits(const zpoint* pivot, const zpoint* refPoint, const zpoint* lowest);
    virtual int applyDisplayInfo(const displayInfo& info, uint32_t setMask, uint32_t inheritMask);
    virtual int getFillState() const;
    virtual bool intersectsClip(const zpoint* offset, const zbox* clip);

    // Non-virtual helpers.
    void fillHitInfo(hitRecord* hit, const zpoint& p, const zpoint* offset = nullptr,
                     const zpoint* pivot = nullptr, int32_t rotation = 0, bool mirrored = false);
    std::string layerName() const;
    displayLayer* layerRecord() const;
    zbox bounds();

    int32_t reserved = 0;
    int32_t rotation = 0;
    displayRef display;

protected:
    // Base form of a display-token writer: tokenText of the reference, appended by line
    // writers.
    std::string displayToken() const { return display.tokenText(); }
    // Asks for a repaint of the bounds moved by the offset and grown by the line width + 1 and
    // the extra margin.
    int invalidateGrown(const zpoint* offset, int32_t extra);
    static zpoint transformPoint(const zpoint& p, const zpoint* offset, const zpoint* pivot, int32_t rotation,
                                 bool mirrored);
};

// The fill state shared by all graphics of a list: 2 for an empty list or when they differ.
int commonFillState(const std::vector<gprim*>& list);
// The mask of display attributes that agree across the graphics; the first one's values out.
uint32_t commonGraphicsDisplayInfo(const std::vector<gprim*>& list, displayInfo& out);

} // namespace capture
