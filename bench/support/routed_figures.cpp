/*
 * Reads each connection into one reused buffer, adds up its segments in base units, counts its
 * vias and scales the sum by the design's resolution at the end. The overload without arguments
 * passes the ids from 1 to the connection count.
 */
#include "tsn_bench/routed_figures.h"

#include "boarddb/args.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"

#include <cmath>
#include <numeric>
#include <vector>

namespace tsn::bench {

RoutedFigures routedFigures(std::span<const int32_t> connections) {
    using namespace boarddb;
    DbRec h;
    DbGet(&h);
    std::vector<uint8_t> c(ConnRec::bufferSize);
    RoutedFigures f;
    double length = 0;
    for (int32_t id : connections) {
        ConnGet(id, c.data());
        const int n = getField(c.data(), ConnRec::cornerCount);
        for (int k = 0; k < n; ++k) {
            const uint8_t* a = element(c.data(), ConnRec::corners, k);
            f.vias += getField(a, ConnCorner::via) != 0;
            // A segment takes the layer of its first corner, and layer 0 adds no length. The last
            // corner starts no segment, but its via still counts.
            if (k + 1 < n && getField(a, ConnCorner::layer) != 0) {
                const uint8_t* b = element(c.data(), ConnRec::corners, k + 1);
                length += std::hypot(double(getField(b, ConnCorner::x)) - getField(a, ConnCorner::x),
                                     double(getField(b, ConnCorner::y)) - getField(a, ConnCorner::y));
            }
        }
    }
    // With resolution 10, a sum of 2500 gives 250.
    f.lengthMils = h.resolution > 0 ? length / h.resolution : length;
    return f;
}

RoutedFigures routedFigures() {
    DbRec h;
    DbGet(&h);
    std::vector<int32_t> all(static_cast<size_t>(std::max<int32_t>(h.connCount, 0)));
    std::iota(all.begin(), all.end(), 1);
    return routedFigures(all);
}

}  // namespace tsn::bench
