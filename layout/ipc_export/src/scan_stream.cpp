// Reading the design while the writer takes it: components, nets with their physical points, and
// the features of every set (pads, traces, drawn obstacles, texts, pour fills, holes), one at a
// time, from the indexes the preparation pass made.
#include "scan_impl.h"

#include "pcb/ipc_export/ipc_export.h"
#include "pcb/pour_fill.h"

#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/footprints.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <cmath>

namespace pcb::ipcexport {

using namespace boarddb;

namespace {

// Shared by the pad features and the nets' physical points, so both put a pad at the same spot.
// The offset is added while still in design units and rounded to a whole unit before the model
// converts the point.
XY padCentre(const ExportModel& m, int32_t x, int32_t y, const DesignScan::Impl::PadAnswer& a) {
    return m.point(int32_t(std::lround(x + a.ox)), int32_t(std::lround(y + a.oy)));
}

// A pad of the shape at its place (x, y: the pin's or via's reference point).
PadItem padItem(const ExportModel& m, int32_t x, int32_t y, const DesignScan::Impl::PadAnswer& a) {
    PadItem pad;
    pad.shape = a.name;
    pad.rotation = a.rotation;
    pad.at = padCentre(m, x, y, a);
    return pad;
}

// The strokes of one pour's fill, handed on as traces (arcs as chords of at most 1/32 turn).
struct PourStrokes {
    const ExportModel& m;
    FeatureSink& sink;
    // A plain function, since the pour engine takes a function pointer and an untyped context. The
    // context must be the PourStrokes registered along with it. Each straight stroke becomes a
    // trace of its own with two points.
    static void segment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, void* context) {
        auto* k = static_cast<PourStrokes*>(context);
        k->sink.trace({{{k->m.point(x1, y1)}, {k->m.point(x2, y2)}}, k->m.length(width)});
    }
    static void arc(int32_t x1, int32_t y1, int32_t cx, int32_t cy, int32_t x2, int32_t y2, int32_t radius,
                    int32_t width, void* context) {
        auto* k = static_cast<PourStrokes*>(context);
        const ExportModel& m = k->m;
        // Both angles lie within half a turn of zero, so their difference can pass half a turn
        // where the arc crosses the negative x axis. From 170 to -170 degrees the difference is
        // -340, which the loops turn into +20. The chords therefore take the shorter way round,
        // and the sign of the sweep gives the direction.
        const double a1 = std::atan2(y1 - cy, x1 - cx), a2 = std::atan2(y2 - cy, x2 - cx);
        double sweep = a2 - a1;
        while (sweep > M_PI)
            sweep -= 2 * M_PI;
        while (sweep < -M_PI)
            sweep += 2 * M_PI;
        // One chord covers at most 11.25 degrees: a sweep of 20 degrees gives 2 chords of 10
        // degrees each, and a sweep of zero still gives one.
        const int steps = std::max(1, int(std::ceil(std::fabs(sweep) / (M_PI / 16))));
        TraceItem t;
        t.width = m.length(width);
        // The first and last points are the given ones, not recomputed from centre and radius, so
        // rounding on the circle cannot part the arc from strokes that share its ends. Just the
        // points between them are calculated.
        t.steps.push_back({m.point(x1, y1)});
        for (int i = 1; i < steps; ++i) {
            const double a = a1 + sweep * i / steps;
            t.steps.push_back({m.point(int32_t(std::lround(cx + radius * std::cos(a))),
                                       int32_t(std::lround(cy + radius * std::sin(a))))});
        }
        t.steps.push_back({m.point(x2, y2)});
        k->sink.trace(t);
    }
};

} // namespace

