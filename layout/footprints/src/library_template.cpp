#include "pcb/footprints/library_template.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/design_files.h"

namespace pcb::fp {

using namespace boarddb;

void setLibraryUnits(bool metric) {
    DbRec h{};
    DbGet(&h);
    if (metric) {
        // Nanometres: a resolution that is a multiple of 100 per mil marks a metric design.
        h.resolution = 25400;
        h.inchesPerBase = 1.0 / 25400000;
        h.displayUnit = 4;
    } else {
        h.displayUnit = 1;
    }
    DbPut(&h);
}

bool writeLibraryTemplate(const std::string& path, bool metric) {
    if (CreateDatabase(path.c_str()) != 1)
        return false;
    const uint8_t fresh = GetActiveDatabase();
    DbRec h{};
    DbGet(&h);
    h.viaPadstackCount = 1;
    h.padstackCount = 1;
    bool ok = DbPut(&h) == 0 && DbInit() == 0;
    if (ok) {
        setLibraryUnits(metric);
        DbGet(&h);
        h.initialised = 1;
        h.flags |= 0x10; // a library
        h.modified = 0;
        ok = DbPut(&h) == 0 && DbSave(path.c_str(), DbSaveDesign) == 1;
    }
    SetActiveDatabase(fresh);
    DeleteActiveDatabase();
    return ok;
}

} // namespace pcb::fp
