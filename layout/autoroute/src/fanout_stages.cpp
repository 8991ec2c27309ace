/*
 * Searches a short route from a pad to a via and puts it on the pad's connection. FanoutFindPath
 * gathers pad, net, layer and spacings into an EscapeWork, then hands the via padstacks one by one
 * to disperseOneViaType, which walks stages, rows and sides. DisperseTryDirs picks directions,
 * DisperseBuild places the via and its bends, and the first candidate that accept passes goes into
 * the caller's EscapeRec and ends the search. The steps in the EscapeWork change from stage to
 * stage and start anew for each via type. Installing is a separate call, FanoutInstallEscape.
 */
#include "pcb/autoroute/fanout_stages.h"

#include "autoroute_internal.h"

#include "pcb/route/clearance.h"
#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_hooks.h"
#include "pcb/route/route_mode.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numeric>

namespace pcb {

using namespace boarddb;
using namespace autoroute_detail;

namespace {

// Nonzero runs stages 0 to 5 for a via type, zero goes straight to stage 5.
int32_t stageSwitch = 1;

constexpr int kAllDirs = kEscapeDown | kEscapeLeft | kEscapeUp | kEscapeRight;

// One escape search: the pad, its net and the steps of the via type being tried.
struct EscapeWork {
    // The caller's record, not owned. Its pad, layer and width are inputs to the search; path and
    // via are replaced only when a candidate is accepted.
    EscapeRec* out = nullptr;
    FanoutSearchSettings settings;
    PadExtent extent;
    int padstack = 0;
    int obj = 0;                 // the router object of the pad's connection
    int net = 0;
    int pads = 0;                // of the footprint
    bool netAttr = false;        // the net has an attribute of key 12 on some layer
    // False once a fan-out direction switch has narrowed the legal directions; a two-pad footprint
    // sets it back to true.
    bool unblocked = true;
    // These stay 0 when the routing map has no entry for the escape layer.
    int32_t spacingPadTrack = 0, spacingTrackVia = 0, spacingViaPad = 0, spacingViaVia = 0;
    EscapeSteps steps;
};

int32_t nearestTo(int32_t v, int32_t g) {
    if (g <= 0)
        return v;
    // A value halfway between two grid lines goes to the lower one: with grid 10, 15 gives 10, 16
    // gives 20 and -5 gives -10.
    const int32_t r = ((v % g) + g) % g;
    return r * 2 > g ? v - r + g : v - r;
}

// The unit step of a direction and the unit step across it.
void dirVectors(int dir, int* dx, int* dy, int* ax, int* ay) {
    *dx = dir == kEscapeLeft ? -1 : dir == kEscapeRight ? 1 : 0;
    *dy = dir == kEscapeDown ? -1 : dir == kEscapeUp ? 1 : 0;
    *ax = *dy != 0 ? 1 : 0;
    *ay = *dx != 0 ? 1 : 0;
}

// The distance from the pad to the edge of the component's pad extent in a direction.
int32_t spanToEdge(const PadExtent& e, int dir, int32_t px, int32_t py) {
    switch (dir) {
    case kEscapeDown: return py - e.minY;
    case kEscapeLeft: return px - e.minX;
    case kEscapeUp: return e.maxY - py;
    case kEscapeRight: return e.maxX - px;
    default: return 0;
    }
}

bool pathClear(const EscapeWork& e, const std::vector<std::pair<int32_t, int32_t>>& path, int via) {
    const EscapeRec& r = *e.out;
    for (const auto& [x, y] : path)
        if (!cellInArea(cellX(x), cellY(y)))
            return false;
    for (size_t k = 0; k + 1 < path.size(); ++k)
        if (GatherIsEmpty(Seg{path[k].first, path[k].second, path[k + 1].first, path[k + 1].second}, ClassTrack, r.layer,
                          r.width / 2, e.obj, 0) != 1)
            return false;
    // The track is tested on the escape layer alone, but the via on each routable layer where its
    // padstack has copper, as a segment of no length.
    const auto& [vx, vy] = path.back();
    for (int l = 1; l <= header().layerCount; ++l)
        if (layerRoutable(l) && padHalf(via, l) && GatherIsEmpty(Seg{vx, vy, vx, vy}, ClassVia, l, padHalf(via, l), e.obj, 0) != 1)
            return false;
    return true;
}

bool escapeConnection(const EscapeRec& e, ConnBuffer& c, int32_t* connOut, int* objOut);

// A candidate is taken when its copper is clear in the routing map and the connection with the
// escape passes the working-set check, as its installation will ask.
bool accept(EscapeWork& e, std::vector<std::pair<int32_t, int32_t>> path, int via, int dir, int stage, int row) {
    // The map test comes first and drops a blocked candidate before a connection is built for it.
    // The trial is a copy, so a refused candidate leaves the record as it was for the next one.
    if (!pathClear(e, path, via))
        return false;
    EscapeRec trial = *e.out;
    trial.via = via, trial.dir = dir, trial.stage = stage, trial.row = row;
    trial.viaX = path.back().first, trial.viaY = path.back().second;
    trial.path = std::move(path);
    ConnBuffer c;
    int32_t conn = 0;
    int obj = 0;
    if (!escapeConnection(trial, c, &conn, &obj))
        return false;
    // The connection is put into an edit level of its own just for the check. The level is popped
    // whether the check passed or not, which keeps pushes and pops balanced over the many
    // candidates of a search.
    AltPush();
    AltPut(DbKind::Conn, conn, obj, c.data());
    const bool passed = RouteInstallCheck() == 1;
    AltPop(0);
    if (passed)
        *e.out = std::move(trial);
    return passed;
}

// Builds and checks the escape of the pad in direction `dir` at `row` with the lateral value
// `lateral` (-1, 0, +1); 1 with the path in the escape record. A via of the net near the planned
// one is taken instead (a via of another padstack there refuses the escape); without one, stage
// 0 finds nothing and the stages up to 3 keep the via within `limitAcross` of the pad's line.
// `options` 0x100 puts the via at the design's longest escape, row pitches back.
int DisperseBuild(EscapeWork& e, int via, int dir, int row, int lateral, int32_t span, int stage, int32_t limitAcross,
                  int options) {
    EscapeRec& r = *e.out;
    const EscapeSteps& s = e.steps;
    int dx = 0, dy = 0, ax = 0, ay = 0;
    dirVectors(dir, &dx, &dy, &ax, &ay);
    const int32_t px = r.padX, py = r.padY;
    // Along the escape: how far the via stands from the pad.
    int64_t t = 0;
    // Up to stage 2 the run is measured from the edge of the pad extent, in stage 3 from the pad,
    // and later in plain row pitches. With span 300, both spacings 10 and both steps 25, row 0
    // gives 320 and row 1 gives 345; stage 3 gives 35 for row 1, and stage 4 gives 50 for row 2.
    // Row 0 of the last stages gives 0, which EscapeViaAlong raises to the distance that clears
    // the pad.
    if (stage < 3)
        t = int64_t(span) + e.spacingPadTrack + e.spacingTrackVia + int64_t(row - 1) * s.rowPitch + s.lateralGrid;
    else if (stage == 3)
        t = int64_t(e.spacingTrackVia) + int64_t(row - 1) * s.rowPitch + s.lateralGrid;
    else
        t = int64_t(row) * s.rowPitch;
    const int64_t along0 = dx ? px : py;
    const int dirSign = dx ? dx : dy;
    int64_t along = 0;
    if (!EscapeViaAlong(s, along0, dirSign, t, int64_t(padHalf(e.padstack, r.layer)) + e.spacingViaPad + s.viaPad, row,
                        e.settings.maxLength, options, &along))
        return 0;
    // Snapping to the via grid has moved the via, so the run is taken again; the bends below are
    // measured on it.
    t = std::llabs(along - along0);
    // Across the escape.
    const int32_t w0 = ax ? px : py;
    int64_t w = w0;
    // Stages 4 and 5 shift the via as far across as it runs out, which makes a diagonal; stage 3
    // shifts it by one row pitch.
    if (stage > 3)
        w = w0 + int64_t(lateral) * t;
    else if (stage == 3)
        w = w0 + int64_t(lateral) * s.rowPitch;
    else {
        // The lower stages choose a line of the lateral grid beside the pad: with grid 25 and the
        // pad at 110, lateral +1 gives 125, -1 gives 100 and 0 the nearest, 100.
        const int32_t g = std::max(s.lateralGrid, 1);
        const int32_t m = ((w0 % g) + g) % g;
        if (lateral >= 1)
            w = int64_t(lateral) * g + w0 - m;
        else if (lateral < 0)
            w = int64_t(w0) - int64_t(g) * (lateral + 1) - m;
        else
            w = nearestTo(w0, g);
    }
    // The via grid has the last word, so even lateral 0 can end off the pad's line and need a
    // bend. The clamp keeps nearestTo from overflowing.
    w = nearestTo(int32_t(std::clamp<int64_t>(w, INT32_MIN / 2, INT32_MAX / 2)), s.viaGrid);
    int32_t vx = int32_t(ax ? w : along), vy = int32_t(ax ? along : w);
    // The limit is on the straight distance from pad to via, not on the length of the track. It is
    // tested after the shift across, which lengthens that distance.
    if (e.settings.maxLength > 0 && std::hypot(double(vx) - px, double(vy) - py) > e.settings.maxLength)
        return 0;
    // Fan-out keeps its vias where the direction switches allow them.
    const bool inside = vx > e.extent.minX && vx < e.extent.maxX && vy > e.extent.minY && vy < e.extent.maxY;
    if (r.mode == 0 && ((inside && !e.settings.under) || (!inside && !e.settings.outside)))
        return 0;
    // A via already there: the net's via of this padstack is shared, another refuses the escape.
    int other = 0;
    // DisperseViaNear overwrites the point it is given, so it works on copies; when the via it
    // finds is not ahead of the pad, the planned position still stands.
    int32_t nx = vx, ny = vy;
    bool reused = false;
    if (DisperseViaNear(r.layer, r, e.net, via, e.steps.viaPad + e.spacingViaVia, e.obj, &other, &nx, &ny)) {
        if (other)
            return 0;
        const int64_t a = dx ? nx : ny;
        // Only a via ahead of the pad, not on it, carries the escape.
        if ((a - along0) * dirSign > 0) {
            // From here the run and the line across are those of the existing via, which need not
            // lie on the via grid. The sideways limit below does not apply to it.
            reused = true;
            vx = nx, vy = ny;
            along = a;
            t = std::llabs(along - along0);
            w = ax ? vx : vy;
        }
    }
    if (!reused && (stage < 1 || !EscapeShiftAllowed(stage, limitAcross, std::llabs(w - w0))))
        return 0;
    const int64_t shift = std::llabs(w - w0);
    // A via straight ahead has one possible path, so its answer is final for this row and
    // direction.
    if (shift == 0)
        return accept(e, {{px, py}, {vx, vy}}, via, dir, stage, row) ? 1 : 0;
    // Bent escapes, up to five tries: one 45-degree bend where the lateral shift fits in the run,
    // a bend at the via's own distance, then jogs across beside the pad, moving outward.
    const int32_t minStep = std::max(s.minStep, 1);
    // The nearest distance at which a track may run across beside the pad: half the pad, half the
    // track and the spacing, rounded up to the fine step.
    const int32_t jogBase = roundUpTo(padHalf(e.padstack, r.layer) + r.width / 2 + e.spacingPadTrack, minStep);
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::vector<std::pair<int32_t, int32_t>> path{{px, py}};
        if (attempt == 0) {
            // With a run of 100 and a shift of 30 the track goes straight for 70 and then
            // diagonally 30 by 30. A shift as long as the run leaves no straight part, so it is
            // passed over. Stages 0 and 1 make this bend in row 0 only.
            if ((row != 0 && stage < 2) || shift >= t)
                continue;
            const int64_t bendT = t - shift;
            path.emplace_back(int32_t(px + dx * bendT), int32_t(py + dy * bendT));
        } else if (attempt == 1) {
            // Straight out to the via's distance, then across at a right angle.
            path.emplace_back(int32_t(px + dx * t), int32_t(py + dy * t));
        } else {
            // With base 40 and lateral grid 24, the three jogs stand at 40, 98 and 88 from the
            // pad. One at or past the via is skipped, since the path would have to come back.
            const int64_t jogT = jogBase + int64_t(attempt - 2) * s.lateralGrid + ((attempt & 1) ? s.lateralGrid * 17 / 12 : 0);
            if (jogT >= t)
                continue;
            const int32_t bx = int32_t(px + dx * jogT), by = int32_t(py + dy * jogT);
            path.emplace_back(bx, by);
            // Three segments result: out to the jog, across to the via's line, then on to the via.
            path.emplace_back(ax ? int32_t(w) : bx, ax ? by : int32_t(w));
        }
        path.emplace_back(vx, vy);
        if (accept(e, std::move(path), via, dir, stage, row))
            return 1;
    }
    return 0;
}

// The four directions in the order 1, 4, 16, 64, each tried when the rules of the stage allow
// it; 1 when one gave an escape.
int DisperseTryDirs(EscapeWork& e, int via, int pref, int stage, int legal, int unblockedDirs, int row, int side,
                    int options = 0) {
    const EscapeRec& r = *e.out;
    const bool N = e.netAttr, U = e.unblocked;
    const int M = e.steps.oneDirection ? 1 : 0;
    for (int d : {kEscapeDown, kEscapeLeft, kEscapeUp, kEscapeRight}) {
        const bool isLegal = (legal & d) != 0, isPref = (pref & d) != 0;
        bool tried = false;
        // A preferred direction is tried at once, except for a net with the attribute: there it
        // waits until stage 5, unless the footprint has one escape direction and this is a centre
        // row.
        if (isLegal && (unblockedDirs & d) && isPref)
            tried = !(N && stage != 5 && (M != 1 || side != 0));
        else {
            // For a legal direction that is not preferred, the three parts together come to this:
            // without the net attribute it is passed over in stage 1 and in the side rows of stage
            // 2, and it is tried in all other cases.
            const bool a = isPref || !isLegal || !N;
            const bool b = !isLegal || stage == 1 || (stage == 2 && side != 0);
            const bool c = !U || (stage != 0 && (M != 1 || stage < 2 || side != 0) && stage != 5);
            tried = !(a && b && c);
        }
        // An illegal direction can come out of the rule above as tried, so legality is asked once
        // more.
        if (!tried || !isLegal)
            continue;
        // Side +1 is searched before -1, so the sign is turned to make the first try lean to the
        // preferred side: escaping downward with left preferred, side +1 becomes lateral -1,
        // toward smaller x.
        int lateral = side;
        if (d == kEscapeDown || d == kEscapeUp)
            lateral = (pref & kEscapeLeft) ? -side : side;
        else
            lateral = (pref & kEscapeDown) ? -side : side;
        if (DisperseBuild(e, via, d, row, lateral, spanToEdge(e.extent, d, r.padX, r.padY), stage,
                          EscapeSideLimit(e.extent, d, e.steps.lateralGrid), options))
            return 1;
    }
    return 0;
}

bool padsInOneRow(const std::vector<PadPoint>& pads) {
    // A single pad forms no row; with more, the coordinates must agree exactly.
    if (pads.size() < 2)
        return false;
    const bool sameY = std::all_of(pads.begin(), pads.end(), [&](const PadPoint& p) { return p.y == pads.front().y; });
    const bool sameX = std::all_of(pads.begin(), pads.end(), [&](const PadPoint& p) { return p.x == pads.front().x; });
    return sameX || sameY;
}

// One via type: its steps, then the stages; 1 with an escape in the record.
int disperseOneViaType(EscapeWork& e, int via) {
    EscapeRec& r = *e.out;
    trace("disperseOneViaType:  V%d", via);
    EscapeSteps& s = e.steps;
    // Put back on each failing way out, because the stages below change the steps in place.
    const EscapeSteps kept = s;
    int32_t dxc = 0, dyc = 0;
    const int pref0 = DisperseSide(e.extent, r.padX, r.padY, r.mode, &dxc, &dyc);
    int pref = pref0;
    int legal = kAllDirs;
    const int unblockedDirs = kAllDirs; // no pad rotation rule blocks a direction
    e.unblocked = true;
    if (r.mode == 0) {
        // Outside off leaves only the directions that are not outward, under off only the outward
        // ones. Both off would leave none; fanoutSearchSettings prevents that by reading it as
        // both on.
        if (!e.settings.outside)
            e.unblocked = false, legal &= ~pref;
        if (!e.settings.under)
            e.unblocked = false, legal &= pref;
    }
    trace("disperseOneViaType: nonBlockedDir=%d, unblocked == %d", unblockedDirs, int(e.unblocked));
    trace("disperseOneViaType: legalDir=%d", legal);
    s.viaPad = padHalf(via, r.layer);
    // Without a via grid in the header the fine step serves for vias too. The fine step is then
    // held to at most the via step.
    s.viaStep = header().viaGrid > 0 ? header().viaGrid : s.minStep;
    s.minStep = std::min(s.minStep, s.viaStep);
    s.rowPitch = s.lateralGrid = s.viaStep;
    const std::vector<PadPoint> pads = padCentres(r.comp);
    s.singleRow = padsInOneRow(pads);
    // The floor of 1 matters because the pitch is a divisor below, and it is 0 when the footprint
    // has no second pad position.
    const int32_t pinPitch = std::max(NearestPadDist(r.comp, r.padX, r.padY, 0), 1);
    if (s.singleRow && e.pads != 2) {
        // The division drops its remainder before doubling: pitch 100 with via step 30 gives 3 and
        // so 6 extra rows.
        s.extra = int(int64_t(pinPitch) / std::max(s.viaStep, 1) * 2);
    } else if (e.pads < 8 || e.netAttr) {
        s.oneDirection = e.pads == 2;
        // Three times the whole via steps in one via plus its spacing: spacing 8, via half 12 and
        // step 10 give 32/10, so 3, and 9 extra rows.
        s.extra = int((int64_t(e.spacingTrackVia) + 2 * int64_t(s.viaPad)) / std::max(s.viaStep, 1) * 3);
        trace("disperseOneViaType: (pads <= 7) stepSize == %ld, extraSteps == %d", long(s.viaStep), s.extra);
    } else {
        // Spacing 8, pad half 10, via half 12 and via step 25 make 30, rounded up to 50 and
        // doubled to a row pitch of 100. When the fine step is smaller than the via step, the row
        // pitch stays one via step.
        if (s.minStep >= s.viaStep)
            s.rowPitch = 2 * roundUpTo(e.spacingTrackVia + padHalf(e.padstack, r.layer) + s.viaPad, s.viaStep);
        // Counts the pin pitches that fit inside one row pitch, an exact fit not included: row
        // pitch 100 gives 1 for pin pitch 50 and 2 for 40. From 2 on, the lateral grid is widened
        // by room for a pad and its spacing.
        s.extra = int((int64_t(s.rowPitch) - 1) / pinPitch);
        trace("disperseOneViaType: (pads > 7) stepSize == %ld", long(s.rowPitch));
        trace("    pinPitch == %ld, extraSteps == %d", long(pinPitch), s.extra);
        if (s.extra > 1) {
            s.lateralOffset = roundUpTo(e.spacingTrackVia + 2 * padHalf(e.padstack, r.layer), s.minStep);
            s.lateralGrid = roundUpTo(s.rowPitch + s.lateralOffset, s.viaStep);
        }
    }
    // Bounds the search: no row loop below runs over more than 80 rows.
    s.extra = std::clamp(s.extra, 0, 64);
    if (s.oneDirection) {
        // One escape direction: the main outward side of the pad.
        pref = dyc >= dxc ? (pref0 & (kEscapeDown | kEscapeUp)) : (pref0 & (kEscapeLeft | kEscapeRight));
        if (!pref)
            pref = pref0;
        e.unblocked = true;
    }
    uint8_t pad[SymPad::size], loc[CompPadLocRec::size];
    CompPadLoc(r.comp, r.pin, r.layer, pad, loc);
    const int32_t padSize = 2 * padHalf(e.padstack, r.layer);
    s.viaGrid = EscapeViaGrid(s.minStep, s.viaStep, padSize, padSize);
    // Only this via type is given up; the caller goes on with the next. The message stays in the
    // record and is cleared if a later via type succeeds.
    if (s.viaGrid == 0) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "The escape via grid of pad %d of component %d does not fit in the board's coordinates: via %d "
                      "is not tried",
                      r.pin, r.comp, via);
        r.message = text;
        s = kept;
        return 0;
    }
    // Each stage starts from these values, so the scaling done in one stage does not build up in
    // the next.
    const int32_t rowPitch0 = s.rowPitch, lateral0 = s.lateralGrid;
    for (int stage = e.settings.stages ? 0 : 5; stage <= 5; ++stage) {
        s.rowPitch = rowPitch0, s.lateralGrid = lateral0;
        // Stage 0 only looks for vias to share, and four times the pitch lets the same number of
        // rows reach further out. A footprint in a single row loses this again just below.
        if (stage == 0 && s.oneDirection)
            s.rowPitch = rowPitch0 * 4;
        if (s.singleRow)
            s.rowPitch = s.lateralGrid = s.viaStep;
        if (stage == 4)
            s.lateralGrid *= s.rowPitch == s.viaStep ? 4 : 2;
        // The last stage uses a pitch the earlier ones did not start from: twice the via step
        // where they used the via step, and the via step itself where they used a wider one.
        if (stage == 5) {
            if (s.rowPitch == s.viaStep)
                s.rowPitch *= 2, s.lateralGrid *= 2;
            else
                s.rowPitch = s.lateralGrid = s.viaStep;
        }
        const int n = s.extra + 16;
        // Rows straight ahead of the pad come before any side rows. Stages 1 and 2 look at four
        // rows at most.
        const int centreRows = (stage == 1 || stage == 2) ? std::min(n, 4) : n;
        for (int row = 0; row < centreRows; ++row)
            if (DisperseTryDirs(e, via, pref, stage, legal, unblockedDirs, row, 0))
                return 1;
        // For fan-out of a net with the attribute, side rows wait until stage 5, unless the pads
        // form a single row.
        if (e.netAttr && r.mode == 0 && !s.singleRow && stage < 5)
            continue;
        int sideRows = n;
        if (stage == 1 || stage == 2)
            sideRows = std::min(n, 4);
        // With no extra rows this becomes 0, and stage 1 then has no side rows at all.
        if (stage == 1 && r.mode == 0)
            sideRows = std::min(sideRows, s.extra);
        for (int side : {1, -1})
            for (int row = 0; row < sideRows; ++row)
                if (DisperseTryDirs(e, via, pref, stage, legal, unblockedDirs, row, side))
                    return 1;
    }
    // Last, with a longest escape given: the via as far out as it may go, a row nearer each try.
    if (e.settings.maxLength > 0)
        for (int row = 0; row < s.extra + 16; ++row)
            if (DisperseTryDirs(e, via, pref, 5, legal, unblockedDirs, row, 0, kEscapeAtMaxLength))
                return 1;
    s = kept;
    return 0;
}

