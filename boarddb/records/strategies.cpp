/*
 * Holds the nine strategy records and the one placement record of the active database state, and
 * moves them in and out as whole fixed-size copies. SfGet and SfPut take no slot number: the
 * header's strategyIndex picks the slot, so it must be set before either is called. Both puts
 * check first and copy last, returning 0 when the record is stored and a refusal code otherwise.
 * Facts that belong to the header, such as the layer count, are filled in afresh on reading
 * instead of being taken from the slot.
 */
#include "boarddb/strategies.h"

#include "boarddb/record_kinds.h"
#include "db_context.h"
#include "frame/fatal.h"
#include "records_internal.h"
#include "records_state.h"
#include "small_stores_internal.h"

#include <algorithm>
#include <cstring>

namespace boarddb::rec {
namespace {

constexpr int32_t kStrategySlots = 9;
constexpr int32_t kMaxStrategyValue = 100;
// The largest side of a sweep box, and also the value SfPut stores in place of a side outside 1 to
// 1000.
constexpr int16_t kMaxStrategyBox = 1000;
constexpr int16_t kDiagonalOn = 0x1;
constexpr int16_t kDiagonalMaximum = 0x2;

// Returns a pointer into the state itself, so a write through it changes the stored strategy at
// once. An index past the last slot is fatal here; SfPut tests the index on its own because it has
// to refuse instead.
uint8_t* selectedStrategy(RecordsState& s, int32_t badIndexCode) {
    const int32_t index = dbHeader().strategyIndex;
    if (index >= kStrategySlots)
        fatal(badIndexCode, index);
    return s.strategies[size_t(index)].data();
}

// The first value of the run above the largest percentage, refused with the code; 0 when all fit.
int32_t checkStrategyValues(const uint8_t* r, RecArray run, int32_t from, int32_t to, int32_t code) {
    // Both ends are included, and an empty range, as with no layers, gives 0. The fields are
    // unsigned bytes, so only the upper limit needs a test: 100 passes and 101 is refused.
    for (int32_t i = from; i <= to; ++i) {
        const int32_t v = getField(r, fieldAt<uint8_t>(run, i));
        if (v > kMaxStrategyValue)
            return refuse(code, v);
    }
    return 0;
}

// Before the process ends out of memory, the selected strategy's sweep box shrinks by 25 in
// each direction where it is above 50, so that the design saved for recovery routes with less.
void shrinkSweepBoxForRetry() {
    // Memory can also run out while no database is active, and then there is no strategy to
    // shrink.
    if (!dbActive())
        return;
    uint8_t* r = selectedStrategy(activeState(5250211), 5250032);
    // Each side is judged by itself: 60 by 40 becomes 35 by 40. Repeated calls take 100 to 75 and
    // then to 50, where it stays.
    for (RecField<int16_t> box : {SfRec::boxWidth, SfRec::boxHeight})
        if (const int16_t v = getField(r, box); v > 50)
            setField(r, box, int16_t(v - 25));
}

// The comma expression makes the registration part of a static initializer, so no caller has to
// ask for it; the bool itself carries no information.
[[maybe_unused]] const bool g_outOfMemoryStep = (setOutOfMemoryStep(shrinkSweepBoxForRetry), true);

} // namespace

void strategyInit() {
    RecordsState& s = activeState(5250201);
    for (int32_t slot = 0; slot < kStrategySlots; ++slot)
        DbDefault(DbKind::Sf, s.strategies[size_t(slot)].data(), slot);
    DbDefault(DbKind::Ps, s.placement.data(), 0);
}

// Works on every slot, not just the selected one, so that the strategies agree about the layer
// whichever is chosen later.
void strategyCopyLayer(int32_t from, int32_t to) {
    RecordsState& s = activeState(5250211);
    for (auto& slot : s.strategies) {
        for (RecArray run :
             {SfRec::layerEnabled, SfRec::layerDirections, SfRec::layerCosts, SfRec::layerBottlenecks})
            setField(slot.data(), fieldAt<uint8_t>(run, to),
                     getField(slot.data(), fieldAt<uint8_t>(run, from)));
    }
}

BOARDDB_API void SfGet(void* buffer) {
    RecordsState& s = activeState(5250201);
    uint8_t* r = bytes(buffer);
    std::memcpy(r, selectedStrategy(s, 5250031), SfRec::size);
    const int32_t layers = dbHeader().layerCount;
    setField(r, SfRec::layerCount, int16_t(layers));
    int16_t enabled = 0;
    for (int32_t lev = 1; lev <= LevRec::maxLayers; ++lev) {
        const RecField<uint8_t> f = fieldAt<uint8_t>(SfRec::layerEnabled, lev);
        // Only the caller's copy is cleared; the slot keeps its flag until a put overwrites it.
        // With 4 layers and flags 1, 0, 1, 1, 1 the fifth is zeroed and enabledLayers becomes 3.
        if (lev > layers)
            setField(r, f, uint8_t(0));
        else if (getField(r, f) != 0)
            ++enabled;
    }
    setField(r, SfRec::enabledLayers, enabled);
}

// A record with a value out of range is refused whole (logged, its code returned): the slot and
// the caller's record stay as they were, so a strategy read from a file or typed by the user
// cannot end the process.
BOARDDB_API int32_t SfPut(void* record) {
    RecordsState& s = activeState(5250211);
    const int32_t index = dbHeader().strategyIndex;
    if (index >= kStrategySlots)
        return refuse(5250032, index);
    uint8_t* r = bytes(record);
    // The header's count is capped so that the layer checks below stay within the layers a record
    // has room for.
    const int32_t layers = std::min<int32_t>(dbHeader().layerCount, LevRec::maxLayers);
    const struct {
        RecArray run;
        int32_t from, to, code;
    } checks[] = {
        {SfRec::viaValues, 1, SfRec::passCount - 1, 5250044},
        {SfRec::retryValues, 1, SfRec::passCount - 1, 5250048},
        {SfRec::limits, 1, SfRec::passCount - 1, 5250046},
        {SfRec::layerDirections, 1, layers, 5250054},
        {SfRec::layerCosts, 1, layers, 5250052},
    };
    // The table order decides which code comes back when several values are out of range: a bad
    // via value hides a bad layer cost.
    for (const auto& c : checks)
        if (const int32_t refused = checkStrategyValues(r, c.run, c.from, c.to, c.code))
            return refused;
    // A name that fills its field has no terminating zero, so the longest one accepted is one byte
    // shorter than the field.
    const int32_t nameLength =
        int32_t(strnlen(reinterpret_cast<const char*>(bytesAt(r, SfRec::name)), SfRec::name.size));
    if (nameLength >= int32_t(SfRec::name.size))
        return refuse(5250056, nameLength);
    // From here on the caller's record is changed too, which is why these corrections come after
    // the last refusal. A side of 0 or 1001 becomes 1000.
    for (RecField<int16_t> box : {SfRec::boxWidth, SfRec::boxHeight}) {
        const int16_t v = getField(r, box);
        if (v < 1 || v > kMaxStrategyBox)
            setField(r, box, kMaxStrategyBox);
    }
    // The maximum bit implies the on bit: 0x2 is stored as 0x3.
    if (getField(r, SfRec::diagonal) & kDiagonalMaximum)
        setField(r, SfRec::diagonal, int16_t(getField(r, SfRec::diagonal) | kDiagonalOn));
    std::memcpy(s.strategies[size_t(index)].data(), r, SfRec::size);
    return 0;
}

BOARDDB_API void PsGet(void* buffer) {
    std::memcpy(buffer, activeState(5224205).placement.data(), PsRec::size);
}

BOARDDB_API int32_t PsPut(const void* record) {
    RecordsState& s = activeState(5224206);
    for (int32_t pass = 1; pass < PsRec::passCount; ++pass) {
        const int16_t iterations = getField(record, fieldAt<int16_t>(PsRec::iterations, pass));
        if (iterations < 0 || iterations > kMaxStrategyValue)
            return refuse(5224044, iterations);
        const int16_t attempts = getField(record, fieldAt<int16_t>(PsRec::attempts, pass));
        if (attempts < 0 || attempts > kMaxStrategyValue)
            return refuse(5224046, attempts);
        // Unlike the two values before it, this one has no upper limit; only a negative number is
        // refused.
        const int16_t further = getField(record, fieldAt<int16_t>(PsRec::further, pass));
        if (further < 0)
            return refuse(5224048, further);
    }
    std::memcpy(s.placement.data(), record, PsRec::size);
    return 0;
}

} // namespace boarddb::rec
