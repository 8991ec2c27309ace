// Footprints for file B's components: each must name a footprint that exists in board A before
// it is merged. Looked for in A, then in the footprint libraries of the INI section LIBRARY,
// then through the part tables; the package's pins are checked against the footprint's pads.
#include "eco_merge_parts.h"
#include "eco_steps.h"

#include "boarddb/comp_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/libraries.h"
#include "boarddb/pack_rec.h"
#include "boarddb/sym_rec.h"

#include <algorithm>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace ecoeditor {
namespace {

using boarddb::element;
using boarddb::getField;
using boarddb::setField;

// Names the resolver may check in one run.
constexpr size_t MaxAskedForNames = 16000;

std::string nameText(NameId id) {
    return ecoNameText(int32_t(id));
}

// The footprint of the name: in A, else copied from a library (with the report line).
int32_t findOrLoadFootprint(EcoJobState& job, const std::string& name, bool report) {
    if (name.empty())
        return 0;
    if (const int32_t id = SymFind(name.c_str()))
        return id;
    const std::string library = EcoFindLibrary(job, name);
    if (library.empty() || !EcoFootprintFits(job))
        return 0;
    const int32_t loaded = DbLoadSym(name.c_str(), library.c_str());
    if (loaded > 0 && report && !job.sw.textObstacleMode && !job.sw.attributeMode)
        job.report.line(ecoFormat("Adding footprint %s\n", name.c_str()));
    return loaded > 0 ? loaded : 0;
}

// The footprint the part tables name for the part, looked up in A and then in the libraries.
int32_t footprintFromPartTables(EcoJobState& job, const std::string& part, std::string& found) {
    char footprint[256] = {};
    if (part.empty() || DbLoadSymNameFromPart(part.c_str(), footprint, 0) <= 0 || footprint[0] == '\0')
        return 0;
    found = footprint;
    return findOrLoadFootprint(job, found, false);
}

// The package of a B component (its record in the store), or null.
const Record* packageOf(const EcoJobState& job, const BComponent& c) {
    const int32_t p = getField(c.rec.data(), boarddb::CompRec::package);
    return p > 0 && size_t(p) <= job.b.packages.size() ? &job.b.packages[size_t(p) - 1] : nullptr;
}

// What the resolver has checked in this run.
struct ResolverTables {
    std::set<NameId> askedFor;
    std::set<std::pair<NameId, NameId>> accepted; // (footprint name, package name)
    std::set<NameId> reported;                    // footprints whose pin check failed
};

ResolverTables& resolverTables() {
    static ResolverTables tables;
    return tables;
}

// The package's pin list: B's footprint of the package's number, flagged as a pin list (the
// layout netlist's *SYMBOL block of the package). Its pad n names pin n of the package as the
// footprint knows it ("1", "2", ...), where the package keeps the pin's own name within its gate
// ("IN", "OUT"). Null when B has none.
const Record* pinListOf(const EcoJobState& job, const BComponent& c) {
    const int32_t p = getField(c.rec.data(), boarddb::CompRec::package);
    if (p <= 0 || size_t(p) > job.b.footprints.size())
        return nullptr;
    const Record& list = job.b.footprints[size_t(p) - 1];
    if (list.size() < size_t(boarddb::SymRec::pads.offset) ||
        !(getField(list.data(), boarddb::SymRec::flags) & boarddb::SymFlagTemporary))
        return nullptr;
    return &list;
}

// Checks the package's pins against the footprint's pads: the footprint needs a pad for every
// pin, and a pad of the name the pin list gives each pin. A package without a pin list fits.
// The mismatch lines go to the error file only and are not counted; a footprint is reported
// once per run.
bool packageFitsFootprint(EcoJobState& job, const BComponent& c, int32_t footprint) {
    const Record* pack = packageOf(job, c);
    const Record* list = pinListOf(job, c);
    if (!pack || !list || footprint <= 0)
        return true;
    ResolverTables& t = resolverTables();
    const NameId packName = NameId(getField(pack->data(), boarddb::PackRec::name));
    const NameId fpName = NameId(c.footprintName);
    if (t.accepted.count({fpName, packName}))
        return true;
    const std::string comp = nameText(NameId(getField(c.rec.data(), boarddb::CompRec::name)));
    const std::string pkg = nameText(packName);
    const std::string fp = nameText(fpName);
    const int32_t pins = getField(pack->data(), boarddb::PackRec::pinCount);
    const int32_t pads = SymPads(footprint);
    // The pins the list names: no more than it holds pads, as read.
    const int32_t named = std::min<int32_t>(
        {pins, std::max<int32_t>(getField(list->data(), boarddb::SymRec::padCount), 0),
         int32_t((list->size() - size_t(boarddb::SymRec::pads.offset)) / size_t(boarddb::SymPad::size))});
    bool fits = true;
    std::string text;
    if (pads < pins) {
        fits = false;
        text = ecoFormat(
            "ERROR: Electrical package %s for comp %s has %d pins,                \n but footprint %s "
            "has only %d pins. \t\t\t\t\nPlease assign a footprint with at least %d pins.\n",
            pkg.c_str(), comp.c_str(), int(pins), fp.c_str(), int(pads), int(pins));
    } else {
        for (int32_t i = 0; i < named && fits; ++i) {
            const int32_t pinName =
                getField(element(list->data(), boarddb::SymRec::pads, i), boarddb::SymPad::pinName);
            if (pinName != 0 && SymFindPad(footprint, pinName) <= 0) {
                fits = false;
                text = ecoFormat(
                    "ERROR: Electrical package %s for comp %s has at least one pin (%s)                "
                    "        \nwhich has no corresponding pin on footprint %s.                        \n"
                    "You may create or modify a footprint, choose another,                        \nor "
                    "press Cancel at the main dialog to skip this component.\n",
                    pkg.c_str(), comp.c_str(), nameText(NameId(pinName)).c_str(), fp.c_str());
            }
        }
    }
    if (fits) {
        t.accepted.insert({fpName, packName});
        return true;
    }
    if (t.reported.insert(fpName).second)
        job.report.errorFileOnly(text);
    return false;
}

} // namespace

