// Clusters of components: which member is the master of each cluster and how large it is.
#include "boarddb/components.h"

#include "boarddb/edit_store.h"
#include "boarddb/errors.h"
#include "boarddb/footprints.h"
#include "boarddb/record_kinds.h"
#include "db_context.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace boarddb::rec {
namespace {

// Weights of the master election: a key component outweighs the pads of any footprint, and
// the present master outweighs another member of the same standing.
constexpr int32_t kKeyWeight = 6403 - 1;
constexpr int32_t kMasterWeight = 3201;

int32_t radiusOf(double area) {
    return int32_t(std::sqrt(area / std::numbers::pi));
}

} // namespace

BOARDDB_API void CompRecalc(void) {
    dbHeader(5230211);
    const int32_t n = dbHeader().compCount;
    std::vector<std::vector<uint8_t>> comps(size_t(n) + 1, std::vector<uint8_t>(CompRec::size));
    std::vector<bool> changed(size_t(n) + 1, false);
    for (int32_t id = 1; id <= n; ++id)
        AltGet(DbKind::Comp, id, comps[size_t(id)].data());
    std::vector<double> area(size_t(n) + 1, 0.0);
    std::vector<int32_t> candidate(size_t(n) + 1, 0), best(size_t(n) + 1, 0);
    for (int32_t id = 1; id <= n; ++id) {
        uint8_t* c = comps[size_t(id)].data();
        const int32_t cluster = getField(c, CompRec::cluster);
        if (cluster == 0)
            continue;
        if (cluster < 0 || cluster > n) {
            // A cluster that names no component, as a damaged file may hold, is left.
            setField(c, CompRec::cluster, int16_t(0));
            changed[size_t(id)] = true;
            continue;
        }
        const DbBox b = getBox(c, CompRec::extents);
        area[size_t(cluster)] += double(float(b.right - b.left) * float(b.top - b.bottom) + 1.0f);
        const int32_t fp = getField(c, CompRec::footprint);
        int32_t weight = (fp >= 1 && fp <= dbHeader().footprintCount ? SymPadsFromAlt(fp) : 0) + 1;
        if (getField(c, CompRec::state) & CompStateKey)
            weight += kKeyWeight;
        if (id == cluster)
            weight += kMasterWeight;
        if (weight > best[size_t(cluster)]) {
            best[size_t(cluster)] = weight;
            candidate[size_t(cluster)] = id;
        }
    }
    for (int32_t id = 1; id <= n; ++id) {
        uint8_t* c = comps[size_t(id)].data();
        const bool master = getField(c, CompRec::cluster) == id;
        const int32_t r = master ? radiusOf(area[size_t(id)]) : 0;
        if (r == getField(c, CompRec::clusterRadius))
            continue;
        if (master && area[size_t(id)] <= 0)
            fatal(5230073, id);
        setField(c, CompRec::clusterRadius, r);
        changed[size_t(id)] = true;
    }
    for (int32_t cluster = 1; cluster <= n; ++cluster) {
        const int32_t master = candidate[size_t(cluster)];
        if (master == 0 || master == cluster)
            continue;
        for (int32_t id = 1; id <= n; ++id) {
            uint8_t* c = comps[size_t(id)].data();
            if (getField(c, CompRec::cluster) != cluster)
                continue;
            setField(c, CompRec::cluster, int16_t(master));
            setField(c, CompRec::clusterRadius, id == master ? radiusOf(area[size_t(cluster)]) : 0);
            changed[size_t(id)] = true;
        }
    }
    int32_t written = 0;
    for (int32_t id = 1; id <= n; ++id) {
        if (!changed[size_t(id)])
            continue;
        if (AltGetDepth() == 0)
            CompPut(id, comps[size_t(id)].data());
        else
            AltPut(DbKind::Comp, id, 0, comps[size_t(id)].data());
        ++written;
    }
    if (written > 0 && DebugMode) {
        char line[64];
        std::snprintf(line, sizeof line, "CompRecalc: updated %d components\n", int(written));
        OutStr(line);
    }
}

} // namespace boarddb::rec
