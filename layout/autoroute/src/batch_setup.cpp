#include "pcb/autoroute/batch_setup.h"

#include "pcb/autoroute/autorouter.h"
#include "pcb/batch.h"
#include "pcb/route/maze.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace pcb {

using namespace boarddb;

namespace {
int16_t passOf(const uint8_t* s, int p) {
    return getField(element(s, SfRec::passWords, p), RecField<int16_t>{0});
}
// Whether the board's extents need more grid steps than one routing map holds.
bool boardLargerThanMap(const DbRec& h) {
    const int64_t grid = std::max<int32_t>(h.gridDiv, 1);
    return (int64_t(h.maxX) - h.minX) / grid > kMaxMapSteps ||
           (int64_t(h.maxY) - h.minY) / grid > kMaxMapSteps;
}
// Stores the strategy as the sweep's, under the sweep's own name.
void putSweep(DbRec& h, int sweep, uint8_t* s) {
    h.strategyIndex = uint8_t(sweep);
    DbPut(&h);
    std::array<uint8_t, SfRec::size> own{};
    SfGet(own.data());
    std::memcpy(bytesAt(s, SfRec::name), bytesAt(own.data(), SfRec::name), SfRec::name.size);
    SfPut(s);
}
} // namespace

bool batchSweepEligible() {
    DbRec h;
    DbGet(&h);
    const uint8_t saved = h.strategyIndex;
    bool eligible = false;
    std::array<uint8_t, SfRec::size> s{};
    for (int sweep = 1; sweep <= 8 && !eligible; ++sweep) {
        h.strategyIndex = uint8_t(sweep);
        DbPut(&h);
        SfGet(s.data());
        for (int p = 1; p <= 4; ++p)
            eligible =
                eligible || ((passOf(s.data(), p) & kPassEnabled) && !(passOf(s.data(), p) & kPassDone));
    }
    h.strategyIndex = saved;
    DbPut(&h);
    return eligible;
}

void batchSweepDefault(uint8_t direction, bool heuristics) {
    DbRec h;
    DbGet(&h);
    const uint8_t saved = h.strategyIndex;
    h.strategyIndex = 0;
    DbPut(&h);
    std::array<uint8_t, SfRec::size> s{};
    SfGet(s.data());
    for (int p = 1; p <= 4; ++p) {
        int16_t word = 0;
        if (p == 1)
            word = int16_t(kPassEnabled | (heuristics ? kPassHeuristics : kPassMaze | kPassPartial));
        else if (p == 2)
            word = int16_t(kPassEnabled | kPassMaze | kPassPartial);
        setField(element(s.data(), SfRec::passWords, p), RecField<int16_t>{0}, word);
        // The passes route with the costs of the design's pass 0 (the router's own routing).
        for (RecArray a : {SfRec::viaValues, SfRec::retryValues, SfRec::limits, SfRec::attempts})
            *element(s.data(), a, p) = std::min<uint8_t>(*element(s.data(), a, 0), 100);
    }
    if (!heuristics)
        setField(element(s.data(), SfRec::passWords, 2), RecField<int16_t>{0}, int16_t(0));
    setField(s.data(), SfBatch::direction, direction);
    setField(s.data(), SfBatch::direction2, uint8_t(direction == 0x10 ? 0x10 : 0x08));
    if (getField(s.data(), SfRec::boxWidth) <= 12)
        setField(s.data(), SfRec::boxWidth, int16_t(100));
    if (getField(s.data(), SfRec::boxHeight) <= 12)
        setField(s.data(), SfRec::boxHeight, int16_t(100));
    putSweep(h, 1, s.data());
    // The design's own strategy takes the same passes: route mode's Autoroute Part, Area, Net and
    // Connection run outside the batch on its passes, which a new design has none of enabled.
    putSweep(h, 0, s.data());
    if (direction != 0x10 && boardLargerThanMap(h)) {
        // A connection that no window holds whole is routed in pieces, each window taking the
        // stretch inside it; a piece left behind a window already done is finished by a second
        // sweep of maze passes over the windows.
        setField(element(s.data(), SfRec::passWords, 1), RecField<int16_t>{0},
                 int16_t(kPassEnabled | kPassMaze | kPassPartial));
        for (int p = 2; p <= 4; ++p)
            setField(element(s.data(), SfRec::passWords, p), RecField<int16_t>{0}, int16_t(0));
        putSweep(h, 2, s.data());
    }
    h.strategyIndex = saved;
    DbPut(&h);
}

} // namespace pcb
