// Reading footprint names from library files and deleting a footprint with what it owns.
#include "pcb/footprints/library_session.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_copy.h"
#include "boarddb/file_names.h"
#include "boarddb/footprints.h"
#include "boarddb/libraries.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_field.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <vector>

namespace pcb::fp {

using namespace boarddb;

// SwFindFile fills a buffer with one byte spare for the terminator; a name it cannot find comes
// back as an empty string.
std::string findProductFile(const std::string& name) {
    char found[FilePathMax + 1];
    return SwFindFile(name.c_str(), found) ? std::string(found) : std::string();
}

std::optional<std::vector<std::string>> libraryFootprintNames(const std::string& path) {
    // The caller's active database is noted first, because loading the names makes another one
    // active. Both exits bring it back; zero means there was none to restore.
    const uint8_t before = GetActiveDatabase();
    if (DbLoadFpNames(path.c_str()) != 1) {
        if (before)
            SetActiveDatabase(before);
        // An unreadable file gives nullopt, while a readable library without footprints gives an
        // empty list.
        return std::nullopt;
    }
    std::vector<std::string> names;
    DbRec h{};
    DbGet(&h);
    std::vector<uint8_t> head(SymRec::bufferSize);
    for (int32_t id = 1; id <= h.footprintCount; ++id) {
        SymGetHeader(id, head.data());
        if (getField(head.data(), SymRec::flags) & (SymFlagFreeVia | SymFlagTemporary))
            continue;
        names.emplace_back(NameStr(getField(head.data(), SymRec::name)));
    }
    DeleteActiveDatabase();
    if (before)
        SetActiveDatabase(before);
    return names;
}

// On success the new database stays active and belongs to the caller, who must delete it; 0 means
// nothing was made.
uint8_t copyFootprintIntoNewDatabase(uint8_t source, int32_t footprint, const char* name) {
    SetActiveDatabase(source);
    DbRec units{};
    DbGet(&units);
    if (CreateDatabase(name) == 0)
        return 0;
    const uint8_t made = GetActiveDatabase();
    DbRec fresh{};
    DbGet(&fresh);
    // The source's units go into the header before DbInit and the copy, so the footprint arrives
    // in a database that already measures the same way.
    fresh.inchesPerBase = units.inchesPerBase;
    fresh.resolution = units.resolution;
    fresh.displayUnit = units.displayUnit;
    DbPut(&fresh);
    if (DbInit() != 0 || DbCopyFootprint(source, footprint, made, 0) <= 0) {
        DeleteActiveDatabase();
        SetActiveDatabase(source);
        return 0;
    }
    return made;
}

void deleteFootprint(int32_t footprint) {
    DbRec h{};
    DbGet(&h);
    std::vector<uint8_t> obs(ObsRec::bufferSize), text(TextRec::size), comp(CompRec::size);
    // Owners are told apart by sign: a footprint's records carry its id, a component's the negated
    // id, so component 3 owns records marked -3. Walking down from the last id keeps the ids still
    // to visit below the one just deleted.
    const auto deleteOwned = [&](int16_t owner) {
        DbGet(&h);
        for (int32_t id = h.obsCount; id >= 1; --id) {
            ObsGet(id, obs.data());
            if (getField(obs.data(), ObsRec::owner) == owner)
                ObsDelete(id);
        }
        DbGet(&h);
        for (int32_t id = h.textCount; id >= 1; --id) {
            TextGet(id, text.data());
            if (getField(text.data(), TextRec::owner) == owner)
                TextDelete(id);
        }
    };
    // Components placed from the footprint go first, with what they own, so none is left referring
    // to a deleted footprint.
    for (int32_t id = h.compCount; id >= 1; --id) {
        CompGet(id, comp.data());
        if (getField(comp.data(), CompRec::footprint) == footprint) {
            deleteOwned(static_cast<int16_t>(-id));
            CompDelete(id);
        }
    }
    deleteOwned(static_cast<int16_t>(footprint));
    SymDelete(footprint);
}

} // namespace pcb::fp
