// board_summary BOARD.qel: loads a board through BoardDb and prints what it holds: its
// components with their footprints, its nets with their pins, and the ratsnest (the unrouted
// connections) with its length.
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/sym_rec.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using boarddb::element;
using boarddb::getField;

// Id 0 stands for no name. It and a null from NameStr both give an empty string, so a result can
// go to %s without a check.
std::string summaryName(int32_t id) {
    const char* s = id ? NameStr(NameId(id)) : nullptr;
    return s ? s : "";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: board_summary BOARD.qel\n");
        return 2;
    }
    // The || keeps the order: DbLoad runs only once DllInit has returned 1. Both report success as
    // exactly 1.
    if (DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "board_summary") != 1 ||
        DbLoad(argv[1], DbLoadDesign) != 1) {
        std::fprintf(stderr, "board_summary: cannot load %s\n", argv[1]);
        return 1;
    }
    DbRec h{};
    DbGet(&h);
    std::printf("Board %s: %d components, %d nets, %d connections\n", argv[1], h.compCount, h.netCount,
                h.connCount);
    uint8_t comp[boarddb::CompRec::size];
    std::vector<uint8_t> fp(size_t{boarddb::SymRec::bufferSize});
    for (int32_t id = 1; id <= h.compCount; ++id) {
        CompGet(id, comp);
        std::string footprint = "(none)";
        // A footprint id of 0 or less keeps the "(none)" text, while a footprint that has no name
        // prints as an empty string.
        if (const int32_t f = getField(comp, boarddb::CompRec::footprint); f > 0) {
            SymGetHeader(f, fp.data());
            footprint = summaryName(getField(fp.data(), boarddb::SymRec::name));
        }
        std::printf("  component %-6s %-10s footprint %s\n", summaryName(getField(comp, boarddb::CompRec::name)).c_str(),
                    summaryName(getField(comp, boarddb::CompRec::value)).c_str(), footprint.c_str());
    }
    std::vector<uint8_t> conn(size_t{boarddb::ConnRec::bufferSize});
    // Summed in base units over the nets and converted to mils only when printed.
    double ratsnest = 0;
    int32_t unrouted = 0;
    uint8_t net[boarddb::NetRec::size];
    for (int32_t id = 1; id <= h.netCount; ++id) {
        NetGet(id, net);
        std::printf("  net %-10s", summaryName(getField(net, boarddb::NetRec::name)).c_str());
        for (int32_t c = ConnNetFirst(id); c > 0; c = ConnNetNext(c)) {
            ConnGet(c, conn.data());
            const int32_t n = getField(conn.data(), boarddb::ConnRec::cornerCount);
            // A corner's layer belongs to the segment that leaves it, so the last corner is not
            // examined. One segment on a nonzero layer makes the connection routed: layers 1, 2,
            // 1, 0 count as routed, 0, 0 as unrouted.
            bool routed = false;
            for (int32_t i = 0; i + 1 < n; ++i)
                routed = routed || getField(element(conn.data(), boarddb::ConnRec::corners, i), boarddb::ConnCorner::layer) != 0;
            // With fewer than two corners the loop above never runs and routed stays false; the
            // test on n keeps such a record out of the count and avoids index -1 below.
            if (!routed && n >= 2) {
                const uint8_t* a = element(conn.data(), boarddb::ConnRec::corners, 0);
                const uint8_t* b = element(conn.data(), boarddb::ConnRec::corners, n - 1);
                // Measures the straight line between the first and last corners: (0, 0) to (300,
                // 400) adds 500. Converting to double before subtracting keeps the difference from
                // overflowing int32_t.
                ratsnest += std::hypot(double(getField(a, boarddb::ConnCorner::x)) - getField(b, boarddb::ConnCorner::x),
                                       double(getField(a, boarddb::ConnCorner::y)) - getField(b, boarddb::ConnCorner::y));
                ++unrouted;
            }
            // Reuses the comp buffer, which the finished component loop no longer needs. Each call
            // returns its own string, so the two calls in the printf below cannot overwrite each
            // other's name. An end without a component prints as "node".
            const auto endName = [&](int32_t endComp) {
                if (endComp <= 0)
                    return std::string("node");
                CompGet(endComp, comp);
                return summaryName(getField(comp, boarddb::CompRec::name));
            };
            std::printf(" %s.%d-%s.%d", endName(getField(conn.data(), boarddb::ConnRec::fromComp)).c_str(),
                        int(getField(conn.data(), boarddb::ConnRec::fromPin)),
                        endName(getField(conn.data(), boarddb::ConnRec::toComp)).c_str(),
                        int(getField(conn.data(), boarddb::ConnRec::toPin)));
        }
        std::printf("\n");
    }
    // Base units to mils: inches per base unit times 1000.
    std::printf("Ratsnest: %d unrouted connections, %.0f mils long\n", unrouted, ratsnest * h.inchesPerBase * 1000.0);
    return 0;
}
