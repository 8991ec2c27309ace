/*
 * Drags selected schematic objects and stretches, bends or extends the wires attached to them.
 * Objects enter through rbGroup::add; start() then joins coinciding ends into nodes, counts the
 * moving and fixed ends there, and turns the counts into per-coordinate locks, where a cleared bit
 * lets that coordinate follow the drag. Zero-length stubs are added where a moving end would part
 * from a fixed one. moveTo() applies offsets through the locks, findConnections() looks for new
 * contacts, and reconnectAll() brings the nodes up to date. The state behind dragStretch() is
 * shared by the group and its blocks.
 */
#include "capture/editor/rb_group.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace capture::drag {

// ---- nodes ----

int rbNode::promoteFixedEnd() {
    if (fixed < 1)
        return 0;
    --fixed;
    ++moving;
    return 1;
}

void rbNode::adoptNetTag(const rbWireSeg& segment) {
    const void* t = segment.netTag();
    if (!t)
        return;
    // A bus tag replaces whatever the node had, while a plain wire's tag is taken only by a node
    // without one. A wire attached after a bus therefore cannot displace the bus tag.
    if (!netTag || segment.isBus())
        netTag = t;
}

// Two horizontal and two vertical segments meet, and the two moving ones share a direction: one
// straight line of the cross moves while the other stays.
bool rbNode::isCrossMovingLine() const {
    return ends() == 4 && segH == 2 && segV == 2 && movingH + movingV == 2 && (movingH == 0 || movingV == 0);
}

// As movingH cannot exceed segH, nor movingV segV, two movers in one direction must be the pair
// forming the bar, so the stem is the part that stays.
bool rbNode::isTeeMovingBar() const {
    return ends() == 3 && ((segH == 2 && segV == 1) || (segH == 1 && segV == 2)) && movingH + movingV == 2 &&
           (movingH == 0 || movingV == 0);
}

// True when one end joins a single segment to something moving and the other end has nothing
// moving. Both orders are tried because either end may be the one that is pulled.
bool rbNode::needsBend(const rbNode& other) const {
    const auto one = [](const rbNode& a, const rbNode& b) {
        return a.segs() == 1 && a.ends() == 2 && a.moving >= 1 && a.fixed >= 1 && b.moving == 0;
    };
    return one(*this, other) || one(other, *this);
}

namespace {

std::unique_ptr<rbWireSeg> makeStubSegment(bool bus, const zpoint& at, int kind, rbBaseObj& model, bool followFar) {
    if (bus)
        return std::make_unique<rbBusSeg>(at, kind, model, followFar);
    return std::make_unique<rbWireSeg>(at, kind, model, followFar);
}

} // namespace

// Adds zero-length wires at this node that grow during the drag and keep the joint closed. Kind 0
// starts horizontally, kind 1 vertically, and kind 2 is one free line for pins. stubH and stubV
// remember what was made, so a second request for the same slot adds nothing.
void rbNode::makeStub(rbBaseObj& object, std::vector<std::unique_ptr<rbBaseObj>>& list, int kind) {
    const zpoint at{x, y};
    rbPin* pin = object.asPin();
    const auto keep = [&](std::unique_ptr<rbWireSeg> stub) {
        stub->node1 = this;
        stub->node2 = this;
        // The list takes ownership, but the raw pointer stays valid when start() later moves the
        // unique_ptr into objects_.
        rbWireSeg* raw = stub.get();
        list.push_back(std::move(stub));
        return raw;
    };
    if (kind == 0 || kind == 1) {
        rbWireSeg*& slot = kind == 0 ? stubH : stubV;
        if (slot)
            return;
        if (!pin) {
            const rbWireSeg* seg = object.asWireSeg();
            const bool bus = (kind == 0 ? busH : busV) > 0 || (seg && seg->isBus());
            slot = keep(makeStubSegment(bus, at, kind, object, false));
        } else {
            // A pin has no segment of its own to stretch, so it gets two stubs forming an L. For
            // kind 0 at (50,50) and a drag of (20,30), the first becomes (70,50)-(50,50) and the
            // second (70,50)-(70,80), which ends at the pin.
            const bool bus = pin->width >= 2;
            rbWireSeg* h = keep(makeStubSegment(bus, at, kind, object, false));
            keep(makeStubSegment(bus, at, kind, object, true));
            slot = h;
        }
        return;
    }
    if (stubH || stubV || !pin)
        return;
    rbWireSeg* free = keep(makeStubSegment(pin->width >= 2, at, 2, object, false));
    // Filling both slots with the one free stub blocks further stubs of any kind at this node.
    stubH = free;
    stubV = free;
}

