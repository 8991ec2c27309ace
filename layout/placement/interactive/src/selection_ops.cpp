// Placement commands on the working set: rotate, mirror, side by layer, fix or lock, unplace.
#include "pcb/placement/interactive/selection_ops.h"

#include "pcb/placement/interactive/comp_drag.h"
#include "pcb/placement/interactive/comp_tool.h"
#include "pcb/placement/interactive/place_commit.h"
#include "pcb/placement/interactive/place_mode.h"
#include "pcb/placement/batch_place.h"
#include "pcb/placement/placer_text.h"
#include "place_internal.h"

#include "pcb/angle_text.h"
#include "pcb/commands.h"
#include "pcb/messages.h"
#include "pcb/placement/net_pairs.h"
#include "pcb/program_ini.h"

#include "boarddb/components.h"
#include "boarddb/conn_edit.h"
#include "boarddb/database.h"
#include "boarddb/conn_rec.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/mirror.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/ps_rec.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace pcb::place {

using namespace boarddb;

namespace {

// Entries that the edit adds or deletes are passed over by the rotation, the mirror and the final
// shift. fixOrLock() and the side test in sideByLayer() do not ask this.
bool eligible(const CompEntry& e) {
    return !(e.view.flags & (kAltViewNew | kAltViewDelete));
}

// The pads' box of the eligible components (for rotation: placed, unclustered ones only).
struct Ref {
    // The bounds start inverted, so the first point added sets both minimum and maximum, and any()
    // can tell an empty box by minX still holding its start value.
    int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
    bool any() const { return minX != INT64_MAX; }
    void add(int64_t x, int64_t y) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
};

// The extents of a part with the board boxes of the obstacles it owns (as the edit holds them;
// those the edit deletes left out): the body a flip turns over.
DbBox extentsWithOwned(const CompBuf& c, int32_t id) {
    DbBox b = getBox(c.data(), CompRec::extents);
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    for (int32_t obs = ObsCompFirst(id); obs > 0; obs = ObsNext(obs)) {
        // AltFind gives the obstacle's place in the edit, 0 when the edit does not hold it. Only a
        // held one can carry the delete flag; the others are measured as stored.
        if (const int32_t at = AltGetDepth() > 0 ? AltFind(DbKind::Obs, obs) : 0) {
            AltView v{};
            if (GetAltView(at, &v) && (v.flags & kAltViewDelete))
                continue;
        }
        AltGet(DbKind::Obs, obs, o.data());
        // An obstacle names its part by the negative id: those of part 12 have owner -12. One
        // without corners has no box to add.
        if (getField(o.data(), ObsRec::owner) != -id || getField(o.data(), ObsRec::cornerCount) < 1)
            continue;
        // A part's obstacles are kept in its own frame: placed by its origin and turn.
        ObsRotate(o.data(), getField(c.data(), CompRec::x), getField(c.data(), CompRec::y),
                  getField(c.data(), CompRec::rotation));
        ObsCalcMinMax(o.data());
        const DbBox e = getBox(o.data(), ObsRec::extents);
        b = DbBox{std::min(b.left, e.left), std::min(b.bottom, e.bottom), std::max(b.right, e.right),
                  std::max(b.top, e.top)};
    }
    return b;
}

// Unplaced parts are left out in either case, since where they lie says nothing about the group. A
// part with pads counts by its pad centres, not by its body.
Ref padBox(bool forRotation) {
    Ref r;
    for (const CompEntry& e : workingComps()) {
        if (!eligible(e))
            continue;
        const CompBuf c = altComp(e.id);
        if (getField(c.data(), CompRec::state) & CompStateUnplaced)
            continue;
        if (forRotation && getField(c.data(), CompRec::cluster) != 0)
            continue;
        const auto pads = padCentres(c.data());
        // Without pads, only the lower left corner of the body counts: a box from (10, 20) to (50,
        // 60) adds just the point (10, 20).
        if (pads.empty()) {
            const DbBox b = extentsWithOwned(c, e.id);
            r.add(b.left, b.bottom);
            continue;
        }
        for (const auto& p : pads)
            r.add(p[0], p[1]);
    }
    return r;
}

// Mode 1 gives the middle of the pad box, any other mode its lower left corner. With x from 100 to
// 301 that is 200 or 100. When no part counts, the point is (0, 0).
std::array<int64_t, 2> referencePoint(int mode) {
    const Ref r = padBox(true);
    if (!r.any())
        return {0, 0};
    if (mode == 1)
        return {r.minX + (r.maxX - r.minX) / 2, r.minY + (r.maxY - r.minY) / 2};
    return {r.minX, r.minY};
}

// (dx, dy) turned by the increment in arc minutes; quarter turns are exact.
std::array<int64_t, 2> turn(int64_t dx, int64_t dy, int increment) {
    // The remainder keeps the sign of the increment, so a negative one gets a full turn added:
    // -5400 becomes 16200 and still meets its exact case below.
    increment %= 21600;
    if (increment < 0)
        increment += 21600;
    switch (increment) {
    case 0:
        return {dx, dy};
    case 5400:
        return {-dy, dx};
    case 10800:
        return {-dx, -dy};
    case 16200:
        return {dy, -dx};
    // 10800 arc minutes are half a turn, hence the divisor. The casts cut towards zero: (100, 0)
    // turned by 2700 gives 70.71 on both axes and is stored as (70, 70).
    default: {
        const double a = increment * M_PI / 10800;
        return {int64_t(double(dx) * std::cos(a) - double(dy) * std::sin(a)),
                int64_t(double(dy) * std::cos(a) + double(dx) * std::sin(a))};
    }
    }
}

// Sums are made in 64 bits and held at the ends of the 32-bit range here, so a part pushed too far
// stops at the limit instead of wrapping to the opposite side.
int32_t clamp32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The extents of the record as its pads now place it (the store computes them again on install).
void recomputeExtents(CompBuf& c) {
    // CompIsOffBoard is called for the extents it writes into the record; its answer is not used.
    // A part without a footprint keeps the extents it had.
    if (getField(c.data(), CompRec::footprint) > 0)
        CompIsOffBoard(c.data());
}

// Moves the eligible parts by one common offset, clustered and unplaced ones too, although
// padBox() left those out when the offset was measured.
void shiftEligible(int64_t dx, int64_t dy) {
    if (dx == 0 && dy == 0)
        return;
    for (const CompEntry& e : workingComps()) {
        if (!eligible(e))
            continue;
        CompBuf c = altComp(e.id);
        setField(c.data(), CompRec::x, clamp32(getField(c.data(), CompRec::x) + dx));
        setField(c.data(), CompRec::y, clamp32(getField(c.data(), CompRec::y) + dy));
        recomputeExtents(c);
        putComp(e.id, c);
    }
}

} // namespace

