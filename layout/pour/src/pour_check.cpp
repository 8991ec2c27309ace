/*
 * Checks that the strokes of finished copper pours keep their distance from foreign copper, and
 * writes an error marker where they don't. A run sorts the pours into groups of equal layer, net
 * and clearance and collects the layer's objects once per group. Each foreign object is then grown
 * by its required distance plus half the stroke's width, so a stroke is too close exactly when its
 * centre line enters the grown outline. The run's error count lives in one file-wide variable,
 * reset at the start of a run and raised when a written marker increases the design's own count.
 */
#include "pcb/pour_check.h"

#include "pour_internal.h"

#include "pcb/colour_rules.h"
#include "pcb/pour_units.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"
#include "boarddb/thru_rec.h"

#include "platform/atomic_file.h"

#include "pcb/drc/drc_report.h"

#include <algorithm>
#include <bitset>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

namespace pcb {

namespace pourdetail {

// The pour is the first party of the marker and the foreign object the second. The position is in
// design coordinates, so callers convert from the pour grid first.
void pourCheckMarker(int32_t x, int32_t y, int layer, int32_t pourObstacle, int32_t otherId, int32_t otherSub,
                     uint8_t otherKind) {
    using namespace boarddb;
    uint8_t r[ErrorRec::size] = {};
    setField(r, ErrorRec::x, x);
    setField(r, ErrorRec::y, y);
    setField(r, ErrorRec::first, pourObstacle);
    setField(r, ErrorRec::firstOffset, int16_t(-1));
    setField(r, ErrorRec::firstKind, uint8_t(DbKind::Obs));
    setField(r, ErrorRec::second, otherId);
    setField(r, ErrorRec::secondOffset, int16_t(otherSub));
    setField(r, ErrorRec::secondKind, otherKind);
    setField(r, ErrorRec::errorType, kPourCheckMarkerType);
    setField(r, ErrorRec::layer, uint8_t(layer));
    // The rule checks' marker writer leaves out what a known-good marker names, repeats and
    // markers past the design's room.
    DrcWriteMarker(r);
}

// The bitset has one place more than the highest type number, so that number can be set too.
// PourCacheClear also calls this, so markers don't outlive the fills they were made from.
void pourCheckMarkersClear() {
    std::bitset<DrcMaxErrorType + 1> types;
    types.set(kPourCheckMarkerType);
    DrcClearMarkerTypes(types);
}

} // namespace pourdetail

namespace {

using namespace pourdetail;
using namespace boarddb;

// Holds the result of the latest run until PourDrcCached starts another; PourDrcErrorCount and the
// batch report read it.
int errorCount = 0;

// Pours that share these three values can share one collection of objects. The defaulted
// comparison orders by layer, then net, then clearance, which std::map needs of its key. The
// clearance is in design units and is converted in checkShapes.
struct Group {
    int layer;
    int32_t net;
    int32_t clearance;
    auto operator<=>(const Group&) const = default;
};

// Owner kind 3, which checkShapes gives to the outlines of other pours, falls to the default and
// is named as an obstacle.
uint8_t recordKindOf(PourOwner o) {
    switch (o.kind()) {
    case 1: return uint8_t(DbKind::Comp);
    case 2: return uint8_t(DbKind::Conn);
    case 4: return uint8_t(DbKind::Text);
    default: return uint8_t(DbKind::Obs);
    }
}

// A foreign object grown by its check distance, with the id the marker names.
struct CheckShape {
    PourOutline outline;
    PourOwner owner;
};

// Builds the check shapes of the foreign copper on the group's layer for strokes of width w.
std::vector<CheckShape> checkShapes(const Group& g, const Objects& objects, int32_t w, int32_t shrink) {
    std::vector<CheckShape> out;
    out.reserve(objects.pads.size() + objects.tracks.size() + objects.texts.size());
    const int layer = g.layer;
    const int32_t c = PourToUnits(g.clearance);
    const int32_t padClr = PourToUnits(layerLength(layer, kLevTrackToPad));
    const int32_t viaClr = PourToUnits(layerLength(layer, kLevTrackToVia));
    const int32_t trackClr = PourToUnits(layerLength(layer, kLevTrackToTrack));
    // An object without a net has no net rule; the 0 then loses to the other distances in each
    // std::max.
    auto rule = [&](int32_t net) { return net > 0 ? PourToUnits(netRuleClearance(net, layer)) : 0; };
    // The outlines are compared with a stroke's centre line, so half its width is added. With a
    // distance of 8, a width of 10 and a shrink of 1, the outline lies 8 + 5 - 1 = 12 from the
    // object. A stroke whose edge is exactly 8 away has its centre line at 13 and passes.
    const int32_t grow = w / 2 - shrink;
    auto add = [&](PourOutline o, PourOwner owner) {
        if (o.edges.empty())
            return;
        o.owner = owner;
        o.finish();
        out.push_back({std::move(o), owner});
    };
    for (const Pad& p : objects.pads) {
        // A pad of the pour's own net still counts as foreign when ThruPadOff is set, just as
        // Filler::isolation treats it.
        if (p.net == g.net && !(p.padFlags & ThruPadOff))
            continue;
        const int32_t e = std::max({c, p.via ? viaClr : padClr, rule(p.net)}) + grow;
        add(padOutline(p, e, 0), p.owner);
    }
    for (const Track& t : objects.tracks) {
        if (t.net == g.net)
            continue;
        const int32_t e = std::max({c, trackClr, rule(t.net)}) + grow;
        add(PourStadium(t.x1, t.y1, t.x2, t.y2, t.width / 2 + e, 0), t.owner);
    }
    for (const Area& a : objects.areas) {
        if (a.kind == ObsKindCopperPour || a.kind == ObsKindCopperVoid || a.net == g.net)
            continue;
        const int32_t e = std::max({c, trackClr, rule(a.net)}) + grow;
        for (size_t k = 0; k < a.polygon.size(); ++k) {
            const auto& u = a.polygon[k];
            // The modulo closes the polygon: the last side runs from the last corner back to the
            // first.
            const auto& v = a.polygon[(k + 1) % a.polygon.size()];
            add(PourStadium(u.first, u.second, v.first, v.second, a.width / 2 + e, 0), a.owner);
        }
    }
    // Texts, at the distance the fill keeps from them.
    const int32_t ownRule = rule(g.net);
    // The same choice as in Filler::isolation: without a rule for the pour's own net, the layer's
    // track width stands in for it.
    const int32_t textClr = (ownRule > 0 ? std::max(c, ownRule)
                                         : std::max(c, PourToUnits(layerLength(layer, kLevTrackWidth)))) + grow;
    for (const Text& t : objects.texts)
        add(textOutline(t, textClr, 0), t.owner);
    // The outlines of other nets' pours: their zone strokes.
    for (PourFillRec* f : PourCacheList()) {
        if (f->layer != layer || f->net == g.net || f->net == PourNoNet || !(f->flags & PourFillFilled))
            continue;
        const int32_t e = std::max({c, trackClr}) + grow;
        const PourOwner owner = PourOwner::of(3, ObsFindUID(f->key), 9999);
        // The callback is passed as a plain function pointer and can't capture, so the list, the
        // growth and the owner travel through this tuple. It must outlive the call below.
        std::tuple<std::vector<CheckShape>*, int32_t, PourOwner> context(&out, e, owner);
        PourEdgeForEach(
            f->index,
            [](PourEdge* edge, void* ctx) -> uint8_t {
                auto& [list, by, who] = *static_cast<std::tuple<std::vector<CheckShape>*, int32_t, PourOwner>*>(ctx);
                // Kind 5 is the owner the filler gives to a pour's own zone outline; hatch strokes
                // and isolation rings of the other pour are passed over.
                if (ownerOf(*edge).kind() != 5 || edge->kind != PourEdgeLine)
                    return 0;
                PourOutline o = PourStadium(edge->x1, edge->y1, edge->x2, edge->y2, edge->width / 2 + by, 0);
                o.owner = who;
                o.finish();
                list->push_back({std::move(o), who});
                return 0;
            },
            &context);
    }
    return out;
}

// The check shapes of one stroke width, bucketed on a grid so that a stroke meets only its neighbours.
// A cell's shapes are items[start[cell]] up to items[start[cell + 1]].
struct ShapeGrid {
    std::vector<CheckShape> shapes;
    int64_t x0 = 0, y0 = 0, cell = 1;
    int32_t columns = 1, rows = 1;
    std::vector<uint32_t> start, items;
    // Call once, after shapes is filled: items holds indices into it, so later changes to the list
    // would leave the grid wrong. With no shapes, start stays empty and visit must not be called.
    void build() {
        if (shapes.empty())
            return;
        int64_t x1 = INT64_MAX, y1 = INT64_MAX, x2 = INT64_MIN, y2 = INT64_MIN;
        for (const CheckShape& c : shapes) {
            x1 = std::min<int64_t>(x1, c.outline.xmin), y1 = std::min<int64_t>(y1, c.outline.ymin);
            x2 = std::max<int64_t>(x2, c.outline.xmax), y2 = std::max<int64_t>(y2, c.outline.ymax);
        }
        x0 = x1, y0 = y1;
        const int64_t span = std::max<int64_t>(x2 - x1, y2 - y1) + 1;
        const auto side = int64_t(std::clamp(std::sqrt(double(shapes.size())), 1.0, 512.0));
        // Aims at about as many cells as shapes, with at most 512 along a side. For 100 shapes
        // over 1000 by 400 units, span is 1001, side 10 and cell 101, giving 10 columns and 4
        // rows.
        cell = std::max<int64_t>(1, span / side + 1);
        columns = int32_t((x2 - x1) / cell + 1), rows = int32_t((y2 - y1) / cell + 1);
        // Each cell's count summed into where its shapes end; placing the shapes from the last back
        // counts each cell down to where they begin, in the order of the shapes.
        start.assign(size_t(columns) * size_t(rows) + 1, 0);
        auto cellsOf = [&](const CheckShape& c, auto&& fn) {
            cellsMeeting(c.outline.xmin, c.outline.ymin, c.outline.xmax, c.outline.ymax, fn);
        };
        for (const CheckShape& c : shapes)
            cellsOf(c, [&](size_t k) { ++start[k]; });
        // Counts of 2, 0 and 1 with the spare last entry become 2, 2, 3, 3 here. The placing below
        // counts them down to 0, 2, 2, 3, so each cell's end is the next cell's start.
        for (size_t k = 1; k < start.size(); ++k)
            start[k] += start[k - 1];
        items.resize(start.back());
        for (uint32_t i = uint32_t(shapes.size()); i-- > 0;)
            cellsOf(shapes[i], [&](size_t k) { items[--start[k]] = i; });
    }
    template <class Fn> void cellsMeeting(int64_t xa, int64_t ya, int64_t xb, int64_t yb, Fn&& fn) const {
        // The limits trim a box that reaches past the grid. One lying well outside gives a first
        // cell beyond the last, and the loops don't run.
        const int64_t ca = std::max<int64_t>(0, (xa - x0) / cell), cb = std::min<int64_t>(columns - 1, (xb - x0) / cell);
        const int64_t ra = std::max<int64_t>(0, (ya - y0) / cell), rb = std::min<int64_t>(rows - 1, (yb - y0) / cell);
        for (int64_t r = ra; r <= rb; ++r)
            for (int64_t c = ca; c <= cb; ++c)
                fn(size_t(r) * size_t(columns) + size_t(c));
    }
    // The shapes of the cells the box meets, into `out` (a shape of several cells more than once).
    void visit(int64_t xa, int64_t ya, int64_t xb, int64_t yb, std::vector<uint32_t>& out) const {
        cellsMeeting(xa, ya, xb, yb,
                     [&](size_t k) { out.insert(out.end(), items.begin() + start[k], items.begin() + start[k + 1]); });
    }
};

// Checks the strokes of one pour; markers at the places they come too close.
void checkPour(const PourFillRec& f, int32_t obstacleIndex, const Group& g, const Objects& objects, int32_t shrink,
               int32_t q) {
    // The growth depends on the stroke's width, so each distinct width gets its own grid, built
    // when the first stroke of that width comes up.
    std::map<int32_t, ShapeGrid> byWidth;
    std::vector<PourEdge*> edges;
    PourEdgeForEach(
        const_cast<PourEdgeTree&>(f.index),
        [](PourEdge* e, void* c) -> uint8_t {
            static_cast<std::vector<PourEdge*>*>(c)->push_back(e);
            return 0;
        },
        &edges);
    // Places already marked for this pour, in design units. The list starts empty for each pour.
    std::vector<std::pair<double, double>> made;
    std::vector<double> at;
    std::vector<uint32_t> near;
    std::vector<PourPoint> points;
    for (PourEdge* e : edges) {
        auto it = byWidth.find(e->width);
        if (it == byWidth.end()) {
            it = byWidth.emplace(e->width, ShapeGrid{}).first;
            it->second.shapes = checkShapes(g, objects, e->width, shrink);
            it->second.build();
        }
        ShapeGrid& grid = it->second;
        // The grid of an empty list was never laid out, so asking it for neighbours would read
        // past its empty start table.
        if (grid.shapes.empty())
            continue;
        near.clear();
        grid.visit(e->xmin, e->y1, e->xmax, e->y2, near);
        // A shape standing in several cells is listed several times. Sorting lets unique remove
        // the repeats and also puts the shapes back in the order they were built, which fixes the
        // order of the markers.
        std::sort(near.begin(), near.end());
        near.erase(std::unique(near.begin(), near.end()), near.end());
        for (uint32_t index : near) {
            const CheckShape& s = grid.shapes[index];
            // Sharing a cell doesn't mean the boxes meet; this cheap test spares the crossing
            // search.
            if (!s.outline.meets(e->xmin, e->y1, e->xmax, e->y2))
                continue;
            at.clear();
            PourCrossEdge(*e, s.outline, at);
            points.clear();
            for (double t : at)
                points.push_back(PourEdgeAt(*e, t));
            // A stroke that never crosses the outline lies wholly inside or wholly outside it, so
            // its midpoint decides, and a stroke inside gets one marker there.
            if (points.empty()) {
                const PourPoint m = PourEdgeAt(*e, 0.5);
                if (PourWinding(s.outline, m.x, m.y, 0) == PourSide::Inside)
                    points.push_back(m);
            }
            for (const PourPoint& p : points) {
                const int32_t x = PourFromGridX(int32_t(std::lround(p.x))), y = PourFromGridY(int32_t(std::lround(p.y)));
                // Crossings close together would pile up markers on one spot. With q at 5, a
                // marker at (100,100) suppresses one at (105,97) but not one at (106,100).
                const bool close = std::any_of(made.begin(), made.end(), [&](const auto& m) {
                    return std::abs(m.first - x) <= q && std::abs(m.second - y) <= q;
                });
                if (close)
                    continue;
                made.emplace_back(x, y);
                // The marker writer may leave a marker out, so the design's error count is read
                // before and after, and just a rise counts as an error.
                DbRec before;
                DbGet(&before);
                pourCheckMarker(x, y, g.layer, obstacleIndex, s.owner.id, s.owner.kindSub & 0xFFFFFF,
                                recordKindOf(s.owner));
                DbRec after;
                DbGet(&after);
                if (after.errorCount > before.errorCount)
                    ++errorCount;
            }
        }
    }
}

} // namespace

int PourDrcErrorCount() {
    return errorCount;
}

// Discards the fills and pours everything again before checking; PourDrcCached checks the fills as
// they stand.
int PourDrc() {
    PourRefillAll();
    return PourDrcCached();
}

// Returns 1 when the run added markers, otherwise 0. Pours without a finished fill or without a
// net, and those on plane layers, are passed over.
int PourDrcCached() {
    errorCount = 0;
    DrcBeginRun();
    pourCheckMarkersClear(); // the check's own markers are made anew; known-good ones stay
    DbRec h;
    DbGet(&h);
    // The pours to check, by group, in obstacle order.
    std::map<Group, std::vector<std::pair<int32_t, int32_t>>> groups; // group -> (obstacle index, uid)
    // The map sorts its groups by key, so this list keeps the order in which they were first met,
    // and the groups are checked in that order.
    std::vector<Group> order;
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        AltGet(DbKind::Obs, id, o.data());
        if (getField(o.data(), ObsRec::obsKind) != ObsKindCopperPour || getField(o.data(), ObsRec::owner) > 0)
            continue;
        const int layer = getField(o.data(), ObsRec::layer);
        const PourFillRec* f = PourCacheFind(getField(o.data(), ObsRec::uid));
        if (!f || f->net == PourNoNet || layerIsPlane(layer) || !(f->flags & PourFillFilled))
            continue;
        const Group g{layer, f->net, getField(o.data(), ObsRec::clearance)};
        // Has to come before groups[g] below, which creates the entry and would make each group
        // look already known.
        if (!groups.count(g))
            order.push_back(g);
        groups[g].emplace_back(id, f->key);
    }
    // Distances are built a little short of the rule, so that copper exactly at the rule passes.
    const int32_t m = std::max<int32_t>(1, h.resolution / 500);
    // At a resolution of 1000, m is 2 and q is 5. At 400, m would round down to 0 and is held at
    // 1.
    const int32_t q = std::max<int32_t>(1, h.resolution / 200);
    for (const Group& g : order) {
        // The slack m would use up the whole clearance. With m at 2, a clearance of 2 is reported
        // and skipped while 3 is checked; the skip doesn't change the return value. A clearance of
        // 0 goes on, as the layer and net rules still apply.
        if (g.clearance > 0 && m >= g.clearance) {
            AltGet(DbKind::Obs, groups[g].front().first, o.data());
            PourMessage("The copper pour clearance is too small to permit a full DRC\nfor the copper pour named '" +
                        obstacleName(o.data()) + "'.\n");
            continue;
        }
        PourUnitsInit(0);
        // Takes in the whole layer: PourCreateFill refuses pours reaching 2^30 units or more.
        // Halving the limits keeps the sum of two bounds within 32 bits.
        const int32_t window[4] = {INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};
        const Objects objects = collectObjects(g.layer, window);
        for (const auto& [index, uid] : groups[g])
            if (const PourFillRec* f = PourCacheFind(uid))
                checkPour(*f, index, g, objects, PourToUnits(m), q);
    }
    DrcEndRun();
    return errorCount != 0 ? 1 : 0;
}

// Returns 0 when no errors were counted, leaving the report untouched, 1 when a line was added to
// it, and -1 when the report could not be written.
int PourDrcBatch(const std::filesystem::path& designPath, const std::filesystem::path& folder) {
    const std::filesystem::path report = folder / "pourdiff.out";
    std::string text;
    // The earlier report is read in full because the new line is written together with it as one
    // whole file. If it can't be opened, the text starts empty.
    if (std::FILE* in = std::fopen(report.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            text.append(buffer, n);
        std::fclose(in);
    }
    const int r = PourDrc();
    if (r == 1) {
        char line[600];
        std::snprintf(line, sizeof line, "---%s failed pour DRC with %d errors\n", designPath.string().c_str(),
                      errorCount);
        std::string error;
        if (!platform::writeFileAtomically(report, text + line, &error)) {
            PourMessage("unable to write 'pourdiff.out': " + error + "\n");
            return -1;
        }
    }
    return r;
}

} // namespace pcb