// Whether the net's via rule lets the search try a via padstack.
bool viaAllowedForNet(int net, uint16_t netFlags, int via) {
    // Without the rule flag each padstack may be tried. With it, a listed padstack is allowed
    // unless it is a test point.
    if (!(netFlags & NetFlagViaRule))
        return true;
    uint8_t a[AttrRec::size];
    auto testPointVia = [](int ps) {
        uint8_t t[ThruRec::size];
        ThruGet(ps, t);
        return (getField(t, ThruRec::flags) & ThruFlagTestPoint) != 0;
    };
    if (AttrGet(AttrKeyNetVia, DbKind::Net, net, via, a) == 1)
        return !testPointVia(via);
    // An unlisted padstack is refused only when the net lists at least one that is not a test
    // point; a list of test points alone counts as no list.
    for (int ps = 1; ps <= header().viaPadstackCount; ++ps)
        if (AttrGet(AttrKeyNetVia, DbKind::Net, net, ps, a) == 1 && !testPointVia(ps))
            return false;
    return true;
}

// The pad's connection with the escape in front of it: the stub from the pad over its bends to
// the via, unrouted from the via on. False when the connection cannot take it.
bool escapeConnection(const EscapeRec& e, ConnBuffer& c, int32_t* connOut, int* objOut) {
    if (e.path.size() < 2 || e.via < 1)
        return false;
    const int32_t conn = ConnFind(e.comp, e.pin, 0);
    const int obj = conn > 0 ? UrObjFindConn(conn) : 0;
    if (obj < 1)
        return false;
    *connOut = conn, *objOut = obj;
    ConnGet(conn, c.data());
    const int n = ccount(c.data());
    const bool atFrom = getField(c.data(), ConnRec::fromComp) == e.comp && getField(c.data(), ConnRec::fromPin) == e.pin;
    // The stub replaces the pad's own corner, so a path of p points adds p - 1 corners: two
    // corners and a path of three points make four, namely pad, bend, via and far end.
    if (n < 2 || n + int(e.path.size()) - 1 > ConnRec::maxCorners)
        return false;
    auto corner = [&](int32_t x, int32_t y, int layer, int via) {
        std::vector<uint8_t> k(ConnCorner::size, 0);
        setField(k.data(), ConnCorner::x, x);
        setField(k.data(), ConnCorner::y, y);
        setField(k.data(), ConnCorner::layer, uint8_t(layer));
        setField(k.data(), ConnCorner::via, uint8_t(via));
        setField(k.data(), ConnCorner::width, e.width);
        return k;
    };
    // The stub from the pad to the via, the via last.
    std::vector<std::vector<uint8_t>> stub;
    for (size_t k = 0; k < e.path.size(); ++k) {
        const bool last = k + 1 == e.path.size();
        // A corner carries the layer of the segment it starts. Layer 0 on the via leaves the
        // segment after it unrouted.
        stub.push_back(corner(e.path[k].first, e.path[k].second, last ? 0 : e.layer, last ? e.via : 0));
    }
    std::vector<std::vector<uint8_t>> corners;
    auto old = [&](int i) {
        // Copied out, because the corner array of the same buffer is overwritten at the end.
        const uint8_t* k = ccorner(c.data(), i);
        return std::vector<uint8_t>(k, k + ConnCorner::size);
    };
    if (atFrom) {
        corners = stub;
        for (int i = 1; i < n; ++i)
            corners.push_back(old(i));
    } else {
        for (int i = 0; i + 1 < n; ++i)
            corners.push_back(old(i));
        // The last kept corner now leads to the via, and that segment has to be unrouted. At least
        // two corners were required above, so there is one to change.
        setField(corners.back().data(), ConnCorner::layer, uint8_t(0));
        // Reversed: the via first, each corner carrying the layer of the segment it starts.
        for (size_t k = stub.size(); k-- > 0;) {
            // In this order the via starts the first stub segment and so needs the escape layer,
            // while the pad ends the connection and gets 0.
            std::vector<uint8_t> v = stub[k];
            setField(v.data(), ConnCorner::layer, uint8_t(k == 0 ? 0 : e.layer));
            corners.push_back(v);
        }
    }
    setField(c.data(), ConnRec::cornerCount, int16_t(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i)
        std::copy(corners[i].begin(), corners[i].end(), element(c.data(), ConnRec::corners, int(i)));
    return true;
}

} // namespace

