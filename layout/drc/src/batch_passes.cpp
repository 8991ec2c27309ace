// The batch passes of the design-rule verification: each walks one kind of design object and
// runs the object checks in report mode.
#include "pcb/drc/checks.h"
#include "pcb/drc/drc_report.h"

#include "drc_internal.h"
#include "pcb/messages.h"
#include "pcb/subnets.h"

#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/lev_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <cstdio>

namespace pcb {

using namespace boarddb;
using namespace drc;

namespace {

// Asks the progress record before an object; false stops the walk.
bool progress(DrcProgress* p, int code, int total, int current) {
    // Without a progress record there is nobody to ask, so the walk goes on to its end.
    if (!p)
        return true;
    // The flag stays set once raised, so any later walk that is given the same record ends at its
    // first object in scope.
    if (p->stop)
        return false;
    // An answer other than 1 stops the walk. It is stored in the record because DrcSpacingCheck
    // runs several loops in a row: a stop among the connections must also end the components,
    // obstacles and texts that follow.
    if (p->callback && p->callback(p->user, code, total, current) != 1) {
        p->stop = 1;
        return false;
    }
    return true;
}

void status(const char* what, int value) {
    char text[64];
    std::snprintf(text, sizeof text, "Checking %s - %d", what, value);
    UStatusShow(text);
}

// Layer 0 stands for all layers, so it passes without a look at the layer table; any other number
// must be a routing layer.
bool usableLayer(int layer) {
    return layer == 0 || drcRouteMap().routingLayer(layer);
}

// The components that place an obstacle or text of the given owner: the board (0), one
// component (negative owner) or every user of a footprint (positive owner).
std::vector<int32_t> placements(int16_t owner) {
    // The single entry 0 means "as it stands on the board", so callers run their loop once with
    // component 0.
    if (owner == 0)
        return {0};
    const int32_t comps = header().compCount;
    // With 12 components, owner -5 gives {5} and owner -13 gives an empty list, so a reference
    // past the last component is skipped by the caller's loop.
    if (owner < 0)
        return -owner <= comps ? std::vector<int32_t>{-owner} : std::vector<int32_t>{};
    std::vector<int32_t> out;
    for (int32_t c = 1; c <= comps; ++c)
        if (getField(static_cast<const uint8_t*>(CompGetPtr(c)), CompRec::footprint) == owner)
            out.push_back(c);
    return out;
}

// The test for noNet comes before the sign test, so that it is not taken for a pin. Any other
// negative value is a pin of the placing component: -3 placed by component 7 gives the net of pin
// 3 of component 7. Without a component there is no such pin and the result is 0.
int obstacleNet(const uint8_t* o, int32_t comp) {
    const int16_t n = getField(o, ObsRec::net);
    if (n == ObsRec::noNet)
        return 0;
    if (n < 0)
        return comp > 0 ? MzQTreePinNet(comp, -n) : 0;
    return n;
}

} // namespace

// Checks connections, components, obstacles and texts in turn, then the drills on plane layers.
// The loops share one progress record and one error count. Report mode is set before the first
// object check and goes back to fail-fast at the end, whatever mode the caller had; the options
// are put back as they were.
void DrcSpacingCheck(DrcProgress* p) {
    DrcCheckState& s = drcState();
    const int32_t saved = s.options;
    USetPrompt(" ");
    UStatusShow(" ");
    AskInterruptReset();
    s.mode = DrcReport;
    s.errorCount = 0;
    // The tables must be brought up to date before the header is copied, because the copy's counts
    // bound the loops below.
    DrcRefresh();
    DrcPinIndexReset();
    const DbRec h = header();
    for (int32_t i = 1; i <= h.connCount; ++i) {
        if (!inScope(DrcKindConnection, i))
            continue;
        if (!progress(p, 7, h.connCount, i))
            break;
        // The status line changes once in 1024 connections and shows how many remain: with 5000
        // connections it reads 3976 at the first change.
        if ((i & 1023) == 0)
            status("connections", h.connCount - i);
        const uint8_t* conn = connPtr(i);
        const int n = cornerCount(conn);
        if (n < 1)
            continue;
        ConnCheckRange(i, conn, 0, n - 1);
        DrcViaPairCheck(conn, i);
        checkNetRules(conn, i);
    }
    uint8_t c[CompRec::size];
    for (int32_t b = 1; b <= h.compCount; ++b) {
        if (!inScope(DrcKindComponent, b))
            continue;
        if (!progress(p, 8, h.compCount, b))
            break;
        if ((b & 255) == 0)
            status("components", h.compCount - b);
        AltGet(DbKind::Comp, b, c);
        const int fp = getField(c, CompRec::footprint);
        // A component that is not placed has no pads on the board, and a footprint number out of
        // range has no pad list to walk.
        if (fp < 1 || fp > h.footprintCount || (getField(c, CompRec::state) & CompStateUnplaced))
            continue;
        for (int pad = 1, pads = SymPadsFromAlt(fp); pad <= pads; ++pad)
            DrcCheckPad(c, b, pad, MzQTreePinNet(b, pad), 1);
    }
    // Obstacle records vary in length with their corners, so one buffer of the largest size is
    // reused for all of them; scratch holds the copy placed for a component.
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize}), scratch;
    for (int32_t d = 1; d <= h.obsCount; ++d) {
        if (!inScope(DrcKindObstacle, d))
            continue;
        if (!progress(p, 9, h.obsCount, d))
            break;
        AltGet(DbKind::Obs, d, o.data());
        const int kind = getField(o.data(), ObsRec::obsKind);
        // The drill chart's lines are documentation, whatever the type of the layer they stand on.
        if (!usableLayer(getField(o.data(), ObsRec::layer)) ||
            (getField(o.data(), ObsRec::flags) & ObsFlagNotCopied))
            continue;
        // Detail shapes are checked unless the option excludes them; of the other kinds only free
        // traces, copper and kind 19 go on. Keep-outs and outlines are not walked here:
        // ConnCheckObstacle tests them when they turn up near a connection.
        if (kind == ObsKindDetail ? (s.options & drcopt::NoDetailShapes) != 0
                                  : !(kind == ObsKindFreeTrace || kind == ObsKindCopper || kind == 19))
            continue;
        // A footprint's obstacle is stored once but stands wherever the footprint is used, so it
        // is placed and checked anew for each user. Its net can differ too, since a pin reference
        // is resolved per component.
        for (int32_t comp : placements(getField(o.data(), ObsRec::owner))) {
            const uint8_t* placed = placedObstacle(d, comp, scratch);
            ObsCheckSpacing(d, obstacleNet(placed, comp), comp, placed);
        }
    }
    uint8_t t[TextRec::size];
    for (int32_t i = 1; i <= h.textCount; ++i) {
        if (!inScope(DrcKindText, i))
            continue;
        if (!progress(p, 10, h.textCount, i))
            break;
        AltGet(DbKind::Text, i, t);
        if (!usableLayer(getField(t, TextRec::layer)) || (getField(t, TextRec::flags) & TextFlagNoExtents))
            continue;
        for (int32_t comp : placements(getField(t, TextRec::owner))) {
            uint8_t placedText[TextRec::size];
            TextGetAbs(i, comp, placedText);
            TextCheckSpacing(i, 0, placedText);
        }
    }
    DrcPlaneDrillCheck(p);
    s.options = saved;
    s.mode = DrcFailFast;
}

