#include "pcb/key_table.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace pcb {

namespace {

const std::array<uint16_t, 256>& crcTable() {
    static const auto table = [] {
        std::array<uint16_t, 256> t{};
        for (unsigned i = 0; i < 256; ++i) {
            unsigned v = i;
            for (int k = 0; k < 8; ++k)
                v = (v & 1) ? (v >> 1) ^ 0xA001 : v >> 1;
            t[i] = uint16_t(v);
        }
        return t;
    }();
    return table;
}

} // namespace

uint16_t KeyHash16(const void* data, uint16_t length, uint16_t h) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (uint16_t i = 0; i < length; ++i) {
        const unsigned t = (h ^ bytes[i]) & 0xFFu;
        h = uint16_t(((t << 8) | t) ^ crcTable()[t]);
    }
    return h;
}

std::unique_ptr<KeyTable> KeyTableCreate(uint16_t buckets) {
    auto table = std::unique_ptr<KeyTable>(new (std::nothrow) KeyTable);
    if (!table)
        return nullptr;
    try {
        table->buckets.resize(buckets == 0 ? 1 : buckets);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return table;
}

int KeyTableAdd(KeyTable& table, const void* key, int32_t keyLength, const void* value, int32_t valueLength) {
    if (keyLength < 0 || valueLength < 0 || table.buckets.empty())
        return 0;
    // Keys longer than the hash's 16-bit length still hash by all their bytes, in 65535-byte runs.
    uint16_t h = 0;
    const auto* k = static_cast<const uint8_t*>(key);
    for (int32_t done = 0; done < keyLength;) {
        const auto n = uint16_t(std::min<int32_t>(keyLength - done, 65535));
        h = KeyHash16(k + done, n, h);
        done += n;
    }
    auto& head = table.buckets[h % table.buckets.size()];
    for (const KeyTable::Entry* e = head.get(); e; e = e->next.get())
        if (e->key.size() == size_t(keyLength) && std::memcmp(e->key.data(), key, size_t(keyLength)) == 0)
            return 0;
    try {
        auto entry = std::make_unique<KeyTable::Entry>();
        entry->key.assign(k, k + keyLength);
        const auto* v = static_cast<const uint8_t*>(value);
        entry->value.assign(v, v + valueLength);
        entry->next = std::move(head);
        head = std::move(entry);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

void KeyTableForEach(const KeyTable& table, KeyTableCallback callback, void* context) {
    for (const auto& head : table.buckets)
        for (const KeyTable::Entry* e = head.get(); e; e = e->next.get())
            if (callback(e->key.data(), int32_t(e->key.size()), e->value.data(), int32_t(e->value.size()),
                         context) == 1)
                return;
}

void KeyTableFree(std::unique_ptr<KeyTable>& table) {
    if (!table)
        return;
    // Long chains are unlinked one by one so that freeing never recurses deeply.
    for (auto& head : table->buckets)
        while (head)
            head = std::move(head->next);
    table.reset();
}

} // namespace pcb
