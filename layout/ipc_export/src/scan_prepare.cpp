// The preparation pass of the design scan: one pass over the design that fills what the file needs
// before its features (pad shapes, drill spans, packages, the profile, counts, problems) and the
// small indexes by net from which the features are read again while the writer takes them.
#include "scan_impl.h"

#include "pcb/ipc_export/ipc_export.h"
#include "pcb/pour_fill.h"

#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/thru_rec.h"

#include <algorithm>

namespace pcb::ipcexport {

using namespace boarddb;

// The whole preparation runs inside the constructor, so the model is filled when it returns. Impl
// keeps a reference to the model, which must therefore outlive the scan.
DesignScan::DesignScan(ExportModel& m) : impl_(std::make_unique<Impl>(m)) {
    impl_->prepare();
}

DesignScan::~DesignScan() = default;

// The constructor has already prepared the design by the time a callback can be set, so the
// findings of the preparation go to the model's reports and not through this one.
void DesignScan::SetLateReports(std::function<void(const ScanReport&)> report) {
    impl_->lateReport = std::move(report);
}

// The order matters. The film table comes first because every later step asks outputs(), and the
// reliefs precede any pad because markPads() asks for them. prepareNets() sizes the indexes, and
// connections give pins their nets before components, obstacles and net counts read them.
// reportLeftOut() follows the steps that count what is left out, and prepareHoles() needs viaFirst
// from the connections.
void DesignScan::Impl::prepare() {
    DbGet(&h);
    prepareFilms();
    prepareThermals();
    prepareNets();
    prepareConnections();
    prepareComponents();
    prepareLogicalNets();
    prepareObstacles();
    preparePours();
    prepareTexts();
    reportLeftOut();
    prepareHoles();
    // Spans are entered by span() while the holes are prepared, so naming waits until now. The
    // keys are layer positions, and the name counts from the top copper layer as 1: with topPos 2,
    // the span {2, 5} becomes Drills_1_4.
    for (auto& [key, s] : m.spans)
        s.name = "Drills_" + std::to_string(key.first - m.topPos + 1) + "_" +
                 std::to_string(key.second - m.topPos + 1);
    for (size_t i = 0; i < present.size(); ++i)
        if (present[i]) {
            // The inverse of mark(). With 100 ranks, position 2, rank 5 and kind 1 were stored at
            // (2 * 100 + 5) * 4 + 1 = 821; 821 % 4 gives 1, 205 % 100 gives 5 and 205 / 100 gives
            // 2.
            const size_t kind = i % 4, rank = i / 4 % rankNames.size(), pos = i / 4 / rankNames.size();
            // The kind takes two bits, the rank 22 and the position the upper eight, so a position
            // must stay below 256. Rising indexes give rising values, which keeps the list in file
            // order.
            sets.push_back(uint32_t(pos << 24 | rank << 2 | kind));
        }
    // Swapping with an empty vector releases the memory, which clear() need not do. mark() must
    // not be called after this point.
    std::vector<bool>().swap(present);
    // Each drill span is written as one more set beside those of the layers.
    m.setCount = int(sets.size() + m.spans.size());
}

// Net names as the file writes them, and their order: sets of one layer follow their nets' names.
void DesignScan::Impl::prepareNets() {
    // Slot 0 stands for no net and keeps the empty name; a negative count leaves just that slot.
    netNames.assign(size_t(std::max<int16_t>(h.netCount, 0)) + 1, "");
    for (int32_t n = 1; n <= h.netCount; ++n) {
        uint8_t r[NetRec::size];
        NetGet(n, r);
        netNames[size_t(n)] = pcb::Ipc2581SchemaName(nameText(getField(r, NetRec::name)));
    }
    // Ranks belong to names, not nets: nets whose written names are equal share one rank and so
    // one set per layer. The empty name of slot 0 sorts first, so no net has rank 0. For example
    // the names "", GND, A0, GND become the list "", A0, GND and the ranks 0, 2, 1, 2.
    rankNames = netNames;
    std::sort(rankNames.begin(), rankNames.end());
    rankNames.erase(std::unique(rankNames.begin(), rankNames.end()), rankNames.end());
    rankOfNet.resize(netNames.size());
    for (size_t n = 0; n < netNames.size(); ++n)
        rankOfNet[n] =
            int32_t(std::lower_bound(rankNames.begin(), rankNames.end(), netNames[n]) - rankNames.begin());
    for (auto* index : {&connsOfRank, &obstaclesOfRank})
        index->resize(rankNames.size());
    pinsOfRank.resize(rankNames.size());
    present.assign(m.layers.size() * rankNames.size() * 4, false);
    viasOfRank.resize(rankNames.size());
    // Indexed by component number from 1. The pin lists start empty and grow as connections and
    // footprints name pins.
    pinNet.assign(size_t(std::max<int16_t>(h.compCount, 0)) + 1, {});
}

// Each pin's net (the first connection that names it), the first via at each place, and the
// layers each connection has traces on.
void DesignScan::Impl::prepareConnections() {
    // One via corner as met in the connections. seq numbers these corners through the whole
    // design; it breaks ties when sorting, restores the design's order and is the index into
    // viaFirst.
    struct ViaSeen {
        int32_t x, y, via;
        uint32_t seq;
        int32_t conn;
        int16_t corner;
        int32_t rank;
    };
    std::vector<ViaSeen> seen;
    std::vector<uint8_t> c(ConnRec::bufferSize);
    uint32_t seq = 0;
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, c.data());
        int32_t netId = getField(c.data(), ConnRec::net);
        // A net number outside the table counts as no net, so it can index neither the names nor
        // the ranks wrongly.
        if (netId < 1 || netId > h.netCount)
            netId = 0;
        const int32_t rank = rankOf(netId);
        for (auto [comp, pin] :
             {std::pair{getField(c.data(), ConnRec::fromComp), getField(c.data(), ConnRec::fromPin)},
              std::pair{getField(c.data(), ConnRec::toComp), getField(c.data(), ConnRec::toPin)}}) {
            // A connection without a named net does not claim the pin, which leaves it free for a
            // later connection that has one.
            if (comp < 1 || comp > h.compCount || pin < 1 || netId == 0 || netNames[size_t(netId)].empty())
                continue;
            std::vector<int16_t>& nets = pinNet[size_t(comp)];
            if (nets.size() < size_t(pin))
                nets.resize(size_t(pin), 0);
            // 0 means not yet claimed, so later connections do not override the first.
            if (nets[size_t(pin - 1)] == 0)
                nets[size_t(pin - 1)] = int16_t(netId);
        }
        const int32_t n = std::min<int32_t>(getField(c.data(), ConnRec::cornerCount), ConnRec::maxCorners);
        bool traced = false;
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t* k = element(c.data(), ConnRec::corners, i);
            // The number advances for every corner with a via, repeated or not.
            // forEachHoleCandidate() counts the same way, and the two must stay in step.
            if (const int32_t via = getField(k, ConnCorner::via))
                seen.push_back({getField(k, ConnCorner::x), getField(k, ConnCorner::y), via, seq++, id,
                                int16_t(i), rank});
        }
        // Each segment (an arc counts as one) on an exported copper layer is a trace there.
        for (int32_t i = 0; i + 1 < n;) {
            const uint8_t* k = element(c.data(), ConnRec::corners, i);
            const int32_t layer = getField(k, ConnCorner::layer);
            // An arc takes three corners: start, centre, end. For start, centre, end, next the
            // loop steps from 0 to 2 to 3 and sees two segments. A centre flag with no corner
            // after it does not make an arc here. The segment's layer is that of its starting
            // corner.
            const bool arc =
                i + 2 < n && (getField(element(c.data(), ConnRec::corners, i + 1), ConnCorner::flags) &
                              ConnCornerArcCentre);
            bool shown = false;
            for (const int pos : outputs(RouteTraces, layer))
                if (traceOutput(pos)) {
                    mark(pos, rank, Geometry);
                    traced = shown = true;
                }
            // A segment is counted once as left out, and only when none of its outputs takes
            // traces; one with no positive layer is not counted.
            if (!shown && layer > 0)
                ++leftOut[layer].tracks;
            i += arc ? 2 : 1;
        }
        if (traced)
            connsOfRank[size_t(rank)].push_back(id);
    }
    // A via is written once at its place: the first of each (x, y, padstack) in connection order.
    viaFirst.assign(seq, false);
    // Equal places become neighbours with the earliest corner at the head of each run, so
    // comparing with the previous entry is enough to find the first. Different padstacks at one
    // place are different vias and both stay.
    std::sort(seen.begin(), seen.end(), [](const ViaSeen& a, const ViaSeen& b) {
        return std::tie(a.x, a.y, a.via, a.seq) < std::tie(b.x, b.y, b.via, b.seq);
    });
    std::vector<ViaSeen> first;
    for (size_t i = 0; i < seen.size(); ++i)
        if (i == 0 || seen[i].x != seen[i - 1].x || seen[i].y != seen[i - 1].y ||
            seen[i].via != seen[i - 1].via) {
            viaFirst[seen[i].seq] = true;
            first.push_back(seen[i]);
        }
    std::vector<ViaSeen>().swap(seen);
    // Back to the design's order, which viasOfRank promises. A via repeated by several connections
    // belongs to the net of the earliest one.
    std::sort(first.begin(), first.end(), [](const ViaSeen& a, const ViaSeen& b) { return a.seq < b.seq; });
    for (const ViaSeen& v : first) {
        // Only the connection and corner are kept; place and padstack can be read again from
        // there.
        viasOfRank[size_t(v.rank)].push_back({v.conn, v.corner});
        markPads(v.via, 0, true, RouteVias, v.rank, ViaPads,
                 [&](int32_t layer) { return thermalVia(layer, v.via, v.x, v.y); });
    }
}

