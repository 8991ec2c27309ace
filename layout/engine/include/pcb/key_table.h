#pragma once
// A 16-bit hash of a byte string on the CRC-16/ARC table, and a chained hash table whose keys
// and values are byte strings copied into it.
//
// The hash's step keeps only the low byte of the running value: h = (c * 0x0101) ^ T[c] with
// c = (h ^ byte) & 0xFF. So the result depends only on the last step's c (256 values); it is
// not the CRC of the bytes. It only chooses a bucket; keys are always compared whole.

#include <cstdint>
#include <memory>
#include <vector>

namespace pcb {

uint16_t KeyHash16(const void* data, uint16_t length, uint16_t start);

struct KeyTable {
    struct Entry {
        std::vector<uint8_t> value;
        std::vector<uint8_t> key;
        std::unique_ptr<Entry> next;
    };
    std::vector<std::unique_ptr<Entry>> buckets;
};

// A table of n buckets (at least 1); null when memory runs out.
std::unique_ptr<KeyTable> KeyTableCreate(uint16_t buckets);
// 1 when the key was added; 0 when it was present already (nothing changes) or memory ran out.
int KeyTableAdd(KeyTable& table, const void* key, int32_t keyLength, const void* value, int32_t valueLength);
// Bucket by bucket, newest entry first; a call-back result of 1 ends the walk.
using KeyTableCallback = uint8_t (*)(const uint8_t* key, int32_t keyLength, const uint8_t* value,
                                     int32_t valueLength, void* context);
void KeyTableForEach(const KeyTable& table, KeyTableCallback callback, void* context);
void KeyTableFree(std::unique_ptr<KeyTable>& table);

} // namespace pcb
