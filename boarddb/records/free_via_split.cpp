// The two steps the via conversions are made of: splitting a connection at a via corner into
// two connections that meet at a new free via, and joining two connections that meet at a free
// via into one connection with a via corner.
#include "boarddb/free_vias.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/footprints.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "conn_access.h"
#include "db_context.h"
#include "free_via_internal.h"
#include "free_via_state.h"

#include <cstring>
#include <vector>

namespace boarddb::rec {
namespace {

constexpr uint16_t kCornerMarkToFree = 0x1000; // a via corner the caller marked for conversion

// A kindMask of FrViaMaskBoth accepts a via without looking at its flags, and a cornerMask of 0
// accepts every corner. Otherwise one shared bit is enough in each mask.
bool viaQualifies(const void* r, int32_t i, int32_t kindMask, int32_t cornerMask) {
    const uint8_t via = cornerVia(r, i);
    const bool kindOk = kindMask == FrViaMaskBoth || (FrViaGetFlags(via) & kindMask) != 0;
    return kindOk && (cornerMask == 0 || (cornerFlagsOf(r, i) & cornerMask) != 0);
}

// The inner corners that carry a via. A via on an end corner cannot be split off: one of the
// halves would keep a single corner.
std::vector<int32_t> innerViaCorners(const void* r) {
    std::vector<int32_t> out;
    // The bounds leave out corner 0 and corner n - 1, so a connection with two corners or fewer
    // yields an empty list.
    for (int32_t i = 1, n = connCorners(r); i + 1 < n; ++i) {
        if (cornerVia(r, i) != 0)
            out.push_back(i);
    }
    return out;
}

int32_t countQualifying(const void* r, int32_t kindMask, int32_t cornerMask) {
    int32_t count = 0;
    for (int32_t i : innerViaCorners(r))
        count += viaQualifies(r, i, kindMask, cornerMask) ? 1 : 0;
    return count;
}

void setEnd(void* r, ConnEnd end, int32_t comp, int32_t pin) {
    setField(r, ConnRec::comp(end), int16_t(comp));
    setField(r, ConnRec::pin(end), int16_t(pin));
}

// The pin has to be 1 as well, the same pin the split writes when it attaches its halves to the
// new component.
bool endsAt(const void* r, ConnEnd end, int32_t comp) {
    return getField(r, ConnRec::comp(end)) == comp && getField(r, ConnRec::pin(end)) == 1;
}

// The corner at the joint gets the free via's padstack, the caller's flags and the lock the
// free via carried.
void makeJoint(void* r, int32_t i, uint8_t via, int32_t cornerFlags, bool locked) {
    cornerSet(r, i, ConnCorner::via, via);
    // The flags are added to those the corner already has; none is cleared here.
    uint16_t f = uint16_t(cornerFlagsOf(r, i) | cornerFlags);
    if (locked)
        f |= ConnCornerLocked;
    cornerSet(r, i, ConnCorner::flags, f);
}

} // namespace

// Returns how many qualifying vias are left in the two halves, or -1 when nothing was converted,
// in which case component, in, out1 and out2 are untouched. k counts the inner vias from 1,
// whether they qualify or not; it is not a corner index. With k = 0 the first qualifying via is
// taken.
BOARDDB_API int32_t FrViaConvertConnViaToFree(int32_t id, void* component, void* in, void* out1, void* out2,
                                              int32_t k, int32_t kindMask, int32_t cornerMask) {
    FreeViaState& s = freeViaState(5230110);
    const int32_t n = connCorners(in);
    if (n < 0 || n > ConnRec::maxCorners)
        fatal(5230111, n);
    if (k < 0 || k > n)
        fatal(5230112, k);
    const std::vector<int32_t> vias = innerViaCorners(in);
    if (vias.empty() || int32_t(vias.size()) < k)
        return -1;
    int32_t at = -1;
    for (size_t v = k == 0 ? 0 : size_t(k) - 1; v < vias.size(); ++v) {
        if (viaQualifies(in, vias[v], kindMask, cornerMask)) {
            at = vias[v];
            break;
        }
        // A via asked for by number is the only candidate: if it does not qualify, the search does
        // not move on to the next one.
        if (k != 0)
            return -1;
    }
    if (at < 0)
        return -1;
    const uint8_t via = cornerVia(in, at);
    if (via < 1 || via > dbHeader().viaPadstackCount)
        fatal(5230117, via);
    const int32_t fp = FrViaGetFootprint(via);
    if (fp < 1 || fp > dbHeader().footprintCount)
        fatal(5230118, fp);

    const bool testPoint = FrViaGetFlags(via) == int32_t(FreeViaKind::TestPoint);
    DbDefault(DbKind::Comp, component, id);
    std::string& last = testPoint ? s.lastTestPoint : s.lastFreeVia;
    // The name is kept per kind and handed back in for the next via of that kind, so test points
    // and free vias advance separately.
    last = assignFreeViaName(component, id, last, testPoint);
    setField(component, CompRec::footprint, int16_t(fp));
    std::vector<uint8_t> sym(SymRec::bufferSize);
    SymGet(fp, sym.data());
    setField(component, CompRec::partName, getField(sym.data(), SymRec::name));
    uint8_t pad[ThruRec::size];
    ThruGet(getField(element(sym.data(), SymRec::pads, 0), SymPad::padstack), pad);
    setField(component, CompRec::value, getField(pad, ThruRec::name));
    setField(component, CompRec::kindFlags,
             uint16_t(getField(component, CompRec::kindFlags) |
                      (testPoint ? CompKindTestPoint : CompKindFreeVia)));
    setField(component, CompRec::x, cornerX(in, at));
    setField(component, CompRec::y, cornerY(in, at));
    if (cornerFlagsOf(in, at) & ConnCornerLocked)
        setField(component, CompRec::state, uint16_t(getField(component, CompRec::state) | CompStateLocked));

    // Cleared before the copies below, so neither half carries the mark at the joint. This changes
    // the caller's record too; marks on other corners stay.
    cornerSet(in, at, ConnCorner::flags, uint16_t(cornerFlagsOf(in, at) & ~kCornerMarkToFree));
    // Both halves keep corner `at`. With n = 5 and at = 2, out1 gets corners 0 to 2 and out2 gets
    // corners 2 to 4, three each.
    std::memcpy(out1, in, size_t(ConnRec::sizeFor(at + 1)));
    setConnCorners(out1, at + 1);
    cornerSet(out1, at, ConnCorner::via, uint8_t(0));
    // A corner's layer belongs to the stretch that leaves it, and none leaves the last corner.
    // out2 keeps the layer of its first corner, because its first stretch starts there.
    cornerSet(out1, at, ConnCorner::layer, uint8_t(0));
    setEnd(out1, ConnEnd::To, id, 1);

    std::memcpy(out2, in, ConnRec::headerSize);
    std::memcpy(connCornerAt(out2, 0), connCornerAt(in, at), size_t(ConnCorner::size) * size_t(n - at));
    setConnCorners(out2, n - at);
    cornerSet(out2, 0, ConnCorner::via, uint8_t(0));
    setEnd(out2, ConnEnd::From, id, 1);
    // The joint is now an end corner of both halves, so the converted via is not counted again.
    return countQualifying(out1, kindMask, cornerMask) + countQualifying(out2, kindMask, cornerMask);
}

// Returns 0 before anything is written when the join is refused, else 1. Merging fills only out;
// keeping both rewrites in1 and in2 in place and leaves out alone, so their buffers need room for
// one more corner.
BOARDDB_API int32_t FrViaConvertFreeViaToConn(int32_t id, const void* component, void* in1, void* in2,
                                              void* out, int32_t cornerFlags) {
    const int32_t n1 = connCorners(in1), n2 = connCorners(in2);
    if (n1 < 2 || n1 > ConnRec::maxCorners || n2 < 2 || n2 > ConnRec::maxCorners)
        return 0;
    // Direction matters: callers must have turned the records so that in1 ends at the via and in2
    // starts there.
    if (getField(in1, ConnRec::net) != getField(in2, ConnRec::net) || !endsAt(in1, ConnEnd::To, id) ||
        !endsAt(in2, ConnEnd::From, id))
        return 0;
    if (cornerX(in1, n1 - 1) != cornerX(in2, 0) || cornerY(in1, n1 - 1) != cornerY(in2, 0))
        return 0;
    if (!(getField(component, CompRec::kindFlags) & (CompKindFreeVia | CompKindTestPoint)))
        return 0;
    const bool merge = bDontMergeConnViews == 0;
    // The result never passes the corner limit.
    if (merge ? n1 + n2 - 1 > ConnRec::maxCorners
              : (n1 + 1 > ConnRec::maxCorners || n2 + 1 > ConnRec::maxCorners))
        return 0;
    const uint8_t via = uint8_t(FrViaGetPinPadstack(id));
    const bool locked = getField(component, CompRec::state) & CompStateLocked;
    if (merge) {
        // The last corner of in1 is dropped in favour of the first of in2, which holds the layer
        // of the onward stretch. With n1 = 3 and n2 = 4, in2 lands at corners 2 to 5, giving 6 in
        // all.
        std::memcpy(out, in1, size_t(ConnRec::sizeFor(n1 - 1)));
        std::memcpy(connCornerAt(out, n1 - 1), connCornerAt(in2, 0), size_t(ConnCorner::size) * size_t(n2));
        setConnCorners(out, n1 + n2 - 1);
        setEnd(out, ConnEnd::To, getField(in2, ConnRec::toComp), getField(in2, ConnRec::toPin));
        makeJoint(out, n1 - 1, via, cornerFlags, locked);
        return 1;
    }
    // Both stay, each spanning the whole way with one unrouted stretch.
    const int16_t fromComp = getField(in1, ConnRec::fromComp), fromPin = getField(in1, ConnRec::fromPin);
    makeJoint(in1, n1 - 1, via, cornerFlags, locked);
    // Layer 0 makes the stretch from the via to the far end of in2 the unrouted one.
    cornerSet(in1, n1 - 1, ConnCorner::layer, uint8_t(0));
    // Must come before in2 is shifted below, after which index n2 - 1 would hold a different
    // corner.
    std::memcpy(connCornerAt(in1, n1), connCornerAt(in2, n2 - 1), ConnCorner::size);
    setConnCorners(in1, n1 + 1);
    setEnd(in1, ConnEnd::To, getField(in2, ConnRec::toComp), getField(in2, ConnRec::toPin));

    // Source and destination overlap, hence memmove. The via corner of in2 moves from index 0 to
    // 1, which is where makeJoint then marks it.
    std::memmove(connCornerAt(in2, 1), connCornerAt(in2, 0), size_t(ConnCorner::size) * size_t(n2));
    std::memcpy(connCornerAt(in2, 0), connCornerAt(in1, 0), ConnCorner::size);
    cornerSet(in2, 0, ConnCorner::layer, uint8_t(0));
    setConnCorners(in2, n2 + 1);
    makeJoint(in2, 1, via, cornerFlags, locked);
    setEnd(in2, ConnEnd::From, fromComp, fromPin);
    return 1;
}

} // namespace boarddb::rec