void EcoCollapseSections(EcoJobState& job) {
    auto& comps = job.b.components;
    // The components of each name in file order: the first takes the sections of the others.
    std::unordered_map<int32_t, std::vector<size_t>> byName;
    for (size_t i = 0; i < comps.size(); ++i)
        if (!comps[i].removed)
            byName[getField(comps[i].rec.data(), boarddb::CompRec::name)].push_back(i);
    std::vector<int16_t> takenBy(comps.size() + 1, 0); // by B number: the component that took it
    for (size_t i = 0; i < comps.size(); ++i) {
        if (comps[i].removed)
            continue;
        const int32_t name = getField(comps[i].rec.data(), boarddb::CompRec::name);
        const int16_t package = getField(comps[i].rec.data(), boarddb::CompRec::package);
        int32_t section = 1;
        for (const size_t j : byName[name]) {
            if (j <= i || comps[j].removed)
                continue;
            const int16_t other = getField(comps[j].rec.data(), boarddb::CompRec::package);
            if (other != package && other > 0 && size_t(other) <= job.b.packages.size() && package > 0 &&
                size_t(package) <= job.b.packages.size()) {
                // Another gate's package: its pins join the first section's package under the
                // gate name of their section ("B", "C", ... "Z", then "27", "28", ...).
                ++section;
                const std::string gate =
                    section <= 26 ? std::string(1, char('A' + section - 1)) : std::to_string(section);
                Record& into = job.b.packages[size_t(package) - 1];
                const Record& from = job.b.packages[size_t(other) - 1];
                const int32_t have = getField(into.data(), boarddb::PackRec::pinCount);
                const int32_t add = getField(from.data(), boarddb::PackRec::pinCount);
                if (have + add <= boarddb::PackRec::maxPins) {
                    into.resize(size_t(boarddb::PackRec::sizeFor(have + add)), 0);
                    for (int32_t k = 0; k < add; ++k) {
                        uint8_t* pin = element(into.data(), boarddb::PackRec::pins, have + k);
                        std::copy_n(element(from.data(), boarddb::PackRec::pins, k), boarddb::PackPin::size,
                                    pin);
                        setField(pin, boarddb::PackPin::gateName, int32_t(NameCreate(gate.c_str())));
                    }
                    setField(into.data(), boarddb::PackRec::pinCount, int16_t(have + add));
                } else {
                    job.report.error(ecoFormat("ERROR: Component %s has more than %d pins in its sections\n",
                                               nameText(NameId(name)).c_str(),
                                               int(boarddb::PackRec::maxPins)));
                }
            }
            comps[j].removed = true;
            takenBy[j + 1] = int16_t(i + 1);
        }
    }
    for (BConnection& e : job.b.connections)
        if (e.comp > 0 && size_t(e.comp) < takenBy.size() && takenBy[size_t(e.comp)] != 0)
            e.comp = takenBy[size_t(e.comp)];
}

