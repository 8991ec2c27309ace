// Automatic pin swap.
#include "pcb/placement/pin_swap.h"

#include "pcb/placement/placement_tree.h"
#include "pcb/placement/swap_ends.h"
#include "placer_internal.h"

#include "pcb/messages.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/geometry.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "boarddb/ratsnest.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

#include <algorithm>
#include <tuple>

namespace pcb::placement {

using namespace boarddb;

namespace {

// Exchanges pins of the same gate and swap group where that reduces crossings between the
// connections to neighbouring parts. SwapPins makes up to four passes; for each component
// swapCompPins gathers the connections to nearby parts as straight segments, tries every eligible
// pin pair on those segments and writes an improvement to the edit store through swapPinsInstall.
// The segments are one file-wide list, refilled per component, so gathering, counting and trial
// swaps must all concern the same component.
constexpr size_t MaxSegments = 99;
constexpr uint8_t SwapRecordType = 23;
std::vector<SwapSegment> segments;

// Falls back to the component origin if there is no footprint or the pin has no pad, so a segment
// still gets an end point.
std::pair<int32_t, int32_t> padAt(const uint8_t* comp, int32_t pin) {
    const int16_t fp = getField(comp, CompRec::footprint);
    if (fp <= 0 || pin < 1 || pin > SymPadsFromAlt(fp))
        return {getField(comp, CompRec::x), getField(comp, CompRec::y)};
    uint8_t pad[SymPad::size];
    SymGetPadFromAlt(comp, pin, pad);
    return {getField(pad, SymPad::x), getField(pad, SymPad::y)};
}

struct PackPinInfo {
    int32_t gate = 0;
    int16_t group = 0;
};

// An invalid package or pin yields group 0, which swapCompPins treats as not swappable.
PackPinInfo packPin(int16_t package, int32_t pin) {
    if (package <= 0 || pin < 1 || pin > PackPads(package))
        return {};
    uint8_t e[PackPin::size];
    PackGetPad(package, pin, e);
    return {getField(e, PackPin::gateName), getField(e, PackPin::pinGroup)};
}

// The pin's swap record as the edit store holds it; false when there is none.
bool swapRecord(int32_t comp, int32_t pin, uint8_t* attr) {
    AltGetAttr(AttrKeyFlagged3, DbKind::Comp, comp, pin, attr);
    return getField(attr, AttrRec::text) != 0 || getField(attr, AttrRec::number) != 0;
}

// Segments that meet in a common pin have distance 0 there and would otherwise be counted as
// crossing.
bool shareEnd(const SwapSegment& a, const SwapSegment& b) {
    auto same = [](int16_t c1, int16_t p1, int16_t c2, int16_t p2) { return c1 == c2 && p1 == p2; };
    return same(a.fromComp, a.fromPin, b.fromComp, b.fromPin) ||
           same(a.fromComp, a.fromPin, b.toComp, b.toPin) || same(a.toComp, a.toPin, b.fromComp, b.fromPin) ||
           same(a.toComp, a.toPin, b.toComp, b.toPin);
}

} // namespace

std::vector<SwapSegment>& swapSegments() {
    return segments;
}

// Returns 0 only when the list is full, which tells the caller to stop gathering. A clustered
// neighbour adds nothing and still returns 1.
int addSegCompComp(int32_t comp, int32_t neighbour) {
    const CompBuf b = altComp(neighbour);
    if (compCluster(b.data()) != 0)
        return 1;
    const CompBuf c = altComp(comp);
    for (int32_t id = ConnCompFirst(comp); id > 0; id = ConnCompNext(comp, id)) {
        const auto* r = static_cast<const uint8_t*>(ConnGetPtr(id));
        const int16_t f = getField(r, ConnRec::fromComp), t = getField(r, ConnRec::toComp);
        if (!((f == comp && t == neighbour) || (f == neighbour && t == comp)))
            continue;
        if (segments.size() >= MaxSegments)
            return 0;
        SwapSegment s;
        s.fromComp = f, s.toComp = t;
        s.fromPin = getField(r, ConnRec::fromPin), s.toPin = getField(r, ConnRec::toPin);
        // Either end may belong to either part, so the record for the pad lookup is chosen per
        // end.
        std::tie(s.fromX, s.fromY) = padAt(f == comp ? c.data() : b.data(), s.fromPin);
        std::tie(s.toX, s.toY) = padAt(t == comp ? c.data() : b.data(), s.toPin);
        segments.push_back(s);
    }
    return 1;
}

// Compares each pair of segments once; a full list of 99 means 4851 comparisons for every trial
// swap. Distance 0 includes segments that merely touch.
int countCrossings() {
    int n = 0;
    for (size_t i = 0; i < segments.size(); ++i)
        for (size_t j = i + 1; j < segments.size(); ++j) {
            const SwapSegment& a = segments[i];
            const SwapSegment& b = segments[j];
            if (shareEnd(a, b))
                continue;
            if (DistSegSeg(a.fromX, a.fromY, a.toX, a.toY, b.fromX, b.fromY, b.toX, b.toY) == 0)
                ++n;
        }
    return n;
}

// Changes the segment list alone. It is its own inverse: a second call with the same pins restores
// pins and coordinates, and swapCompPins uses that to undo a trial.
void swapSegPins(int32_t comp, int32_t a, int32_t b) {
    const CompBuf c = altComp(comp);
    const auto pa = padAt(c.data(), a), pb = padAt(c.data(), b);
    for (size_t i = 0; i < segments.size(); ++i) {
        SwapSegment& s = segments[i];
        int16_t* pin;
        int32_t *x, *y;
        if (s.fromComp == comp)
            pin = &s.fromPin, x = &s.fromX, y = &s.fromY;
        else if (s.toComp == comp)
            pin = &s.toPin, x = &s.toX, y = &s.toY;
        else
            placerFault(3613060, int32_t(i) + 1);
        // With a = 3 and b = 5, a segment on pin 3 moves to pad 5 and one on pin 5 to pad 3. The
        // else keeps a segment from being moved back at once.
        if (*pin == a)
            *pin = int16_t(b), *x = pb.first, *y = pb.second;
        else if (*pin == b)
            *pin = int16_t(a), *x = pa.first, *y = pa.second;
    }
}

// Records the exchange, moves the connections to the other pin and returns the affected nets
// without duplicates. Reconnecting them is left to the caller.
std::vector<int16_t> swapPinsInEdit(int32_t comp, const uint8_t* record, int32_t a, int32_t b) {
    // Each pin's record names the pin whose net it now carries: an earlier exchange of the
    // partner carries over, so that the records stay a permutation after several exchanges.
    uint8_t priorA[AttrRec::size] = {}, priorB[AttrRec::size] = {};
    // Both origins are read before the loop overwrites either record. After swapping 1 and 2, the
    // records say 1 from 2 and 2 from 1; swapping 2 and 3 then gives 2 from 3 and 3 from 1, still
    // a permutation.
    const int32_t fromA = swapRecord(comp, a, priorA) ? getField(priorA, AttrRec::number) : a;
    const int32_t fromB = swapRecord(comp, b, priorB) ? getField(priorB, AttrRec::number) : b;
    for (const int32_t pin : {std::max(a, b), std::min(a, b)}) {
        uint8_t attr[AttrRec::size] = {};
        // A pin without a swap record gets a fresh one from a cleared buffer, since the lookup may
        // have written into it.
        if (!swapRecord(comp, pin, attr)) {
            std::fill(std::begin(attr), std::end(attr), uint8_t(0));
            setField(attr, AttrRec::key, AttrKeyFlagged3);
            setField(attr, AttrRec::majorKind, uint8_t(DbKind::Comp));
            setField(attr, AttrRec::minorKind, SwapRecordType);
            setField(attr, AttrRec::text, getField(record, CompRec::name));
        }
        setField(attr, AttrRec::majorId, int16_t(comp));
        setField(attr, AttrRec::minorId, int16_t(pin));
        setField(attr, AttrRec::number, pin == a ? (fromB != 0 ? fromB : b) : (fromA != 0 ? fromA : a));
        AltPut(DbKind::Attr, 2 * pin, 0, attr);
    }
    // The copper still on the pads the connections leave goes first: those pads carry the
    // partner's net from now on.
    releaseSwappedPins(comp, a, b);
    std::vector<int16_t> nets;
    std::vector<uint8_t> conn(size_t{ConnRec::bufferSize});
    for (int32_t id = ConnCompFirst(comp); id > 0; id = ConnCompNext(comp, id)) {
        AltGet(DbKind::Conn, id, conn.data());
        RecField<int16_t> pinField{0};
        if (getField(conn.data(), ConnRec::fromComp) == comp)
            pinField = ConnRec::fromPin;
        else if (getField(conn.data(), ConnRec::toComp) == comp)
            pinField = ConnRec::toPin;
        else
            placerFault(3613160, id);
        const int16_t pin = getField(conn.data(), pinField);
        if (pin != a && pin != b)
            continue;
        // One pass sends a to b and b to a; as every connection is visited once, no end is
        // switched back.
        setField(conn.data(), pinField, int16_t(pin == a ? b : a));
        AltPut(DbKind::Conn, id, 0, conn.data());
        const int16_t net = getField(conn.data(), ConnRec::net);
        if (std::find(nets.begin(), nets.end(), net) == nets.end())
            nets.push_back(net);
    }
    return nets;
}

// The nets are reconnected only after all connections have been rewritten, so ReconnNet runs once
// per net and not on a half-finished exchange.
void swapPinsInstall(int32_t comp, const uint8_t* record, int32_t a, int32_t b) {
    for (const int16_t net : swapPinsInEdit(comp, record, a, b))
        ReconnNet(net);
}

// Returns 1 if at least one exchange was installed. Components without a valid package are
// skipped.
int swapCompPins(int32_t comp) {
    const CompBuf c = altComp(comp);
    const int16_t package = getField(c.data(), CompRec::package);
    if (package <= 0 || package > designHeader().packageCount)
        return 0;
    ObsBuf outline = obsBuffer();
    bool found = false;
    for (const int32_t id : compObstacles(comp)) {
        altObs(id, outline);
        if (getField(outline.data(), ObsRec::obsKind) == ObsKindComponentOutline) {
            placeObs(outline, c.data());
            found = true;
            break;
        }
    }
    // Cleared even if no outline was found: the count is then 0, no trial can be lower, and
    // nothing is exchanged.
    segments.clear();
    if (found) {
        const DbRec h = designHeader();
        const DbBox b = obsBox(outline.data());
        GatherList near;
        PlTreeGather(b.left - 2 * placeGridX(h), b.bottom - 2 * placeGridY(h), b.right + 2 * placeGridX(h),
                     b.top + 2 * placeGridY(h), getField(outline.data(), ObsRec::layer), near);
        ObsBuf other = obsBuffer();
        std::vector<int16_t> seen;
        for (const GatherPair& p : near) {
            // The search may report several obstacles of one part; without this test its
            // connections would enter the list repeatedly and inflate the count.
            if (p.comp == 0 || p.comp == comp || std::find(seen.begin(), seen.end(), p.comp) != seen.end())
                continue;
            altObs(p.obs, other);
            if (getField(other.data(), ObsRec::obsKind) != ObsKindComponentOutline)
                continue;
            // Noted only after the outline test, so a part first met through another kind of
            // obstacle can still be added by its outline.
            seen.push_back(p.comp);
            if (!addSegCompComp(comp, p.comp))
                break;
        }
    }
    int best = countCrossings(), result = 0;
    const int16_t fp = getField(c.data(), CompRec::footprint);
    // Limits the pins to those that both the footprint and the package have.
    const int32_t pads = std::min(fp > 0 ? SymPadsFromAlt(fp) : 0, PackPads(package));
    for (int32_t p = pads; p >= 1; --p) {
        const PackPinInfo pp = packPin(package, p);
        if (pp.group == 0)
            continue;
        // Running q below p tries each pair of pins once.
        for (int32_t q = p - 1; q >= 1; --q) {
            const PackPinInfo qp = packPin(package, q);
            if (qp.group != pp.group || qp.gate != pp.gate)
                continue;
            swapSegPins(comp, p, q);
            const int now = countCrossings();
            // A tie is undone, so an exchange that gains nothing does not touch the board. An
            // installed one stays in the segments and becomes the basis for the following trials.
            if (now < best) {
                swapPinsInstall(comp, c.data(), p, q);
                best = now, result = 1;
            } else {
                swapSegPins(comp, p, q);
            }
        }
    }
    return result;
}

void SwapPins(const uint8_t* selection) {
    const int32_t n = designHeader().compCount;
    std::vector<uint8_t> sel;
    if (selection)
        sel.assign(selection, selection + n + 1);
    // An open tree is reused; one opened here is left open on return.
    if (!PlTreeIsOpen())
        PlTreeInit();
    for (int pass = 0; pass < 4; ++pass) {
        bool improved = false;
        for (int32_t c = 1; c <= n; ++c) {
            if (!sel.empty() && !sel[size_t(c)])
                continue;
            if (AskInterrupt())
                return;
            // The call stands before the || so that it runs even when an earlier component has
            // already improved.
            improved = swapCompPins(c) || improved;
        }
        // An exchange can change the crossings at neighbours already visited, hence further passes
        // until one brings nothing or four are done.
        if (!improved)
            break;
    }
}

} // namespace pcb::placement
