#pragma once
// An insert-only map from texts to small values, for the name sets of flattening and the checks
// the layout writer makes over every part and pin of a design. The slots stand in one array (open addressing,
// linear probing), so a look-up of a new key reads one slot: a chained hash table reads a bucket, the node
// before it and the node itself, each a cache miss once the table outgrows the cache, which made the checks
// grow faster than the design. The keys are copied into an arena of the map.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <memory_resource>
#include <string_view>
#include <utility>
#include <vector>

namespace capture {

template <class T> class textKeyMap {
public:
    // Room for `expected` keys without growing.
    explicit textKeyMap(size_t expected = 0) { slots_.resize(capacityFor(expected)); }

    // The value of the key, set to `value` when the key is new; true when it was added.
    std::pair<T*, bool> tryEmplace(std::string_view key, const T& value) {
        if (2 * (used_ + 1) > slots_.size())
            grow();
        const uint64_t hash = hashOf(key);
        slot* s = &slots_[indexOf(slots_, key, hash)];
        if (s->key)
            return {&s->value, false};
        char* copy = static_cast<char*>(arena_->allocate(key.size() + 1, 1));
        if (!key.empty())
            std::memcpy(copy, key.data(), key.size());
        copy[key.size()] = '\0';
        *s = slot{hash, copy, key.size(), value};
        ++used_;
        return {&s->value, true};
    }

    // The value of the key, or null.
    const T* find(std::string_view key) const {
        const slot& s = slots_[indexOf(slots_, key, hashOf(key))];
        return s.key ? &s.value : nullptr;
    }

    size_t size() const { return used_; }

private:
    struct slot {
        uint64_t hash = 0;
        const char* key = nullptr; // null: free
        size_t size = 0;
        T value{};
    };

    static uint64_t hashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }

    static size_t capacityFor(size_t keys) {
        size_t capacity = 16;
        while (capacity < 2 * keys)
            capacity *= 2;
        return capacity;
    }

    // The slot holding the key, else the free slot where it belongs (half the slots at least
    // are free).
    static size_t indexOf(const std::vector<slot>& slots, std::string_view key, uint64_t hash) {
        const size_t mask = slots.size() - 1;
        for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
            const slot& s = slots[i];
            if (!s.key || (s.hash == hash && std::string_view(s.key, s.size) == key))
                return i;
        }
    }

    void grow() {
        std::vector<slot> larger(slots_.size() * 2);
        for (const slot& s : slots_)
            if (s.key)
                larger[indexOf(larger, std::string_view(s.key, s.size), s.hash)] = s;
        slots_.swap(larger);
    }

    std::vector<slot> slots_;
    size_t used_ = 0;
    // Behind a pointer, so that a map can be moved with its keys where they are.
    std::unique_ptr<std::pmr::monotonic_buffer_resource> arena_ =
        std::make_unique<std::pmr::monotonic_buffer_resource>();
};

} // namespace capture