// Ends a command that began with AltPush(): the pop at the end belongs to that push, so a caller
// must have opened a level. The pairs and the selection are rebuilt before it, while the command's
// level is still open.
void afterSelectionChange() {
    PlaceState& st = placeState();
    if (st.open) {
        placement::PairInit();
        // The drag's origin moves to its present place, so the offset already dragged is not
        // applied a second time to the rebuilt selection.
        st.originX = st.dragX;
        st.originY = st.dragY;
        selectionRebuild();
        placement::PairSelect(st.selected);
    }
    AltPop(1);
}


// Turns each part about a common reference point, then shifts the group so that this point lies
// where it was. Pads at (0, 0) and (100, 0) turned by 10800 in mode 0 land on (0, 0) and (-100,
// 0); the lower left corner is now (-100, 0), so a shift of 100 brings the group back onto its old
// place.
void UpRotate(int mode) {
    AltPush();
    const auto before = referencePoint(mode);
    const std::vector<CompEntry> comps = workingComps();
    for (auto it = comps.rbegin(); it != comps.rend(); ++it) {
        if (!eligible(*it))
            continue;
        CompBuf c = altComp(it->id);
        const int16_t old = getField(c.data(), CompRec::rotation);
        const int16_t next = RotateByIncrement(old);
        // A step past the full turn makes the difference negative: from 16200 to 0 it is -16200,
        // and adding 21600 gives the 5400 really turned.
        int increment = next - old;
        if (increment < 0)
            increment += 21600;
        const auto d = turn(int64_t(getField(c.data(), CompRec::x)) - before[0],
                            int64_t(getField(c.data(), CompRec::y)) - before[1], increment);
        setField(c.data(), CompRec::x, clamp32(before[0] + d[0]));
        setField(c.data(), CompRec::y, clamp32(before[1] + d[1]));
        // A free via or test point travels round the reference point with the group but keeps
        // rotation 0 itself.
        setField(c.data(), CompRec::rotation, isFreeViaOrTestPoint(c.data()) ? int16_t(0) : next);
        recomputeExtents(c);
        putComp(it->id, c);
    }
    // Measured again from the records just put, so it must come after the loop.
    const auto after = referencePoint(mode);
    shiftEligible(before[0] - after[0], before[1] - after[1]);
    afterSelectionChange();
}

