// Z wires of an orthogonal drag: a straight wire from a moved pin to a fixed pin (or a bus)
// becomes a first leg that moves with the pin, a jog across and a last leg that stays; a pin
// moved off a fixed pin gets three pieces that open the same way; and a Z-shaped run of three
// wires leaving a moved pin is taken over as it stands. Once a jog lies on something of another
// net, the jogs of Z wires that run side by side stand one grid step apart and are pushed past
// what is in their way, after every move for the rest of the drag.
#include "capture/editor/rb_group.h"

#include <algorithm>

namespace capture::drag {

namespace {

zbox boxOf(const rbBaseObj& o) {
    zbox b{o.x1, o.y1, o.x2, o.y2};
    b.normalize();
    return b;
}

// Both boxes must be normalized, which boxOf sees to. Touching edges count as an intersection, so
// an obstacle that just meets a jog is already in its way.
bool intersects(const zbox& a, const zbox& b) {
    return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

rbNode* otherNode(const rbBaseObj& o, const rbNode* n) {
    if (o.node1 == n)
        return o.node2;
    if (o.node2 == n)
        return o.node1;
    return nullptr;
}

bool hasEndAt(const rbBaseObj& o, const rbNode* n) {
    return n && (o.node1 == n || o.node2 == n);
}

// Exchanges the two ends of a segment.
void turn(rbWireSeg& s) {
    std::swap(s.x1, s.x2);
    std::swap(s.y1, s.y2);
    std::swap(s.node1, s.node2);
}

std::unique_ptr<rbWireSeg> makePiece(const rbWireSeg* model, bool bus, const zpoint& a, const zpoint& b) {
    copper* owner = model ? model->ownCopper() : nullptr;
    schitem* source = model ? model->sourceItem() : nullptr;
    const char* net = model ? model->netName : nullptr;
    const bool active = model && model->active();
    if (bus)
        return std::make_unique<rbBusSeg>(a, b, owner, source, net, active, 2);
    return std::make_unique<rbWireSeg>(a, b, owner, source, net, active);
}

// A piece that the page makes anew: no source, the first leg's copper borrowed.
void makeNew(rbWireSeg& piece) {
    piece.setSource(nullptr, piece.copperItem);
    piece.flags |= 2;
}

// The jogs of Z wires that run side by side over the same span (rbZEnvelope).
struct zEnvelope {
    std::vector<rbZWire*> wires;
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    int orientation = 2;
    // Bit 1 is set when a jog was placed counting up from the low end, bit 2 when one was placed
    // counting down from the high end. With both set there is no single band to push, and the last
    // stage of spreadZJogs skips the envelope.
    int sides = 0;

    explicit zEnvelope(rbZWire* w) : orientation(w->orientation) {
        const zpoint a = w->first->p1(), b = w->last->p2();
        minX = std::min(a.x, b.x);
        maxX = std::max(a.x, b.x);
        minY = std::min(a.y, b.y);
        maxY = std::max(a.y, b.y);
    }
    // Along the legs the spans must be identical; across them it is enough that the ranges touch.
    // Horizontal legs from x 0 to 100 with y ranges 10 to 30 and 30 to 50 belong together, but a
    // span of 0 to 90 stays apart from one of 0 to 100.
    bool overlaps(const zEnvelope& o) const {
        if (orientation != o.orientation)
            return false;
        if (orientation == 0)
            return minX == o.minX && maxX == o.maxX && minY <= o.maxY && o.minY <= maxY;
        if (orientation == 1)
            return minY == o.minY && maxY == o.maxY && minX <= o.maxX && o.minX <= maxX;
        return false;
    }
    void grow(const zEnvelope& o) {
        minX = std::min(minX, o.minX);
        minY = std::min(minY, o.minY);
        maxX = std::max(maxX, o.maxX);
        maxY = std::max(maxY, o.maxY);
    }
    bool holdsSegment(const rbBaseObj* o) const {
        return std::any_of(wires.begin(), wires.end(),
                           [&](const rbZWire* w) { return o == w->first || o == w->jog || o == w->last; });
    }
    zbox box() const { return {minX, minY, maxX, maxY}; }
    // Along the legs' axis.
    int32_t low() const { return orientation == 0 ? minX : minY; }
    int32_t high() const { return orientation == 0 ? maxX : maxY; }
    void shiftJogs(int32_t step, int32_t shift) {
        for (rbZWire* w : wires)
            w->shiftJog(step, shift);
    }
    // One step of pushing the band of jogs past an obstacle: 1 moved one step further, 0 clear
    // of it, -1 no room left (the shift then back to 0).
    int tryShift(const rbBaseObj& obstacle, int32_t step, int32_t& shift, bool lenient) const {
        // There are n gaps between n + 1 jogs. With ends 0 and 100, step 10 and three wires on
        // side 1, shift 0 gives the band 10 to 30. An obstacle at 20 pushes it to 20 to 40, then
        // to 30 to 50, where it is clear and shift is 2. On side 2 the band starts as 70 to 90 and
        // shift counts down.
        const int32_t n = static_cast<int32_t>(wires.size()) - 1;
        const int32_t a = low(), b = high();
        int32_t lo = 0, hi = 0;
        if (sides == 1) {
            lo = a + step * (shift + 1);
            hi = lo + step * n;
        } else {
            hi = b + step * (shift - 1);
            lo = hi - step * n;
        }
        // The whole band has to stay strictly between the two ends of the legs. Resetting shift
        // means that a failed push leaves the jogs where they were placed.
        if (!(a < lo && lo < b && lo <= hi && hi < b)) {
            shift = 0;
            return -1;
        }
        // In the lenient round, an obstacle that runs parallel to the legs may be crossed by the
        // jogs. The room test comes first, so leniency does not let the band leave the span.
        if (lenient && obstacle.direction() == orientation)
            return 0;
        zbox band = box();
        if (orientation == 0) {
            band.x1 = lo;
            band.x2 = hi;
        } else {
            band.y1 = lo;
            band.y2 = hi;
        }
        if (!intersects(band, boxOf(obstacle)))
            return 0;
        shift += sides == 1 ? 1 : -1;
        return 1;
    }
};

void addToEnvelopes(std::vector<std::unique_ptr<zEnvelope>>& envelopes, rbZWire* w) {
    const zEnvelope e(w);
    const auto found = std::find_if(envelopes.begin(), envelopes.end(),
                                    [&](const std::unique_ptr<zEnvelope>& q) { return q->overlaps(e); });
    if (found == envelopes.end()) {
        envelopes.push_back(std::make_unique<zEnvelope>(e));
        envelopes.back()->wires = {w};
        return;
    }
    zEnvelope* q = found->get();
    q->wires.push_back(w);
    q->grow(e);
    // The grown envelope may now overlap others: they join it.
    for (bool merged = true; merged;) {
        // The scan starts over after each merge, because the larger range may reach an envelope
        // already passed and the erase has moved the indices. With ranges 0 to 10 and 20 to 30, a
        // wire at 10 to 20 joins the first, which then takes in the second. The pointer q survives
        // the erase since the envelopes live on the heap.
        merged = false;
        for (size_t i = 0; i < envelopes.size(); ++i) {
            zEnvelope* other = envelopes[i].get();
            if (other == q || !q->overlaps(*other))
                continue;
            q->wires.insert(q->wires.end(), other->wires.begin(), other->wires.end());
            q->grow(*other);
            envelopes.erase(envelopes.begin() + static_cast<std::ptrdiff_t>(i));
            merged = true;
            break;
        }
    }
}

} // namespace

// ---- the Z wire ----

void rbZWire::lockPieces() {
    // With horizontal legs this leaves x1, y1 and y2 of the first leg and y1 of the jog free, so
    // the near side follows the moved pin while the corner's x and the last leg hold still. The
    // assignment replaces earlier locks, and zMember keeps a piece from being taken into a second
    // Z wire.
    const bool h = orientation == 0;
    first->locks = (h ? lock::x2 : lock::y2) | lock::zMember;
    jog->locks = (h ? (lock::x1 | lock::x2 | lock::y2) : (lock::y1 | lock::y2 | lock::x2)) | lock::zMember;
    last->locks = lock::all | lock::zMember;
}

// The four coordinates on the jog's line are written together, or the three pieces would come
// apart. Just the coordinate along the legs is read, so callers may put anything in the other one.
void rbZWire::setJog(const zpoint& point) {
    if (orientation == 0) {
        first->x2 = jog->x1 = jog->x2 = last->x1 = point.x;
    } else if (orientation == 1) {
        first->y2 = jog->y1 = jog->y2 = last->y1 = point.y;
    }
}

void rbZWire::shiftJog(int32_t step, int32_t count) {
    const int32_t d = step * count;
    if (orientation == 0)
        setJog({first->x2 + d, 0});
    else if (orientation == 1)
        setJog({0, first->y2 + d});
}

// ---- the tests ----

bool isZCandidatePin(rbBaseObj& object) {
    const rbPin* pin = object.asPin();
    const rbNode* n = object.node1;
    return pin && object.active() && n && n->segs() == 0 && n->moving == 1 && n->fixed == 1;
}

bool isZCandidateSegment(rbBaseObj& object) {
    const rbWireSeg* seg = object.asWireSeg();
    if (!seg || seg->active() || !seg->node1 || !seg->node2)
        return false;
    const rbNode& n1 = *seg->node1;
    const rbNode& n2 = *seg->node2;
    const auto pinToPin = [](const rbNode& m, const rbNode& f) {
        return m.moving == 2 && m.fixed == 0 && f.moving == 1 && f.fixed == 1;
    };
    if (n1.segs() == 1 && n2.segs() == 1 && (pinToPin(n1, n2) || pinToPin(n2, n1)))
        return true;
    const auto pinToBus = [](const rbNode& m, const rbNode& b) {
        // The node's segment count is compared with its bus segments: with k of 2, a node with
        // exactly 3 segments does not qualify. Both tests run in either direction because a
        // segment's node order says nothing about which end moves.
        const int32_t k = b.busH + b.busV;
        return m.moving == 2 && m.fixed == 0 && m.segs() == 1 && m.ends() == 2 && b.moving == 1 &&
               b.fixed >= 2 && k > 0 && b.segs() != k + 1;
    };
    return pinToBus(n1, n2) || pinToBus(n2, n1);
}

// The three segments may come in any order and with either end first. On success ordered holds
// first leg, jog and last leg, counted from the moved pin; on failure it is not written.
bool isZTriple(rbBaseObj* a, rbBaseObj* b, rbBaseObj* c, rbWireSeg* ordered[3]) {
    rbBaseObj* three[3] = {a, b, c};
    const copper* owner = nullptr;
    for (rbBaseObj* o : three) {
        rbWireSeg* s = o ? o->asWireSeg() : nullptr;
        if (!s || s->active() || !s->ownCopper() || !s->node1 || !s->node2)
            return false;
        if (owner && s->ownCopper() != owner)
            return false;
        owner = s->ownCopper();
    }
    int fi = -1;
    const rbNode* e = nullptr;
    for (int i = 0; i < 3 && fi < 0; ++i)
        for (const rbNode* n : {three[i]->node1, three[i]->node2})
            if (n->moving > 0 && n->isPinEnd()) {
                fi = i;
                e = n;
                break;
            }
    if (fi < 0)
        return false;
    const rbNode* p = otherNode(*three[fi], e);
    if (!p || !p->isCorner())
        return false;
    int ji = -1;
    for (int i = 0; i < 3; ++i)
        if (i != fi && hasEndAt(*three[i], p)) {
            ji = i;
            break;
        }
    if (ji < 0)
        return false;
    const rbNode* q = otherNode(*three[ji], p);
    if (!q || !q->isCorner())
        return false;
    // The indices 0, 1 and 2 add up to 3, so first leg 2 and jog 0 leave 1 for the last leg.
    const int gi = 3 - fi - ji;
    const rbNode* r = otherNode(*three[gi], q);
    if (!r || r->moving != 0 || r->fixed < 2)
        return false;
    const int df = three[fi]->direction(), dj = three[ji]->direction(), dg = three[gi]->direction();
    if (!((df == 0 && dj == 1 && dg == 0) || (df == 1 && dj == 0 && dg == 1)))
        return false;
    const bool alongX = df == 0;
    const int32_t ec = alongX ? e->x : e->y, pc = alongX ? p->x : p->y, rc = alongX ? r->x : r->y;
    // The run must go on in one direction, as a Z does, and not fold back like a U. With the pin
    // at x 0 and the first corner at 50, a far end at 100 passes and one at 20 is rejected.
    if ((ec < pc && rc < pc) || (ec > pc && rc > pc))
        return false;
    ordered[0] = three[fi]->asWireSeg();
    ordered[1] = three[ji]->asWireSeg();
    ordered[2] = three[gi]->asWireSeg();
    return true;
}

// ---- the group's steps ----

void rbGroup::removeObject(const rbBaseObj* object) {
    // Stub pointers in the nodes are cleared before the erase, which destroys the object and would
    // leave them dangling. The caller must not use the object afterwards.
    for (auto& [key, n] : nodes_) {
        if (n->stubH == object)
            n->stubH = nullptr;
        if (n->stubV == object)
            n->stubV = nullptr;
    }
    const auto it = std::find_if(objects_.begin(), objects_.end(),
                                 [&](const std::unique_ptr<rbBaseObj>& o) { return o.get() == object; });
    if (it == objects_.end())
        return;
    if ((*it)->active())
        --activeCount_;
    objects_.erase(it);
}

bool rbGroup::takeZTriple(rbWireSeg* f, rbWireSeg* j, rbWireSeg* g) {
    // The pieces are turned so that the run reads from the moved pin outwards, with node1 of a
    // piece meeting node2 of the one before. The locks and setJog rely on this, as they take end 1
    // of the first leg as the pin side.
    rbNode* e = f->node1->moving > 0 && f->node1->isPinEnd() ? f->node1 : f->node2;
    if (f->node1 != e)
        turn(*f);
    if (j->node1 != f->node2)
        turn(*j);
    if (g->node1 != j->node2)
        turn(*g);
    auto w = std::make_unique<rbZWire>();
    w->first = f;
    w->jog = j;
    w->last = g;
    w->orientation = f->direction() == 1 ? 1 : 0;
    w->lockPieces();
    // Bend stubs the lock passes made at the run's corners would draw a second jog.
    for (rbNode* corner : {f->node2, j->node2})
        for (rbWireSeg* stub : {corner->stubH, corner->stubV})
            if (stub)
                removeObject(stub);
    (w->orientation == 1 ? zWiresV_ : zWiresH_).push_back(std::move(w));
    return true;
}

void rbGroup::findZTriples(const std::vector<rbWireSeg*>& segments) {
    // This is asked again inside the inner loops, because takeZTriple marks the pieces as members
    // while the loops are still running; without the repeat, a segment could end up in two Z
    // wires.
    const auto free = [](const rbWireSeg* s) { return !s->active() && !(s->locks & lock::zMember); };
    if (segments.size() < 3)
        return;
    rbWireSeg* ordered[3] = {};
    if (segments.size() == 3) {
        if (isZTriple(segments[0], segments[1], segments[2], ordered))
            takeZTriple(ordered[0], ordered[1], ordered[2]);
        return;
    }
    for (rbWireSeg* s : segments) {
        if (!free(s))
            continue;
        for (rbNode* pinEnd : {s->node1, s->node2}) {
            rbNode* p = otherNode(*s, pinEnd);
            if (!pinEnd || !p || !(pinEnd->moving > 0 && pinEnd->isPinEnd()) || !p->isCorner() || !free(s))
                continue;
            for (rbWireSeg* t : segments) {
                if (t == s || !free(t) || !hasEndAt(*t, p))
                    continue;
                rbNode* p2 = otherNode(*t, p);
                if (!p2 || !p2->isCorner())
                    continue;
                for (rbWireSeg* u : segments) {
                    if (u == s || u == t || !free(u) || !hasEndAt(*u, p2) || !free(s) || !free(t))
                        continue;
                    if (isZTriple(s, t, u, ordered))
                        takeZTriple(ordered[0], ordered[1], ordered[2]);
                }
            }
        }
    }
}

void rbGroup::buildZWires() {
    // The candidates are gathered first because the loop below adds to and erases from objects_,
    // which would invalidate an iteration over it.
    std::vector<rbBaseObj*> candidates;
    for (const auto& o : objects_)
        if (o->flags & 4)
            candidates.push_back(o.get());
    for (rbBaseObj* o : candidates) {
        auto w = std::make_unique<rbZWire>();
        std::vector<std::unique_ptr<rbWireSeg>> pieces;
        if (rbWireSeg* s = o->asWireSeg()) {
            rbNode* n1 = s->node1;
            // A node with both moving and fixed members is the end that stays. If that is node1,
            // start and end are exchanged so that the first leg leaves from the moved side.
            const bool mixed1 = n1 && n1->moving != 0 && n1->fixed != 0;
            const zpoint start = mixed1 ? s->p2() : s->p1();
            const zpoint end = mixed1 ? s->p1() : s->p2();
            rbNode* startNode = mixed1 ? s->node2 : s->node1;
            rbNode* endNode = mixed1 ? s->node1 : s->node2;
            const zpoint mid{start.x + (end.x - start.x) / 2, start.y + (end.y - start.y) / 2};
            pieces.push_back(makePiece(s, s->isBus(), start, mid));
            pieces.push_back(makePiece(s, s->isBus(), mid, mid));
            pieces.push_back(makePiece(s, s->isBus(), mid, end));
            makeNew(*pieces[1]);
            makeNew(*pieces[2]);
            for (auto& piece : pieces) {
                piece->node1 = startNode;
                piece->node2 = endNode;
            }
            w->orientation = s->direction() == 1 ? 1 : 0;
            w->first = pieces[0].get();
            w->jog = pieces[1].get();
            w->last = pieces[2].get();
            w->lockPieces();
            // The jog is put on a grid line at or next to the middle, by integer division: from x
            // 0 to 50 the middle is 25, and a grid step of 10 gives 20. The step must not be zero.
            // The original segment is removed after this, since the pieces were modelled on it.
            w->setJog({gridStep_ * (mid.x / gridStep_), gridStep_ * (mid.y / gridStep_)});
            removeObject(s);
        } else if (rbPin* pin = o->asPin()) {
            const zpoint at = pin->p1();
            // The three pieces start with no length at the pin's point and share its node at both
            // ends; they open as the pin moves away. Unlike a replaced segment, the pin itself
            // stays in the group.
            for (int i = 0; i < 3; ++i) {
                pieces.push_back(makePiece(nullptr, pin->width > 1, at, at));
                pieces.back()->node1 = pin->node1;
                pieces.back()->node2 = pin->node1;
                // The pieces join the copper that ends at the pin (a wire's end the pin leaves),
                // as bend stubs do; on a bare pin they have none and draw nothing.
                if (const void* tag = pin->netTag()) {
                    pieces.back()->copperItem = static_cast<copper*>(const_cast<void*>(tag));
                    pieces.back()->flags |= 2;
                }
            }
            w->orientation = 0;
            w->first = pieces[0].get();
            w->jog = pieces[1].get();
            w->last = pieces[2].get();
            w->lockPieces();
            pin->flags &= ~4u;
        } else {
            continue;
        }
        for (auto& piece : pieces)
            objects_.push_back(std::move(piece));
        (w->orientation == 1 ? zWiresV_ : zWiresH_).push_back(std::move(w));
    }
    // Z-shaped runs already on the page, per copper.
    std::map<const copper*, std::vector<rbWireSeg*>> byCopper;
    for (const auto& o : objects_)
        if (rbWireSeg* s = o->asWireSeg(); s && s->ownCopper() && !(s->locks & lock::zMember))
            byCopper[s->ownCopper()].push_back(s);
    for (auto& [owner, segments] : byCopper)
        findZTriples(segments);
    // Envelopes collect wires in this order, so jogs are handed out by position across the legs
    // and not by order of creation. The stable sort keeps ties as they were.
    std::stable_sort(zWiresV_.begin(), zWiresV_.end(),
                     [](const auto& a, const auto& b) { return a->first->x1 < b->first->x1; });
    std::stable_sort(zWiresH_.begin(), zWiresH_.end(),
                     [](const auto& a, const auto& b) { return a->first->y1 < b->first->y1; });
}

void rbGroup::spreadZJogs() {
    spreadZJogs(zWiresH_, collisionsH_, false);
    spreadZJogs(zWiresV_, collisionsV_, true);
}

void rbGroup::spreadZJogs(std::vector<std::unique_ptr<rbZWire>>& wires, int& collisions, bool verticalLegs) {
    if (wires.empty())
        return;
    std::vector<std::unique_ptr<zEnvelope>> envelopes;
    for (auto& w : wires)
        addToEnvelopes(envelopes, w.get());
    // Once a jog was seen on something of another net, spreading stays on for the drag.
    if (collisions == 0) {
        // A jog collides when its box touches an object with a different net tag; a jog without a
        // tag collides with whatever it touches. One hit turns spreading on for the whole list of
        // wires, while horizontal and vertical legs keep separate counts.
        for (const auto& e : envelopes) {
            for (const rbZWire* w : e->wires) {
                const zbox jogBox = boxOf(*w->jog);
                const void* tag = w->jog->netTag();
                for (const auto& o : objects_) {
                    if (o.get() == w->jog || !intersects(jogBox, boxOf(*o)))
                        continue;
                    if (tag && o->netTag() == tag)
                        continue;
                    collisions = 1;
                    break;
                }
                if (collisions)
                    break;
            }
            if (collisions)
                break;
        }
        if (collisions == 0)
            return;
    }
    const int32_t step = gridStep_;
    for (auto& e : envelopes) {
        int32_t lo = e->low(), hi = e->high();
        // Jogs stack up from the end of the last leg towards the moved pin. For three wires from x
        // 0 to 100 with step 10, they land at 90, 80 and 70; if the pin is at 100 instead, at 10,
        // 20 and 30. When the next position would reach an end of the span, the cursor stays and
        // the jog shares the previous one.
        const auto place = [&](rbZWire* w) {
            const zpoint start = w->first->p1(), end = w->last->p2();
            const bool lowSide = verticalLegs ? end.y <= start.y : end.x < start.x;
            int32_t& cursor = lowSide ? lo : hi;
            e->sides |= lowSide ? 1 : 2;
            const int32_t next = cursor + (lowSide ? step : -step);
            if (next > e->low() && next < e->high())
                cursor = next;
            w->setJog({cursor, cursor});
        };
        // The order keeps side-by-side wires from crossing. Take wires from y 10 to 30 and from y
        // 20 to 40, running from x 0 to 100: the first gets its jog at 90 and the second at 80.
        // The other way round, the second wire's leg at y 20 would cut the first one's jog. Wires
        // that start high are placed in reverse for the same reason.
        const auto startsLow = [&](const rbZWire* w) {
            return verticalLegs ? w->first->x1 < w->last->x2 : w->first->y1 < w->last->y2;
        };
        for (rbZWire* w : e->wires)
            if (startsLow(w))
                place(w);
        for (auto it = e->wires.rbegin(); it != e->wires.rend(); ++it)
            if (!startsLow(*it))
                place(*it);
    }
    // The bands of jogs pushed past what lies in their way.
    for (auto& e : envelopes) {
        if (e->sides != 1 && e->sides != 2)
            continue;
        // One step is cut off at both ends of the legs, so what sits right at the ends is not an
        // obstacle. A span of 0 to 100 with step 10 is searched from 10 to 90; a span of 0 to 15
        // leaves nothing and is skipped.
        zbox search = e->box();
        if (e->orientation == 0) {
            search.x1 += step;
            search.x2 -= step;
        } else {
            search.y1 += step;
            search.y2 -= step;
        }
        if (search.x1 > search.x2 || search.y1 > search.y2)
            continue;
        std::vector<const rbBaseObj*> obstacles;
        for (const auto& o : objects_)
            if (!e->holdsSegment(o.get()) && intersects(search, boxOf(*o)))
                obstacles.push_back(o.get());
        const bool alongX = e->orientation == 0;
        // Obstacles are ordered by their low edge, and reversed for side 2, so the band meets them
        // roughly in the direction it moves and one shift can carry over from obstacle to
        // obstacle.
        std::stable_sort(obstacles.begin(), obstacles.end(), [&](const rbBaseObj* a, const rbBaseObj* b) {
            const auto lowOf = [&](const rbBaseObj* o) {
                return alongX ? std::min(o->x1, o->x2) : std::min(o->y1, o->y2);
            };
            return lowOf(a) < lowOf(b);
        });
        if (e->sides == 2)
            std::reverse(obstacles.begin(), obstacles.end());
        // The strict round tries to clear every obstacle. If it runs out of room or tries, shift
        // is back at 0, so shiftJogs changes nothing and the lenient round starts from the same
        // placement. If that fails too, the jogs keep the positions place gave them.
        for (const bool lenient : {false, true}) {
            int32_t shift = 0;
            bool failed = false;
            for (const rbBaseObj* o : obstacles) {
                int result = 1;
                int tries = 0;
                while (result == 1 && tries < 1000) {
                    result = e->tryShift(*o, step, shift, lenient);
                    ++tries;
                }
                if (result == 1) {
                    shift = 0;
                    failed = true;
                    break;
                }
                if (result == -1) {
                    failed = true;
                    break;
                }
            }
            e->shiftJogs(step, shift);
            if (!failed)
                break;
        }
    }
}

} // namespace capture::drag