// Components are numbered from 1. One item is built for each component that passes the filters and
// handed to the visitor at once; nothing is collected here.
void DesignScan::ForEachComponent(const std::function<void(const ComponentItem&)>& visit) {
    Impl& s = *impl_;
    const ExportModel& m = s.m;
    uint8_t comp[CompRec::size], pad[SymPad::size];
    for (int32_t c = 1; c <= s.h.compCount; ++c) {
        CompGet(c, comp);
        const std::string name = nameText(getField(comp, CompRec::name));
        const int32_t fp = getField(comp, CompRec::footprint);
        // The stackup entry, components without a footprint and those with either of the two low
        // kind bits set (free vias and test points) are no parts. The latter appear as via pads in
        // setFeatures instead.
        if (name == "BOARD STACKUP" || fp <= 0 || (getField(comp, CompRec::kindFlags) & 0x3))
            continue;
        const bool mirror = (getField(comp, CompRec::state) & CompStateMirrored) != 0;
        const int side = mirror ? m.bottomPos : m.topPos;
        // A negative position means the output has no layer for this side. The component has
        // nowhere to go then, and the position must not reach the index into the layers below.
        if (side < 0)
            continue;
        const int32_t pads = SymPads(fp);
        bool drilled = false;
        // One drilled pad is enough to settle the mount type, so the search stops at the first. A
        // design without a drill layer has no drilled pads here.
        for (int32_t i = 1; i <= pads && !drilled; ++i) {
            SymGetPad(comp, i, pad);
            drilled = m.drillLayer && s.hasPad(getField(pad, SymPad::padstack), m.drillLayer);
        }
        ComponentItem item;
        item.refDes = pcb::Ipc2581SchemaName(name);
        item.package = s.package(fp, comp);
        item.layer = m.layers[size_t(side)].name;
        item.part = nameText(getField(comp, CompRec::partName));
        item.attributes = s.userAttributes(c);
        // The component's value travels as an attribute named VALUE, but a user attribute of
        // exactly that name takes precedence, so the name is not added a second time.
        const std::string value = nameText(getField(comp, CompRec::value));
        if (!value.empty() && std::none_of(item.attributes.begin(), item.attributes.end(),
                                           [](const auto& a) { return a.first == "VALUE"; }))
            item.attributes.emplace_back("VALUE", value);
        // 0 stands for no pads, 2 for at least one drilled pad and 1 for pads with none drilled. A
        // connector with twenty surface pads and one drilled pad is therefore 2.
        item.mountType = pads == 0 ? 0 : drilled ? 2 : 1;
        item.at = m.point(getField(comp, CompRec::x), getField(comp, CompRec::y));
        // Rotation is stored in minutes of a degree and handed on in the range from 0 up to, but
        // not including, 360. A stored 5400 gives 90; on a mirrored component it becomes -90 and
        // then 270. The last step is needed because fmod keeps the sign of its input.
        double deg = getField(comp, CompRec::rotation) / 60.0;
        if (mirror)
            deg = -deg;
        deg = std::fmod(deg, 360.0);
        item.rotation = deg < 0 ? deg + 360.0 : deg;
        item.mirror = mirror;
        visit(item);
    }
}

// Walks each net's chain of connections and collects the pins at both ends, in the order first
// met. The visitor is called for a net without pins too, with an empty list, so callers have to
// check for that.
void DesignScan::Impl::forEachNetPins(const std::function<void(int32_t net, const NetPins& pins)>& visit) {
    uint8_t comp[CompRec::size];
    std::vector<uint8_t> c(ConnRec::bufferSize);
    for (int32_t n = 1; n <= h.netCount; ++n) {
        NetPins pins;
        std::set<std::pair<int32_t, int32_t>> seen;
        for (int32_t id = ConnNetFirst(n); id > 0; id = ConnNetNext(id)) {
            ConnGet(id, c.data());
            for (auto [cc, pin] :
                 {std::pair{getField(c.data(), ConnRec::fromComp), getField(c.data(), ConnRec::fromPin)},
                  std::pair{getField(c.data(), ConnRec::toComp), getField(c.data(), ConnRec::toPin)}}) {
                // Neighbouring connections share pins: A to B and B to C must list B once. An end
                // without a component or pin number is passed over.
                if (cc <= 0 || pin <= 0 || !seen.insert({cc, pin}).second)
                    continue;
                CompGet(cc, comp);
                const int32_t fp = getField(comp, CompRec::footprint);
                // The footprint is tested before its pad count is asked for, and a pin number
                // beyond that count is dropped so that no pad past the footprint's last one is
                // read.
                if ((getField(comp, CompRec::kindFlags) & 0x3) || fp <= 0 || pin > SymPads(fp))
                    continue;
                const uint8_t* pad = static_cast<const uint8_t*>(SymGetPadPtr(fp, pin));
                pins.emplace_back(pcb::Ipc2581SchemaName(nameText(getField(comp, CompRec::name))),
                                  pcb::Ipc2581SchemaName(nameText(getField(pad, SymPad::pinName))));
            }
        }
        visit(n, pins);
    }
}

