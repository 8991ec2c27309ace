#pragma once
// The drag engine of the schematic editor: while a selection is dragged, every wire and bus
// segment, part body, pin and moved annotation of the page is stood in for by a rubber-band
// object. Selected items give active objects, which move rigidly; the segments attached to them
// get their end coordinates locked or unlocked once, when the drag starts, so that wires
// stretch, keep their direction in orthogonal mode, and get bend stubs where a moved pin leaves
// fixed wiring. The page reads the changed objects back when the drag is dropped
// (drag_apply.h).
//
// The classes live in `capture::drag`: the data model has rubber-band records of the same names
// for its block pins, which are another thing.

#include "capture/drag_stretch.h"
#include "graphics/geometry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace capture {
class schitem;
class copper;
} // namespace capture

namespace capture::drag {

class rbBaseObj;
class rbGroup;
class rbWireSeg;
class rbPin;
class rbBlock;

// Lock bits of a segment.
namespace lock {
inline constexpr uint32_t x1 = 0x01;
inline constexpr uint32_t x2 = 0x02;
inline constexpr uint32_t y1 = 0x04;
inline constexpr uint32_t y2 = 0x08;
inline constexpr uint32_t all = 0x0f;
inline constexpr uint32_t bend = 0x10;
inline constexpr uint32_t zMember = 0x20;
inline constexpr uint32_t limitAbove = 0x40;
inline constexpr uint32_t limited = 0x80;
} // namespace lock

// Whether a point's x (y) follows the drag: always, unless a block is being stretched by a
// corner. The group keeps the stretch state (`capture/drag_stretch.h`) while it moves: the axis
// tests pass only for points on the edges the grabbed corner drags, each in its own pass.
inline bool stretchMovesAlongX(const zpoint& p) {
    return stretchMovesX(p.x, p.y) != 0;
}
inline bool stretchMovesAlongY(const zpoint& p) {
    return stretchMovesY(p.x, p.y) != 0;
}

// The node where object ends meet: counts of the ends and segments at one point.
struct rbNode {
    int32_t busH = 0, busV = 0;
    int32_t segH = 0, segV = 0;
    int32_t pins = 0;
    int32_t movingH = 0, movingV = 0;
    int32_t x = 0, y = 0;
    int32_t moving = 0, fixed = 0;
    rbWireSeg* stubH = nullptr;
    rbWireSeg* stubV = nullptr;
    const void* netTag = nullptr;

    int promoteFixedEnd();
    void adoptNetTag(const rbWireSeg& segment);
    int ends() const { return moving + fixed; }
    int segs() const { return segH + segV; }
    bool isPinEnd() const { return segs() == 1 && ends() == 2; }
    bool isCorner() const { return segH == 1 && segV == 1 && ends() == 2; }
    bool isCrossMovingLine() const;
    bool isTeeMovingBar() const;
    bool needsBend(const rbNode& other) const;
    // Bend stubs made at this node for an object: kind 0 horizontal, 1 vertical, 2 free.
    void makeStub(class rbBaseObj& object, std::vector<std::unique_ptr<rbBaseObj>>& list, int kind);
    void moveTo(const zpoint& point, const rbNode* otherNode,
                const std::vector<std::unique_ptr<rbBaseObj>>& objects);
};

class rbBaseObj {
public:
    rbBaseObj(const zbox& box, schitem* sourceItem, bool isActive);
    rbBaseObj(const rbBaseObj& other);
    rbBaseObj& operator=(const rbBaseObj&) = delete;
    virtual ~rbBaseObj() = default;

    virtual void attachNodes(rbGroup&) {}
    virtual void clearLocks() {}
    virtual void markBend() {}
    virtual void propagateBend() {}
    virtual void lockEnds(bool /*orthogonal*/) {}
    virtual void lockFromNodes() {}
    virtual void collectNodeMoves(std::vector<std::unique_ptr<rbBaseObj>>& /*list*/, bool /*orthogonal*/) {}
    virtual void clampOffset(zpoint& offset) const;
    virtual void moveBy(int32_t dx, int32_t dy);
    void reconnect(const std::vector<std::unique_ptr<rbBaseObj>>& objects);
    // 0 horizontal, 1 vertical, 2 zero length or diagonal.
    int direction() const;
    virtual void collectIfChanging(std::vector<rbBaseObj*>&) {}
    virtual void setSource(schitem* item, copper*) { source_ = item; }
    virtual bool isZeroLength() const { return true; }
    virtual bool willChange() const { return active(); }
    virtual const void* netTag() const { return nullptr; }
    virtual rbWireSeg* asWireSeg() { return nullptr; }
    virtual rbPin* asPin() { return nullptr; }
    virtual rbBlock* asBlock() { return nullptr; }
    virtual bool isObstruction() const { return false; }
    virtual bool isAnnotation() const { return false; }