// Reports vias whose position is not a multiple of the via grid, counted from coordinate 0, in x
// and in y. With a grid of 100 a via at (300, 250) gets a marker, because 250 leaves a remainder
// of 50.
void DrcOffGridPass(DrcProgress* p) {
    DrcRefresh();
    DrcCheckState& s = drcState();
    s.mode = DrcReport;
    s.errorCount = 0;
    const DbRec h = header();
    const int32_t g = h.viaGrid;
    // A grid of 0 or less means there is nothing to check; the condition also keeps the remainder
    // below from dividing by zero.
    for (int32_t i = 1; i <= h.connCount && g > 0; ++i) {
        if (!inScope(DrcKindConnection, i))
            continue;
        if (!progress(p, 1, h.connCount, i))
            break;
        const uint8_t* c = connPtr(i);
        for (int k = 0, n = cornerCount(c); k < n; ++k) {
            if (cvia(c, k) == 0 || (cx(c, k) % g == 0 && cy(c, k) % g == 0))
                continue;
            DrcPendingClear();
            DrcPendingAt(cx(c, k), cy(c, k), 0, 8);
            DrcPendingA(i, DrcKindConnection, k);
            CheckAddError(cx(c, k), cy(c, k), 0);
        }
    }
    s.mode = DrcFailFast;
}