void DesignScan::ForEachNet(bool withPoints, const std::function<void(const NetItem&)>& visit) {
    Impl& s = *impl_;
    s.forEachNetPins([&](int32_t n, const Impl::NetPins& pins) {
        // A net that joins no component pins is not reported, even if it has copper. Its features
        // still come through the sets.
        if (pins.empty())
            return;
        uint8_t r[NetRec::size];
        NetGet(n, r);
        NetItem net;
        net.name = s.netNames[size_t(n)];
        // The routed length limits the net record holds at bytes 32 (minimum) and 36 (maximum).
        net.lengthMin = s.m.length(getField(r, NetRec::minLength));
        net.lengthMax = s.m.length(getField(r, NetRec::maxLength));
        net.pins = pins;
        // Finding the points means a second walk over the net's connections with pad shapes worked
        // out, so it is done on request.
        if (withPoints)
            s.physicalPoints(n, net);
        visit(net);
    });
}

// The physical points of a net, connection by connection: its from pin, its vias (top and bottom,
// starting on the side the last point was on), its to pin. A pin gives one point on the copper
// side of its component, once per layer.
void DesignScan::Impl::physicalPoints(int32_t netId, NetItem& net) {
    std::vector<uint8_t> c(ConnRec::bufferSize);
    uint8_t comp[CompRec::size], pad[SymPad::size];
    std::set<std::tuple<int32_t, int32_t, int32_t>> pinsDone;
    // Holds for the whole net, not for one connection. Before a pin has given a point, a via is
    // taken to start on the top side.
    bool onTop = true;
    // The point of a pad (of a pin or a via) on a copper side; false when it has none there.
    auto point = [&](int32_t padstack, int32_t layer, int32_t minutes, bool via, int32_t x, int32_t y) {
        const PadAnswer& a = padShape(padstack, layer, minutes, via);
        if (!a.ok)
            return false;
        NetPoint p;
        p.shape = a.name;
        p.at = padCentre(m, x, y, a);
        p.layer = m.layer(layer)->name;
        p.exposure = exposure(padstack);
        net.points.push_back(p);
        return true;
    };
    // Unlike forEachNetPins, this accepts free vias and test points as well, since they too are
    // places where the net can be touched.
    auto pinPoint = [&](int32_t cc, int32_t pin) {
        if (cc <= 0 || pin <= 0)
            return;
        CompGet(cc, comp);
        const int32_t fp = getField(comp, CompRec::footprint);
        if (fp <= 0 || pin > SymPads(fp))
            return;
        const bool bottom = (getField(comp, CompRec::state) & CompStateMirrored) != 0;
        const int32_t layer = bottom ? m.bottomCopper : m.topCopper;
        SymGetPad(comp, pin, pad);
        const int32_t ps = getField(pad, SymPad::padstack);
        // The key holds the copper layer with the pin, and it is entered before the shape is
        // looked up. A pin met again through another connection adds no second point.
        if (layer <= 0 || !pinsDone.insert({layer, cc, pin}).second)
            return;
        if (!point(ps, layer, getField(comp, CompRec::rotation), false, getField(pad, SymPad::x),
                   getField(pad, SymPad::y)))
            return;
        // The point helper has just added this point, so back() is safe to use here; it would be
        // the wrong point after a failed call. Pins of free vias and test points are marked as
        // vias.
        net.points.back().via = (getField(comp, CompRec::kindFlags) & 0x3) != 0;
        onTop = !bottom;
    };
    for (int32_t id = ConnNetFirst(netId); id > 0; id = ConnNetNext(id)) {
        ConnGet(id, c.data());
        pinPoint(getField(c.data(), ConnRec::fromComp), getField(c.data(), ConnRec::fromPin));
        // The stored count is capped at what the record buffer can hold, which keeps the corner
        // reads inside it.
        const int32_t n = std::min<int32_t>(getField(c.data(), ConnRec::cornerCount), ConnRec::maxCorners);
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t* k = element(c.data(), ConnRec::corners, i);
            const int32_t via = getField(k, ConnCorner::via);
            if (via == 0)
                continue;
            // The order is fixed before the loop, so changing onTop inside does not disturb it.
            // Coming from the top, a via with pads on both sides gives top, then bottom, and the
            // next via starts at the bottom. If it has a pad on the top alone, the path stays on
            // top.
            const int32_t sides[2] = {onTop ? m.topCopper : m.bottomCopper,
                                      onTop ? m.bottomCopper : m.topCopper};
            for (int32_t layer : sides) {
                if (layer <= 0 ||
                    !point(via, layer, 0, true, getField(k, ConnCorner::x), getField(k, ConnCorner::y)))
                    continue;
                net.points.back().middle = net.points.back().via = true;
                onTop = layer == m.topCopper;
            }
        }
        pinPoint(getField(c.data(), ConnRec::toComp), getField(c.data(), ConnRec::toPin));
    }
}