    bool active() const { return (flags & 1) != 0; }
    bool borrowedCopper() const { return (flags & 2) != 0; }
    schitem* sourceItem() const { return source_; }
    zpoint p1() const { return {x1, y1}; }
    zpoint p2() const { return {x2, y2}; }

    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    rbNode* node1 = nullptr;
    rbNode* node2 = nullptr;
    uint32_t flags = 0; // 1 active, 2 borrowed copper, 4 Z candidate

protected:
    schitem* source_ = nullptr;
};

class rbWireSeg : public rbBaseObj {
public:
    rbWireSeg(const zpoint& a, const zpoint& b, copper* owner, schitem* sourceItem, const char* net,
              bool isActive);
    // A zero-length bend stub at the point: kind 0 frees x1, 1 frees y1, 2 both; followFar
    // frees the far end as well. It borrows the model object's copper.
    rbWireSeg(const zpoint& at, int kind, rbBaseObj& model, bool followFar);

    void attachNodes(rbGroup& group) override;
    void clearLocks() override;
    void markBend() override;
    void propagateBend() override;
    void lockEnds(bool orthogonal) override;
    void lockFromNodes() override;
    void collectNodeMoves(std::vector<std::unique_ptr<rbBaseObj>>& list, bool orthogonal) override;
    void clampOffset(zpoint& offset) const override;
    void moveBy(int32_t dx, int32_t dy) override;
    void collectIfChanging(std::vector<rbBaseObj*>& list) override;
    void setSource(schitem* item, copper* owner) override;
    bool isZeroLength() const override { return x1 == x2 && y1 == y2; }
    bool willChange() const override;
    const void* netTag() const override { return copperItem; }
    rbWireSeg* asWireSeg() override { return this; }
    virtual bool isBus() const { return false; }
    bool isNew() const { return source_ == nullptr; }
    copper* ownCopper() const { return borrowedCopper() ? nullptr : copperItem; }
    bool isCollapsed() const;

    copper* copperItem = nullptr;
    const char* netName = nullptr;
    int32_t width = 1;
    int32_t limit = 0;
    uint32_t locks = lock::all;
    // The pieces of one segment cut at the pins lying inside it share a number (0: not cut);
    // when one piece changes, all of them are handed to the page.
    int32_t pieceOf = 0;
};

class rbBusSeg : public rbWireSeg {
public:
    rbBusSeg(const zpoint& a, const zpoint& b, copper* owner, schitem* sourceItem, const char* net,
             bool isActive, int32_t busWidth);
    rbBusSeg(const zpoint& at, int kind, rbBaseObj& model, bool followFar);
    void attachNodes(rbGroup& group) override;
    bool isBus() const override { return true; }
    static int32_t lastBusWidth;
};

class rbPin : public rbBaseObj {
public:
    rbPin(const zpoint& at, schitem* owner, int32_t pin, int32_t pinWidth, bool isActive);
    void attachNodes(rbGroup& group) override;
    void collectNodeMoves(std::vector<std::unique_ptr<rbBaseObj>>& list, bool orthogonal) override;
    void clampOffset(zpoint&) const override {}
    void moveBy(int32_t dx, int32_t dy) override;
    const void* netTag() const override { return node1 ? node1->netTag : nullptr; }
    rbPin* asPin() override { return this; }
    int32_t pinIndex = 0;
    int32_t width = 1;
};

class rbObstruction : public rbBaseObj {
public:
    using rbBaseObj::rbBaseObj;
    bool isObstruction() const override { return true; }
};

class rbAnnotation : public rbBaseObj {
public:
    using rbBaseObj::rbBaseObj;
    bool isAnnotation() const override { return true; }
};

class rbBlock : public rbObstruction {
public:
    rbBlock(const zbox& box, schitem* sourceItem, bool isActive, const zpoint* grabbed);
    void clampOffset(zpoint& offset) const override;
    void moveBy(int32_t dx, int32_t dy) override;
    rbBlock* asBlock() override { return this; }
    int corner = 0;
};

// A wire that can no longer follow a moved pin straight, drawn as a Z: a first leg moving with
// the pin and keeping its direction, a jog across, and a last leg that stays (z_wires.cpp).
// Orientation 0: horizontal legs, the jog placed by x; 1: vertical legs, placed by y. The
// pieces are objects of the group.
struct rbZWire {
    rbWireSeg* first = nullptr;
    rbWireSeg* jog = nullptr;
    rbWireSeg* last = nullptr;
    int orientation = 2;

