// The rule checks of layout/drc over the whole open design, as the tests read them.
#pragma once

#include "pcb/colour_rules.h"
#include "pcb/drc/drc_driver.h"
#include "pcb/drc/drc_report.h"
#include "pcb/preferences.h"

#include "boarddb/db_rec.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/record_field.h"

#include <string>
#include <vector>

namespace autoroutetest {

// The spacing check and the enabled rule checks over the whole design; the markers they leave,
// described.
inline std::vector<std::string> ruleCheckMarkers() {
    using namespace boarddb;
    pcb::preferences().DRC_RULES = 0x26E;
    pcb::DrcLoadOptions();
    pcb::DrcCheckSpacingAll();
    pcb::DrcRunChecks();
    DbRec h;
    DbGet(&h);
    std::vector<std::string> out;
    for (int32_t id = 1; id <= h.errorCount; ++id) {
        uint8_t m[ErrorRec::size];
        DbErrorGet(id, m);
        out.push_back(pcb::DrcErrorTypeText(getField(m, ErrorRec::errorType)) + " (type " +
                      std::to_string(getField(m, ErrorRec::errorType)) + ") at " + std::to_string(getField(m, ErrorRec::x)) +
                      "," + std::to_string(getField(m, ErrorRec::y)) + ": " + pcb::ErrorObjectsDescribe(m));
    }
    return out;
}

} // namespace autoroutetest
