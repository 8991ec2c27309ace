/*
 * Reads the header once for the record counts, then fetches the records one at a time and renders
 * their raw bytes as hexadecimal. Ids run from 1 to the count inclusive, so a count of zero adds
 * no lines.
 */
#include "board_dump.h"

#include "boarddb/database.h"
#include "boarddb/memory.h"
#include "boarddb/record_kinds.h"
#include "boarddb/union_access.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace walkthrough_test {
namespace {

std::string recordLine(int32_t kind, int32_t id) {
    // The buffer has the fixed union size because the record's own length is asked for only after
    // the fetch, from the fetched bytes.
    std::vector<uint8_t> r(UnionBufferSize);
    UnionGet(kind, id, r.data());
    std::string line;
    // Two digits and the terminating null: byte 10 becomes "0a".
    char hex[3];
    for (int32_t i = 0, n = DbSizeOf(kind, r.data()); i < n; ++i) {
        std::snprintf(hex, sizeof hex, "%02x", r[size_t(i)]);
        line += hex;
    }
    return line;
}

} // namespace

std::string dumpBoard() {
    DbRec h;
    DbGet(&h);
    std::string out = "padstacks " + std::to_string(h.padstackCount) + ", footprints " +
                      std::to_string(h.footprintCount) + ", components " + std::to_string(h.compCount) +
                      ", nets " + std::to_string(h.netCount) + ", connections " +
                      std::to_string(h.connCount) + "\n";
    for (const auto& [kind, count] :
         {std::pair{boarddb::DbKind::Thru, h.padstackCount},
          std::pair{boarddb::DbKind::Sym, h.footprintCount}, std::pair{boarddb::DbKind::Comp, h.compCount},
          std::pair{boarddb::DbKind::Net, h.netCount}}) {
        for (int32_t id = 1; id <= count; ++id)
            out += std::to_string(kind) + ":" + std::to_string(id) + " " + recordLine(kind, id) + "\n";
    }
    // Kept without their ids, so renumbering alone does not change the text; equal records each
    // keep a line.
    std::vector<std::string> conns;
    for (int32_t id = 1; id <= h.connCount; ++id)
        conns.push_back(recordLine(boarddb::DbKind::Conn, id));
    std::sort(conns.begin(), conns.end());
    for (const std::string& c : conns)
        out += "12 " + c + "\n";
    return out;
}

} // namespace walkthrough_test