// Marks the sets of a pad's output layers: for every design layer on which the padstack has a
// pad, the layers that show that layer's pads (or vias). `thermal` says whether the pad joins
// the design layer's plane through a relief.
void DesignScan::Impl::markPads(int32_t padstack, int32_t minutes, bool via, int route, int32_t rank, int kind,
                                const std::function<bool(int32_t)>& thermal) {
    // padShape() also enters the shape in the dictionary and may report an unknown one, so layers
    // that nothing shows are skipped before it is asked.
    for (int32_t d = 1; d < int32_t(outputsOf.size()); ++d) {
        const std::vector<int>& shown = outputs(route, d);
        if (shown.empty() || !padShape(padstack, d, minutes, via, thermal(d)).ok)
            continue;
        for (const int pos : shown)
            if (padOutput(pos))
                mark(pos, rank, kind);
    }
}

// The pads of every component's pins (free vias and test points among the vias), and the
// package of every other component.
void DesignScan::Impl::prepareComponents() {
    UInitINITable(); // the query attribute names, read once per process
    uint8_t comp[CompRec::size];
    for (int32_t c = 1; c <= h.compCount; ++c) {
        CompGet(c, comp);
        const int32_t fp = getField(comp, CompRec::footprint);
        // forEachHoleCandidate() skips components by the same test; change both together, or holes
        // and pads would come from different components.
        if (fp <= 0 || nameText(getField(comp, CompRec::name)) == "BOARD STACKUP")
            continue;
        // Either of the two low bits makes the component a free via: its pads go through the via
        // routes and sets, and it gets no package and is not counted as a component.
        const bool freeVia = (getField(comp, CompRec::kindFlags) & 0x3) != 0;
        const int32_t rot = getField(comp, CompRec::rotation);
        const int32_t pads = SymPads(fp);
        // The list only grows: a connection may have named a pin beyond the footprint's last one,
        // and that entry is kept. Added pins start without a net.
        pinNet[size_t(c)].resize(size_t(std::max<int32_t>(pads, int32_t(pinNet[size_t(c)].size()))), 0);
        for (int32_t i = 1; i <= pads; ++i) {
            const int32_t ps = getField(static_cast<const uint8_t*>(SymGetPadPtr(fp, i)), SymPad::padstack);
            const int32_t rank = rankOf(netOfPin(c, i));
            pinsOfRank[size_t(rank)].push_back({int16_t(c), int16_t(i)});
            markPads(ps, rot, false, freeVia ? RouteVias : RoutePins, rank, freeVia ? ViaPads : PinPads,
                     [&](int32_t layer) { return thermalPin(layer, c, i); });
        }
        if (freeVia)
            continue;
        const std::string ref = pcb::Ipc2581SchemaName(nameText(getField(comp, CompRec::name)));
        package(fp, comp);
        const bool mirror = (getField(comp, CompRec::state) & CompStateMirrored) != 0;
        if ((mirror ? m.bottomPos : m.topPos) < 0) {
            report(Severity::Error, "Component export errors",
                   ref + ": the design has no " + (mirror ? "bottom" : "top") +
                       " copper layer to place it on");
            continue;
        }
        ++m.componentCount;
    }
}

