#pragma once
// One straight piece of a wire or a bus: two end points, its own attributes (a net label,
// simulation values) and the copper whose segment list holds it. `wireseg` and `busseg` add the
// drawing, cloning and joining; the geometry, the file line, the attribute handling and the
// self-check live here.
//
// File line: "s <x1> <y1> <x2> <y2> <id>" followed by the segment's attribute lines. The line
// names no wire or bus: it belongs to the "w" or "b" line above it.
//
// A segment of zero length is never kept: an operation that would make one marks it removed
// (0x100) instead. The drag state (low nibble of the flags) says which ends follow a drag:
// 1 both, 2 only the end point, 3 only the start point.

#include "capture/schitem.h"

#include <cstdint>

namespace capture {

class segment : public schitem {
public:
    // Both ends at the point, or at (0, 0) without one.
    explicit segment(const zpoint* at = nullptr);
    ~segment() override;

    // ---- geometry ----
    void setStart(const zpoint& p) { position = p; }
    void setEnd(const zpoint& p) { end = p; }
    zpoint startPoint() const { return position; }
    zpoint endPoint() const { return end; }
    copper* getOwner() const { return owner; }
    void setOwner(copper* c) { owner = c; }

    int containsPoint(const zpoint& p) const;
    int hasEnd(const zpoint& p) const { return position == p || end == p; }
    // 1 when either end of the other lies on this segment.
    int touchesEnds(const segment& other) const;
    int sameEnds(const segment& other) const;
    int isZeroLength() const { return position == end; }
    // On one line and sharing at least one point.
    int overlapsOrTouches(const segment& other) const;
    // On one line and sharing more than a point.
    int overlaps(const segment& other) const;
    // The distance from the point, or -1 (beyond the box grown by the tolerance, or above the
    // tolerance for an oblique segment); the nearest point goes to `nearest` when given. A
    // tolerance of -1 checks nothing.
    int32_t distanceWithin(const zpoint& p, zpoint* nearest, int32_t tolerance) const;

    // ---- copper and attributes ----
    void detachFromCopper(pageStore* pg, list2p* deleted);
    void placeLabel(attribute* label);
    void placeSimValue(attribute* value);
    void replacePlacedAttributes();
    // Adds an attribute unless one like it exists; the attribute when it was appended, else
    // null (it is then freed, after a differing value went to the existing one).
    attribute* addOrMergeAttribute(attribute* a);
    void setSimAttribute(const attribute* a);
    // Moves the other segment's LABEL and TAG attributes that lie within this one's span here.
    void moveLabelsBetween(segment* other);
    // Takes the other segment's attributes; 0 when there was nothing to take.
    int absorbAttributes(segment* other);
    // Renames the copper to the text through this segment; 1 when the copper took it.
    int relabelFromSegment(const char* textValue, pageStore* pg, schematic* sch);
    // Names the segment's net with the text: the copper is renamed (a bus may regroup its
    // segments), the segment shows the label and the copper re-assigns it. The segment's LABEL.
    attribute* labelWith(const char* textValue, pageStore* pg, schematic* sch);
    // The segment's own LABEL, or null.
    attribute* ownLabel() const;

