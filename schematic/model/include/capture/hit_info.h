#pragma once
// The record in which hit tests rank the items (and their attributes) found under a point.
// Lower rank wins; on equal ranks the smaller distance to the item, then to its edge.

#include <cstdint>

namespace capture {

struct hitInfo {
    static constexpr int32_t kUnranked = 2147483647;

    void* item = nullptr; // the item hit
    void* sub = nullptr;  // the pin or attribute hit, or null
    int32_t extra = 0;    // one word for the caller
    int32_t rank = kUnranked;
    int32_t edgeDistance = kUnranked;
    int32_t centerDistance = kUnranked;
    int32_t distance = kUnranked;

    hitInfo() = default;
    hitInfo(void* hitItem, void* hitSub, int32_t word) : item(hitItem), sub(hitSub), extra(word) {}
};

} // namespace capture