// Nets without pins are left out of the file.
void DesignScan::Impl::prepareLogicalNets() {
    // The count thus covers only nets with pins and can be lower than the design's own net count.
    forEachNetPins([&](int32_t n, const NetPins& pins) {
        if (pins.empty())
            report(Severity::Warning, "Net export errors",
                   netNames[size_t(n)] + ": the net has no pins; it is left out");
        else
            ++m.netCount;
    });
}

// An obstacle with owner -12 and net -3 takes the net of pin 3 of component 12. The noNet mark has
// to be ruled out before the sign is turned, or it would be read as a pin. Pin nets must already
// be filled in.
int32_t DesignScan::Impl::obstacleNet(const uint8_t* o) const {
    const int16_t netId = getField(o, ObsRec::net), owner = getField(o, ObsRec::owner);
    if (netId > 0 && netId <= h.netCount)
        return netId;
    if (netId < 0 && netId != ObsRec::noNet && owner < 0)
        return netOfPin(-owner, -netId);
    return 0;
}

// The board's profile (its first board outline, arcs included), and the drawn obstacles of the
// board and of components (free traces, details) on the layers that are written.
void DesignScan::Impl::prepareObstacles() {
    std::vector<uint8_t> o(ObsRec::bufferSize);
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        ObsGet(id, o.data());
        const int kind = getField(o.data(), ObsRec::obsKind);
        const int16_t owner = getField(o.data(), ObsRec::owner);
        // Obstacles of footprints are taken up by package() instead.
        if (owner > 0)
            continue;
        const int32_t n = std::min<int32_t>(getField(o.data(), ObsRec::cornerCount), ObsRec::maxCorners);
        if (kind == ObsKindBoardOutline && owner == 0) {
            // Testing the profile rather than a flag lets a later outline step in when an earlier
            // one encloses nothing, since closedOutline() then returns an empty list.
            if (m.profile.empty())
                m.profile = closedOutline(cornerSteps(obstacleCorners(o.data(), n), onBoard()));
            continue;
        }
        if ((kind != ObsKindFreeTrace && kind != ObsKindDetail) || -owner > h.compCount)
            continue;
        // The placed record replaces the one read above, and the layer, net and corners used from
        // here on are taken from it.
        if (owner < 0)
            ObsGetAbs(id, -owner, o.data());
        const int32_t layer = getField(o.data(), ObsRec::layer);
        std::vector<int> shown;
        for (const int pos : outputs(obstacleRoute(kind), layer))
            if (m.layers[size_t(pos)].cls != DrillLayer)
                shown.push_back(pos);
        if (shown.empty()) {
            ++leftOut[layer].drawings;
            continue;
        }
        // Called without an item, this only asks whether the obstacle gives anything to write.
        if (!drawnObstacleItem(o.data()))
            continue;
        for (const int pos : shown) {
            // The rank can differ between outputs, as a drill drawing takes no net. Obstacle 7 of
            // rank 3 shown on two copper layers and a drill drawing is listed once under 3 and
            // once under 0. Numbers are visited in rising order, so looking at the last entry is
            // enough to avoid repeats.
            const int32_t rank = obstacleRank(o.data(), pos);
            std::vector<int32_t>& list = obstaclesOfRank[size_t(rank)];
            if (list.empty() || list.back() != id)
                list.push_back(id);
            mark(pos, rank, Geometry);
        }
    }
    // Without a usable outline the extents stand in, the first corner repeated to close the
    // rectangle. Extents without area leave the profile empty, and the error below follows.
    if (m.profile.empty() && h.minX < h.maxX && h.minY < h.maxY) {
        report(Severity::Warning, "Step export errors",
               "the board has no outline; its profile is the rectangle of the design's extents");
        const XY a = m.point(h.minX, h.minY), b = m.point(h.maxX, h.maxY);
        m.profile = {{a}, {{b.x, a.y}}, {b}, {{a.x, b.y}}, {a}};
    }
    if (m.profile.empty())
        report(Severity::Error, "Step export errors", kNoBoardText);
}

