/*
 * Gives the interactive placement code its common view of the board: parts are read and written
 * through the edit levels, so callers see them as the running edit holds them. The walks over the
 * working set, the point hits and the pad centres all rest on these reads. A footprint written to
 * the design ahead of its part is remembered in one file-wide number. A discard settles it once no
 * level is open, a commit while one still is. The remaining helpers answer for the window's mode
 * and the workspace range.
 */
#include "place_internal.h"

#include "pcb/placement/interactive/comp_ops.h"

#include "pcb/commands.h"
#include "pcb/edit/edit_context.h"
#include "pcb/settings_pages.h"

#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/errors.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <utility>

namespace pcb::place {

using namespace boarddb;

namespace {

// 0 when no copy waits. Both ways out swap it to 0 first, so a second call finds nothing to do.
int32_t pendingFootprint = 0;

// The pending copy is the design's last footprint and no stored part uses it.
bool pendingRemovable(int32_t fp) {
    // Being last means that no higher number exists for the removal to disturb. With a count of
    // 12, copy 12 can pass and copy 11 cannot; 0 fails before the header is read.
    return fp > 0 && fp == designHeader().footprintCount && CompSymNext(0, fp) == 0;
}

} // namespace

void eachLiveObstacle(int32_t last, const std::function<void(int32_t id, std::vector<uint8_t>& record)>& fn) {
    // One buffer serves the whole walk, so the callback must copy what it wants to keep: the next
    // obstacle overwrites it.
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    for (int32_t id = 1; id <= last; ++id) {
        // Only an obstacle with an entry in the edit levels can be marked deleted there; one
        // without goes straight to the read below.
        if (const int32_t at = AltFind(DbKind::Obs, id); at > 0) {
            AltView v{};
            GetAltView(at, &v);
            if (v.flags & kAltViewDelete)
                continue;
        }
        AltGet(DbKind::Obs, id, o.data());
        fn(id, o);
    }
}

void notePendingFootprint(int32_t footprint) {
    pendingFootprint = footprint;
}

void dropPendingFootprint() {
    // The number is forgotten even when nothing is deleted, so a discard must pop its levels
    // before this call: with one still open the copy stays in the design.
    const int32_t fp = std::exchange(pendingFootprint, 0);
    if (AltGetDepth() == 0 && pendingRemovable(fp))
        SymDelete(fp);
}

void pendingFootprintAtCommit() {
    const int32_t fp = std::exchange(pendingFootprint, 0);
    // The reverse of the discard: a level must be open to take the footprint's entry, which is why
    // placeCommit calls this before its last AltPop.
    if (AltGetDepth() == 0 || !pendingRemovable(fp))
        return;
    const std::vector<CompEntry> held = workingComps();
    const bool used = std::any_of(held.begin(), held.end(), [&](const CompEntry& e) {
        return (e.view.flags & kAltViewNew) && getField(altComp(e.id).data(), CompRec::footprint) == fp;
    });
    if (!used) {
        SymDelete(fp); // the copy never lands (deleted while held)
        return;
    }
    // The copy lands: its footprint becomes part of the drop's undo step, so that an undo takes
    // it away with the part and a redo brings both back. The step creates the footprint as the
    // edit holds it (a bottom part's copy mirrored in the edit, not in the design), and the
    // design's provisional copy goes. The entry is marked as a creation before the delete, so
    // the delete does not cut it from its number.
    const std::vector<uint8_t> image = altRecord(DbKind::Sym, fp, SymRec::bufferSize);
    edit::setEntryFlags(AltPut(DbKind::Sym, fp, 0, image.data()), kAltViewNew, kAltViewDelete);
    SymDelete(fp);
    // The delete took the held copy's footprint number away from it: give it back.
    for (const CompEntry& e : held) {
        if (!(e.view.flags & kAltViewNew))
            continue;
        CompBuf c{};
        AltView v = e.view;
        AltLoad(e.position, &v, c.data());
        // In a new part 0 is read as the number lost to the delete. A new part with another
        // footprint, say 7 while fp is 12, is left alone.
        if (getField(c.data(), CompRec::footprint) == fp || getField(c.data(), CompRec::footprint) == 0) {
            setField(c.data(), CompRec::footprint, int16_t(fp));
            AltStore(&v, c.data());
        }
    }
}

EngineWindow* win() {
    return engine().currentWindow;
}

DbRec designHeader() {
    DbRec h{};
    DbGet(&h);
    return h;
}

int32_t compCount() {
    return designHeader().compCount;
}

bool placementMode() {
    const EngineWindow* w = win();
    return w && (w->mode == ModePlaceReconnect || w->mode == ModePlace);
}

bool routeOrArtworkMode() {
    const EngineWindow* w = win();
    return w && (w->mode == ModeRoute || w->mode == ModeArtwork);
}

std::vector<CompEntry> workingComps() {
    std::vector<CompEntry> out;
    if (AltGetDepth() == 0)
        return out;
    for (int32_t at = 1, n = AltGetMax(); at <= n; ++at) {
        AltView v{};
        if (!GetAltView(at, &v) || v.kind != DbKind::Comp || (v.flags & kAltViewDelete))
            continue;
        out.push_back({at, v.id, v});
    }
    return out;
}

bool isFreeViaOrTestPoint(const uint8_t* c) {
    return (getField(c, CompRec::kindFlags) & (CompKindFreeVia | CompKindTestPoint)) != 0;
}

// Goes one step back through the footprint's header: copy 12 made from 5 gives 5, and a footprint
// without an origin gives itself. A number outside 1 to the design's count is returned as it is,
// with no header read.
int32_t baseFootprint(const CompBuf& c) {
    const int16_t fp = getField(c.data(), CompRec::footprint);
    if (fp <= 0 || fp > designHeader().footprintCount)
        return fp;
    uint8_t head[SymRec::storedHeadSize] = {};
    SymGetHeader(fp, head);
    const int16_t original = getField(head, SymRec::original);
    return original > 0 ? original : fp;
}

bool holdsNewComponent() {
    for (const CompEntry& e : workingComps())
        if (e.view.flags & (kAltViewNew | kAltViewCreatedToo))
            return true;
    return false;
}

bool holdsFreeViasOrTestPoints() {
    for (const CompEntry& e : workingComps())
        if (isFreeViaOrTestPoint(altComp(e.id).data()))
            return true;
    return false;
}

CompBuf altComp(int32_t id) {
    CompBuf c{};
    AltGet(DbKind::Comp, id, c.data());
    return c;
}

// AltGet receives only the pointer, so size must cover the whole record of that kind.
std::vector<uint8_t> altRecord(int32_t kind, int32_t id, int32_t size) {
    std::vector<uint8_t> r(static_cast<size_t>(size));
    AltGet(kind, id, r.data());
    return r;
}

void putComp(int32_t id, const CompBuf& c) {
    AltPut(DbKind::Comp, id, 0, c.data());
}

// Both must move together: point hits test the extents, while the commit compares the origin. With
// dx 100, extents from 50 to 250 become 150 to 350.
void shiftComp(CompBuf& c, int32_t dx, int32_t dy) {
    setField(c.data(), CompRec::x, getField(c.data(), CompRec::x) + dx);
    setField(c.data(), CompRec::y, getField(c.data(), CompRec::y) + dy);
    DbBox b = getBox(c.data(), CompRec::extents);
    b.left += dx, b.right += dx, b.bottom += dy, b.top += dy;
    setBox(c.data(), CompRec::extents, b);
}

std::vector<std::array<int32_t, 2>> padCentres(const uint8_t* c) {
    std::vector<std::array<int32_t, 2>> out;
    const int16_t fp = getField(c, CompRec::footprint);
    if (fp <= 0 || fp > designHeader().footprintCount)
        return out;
    const int n = SymPadsFromAlt(fp);
    uint8_t pad[SymPad::size];
    for (int i = 1; i <= n; ++i) {
        // Pads count from 1 and the list from 0, so pad 3 lands at index 2.
        SymGetPadFromAlt(c, i, pad);
        out.push_back({getField(pad, SymPad::x), getField(pad, SymPad::y)});
    }
    return out;
}

void eachPartHolding(int32_t x, int32_t y, const std::function<void(int32_t id, const CompBuf& c)>& fn) {
    for (int32_t id = 1, n = compCount(); id <= n; ++id) {
        const CompBuf c = altComp(id);
        if (getField(c.data(), CompRec::cluster) != 0 || getField(c.data(), CompRec::footprint) == 0)
            continue;
        const DbBox b = getBox(c.data(), CompRec::extents);
        if (x >= b.left && x <= b.right && y >= b.bottom && y <= b.top)
            fn(id, c);
    }
}

int32_t swapPartnerAt(int32_t x, int32_t y) {
    const EngineWindow* w = win();
    const int current = w ? w->layer : 1;
    int32_t best = 0;
    int16_t bestLayer = -1;
    double bestDistance = INFINITY;
    // Parts come in rising id, and the strict distance test leaves a tie with the lower id. On
    // current layer 1, part 4 on layer 2 at distance 30 is taken first, part 7 on layer 2 at 20
    // replaces it, part 9 on layer 1 at 500 replaces that, and nothing replaces part 9.
    eachPartHolding(x, y, [&](int32_t id, const CompBuf& c) {
        const DbBox b = getBox(c.data(), CompRec::extents);
        // Added in 64 bits, since two large borders of the same sign could overflow 32 before the
        // halving.
        const double d = std::hypot(double(x) - double((int64_t(b.left) + b.right) / 2),
                                    double(y) - double((int64_t(b.bottom) + b.top) / 2));
        const int16_t layer = UpCompLayer(id);
        bool take;
        if (best == 0)
            take = true;
        else if (bestLayer == current)
            take = false;
        else if (layer == current)
            take = true;
        else if (bestLayer == 0)
            take = false;
        else
            take = d < bestDistance;
        if (take)
            best = id, bestLayer = layer, bestDistance = d;
    });
    return best;
}

int64_t workspaceReach() {
    const DbRec h = designHeader();
    const bool metric = (h.flags & DbFlagMetric) != 0;
    // The largest coordinate the design's units hold (as the workspace settings judge a fit),
    // in inches or millimetres.
    static const double limits[3][2] = {
        {279.6202666666667, 16777.216}, {69.90506666666667, 1677.7216}, {83.33333333333334, 800.0}};
    // Column 1 is in millimetres, so it is divided by 25.4 and both columns end in inches. A
    // metric limit of 800 is about 31.5 inches, which at 0.00001 inch per base unit gives a reach
    // of about 3,149,606.
    const double limit = limits[WorkspaceKind(metric, h.resolution)][metric ? 1 : 0] / (metric ? 25.4 : 1.0);
    // Negated so that a NaN is caught along with zero and negative scales.
    if (!(h.inchesPerBase > 0))
        return INT32_MAX;
    // Capped before the conversion, because casting a double too large for the integer type is
    // undefined.
    return int64_t(std::min(limit / h.inchesPerBase, double(INT32_MAX)));
}

bool inWorkspace(int64_t left, int64_t bottom, int64_t right, int64_t top) {
    const int64_t r = workspaceReach();
    return left >= -r && right <= r && bottom >= -r && top <= r;
}

std::string compName(const uint8_t* c) {
    // Building a std::string from a null pointer is undefined, so a null name becomes an empty
    // one.
    const char* s = NameStr(getField(c, CompRec::name));
    return s ? s : "";
}

} // namespace pcb::place
