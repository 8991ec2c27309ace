// Pairs every object of file B with the object of board A it stands for: by unique id (switch
// u), by name, and for components and nets by what they are connected to or where they stand.
#include "eco_merge_parts.h"
#include "eco_steps.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "boarddb/padstacks.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <string>

namespace ecoeditor {
namespace {

using boarddb::getField;

// A's footprint that a component's footprint derives from (itself when it is an original).
int32_t baseFootprint(int32_t footprint) {
    // No footprint gives 0, which footprintMatches never takes as a match.
    if (footprint <= 0)
        return 0;
    std::vector<uint8_t> header(size_t(boarddb::SymRec::sizeFor(0)) + 64, 0);
    SymGetHeader(footprint, header.data());
    const int16_t original = getField(header.data(), boarddb::SymRec::original);
    // A component's own copy names its original here, while an original holds 0. Footprint 40 with
    // original 12 gives 12, and so does footprint 12 itself. One step is followed, not a chain.
    return original > 0 ? original : footprint;
}

// Whether B's component may be the A component, going by its footprint.
bool footprintMatches(const EcoJobState& job, const uint8_t* bComp, const uint8_t* aComp) {
    // The sign tells whose number it is: a positive one counts in file B and goes through the
    // footprint map, a negative one is already a footprint of A. So -12 matches an A component
    // whose base footprint is 12. Zero matches nothing. The footprint map must be filled before
    // this is called.
    const int16_t bFp = getField(bComp, boarddb::CompRec::footprint);
    const int32_t aBase = baseFootprint(getField(aComp, boarddb::CompRec::footprint));
    // An unpaired footprint maps to 0 and a missing base is 0 as well; without the first test the
    // two would pass for a match.
    if (bFp > 0)
        return aBase != 0 && aBase == job.maps.footprints.a(bFp);
    if (bFp < 0)
        return aBase == -bFp;
    return false;
}

// The coordinates must be equal to the unit; there is no tolerance, and the side of the board is
// not compared.
bool samePosition(const uint8_t* bComp, const uint8_t* aComp) {
    return getField(bComp, boarddb::CompRec::x) == getField(aComp, boarddb::CompRec::x) &&
           getField(bComp, boarddb::CompRec::y) == getField(aComp, boarddb::CompRec::y);
}

// Serves padstacks and packages, yet reads the name through SymRec::name, so the name must lie at
// the same place in these records. map.a takes a number of B and map.b one of A; 0 means unpaired.
// When two records of B have the same name, the first gets A's object and the second stays
// unpaired.
void mapByName(IndexMap& map, const std::vector<Record>& records, int32_t (*find)(const char*)) {
    for (size_t i = 0; i < records.size(); ++i) {
        const int32_t b = int32_t(i + 1);
        if (map.a(b))
            continue;
        const int32_t a = find(ecoNameText(getField(records[i].data(), boarddb::SymRec::name)).c_str());
        if (a > 0 && !map.b(a))
            map.pair(b, a);
    }
}

// Goes from the strongest evidence to the weakest, and each pass handles just what the earlier
// ones left. The test of map.b before each pairing keeps the map one to one. Footprints and
// packages must be paired first, because they serve as evidence here.
void mapComponents(EcoJobState& job) {
    DbRec a{};
    DbGet(&a);
    IndexMap& map = job.maps.components;
    auto& comps = job.b.components;
    uint8_t aRec[boarddb::CompRec::size];
    // Lets a pass be skipped when nothing is left for it. Removed components do not count, as they
    // are never paired.
    const auto unpaired = [&] {
        for (size_t i = 0; i < comps.size(); ++i)
            if (!comps[i].removed && !map.a(int32_t(i + 1)))
                return true;
        return false;
    };
    if (job.sw.matchUid)
        for (size_t i = 0; i < comps.size(); ++i) {
            // A uid of 0 or less is no identity, so such a component is left to the passes below.
            const int32_t uid = getField(comps[i].rec.data(), boarddb::CompRec::uid);
            if (comps[i].removed || uid <= 0)
                continue;
            if (const int32_t id = CompFindUID(uid); id > 0 && !map.b(id))
                map.pair(int32_t(i + 1), id);
        }
    // By reference designator, when something else confirms it.
    if (unpaired())
        for (size_t i = 0; i < comps.size(); ++i) {
            const uint8_t* b = comps[i].rec.data();
            if (comps[i].removed || map.a(int32_t(i + 1)))
                continue;
            const int32_t id = CompFind(ecoNameText(getField(b, boarddb::CompRec::name)).c_str());
            if (id <= 0 || map.b(id))
                continue;
            CompGet(id, aRec);
            const int16_t aPack = getField(aRec, boarddb::CompRec::package);
            const int32_t bPart = getField(b, boarddb::CompRec::partName);
            const int32_t aPart = getField(aRec, boarddb::CompRec::partName);
            // One of these is enough. A package or part name of 0 is unknown and does not count as
            // agreement.
            const bool confirmed =
                footprintMatches(job, b, aRec) ||
                (aPack > 0 && aPack == job.maps.packages.a(getField(b, boarddb::CompRec::package))) ||
                (bPart != 0 && bPart == aPart) ||
                (getField(b, boarddb::CompRec::uid) == getField(aRec, boarddb::CompRec::uid)) || samePosition(b, aRec);
            if (confirmed)
                map.pair(int32_t(i + 1), id);
        }
    // By footprint and position, then by position alone.
    for (int pass = 0; pass < 2 && unpaired(); ++pass)
        for (size_t i = 0; i < comps.size(); ++i) {
            const uint8_t* b = comps[i].rec.data();
            if (comps[i].removed || map.a(int32_t(i + 1)) || (pass == 0 && !comps[i].footprintName))
                continue;
            // The lowest-numbered free component at the spot wins. If R3 of the board stands
            // exactly where B has R7 with the same footprint, R7 is paired with R3 and so counts
            // as renamed, not as new.
            for (int32_t id = 1; id <= a.compCount; ++id) {
                if (map.b(id))
                    continue;
                CompGet(id, aRec);
                if (!samePosition(b, aRec))
                    continue;
                // Position alone is weak evidence, so the second pass leaves out A's non-electric
                // components.
                if (pass == 0 ? footprintMatches(job, b, aRec)
                              : (getField(aRec, boarddb::CompRec::state) & boarddb::CompStateNonElectric) == 0) {
                    map.pair(int32_t(i + 1), id);
                    // Without the break, one component of B would go on to claim others standing
                    // at the same spot.
                    break;
                }
            }
        }
    // By reference designator alone.
    if (unpaired())
        for (size_t i = 0; i < comps.size(); ++i) {
            // The last resort takes the name without confirmation. A part that was moved and also
            // given another footprint and part name is still found here.
            if (comps[i].removed || map.a(int32_t(i + 1)))
                continue;
            const int32_t id = CompFind(ecoNameText(getField(comps[i].rec.data(), boarddb::CompRec::name)).c_str());
            if (id > 0 && !map.b(id))
                map.pair(int32_t(i + 1), id);
        }
}

} // namespace

// Needs file B already read. It returns 1 even after reporting an error; the error count is what
// later prevents saving. Nets are only given an empty map here: EcoMapNets fills it, and needs the
// component pairs made here.
int32_t EcoMapFiles(EcoJobState& job) {
    DbRec a{};
    DbGet(&a);
    const FileBStore& b = job.b;
    EcoMaps& m = job.maps;
    // The maps are sized from the record counts of both sides. A negative count is raised to 0
    // first, since -1 turned into size_t would ask for an enormous table.
    m.layers.reset(b.layers.size(), size_t(std::max<int16_t>(a.layerCount, 0)));
    m.padstacks.reset(b.padstacks.size(), size_t(std::max<int16_t>(a.padstackCount, 0)));
    m.footprints.reset(b.footprints.size(), size_t(std::max<int16_t>(a.footprintCount, 0)));
    m.packages.reset(b.packages.size(), size_t(std::max<int16_t>(a.packageCount, 0)));
    m.components.reset(b.components.size(), size_t(std::max<int16_t>(a.compCount, 0)));
    m.nets.reset(b.nets.size(), size_t(std::max<int16_t>(a.netCount, 0)));

    // A count of 0 in B is let through. Otherwise the counts must agree, but mapping still goes on
    // after the error.
    if (!job.sw.textObstacleMode && b.header.viaPadstackCount != 0 &&
        b.header.viaPadstackCount != a.viaPadstackCount)
        job.report.error("ERROR: Different number of vias defined\nThis product cannot add/delete vias\n");

    // Layers by name (layer 0 is never paired), then by nickname.
    for (size_t i = 1; i < b.layers.size(); ++i) {
        // Here the index in the vector is the layer number itself; in the other tables record i
        // has number i + 1.
        const int32_t id = LevFind(ecoNameText(getField(b.layers[i].data(), boarddb::LevRec::name)).c_str());
        if (id > 0 && !m.layers.b(id))
            m.layers.pair(int32_t(i), id);
    }
    // A loop of its own, so that every full name has had its turn before a nickname can take a
    // layer.
    for (size_t i = 1; i < b.layers.size(); ++i) {
        if (m.layers.a(int32_t(i)))
            continue;
        const int32_t id = LevNickFind(ecoNameText(getField(b.layers[i].data(), boarddb::LevRec::nickname)).c_str());
        if (id > 0 && !m.layers.b(id))
            m.layers.pair(int32_t(i), id);
    }
    // Text and obstacles need the layer pairs alone. The other maps stay empty, so everything else
    // in B reads as unpaired.
    if (job.sw.textObstacleMode)
        return 1;
    mapByName(m.padstacks, b.padstacks, ThruFind);
    // Footprints that are the pin lists of packages (marked temporary) are never paired.
    for (size_t i = 0; i < b.footprints.size(); ++i) {
        // mapByName would not do here, because it does not look at the temporary flag.
        const Record& fp = b.footprints[i];
        if (getField(fp.data(), boarddb::SymRec::flags) & boarddb::SymFlagTemporary)
            continue;
        const int32_t id = SymFind(ecoNameText(getField(fp.data(), boarddb::SymRec::name)).c_str());
        if (id > 0 && !m.footprints.b(id))
            m.footprints.pair(int32_t(i + 1), id);
    }
    mapByName(m.packages, b.packages, PackFind);
    mapComponents(job);
    return 1;
}

// Tries uid or confirmed name first, then connectivity, then the bare name. The component map must
// be complete, since pins are compared on A's components.
void EcoMapNets(EcoJobState& job) {
    IndexMap& map = job.maps.nets;
    const FileBStore& b = job.b;
    // The pins of each B net on A's components: by name, or by pad number.
    struct PinOnA {
        int32_t comp;
        int16_t pin;
        NameId pinName;
    };
    // Indexed by net number, which starts at 1; slot 0 stays empty.
    std::vector<std::vector<PinOnA>> pinsOfNet(b.nets.size() + 1);
    // Pins on components without a partner in A are left out, as the board has nothing to compare
    // them with.
    for (const BConnection& e : b.connections)
        if (e.pin != 0 && e.net > 0 && size_t(e.net) <= b.nets.size())
            if (const int32_t comp = job.maps.components.a(e.comp))
                pinsOfNet[size_t(e.net)].push_back({comp, e.pin, e.pinName});

    // Whether an A connection has an end at the component on the pad of that pin.
    uint8_t compRec[boarddb::CompRec::size];
    std::vector<uint8_t> conn(size_t{boarddb::ConnRec::bufferSize});
    // Leaves the connection it read in conn. The connectivity pass relies on this when it takes
    // the net from there after a match.
    const auto endMatches = [&](int32_t connId, const PinOnA& p) {
        ConnGet(connId, conn.data());
        const int32_t comp = p.comp;
        int32_t pad = p.pin;
        if (p.pin == PinByName) {
            CompGet(comp, compRec);
            const int32_t fp = getField(compRec, boarddb::CompRec::footprint);
            // The pin name is looked up in A's footprint, not B's. When it is not found there, the
            // test pad > 0 below keeps the pin from matching.
            pad = fp > 0 ? SymFindPad(fp, int32_t(p.pinName)) : 0;
        }
        for (const auto end : {boarddb::ConnEnd::From, boarddb::ConnEnd::To})
            if (getField(conn.data(), boarddb::ConnRec::comp(end)) == comp && pad > 0 &&
                getField(conn.data(), boarddb::ConnRec::pin(end)) == pad)
                return true;
        return false;
    };

    // Runs from the last net to the first, so of two nets claiming the same net of A the higher
    // number gets it.
    for (size_t i = b.nets.size(); i >= 1; --i) {
        const int32_t bNet = int32_t(i);
        if (job.sw.matchUid) {
            const int32_t uid = getField(b.nets[i - 1].data(), boarddb::NetRec::uid);
            if (const int32_t id = uid > 0 ? NetFindUID(uid) : 0; id > 0 && !map.b(id)) {
                map.pair(bNet, id);
                continue;
            }
        }
        const int32_t id = NetFind(ecoNameText(getField(b.nets[i - 1].data(), boarddb::NetRec::name)).c_str());
        if (id <= 0 || map.b(id))
            continue;
        bool confirmed = false;
        bool aHasConnections = false;
        // One matching pin is enough, and the walk along the net's connections stops there.
        for (int32_t c = ConnNetFirst(id); c > 0 && !confirmed; c = ConnNetNext(c)) {
            aHasConnections = true;
            for (const PinOnA& p : pinsOfNet[i])
                if (endMatches(c, p)) {
                    confirmed = true;
                    break;
                }
        }
        // A net of one pin has no connection to confirm it: its name does.
        if (confirmed || !aHasConnections)
            map.pair(bNet, id);
    }
    // By connectivity.
    for (size_t i = b.nets.size(); i >= 1; --i) {
        if (map.a(int32_t(i)))
            continue;
        // Finds renamed nets: if B's net CLK2 has pin 3 of U1, and the board has a connection of
        // net CLK there, CLK2 is paired with CLK. The first pin that leads to a free net decides;
        // there is no vote among the pins. If that net is already taken, the next pin is tried.
        for (const PinOnA& p : pinsOfNet[i]) {
            int32_t candidate = 0;
            for (int32_t c = ConnCompFirst(p.comp); c > 0; c = ConnCompNext(p.comp, c))
                if (endMatches(c, p)) {
                    candidate = getField(conn.data(), boarddb::ConnRec::net);
                    break;
                }
            if (candidate > 0 && !map.b(candidate)) {
                map.pair(int32_t(i), candidate);
                break;
            }
        }
    }
    // By name alone: a net whose pins all changed is still the board's net of that name. Left
    // unpaired, the netlist's net could not be added under its name and the board's would be
    // deleted with its copper.
    for (size_t i = b.nets.size(); i >= 1; --i) {
        // Connectivity has had its turn first, so a bare name cannot take a net that the pins
        // assign to another.
        if (map.a(int32_t(i)))
            continue;
        const int32_t id = NetFind(ecoNameText(getField(b.nets[i - 1].data(), boarddb::NetRec::name)).c_str());
        if (id > 0 && !map.b(id))
            map.pair(int32_t(i), id);
    }
}

} // namespace ecoeditor