// Carries the inactive objects on this node along when the node takes a new position. Active
// objects are skipped because they already hold their new coordinates.
void rbNode::moveTo(const zpoint& point, const rbNode* otherNode,
                    const std::vector<std::unique_ptr<rbBaseObj>>& objects) {
    if (point.x == x && point.y == y)
        return;
    const int32_t dx = point.x - x;
    const int32_t dy = point.y - y;
    for (const auto& o : objects) {
        if (o->active() || (o->node1 != this && o->node2 != this))
            continue;
        o->moveBy(dx, dy);
        rbNode* far = o->node1 == this ? o->node2 : o->node1;
        // Stubs at the far node need not touch this one, so they are shifted here. otherNode is
        // left out because rbBaseObj::reconnect moves it in a call of its own.
        if (far && far != otherNode) {
            for (rbWireSeg* stub : {far->stubH, far->stubV})
                if (stub && !(stub->locks & lock::zMember))
                    stub->moveBy(dx, dy);
        }
    }
    // Stored last, since rbWireSeg::moveBy and rbPin::moveBy read the node position during the
    // loop and must still see the old one.
    x = point.x;
    y = point.y;
}

// ---- objects ----

rbBaseObj::rbBaseObj(const zbox& box, schitem* sourceItem, bool isActive)
    : x1(box.x1), y1(box.y1), x2(box.x2), y2(box.y2), flags(isActive ? 1u : 0u), source_(sourceItem) {}

// The copy points at the same nodes without raising their end counts, and it keeps just the two
// lowest flag bits, so the bit 4 that start() sets on Z candidates is dropped.
rbBaseObj::rbBaseObj(const rbBaseObj& other)
    : x1(other.x1), y1(other.y1), x2(other.x2), y2(other.y2), node1(other.node1), node2(other.node2),
      flags(other.flags & 3u), source_(other.source_) {}

// Shrinks the offset until no coordinate falls below zero. With x1 = 30, x2 = 20 and d.x = -50,
// the first check gives -30 and the second -20.
void rbBaseObj::clampOffset(zpoint& d) const {
    if (!active())
        return;
    for (const int32_t c : {x1, x2})
        if (c + d.x < 0)
            d.x = -c;
    for (const int32_t c : {y1, y2})
        if (c + d.y < 0)
            d.y = -c;
}

void rbBaseObj::moveBy(int32_t dx, int32_t dy) {
    if (!active())
        return;
    x1 += dx;
    x2 += dx;
    y1 += dy;
    y2 += dy;
}

// Expects the object to hold its new coordinates already; the nodes then follow and pull the
// attached inactive objects with them.
void rbBaseObj::reconnect(const std::vector<std::unique_ptr<rbBaseObj>>& objects) {
    if (!active())
        return;
    if (node1)
        node1->moveTo({x1, y1}, node2, objects);
    if (node2)
        node2->moveTo({x2, y2}, node1, objects);
}

// Gives 0 for horizontal, 1 for vertical and 2 for everything else, which covers slanted lines as
// well as zero-length ones such as a fresh stub.
int rbBaseObj::direction() const {
    if (y1 == y2 && x1 != x2)
        return 0;
    if (x1 == x2 && y1 != y2)
        return 1;
    return 2;
}

rbWireSeg::rbWireSeg(const zpoint& a, const zpoint& b, copper* owner, schitem* sourceItem, const char* net,
                     bool isActive)
    : rbBaseObj(zbox{a.x, a.y, b.x, b.y}, sourceItem, isActive), copperItem(owner), netName(net) {}

// Builds a stub: both ends on one point, inactive and without a source item. Net tag and name come
// from the model, and kind selects which coordinates of end 1 are released.
rbWireSeg::rbWireSeg(const zpoint& at, int kind, rbBaseObj& model, bool followFar)
    : rbBaseObj(zbox{at.x, at.y, at.x, at.y}, nullptr, false) {
    if (const void* tag = model.netTag()) {
        // The cast is unchecked, so a model's netTag() has to point at a copper.
        copperItem = static_cast<copper*>(const_cast<void*>(tag));
        flags |= 2;
    }
    if (const rbWireSeg* seg = model.asWireSeg())
        netName = seg->netName;
    if (kind == 0 || kind == 2)
        locks &= ~lock::x1;
    if (kind == 1 || kind == 2)
        locks &= ~lock::y1;
    // With end 2 wholly free the stub's far end travels with the drag; otherwise it stays on the
    // starting point.
    if (followFar)
        locks &= ~(lock::x2 | lock::y2);
}

// Registers both ends and counts the segment by direction. The counters only add up, so this may
// run once per drag. Direction 2 counts as two ends but as neither segH nor segV.
void rbWireSeg::attachNodes(rbGroup& group) {
    node1 = group.nodeAt(p1(), active());
    node2 = group.nodeAt(p2(), active());
    if (!node1 || !node2)
        return;
    const int d = direction();
    if (d == 0) {
        ++node1->segH;
        ++node2->segH;
        if (active()) {
            ++node1->movingH;
            ++node2->movingH;
        }
    } else if (d == 1) {
        ++node1->segV;
        ++node2->segV;
        if (active()) {
            ++node1->movingV;
            ++node2->movingV;
        }
    }
    node1->adoptNetTag(*this);
    node2->adoptNetTag(*this);
}

