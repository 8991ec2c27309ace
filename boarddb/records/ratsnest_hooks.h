// How the record modules reach the ratsnest, which builds on them: the ratsnest fills in its
// entries when the library starts; an entry nobody filled in is skipped. The free-via module,
// which the ratsnest calls back, fills in its own entry.
#pragma once

#include <cstdint>

namespace boarddb::rec {

struct RatsnestHooks {
    // Filled in by the ratsnest.
    void (*traceNetReconn)(int32_t net) = nullptr;       // TraceNetReconn
    int32_t (*segAdd)(const void* connection) = nullptr; // SegAdd
    int32_t (*segReconn)(int32_t net) = nullptr;         // SegReconn
    int32_t (*reconnAltNet)(int32_t net) = nullptr;      // ReconnAltNet
    // Filled in by the free-via module: turns the vias of the net's connections that carry any
    // of the corner-mask bits into free vias (FrViaConvertNetConnToFree).
    int32_t (*convertNetViasToFree)(int32_t net, int32_t kindMask, int32_t cornerMask) = nullptr;
};

RatsnestHooks& ratsnestHooks();

} // namespace boarddb::rec
