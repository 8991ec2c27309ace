// The net length rules: a net's routed length, its minimum and maximum, and match groups whose
// members must be as long as the longest of them.
#include "pcb/drc/checks.h"
#include "pcb/drc/drc_report.h"

#include "drc_internal.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/geometry.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace pcb {

using namespace boarddb;
using namespace drc;

namespace {

struct LengthPiece {
    int32_t x1, y1, x2, y2;
    int layer;
};

// An arc of a route on its layer, counter-clockwise from start to end (connArc).
struct LengthArc {
    DbArc arc;
    int layer;
    bool operator==(const LengthArc& o) const {
        return layer == o.layer && arc.startX == o.arc.startX && arc.startY == o.arc.startY &&
               arc.centreX == o.arc.centreX && arc.centreY == o.arc.centreY && arc.endX == o.arc.endX &&
               arc.endY == o.arc.endY;
    }
};

// The length of the arc's centre line: its radius times the angle it turns (a full turn when
// start and end meet).
double arcLength(const DbArc& a) {
    const double cx = a.centreX, cy = a.centreY;
    const double r = std::hypot(a.startX - cx, a.startY - cy);
    double sweep = std::atan2(a.endY - cy, a.endX - cx) - std::atan2(a.startY - cy, a.startX - cx);
    while (sweep <= 0)
        sweep += 2 * std::numbers::pi;
    return r * sweep;
}

int64_t cross(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    return ax * by - ay * bx;
}

// Folds the segment into a collinear piece on its layer that it overlaps; false when none.
bool foldInto(std::vector<LengthPiece>& pieces, const LengthPiece& s) {
    for (LengthPiece& p : pieces) {
        if (p.layer != s.layer)
            continue;
        const int64_t dx = int64_t(p.x2) - p.x1, dy = int64_t(p.y2) - p.y1;
        if ((dx == 0 && dy == 0) || cross(dx, dy, int64_t(s.x1) - p.x1, int64_t(s.y1) - p.y1) != 0 ||
            cross(dx, dy, int64_t(s.x2) - p.x1, int64_t(s.y2) - p.y1) != 0)
            continue;
        // Positions along the piece's direction: 0 at its start, |d|^2 at its end.
        const int64_t len2 = dx * dx + dy * dy;
        const int64_t t1 = (int64_t(s.x1) - p.x1) * dx + (int64_t(s.y1) - p.y1) * dy;
        const int64_t t2 = (int64_t(s.x2) - p.x1) * dx + (int64_t(s.y2) - p.y1) * dy;
        if (std::max(t1, t2) <= 0 || std::min(t1, t2) >= len2)
            continue; // collinear but apart, or touching end to end
        std::array<std::pair<int64_t, std::pair<int32_t, int32_t>>, 4> ends{
            {{0, {p.x1, p.y1}}, {len2, {p.x2, p.y2}}, {t1, {s.x1, s.y1}}, {t2, {s.x2, s.y2}}}};
        const auto [lo, hi] = std::minmax_element(
            ends.begin(), ends.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // The grown piece may now overlap another piece of the line (a route that doubles back
        // over itself): it is folded again, so that shared copper counts once.
        const LengthPiece grown{lo->second.first, lo->second.second, hi->second.first, hi->second.second,
                                p.layer};
        pieces.erase(pieces.begin() + (&p - pieces.data()));
        if (!foldInto(pieces, grown))
            pieces.push_back(grown);
        return true;
    }
    return false;
}

// The nets' connections, gathered once per check.
std::vector<std::vector<int32_t>> connectionsByNet() {
    const DbRec& h = header();
    std::vector<std::vector<int32_t>> byNet(size_t(std::max<int>(h.netCount, 0)) + 1);
    for (int32_t i = 1; i <= h.connCount; ++i) {
        const int net = connNet(connPtr(i));
        if (net >= 1 && net <= h.netCount)
            byNet[size_t(net)].push_back(i);
    }
    return byNet;
}

// The routed length of the connections on the layer (0: every layer): straight pieces that
// overlap along one line count once, and so does an arc routed twice.
double lengthOf(const std::vector<int32_t>& conns, int layer) {
    std::vector<LengthPiece> pieces;
    std::vector<LengthArc> arcs;
    for (int32_t id : conns) {
        const uint8_t* c = connPtr(id);
        for (int i = 0, n = cornerCount(c); i + 1 < n; ++i) {
            const int on = clayer(c, i);
            if (i + 2 < n && arcMiddle(c, i + 1)) {
                const LengthArc a{connArc(c, i), on};
                if (on != 0 && std::find(arcs.begin(), arcs.end(), a) == arcs.end())
                    arcs.push_back(a);
                ++i;
                continue;
            }
            if (on == 0)
                continue;
            const LengthPiece s{cx(c, i), cy(c, i), cx(c, i + 1), cy(c, i + 1), on};
            if (!foldInto(pieces, s))
                pieces.push_back(s);
        }
    }
    double sum = 0;
    for (const LengthPiece& p : pieces)
        if (layer == 0 || p.layer == layer)
            sum += DistPointPoint(p.x1, p.y1, p.x2, p.y2);
    for (const LengthArc& a : arcs)
        if (layer == 0 || a.layer == layer)
            sum += arcLength(a.arc);
    return sum;
}

void lengthMarker(int net, const std::vector<int32_t>& conns, double length, double target,
                  const char* message) {
    if (conns.empty())
        return;
    const uint8_t* c = connPtr(conns.front());
    uint8_t n[NetRec::size];
    NetGet(net, n);
    uint8_t m[ErrorRec::size] = {};
    setField(m, ErrorRec::x, cx(c, 0));
    setField(m, ErrorRec::y, cy(c, 0));
    setField(m, ErrorRec::first, getField(n, NetRec::uid));
    setField(m, ErrorRec::firstKind, uint8_t(11));
    setField(m, ErrorRec::errorType, uint8_t(18));
    setField(m, ErrorRec::measured, int32_t(length));
    setField(m, ErrorRec::checked, int32_t(target));
    setField(m, ErrorRec::reason, int32_t(NameCreate(message)));
    DrcWriteMarker(m);
}

} // namespace

double NetLength(int net, int layer) {
    DrcRefresh();
    const std::vector<std::vector<int32_t>> byNet = connectionsByNet();
    return net >= 1 && size_t(net) < byNet.size() ? lengthOf(byNet[size_t(net)], layer) : 0.0;
}

int CheckMatchedLengths() {
    if (!Flags['u' - 'a'])
        return 0;
    DrcRefresh();
    const DbRec& h = header();
    const std::vector<std::vector<int32_t>> byNet = connectionsByNet();
    // A net counts as short only when it is at least ten mils below its target.
    const double tolerance = 10.0 * std::max<int32_t>(h.resolution, 1);
    std::vector<double> length(byNet.size(), -1.0);
    std::array<std::vector<int>, 256> groups;
    uint8_t n[NetRec::size];
    for (int net = 1; net <= h.netCount; ++net) {
        NetGet(net, n);
        const int32_t minimum = getField(n, NetRec::minLength), maximum = getField(n, NetRec::maxLength);
        const int group = getField(n, NetRec::setting28);
        if (minimum <= 0 && maximum <= 0 && group == 0)
            continue; // no rule: not measured (a rule below 0 is no rule)
        const double l = lengthOf(byNet[size_t(net)], 0);
        length[size_t(net)] = l;
        if (minimum > 0 && l < minimum)
            lengthMarker(net, byNet[size_t(net)], l, minimum, "Net is shorter than minimum");
        if (maximum > 0 && l > maximum)
            lengthMarker(net, byNet[size_t(net)], l, maximum, "Net is longer than maximum");
        if (group != 0 && groups[size_t(group)].size() < 255)
            groups[size_t(group)].push_back(net);
    }
    for (const std::vector<int>& members : groups) {
        double target = 0;
        for (int net : members)
            target = std::max(target, length[size_t(net)]);
        for (int net : members)
            if (length[size_t(net)] <= target - tolerance)
                lengthMarker(net, byNet[size_t(net)], length[size_t(net)], target,
                             "Net length is not matched");
    }
    return 1;
}

} // namespace pcb