void DrcViaLocationPass(DrcProgress* p) {
    DrcCheckState& s = drcState();
    DrcRefresh();
    s.mode = DrcReport;
    const DbRec h = header();
    // The net of the connection that ends at each pin (a later connection overwrites), by
    // component, from one walk over the connections.
    std::vector<std::vector<std::pair<int, int>>> ends(size_t(std::max<int>(h.compCount, 0)) + 1);
    // Collecting the ends once spares a walk over all connections for each component. The table
    // has one entry more than there are components so that ids index it directly; ends with no
    // valid component are left out.
    for (int32_t k = 1; k <= h.connCount; ++k) {
        const uint8_t* c = connPtr(k);
        for (ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
            const int32_t comp = getField(c, ConnRec::comp(end));
            if (comp >= 1 && comp <= h.compCount)
                ends[size_t(comp)].emplace_back(getField(c, ConnRec::pin(end)), connNet(c));
        }
    }
    uint8_t c[CompRec::size];
    std::vector<int> pinNets;
    for (int32_t a = 1; a <= h.compCount; ++a) {
        if (!inScope(DrcKindComponent, a))
            continue;
        if (!progress(p, 2, h.compCount, a))
            break;
        AltGet(DbKind::Comp, a, c);
        const int fp = getField(c, CompRec::footprint);
        if (fp < 1 || fp > h.footprintCount)
            continue;
        const int pads = SymPadsFromAlt(fp);
        // The array is refilled with zeros for each component, so a pin where no connection ends
        // keeps net 0 and does not inherit one from the component before.
        pinNets.assign(size_t(pads) + 1, 0);
        for (const auto& [pin, net] : ends[size_t(a)])
            if (pin >= 1 && pin <= pads)
                pinNets[size_t(pin)] = net;
        // The net is passed negated here, while DrcSpacingCheck passes it as it is. Keep the sign:
        // it is what sets this call apart from the spacing check of the same pad.
        for (int i = 1; i <= pads; ++i)
            DrcCheckPad(c, a, i, -pinNets[size_t(i)], 1);
    }
    s.mode = DrcFailFast;
}

void DrcPadExitPass(DrcProgress* p) {
    DrcRefresh();
    DrcCheckState& s = drcState();
    s.mode = DrcReport;
    const DbRec h = header();
    for (int32_t i = 1; i <= h.connCount; ++i) {
        if (!inScope(DrcKindConnection, i))
            continue;
        if (!progress(p, 3, h.connCount, i))
            break;
        const uint8_t* c = connPtr(i);
        const int n = cornerCount(c);
        if (n < 2)
            continue;
        // DrcConnEndsRule is not given the connection's number, so the pending record must name
        // the connection before the call.
        DrcPendingClear();
        DrcPendingA(i, DrcKindConnection, 0);
        DrcConnEndsRule(c, 0, n - 1, 1);
    }
    s.mode = DrcFailFast;
}

void DrcNetRulesPass(DrcProgress* p) {
    DrcRefresh();
    DrcCheckState& s = drcState();
    s.mode = DrcReport;
    DrcPinIndexReset();
    const DbRec h = header();
    for (int32_t i = 1; i <= h.connCount; ++i) {
        if (!inScope(DrcKindConnection, i))
            continue;
        if (!progress(p, 4, h.connCount, i))
            break;
        const uint8_t* c = connPtr(i);
        // Runs the same two checks that DrcSpacingCheck makes after the clearance test, here
        // without the clearance test and with the first object named beforehand.
        DrcPendingClear();
        DrcPendingA(i, DrcKindConnection, 0);
        DrcViaPairCheck(c, i);
        checkNetRules(c, i);
    }
    s.mode = DrcFailFast;
}