// Used when rubber banding is off: active wires move whole, and inactive ones keep their locks and
// stay behind.
void rbWireSeg::clearLocks() {
    if (active())
        locks &= ~lock::all;
}

// Only marks the wire. The node counts are changed later by propagateBend, after all objects were
// marked, because an early promotion would alter what needsBend sees for the next wire.
void rbWireSeg::markBend() {
    if (node1 && node2 && !active() && node1->needsBend(*node2))
        locks |= lock::bend;
}

// Counting an end as moving at both nodes makes lockEnds treat this inactive wire much like a
// dragged one.
void rbWireSeg::propagateBend() {
    if (node1 && node2 && (locks & lock::bend)) {
        node1->promoteFixedEnd();
        node2->promoteFixedEnd();
    }
}

// Turns the final node counts into free coordinates. Take a bent wire (0,0)-(40,0) with a moving
// pin at its first end and another fixed wire at its second. After promotion the first node has no
// fixed end, so x1 and y1 are free; the second still has one, so just y2 is. A drag of (10,20)
// gives (10,20)-(40,20), and a vertical stub closes the gap at x = 40.
void rbWireSeg::lockEnds(bool orthogonal) {
    if (!node1 || !node2)
        return;
    rbNode& n1 = *node1;
    rbNode& n2 = *node2;
    if (!orthogonal) {
        if (n1.moving > 0)
            locks &= ~(lock::x1 | lock::y1);
        if (n2.moving > 0)
            locks &= ~(lock::x2 | lock::y2);
        return;
    }
    if (!active() && !(locks & lock::bend))
        return;
    // Direction 2 falls into the vertical branch here.
    const bool horizontal = direction() == 0;
    if (n1.moving > 0 && n2.moving > 0) {
        // Something fixed at the node allows this end to shift sideways only, so the wire stays
        // straight and a stub bridges the gap. Without a fixed end, the whole end is free.
        if (n2.fixed > 0)
            locks &= ~(horizontal ? lock::y2 : lock::x2);
        else
            locks &= ~(lock::x2 | lock::y2);
    }
    // With the other node at rest, sideways movement would tilt the wire, so the end may slide
    // along the wire's own axis and change its length.
    if (n1.moving == 0 && n2.moving > 0)
        locks &= ~(horizontal ? lock::x2 : lock::y2);
    if (n2.moving > 0 && n1.moving > 0) {
        if (n1.fixed > 0)
            locks &= ~(horizontal ? lock::y1 : lock::x1);
        else
            locks &= ~(lock::x1 | lock::y1);
    }
    if (n2.moving == 0 && n1.moving > 0)
        locks &= ~(horizontal ? lock::x1 : lock::y1);
}

// Lets an inactive wire lengthen or shorten to follow a joint instead of getting a stub. If a
// vertical wire at (40,0) is dragged 10 to the right, the horizontal wire (0,0)-(40,0) has x2
// released and becomes (0,0)-(50,0).
void rbWireSeg::lockFromNodes() {
    if (active() || (locks & lock::bend) || !node1 || !node2)
        return;
    const int d = direction();
    bool bend = false;
    for (int e = 1; e <= 2; ++e) {
        rbNode& n = e == 1 ? *node1 : *node2;
        if (!((n.moving > 0 && n.fixed > 0 && n.isCorner()) || n.isTeeMovingBar() || n.isCrossMovingLine()))
            continue;
        // Promotion takes a fixed end off the node; once none is left, collectNodeMoves adds no
        // stub there.
        bend = n.promoteFixedEnd() != 0;
        if (d == 0)
            locks &= ~(e == 1 ? lock::x1 : lock::x2);
        else if (d == 1)
            locks &= ~(e == 1 ? lock::y1 : lock::y2);
    }
    if (bend)
        locks |= lock::bend;
}

// Needs the final locks and counts. A free coordinate at a node that still has both moving and
// fixed ends means the end will leave that point, so a stub is made along the freed axis.
void rbWireSeg::collectNodeMoves(std::vector<std::unique_ptr<rbBaseObj>>& list, bool orthogonal) {
    if (!orthogonal || !node1 || !node2)
        return;
    if (!active() && !(locks & lock::bend))
        return;
    if (node1->moving > 0 && node1->fixed > 0) {
        if (!(locks & lock::x1))
            node1->makeStub(*this, list, 0);
        if (!(locks & lock::y1))
            node1->makeStub(*this, list, 1);
    }
    if (node2->moving > 0 && node2->fixed > 0) {
        if (!(locks & lock::x2))
            node2->makeStub(*this, list, 0);
        if (!(locks & lock::y2))
            node2->makeStub(*this, list, 1);
    }
}