// Handed out by reference so that it can be set; a search reads it once, when it starts.
int32_t& fanoutStageSwitch() { return stageSwitch; }

bool fanoutSharesVias(int net) {
    if (net < 1)
        return false;
    DbRec h;
    DbGet(&h);
    // A net with a plane layer attribute (key 12) takes the plane switch, any other the signal one.
    bool plane = false;
    uint8_t a[AttrRec::size];
    for (int l = 1; l <= h.layerCount && !plane; ++l)
        plane = AttrGet(AttrKeyNetLayer12, DbKind::Net, net, l, a) == 1;
    return (plane ? h.fanoutSwitches[3] : h.fanoutSwitches[6]) != 0;
}

int DisperseViaNear(int layer, const EscapeRec& e, int net, int padstack, int32_t reach, int skipObj, int* other,
                    int32_t* x, int32_t* y) {
    (void)e;
    *other = 0;
    // With sharing off for the net the answer is none found, and the planned via stays subject to
    // the map test alone.
    if (!fanoutSharesVias(net) || layer < 1 || layer >= int(mazeLayers().size()))
        return 0;
    const int32_t viaSpacing = mazeLayers()[size_t(layer)].spacing[ClassVia][ClassVia];
    const int32_t gather = reach + 2 * viaSpacing;
    // A reach of 20 and a spacing of 8 gather objects within 36 but accept vias up to 96 away: a
    // connection gathered nearby may have its via further along. The longest escape, when set,
    // caps that distance.
    int64_t reuse = int64_t(3) * reach + gather;
    const int32_t longest = header().fanoutSetting1034;
    if (longest > 0)
        reuse = std::min<int64_t>(reuse, longest);
    ObjList list;
    ObjListClear(list);
    BlockGatherSeg(*x, *y, *x, *y, layer, gather, &list);
    // One past the limit stands for nothing found yet.
    double best = double(reuse) + 1;
    int32_t bx = 0, by = 0;
    ConnBuffer c;
    for (int i = 0; i < list.count; ++i) {
        const int idx = list.index[size_t(i)];
        if (idx == skipObj || idx < 1 || idx > urObjCount())
            continue;
        const UrObj u = urObj(idx);
        if (u.kind != ObjConn || u.net != net)
            continue;
        AltGet(DbKind::Conn, u.id, c.data());
        const int n = ccount(c.data());
        for (int k = 0; k < n; ++k) {
            const uint8_t* q = ccorner(c.data(), k);
            const int v = getField(q, ConnCorner::via);
            if (!v)
                continue;
            const double d = std::hypot(double(getField(q, ConnCorner::x)) - *x, double(getField(q, ConnCorner::y)) - *y);
            if (d > double(reuse))
                continue;
            // A single via of another padstack within the distance refuses the escape, even when
            // one of the right padstack is nearer.
            if (v != padstack)
                *other = 1;
            else if (d < best)
                best = d, bx = getField(q, ConnCorner::x), by = getField(q, ConnCorner::y);
        }
    }
    if (*other)
        return 1;
    if (best > double(reuse))
        return 0;
    *x = bx, *y = by;
    return 1;
}