    // Sets the locks of the three pieces for the orientation (they all become Z members).
    void lockPieces();
    void setJog(const zpoint& point);
    void shiftJog(int32_t step, int32_t count);
};

// Whether a segment is a single wire from a moved pin to a fixed pin (or to a bus), and whether
// a pin sits on a fixed pin with no wire: what becomes a Z wire. Counts after the lock passes.
bool isZCandidateSegment(rbBaseObj& object);
bool isZCandidatePin(rbBaseObj& object);
// Whether three segments form a Z run starting at a moved pin; the pieces in order when so.
bool isZTriple(rbBaseObj* a, rbBaseObj* b, rbBaseObj* c, rbWireSeg* ordered[3]);

class rbGroup {
public:
    rbGroup(bool rubberBand, bool orthogonal, int32_t gridStep);
    ~rbGroup();
    rbGroup(const rbGroup&) = delete;
    rbGroup& operator=(const rbGroup&) = delete;

    // Active objects go to the front of the list, inactive ones to the back.
    void add(std::unique_ptr<rbBaseObj> object);
    void start(const zpoint& startPoint, const zpoint* anchorPoint);
    void moveTo(const zpoint& point);
    // The point moved back so that no moving coordinate becomes negative.
    zpoint clampTarget(const zpoint& point) const;
    void collectChanging(std::vector<rbBaseObj*>& list) const;
    void collectActive(std::vector<rbBaseObj*>& list) const;
    void reconnectAll(const std::vector<rbBaseObj*>& list);
    rbNode* nodeAt(const zpoint& point, bool isActive);
    // The points where a changing object would newly touch an object of another net: the
    // connection marks drawn over the drag. The number of marks.
    int findConnections();
    const std::vector<zpoint>& marks() const { return marks_; }

    zpoint current() const { return {x, y}; }
    bool rubberBand() const { return rubberBand_; }
    bool orthogonal() const { return orthogonal_; }
    int32_t gridStep() const { return gridStep_; }
    const std::vector<std::unique_ptr<rbBaseObj>>& objects() const { return objects_; }
    const std::map<std::pair<int32_t, int32_t>, std::unique_ptr<rbNode>>& nodes() const { return nodes_; }
    // The Z wires made at the start: those with horizontal legs, or with vertical ones.
    const std::vector<std::unique_ptr<rbZWire>>& zWires(bool verticalLegs) const {
        return verticalLegs ? zWiresV_ : zWiresH_;
    }

private:
    void slideTeeJunctions();
    void orderObjects();
    // The Z wires of the candidates and of the Z runs found (z_wires.cpp), and their jogs
    // spread apart once one of them touched another net.
    void buildZWires();
    void findZTriples(const std::vector<rbWireSeg*>& segments);
    bool takeZTriple(rbWireSeg* f, rbWireSeg* j, rbWireSeg* g);
    void spreadZJogs();
    void spreadZJogs(std::vector<std::unique_ptr<rbZWire>>& wires, int& collisions, bool verticalLegs);
    void removeObject(const rbBaseObj* object);

    int32_t x = 0, y = 0;
    bool rubberBand_;
    bool orthogonal_;
    int32_t gridStep_;
    std::vector<std::unique_ptr<rbBaseObj>> objects_;
    size_t activeCount_ = 0;
    std::map<std::pair<int32_t, int32_t>, std::unique_ptr<rbNode>> nodes_;
    std::vector<zpoint> marks_;
    std::vector<const rbPin*> blockEdgePins_;
    std::vector<std::unique_ptr<rbZWire>> zWiresH_, zWiresV_;
    int collisionsH_ = 0, collisionsV_ = 0;
};

// Whether the changing object a newly touches b, and where.
bool touchPoint(rbBaseObj& a, rbBaseObj& b, zpoint& out);

} // namespace capture::drag