// Unlike the base version this ignores active(): a coordinate of an inactive wire that will be
// stretched limits the drag too.
void rbWireSeg::clampOffset(zpoint& d) const {
    const auto clampIf = [](bool free, int32_t c, int32_t& delta) {
        if (free && c + delta < 0)
            delta = -c;
    };
    clampIf(!(locks & lock::x1) && stretchMovesAlongX(p1()), x1, d.x);
    clampIf(!(locks & lock::x2) && stretchMovesAlongX(p2()), x2, d.x);
    clampIf(!(locks & lock::y1) && stretchMovesAlongY(p1()), y1, d.y);
    clampIf(!(locks & lock::y2) && stretchMovesAlongY(p2()), y2, d.y);
}

void rbWireSeg::moveBy(int32_t dx, int32_t dy) {
    // The stretch test uses the node positions, not the wire's own ends, because those shift with
    // each step of the drag. Both are read before a coordinate changes.
    const zpoint n1 = node1 ? zpoint{node1->x, node1->y} : p1();
    const zpoint n2 = node2 ? zpoint{node2->x, node2->y} : p2();
    if (!(locks & lock::x1) && stretchMovesAlongX(n1))
        x1 += dx;
    if (!(locks & lock::y1) && stretchMovesAlongY(n1))
        y1 += dy;
    if (!(locks & lock::x2) && stretchMovesAlongX(n2))
        x2 += dx;
    if (!(locks & lock::y2) && stretchMovesAlongY(n2))
        y2 += dy;
}

// Leaves out stubs that are still zero length, as they have no source item and nothing to show. A
// wire with a source is reported even at zero length.
void rbWireSeg::collectIfChanging(std::vector<rbBaseObj*>& list) {
    if (((locks & lock::all) != lock::all || (locks & lock::zMember)) && (source_ || !isZeroLength()))
        list.push_back(this);
}

void rbWireSeg::setSource(schitem* item, copper* owner) {
    source_ = item;
    copperItem = owner;
}

// Splits the objects into those a drag can alter and those it cannot. orderObjects and
// findConnections both rely on this answer.
bool rbWireSeg::willChange() const {
    return active() || (locks & lock::all) != lock::all || (locks & lock::zMember);
}

// Tells whether a tee bar has been slid past its far end. For a bar from y = 20 to a fixed end at
// y = 50, the limit is 50 and lies above; with the junction at 60 both ends are at or beyond 50,
// so the result is true. At 40 it is false.
bool rbWireSeg::isCollapsed() const {
    if (!(locks & lock::limited))
        return false;
    const bool alongX = direction() == 0;
    const int32_t a = alongX ? x1 : y1;
    const int32_t b = alongX ? x2 : y2;
    if (locks & lock::limitAbove)
        return a >= limit && b >= limit;
    return a <= limit && b <= limit;
}

// Holds the width of the bus most recently built from explicit values. Bus stubs copy it, so
// constructing buses in another order can change stub widths.
int32_t rbBusSeg::lastBusWidth = 1;

rbBusSeg::rbBusSeg(const zpoint& a, const zpoint& b, copper* owner, schitem* sourceItem, const char* net,
                   bool isActive, int32_t busWidth)
    : rbWireSeg(a, b, owner, sourceItem, net, isActive) {
    width = busWidth;
    lastBusWidth = busWidth;
}

rbBusSeg::rbBusSeg(const zpoint& at, int kind, rbBaseObj& model, bool followFar)
    : rbWireSeg(at, kind, model, followFar) {
    width = lastBusWidth;
}

// The base call comes first because it sets the nodes tested here. A bus is counted in segH or
// segV as well as in busH or busV.
void rbBusSeg::attachNodes(rbGroup& group) {
    rbWireSeg::attachNodes(group);
    if (!node1 || !node2)
        return;
    if (direction() == 0) {
        ++node1->busH;
        ++node2->busH;
    } else if (direction() == 1) {
        ++node1->busV;
        ++node2->busV;
    }
}

// Both corners of the box are the same point, and a width of zero or less becomes 1.
rbPin::rbPin(const zpoint& at, schitem* owner, int32_t pin, int32_t pinWidth, bool isActive)
    : rbBaseObj(zbox{at.x, at.y, at.x, at.y}, owner, isActive), pinIndex(pin), width(std::max(pinWidth, 1)) {}

void rbPin::attachNodes(rbGroup& group) {
    node1 = group.nodeAt(p1(), active());
    if (node1)
        ++node1->pins;
}

void rbPin::collectNodeMoves(std::vector<std::unique_ptr<rbBaseObj>>& list, bool orthogonal) {
    if (!node1 || !active() || node1->moving == 0 || node1->fixed == 0)
        return;
    if (!orthogonal) {
        // Wires at this node stretch by themselves when slanted lines are allowed; two touching
        // pins have nothing between them to stretch and need a stub.
        if (node1->pins >= 2)
            node1->makeStub(*this, list, 2);
        return;
    }
    // The first stub leaves across the direction that dominates at the node: one vertical wire and
    // no horizontal one gives kind 0, a horizontal start. A tie gives kind 1.
    node1->makeStub(*this, list, node1->segV > node1->segH ? 0 : 1);
}

