#include "pcb/routed_length.h"

#include "pcb/conn_arcs.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/record_field.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <numeric>
#include <tuple>
#include <vector>

namespace pcb {

using namespace boarddb;

namespace {

struct Corners {
    const uint8_t* conn;
    int32_t count;
    explicit Corners(const void* c)
        : conn(static_cast<const uint8_t*>(c)),
          count(std::clamp<int32_t>(getField(conn, ConnRec::cornerCount), 0, ConnRec::maxCorners)) {}
    const uint8_t* at(int32_t i) const { return element(conn, ConnRec::corners, i); }
    int32_t x(int32_t i) const { return getField(at(i), ConnCorner::x); }
    int32_t y(int32_t i) const { return getField(at(i), ConnCorner::y); }
    int layer(int32_t i) const { return getField(at(i), ConnCorner::layer); }
    // Corner k starts an arc whose centre is corner k + 1 and whose end is corner k + 2.
    bool arcAt(int32_t k) const { return k + 2 < count && (getField(at(k + 1), ConnCorner::flags) & ConnCornerArcCentre); }
};

double arcLength(const void* conn, int32_t k) {
    const DbArc a = connArcAt(conn, k);
    const double cx = a.centreX, cy = a.centreY;
    const double r = (std::hypot(a.startX - cx, a.startY - cy) + std::hypot(a.endX - cx, a.endY - cy)) / 2;
    double sweep = std::atan2(a.endY - cy, a.endX - cx) - std::atan2(a.startY - cy, a.startX - cx);
    // Counter-clockwise from start to end; ends in one point make a full circle.
    while (sweep <= 0)
        sweep += 2 * std::numbers::pi;
    return r * sweep;
}

// Walks the routed pieces of a connection on `layer` (0: all): `arc`(k) for an arc from corner
// k, `straight`(k) for a track from corner k to k + 1.
template <class Arc, class Straight>
void eachRoutedPiece(const void* conn, int32_t layer, Arc arc, Straight straight) {
    const Corners c(conn);
    for (int32_t k = 0; k + 1 < c.count; ++k) {
        const int l = c.layer(k);
        const bool isArc = c.arcAt(k);
        if (l != 0 && (layer == 0 || l == layer)) {
            if (isArc)
                arc(k);
            else
                straight(k);
        }
        // The centre is no point of the path.
        k += isArc ? 1 : 0;
    }
}

__extension__ typedef __int128 Wide; // products of two coordinates

// A line of the plane in whole numbers: the direction (ux, uy) in lowest terms with ux > 0, or
// ux == 0 and uy > 0, and the offset ux * y - uy * x that every point of the line shares.
using LineKey = std::tuple<int, int64_t, int64_t, Wide>;

} // namespace

double ConnRoutedLength(const void* conn, int32_t layer) {
    const Corners c(conn);
    double length = 0;
    eachRoutedPiece(
        conn, layer, [&](int32_t k) { length += arcLength(conn, k); },
        [&](int32_t k) { length += std::hypot(double(c.x(k + 1)) - c.x(k), double(c.y(k + 1)) - c.y(k)); });
    return length;
}

double NetRoutedLength(int32_t net, int32_t layer) {
    // Each straight track becomes a span of positions along its line (position ux * x + uy * y,
    // in steps of |u|); the spans of one line are merged.
    std::map<LineKey, std::vector<std::pair<Wide, Wide>>> lines;
    double length = 0;
    std::vector<uint8_t> r(static_cast<size_t>(ConnRec::bufferSize));
    for (int32_t id = ConnNetFirst(net); id != 0; id = ConnNetNext(id)) {
        ConnGet(id, r.data());
        const Corners c(r.data());
        eachRoutedPiece(
            r.data(), layer, [&](int32_t k) { length += arcLength(r.data(), k); },
            [&](int32_t k) {
                const int64_t ax = c.x(k), ay = c.y(k), bx = c.x(k + 1), by = c.y(k + 1);
                int64_t ux = bx - ax, uy = by - ay;
                if (ux == 0 && uy == 0)
                    return;
                const int64_t g = std::gcd(ux, uy);
                ux /= g;
                uy /= g;
                if (ux < 0 || (ux == 0 && uy < 0)) {
                    ux = -ux;
                    uy = -uy;
                }
                const Wide offset = Wide(ux) * ay - Wide(uy) * ax;
                const Wide from = Wide(ux) * ax + Wide(uy) * ay, to = Wide(ux) * bx + Wide(uy) * by;
                lines[{c.layer(k), ux, uy, offset}].emplace_back(std::min(from, to), std::max(from, to));
            });
    }
    for (auto& [key, spans] : lines) {
        const double step = std::hypot(double(std::get<1>(key)), double(std::get<2>(key)));
        std::sort(spans.begin(), spans.end());
        Wide from = spans[0].first, to = spans[0].second, covered = 0;
        for (const auto& [a, b] : spans) {
            if (a > to) {
                covered += to - from;
                from = a;
            }
            to = std::max(to, b);
        }
        covered += to - from;
        length += double(covered) / step;
    }
    return length;
}

} // namespace pcb