void DesignScan::ForEachSet(const SetVisitor& visit) {
    Impl& s = *impl_;
    // The export changes nothing: every pour and copper area it fills finds the pins' nets alike.
    const pcb::PourPinNetsHold pinNets;
    // A key packs the layer position from bit 24 up, the net rank in the 22 bits below and the
    // kind in the lowest two. 0x03000015 reads as position 3, rank 5, kind 1. Whatever builds the
    // keys must use the same layout.
    for (const uint32_t key : s.sets) {
        const int pos = int(key >> 24), kind = int(key & 3);
        const int32_t rank = int32_t((key >> 2) & 0x3FFFFF);
        SetHeader header;
        header.layer = s.m.layers[size_t(pos)].name;
        header.net = s.rankNames[size_t(rank)];
        header.padUsage = kind == PinPads ? 1 : kind == ViaPads ? 2 : 0;
        header.pour = kind == PourFill;
        // The visitor gets the header first and decides when the features are read by calling the
        // function with its sink. That function refers to variables of this loop, so it must be
        // called during the visit and not kept for later.
        visit(header, [&](FeatureSink& sink) { s.setFeatures(pos, rank, kind, sink); });
    }
    for (const auto& [span, drills] : s.m.spans) {
        SetHeader header;
        header.layer = drills.name;
        header.drills = true;
        // The span's two layer numbers become one number, 1 and 2 giving 1002. spanHoles compares
        // it with the result of span() for each padstack, so both must form it the same way.
        const int key = span.first * 1000 + span.second;
        visit(header, [&](FeatureSink& sink) { s.spanHoles(key, sink); });
    }
}