// Both corners shift together so that the pin remains a single point.
void rbPin::moveBy(int32_t dx, int32_t dy) {
    if (!active())
        return;
    const zpoint at = node1 ? zpoint{node1->x, node1->y} : p1();
    if (stretchMovesAlongX(at)) {
        x1 += dx;
        x2 += dx;
    }
    if (stretchMovesAlongY(at)) {
        y1 += dy;
        y2 += dy;
    }
}

// With a grabbed point on an active block, works out which corner is being resized. The box is
// normalized first because moveBy ties each corner number to fixed coordinates. For (0,0)-(40,30)
// grabbed at (40,0), only y matches the lower bounds, so corner is 1 and x2 and y1 will move.
rbBlock::rbBlock(const zbox& box, schitem* sourceItem, bool isActive, const zpoint* grabbed)
    : rbObstruction(box, sourceItem, isActive) {
    if (!grabbed || !isActive)
        return;
    zbox b = box;
    b.normalize();
    x1 = b.x1;
    y1 = b.y1;
    x2 = b.x2;
    y2 = b.y2;
    // The double match must be tested first, or the point (x1, y1) would be taken for corner 3. A
    // point matching neither bound counts as corner 2.
    if (grabbed->x == x1 && grabbed->y == y1)
        corner = 4;
    else if (grabbed->x == x1)
        corner = 3;
    else if (grabbed->y == y1)
        corner = 1;
    else
        corner = 2;
}

// Only a block that moves as a whole limits the offset; during a resize it is left unchanged.
void rbBlock::clampOffset(zpoint& offset) const {
    if (corner == 0)
        rbBaseObj::clampOffset(offset);
}

void rbBlock::moveBy(int32_t dx, int32_t dy) {
    if (corner == 0) {
        rbBaseObj::moveBy(dx, dy);
        return;
    }
    // allowX and allowY are raised one at a time by rbGroup::moveTo. While both are down, a block
    // being resized does not react.
    const stretchState& s = dragStretch();
    if (s.allowX) {
        if (corner == 1 || corner == 2)
            x2 += dx;
        else
            x1 += dx;
    }
    if (s.allowY) {
        if (corner == 1 || corner == 4)
            y1 += dy;
        else
            y2 += dy;
    }
}

namespace {
// Declared ahead because start() calls it before its definition further down.
bool edgeTouch(const rbBaseObj& block, rbBaseObj& other, zpoint& out);
} // namespace

// ---- the group ----

rbGroup::rbGroup(bool rubberBand, bool orthogonal, int32_t gridStep)
    : rubberBand_(rubberBand), orthogonal_(orthogonal), gridStep_(gridStep <= 0 ? 10 : gridStep) {}

// The stretch state outlives the group, so it is cleared here to keep a finished resize from
// affecting the next drag.
rbGroup::~rbGroup() {
    stretchState& s = dragStretch();
    s.active = false;
    s.corner = 0;
    s.allowX = s.allowY = false;
}

// Takes ownership and keeps active objects in front, in the order they were added. Add everything
// before start(): that is where nodes are attached, and its reordering ends the rule that the
// first activeCount_ entries are the active ones.
void rbGroup::add(std::unique_ptr<rbBaseObj> object) {
    if (!object)
        return;
    if (object->active()) {
        objects_.insert(objects_.begin() + static_cast<std::ptrdiff_t>(activeCount_), std::move(object));
        ++activeCount_;
    } else {
        objects_.push_back(std::move(object));
    }
}

// Finds or creates the node for an exact coordinate pair. This is no plain lookup, as each call
// counts one more moving or fixed end. The map key stays the starting position even after the node
// moves.
rbNode* rbGroup::nodeAt(const zpoint& point, bool isActive) {
    auto& slot = nodes_[{point.x, point.y}];
    if (!slot) {
        slot = std::make_unique<rbNode>();
        slot->x = point.x;
        slot->y = point.y;
    }
    ++(isActive ? slot->moving : slot->fixed);
    return slot.get();
}