FanoutSearchSettings fanoutSearchSettings() {
    DbRec h;
    DbGet(&h);
    FanoutSearchSettings s;
    s.under = h.fanoutSwitches[7];
    s.outside = h.fanoutSwitches[8];
    // Both switches off would forbid each via position, so that setting means no restriction.
    if (s.under == 0 && s.outside == 0)
        s.under = s.outside = 1;
    const int32_t maxLength = h.fanoutSetting1034; // a copy: the packed header field is not aligned
    s.maxLength = maxLength > 0 ? maxLength : 0;
    s.via = h.fanoutSetting1044;
    s.preferredOnly = h.fanoutSetting1045;
    s.stages = stageSwitch;
    return s;
}

bool EscapeViaAlong(const EscapeSteps& s, int64_t along0, int dirSign, int64_t run, int64_t clearPad, int row,
                    int32_t maxLength, int options, int64_t* along) {
    const bool atMax = (options & kEscapeAtMaxLength) != 0;
    if (atMax) {
        // Row 0 starts at the full length and each further row comes one pitch nearer to the pad.
        run = int64_t(maxLength) - int64_t(row) * s.rowPitch;
        if (maxLength <= 0 || run <= 0)
            return false;
    }
    // Clear of the pad whatever the steps say.
    run = std::max(run, clearPad);
    // The bound keeps the via within 32-bit coordinates for callers that narrow the result; a grid
    // of 0 could not be divided by.
    if (run > std::numeric_limits<int32_t>::max() / 4 || s.viaGrid <= 0)
        return false;
    // Onto the via grid, away from the pad (toward it at the longest escape, which must not be
    // passed).
    int64_t a = along0 + dirSign * run;
    // From 100 in the positive direction with run 37 and grid 25, 137 leaves 12 and goes out to
    // 150, or back to 125 at the longest escape. In the negative direction 63 goes to 50, or back
    // to 75.
    const int64_t rem = ((a % s.viaGrid) + s.viaGrid) % s.viaGrid;
    if (rem && atMax)
        a -= dirSign > 0 ? rem : rem - s.viaGrid;
    else if (rem)
        a += dirSign > 0 ? s.viaGrid - rem : -rem;
    // Rounding back can land on the pad or behind it, where no escape is possible.
    if ((a - along0) * dirSign <= 0)
        return false;
    *along = a;
    return true;
}