// Every pour and copper area on a copper layer gives its net's fill set there (which stays empty
// when it fills nothing).
void DesignScan::Impl::preparePours() {
    // The callback captures nothing and gets the scan through the context pointer. It only marks
    // the sets; no fill is computed here.
    pcb::PourObsForEach(
        [](const void* o, void* context) {
            auto* self = static_cast<Impl*>(context);
            const auto* r = static_cast<const uint8_t*>(o);
            const int16_t net = getField(r, ObsRec::net);
            for (const int pos : self->outputs(obstacleRoute(getField(r, ObsRec::obsKind)), getField(r, ObsRec::layer)))
                if (isCopperClass(self->m.layers[size_t(pos)].cls))
                    self->mark(pos, self->rankOf(net > 0 && net <= self->h.netCount ? net : 0), PourFill);
            return false; // on to the next pour
        },
        this);
}

bool DesignScan::Impl::boardText(int32_t id, uint8_t* t) {
    TextGet(id, t);
    const int32_t owner = getField(t, TextRec::owner);
    // Texts of footprints belong to their packages, and package() reads them.
    if (owner > 0)
        return false;
    if (owner < 0) {
        if (-owner > h.compCount)
            return false;
        uint8_t comp[CompRec::size];
        TextGetAbs(id, -owner, t);
        CompGet(-owner, comp);
        TextExpand(t, comp, 0);
    }
    return true;
}

