#include "boarddb/layers.h"

#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "db_context.h"
#include "record_bytes.h"
#include "records_internal.h"

#include <cstring>

namespace boarddb::rec {
namespace {

constexpr int kRec = 52;
constexpr int32_t kMaxLayers = 30;

uint8_t* layer(RecordsState& s, int32_t lev, int32_t code) {
    if (lev < 0 || lev > kMaxLayers)
        fatal(code, lev);
    return s.levs[size_t(lev)].data();
}

} // namespace

// The layer records start as the defaults; the count of the header stays as loaded.
void levInit() {
    RecordsState& s = activeState(21303);
    const int32_t n = hdr16(hdr::kLevCount);
    if (n < 1 || n > kMaxLayers)
        fatal(21312, n);
    for (int32_t i = 0; i <= kMaxLayers; ++i)
        DbDefault(6, s.levs[size_t(i)].data(), i);
}

} // namespace boarddb::rec

using namespace boarddb::rec;

int32_t boarddb::levFlags(int32_t lev) {
    RecordsState& s = activeState(21378);
    return rd16(layer(s, lev, 21379), 48);
}

extern "C" int32_t LevCreate(void) {
    activeState(21303);
    const int32_t n = hdr16(hdr::kLevCount);
    if (n >= kMaxLayers)
        return 0;
    setHdr16(hdr::kLevCount, n + 1);
    markModified();
    return n + 1;
}

extern "C" void LevGet(int32_t lev, void* buffer) {
    RecordsState& s = activeState(21309);
    std::memcpy(buffer, layer(s, lev, 21340), kRec);
}

extern "C" void* LevGetPtr(int32_t lev) {
    RecordsState& s = activeState(21308);
    return layer(s, lev, 21341);
}

extern "C" void LevPut(int32_t lev, void* record) {
    RecordsState& s = activeState(21304);
    uint8_t* stored = layer(s, lev, 21342);
    uint8_t* r = bytes(record);
    const int32_t was = rd16(stored, 48), now = rd16(r, 48);
    if ((now & 0x8) && !(was & 0x8))
        setHdr16(hdr::kFlagWord, hdr16(hdr::kFlagWord) | 0x100);
    if ((now & 0x10) && !(was & 0x10))
        boarddb::ThruSetReferenceLayer(lev);
    if (rd32(r, 12) == 0)
        wr32(r, 12, createUid());
    std::memcpy(stored, r, kRec);
    markModified();
    setHdr32(hdr::kStateWord, hdr32(hdr::kStateWord) | kStateViaCacheStale);
}
