#include "boarddb/layers.h"

#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "db_context.h"
#include "layers_internal.h"
#include "padstacks_internal.h"
#include "records_internal.h"
#include "records_state.h"

#include <cstring>

namespace boarddb::rec {
namespace {

uint8_t* layerRecord(RecordsState& s, int32_t lev, int32_t code) {
    if (lev < 0 || lev > LevRec::maxLayers)
        fatal(code, lev);
    return s.levs[size_t(lev)].data();
}

} // namespace

// The layer records start as the defaults; the count of the header stays as loaded.
void levInit() {
    RecordsState& s = activeState(21303);
    const int32_t n = dbHeader().layerCount;
    if (n < 1 || n > LevRec::maxLayers)
        fatal(21312, n);
    for (int32_t i = 0; i <= LevRec::maxLayers; ++i)
        DbDefault(DbKind::Lev, s.levs[size_t(i)].data(), i);
}

int32_t levFlags(int32_t lev) {
    RecordsState& s = activeState(21378);
    return getField(layerRecord(s, lev, 21379), LevRec::flags);
}

BOARDDB_API int32_t LevCreate(void) {
    activeState(21303);
    const int32_t n = dbHeader().layerCount;
    if (n >= LevRec::maxLayers)
        return 0;
    dbHeader().layerCount = int16_t(n + 1);
    markModified();
    return n + 1;
}

BOARDDB_API void LevGet(int32_t lev, void* buffer) {
    RecordsState& s = activeState(21309);
    std::memcpy(buffer, layerRecord(s, lev, 21340), LevRec::size);
}

BOARDDB_API void* LevGetPtr(int32_t lev) {
    RecordsState& s = activeState(21308);
    return layerRecord(s, lev, 21341);
}

BOARDDB_API void LevPut(int32_t lev, void* record) {
    RecordsState& s = activeState(21304);
    uint8_t* stored = layerRecord(s, lev, 21342);
    uint8_t* r = bytes(record);
    const int32_t was = getField(stored, LevRec::flags), now = getField(r, LevRec::flags);
    if ((now & LevFlagJumper) && !(was & LevFlagJumper))
        dbHeader().flags |= DbRepairLevJumper;
    if ((now & LevFlagReference) && !(was & LevFlagReference))
        ThruSetReferenceLayer(lev);
    ensureUid(r, LevRec::uid);
    std::memcpy(stored, r, LevRec::size);
    markModified();
    setStateBits(DbStateViaCacheStale);
}

} // namespace boarddb::rec