// Makes three tests: inner corners where the layer changes without a via that joins both layers,
// connection ends on a layer their pad does not reach, and free vias or test points on several
// routing layers without a shape on the reference layer. All give type 17.
void DrcLayerChangePass() {
    DrcRefresh();
    DrcCheckState& s = drcState();
    ThruLevInit();
    s.mode = DrcReport;
    const DbRec h = header();
    for (int32_t b = 1; b <= h.connCount; ++b) {
        if (!inScope(DrcKindConnection, b))
            continue;
        const uint8_t* c = connPtr(b);
        const int n = cornerCount(c);
        // A corner carries the layer of the segment that leaves it, so corner k joins segments k -
        // 1 and k. Only inner corners have both: with 4 corners these are 1 and 2.
        for (int k = 1; k <= n - 2; ++k) {
            const int before = clayer(c, k - 1), after = clayer(c, k);
            if (before == 0 || after == 0 || before == after)
                continue;
            if (cvia(c, k) != 0 && ThruConnectsLev(cvia(c, k), before, after))
                continue;
            DrcPendingClear();
            DrcPendingAt(cx(c, k), cy(c, k), 0, 17);
            DrcPendingA(b, DrcKindConnection, k);
            if (!DrcKnownGoodLayerChange(s.pending))
                CheckAddError(cx(c, k), cy(c, k), 0);
        }
        if (n < 2)
            continue;
        for (ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
            const int32_t comp = getField(c, ConnRec::comp(end));
            const int pin = getField(c, ConnRec::pin(end));
            const int cornerAt = end == ConnEnd::From ? 0 : n - 1;
            // The last corner starts no segment, so the layer at the far end is read from corner n
            // - 2.
            const int layer = clayer(c, end == ConnEnd::From ? 0 : n - 2);
            if (comp <= 0 || comp > h.compCount || layer == 0)
                continue;
            const int padstack = CompGetPinPadstack(comp, pin);
            // The end is in order when the pad exists on the track's layer, or when a via at the
            // end corner links the pad's padstack to that layer.
            if (padstack <= 0 || ThruIsDefined(padstack, layer) ||
                ThruConnectsLevIfShared(cvia(c, cornerAt), padstack, layer))
                continue;
            const PlacedPad pp = placedPad(comp, pin, 0);
            DrcPendingClear();
            DrcPendingAt(pp.x, pp.y, layer, 17);
            DrcPendingA(compUid(comp), DrcKindComponent, pin);
            DrcPendingB(b, DrcKindConnection, cornerAt);
            CheckAddError(pp.x, pp.y, layer);
        }
    }
    // Finds the first reference layer; in a design without one the test of free vias below is left
    // out.
    int drill = 0;
    for (int l = 1; l <= h.layerCount && drill == 0; ++l)
        if (drcRouteMap().layerFlags(l) & LevFlagReference)
            drill = l;
    if (drill != 0) {
        for (int32_t comp = 1; comp <= h.compCount; ++comp) {
            if (!inScope(DrcKindComponent, comp))
                continue;
            const auto* rec = static_cast<const uint8_t*>(CompGetPtr(comp));
            if (!(getField(rec, CompRec::kindFlags) & (CompKindFreeVia | CompKindTestPoint)))
                continue;
            const int padstack = CompGetPinPadstack(comp, 1);
            if (padstack <= 0 || ThruIsDefined(padstack, drill))
                continue;
            int onRouting = 0;
            for (int l = 1; l <= h.layerCount; ++l)
                if ((drcRouteMap().layerFlags(l) & LevFlagRouting) && ThruIsDefined(padstack, l))
                    ++onRouting;
            // A pad on a single routing layer joins nothing and needs no shape on the reference
            // layer. One on layers 1 and 2 does.
            if (onRouting < 2)
                continue;
            DrcPendingClear();
            DrcPendingAt(getField(rec, CompRec::x), getField(rec, CompRec::y), 0, 17);
            DrcPendingA(getField(rec, CompRec::uid), DrcKindComponent, 1);
            if (!DrcKnownGoodLayerChange(s.pending))
                CheckAddError(getField(rec, CompRec::x), getField(rec, CompRec::y), 0);
        }
    }
    s.mode = DrcFailFast;
}

