/*
 * Maps a component's unique id and pin to an origin id and pin, in a hash table whose nodes sit in
 * one vector and are chained by index. pinMapInit must run before any get or put, because it marks
 * the buckets empty.
 */
#include "boarddb/pin_map.h"

#include "db_context.h"
#include "records_internal.h"
#include "records_state.h"
#include "small_stores_internal.h"

#include <cstring>

namespace boarddb::rec {
namespace {

constexpr int32_t kPinMapBucketMask = 0x7FF;

size_t pinMapBucket(int32_t uid, int32_t pin) {
    // Added as unsigned, so negative ids wrap cleanly: id -5 with pin 3 lands in bucket 2046 of
    // the 2048.
    return size_t((uint32_t(uid) + uint32_t(pin)) & kPinMapBucketMask);
}

int32_t findPinMapNode(const RecordsState& s, int32_t uid, int32_t pin) {
    // Links are positions in pinMap, not pointers, so they survive the vector's growth; -1 ends a
    // chain.
    for (int32_t i = s.pinMapBuckets[pinMapBucket(uid, pin)]; i >= 0; i = s.pinMap[size_t(i)].next) {
        const uint8_t* r = s.pinMap[size_t(i)].rec.data();
        if (getField(r, PinMapRec::componentUid) == uid && getField(r, PinMapRec::pin) == pin)
            return i;
    }
    return -1;
}

} // namespace

void pinMapInit() {
    RecordsState& s = activeState(5267331);
    s.pinMapBuckets.fill(-1);
    s.pinMap.clear();
}

BOARDDB_API int32_t PinMapGet(int32_t componentUid, int32_t pin, void* record) {
    RecordsState& s = activeState(5267332);
    const int32_t node = findPinMapNode(s, componentUid, pin);
    // An entry whose origin id is 0 reads as absent, so putting 0 there withdraws a mapping. The
    // caller's record is then zeroed.
    if (node >= 0 && getField(s.pinMap[size_t(node)].rec.data(), PinMapRec::originUid) != 0) {
        std::memcpy(record, s.pinMap[size_t(node)].rec.data(), PinMapRec::size);
        return 1;
    }
    std::memset(record, 0, PinMapRec::size);
    return 0;
}

BOARDDB_API void PinMapPut(const void* record) {
    RecordsState& s = activeState(5267201);
    const int32_t uid = getField(record, PinMapRec::componentUid), pin = getField(record, PinMapRec::pin);
    // Unique ids of components count down from -1 (DbCreateUID), so an entry is keyed by a
    // negative id as often as not; only 0, which names no component, is refused.
    if (uid == 0)
        fatal(526703, uid);
    const int32_t node = findPinMapNode(s, uid, pin);
    if (node >= 0) {
        uint8_t* r = s.pinMap[size_t(node)].rec.data();
        // The key already matches, so only the origin is replaced and the chain stays as it is.
        setField(r, PinMapRec::originUid, getField(record, PinMapRec::originUid));
        setField(r, PinMapRec::originPin, getField(record, PinMapRec::originPin));
    } else {
        PinMapNode added;
        std::memcpy(added.rec.data(), record, PinMapRec::size);
        const size_t bucket = pinMapBucket(uid, pin);
        // The new node goes to the head of its chain: it takes over the old head before the bucket
        // is pointed at it.
        added.next = s.pinMapBuckets[bucket];
        s.pinMap.push_back(added);
        s.pinMapBuckets[bucket] = int32_t(s.pinMap.size()) - 1;
    }
    markModified();
}

} // namespace boarddb::rec
