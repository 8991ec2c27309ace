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
    const DbBox e = routingExtents(h);
    return (int64_t(e.right) - e.left) / grid > kMaxMapSteps || (int64_t(e.top) - e.bottom) / grid > kMaxMapSteps;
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

namespace {
// The "Retry Cost" of the default sweep's last maze pass at most: connections in the way of
// what the first maze pass gave up may be ripped up and routed again.
constexpr uint8_t kTakeUpRetryCost = 50;

// The default passes, the kinds of a new strategy's passes 1 to 3 enabled: a heuristic pass
// (with `heuristics`; a maze pass otherwise) and two maze passes, the second taking up what the
// first gave up, at the costs of the strategy's pass 0 (the router's own routing); the second
// may rip up what is in the way even where pass 0 does not.
void defaultPasses(uint8_t* s, bool heuristics) {
    for (int p = 1; p <= 4; ++p) {
        int16_t word = 0;
        if (p == 1)
            word = int16_t(kPassEnabled | (heuristics ? kPassHeuristics : kPassMaze | kPassPartial));
        else if (p == 2 || p == 3)
            word = int16_t(kPassEnabled | kPassMaze | kPassPartial);
        setField(element(s, SfRec::passWords, p), RecField<int16_t>{0}, word);
        for (RecArray a : {SfRec::viaValues, SfRec::retryValues, SfRec::limits, SfRec::attempts})
            *element(s, a, p) = std::min<uint8_t>(*element(s, a, 0), 100);
    }
    if (!heuristics)
        setField(element(s, SfRec::passWords, 3), RecField<int16_t>{0}, int16_t(0));
    uint8_t& takeUp = *element(s, SfRec::retryValues, heuristics ? 3 : 2);
    takeUp = std::min(takeUp, kTakeUpRetryCost);
}

// Sweep 1 (and sweep 2 for a board larger than the map) and the design's own strategy from the
// own strategy `s` with the default passes.
void sweepDefault(DbRec& h, uint8_t* s, uint8_t direction, bool heuristics) {
    defaultPasses(s, heuristics);
    setField(s, SfBatch::direction, direction);
    setField(s, SfBatch::direction2, uint8_t(direction == 0x10 ? 0x10 : 0x08));
    if (getField(s, SfRec::boxWidth) <= 12)
        setField(s, SfRec::boxWidth, int16_t(100));
    if (getField(s, SfRec::boxHeight) <= 12)
        setField(s, SfRec::boxHeight, int16_t(100));
    putSweep(h, 1, s);
    // The design's own strategy takes the same passes: route mode's Autoroute Part, Area, Net and
    // Connection run outside the batch on its passes, which a new design has none of enabled.
    putSweep(h, 0, s);
    if (direction != 0x10 && boardLargerThanMap(h)) {
        // A connection that no window holds whole is routed in pieces, each window taking the
        // stretch inside it; a piece left behind a window already done is finished by a second
        // sweep of maze passes over the windows.
        setField(element(s, SfRec::passWords, 1), RecField<int16_t>{0},
                 int16_t(kPassEnabled | kPassMaze | kPassPartial));
        for (int p = 2; p <= 4; ++p)
            setField(element(s, SfRec::passWords, p), RecField<int16_t>{0}, int16_t(0));
        putSweep(h, 2, s);
    }
}

// Runs `edit` (header, strategy) on the design's own strategy (sweep 0); the header's current
// sweep is put back afterwards.
template <class Edit> void onOwnStrategy(Edit edit) {
    DbRec h;
    DbGet(&h);
    const uint8_t saved = h.strategyIndex;
    h.strategyIndex = 0;
    DbPut(&h);
    std::array<uint8_t, SfRec::size> s{};
    SfGet(s.data());
    edit(h, s.data());
    h.strategyIndex = saved;
    DbPut(&h);
}
} // namespace

bool sweepZeroDefaultPasses() {
    bool defined = false;
    onOwnStrategy([&](DbRec&, uint8_t* s) {
        // A pass the designer turned off keeps its kind of routing in its word: only a strategy
        // whose words are all empty has no pass defined.
        for (int p = 1; p <= 4; ++p)
            defined = defined || passOf(s, p) != 0;
        if (!defined) {
            defaultPasses(s, true);
            SfPut(s);
        }
    });
    return !defined;
}

void batchSweepDefault(uint8_t direction, bool heuristics) {
    onOwnStrategy([&](DbRec& h, uint8_t* s) { sweepDefault(h, s, direction, heuristics); });
}

} // namespace pcb