void DesignScan::Impl::setFeatures(int pos, int32_t rank, int kind, FeatureSink& sink) {
    uint8_t comp[CompRec::size];
    // Remembers whose record is in the buffer, so consecutive pins of one component cost one read.
    // Component numbers start at 1, so 0 means that nothing is loaded yet.
    int32_t loaded = 0;
    // The pins of the rank's nets on this layer: those of components, or of free vias and test
    // points.
    auto pins = [&](bool freeVias) {
        for (const PinRef& p : pinsOfRank[size_t(rank)]) {
            if (p.comp != loaded)
                CompGet(loaded = p.comp, comp);
            if (((getField(comp, CompRec::kindFlags) & 0x3) != 0) == freeVias)
                pinPad(p.comp, comp, p.pin, pos, freeVias, sink);
        }
    };
    switch (kind) {
    case PinPads:
        pins(false);
        return;
    case ViaPads: {
        std::vector<uint8_t> c(ConnRec::bufferSize);
        int32_t conn = 0;
        for (const ViaRef& v : viasOfRank[size_t(rank)]) {
            // As with the components, the connection is read again just when it changes from one
            // via to the next.
            if (v.conn != conn)
                ConnGet(conn = v.conn, c.data());
            const uint8_t* k = element(c.data(), ConnRec::corners, v.corner);
            const int32_t via = getField(k, ConnCorner::via), x = getField(k, ConnCorner::x), y = getField(k, ConnCorner::y);
            for (const int32_t layer : sources(RouteVias, pos))
                if (const PadAnswer& a = padShape(via, layer, 0, true, thermalVia(layer, via, x, y)); a.ok)
                    sink.pad(padItem(m, x, y, a));
        }
        // Free vias and test points are stored as components, so they come from the pin list, but
        // they belong in the same set as the vias of connections.
        pins(true);
        return;
    }
    case Geometry: {
        for (const int32_t conn : connsOfRank[size_t(rank)])
            traces(conn, pos, sink);
        for (const int32_t id : obstaclesOfRank[size_t(rank)])
            drawnObstacle(id, pos, rank, sink);
        // Texts belong to no net. Handing them out under the rank of net 0 alone puts each in one
        // set of its layer instead of repeating it for every net.
        if (rank != rankOf(0))
            return;
        uint8_t t[TextRec::size];
        for (const int32_t id : textsOfPos[size_t(pos)]) {
            if (!boardText(id, t))
                continue;
            TextItem item = strokes(t, true);
            // A text that yields no strokes has nothing to draw and is not handed on.
            if (!item.strokes.empty())
                sink.text(item);
        }
        return;
    }
    default:
        pourFill(pos, rank, sink);
    }
}

// A pin's pads on an output layer: its pad on every design layer that the layer shows the pads
// (or, for a free via or test point, the vias) of.
void DesignScan::Impl::pinPad(int32_t compId, const uint8_t* comp, int32_t pin, int pos, bool freeVia, FeatureSink& sink) {
    uint8_t pad[SymPad::size];
    // The caller must have loaded the record of this same component into comp, because the pad's
    // place, rotation and names are all taken from it.
    SymGetPad(comp, pin, pad);
    for (const int32_t layer : sources(freeVia ? RouteVias : RoutePins, pos)) {
        const PadAnswer& a = padShape(getField(pad, SymPad::padstack), layer, getField(comp, CompRec::rotation), false,
                                      thermalPin(layer, compId, pin));
        if (!a.ok)
            continue;
        PadItem item = padItem(m, getField(pad, SymPad::x), getField(pad, SymPad::y), a);
        // The pad of a free via or test point carries no component or pin name, in line with
        // forEachNetPins, which does not list it as a pin.
        if (!freeVia) {
            item.component = pcb::Ipc2581SchemaName(nameText(getField(comp, CompRec::name)));
            item.pin = pcb::Ipc2581SchemaName(nameText(getField(pad, SymPad::pinName)));
        }
        sink.pad(item);
    }
}

