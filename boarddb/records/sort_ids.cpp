#include "sort_ids.h"

#include "db_context.h"

#include <utility>

namespace boarddb::rec {

namespace {

// The quicksort both variants share: Key is the type of a record's sort key, cmp orders two keys.
template <class Key, class Cmp>
std::optional<std::vector<int16_t>> sortIds(int32_t n, const std::function<Key(int32_t)>& key, Cmp cmp,
                                            const std::function<void(int32_t, int32_t)>& swap) {
    if (n < 2)
        return std::nullopt;
    // slotOf[original id] follows each record through the exchanges.
    std::vector<int16_t> atSlot(size_t(n) + 1), slotOf(size_t(n) + 1);
    for (int32_t i = 0; i <= n; ++i)
        atSlot[size_t(i)] = slotOf[size_t(i)] = int16_t(i);
    std::vector<std::pair<int32_t, int32_t>> ranges{{1, n}};
    while (!ranges.empty()) {
        const auto [lo, hi] = ranges.back();
        ranges.pop_back();
        if (lo >= hi)
            continue;
        const Key pivot = key((lo + hi) / 2);
        int32_t i = lo, j = hi;
        while (i <= j) {
            while (cmp(key(i), pivot) < 0)
                ++i;
            while (cmp(key(j), pivot) > 0)
                --j;
            if (i <= j) {
                if (i != j) {
                    swap(i, j);
                    std::swap(atSlot[size_t(i)], atSlot[size_t(j)]);
                    slotOf[size_t(atSlot[size_t(i)])] = int16_t(i);
                    slotOf[size_t(atSlot[size_t(j)])] = int16_t(j);
                }
                ++i;
                --j;
            }
        }
        ranges.emplace_back(lo, j);
        ranges.emplace_back(i, hi);
    }
    for (int32_t i = 1; i <= n; ++i) {
        if (slotOf[size_t(i)] != i)
            return slotOf;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::vector<int16_t>> sortIdsByName(int32_t n, const std::function<std::string(int32_t)>& key,
                                                  const std::function<void(int32_t, int32_t)>& swap) {
    return sortIds<std::string>(
        n, key, [](const std::string& a, const std::string& b) { return alphaCmp(a.c_str(), b.c_str()); },
        swap);
}

std::optional<std::vector<int16_t>> sortIdsByKey(int32_t n, const std::function<int32_t(int32_t)>& key,
                                                 const std::function<void(int32_t, int32_t)>& swap) {
    return sortIds<int32_t>(
        n, key, [](int32_t a, int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }, swap);
}

} // namespace boarddb::rec