// Prepares the drag in a strict order: nodes, bends, locks, stubs, then sorting. Each step reads
// counts or bits left by the one before.
void rbGroup::start(const zpoint& startPoint, const zpoint* anchorPoint) {
    stretchState& s = dragStretch();
    s.active = false;
    s.corner = 0;
    x = startPoint.x;
    y = startPoint.y;
    for (auto& o : objects_)
        o->attachNodes(*this);
    if (!rubberBand_) {
        for (auto& o : objects_)
            o->clearLocks();
        return;
    }
    if (orthogonal_) {
        for (auto& o : objects_)
            o->markBend();
        for (auto& o : objects_)
            o->propagateBend();
    }
    for (auto& o : objects_)
        o->lockEnds(orthogonal_);
    if (orthogonal_) {
        // Has to follow lockEnds and precede the stub loop, because it releases bar coordinates
        // and promotes the junction's fixed ends.
        slideTeeJunctions();
        for (auto& o : objects_)
            o->lockFromNodes();
    }
    // A block being resized makes no Z wires.
    bool resizing = false;
    if (anchorPoint)
        for (auto& o : objects_)
            if (o->active())
                if (rbBlock* b = o->asBlock()) {
                    resizing = b->corner != 0;
                    break;
                }
    const bool zWires = orthogonal_ && !resizing;
    // Stubs are gathered apart, since appending to objects_ inside the loop would invalidate its
    // iterators. They skip attachNodes; makeStub has already set their nodes.
    std::vector<std::unique_ptr<rbBaseObj>> stubs;
    for (auto& o : objects_) {
        if (zWires && (isZCandidateSegment(*o) || isZCandidatePin(*o))) {
            // Z candidates are flagged and get no stubs in this loop.
            o->flags |= 4;
            continue;
        }
        o->collectNodeMoves(stubs, orthogonal_);
    }
    for (auto& stub : stubs)
        objects_.push_back(std::move(stub));
    if (zWires)
        buildZWires();
    // Waits until locks and stubs are final, because willChange() depends on them.
    orderObjects();
    // Pins lying on a block outline when the drag starts (the block's own pins) never count as
    // new connections.
    blockEdgePins_.clear();
    for (const auto& b : objects_)
        if (b->asBlock())
            for (const auto& p : objects_)
                if (rbPin* pin = p->asPin()) {
                    zpoint at{};
                    if (edgeTouch(*b, *pin, at))
                        blockEdgePins_.push_back(pin);
                }
    // The first active block decides whether this is a resize. If its corner is 0, s.active stays
    // false and moveTo does a plain move.
    if (anchorPoint) {
        for (auto& o : objects_)
            if (o->active())
                if (rbBlock* b = o->asBlock()) {
                    s.corner = b->corner;
                    s.active = b->corner != 0;
                    break;
                }
        s.anchor = *anchorPoint;
    }
}

// Handles a tee whose stem moves while both bar halves stay. The junction slides along the bar:
// with halves y 0-20 and 20-50, moving a horizontal stem down by 10 makes them 0-30 and 30-50.
void rbGroup::slideTeeJunctions() {
    for (auto& [key, node] : nodes_) {
        rbNode& n = *node;
        if (n.moving != 1 || n.fixed != 2 || !((n.segH == 2 && n.segV == 1) || (n.segH == 1 && n.segV == 2)))
            continue;
        std::vector<rbBaseObj*> tee;
        for (auto& o : objects_)
            if ((o->node1 == &n && o->node2) || (o->node2 == &n && o->node1))
                tee.push_back(o.get());
        if (tee.size() != 3)
            continue;
        rbWireSeg* stem = nullptr;
        rbWireSeg* bars[2] = {nullptr, nullptr};
        for (rbBaseObj* o : tee) {
            rbWireSeg* seg = o->asWireSeg();
            if (!seg)
                break;
            const int d = seg->direction();
            const bool single = (d == 0 && n.segH == 1) || (d == 1 && n.segV == 1);
            const bool pair = (d == 0 && n.segH == 2) || (d == 1 && n.segV == 2);
            if (single && (seg->active() || (seg->locks & lock::bend)))
                stem = seg;
            else if (pair && !seg->active())
                bars[bars[0] ? 1 : 0] = seg;
        }
        if (!stem || !bars[0] || !bars[1])
            continue;
        const int stemDir = stem->direction();
        int limits = 0;
        for (rbWireSeg* bar : bars) {
            if (stemDir == 2)
                break;
            const bool atFirst = bar->node1 == &n;
            // Despite its name this is an x lock when the stem is vertical; it is the coordinate
            // along the bar at the junction end.
            const uint32_t yLock = stemDir == 0 ? (atFirst ? lock::y1 : lock::y2) : (atFirst ? lock::x1 : lock::x2);
            bar->locks &= ~yLock;
            rbNode* far = atFirst ? bar->node2 : bar->node1;
            const uint32_t otherLock = stemDir == 0 ? (lock::y1 | lock::y2) : (lock::x1 | lock::x2);
            // The junction end was released just above, so a lock still set here belongs to the
            // far end. That end is fixed, and its position becomes the limit.
            if ((bar->locks & otherLock) && far) {
                bar->limit = stemDir == 0 ? far->y : far->x;
                if ((stemDir == 0 ? far->y >= n.y : far->x >= n.x))
                    bar->locks |= lock::limitAbove;
                ++limits;
            }
        }
        // Two promotions turn the tee's two fixed ends into moving ones, so collectNodeMoves sees
        // no fixed end and makes no stub at the junction.
        n.promoteFixedEnd();
        n.promoteFixedEnd();
        // The limit takes effect only if both halves have a fixed far end.
        if (limits == 2)
            for (rbWireSeg* bar : bars)
                bar->locks |= lock::limited;
    }
}

