// A footprint chosen for the design in the footprint browser.
#include "pcb/panes/footprint_choice.h"

#include "pcb/footprints/footprint_browser.h"

#include "boarddb/database.h"
#include "boarddb/db_copy.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/sym_rec.h"

namespace pcb::panes {

using namespace boarddb;

namespace {

int16_t designFootprint(const std::string& name) {
    DbRec h;
    DbGet(&h);
    const int32_t f = name.empty() ? 0 : SymFind(name.c_str());
    return f > 0 && f <= h.footprintCount ? int16_t(f) : 0;
}

} // namespace

int16_t ChooseFootprintForDesign(std::string& preset) {
    const uint8_t design = GetActiveDatabase();
    int16_t chosen = 0;
    bool local = false;
    const int ok = fp::USelectFootprint(preset, [&](uint8_t database, bool fromDesign) {
        local = fromDesign;
        if (fromDesign)
            return true; // found by its name once the browser closed
        uint8_t head[64] = {};
        SymGetHeader(1, head); // the browser's database is the active one here
        const std::string name = NameStr(NameId(getField(head, SymRec::name)));
        SetActiveDatabase(design);
        chosen = designFootprint(name);
        SetActiveDatabase(database);
        if (!chosen) {
            const int32_t copied = DbCopyFootprint(database, 1, design, 0);
            chosen = copied > 0 && copied <= INT16_MAX ? int16_t(copied) : 0;
        }
        return chosen > 0;
    });
    SetActiveDatabase(design);
    if (!ok)
        return 0;
    return local ? designFootprint(preset) : chosen;
}

} // namespace pcb::panes