// The runs of a connection shown on one output layer: consecutive corners of one width on one
// design layer that the output layer shows; an arc (start, centre, end) is one step of its run,
// with the start's layer and width.
void DesignScan::Impl::traces(int32_t conn, int pos, FeatureSink& sink) {
    std::vector<uint8_t> c(ConnRec::bufferSize);
    ConnGet(conn, c.data());
    const int32_t n = std::min<int32_t>(getField(c.data(), ConnRec::cornerCount), ConnRec::maxCorners);
    auto corner = [&](int32_t i) {
        const uint8_t* k = element(c.data(), ConnRec::corners, i);
        return RawCorner{getField(k, ConnCorner::x), getField(k, ConnCorner::y),
                         getField(k, ConnCorner::flags)};
    };
    TraceItem run;
    bool open = false;
    int32_t runWidth = -1, runLayer = -1; // a run keeps one width on one design layer
    auto flush = [&] {
        // A run that never got beyond its first point has no length and is dropped.
        if (open && run.steps.size() >= 2)
            sink.trace(run);
        run.steps.clear();
        open = false;
    };
    // Layer and width are read from the corner where a piece starts, so the last corner serves as
    // an end only. With corners 0 to 4 and corner 2 an arc centre, the pieces are 0 to 1, the arc
    // 1 to 3, and 3 to 4.
    for (int32_t i = 0; i + 1 < n;) {
        const uint8_t* k = element(c.data(), ConnRec::corners, i);
        const int32_t layer = getField(k, ConnCorner::layer), width = getField(k, ConnCorner::width);
        const bool arc = i + 2 < n && (corner(i + 1).flags & ConnCornerArcCentre);
        const int32_t next = arc ? i + 2 : i + 1;
        // A piece this output layer does not show ends the run. Without the flush, the next
        // visible piece would be joined to the earlier ones by a line across the gap.
        if (layer <= 0 || !traceOutput(pos) || !routes(RouteTraces, layer, pos)) {
            flush();
            i = next;
            continue;
        }
        // The new run begins at the corner where the old one ended, so the copper stays joined
        // when width or layer changes.
        if (!open || width != runWidth || layer != runLayer) {
            flush();
            open = true;
            runWidth = width;
            runLayer = layer;
            run.width = m.length(width);
            run.steps.push_back({m.point(getField(k, ConnCorner::x), getField(k, ConnCorner::y))});
        }
        if (arc) {
            const std::vector<DrawStep> steps =
                cornerSteps({corner(i), corner(i + 1), corner(i + 2)}, onBoard());
            // The first step returned is the arc's start, which the run already holds, so it is
            // left off.
            run.steps.insert(run.steps.end(), steps.begin() + 1, steps.end());
        } else {
            const RawCorner e = corner(i + 1);
            run.steps.push_back({m.point(e.x, e.y)});
        }
        i = next;
    }
    flush();
}

// Returns whether the obstacle gives something to draw. Passing null for out asks that question
// alone, without taking the item.
bool DesignScan::Impl::drawnObstacleItem(const uint8_t* o, ObstacleItem* out) {
    const int32_t n = std::min<int32_t>(getField(o, ObsRec::cornerCount), ObsRec::maxCorners);
    const std::vector<RawCorner> corners = obstacleCorners(o, n);
    if (corners.empty())
        return false;
    ObstacleItem item;
    item.width = obstacleWidth(o);
    const RawCorner &first = corners.front(), &last = corners.back();
    const bool onePlace = first.x == last.x && first.y == last.y;
    // Two corners at one place make a dot, but three corners with equal ends do not: start, centre
    // and end of a full circle look like that, and count as a closed outline.
    item.dot = corners.size() == 1 || (corners.size() == 2 && onePlace);
    item.closed = !item.dot && onePlace;
    item.steps = cornerSteps(item.dot ? std::vector<RawCorner>{first} : corners, onBoard());
    if (!item.dot && item.steps.size() < 2)
        return false;
    if (out)
        *out = std::move(item);
    return true;
}

// A free trace or detail of the board or of a component (placed by it), when the output layer
// shows its layer's obstacles of its kind under the net rank.
void DesignScan::Impl::drawnObstacle(int32_t id, int pos, int32_t rank, FeatureSink& sink) {
    std::vector<uint8_t> o(ObsRec::bufferSize);
    ObsGet(id, o.data());
    // A negative owner is a component number with its sign turned: -12 means component 12. The
    // record is then read again, replacing the first one, with the obstacle placed by that
    // component.
    if (const int16_t owner = getField(o.data(), ObsRec::owner); owner < 0)
        ObsGetAbs(id, -owner, o.data());
    ObstacleItem item;
    if (m.layers[size_t(pos)].cls != DrillLayer &&
        routes(obstacleRoute(getField(o.data(), ObsRec::obsKind)), getField(o.data(), ObsRec::layer), pos) &&
        obstacleRank(o.data(), pos) == rank && drawnObstacleItem(o.data(), &item))
        sink.obstacle(item);
}

