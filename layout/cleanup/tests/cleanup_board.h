// The outside check of the clean-up and fanout tests: the design's records written as text and
// read by copper_check.py (shapely for spacing, networkx for the pads joined by copper).
#pragma once

#include "route_board.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace cleanuptest {

// Every pad of every component on each layer it has, and every connection.
inline std::string describeBoard() {
    using namespace boarddb;
    std::ostringstream out;
    DbRec h;
    DbGet(&h);
    out << "spacing " << routetest::kSpacing << "\nlayers " << h.layerCount << "\nviaradius "
        << routetest::kViaRadius << "\n";
    // One buffer of the largest connection size serves all the reads below, so each ConnGet
    // replaces the connection read before.
    std::vector<uint8_t> r(ConnRec::bufferSize);
    for (int32_t c = 1; c <= h.compCount; ++c) {
        uint8_t rec[CompRec::size];
        CompGet(c, rec);
        for (int p = 1; p <= SymPads(getField(rec, CompRec::footprint)); ++p) {
            // A pad's net is found through the connections that end on it, by component and pin at
            // either end. A pad without a connection keeps net 0; with several, the last one read
            // decides.
            int net = 0;
            for (int32_t k = 1; k <= h.connCount; ++k) {
                ConnGet(k, r.data());
                for (ConnEnd e : {ConnEnd::From, ConnEnd::To})
                    if (getField(r.data(), ConnRec::comp(e)) == c && getField(r.data(), ConnRec::pin(e)) == p)
                        net = getField(r.data(), ConnRec::net);
            }
            // A pad is written once for each layer on which it has a shape, with its box as left,
            // bottom, right, top, then net, layer and 1 for round or 0 for other shapes. The
            // checker script reads these fields by position, so their order must match it.
            for (int l = 1; l <= h.layerCount; ++l) {
                uint8_t pad[SymPad::size], loc[CompPadLocRec::size];
                CompPadLoc(c, p, l, pad, loc);
                const int shape = getField(loc, CompPadLocRec::shape);
                if (shape == ThruShapeNone)
                    continue;
                const DbBox b = getBox(loc, CompPadLocRec::box);
                out << "pad " << b.left << " " << b.bottom << " " << b.right << " " << b.top << " " << net << " " << l
                    << " " << (shape == ThruShapeRound ? 1 : 0) << "\n";
            }
        }
    }
    for (int32_t k = 1; k <= h.connCount; ++k) {
        ConnGet(k, r.data());
        const int n = getField(r.data(), ConnRec::cornerCount);
        // The corner count comes before the corners, so a reader knows how many groups of x, y,
        // layer, via and width follow on the line. The int casts keep byte fields from being
        // written as characters.
        out << "conn " << getField(r.data(), ConnRec::net) << " " << n;
        for (int i = 0; i < n; ++i) {
            const uint8_t* e = element(r.data(), ConnRec::corners, i);
            out << " " << getField(e, ConnCorner::x) << " " << getField(e, ConnCorner::y) << " "
                << int(getField(e, ConnCorner::layer)) << " " << int(getField(e, ConnCorner::via)) << " "
                << getField(e, ConnCorner::width);
        }
        out << "\n";
    }
    return out.str();
}

// The checker's answer for the design as it is now: "ok" or the violations, then the groups.
inline std::string checkOutside(const std::filesystem::path& folder, const char* name) {
    const auto input = folder / name;
    tsn::test::writeFile(input, describeBoard());
    const auto script = tsn::test::sourceDir() / "copper_check.py";
    const auto result = tsn::test::runTool({tsn::test::pythonProgram(), script.string(), input.string()});
    // A failed run is recorded without ending the test; the output is still returned for the
    // caller to compare.
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
}

// Cuts off the verdict, so that the joined pads can be compared before and after a run: "ok" and a
// line break before "groups" are dropped. An answer without that word comes back whole, which
// keeps an error text visible in the comparison.
inline std::string groupsOf(const std::string& answer) {
    const auto at = answer.find("groups");
    return at == std::string::npos ? answer : answer.substr(at);
}

} // namespace cleanuptest
