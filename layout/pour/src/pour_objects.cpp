/*
 * Reads the board database for one layer and turns what lies in a window into pads, tracks, texts
 * and areas in pour units, and builds the isolation outlines around them. collectObjects goes
 * through components first, since that pass also lists the users of each footprint, which the
 * later obstacle and text passes need to place footprint items. Arcs become chords in one shared
 * helper that returns the chord gap, and the collector adds that gap to the widths so that the
 * copper stays covered. Pin nets come from the connections through a single shared map, which is
 * read again on each request unless a PourPinNetsHold keeps it.
 */
#include "pour_internal.h"

#include "pcb/conn_arcs.h"
#include "pcb/pour_units.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <tuple>

namespace pcb::pourdetail {

namespace {

using namespace boarddb;

constexpr int kSeedAttributeKey = 25;
constexpr int kNetRuleKey = 16;

DbRec header() {
    DbRec h;
    DbGet(&h);
    return h;
}

// The window is xmin, ymin, xmax, ymax, and boxes that only touch it count as meeting it. The
// bounds are 64-bit so that callers can add margins without overflow.
bool meetsWindow(const int32_t w[4], int64_t xmin, int64_t ymin, int64_t xmax, int64_t ymax) {
    return xmax >= w[0] && ymax >= w[1] && xmin <= w[2] && ymin <= w[3];
}

// The component fills the high 32 bits and the pin the low ones: component 3, pin 5 gives
// 0x0000000300000005. The unsigned cast keeps a negative pin from spreading its sign over the
// component.
int64_t key(int32_t comp, int32_t pin) {
    return (int64_t(comp) << 32) | uint32_t(pin);
}

// An arc of an outline from a to b about c, as chords no longer than a tenth of a quarter turn;
// the largest gap between chord and arc is returned.
double appendArcPoints(std::vector<std::pair<double, double>>& out, double ax, double ay, double cx, double cy,
                       double bx, double by, bool clockwise) {
    const double r = std::hypot(ax - cx, ay - cy);
    const double a0 = std::atan2(ay - cy, ax - cx), a1 = std::atan2(by - cy, bx - cx);
    double sweep = clockwise ? a0 - a1 : a1 - a0;
    // Brings the sweep into one positive turn. Going counter-clockwise from 170 to -170 degrees
    // gives -340, which becomes 20. Ends at the same angle give a full circle, not an empty arc.
    while (sweep <= 1e-12)
        sweep += 2 * std::numbers::pi;
    // Rounding up keeps each step at 9 degrees or less: a sweep of 20 degrees takes 3 steps of
    // about 6.7.
    const int steps = std::max(1, int(std::ceil(sweep / (std::numbers::pi / 20))));
    // Starts at 1 because the caller already holds the start point in the list.
    for (int i = 1; i < steps; ++i) {
        const double a = a0 + (clockwise ? -1 : 1) * sweep * i / steps;
        out.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    // The end is added as given, not computed from the angle, so the next side starts exactly on
    // the stored corner.
    out.emplace_back(bx, by);
    // The gap at the middle of one chord: radius 1000 with 9 degree steps gives about 3.1.
    return r * (1 - std::cos(sweep / steps / 2));
}

// The corners of an obstacle with its arcs as chords, base units; sag gets the largest chord gap.
std::vector<std::pair<double, double>> obstaclePoints(const void* obs, double& sag, int& lines, int& arcs,
                                                      std::string& fault) {
    std::vector<std::pair<double, double>> pts;
    const int n = std::clamp<int>(getField(obs, ObsRec::cornerCount), 0, ObsRec::maxCorners + 1);
    sag = 0;
    lines = arcs = 0;
    auto corner = [&](int i) {
        const uint8_t* c = element(static_cast<const uint8_t*>(obs), ObsRec::corners, i);
        return std::tuple(double(getField(c, ObsCorner::x)), double(getField(c, ObsCorner::y)),
                          getField(c, ObsCorner::flags));
    };
    for (int i = 0; i < n; ++i) {
        const auto [x, y, flags] = corner(i);
        // An arc corner holds the centre; the arc runs from the point before it to the corner
        // after it. Without both neighbours the corner is taken as an ordinary point.
        if ((flags & ObsCornerArc) && !pts.empty() && i + 1 < n) {
            const auto [bx, by, bflags] = corner(i + 1);
            const auto [ax, ay] = pts.back();
            const double ra = std::hypot(ax - x, ay - y), rb = std::hypot(bx - x, by - y);
            // A radius below one base unit gives no usable direction, so the whole outline is
            // dropped: the caller gets no points and the reason in fault.
            if (ra < 1 || rb < 1) {
                char text[160];
                std::snprintf(text, sizeof text, "an arc of zero radius centred at (%.0f,%.0f)", x, y);
                fault = text;
                return {};
            }
            sag = std::max(sag, appendArcPoints(pts, ax, ay, x, y, bx, by, (flags & ObsCornerClockwise) != 0));
            ++arcs;
            // The corner after the centre was already added as the arc's end, so it is stepped
            // over.
            ++i;
            continue;
        }
        // The first corner only starts the outline. A side is counted when a point before it
        // exists, so an outline that does not return to its start has no closing side in the
        // count.
        if (!pts.empty())
            ++lines;
        pts.emplace_back(x, y);
    }
    return pts;
}

// Centre and sizes both come from the location's box, so a pad that is off its pin's origin is
// still placed where its copper is. The angle stays 0 here.
Pad padFrom(int32_t comp, int32_t pin, const uint8_t* loc, int32_t net) {
    Pad p;
    p.owner = PourOwner::of(1, comp, pin);
    p.net = net;
    const DbBox b = getBox(loc, CompPadLocRec::box);
    // Summed in 64 bits, because two large coordinates of the same sign could overflow 32 before
    // the halving.
    p.x = PourGridX(int32_t((int64_t(b.left) + b.right) / 2));
    p.y = PourGridY(int32_t((int64_t(b.bottom) + b.top) / 2));
    p.sx = PourToUnits(b.right - b.left);
    p.sy = PourToUnits(b.top - b.bottom);
    p.shape = getField(loc, CompPadLocRec::shape);
    p.padFlags = getField(loc, CompPadLocRec::padFlags);
    return p;
}

} // namespace

int32_t layerLength(int layer, int index) {
    uint8_t lev[LevRec::size];
    LevGet(layer, lev);
    // An unset or negative length reads as 0, so callers can use the result as a distance without
    // testing it.
    const int32_t v = getField(lev, LevRec::length(index));
    return v == LevRec::lengthUnset || v < 0 ? 0 : v;
}

bool layerIsPlane(int layer) {
    uint8_t lev[LevRec::size];
    LevGet(layer, lev);
    return (getField(lev, LevRec::flags) & LevFlagPlane) != 0;
}

int32_t netRuleClearance(int32_t net, int layer) {
    if (net <= 0)
        return 0;
    uint8_t attr[AttrRec::size];
    // A missing attribute and a negative number both end as 0, the same answer as for no net.
    if (AttrGet(kNetRuleKey, DbKind::Net, net, layer, attr) == 0)
        return 0;
    return std::max(0, getField(attr, AttrRec::number));
}

std::string obstacleName(const void* obs) {
    const int32_t id = getField(obs, ObsRec::name);
    const char* s = id > 0 ? NameStr(id) : nullptr;
    return s ? s : "";
}

// The pin nets a hold keeps; `held` while a PourPinNetsHold lives, `taken` once they are read.
struct HeldPinNets {
    bool held = false, taken = false;
    std::unordered_map<int64_t, int32_t> nets;
};
HeldPinNets& heldPinNets() {
    static HeldPinNets h;
    return h;
}

namespace {

std::unordered_map<int64_t, int32_t> readPinNets() {
    std::unordered_map<int64_t, int32_t> nets;
    const DbRec h = header();
    for (int32_t c = 1; c <= h.connCount; ++c) {
        const auto* r = static_cast<const uint8_t*>(ConnGetPtr(c));
        const int32_t net = getField(r, ConnRec::net);
        for (ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
            // Ends without a positive component and pin are passed over. When several connections
            // end on one pin, emplace keeps the net of the first.
            const int32_t comp = getField(r, ConnRec::comp(end)), pin = getField(r, ConnRec::pin(end));
            if (comp > 0 && pin > 0)
                nets.emplace(key(comp, pin), net);
        }
    }
    return nets;
}

} // namespace

// Under a hold only the first call reads the connections, so changes made to them during the hold
// are not seen. Without one, each call refills the same map, and a reference from an earlier call
// then shows the new contents.
const std::unordered_map<int64_t, int32_t>& pinNets() {
    HeldPinNets& h = heldPinNets();
    if (!h.held || !h.taken) {
        h.nets = readPinNets();
        h.taken = true;
    }
    return h.nets;
}

ZoneShape zoneShape(const void* obs) {
    ZoneShape z;
    double sag = 0;
    // The chord gap is not handed on, so these points follow the chords without any widening. On a
    // fault the points stay empty and only the text tells why.
    const auto pts = obstaclePoints(obs, sag, z.lines, z.arcs, z.fault);
    for (const auto& [x, y] : pts)
        z.points.emplace_back(PourGridX(int32_t(std::lround(x))), PourGridY(int32_t(std::lround(y))));
    return z;
}

PourOutline padOutline(const Pad& p, int32_t d, int32_t width) {
    PourOutline o;
    // Half sizes plus the growth, measured from the pad's centre.
    const int32_t hx = p.sx / 2 + d, hy = p.sy / 2 + d;
    switch (p.shape) {
    case ThruShapeSquare:
    case ThruShapeRectangle: o = PourRectOutline(p.x, p.y, hx, hy, p.angle, width); break;
    case ThruShapeOblong:
    case ThruShapeOval:
        // Equal sizes leave no straight part, so such a pad falls through to the circle.
        if (p.sx != p.sy) {
            const bool alongY = hy > hx;
            // Half the length of the centre line. With sx 40, sy 100 and d 10, hx is 30 and hy 60,
            // so the line runs 30 either way and the round ends of radius 30 bring the reach to
            // 60.
            const int32_t half = alongY ? hy - hx : hx - hy;
            o = alongY ? PourStadium(p.x, p.y - half, p.x, p.y + half, hx, width)
                       : PourStadium(p.x - half, p.y, p.x + half, p.y, hy, width);
            break;
        }
        [[fallthrough]];
    case ThruShapeRound:
    case ThruShapeThermal:
    // The radius comes from the x size alone. Shapes not named in this switch return the outline
    // as it was default-constructed.
    case ThruShapeAnnular: o = PourCircleOutline(p.x, p.y, hx, width); break;
    default: break;
    }
    return o;
}

// Needs four corners in the order lower left, upper left, upper right, lower right, as
// collectObjects builds them: the signs push each corner outward by its place in that list. Growth
// is done in 64 bits and clamped.
PourOutline textOutline(const Text& t, int32_t d, int32_t width) {
    const auto& c = t.corners;
    auto grown = [&](int32_t v, int sign) { return PourClampUnit(int64_t(v) + sign * int64_t(d)); };
    return PourPolygon({{grown(c[0].first, -1), grown(c[0].second, -1)},
                        {grown(c[1].first, -1), grown(c[1].second, 1)},
                        {grown(c[2].first, 1), grown(c[2].second, 1)},
                        {grown(c[3].first, 1), grown(c[3].second, -1)}},
                       width);
}

Objects collectObjects(int layer, const int32_t window[4]) {
    Objects out;
    const PourGrid grid;
    const DbRec h = header();
    const auto& nets = pinNets();
    auto netOf = [&](int32_t comp, int32_t pin) {
        // A pin that no connection ends on has net 0.
        const auto it = nets.find(key(comp, pin));
        return it == nets.end() ? 0 : it->second;
    };
    std::map<int32_t, std::vector<int32_t>> users; // components by footprint
    for (int32_t id = 1; id <= h.compCount; ++id) {
        uint8_t comp[CompRec::size];
        AltGet(DbKind::Comp, id, comp);
        const int fp = getField(comp, CompRec::footprint);
        if (fp < 1 || fp > h.footprintCount)
            continue;
        // Recorded before the window test, because a footprint's obstacles and texts may reach
        // into the window when the component's own extents do not. They are tested one by one
        // later.
        users[fp].push_back(id);
        const DbBox e = getBox(comp, CompRec::extents);
        if (!meetsWindow(window, int64_t(grid.x(e.left)) - 16, int64_t(grid.y(e.bottom)) - 16,
                         int64_t(grid.x(e.right)) + 16, int64_t(grid.y(e.top)) + 16))
            continue;
        for (int32_t pin = 1; pin <= SymPads(fp); ++pin) {
            uint8_t pad[SymPad::size], loc[CompPadLocRec::size];
            CompPadLoc(id, pin, layer, pad, loc);
            if (getField(loc, CompPadLocRec::shape) == ThruShapeNone)
                continue;
            Pad p = padFrom(id, pin, loc, netOf(id, pin));
            // Dropped only when neither size is positive; a pad with one positive size is kept.
            if (p.sx <= 0 && p.sy <= 0)
                continue;
            // The angle in the pad record is still 0, so the rectangle is drawn along the axes
            // around the location's box.
            if (getField(loc, CompPadLocRec::angle) != 0 && p.shape != ThruShapeRound)
                p.shape = ThruShapeRectangle; // a freely turned pad is isolated by its box
            uint8_t attr[AttrRec::size];
            p.seed = AttrGet(kSeedAttributeKey, DbKind::Comp, id, pin, attr) != 0;
            out.pads.push_back(p);
        }
    }
    // Connections: segments on the layer, arcs as chords, and vias once per place and padstack.
    std::set<std::tuple<int32_t, int32_t, int32_t>> vias;
    std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
    std::vector<std::pair<double, double>> piece; // a track's points, kept from track to track
    for (int32_t id = 1; id <= h.connCount; ++id) {
        AltGet(DbKind::Conn, id, c.data());
        const int n = std::clamp<int>(getField(c.data(), ConnRec::cornerCount), 0, ConnRec::maxCorners);
        const int32_t net = getField(c.data(), ConnRec::net);
        auto at = [&](int i) { return element(c.data(), ConnRec::corners, i); };
        for (int i = 0; i < n; ++i) {
            const uint8_t* a = at(i);
            const int32_t x = getField(a, ConnCorner::x), y = getField(a, ConnCorner::y);
            // Each place and padstack gives the same pad: the window decides for all of them, so
            // only those in it are counted once.
            if (const int via = getField(a, ConnCorner::via); via != 0) {
                uint8_t pad[ThruPad::size];
                ThruGetLevIgnore(via, layer, pad);
                const DbBox s = getBox(pad, ThruPad::extents);
                if (getField(pad, ThruPad::shape) != ThruShapeNone && s.left != 0) {
                    Pad p;
                    p.owner = PourOwner::of(2, id, i);
                    p.net = net;
                    p.via = true;
                    p.shape = getField(pad, ThruPad::shape);
                    p.padFlags = getField(pad, ThruPad::flags);
                    p.angle = getField(pad, ThruPad::rotation);
                    // These extents are distances from the via's origin to each side, not
                    // coordinates as in padFrom. Left 30 and right 50 give a size of 80 and a
                    // centre moved by 10.
                    p.sx = PourToUnits(s.left + s.right);
                    p.sy = PourToUnits(s.bottom + s.top);
                    p.x = grid.x(x + (s.right - s.left) / 2);
                    p.y = grid.y(y + (s.top - s.bottom) / 2);
                    // The whole longer size is used as reach, more than half the diagonal, so a
                    // pad turned to any angle is covered. The corner that first enters the set
                    // supplies the owner and net.
                    const int64_t r = std::max(p.sx, p.sy);
                    if (meetsWindow(window, p.x - r, p.y - r, p.x + r, p.y + r) && vias.emplace(x, y, via).second)
                        out.pads.push_back(p);
                }
            }
            // A segment's layer and width are stored on its first corner; the last corner starts
            // none.
            if (i + 1 >= n || getField(a, ConnCorner::layer) != layer)
                continue;
            const uint8_t* b = at(i + 1);
            const int32_t width = getField(a, ConnCorner::width);
            piece.clear();
            piece.emplace_back(double(x), double(y));
            double sag = 0;
            // Here b is the arc's centre and the arc ends at corner i + 2, which must exist.
            if ((getField(b, ConnCorner::flags) & ConnCornerArcCentre) && i + 2 < n) {
                // The arc as the engine measures it: the centre's direction flags, else the
                // shorter way round (counter-clockwise, its ends swapped when it turns clockwise).
                const DbArc arc = connArcAt(c.data(), i);
                // The start is replaced because the measured arc may have its ends swapped. It
                // then always runs counter-clockwise, hence the false below.
                piece.clear();
                piece.emplace_back(double(arc.startX), double(arc.startY));
                sag = appendArcPoints(piece, arc.startX, arc.startY, arc.centreX, arc.centreY, arc.endX,
                                      arc.endY, false);
                // Steps onto the centre, so that the loop goes on at the arc's end, where a via or
                // the next segment is still to be read.
                ++i;
            } else {
                piece.emplace_back(getField(b, ConnCorner::x), getField(b, ConnCorner::y));
            }
            for (size_t k = 0; k + 1 < piece.size(); ++k) {
                Track t;
                // A full turn makes about 40 chords, so the piece number stays below 64 and the
                // ids of different corners do not meet. After an arc, i is the centre's index: an
                // arc from corner 2 numbers its pieces from 192.
                t.owner = PourOwner::of(2, id, i * 64 + int32_t(k)); // each piece cuts the others
                t.net = net;
                t.x1 = grid.x(int32_t(std::lround(piece[k].first)));
                t.y1 = grid.y(int32_t(std::lround(piece[k].second)));
                t.x2 = grid.x(int32_t(std::lround(piece[k + 1].first)));
                t.y2 = grid.y(int32_t(std::lround(piece[k + 1].second)));
                // Chords lie inside the arc by up to the gap, so it is added on both sides: width
                // 100 with a gap of 3.1 becomes 108. Straight pieces have no gap.
                t.width = PourToUnits(int32_t(width + 2 * std::ceil(sag)));
                const int32_t r = t.width;
                if (meetsWindow(window, int64_t(std::min(t.x1, t.x2)) - r, int64_t(std::min(t.y1, t.y2)) - r,
                                int64_t(std::max(t.x1, t.x2)) + r, int64_t(std::max(t.y1, t.y2)) + r))
                    out.tracks.push_back(t);
            }
        }
    }
    // Obstacles: free tracks without a net and details as tracks; pours, copper areas and voids
    // as areas. Footprint obstacles are placed with every component that uses the footprint.
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize}), placed(size_t{ObsRec::bufferSize});
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        AltGet(DbKind::Obs, id, o.data());
        const int kind = getField(o.data(), ObsRec::obsKind);
        const int l = getField(o.data(), ObsRec::layer);
        const int16_t netField = getField(o.data(), ObsRec::net);
        // A free track with a positive net is not collected here; a detail is, whatever its net
        // field holds.
        const bool track = (kind == ObsKindFreeTrace && netField <= 0) || kind == ObsKindDetail;
        const bool area = kind == ObsKindCopper || kind == ObsKindCopperPour || kind == ObsKindCopperVoid;
        // Layer 0 passes for whichever layer is asked for.
        if (!(track || area) || (l != 0 && l != layer))
            continue;
        const int owner = getField(o.data(), ObsRec::owner);
        if (area && owner > 0)
            continue; // a footprint's own definition is placed through its components
        // Owner 0 is placed once as stored, a negative owner names one component (-7 is component
        // 7), and a positive one is a footprint, placed for each of its users. A footprint without
        // users gives an empty list and adds nothing.
        const std::vector<int32_t> placers =
            owner == 0 ? std::vector<int32_t>{0} : owner < 0 ? std::vector<int32_t>{-owner} : users[owner];
        for (int32_t comp : placers) {
            if (comp == 0)
                placed = o;
            else
                ObsGetAbs(id, comp, placed.data());
            // Extents are worked out again after placing, as the window test below reads them from
            // the placed record.
            ObsCalcMinMax(placed.data());
            const DbBox e = getBox(placed.data(), ObsRec::extents);
            const int32_t w = getField(placed.data(), ObsRec::width);
            const int64_t reach = PourToUnits(std::max(0, w)) + PourToUnits(getField(placed.data(), ObsRec::clearance));
            if (!meetsWindow(window, grid.x(e.left) - reach, grid.y(e.bottom) - reach,
                             grid.x(e.right) + reach, grid.y(e.top) + reach))
                continue;
            double sag = 0;
            int lines = 0, arcs = 0;
            std::string fault;
            // An outline with a fault comes back without points, so it adds neither tracks nor an
            // area.
            const auto pts = obstaclePoints(placed.data(), sag, lines, arcs, fault);
            std::vector<std::pair<int32_t, int32_t>> poly;
            for (const auto& [x, y] : pts)
                poly.emplace_back(grid.x(int32_t(std::lround(x))), grid.y(int32_t(std::lround(y))));
            if (track) {
                // Only neighbouring corners are joined, so a shape gets its closing side only if
                // its list returns to the first corner.
                for (size_t k = 0; k + 1 < poly.size(); ++k) {
                    Track t;
                    // The side number takes the low ten bits and the component the bits above:
                    // component 3, side 5 gives 3077. The net stays 0 for these tracks.
                    t.owner = PourOwner::of(3, id, (comp << 10) | int32_t(k)); // each side cuts the others
                    t.x1 = poly[k].first, t.y1 = poly[k].second;
                    t.x2 = poly[k + 1].first, t.y2 = poly[k + 1].second;
                    t.width = PourToUnits(int32_t(std::max(0, w) + 2 * std::ceil(sag)));
                    out.tracks.push_back(t);
                }
                continue;
            }
            // Fewer than three points enclose nothing.
            if (poly.size() < 3)
                continue;
            Area a;
            a.owner = PourOwner::of(3, id, comp);
            a.kind = kind;
            a.uid = getField(placed.data(), ObsRec::uid);
            int32_t net = netField;
            // A negative net names a pin of the placing component: -5 on component 3 takes the net
            // of its pin 5. The noNet value is ruled out first so that it is not read as a pin.
            // What is still negative afterwards becomes 0.
            if (net < 0 && net != ObsRec::noNet && comp > 0)
                net = netOf(comp, -net);
            a.net = net == ObsRec::noNet || net < 0 ? 0 : net;
            a.width = PourToUnits(int32_t(std::max(0, w) + 2 * std::ceil(sag)));
            a.clearance = PourToUnits(std::max(0, getField(placed.data(), ObsRec::clearance)));
            a.zOrder = getField(placed.data(), ObsRec::setting44);
            a.polygon = std::move(poly);
            out.areas.push_back(std::move(a));
        }
    }
    // Texts on the layer, by their boxes.
    for (int32_t id = 1; id <= h.textCount; ++id) {
        uint8_t t[TextRec::size];
        AltGet(DbKind::Text, id, t);
        const int l = getField(t, TextRec::layer);
        // Texts must be on this very layer; layer 0 does not stand for others here as it does for
        // obstacles.
        if (l != layer)
            continue;
        const int owner = getField(t, TextRec::owner);
        const std::vector<int32_t> placers =
            owner == 0 ? std::vector<int32_t>{0} : owner < 0 ? std::vector<int32_t>{-owner} : users[owner];
        for (int32_t comp : placers) {
            uint8_t p[TextRec::size];
            if (comp == 0)
                std::copy_n(t, TextRec::size, p);
            else
                TextGetAbs(id, comp, p);
            const DbBox e = getBox(p, TextRec::extents);
            // A box with its edges the wrong way round has no extent to isolate.
            if (e.right < e.left || e.top < e.bottom)
                continue;
            // Half the stroke is added to each side of the box, and the sums are clamped so that
            // the conversion gets values in range.
            const int32_t half = getField(p, TextRec::strokeWidth) / 2;
            Text x;
            x.owner = PourOwner::of(4, id, comp);
            const int32_t x1 = grid.x(PourClampUnit(int64_t(e.left) - half));
            const int32_t y1 = grid.y(PourClampUnit(int64_t(e.bottom) - half));
            const int32_t x2 = PourClampUnit(int64_t(grid.x(PourClampUnit(int64_t(e.right) + half))) + 16);
            const int32_t y2 = PourClampUnit(int64_t(grid.y(PourClampUnit(int64_t(e.top) + half))) + 16);
            if (!meetsWindow(window, x1, y1, x2, y2))
                continue;
            // textOutline relies on this corner order when it grows the box.
            x.corners = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}};
            out.texts.push_back(std::move(x));
        }
    }
    return out;
}

} // namespace pcb::pourdetail

namespace pcb {

// Reads nothing itself. Clearing the taken flag makes the next pinNets call read afresh, even if
// an earlier call without a hold left nets in the map.
PourPinNetsHold::PourPinNetsHold() {
    pourdetail::HeldPinNets& h = pourdetail::heldPinNets();
    h.held = true;
    h.taken = false;
}

// The state is a flag and not a count, so the first hold to end releases the nets for all.
// References obtained from pinNets then see an empty map.
PourPinNetsHold::~PourPinNetsHold() {
    pourdetail::HeldPinNets& h = pourdetail::heldPinNets();
    h.held = h.taken = false;
    h.nets.clear();
}

} // namespace pcb