    // ---- schitem slots ----
    // A new segment gets an id (unless it is a version), then joins the page.
    int addToPage(pageStore* pg, list2p* deleted) override;
    int removeFromPage(pageStore* pg, list2p* deleted) override;
    int reinsertInPage(pageStore* pg, list2p* deleted) override { return addToPage(pg, deleted); }
    int moveBy(const zpoint& offset) override;
    int moveByInPage(pageStore* pg, const zpoint& offset, int flag) override;
    int rotateFits(const zpoint* pivot, const zpoint* offset) override;
    int mirrorFits(const zpoint* pivot, const zpoint* offset) override;
    int rotate90(const zpoint* pivot) override;
    int mirror(const zpoint* pivot) override;
    schitem* hitTest(const zpoint& p, int tolerance, int* distanceOut, list2p* hits) override;
    void drawAttribute(attribute* a, const zbox* clip) override;
    void drawAttributeNow(attribute* a) override;
    attribute* privatizeAttribute(attribute* a, int dx, int dy) override;
    void attributeBox(const attribute* a, zpoint* anchorOut) override;
    attribute* removeAttribute(attribute* a, pageStore* pg, int flag) override;
    void drawAttributeInverted(const zpoint& offset, attribute* a) override;
    void drawMoving(int dx, int dy, int mode, int withAttributes) override;
    void drawMovingDefault(int dx, int dy, int mode) override;
    int editAttributes(schematic* sch, pageStore* pg, int flag) override;
    int editAttribute(attribute** ref, int* consumedOut, schematic* sch, pageStore* pg, int flag) override;
    int checkAttributeValue(attribute* a, pageStore* pg, int* out) override;
    int assignAttributes(attrList* list, attribute* a, pageStore* pg, schematic* sch) override;
    attribute* findAttributeAt(const zpoint& p, schitem** itemOut, pinInst** pinOut, hitRecord* hit) override;
    void layerAttributeHolders(int layer, std::vector<schitem*>& out) override;
    int isNamedConnector() const override { return 1; }
    int setNetLabel(const char* label, pageStore* pg, list2p* deleted, int flag, int code) override;
    int editProperties(schematic* sch, pageStore* pg, int flag, int segmentFlag) override;
    int invalidateExtent() override;
    int invalidateAttributeBox(attribute* a, const zbox* clip) override;
    int drawConnections(const zbox* clip) override;
    int eraseConnections(const zbox* clip) override;
    int isAtPoint(const zpoint& p) const override { return position == p && end == p; }
    void addSelfToList(list2p* list) override;
    schitem* nearestPinPoint(zpoint* out, const pindef* pin) override;
    copper* getCopper() override { return owner; }
    const copper* getCopperConst() const override { return owner; }
    char* readLine(zfile* file, char* line, int size, int* status) override;
    int writeLine(zfile* file) override;
    void getBounds(zbox* out) const override;
    int distanceTo(const zpoint& p) const override;
    void getExtent(zbox* out) const override;
    schitem* makeUndoCopy(pageStore* pg) override;
    // The segment of this id in its copper's current version; for a retired copper, the deleted
    // twin that stands for it.
    schitem* currentVersion(pageStore* pg) override;
    // A version registers its copper, stamped with the page's level.
    int registerWithPage(pageStore* pg) override;
    attribute* getNetLabel() const override { return nullptr; }
    int finalizeVersion() override;
    int detachNetItems(pageStore* pg, int flag) override;
    int syncPageAttributeIndex(pageStore* pg) override;
    int rejoinCopper(pageStore* pg, schitem* version) override;
    int revertVersion(pageStore* pg) override;
    int touches(const schitem* other) const override;
    int reattachToCopper(pageStore* pg) override;
    void refreshJunctions() override;
    int validate(void* context) const override;

    // ---- segment branch ----
    virtual int joinInPage(pageStore* pg, list2p* deleted) = 0;
    // A new segment of the same class with the same ends and home copper, no attributes.
    virtual segment* cloneSegment() const = 0;
    virtual int drawRubberBand(int dx, int dy, int flag) = 0;
    virtual int drawRubberBandDefault(int dx, int dy, int flag) { return drawRubberBand(dx, dy, flag); }
    virtual int hasLabel() const;
    // A copy for a page-level version of the copper: the item copy and the end point, no copper.
    virtual segment* cloneForPage(pageStore* pg) = 0;
    virtual void setBusName(const char*) {}
    virtual const char* getBusName() const { return nullptr; }

    // The record of `moveWithRecord`: the new end points of the segment.
    struct moveRecord {
        zpoint start;
        zpoint end;
    };
    // Takes the new ends from a record; the attributes move by the mean shift of the two ends
    // from the ancestor's; the segment goes to the list and its extent is invalidated.
    void moveWithRecord(const moveRecord& record, pageStore* pg, list2p* list);

    zpoint end{};
    copper* owner = nullptr;      // the wire or bus whose list holds the segment; not owned
    copper* homeCopper = nullptr; // the copper of the undo copy that made this segment; not owned

protected:
    // Segment copies made by the classes share this: ends, id, flags and attributes.
    void copySegmentFields(const segment& other, bool withAttributes);
    // The attributes of the own list move by an offset; shared ones are first replaced by
    // own copies.
    void moveOwnAttributes(const zpoint& offset);
    // Draws the segment's line in the layer's colour and width (for wires and buses).
    int drawLine(int32_t layer, const zbox* clip);
    int eraseLine(int32_t layer, const zbox* clip);
    int drawDragLine(int32_t layer, int dx, int dy);
    int drawRubberBandLine(int32_t layer, int dx, int dy, int flag);
    int drawDragFor(int32_t layer, int flag);
    // The two ends after a drag by (dx, dy) as the drag state moves them.
    void draggedEnds(int dx, int dy, zpoint& a, zpoint& b) const;
};

} // namespace capture