// Compares padstacks with themselves: on each plane layer the pad's smallest extent from its
// centre must reach past the drill's extent by the track-to-pad clearance. A padstack that falls
// short gets a marker at every pin and via in scope that uses it.
void DrcPlaneDrillCheck(DrcProgress* p) {
    DrcCheckState& s = drcState();
    const DbRec h = header();
    DrcRouteMap& map = drcRouteMap();
    const int savedMode = s.mode;
    s.mode = DrcReport;
    for (int i = 1; i <= h.padstackCount; ++i) {
        if (!progress(p, 11, h.padstackCount, i))
            break;
        for (int j = 1; j <= h.layerCount; ++j) {
            if (!(map.layerFlags(j) & LevFlagReference))
                continue;
            const ViaPad drill = viaPad(i, j);
            if (drill.shape == ThruShapeNone || drill.e[0] == 0)
                continue;
            for (int k = 1; k <= h.layerCount; ++k) {
                if (!(map.layerFlags(k) & LevFlagPlane))
                    continue;
                const ViaPad pad = viaPad(i, k);
                if (pad.shape == ThruShapeNone)
                    continue;
                const int32_t m = std::min({pad.e[0], pad.e[1], pad.e[2], pad.e[3]});
                const int32_t sp = map.clearance(k, DrcClassTrack, DrcClassPad);
                // With a drill extent of 200, a clearance of 150 and a smallest pad extent of 300,
                // 300 is below 350, so it fails; the marker then says 100 measured, 150 required.
                // Equality passes.
                if (int64_t(m) >= int64_t(drill.e[0]) + sp)
                    continue;
                for (int32_t l = 1; l <= h.compCount; ++l) {
                    if (!inScope(DrcKindComponent, l))
                        continue;
                    const auto* rec = static_cast<const uint8_t*>(CompGetPtr(l));
                    const int fp = getField(rec, CompRec::footprint);
                    if (fp < 1 || fp > h.footprintCount)
                        continue;
                    for (int pad1 = 1, pads = SymPads(fp); pad1 <= pads; ++pad1) {
                        if (CompGetPinPadstack(l, pad1) != i)
                            continue;
                        const PlacedPad pp = placedPad(l, pad1, 0);
                        DrcPendingClear();
                        DrcPendingAt(pp.x, pp.y, k, 31);
                        DrcPendingA(getField(rec, CompRec::uid), DrcKindComponent, pad1);
                        DrcPendingMeasure(m - drill.e[0], sp);
                        CheckAddError(pp.x, pp.y, j);
                    }
                }
                // Padstacks above the via count are not looked for at connection corners, which
                // saves a walk over all connections.
                if (i > h.viaPadstackCount)
                    continue;
                for (int32_t c = 1; c <= h.connCount; ++c) {
                    if (!inScope(DrcKindConnection, c))
                        continue;
                    const uint8_t* r = connPtr(c);
                    for (int q = 0, n = cornerCount(r); q < n; ++q) {
                        if (cvia(r, q) != i)
                            continue;
                        DrcPendingClear();
                        DrcPendingAt(cx(r, q), cy(r, q), k, 31);
                        DrcPendingA(c, DrcKindConnection, q);
                        DrcPendingMeasure(m - drill.e[0], sp);
                        CheckAddError(cx(r, q), cy(r, q), j);
                    }
                }
            }
        }
    }
    // Report mode is kept for DrcSpacingCheck, which calls this inside its own run; any other mode
    // on entry ends as fail-fast.
    s.mode = savedMode == DrcReport ? DrcReport : DrcFailFast;
}

} // namespace pcb