int32_t EcoExtractFootprints(EcoJobState& job) {
    ResolverTables& t = resolverTables();
    int32_t result = 1;
    for (BComponent& c : job.b.components) {
        if (c.removed || !c.footprintName)
            continue;
        const std::string name = nameText(c.footprintName);
        const std::string comp = nameText(NameId(getField(c.rec.data(), boarddb::CompRec::name)));
        if (t.askedFor.size() >= MaxAskedForNames && !t.askedFor.count(c.footprintName)) {
            job.report.error(ecoFormat("ERROR: More than %zu footprint names asked for\n", MaxAskedForNames));
            result = 0;
            break;
        }
        const bool firstAsk = t.askedFor.insert(c.footprintName).second;
        int32_t id = 0;
        if (job.footprintMap.loaded()) {
            std::string box;
            id = job.footprintMap.resolve(name, job.fileB, box, job.libraries, job.report);
            if (!box.empty())
                job.boxes.push_back(box);
        } else {
            id = findOrLoadFootprint(job, name, true);
        }
        if (!id && !job.footprintMap.loaded()) {
            std::string viaPart;
            id = footprintFromPartTables(job, name, viaPart);
            if (id && !job.sw.textObstacleMode && !job.sw.attributeMode)
                job.report.line(ecoFormat("Found footprint %s from PRT file for original FP %s, comp %s\n",
                                          viaPart.c_str(), name.c_str(), comp.c_str()));
        }
        // Each unresolved name is listed once.
        if (job.sw.footprintList && !id && firstAsk) {
            const Record* pack = packageOf(job, c);
            job.footprintListText += ecoFormat(
                "%s %d\n", name.c_str(), pack ? int(getField(pack->data(), boarddb::PackRec::pinCount)) : 0);
        }
        setField(c.rec.data(), boarddb::CompRec::footprint, int16_t(-id));
        const bool fits =
            !id || job.sw.textObstacleMode || job.sw.attributeMode || packageFitsFootprint(job, c, id);
        // A package to be rebuilt from the footprint found; one whose pins did not fit the
        // footprint is left for the component merge to try by part name. (A footprint list
        // merges nothing.)
        const uint16_t state = getField(c.rec.data(), boarddb::CompRec::state);
        if (id && fits && !job.sw.footprintList && (state & CompPackageFromFootprint)) {
            if (!EcoBuildPackageFromFootprint(job, getField(c.rec.data(), boarddb::CompRec::package), id))
                result = 0;
            setField(c.rec.data(), boarddb::CompRec::state, uint16_t(state & ~CompPackageFromFootprint));
        }
    }
    t = ResolverTables{};
    return result;
}

int32_t EcoFootprintFromPart(EcoJobState& job, BComponent& c) {
    const std::string part = nameText(NameId(getField(c.rec.data(), boarddb::CompRec::partName)));
    if (part.empty())
        return 0;
    if (job.footprintMap.loaded()) {
        std::string box;
        const int32_t id = job.footprintMap.resolve(part, job.fileB, box, job.libraries, job.report);
        if (!box.empty())
            job.boxes.push_back(box);
        return id;
    }
    if (const int32_t id = SymFind(part.c_str()))
        return id;
    const std::string library = EcoFindLibrary(job, part);
    if (const int32_t id = library.empty() ? 0 : DbLoadSym(part.c_str(), library.c_str()); id > 0) {
        job.report.line(ecoFormat("Found library footprint with same name as part %s\n", part.c_str()));
        return id;
    }
    std::string found;
    if (const int32_t id = footprintFromPartTables(job, part, found)) {
        job.report.line(ecoFormat("Found footprint %s from PRT file for part %s, comp %s\n", found.c_str(),
                                  part.c_str(),
                                  nameText(NameId(getField(c.rec.data(), boarddb::CompRec::name))).c_str()));
        return id;
    }
    return 0;
}

} // namespace ecoeditor
