// Sorting the records of a kind in place by a key, with the old-to-new id table that callers
// hand on to everything that refers to them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace boarddb::rec {

// Sorts ids 1..n by name (natural order) with a quicksort of explicit ranges; swap exchanges
// two records. Returns table[old] = new (n + 1 entries), or nothing when no id moved.
std::optional<std::vector<int16_t>> sortIdsByName(int32_t n, const std::function<std::string(int32_t)>& key,
                                                  const std::function<void(int32_t, int32_t)>& swap);

// The same by a signed 32-bit key.
std::optional<std::vector<int16_t>> sortIdsByKey(int32_t n, const std::function<int32_t(int32_t)>& key,
                                                 const std::function<void(int32_t, int32_t)>& swap);

} // namespace boarddb::rec