// Texts of the board and of components with strokes, by the layer they are written on.
void DesignScan::Impl::prepareTexts() {
    textsOfPos.resize(m.layers.size());
    uint8_t t[TextRec::size];
    for (int32_t id = 1; id <= h.textCount; ++id) {
        if (!boardText(id, t))
            continue;
        const std::vector<int>& shown = outputs(textRoute(getField(t, TextRec::textType)), getField(t, TextRec::layer));
        // The strokes are built only when some output accepts the text. strokes() drops those of
        // no length, so a text made only of such strokes is skipped too.
        if (std::none_of(shown.begin(), shown.end(), [&](int pos) { return textOutput(pos); }) ||
            strokes(t, true).strokes.empty())
            continue;
        for (const int pos : shown)
            if (textOutput(pos)) {
                textsOfPos[size_t(pos)].push_back(id);
                // Texts carry no net, so they share the geometry set of rank 0 with other features
                // without one.
                mark(pos, rankOf(0), Geometry);
            }
    }
}

void DesignScan::Impl::forEachHoleCandidate(const HoleVisit& visit) {
    std::vector<uint8_t> c(ConnRec::bufferSize);
    size_t viaSeq = 0;
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, c.data());
        const int32_t n = std::min<int32_t>(getField(c.data(), ConnRec::cornerCount), ConnRec::maxCorners);
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t* k = element(c.data(), ConnRec::corners, i);
            // The counter moves on for each via corner, including the repeated ones that are not
            // visited. With viaFirst true, false, true the second corner is passed over and the
            // third still finds its own entry.
            if (const int32_t via = getField(k, ConnCorner::via); via != 0 && viaFirst[viaSeq++])
                visit(via, getField(k, ConnCorner::x), getField(k, ConnCorner::y), 3);
        }
    }
    uint8_t comp[CompRec::size], pad[SymPad::size];
    for (int32_t c2 = 1; c2 <= h.compCount; ++c2) {
        CompGet(c2, comp);
        const int32_t fp = getField(comp, CompRec::footprint);
        if (fp <= 0 || nameText(getField(comp, CompRec::name)) == "BOARD STACKUP")
            continue;
        const bool freeVia = (getField(comp, CompRec::kindFlags) & 0x3) != 0;
        for (int32_t i = 1, pads = SymPads(fp); i <= pads; ++i) {
            // The pad is read through the component, not its footprint, because holes are compared
            // by their place on the board, together with the via corners.
            SymGetPad(comp, i, pad);
            visit(getField(pad, SymPad::padstack), getField(pad, SymPad::x), getField(pad, SymPad::y),
                  freeVia ? 3 : 1);
        }
    }
}