// findConnections stops at the first object that will not change, so the changing ones must form
// an unbroken run at the front. Stubs appended by start() are brought forward here, and the stable
// partition keeps active objects ahead of the untouched ones.
void rbGroup::orderObjects() {
    // The inactive objects that will change come first, then the active ones, then the rest.
    std::stable_partition(objects_.begin(), objects_.end(),
                          [](const std::unique_ptr<rbBaseObj>& o) { return !o->active() && o->willChange(); });
}

// Takes an absolute position and applies the difference from the last one, so repeating a point
// does nothing. No limit is applied here; clampTarget is there for that.
void rbGroup::moveTo(const zpoint& point) {
    if (point.x == x && point.y == y)
        return;
    const int32_t dx = point.x - x;
    const int32_t dy = point.y - y;
    stretchState& s = dragStretch();
    if (!s.active) {
        for (auto& o : objects_)
            o->moveBy(dx, dy);
    } else {
        // A resize applies x and y in separate passes, so that allowX and allowY are not up
        // together.
        for (int pass = 0; pass < 2; ++pass) {
            s.allowX = pass == 0;
            s.allowY = pass == 1;
            for (auto& o : objects_)
                o->moveBy(dx, dy);
        }
    }
    x = point.x;
    y = point.y;
    s.allowX = s.allowY = false;
    spreadZJogs();
}

// One offset passes through all objects and each may cut it further. From x = 100 to 40 the offset
// is -60; an active object at x1 = 50 cuts it to -50, and the target becomes 50.
zpoint rbGroup::clampTarget(const zpoint& point) const {
    zpoint d{point.x - x, point.y - y};
    for (const auto& o : objects_)
        o->clampOffset(d);
    return {x + d.x, y + d.y};
}

namespace {

zbox endsBox(const rbBaseObj& o) {
    zbox b{o.x1, o.y1, o.x2, o.y2};
    b.normalize();
    return b;
}

// A point on the line from p to q, ends included, exactly collinear.
bool onLine(const zpoint& p, const zpoint& q, const zpoint& t) {
    // The products are formed in 64 bits, as two spans of 100000 already multiply to more than 32
    // bits hold.
    const int64_t cross = int64_t(q.x - p.x) * (t.y - p.y) - int64_t(q.y - p.y) * (t.x - p.x);
    if (cross != 0)
        return false;
    // Collinear points beyond the ends are rejected here. For a zero-length line just its own
    // point passes.
    return t.x >= std::min(p.x, q.x) && t.x <= std::max(p.x, q.x) && t.y >= std::min(p.y, q.y) &&
           t.y <= std::max(p.y, q.y);
}

bool sharesNode(const rbBaseObj& a, const rbBaseObj& b) {
    if (!a.node1 || !b.node1)
        return false;
    if (a.node1 == b.node1 || a.node1 == b.node2 || (a.node2 && (a.node2 == b.node1 || a.node2 == b.node2)))
        return true;
    auto* wa = const_cast<rbBaseObj&>(a).asWireSeg();
    auto* wb = const_cast<rbBaseObj&>(b).asWireSeg();
    // Where a bus is involved, nodes at different places still count as joined if they carry the
    // same net tag. Empty tags do not match.
    if (!((wa && wa->isBus()) || (wb && wb->isBus())))
        return false;
    const auto tagEq = [](const rbNode* x, const rbNode* y) { return x && y && x->netTag && x->netTag == y->netTag; };
    return tagEq(a.node1, b.node1) || tagEq(a.node1, b.node2) || tagEq(a.node2, b.node1) || tagEq(a.node2, b.node2);
}

// Compares without regard to case or square brackets, so "D[3]" equals "d3". A missing or empty
// name matches nothing, which keeps unnamed wires from passing as one net.
bool sameNetName(const char* a, const char* b) {
    if (!a || !b || !*a || !*b)
        return false;
    std::string x, y;
    for (const char* p = a; *p; ++p)
        if (*p != '[' && *p != ']')
            x += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    for (const char* p = b; *p; ++p)
        if (*p != '[' && *p != ']')
            y += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return x == y;
}

// A block outline met by a pin or a segment end.
bool edgeTouch(const rbBaseObj& block, rbBaseObj& other, zpoint& out) {
    const zbox b = endsBox(block);
    const zpoint corners[4][2] = {{{b.x1, b.y1}, {b.x1, b.y2}},
                                  {{b.x2, b.y1}, {b.x2, b.y2}},
                                  {{b.x1, b.y1}, {b.x2, b.y1}},
                                  {{b.x1, b.y2}, {b.x2, b.y2}}};
    if (other.asPin()) {
        for (const auto& edge : corners)
            if (onLine(edge[0], edge[1], other.p1())) {
                out = other.p1();
                return true;
            }
        return false;
    }
    if (!other.asWireSeg())
        return false;
    // A segment counts only by its ends; one that merely crosses the outline gives no contact.
    for (const auto& edge : corners)
        for (const zpoint& end : {other.p1(), other.p2()})
            if (onLine(edge[0], edge[1], end)) {
                out = end;
                return true;
            }
    return false;
}

} // namespace