// Flips each part in place, about the vertical centre line of its own body, not about the middle
// of the group. Ids in `leaveOut` stay untouched; null leaves out none.
void UpMirror(const std::vector<int32_t>* leaveOut) {
    AltPush();
    for (const CompEntry& e : workingComps()) {
        if (!eligible(e) ||
            (leaveOut && std::find(leaveOut->begin(), leaveOut->end(), e.id) != leaveOut->end()))
            continue;
        CompBuf c = altComp(e.id);
        // The box must fit the record as it stands now, because the centre line is taken from it
        // before the flip.
        recomputeExtents(c);
        const DbBox b = extentsWithOwned(c, e.id);
        const int64_t centre = int64_t(b.left) + (int64_t(b.right) - b.left) / 2;
        if (!isFreeViaOrTestPoint(c.data())) {
            // MirrorComp takes the id, not this buffer, so the record is put first and read back
            // afterwards; going on with the old copy would undo the flip at the last putComp. Free
            // vias and test points skip this and only have their origin reflected.
            putComp(e.id, c);
            MirrorComp(e.id, 1);
            c = altComp(e.id);
        }
        // Reflects the origin about the centre line: with a body from 100 to 300 the centre is
        // 200, and an origin at 150 goes to 250.
        setField(c.data(), CompRec::x, clamp32(2 * centre - getField(c.data(), CompRec::x)));
        recomputeExtents(c);
        putComp(e.id, c);
    }
    afterSelectionChange();
}

// Brings the working set to the side of the given layer. Only the exact nicknames TOP and BOT name
// a side; any other, or none, returns 0 and changes nothing.
int sideByLayer(int layer) {
    uint8_t lev[LevRec::size];
    LevGet(layer, lev);
    const char* stored = NameStr(getField(lev, LevRec::nickname));
    const std::string name = stored ? stored : "";
    const bool top = name == "TOP", bottom = name == "BOT";
    if (!top && !bottom)
        return 0;
    std::vector<int32_t> already;
    for (const CompEntry& e : workingComps()) {
        const bool mirrored = getField(altComp(e.id).data(), CompRec::state) & CompStateMirrored;
        // For BOT the mirrored parts are already right, for TOP the unmirrored ones. They go to
        // UpMirror() as left out, since a flip would take them to the wrong side.
        if (mirrored == bottom)
            already.push_back(e.id);
    }
    UpFinish(4);
    UpMirror(&already);
    UpFinish(3);
    return 1;
}

// Only sets the bit and keeps the other state bits, so repeating the command does not release a
// part. Any command other than cmd::Fix locks.
void fixOrLock(int command) {
    const uint16_t bit = command == cmd::Fix ? CompStateFixed : CompStateLocked;
    for (const CompEntry& e : workingComps()) {
        CompBuf c = altComp(e.id);
        setField(c.data(), CompRec::state, uint16_t(getField(c.data(), CompRec::state) | bit));
        putComp(e.id, c);
    }
}