// A drilled pad is a hole of its padstack's span, once per place in the span.
void DesignScan::Impl::prepareHoles() {
    struct HoleSeen {
        int key;
        int32_t x, y;
        uint32_t seq;
    };
    std::vector<HoleSeen> seen;
    uint32_t seq = 0;
    forEachHoleCandidate([&](int32_t padstack, int32_t x, int32_t y, int) {
        // The number is taken before any test, so holeNew has an entry for every candidate,
        // drilled or not, and a second walk in the same order can use it by counting.
        const uint32_t s = seq++;
        if (!m.drillLayer || !hasPad(padstack, m.drillLayer))
            return;
        // The key is negative when the padstack has pads on fewer than two copper layers, and then
        // there is no hole. Positions 1 to 4 give the key 1004. The call also enters the span that
        // prepare() names later.
        if (const int key = span(padstack); key >= 0)
            seen.push_back({key, x, y, s});
    });
    holeNew.assign(seq, false);
    // The padstack is not compared: two padstacks drilled at one place in the same span give one
    // hole, the earlier candidate's, and vias come before component pads. The same place in
    // another span is a hole of its own.
    std::sort(seen.begin(), seen.end(), [](const HoleSeen& a, const HoleSeen& b) {
        return std::tie(a.key, a.x, a.y, a.seq) < std::tie(b.key, b.x, b.y, b.seq);
    });
    for (size_t i = 0; i < seen.size(); ++i)
        if (i == 0 || seen[i].key != seen[i - 1].key || seen[i].x != seen[i - 1].x ||
            seen[i].y != seen[i - 1].y)
            holeNew[seen[i].seq] = true;
}

void DesignScan::Impl::reportLeftOut() {
    for (const auto& [layer, counts] : leftOut) {
        uint8_t r[LevRec::size];
        LevGet(layer, r);
        std::string name = nameText(getField(r, LevRec::name));
        if (name.empty())
            name = "layer " + std::to_string(layer);
        // An exported layer's own objects are left out by the films, not by the layer.
        const std::string why = m.position(layer) >= 0
                                    ? " are left out: no film shows them on a layer of the file"
                                    : " are left out: the layer is not exported (it is neither a routing nor a "
                                      "plane layer the export knows)";
        // A layer gives at most two warnings, one for each kind, and a count of zero gives none.
        for (const auto& [count, what] : {std::pair{counts.tracks, "track segments"},
                                          std::pair{counts.drawings, "drawn lines and shapes"}})
            if (count > 0)
                report(Severity::Warning, "Layer feature export errors",
                       std::to_string(count) + " " + what + " on " + name + why);
    }
}

} // namespace pcb::ipcexport
