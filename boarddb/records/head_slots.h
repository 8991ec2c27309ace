// Records that the store keeps as the first bytes of their header and an array of elements:
// footprints (pads) and packages (pins). The layout says where the element count and the
// elements lie in the record and how much of the header the store keeps.
#pragma once

#include "boarddb/record_field.h"
#include "db_context.h"
#include "records_state.h"

#include <cstring>

namespace boarddb::rec {

struct HeadLayout {
    RecField<int16_t> count; // element count in the header
    RecArray elements;       // the elements in the record
    int32_t maxElements;
};

template <int32_t N> int32_t storedCount(const HeadSlot<N>& sl, const HeadLayout& l) {
    return getField(sl.head.data(), l.count);
}

// Element i (1-based) of the stored array, or null outside 1..count or without an array.
template <int32_t N> uint8_t* storedElement(const HeadSlot<N>& sl, const HeadLayout& l, int32_t i) {
    if (!sl.elements || i < 1 || i > storedCount(sl, l))
        return nullptr;
    return sl.elements + size_t(l.elements.stride) * size_t(i - 1);
}

// The header and the elements into a record buffer (the header bytes the store does not keep
// are left as they are).
template <int32_t N> void copyOut(const HeadSlot<N>& sl, const HeadLayout& l, uint8_t* out) {
    std::memcpy(out, sl.head.data(), size_t(N));
    const int32_t n = storedCount(sl, l);
    if (n > 0 && sl.elements)
        std::memcpy(element(out, l.elements, 0), sl.elements, size_t(l.elements.stride) * size_t(n));
}

// Stores a record checked by the caller: a count other than the stored one gets a fresh array
// (the old one stays valid for pointers taken earlier); a count of 0 keeps the old array unread.
template <int32_t N>
void storeRecord(Arena& arena, HeadSlot<N>& sl, const HeadLayout& l, const uint8_t* rec) {
    const int32_t n = getField(rec, l.count);
    const size_t bytes = size_t(l.elements.stride) * size_t(n);
    if (n > 0) {
        if (n != storedCount(sl, l) || !sl.elements)
            sl.elements = arena.alloc(bytes);
        std::memcpy(sl.elements, element(rec, l.elements, 0), bytes);
    }
    std::memcpy(sl.head.data(), rec, size_t(N));
}

// Stores a header whose element count must be the stored one: a count outside 0..max is the
// fatal error `rangeCode`, another count `changedCode`. A unique id of 0 gets a new one.
template <int32_t N>
void storeHead(HeadSlot<N>& sl, const HeadLayout& l, RecField<int32_t> uid, uint8_t* head, int32_t rangeCode,
               int32_t changedCode) {
    const int32_t n = getField(head, l.count);
    if (n < 0 || n > l.maxElements)
        fatal(rangeCode, n);
    if (n != storedCount(sl, l))
        fatal(changedCode, n);
    if (getField(head, uid) == 0)
        setField(head, uid, createUid());
    std::memcpy(sl.head.data(), head, size_t(N));
    markModified();
}

// Overwrites stored element i (1..count); outside that, or without an array, the fatal error
// `badCode` with i.
template <int32_t N>
void putElement(HeadSlot<N>& sl, const HeadLayout& l, int32_t i, const void* in, int32_t badCode) {
    uint8_t* e = storedElement(sl, l, i);
    if (!e)
        fatal(badCode, i);
    std::memcpy(e, in, l.elements.stride);
}

} // namespace boarddb::rec
