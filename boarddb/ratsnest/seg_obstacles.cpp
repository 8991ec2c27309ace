// Hands a net's plain segments from the segment table to the obstacle chaining (PlObsSeg): the
// loose track an import leaves over becomes free-trace obstacles.
#include "ratsnest_errors.h"
#include "records/obs_chain_internal.h"
#include "seg_state.h"

#include <vector>

namespace boarddb::rats {
namespace {

std::vector<rec::ChainSeg> segPlainSegments(int32_t net) {
    SegState& s = segState();
    if (!s.hasTable)
        ratsFatal(err::ObsSegNoTable, net);
    std::vector<rec::ChainSeg> out;
    if (net < 0 || net >= int32_t(s.table.size()))
        return out;
    for (int32_t id = s.table[size_t(net)]; id != kNoNode; id = s.heap[id].next) {
        const SegNode& n = s.heap[id];
        if (n.type == SegType::Track && n.layer != 0)
            out.push_back({n.x1, n.y1, n.x2, n.y2, n.width, n.layer, 0});
    }
    return out;
}

const bool g_segSourceRegistered = [] {
    rec::registerNetSegmentSource(segPlainSegments);
    return true;
}();

} // namespace
} // namespace boarddb::rats