namespace {
// The done mark of a routing sweep's pass word.
constexpr int16_t kRoutePassDone = 0x2000;
} // namespace

int UnplaceWorkingSet() {
    if (AltGetDepth() == 0 || workingComps().empty()) {
        UMessageInfo(placement::placerText(52104));
        return 0;
    }
    // Inner levels are closed into the outermost one, so that the spread and the repaired
    // connections share one level, which the later AltPop(1) ends.
    while (AltGetDepth() > 1)
        AltPop(1);
    CompAutoSpreadAlt();
    associatedConnections();
    // The connections of the held parts: unrouted, their ends on the pads where they went.
    repairConnections(true);
    UNotifyPanes(30050);
    AltPop(1);
    // The batch runs every enabled placement pass again ...
    uint8_t ps[PsRec::size];
    PsGet(ps);
    // Entry 0 is not touched. Just the done bit is cleared, whether or not the pass is enabled;
    // the other bits of the word stay.
    for (int pass = 1; pass <= 11 && pass < PsRec::passCount; ++pass) {
        uint8_t* flags = element(ps, PsRec::passFlags, pass);
        setField(flags, RecField<int16_t>{0}, int16_t(getField(flags, RecField<int16_t>{0}) & ~placement::PlacePassDone));
    }
    PsPut(ps);
    // ... and every enabled pass of each routing sweep.
    DbRec h = designHeader();
    // SfGet and SfPut take no sweep number: the header's strategyIndex selects it, so the header
    // is stored before each read and the old index put back after the loop.
    const uint8_t sweepWas = h.strategyIndex;
    for (uint8_t sweep = 1; sweep <= 8; ++sweep) {
        h.strategyIndex = sweep;
        DbPut(&h);
        uint8_t sf[SfRec::size];
        SfGet(sf);
        for (int pass = 0; pass < SfRec::passCount; ++pass) {
            uint8_t* word = element(sf, SfRec::passWords, pass);
            setField(word, RecField<int16_t>{0}, int16_t(getField(word, RecField<int16_t>{0}) & ~kRoutePassDone));
        }
        SfPut(sf);
    }
    // Read afresh, so that restoring the index does not write back an older copy of the other
    // header fields.
    h = designHeader();
    h.strategyIndex = sweepWas;
    DbPut(&h);
    if (EngineWindow* w = win()) {
        w->operationActive = 1;
        engine().toolCallback = nullptr;
    }
    placeState().count = 0;
    uigraph_sendCommand(cmd::Cancel);
    return 1;
}

int UnplaceAll() {
    // The board's extents: those of its outlines.
    int64_t l = INT64_MAX, b = INT64_MAX, r = INT64_MIN, t = INT64_MIN;
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    for (int32_t id = ObsBoardFirst(); id > 0; id = ObsNext(id)) {
        AltGet(DbKind::Obs, id, o.data());
        if (getField(o.data(), ObsRec::obsKind) != ObsKindBoardOutline)
            continue;
        ObsCalcMinMax(o.data());
        const DbBox e = getBox(o.data(), ObsRec::extents);
        l = std::min<int64_t>(l, e.left), b = std::min<int64_t>(b, e.bottom);
        r = std::max<int64_t>(r, e.right), t = std::max<int64_t>(t, e.top);
    }
    // Still inverted when no outline was found. This is tested before Cancel is sent, so a running
    // tool is not disturbed for nothing.
    if (l > r || b > t) {
        UMessageInfo("The design has no board outline.");
        return 0;
    }
    uigraph_sendCommand(cmd::Cancel);
    // The pick fills the working set that UnplaceWorkingSet() reads; if it fails, nothing is
    // unplaced.
    if (areaPick(int32_t(l), int32_t(b), int32_t(r), int32_t(t)) != 1)
        return 0;
    return UnplaceWorkingSet();
}

} // namespace pcb::place
