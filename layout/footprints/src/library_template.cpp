#include "pcb/footprints/library_template.h"

#include "pcb/drill_layer.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/design_files.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/thru_rec.h"

#include <vector>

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

namespace {

// The padstack a new footprint's first pad and the pad-array wizard start from: round, 60 mils
// (1.5 mm in a metric template) on the top and bottom copper layers, drilled through with a hole
// of half its width (the wizard's stand-in pad has the same proportion).
void addDefaultPadstack(bool metric) {
    const int32_t half = metric ? 750000 : 30 * 60;
    std::vector<uint8_t> r(ThruRec::size);
    setField(r.data(), ThruRec::name, NameCreate(metric ? "RND1_5MM" : "RND60"));
    const auto round = [&](int32_t layer, int32_t radius) {
        uint8_t* pad = element(r.data(), ThruRec::pads, layer);
        for (int i = 0; i < 4; ++i)
            setField(pad, ThruPad::extent(i), radius);
        setField(pad, ThruPad::shape, uint8_t(1));
    };
    round(1, half);
    round(2, half);
    if (const int32_t drill = DrillLayer(); drill > 2 && drill < ThruRec::layerSlots)
        round(drill, half / 2);
    ThruPut(ThruCreate(), r.data());
}

} // namespace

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
        addDefaultPadstack(metric);
        DbGet(&h);
        // The footprint editor shows a grid (and the status bar names it): 1 mm, or 50 mils.
        h.displayGrid[0] = h.displayGrid[1] = int32_t((metric ? 1 / 25.4 : 0.05) / h.inchesPerBase + 0.5);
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