int32_t EscapeSideLimit(const PadExtent& e, int dir, int32_t lateralGrid) {
    const bool alongY = dir == kEscapeDown || dir == kEscapeUp;
    // The via may stray by the width of the pad extent across the escape plus one grid step: width
    // 200 and grid 25 allow 225.
    return (alongY ? e.maxX - e.minX : e.maxY - e.minY) + std::max(lateralGrid, 1);
}

bool EscapeShiftAllowed(int stage, int32_t limit, int64_t shift) {
    // Stages 4 and 5 shift freely, as does a limit of 0 or less.
    return stage > 3 || limit <= 0 || shift <= limit;
}

int32_t EscapeViaGrid(int32_t minStep, int32_t viaStep, int32_t padSizeX, int32_t padSizeY) {
    if (viaStep < 1)
        return 0;
    // Starts from the smallest step that fits both grids and doubles it until it covers the pad:
    // steps 10 and 25 give 50, and a pad of 60 makes it 100. Doubling keeps it a multiple of both.
    // Past a quarter of the 32-bit range the answer is 0.
    int64_t g = minStep < 1 ? viaStep : std::lcm(int64_t(minStep), int64_t(viaStep));
    const int64_t limit = std::numeric_limits<int32_t>::max() / 4;
    while (g <= limit && (g < padSizeX || g < padSizeY))
        g *= 2;
    return g > limit ? 0 : int32_t(g);
}

