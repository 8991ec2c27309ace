// The sizes of BoardDb's record tables, checked before the merge creates records. The stored
// formats depend on these sizes; a table that grows past its end is a fatal error of the
// library, so a design that would not fit is an error line of the ECO instead. A table grows in
// steps, and the last step may stop short of the end: the figures leave room for one step.
#include "eco_merge_parts.h"
#include "eco_steps.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/sym_rec.h"

#include <set>
#include <tuple>
#include <vector>

namespace ecoeditor {
namespace {

using boarddb::getField;

constexpr int32_t MaxComponents = 32000;
constexpr int32_t MaxNets = 10000;
constexpr int32_t MaxFootprints = 16000 - 250;
constexpr int32_t MaxPackages = 5000 - 20;
constexpr int32_t MaxPadstacks = 1000 - 20;
constexpr int32_t MaxConnections = 32000;

bool fits(EcoJobState& job, const char* what, int64_t count, int32_t limit) {
    if (count <= limit)
        return true;
    job.report.error(ecoFormat("ERROR: The merged design would hold %lld %s; a board holds at most %d\n",
                               static_cast<long long>(count), what, int(limit)));
    return false;
}

template <class Records> int64_t unpaired(const Records& records, const IndexMap& map) {
    int64_t n = 0;
    for (size_t i = 0; i < records.size(); ++i)
        n += map.a(int32_t(i + 1)) ? 0 : 1;
    return n;
}

bool isOriginal(int32_t footprint) {
    uint8_t head[boarddb::SymRec::storedHeadSize] = {};
    SymGetHeader(footprint, head);
    return getField(head, boarddb::SymRec::original) == 0;
}

} // namespace

bool EcoTablesFit(EcoJobState& job) {
    DbRec a{};
    DbGet(&a);
    const FileBStore& b = job.b;
    int64_t newComponents = 0, copies = 0, newFootprints = 0;
    // The copies shared when own copies do not fit, one per footprint and side, by the footprint
    // the merge will give the component: A's, or B's where B brings it (which A's may turn out
    // to be), or the netlist's name where only the part name will find it.
    enum class FootprintFrom { A, B, Name };
    std::set<std::tuple<FootprintFrom, int32_t, bool>> shared;
    uint8_t comp[boarddb::CompRec::size];
    for (size_t i = 0; i < b.components.size(); ++i) {
        const BComponent& c = b.components[i];
        if (c.removed)
            continue;
        const bool viaLike = getField(c.rec.data(), boarddb::CompRec::kindFlags) &
                             (boarddb::CompKindFreeVia | boarddb::CompKindTestPoint);
        const bool bottom = getField(c.rec.data(), boarddb::CompRec::state) & boarddb::CompStateMirrored;
        std::tuple<FootprintFrom, int32_t, bool> key{FootprintFrom::Name, int32_t(c.footprintName), bottom};
        if (const int32_t id = job.maps.components.a(int32_t(i + 1))) {
            CompGet(id, comp);
            const int32_t fp = getField(comp, boarddb::CompRec::footprint);
            if (viaLike || fp <= 0 || !isOriginal(fp))
                continue;
            key = {FootprintFrom::A, fp, bottom};
        } else {
            ++newComponents;
            if (viaLike)
                continue;
            const int32_t fp = getField(c.rec.data(), boarddb::CompRec::footprint);
            if (fp < 0)
                key = {FootprintFrom::A, -fp, bottom};
            else if (fp > 0)
                key = {FootprintFrom::B, fp, bottom};
        }
        ++copies;
        shared.insert(key);
    }
    for (size_t i = 0; i < b.footprints.size(); ++i)
        if (!(getField(b.footprints[i].data(), boarddb::SymRec::flags) & boarddb::SymFlagTemporary) &&
            !job.maps.footprints.a(int32_t(i + 1)))
            ++newFootprints;

    bool ok = fits(job, "components", a.compCount + newComponents, MaxComponents);
    ok = fits(job, "packages", a.packageCount + unpaired(b.packages, job.maps.packages), MaxPackages) && ok;
    ok = fits(job, "padstacks", a.padstackCount + unpaired(b.padstacks, job.maps.padstacks), MaxPadstacks) &&
         ok;
    // Each net of B is joined by one connection fewer than it has pins, at the least.
    std::vector<std::set<std::pair<int32_t, int32_t>>> pins(b.nets.size() + 1);
    for (const BConnection& e : b.connections)
        if (e.net > 0 && size_t(e.net) <= b.nets.size() && e.comp > 0)
            pins[size_t(e.net)].insert({e.comp, e.pin == PinByName ? -int32_t(e.pinName) : e.pin});
    int64_t connections = 0;
    for (const auto& p : pins)
        connections += p.empty() ? 0 : int64_t(p.size()) - 1;
    ok = fits(job, "connections", connections, MaxConnections) && ok;
    const int64_t footprints = a.footprintCount + newFootprints;
    if (footprints + copies > MaxFootprints) {
        job.trail.shareFootprintCopies = true;
        job.report.line(
            ecoFormat("Warning: %lld footprint copies of components would pass the footprint limit (%d); "
                      "the components of one footprint on one side of the board share one copy\n",
                      static_cast<long long>(copies), int(MaxFootprints)));
        ok = fits(job, "footprints", footprints + int64_t(shared.size()), MaxFootprints) && ok;
    }
    return ok;
}

bool EcoFootprintFits(EcoJobState& job) {
    DbRec a{};
    DbGet(&a);
    if (a.footprintCount < MaxFootprints)
        return true;
    if (!job.trail.footprintLimit) {
        job.trail.footprintLimit = true;
        fits(job, "footprints", int64_t(a.footprintCount) + 1, MaxFootprints);
    }
    return false;
}

bool EcoNetsFit(EcoJobState& job) {
    DbRec a{};
    DbGet(&a);
    return fits(job, "nets", a.netCount + unpaired(job.b.nets, job.maps.nets), MaxNets);
}

} // namespace ecoeditor