// Finds a point where two objects newly touch. Cheap rejections by box and net tag come first, and
// out is written only when the result is true.
bool touchPoint(rbBaseObj& a, rbBaseObj& b, zpoint& out) {
    if (a.isAnnotation() || b.isAnnotation())
        return false;
    const zbox ba = endsBox(a), bb = endsBox(b);
    if (ba.x2 < bb.x1 || bb.x2 < ba.x1 || ba.y2 < bb.y1 || bb.y2 < ba.y1)
        return false;
    if (a.netTag() && a.netTag() == b.netTag())
        return false;
    const bool blockA = a.asBlock() != nullptr, blockB = b.asBlock() != nullptr;
    if (blockA || blockB) {
        if (blockA && blockB)
            return false;
        // Block contacts are settled here, before the node and net name checks below.
        return blockA ? edgeTouch(a, b, out) : edgeTouch(b, a, out);
    }
    zpoint t{};
    const bool pinA = a.asPin() != nullptr, pinB = b.asPin() != nullptr;
    if (pinA && pinB) {
        if (!(a.p1() == b.p1()))
            return false;
        t = a.p1();
    } else if (pinA || pinB) {
        rbBaseObj& pin = pinA ? a : b;
        rbBaseObj& line = pinA ? b : a;
        if (!line.asWireSeg() || !onLine(line.p1(), line.p2(), pin.p1()))
            return false;
        t = pin.p1();
    } else {
        if (!a.asWireSeg() || !b.asWireSeg())
            return false;
        // Two wires meet only if an end of one lies on the other. (0,10)-(20,10) and
        // (10,0)-(10,20) cross at (10,10) but give no contact.
        if (onLine(b.p1(), b.p2(), a.p1()))
            t = a.p1();
        else if (onLine(b.p1(), b.p2(), a.p2()))
            t = a.p2();
        else if (onLine(a.p1(), a.p2(), b.p1()))
            t = b.p1();
        else if (onLine(a.p1(), a.p2(), b.p2()))
            t = b.p2();
        else
            return false;
    }
    // Objects that shared a node when the drag began were connected already, so their contact is
    // not new.
    if (sharesNode(a, b))
        return false;
    const rbWireSeg* wa = a.asWireSeg();
    const rbWireSeg* wb = b.asWireSeg();
    if (wa && wb && sameNetName(wa->netName, wb->netName))
        return false;
    out = t;
    return true;
}

int rbGroup::findConnections() {
    if (!rubberBand_)
        return 0;
    marks_.clear();
    // Changing objects are sorted to the front, so if the last one changes, they all do and
    // nothing at rest is left to connect to.
    if (objects_.empty() || objects_.back()->willChange())
        return 0;
    for (size_t i = 0; i < objects_.size() && objects_[i]->willChange(); ++i) {
        rbBaseObj& a = *objects_[i];
        if (a.isObstruction() && !a.asBlock())
            continue;
        // Starting at i + 1 tests each pair once, and covers changing objects against each other
        // as well as against those at rest. A point met by several pairs is recorded several
        // times.
        for (size_t j = i + 1; j < objects_.size(); ++j) {
            rbBaseObj& b = *objects_[j];
            if (b.isObstruction() && !b.asBlock())
                continue;
            zpoint p{};
            if (touchPoint(a, b, p)) {
                // Compares with where the pins are now, so a pin travelling with its block still
                // suppresses the mark.
                const bool edgePin = std::any_of(blockEdgePins_.begin(), blockEdgePins_.end(),
                                                 [&](const rbPin* pin) { return pin->p1() == p; });
                if (!edgePin)
                    marks_.push_back(p);
            }
        }
    }
    return static_cast<int>(marks_.size());
}

// The list receives borrowed pointers; the group keeps ownership, so they must not be used after
// it is gone.
void rbGroup::collectChanging(std::vector<rbBaseObj*>& list) const {
    for (const auto& o : objects_)
        o->collectIfChanging(list);
}

void rbGroup::collectActive(std::vector<rbBaseObj*>& list) const {
    for (const auto& o : objects_)
        if (o->active())
            list.push_back(o.get());
}

// Call this once the listed objects hold their new coordinates. The Z jogs are spread last, after
// the nodes have finished shifting the attached wires.
void rbGroup::reconnectAll(const std::vector<rbBaseObj*>& list) {
    for (rbBaseObj* o : list)
        o->reconnect(objects_);
    spreadZJogs();
}

} // namespace capture::drag
