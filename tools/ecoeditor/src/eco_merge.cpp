// Writes file B into board A in the order the switches ask for, and itself the packages,
// components and nets: paired objects are updated, unpaired ones added, and (unless switch n)
// A's components and nets that B lacks removed. The other kinds are in eco_merge_parts.h.
#include "eco_merge_parts.h"
#include "eco_steps.h"
#include "name_index.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/memory.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"

#include <algorithm>
#include <string>

namespace ecoeditor {
namespace {

using boarddb::element;
using boarddb::getField;
using boarddb::setField;

// A's old name first, B's second, when they differ.
void reportRenamed(EcoJobState& job, const char* what, int32_t aName, int32_t bName) {
    ecoReportRenamed(job, what, aName, bName);
}

// A component that stays but takes another part name or value from B: the report lists the
// change, as it lists every other change the netlist brings.
void reportChanged(EcoJobState& job, const char* ref, const char* what, int32_t aName, int32_t bName) {
    const std::string from = ecoNameText(aName), to = ecoNameText(bName);
    if (from != to)
        job.report.line(ecoFormat("Component %s %s changed from %s to %s\n", ref, what, from.c_str(), to.c_str()));
}

bool mirroredBit(const uint8_t* comp) {
    return (getField(comp, boarddb::CompRec::state) & boarddb::CompStateMirrored) != 0;
}

// The component's own footprint copy and its side of the board. (Its package already holds B's
// pins: the package merge wrote them.)
void finishComponent(EcoJobState& job, int32_t id, bool existed, bool flip) {
    EcoOwnFootprintCopy(job, id, existed, flip);
}

// B's package (index i of the store) into A: paired, it is renamed; unpaired, it is added.
void mergePackage(EcoJobState& job, size_t i) {
    std::vector<uint8_t> aRec(size_t{boarddb::PackRec::bufferSize});
    {
        Record rec = job.b.packages[i];
        rec.resize(size_t(boarddb::PackRec::bufferSize), 0);
        const int32_t bNo = int32_t(i + 1);
        int32_t id = job.maps.packages.a(bNo);
        if (id) {
            PackGet(id, aRec.data());
            reportRenamed(job, "Package", getField(aRec.data(), boarddb::PackRec::name),
                          getField(rec.data(), boarddb::PackRec::name));
            if (getField(rec.data(), boarddb::PackRec::uid) <= 0)
                setField(rec.data(), boarddb::PackRec::uid, getField(aRec.data(), boarddb::PackRec::uid));
        } else {
            job.report.line(ecoFormat("Adding package %s\n",
                                      ecoNameText(getField(rec.data(), boarddb::PackRec::name)).c_str()));
            id = PackCreate();
            job.maps.packages.pair(bNo, id);
            if (getField(rec.data(), boarddb::PackRec::uid) < 0)
                setField(rec.data(), boarddb::PackRec::uid, 0);
        }
        const int32_t pins = std::clamp<int32_t>(getField(rec.data(), boarddb::PackRec::pinCount), 0,
                                                 boarddb::PackRec::maxPins);
        for (int32_t p = 0; p < pins; ++p) {
            uint8_t* pin = element(rec.data(), boarddb::PackRec::pins, p);
            if (!ecoNameText(getField(pin, boarddb::PackPin::pinName)).empty())
                continue;
            const std::string pinName = "Pin" + std::to_string(p + 1);
            setField(pin, boarddb::PackPin::pinName, int32_t(NameCreate(pinName.c_str())));
            job.report.line(ecoFormat("Pin %d of Package %s defaulted to pin name %s\n", int(p + 1),
                                      ecoNameText(getField(rec.data(), boarddb::PackRec::name)).c_str(),
                                      pinName.c_str()));
        }
        PackPut(id, rec.data());
    }
}

void mergePackages(EcoJobState& job) {
    for (size_t i = 0; i < job.b.packages.size(); ++i)
        mergePackage(job, i);
}

// A component asking for its package to be rebuilt from its footprint: the B package is rebuilt
// and written again over its A package. False when a pad of B's footprint found no pad.
bool rebuildPackage(EcoJobState& job, BComponent& c, uint8_t* rec, int32_t footprint) {
    const int16_t bPackage = getField(rec, boarddb::CompRec::package);
    const bool built = EcoBuildPackageFromFootprint(job, bPackage, footprint) == 1;
    if (bPackage > 0 && size_t(bPackage) <= job.b.packages.size())
        mergePackage(job, size_t(bPackage) - 1);
    for (uint8_t* r : {rec, c.rec.data()})
        setField(r, boarddb::CompRec::state,
                 uint16_t(getField(r, boarddb::CompRec::state) & ~CompPackageFromFootprint));
    return built;
}

// 1 when every component has its footprint.
int32_t mergeComponents(EcoJobState& job) {
    DbRec aHeader{};
    DbGet(&aHeader);
    NameIndex refs(aHeader.compCount, componentNameOf);
    int32_t result = 1;
    uint8_t aRec[boarddb::CompRec::size];
    for (size_t i = 0; i < job.b.components.size(); ++i) {
        BComponent& c = job.b.components[i];
        if (c.removed)
            continue;
        const int32_t bNo = int32_t(i + 1);
        uint8_t rec[boarddb::CompRec::size];
        std::copy_n(c.rec.data(), boarddb::CompRec::size, rec);
        // A copy: creating names may move the name table.
        const std::string refName = ecoNameText(getField(rec, boarddb::CompRec::name));
        const char* ref = refName.c_str();
        const int32_t package = job.maps.packages.a(getField(rec, boarddb::CompRec::package));
        int32_t id = job.maps.components.a(bNo);
        if (id && !job.sw.overrideAttributes) {
            CompGet(id, aRec);
            reportRenamed(job, "Component", getField(aRec, boarddb::CompRec::name),
                          getField(rec, boarddb::CompRec::name));
            setField(aRec, boarddb::CompRec::name, getField(rec, boarddb::CompRec::name));
            if (getField(rec, boarddb::CompRec::uid) > 0)
                setField(aRec, boarddb::CompRec::uid, getField(rec, boarddb::CompRec::uid));
            bool flip = false;
            if (job.sw.overrideCoords) {
                setField(aRec, boarddb::CompRec::x,
                         aHeader.datumX + getField(rec, boarddb::CompRec::x) - job.b.header.datumX);
                setField(aRec, boarddb::CompRec::y,
                         aHeader.datumY + getField(rec, boarddb::CompRec::y) - job.b.header.datumY);
                setField(aRec, boarddb::CompRec::rotation, getField(rec, boarddb::CompRec::rotation));
                flip = mirroredBit(aRec) != mirroredBit(rec);
            }
            if ((getField(rec, boarddb::CompRec::state) & CompPackageFromFootprint) &&
                !rebuildPackage(job, c, rec, getField(aRec, boarddb::CompRec::footprint)))
                result = 0;
            setField(aRec, boarddb::CompRec::package, int16_t(package));
            reportChanged(job, ref, "part", getField(aRec, boarddb::CompRec::partName),
                          getField(rec, boarddb::CompRec::partName));
            reportChanged(job, ref, "value", getField(aRec, boarddb::CompRec::value),
                          getField(rec, boarddb::CompRec::value));
            setField(aRec, boarddb::CompRec::partName, getField(rec, boarddb::CompRec::partName));
            setField(aRec, boarddb::CompRec::value, getField(rec, boarddb::CompRec::value));
            CompPut(id, aRec);
            refs.note(id);
            finishComponent(job, id, true, flip);
            continue;
        }
        const bool existed = id != 0;
        if (existed) {
            job.report.line(ecoFormat("Component %s -- overriding attributes\n", ref));
            CompGet(id, aRec);
        } else if (refs.taken(ref)) {
            job.report.line(ecoFormat("Warning: Ref Des %s already used in DB\n", ref));
            continue;
        } else {
            job.report.line(ecoFormat("Adding component %s\n", ref));
        }
        if (getField(rec, boarddb::CompRec::uid) < 0)
            setField(rec, boarddb::CompRec::uid, 0);
        setField(rec, boarddb::CompRec::cluster, int16_t(0));
        setField(rec, boarddb::CompRec::clusterRadius, 0);
        // B's side of the board: a new component and, with switch c, an existing one are turned
        // over when B has them on the bottom; otherwise an existing one stays where A has it.
        bool flip = !existed && mirroredBit(rec);
        if (existed && job.sw.overrideCoords)
            flip = mirroredBit(rec) != mirroredBit(aRec);
        if (flip || existed)
            setField(rec, boarddb::CompRec::state,
                     uint16_t((getField(rec, boarddb::CompRec::state) & ~boarddb::CompStateMirrored) |
                              (existed ? getField(aRec, boarddb::CompRec::state) & boarddb::CompStateMirrored
                                       : 0)));
        if (existed && !job.sw.overrideCoords) {
            for (const auto& f : {boarddb::CompRec::x, boarddb::CompRec::y})
                setField(rec, f, getField(aRec, f));
            setField(rec, boarddb::CompRec::rotation, getField(aRec, boarddb::CompRec::rotation));
        } else {
            setField(rec, boarddb::CompRec::x,
                     aHeader.datumX + getField(rec, boarddb::CompRec::x) - job.b.header.datumX);
            setField(rec, boarddb::CompRec::y,
                     aHeader.datumY + getField(rec, boarddb::CompRec::y) - job.b.header.datumY);
        }
        // The footprint: resolved while reading, else by part name.
        int16_t fp = getField(rec, boarddb::CompRec::footprint);
        int32_t footprint = fp < 0 ? -fp : job.maps.footprints.a(fp);
        const bool rebuild = (getField(rec, boarddb::CompRec::state) & CompPackageFromFootprint) != 0;
        // A package to be rebuilt asks by part name too; the footprint it has stays when the
        // part name finds none.
        if (!footprint || rebuild) {
            if (const int32_t byPart = EcoFootprintFromPart(job, c))
                footprint = byPart;
        }
        if (!footprint) {
            job.report.error(ecoFormat("ERROR: No footprint found for comp %s\n", ref));
            result = 0;
            continue;
        }
        if (rebuild && !rebuildPackage(job, c, rec, footprint))
            result = 0;
        setField(rec, boarddb::CompRec::footprint, int16_t(footprint));
        setField(rec, boarddb::CompRec::package, int16_t(package));
        const uint16_t placedBits = boarddb::CompStateLocked | boarddb::CompStateFixed |
                                    boarddb::CompStateSpread | boarddb::CompStateNonElectric;
        if (!existed && getField(rec, boarddb::CompRec::x) == 0 && getField(rec, boarddb::CompRec::y) == 0 &&
            (getField(rec, boarddb::CompRec::state) & placedBits) == 0 &&
            (getField(rec, boarddb::CompRec::kindFlags) & 0x7) == 0)
            setField(rec, boarddb::CompRec::state,
                     uint16_t(getField(rec, boarddb::CompRec::state) | boarddb::CompStateUnplaced));
        if (!existed) {
            id = CompCreate();
            job.maps.components.pair(bNo, id);
            job.trail.addedComponents.push_back(bNo);
        } else {
            // A new footprint of the same name (or derived from the same) keeps A's own copy;
            // a smaller one loses the connections to the pins it no longer has.
            const int32_t old = getField(aRec, boarddb::CompRec::footprint);
            if (old > 0 && old != footprint) {
                if (EcoSameBaseFootprint(old, footprint))
                    setField(rec, boarddb::CompRec::footprint, int16_t(old));
                else if (SymPads(footprint) < SymPads(old))
                    EcoDropLostPins(job, id, old, footprint);
            }
        }
        CompPut(id, rec);
        refs.note(id);
        finishComponent(job, id, existed, flip);
    }
    return result;
}

// B's layer set (bit k - 1 for the layer nicknamed with index k) as A's layers; a nickname A
// lacks drops its bit.
int32_t netLayersInA(int32_t bSet, const std::vector<int32_t>& nicknames) {
    int32_t set = 0;
    for (size_t k = 1; k < nicknames.size() && k <= 31; ++k)
        if ((bSet >> (k - 1)) & 1)
            if (const int32_t layer = nicknames[k]; layer >= 1 && layer <= 31)
                set |= int32_t(1u << (layer - 1));
    return set;
}

// False (after its error line) when B's nets would not fit the board's net table.
bool mergeNets(EcoJobState& job) {
    EcoMapNets(job);
    if (!EcoNetsFit(job))
        return false;
    const std::vector<int32_t> nicknames = EcoLayerNicknames();
    DbRec a{};
    DbGet(&a);
    NameIndex names(a.netCount, netNameOf);
    uint8_t aRec[boarddb::NetRec::size];
    for (size_t i = 0; i < job.b.nets.size(); ++i) {
        uint8_t rec[boarddb::NetRec::size];
        std::copy_n(job.b.nets[i].data(), boarddb::NetRec::size, rec);
        const int32_t bNo = int32_t(i + 1);
        int32_t id = job.maps.nets.a(bNo);
        uint8_t* out = aRec;
        if (id) {
            NetGet(id, aRec);
            if (job.sw.overrideAttributes) {
                job.report.line(ecoFormat("Net %s -- overriding attributes\n",
                                          ecoNameText(getField(aRec, boarddb::NetRec::name)).c_str()));
                for (const auto& f :
                     {boarddb::NetRec::minWidth, boarddb::NetRec::width, boarddb::NetRec::maxWidth,
                      boarddb::NetRec::minLength, boarddb::NetRec::maxLength})
                    if (getField(rec, f) != 0)
                        setField(aRec, f, getField(rec, f));
                for (const auto& f : {boarddb::NetRec::group, boarddb::NetRec::setting28,
                                      boarddb::NetRec::weight, boarddb::NetRec::style})
                    if (getField(rec, f) != 0)
                        setField(aRec, f, getField(rec, f));
                if (const int32_t bSet = getField(rec, boarddb::NetRec::layerMask); bSet != 0)
                    setField(aRec, boarddb::NetRec::layerMask, netLayersInA(bSet, nicknames));
            }
            reportRenamed(job, "Net", getField(aRec, boarddb::NetRec::name),
                          getField(rec, boarddb::NetRec::name));
            setField(aRec, boarddb::NetRec::name, getField(rec, boarddb::NetRec::name));
            if (getField(rec, boarddb::NetRec::uid) > 0)
                setField(aRec, boarddb::NetRec::uid, getField(rec, boarddb::NetRec::uid));
            if (!job.sw.overrideAttributes) {
                NetPut(id, aRec);
                names.note(id);
                continue;
            }
        } else {
            const std::string netName = ecoNameText(getField(rec, boarddb::NetRec::name));
            const char* name = netName.c_str();
            if (names.taken(name)) {
                job.report.line(ecoFormat("Warning: Net %s already used in DB\n", name));
                continue;
            }
            setField(rec, boarddb::NetRec::colour, 0);
            job.report.line(ecoFormat("Adding net %s\n", name));
            id = NetCreate();
            job.maps.nets.pair(bNo, id);
            out = rec;
        }
        if (getField(out, boarddb::NetRec::uid) < 0)
            setField(out, boarddb::NetRec::uid, 0);
        if (!job.sw.attributeMode)
            EcoNetColor(job, out);
        EcoNetDefaults(out);
        NetPut(id, out);
        names.note(id);
    }
    return true;
}

} // namespace

int32_t MergeAB(EcoJobState& job) {
    DbRec a{};
    DbGet(&a);
    job.trail.aCompCountBefore = a.compCount;
    if (job.sw.textObstacleMode) {
        // The obstacles and texts of a second design, on the layers they share with A.
        if (!job.sw.attributeMode)
            EcoMergeLayers(job);
        EcoMergeFreeObjects(job);
        return 1;
    }
    if (job.sw.attributeMode) {
        job.aNetCountBefore = a.netCount;
        if (!mergeNets(job))
            return 0;
        EcoMergeAttributes(job);
        return 1;
    }
    if (!EcoTablesFit(job))
        return 0;
    EcoMergeLayers(job);
    EcoMergePadstacks(job);
    EcoMergeFootprints(job);
    mergePackages(job);
    if (!mergeComponents(job))
        return 0;
    DbGet(&a);
    job.aNetCountBefore = a.netCount;
    if (!mergeNets(job))
        return 0;
    EcoMergeOwnedObjects(job);
    EcoMergeAttributes(job);
    EcoMergePinMaps(job);
    return 1;
}

void EcoDeleteUnused(EcoJobState& job) {
    if (job.sw.textObstacleMode || job.sw.attributeMode)
        return;
    EcoDeleteMarkedObjects(job);
    if (job.sw.noDeletions)
        return;
    DbRec a{};
    DbGet(&a);
    uint8_t rec[boarddb::CompRec::size];
    std::vector<uint8_t> conn(size_t{boarddb::ConnRec::bufferSize});
    for (int32_t id = a.compCount; id >= 1; --id) {
        if (job.maps.components.b(id))
            continue;
        CompGet(id, rec);
        if (getField(rec, boarddb::CompRec::state) & boarddb::CompStateNonElectric)
            continue;
        if (getField(rec, boarddb::CompRec::kindFlags) & boarddb::CompKindFreeVia)
            continue;
        job.report.line(
            ecoFormat("Deleting component %s\n", ecoNameText(getField(rec, boarddb::CompRec::name)).c_str()));
        // Its connections go first: nothing may end on a component that is gone.
        for (int32_t c = ConnCompFirst(id); c > 0; c = ConnCompFirst(id))
            ConnDelete(c);
        CompDelete(id);
        job.maps.components.removeA(id);
    }
    EcoRenumberGroups();
    DbGet(&a);
    uint8_t net[boarddb::NetRec::size];
    for (int32_t id = a.netCount; id >= 1; --id) {
        if (job.maps.nets.b(id))
            continue;
        NetGet(id, net);
        job.report.line(
            ecoFormat("Deleting net %s\n", ecoNameText(getField(net, boarddb::NetRec::name)).c_str()));
        for (int32_t c = ConnNetFirst(id); c > 0; c = ConnNetFirst(id))
            ConnDelete(c);
        NetDelete(id);
        job.maps.nets.removeA(id);
    }
}

} // namespace ecoeditor