std::vector<int> FanoutViaOrder(int count, int preferred, bool preferredOnly) {
    std::vector<int> order;
    const bool hasPreferred = preferred >= 1 && preferred <= count;
    // With four padstacks and 3 preferred the order is 3, 1, 2, 4, or just 3 when only the
    // preferred one is wanted. A preferred number out of range is ignored together with that
    // restriction.
    if (hasPreferred)
        order.push_back(preferred);
    if (hasPreferred && preferredOnly)
        return order;
    // The preferred via comes again among the others; it is not tried twice.
    for (int v = 1; v <= count; ++v)
        if (v != preferred)
            order.push_back(v);
    return order;
}

int FanoutInstallEscape(const EscapeRec& e) {
    ConnBuffer c;
    int32_t conn = 0;
    int obj = 0;
    // The connection is built again from the record, by the same routine that accept used for its
    // trial.
    if (!escapeConnection(e, c, &conn, &obj))
        return 0;
    return installChecked(conn, obj, c.data());
}

int FanoutPattern(int32_t exampleConn, uint8_t* pattern) {
    (void)exampleConn;
    const EngineWindow* w = engine().currentWindow;
    // Returns -1 when routing is not active or its map is not valid, which keeps it apart from 0,
    // a search without a result.
    if (!w || w->mode != ModeRoute || !urObjValid())
        return -1;
    EscapeRec e;
    if (FanoutFindPath(0, getField(pattern, ConnRec::fromComp), getField(pattern, ConnRec::fromPin), e) != 1) {
        trace("FanoutPattern: %s", e.message.c_str());
        return 0;
    }
    const int n = int(e.path.size());
    // The pattern needs room for up to four corners: the pad, two bends and the via. Its from
    // component and pin were read before this and are left as they are.
    setField(pattern, ConnRec::cornerCount, int16_t(n));
    for (int i = 0; i < n; ++i) {
        uint8_t* k = element(pattern, ConnRec::corners, i);
        std::fill(k, k + ConnCorner::size, uint8_t(0));
        const bool last = i + 1 == n;
        setField(k, ConnCorner::x, e.path[size_t(i)].first);
        setField(k, ConnCorner::y, e.path[size_t(i)].second);
        setField(k, ConnCorner::layer, uint8_t(last ? 0 : e.layer));
        setField(k, ConnCorner::via, uint8_t(last ? e.via : 0));
        setField(k, ConnCorner::width, last ? 0 : e.width);
    }
    return 1;
}

