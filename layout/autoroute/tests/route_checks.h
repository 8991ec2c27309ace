// What the tests ask of a routed board: its connection records, how many are unrouted, the
// markers of the rule checks over the whole design and the outside check of shapely and
// networkx (autoroute_check.py).
#pragma once

#include "autoroute_board.h"
#include "rule_check.h"

#include "pcb/autoroute/autorouter.h"
#include "pcb/colour_rules.h"
#include "pcb/drc/drc_driver.h"
#include "pcb/drc/drc_report.h"
#include "pcb/preferences.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"
#include "tsn_test/support.h"

#include <filesystem>
#include <string>
#include <vector>

namespace autoroutetest {

inline std::vector<uint8_t> connRecord(int32_t id) {
    std::vector<uint8_t> r(boarddb::ConnRec::bufferSize);
    ConnGet(id, r.data());
    r.resize(size_t(boarddb::ConnRec::sizeFor(boarddb::getField(r.data(), boarddb::ConnRec::cornerCount))));
    return r;
}

inline bool fullyRouted(const std::vector<uint8_t>& r) {
    const int n = boarddb::getField(r.data(), boarddb::ConnRec::cornerCount);
    for (int i = 0; i + 1 < n; ++i)
        if (boarddb::getField(boarddb::element(r.data(), boarddb::ConnRec::corners, i), boarddb::ConnCorner::layer) == 0)
            return false;
    return true;
}

inline int unroutedConnections() {
    DbRec h;
    DbGet(&h);
    int n = 0;
    for (int32_t id = 1; id <= h.connCount; ++id)
        n += !fullyRouted(connRecord(id));
    return n;
}

// The outside check: shapely measures every routed segment and via against the pads and copper
// of other nets, networkx joins each net's pads through its routed copper.
inline std::string outsideCheck(const std::filesystem::path& folder) {
    const auto input = folder / "board.txt";
    tsn::test::writeFile(input, describeBoard());
    return tsn::test::runTool(
               {tsn::test::pythonProgram(), (tsn::test::sourceDir() / "autoroute_check.py").string(), input.string()})
        .output;
}

// Whether the run reported a message holding `text`.
inline bool messageHas(const std::string& text) {
    for (const std::string& m : pcb::autorouteMessages())
        if (m.find(text) != std::string::npos)
            return true;
    return false;
}

} // namespace autoroutetest
