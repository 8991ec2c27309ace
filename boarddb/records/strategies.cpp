#include "boarddb/strategies.h"

#include "boarddb/record_kinds.h"
#include "db_context.h"
#include "records_internal.h"
#include "records_state.h"
#include "small_stores_internal.h"

#include <cstring>

namespace boarddb::rec {
namespace {

constexpr int32_t kStrategySlots = 9;
constexpr int32_t kMaxStrategyValue = 100;
constexpr int16_t kMaxStrategyBox = 1000;
constexpr int16_t kDiagonalOn = 0x1;
constexpr int16_t kDiagonalMaximum = 0x2;

uint8_t* selectedStrategy(RecordsState& s, int32_t badIndexCode) {
    const int32_t index = dbHeader().strategyIndex;
    if (index >= kStrategySlots)
        fatal(badIndexCode, index);
    return s.strategies[size_t(index)].data();
}

void checkStrategyValues(const uint8_t* r, RecArray run, int32_t from, int32_t to, int32_t code) {
    for (int32_t i = from; i <= to; ++i) {
        const int32_t v = getField(r, fieldAt<uint8_t>(run, i));
        if (v > kMaxStrategyValue)
            fatal(code, v);
    }
}

} // namespace

void strategyInit() {
    RecordsState& s = activeState(5250201);
    for (int32_t slot = 0; slot < kStrategySlots; ++slot)
        DbDefault(DbKind::Sf, s.strategies[size_t(slot)].data(), slot);
    DbDefault(DbKind::Ps, s.placement.data(), 0);
}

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
        if (lev > layers)
            setField(r, f, uint8_t(0));
        else if (getField(r, f) != 0)
            ++enabled;
    }
    setField(r, SfRec::enabledLayers, enabled);
}

BOARDDB_API void SfPut(void* record) {
    RecordsState& s = activeState(5250211);
    uint8_t* slot = selectedStrategy(s, 5250032);
    uint8_t* r = bytes(record);
    for (RecField<int16_t> box : {SfRec::boxWidth, SfRec::boxHeight}) {
        const int16_t v = getField(r, box);
        if (v < 1 || v > kMaxStrategyBox)
            setField(r, box, kMaxStrategyBox);
    }
    checkStrategyValues(r, SfRec::viaValues, 1, SfRec::passCount - 1, 5250044);
    checkStrategyValues(r, SfRec::retryValues, 1, SfRec::passCount - 1, 5250048);
    checkStrategyValues(r, SfRec::limits, 1, SfRec::passCount - 1, 5250046);
    const int32_t layers = dbHeader().layerCount;
    checkStrategyValues(r, SfRec::layerDirections, 1, layers, 5250054);
    checkStrategyValues(r, SfRec::layerCosts, 1, layers, 5250052);
    const int32_t nameLength =
        int32_t(strnlen(reinterpret_cast<const char*>(bytesAt(r, SfRec::name)), SfRec::name.size));
    if (nameLength >= int32_t(SfRec::name.size))
        fatal(5250056, nameLength);
    if (getField(r, SfRec::diagonal) & kDiagonalMaximum)
        setField(r, SfRec::diagonal, int16_t(getField(r, SfRec::diagonal) | kDiagonalOn));
    std::memcpy(slot, r, SfRec::size);
}

BOARDDB_API void PsGet(void* buffer) {
    std::memcpy(buffer, activeState(5224205).placement.data(), PsRec::size);
}

BOARDDB_API void PsPut(const void* record) {
    RecordsState& s = activeState(5224206);
    for (int32_t pass = 1; pass < PsRec::passCount; ++pass) {
        const int16_t iterations = getField(record, fieldAt<int16_t>(PsRec::iterations, pass));
        if (iterations < 0 || iterations > kMaxStrategyValue)
            fatal(5224044, iterations);
        const int16_t attempts = getField(record, fieldAt<int16_t>(PsRec::attempts, pass));
        if (attempts < 0 || attempts > kMaxStrategyValue)
            fatal(5224046, attempts);
        const int16_t further = getField(record, fieldAt<int16_t>(PsRec::further, pass));
        if (further < 0)
            fatal(5224048, further);
    }
    std::memcpy(s.placement.data(), record, PsRec::size);
}

} // namespace boarddb::rec