void installFanoutPath(bool on) {
    routeModeHooks().fanoutPath = on ? FanoutPattern : nullptr;
}

int FanoutFindPath(int mode, int32_t comp, int32_t pin, EscapeRec& out) {
    out = {};
    out.comp = comp, out.pin = pin, out.mode = mode;
    // Must come before the first use of header(), which the component check below already relies
    // on.
    readHeader();
    char text[240];
    if (comp < 1 || comp > header().compCount) {
        out.message = "There is no such component";
        return 0;
    }
    EscapeWork e;
    e.out = &out;
    e.settings = fanoutSearchSettings();
    e.padstack = CompGetPinPadstack(comp, pin);
    if (e.padstack < 1) {
        out.message = "The component has no such pad";
        return 0;
    }
    // Kept at 1 or more because the steps serve as divisors; with the routing grid doubled, a step
    // of 25 becomes 12.
    e.steps.minStep = std::max(header().gridDiv, 1);
    if (dispatchState().routeGridDoubled)
        e.steps.minStep = std::max(e.steps.minStep / 2, 1);
    e.extent = FootprintPadExtent(comp);
    e.pads = int(padCentres(comp).size());
    uint8_t pad[SymPad::size], loc[CompPadLocRec::size];
    CompPadLoc(comp, pin, 0, pad, loc);
    out.padX = getField(pad, SymPad::x), out.padY = getField(pad, SymPad::y);
    trace("FanoutFindPath:  attempting %d.%d at [%d,%d]", comp, pin, out.padX, out.padY);
    // The escape layer: the first routing layer on which the pad has copper.
    for (int l = 1; l <= header().layerCount && !out.layer; ++l)
        if (layerRoutable(l) && padHalf(e.padstack, l) > 0)
            out.layer = l;
    trace("DisperseFindPath: lev=%d", out.layer);
    if (out.layer < 1 || out.layer > header().layerCount) {
        std::snprintf(text, sizeof text,
                      "A pad without a usable layer: pad %d of component %d has no copper on a routing layer and is "
                      "not fanned out",
                      pin, comp);
        out.message = text;
        return 0;
    }
    const int32_t conn = ConnFind(comp, pin, 0);
    e.obj = conn > 0 ? UrObjFindConn(conn) : 0;
    if (e.obj < 1) {
        out.message = "The pad has no connection in the routing map";
        return 0;
    }
    ConnBuffer c;
    ConnGet(conn, c.data());
    // Zeroed, so a net number out of range has no flags and no width of its own, and the width
    // ends up as 1.
    uint8_t net[NetRec::size] = {};
    const int netId = getField(c.data(), ConnRec::net);
    e.net = netId;
    if (netId >= 1 && netId <= header().netCount)
        NetGet(netId, net);
    trace("FanoutFindPath: net=%d (#%d)", netId, netId);
    const uint16_t netFlags = getField(net, NetRec::flags);
    uint8_t a[AttrRec::size];
    // The net's flag counts the same as an attribute on any one layer.
    e.netAttr = (netFlags & NetFlagKey12Rule) != 0;
    for (int l = 1; l <= header().layerCount && !e.netAttr; ++l)
        e.netAttr = netId > 0 && AttrGet(AttrKeyNetLayer12, DbKind::Net, netId, l, a) == 1;
    out.width = getField(net, NetRec::width);
    // A positive width for the escape layer takes precedence over the net's general width.
    if (netId > 0 && AttrGet(AttrKeyNetLayerWidth, DbKind::Net, netId, out.layer, a) == 1 &&
        getField(a, AttrRec::number) > 0)
        out.width = getField(a, AttrRec::number);
    out.width = std::max<int32_t>(out.width, 1);
    const auto& layers = mazeLayers();
    if (out.layer < int(layers.size())) {
        const MazeLayer& ml = layers[size_t(out.layer)];
        e.spacingPadTrack = ml.spacing[ClassPad][ClassTrack];
        e.spacingTrackVia = ml.spacing[ClassTrack][ClassVia];
        e.spacingViaPad = ml.spacing[ClassVia][ClassPad];
        e.spacingViaVia = ml.spacing[ClassVia][ClassVia];
    }
    const std::vector<int> order = FanoutViaOrder(header().viaPadstackCount, e.settings.via, e.settings.preferredOnly != 0);
    // Saved because disperseOneViaType may lower the fine step; each via type starts from this
    // value with the other steps cleared.
    const int minStep = e.steps.minStep;
    for (size_t k = 0; k < order.size(); ++k) {
        const int via = order[k];
        // When only the preferred via is wanted, it is tried even if the net's via rule does not
        // list it.
        const bool preferredOnlyTry = k == 0 && e.settings.preferredOnly && via == e.settings.via;
        if (!preferredOnlyTry && !viaAllowedForNet(netId, netFlags, via))
            continue;
        // A via without copper on the escape layer could not take the track.
        if (padHalf(via, out.layer) == 0)
            continue;
        e.steps = {};
        e.steps.minStep = minStep;
        if (disperseOneViaType(e, via)) {
            trace("FanoutFindPath: Completed %d.%d", comp, pin);
            out.message.clear();
            return 1;
        }
    }
    trace("DisperseFindPath: FAILED to disperse %d.%d", comp, pin);
    // A message left by a via type is more precise than this general one, so it is kept.
    if (out.message.empty()) {
        std::snprintf(text, sizeof text, "No escape was found for pad %d of component %d", pin, comp);
        out.message = text;
    }
    return 0;
}

} // namespace pcb