// The copper of the pours and copper areas of the rank's nets on the layer as the pour engine
// fills it, handed on stroke by stroke.
void DesignScan::Impl::pourFill(int pos, int32_t rank, FeatureSink& sink) {
    // The wanted records are copied during the walk and filled after it has finished, so the
    // engine does not start a fill while it is still going through its own list.
    struct Wanted {
        Impl* self;
        int pos;
        int32_t rank;
        std::vector<std::vector<uint8_t>> list;
    } wanted{this, pos, rank, {}};
    pcb::PourObsForEach(
        [](const void* o, void* context) {
            auto* w = static_cast<Wanted*>(context);
            const auto* r = static_cast<const uint8_t*>(o);
            const int16_t net = getField(r, ObsRec::net);
            // A net number outside 1 to netCount counts as net 0, so such copper lands in the set
            // for no net and is not lost.
            if (w->self->routes(obstacleRoute(getField(r, ObsRec::obsKind)), getField(r, ObsRec::layer), w->pos) &&
                w->self->rankOf(net > 0 && net <= w->self->h.netCount ? net : 0) == w->rank)
                w->list.emplace_back(r, r + ObsRec::sizeFor(std::min<int32_t>(
                                                getField(r, ObsRec::cornerCount), ObsRec::maxCorners + 1)));
            return false; // on to the next pour
        },
        &wanted);
    PourStrokes strokes{m, sink};
    for (std::vector<uint8_t>& o : wanted.list) {
        // The copy holds just the bytes its corners need. It is brought to full record size, with
        // zeros behind, before the engine works on it.
        o.resize(ObsRec::bufferSize, 0);
        pcb::PourSetSegmentOutput(&PourStrokes::segment, &strokes);
        pcb::PourSetArcOutput(&PourStrokes::arc, &strokes);
        int interrupted = 0;
        const bool pour = getField(o.data(), ObsRec::obsKind) == ObsKindCopperPour;
        const int failed =
            pour ? pcb::drawfillzone(o.data(), &interrupted) : pcb::drawfillarea(o.data(), &interrupted);
        // The engine holds a pointer to the local strokes object, so both outputs are taken away
        // right after the fill and before the result is looked at. Otherwise a failed fill would
        // leave them set.
        pcb::PourSetSegmentOutput(nullptr);
        pcb::PourSetArcOutput(nullptr);
        if (!failed)
            continue;
        const ScanReport problem{"Layer feature export errors", Severity::Warning,
                                 std::string(pour ? "a copper pour" : "a copper area") + " on " +
                                     m.layers[size_t(pos)].name + " could not be filled; it is left out"};
        // Problems go to the late report function if one is set, and otherwise join the model's
        // list of reports.
        if (lateReport)
            lateReport(problem);
        else
            m.reports.push_back(problem);
    }
}

// The holes of one span, in the design's order, named in the order of all spans' holes.
void DesignScan::Impl::spanHoles(int key, FeatureSink& sink) {
    // Counts every candidate, repeated ones included, because holeNew holds one entry per
    // candidate in the order forEachHoleCandidate gives them. It has to advance before any return.
    uint32_t seq = 0;
    int count = 0;
    forEachHoleCandidate([&](int32_t padstack, int32_t x, int32_t y, int plating) {
        if (!holeNew[seq++])
            return;
        // Counted before the span is tested, so a hole's name does not depend on which span is
        // being written. If the first new hole belongs to another span, this one starts with H2.
        ++count;
        if (span(padstack) != key)
            return;
        uint8_t def[ThruPad::size], ps[ThruRec::size];
        ThruGetLevIgnore(padstack, m.drillLayer, def);
        ThruGet(padstack, ps);
        // This padstack flag overrides the plating the candidate came with.
        if (getField(ps, ThruRec::flags) & 0x2)
            plating = 2;
        sink.hole({"H" + std::to_string(count),
                   m.length(getField(def, ThruPad::extent(0)) + getField(def, ThruPad::extent(2))), plating,
                   m.point(x, y)});
    });
}

} // namespace pcb::ipcexport
