#pragma once
// The Name records read since the last record that took names. While the target design is not
// initialised yet (a new database before its design header) the texts are kept; afterwards each
// becomes a NameId of the design at once.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace boarddb::files {

class PendingNames {
public:
    // The most names that may wait for one record.
    static constexpr int32_t kMax = 9603;

    // Adds a name: an id at once when `asId`, else the text. False when too many wait.
    bool add(std::string_view text, bool asId);
    int32_t count() const { return int32_t(texts_.size() + ids_.size()); }
    // The ids in order; waiting texts become ids of the active design first.
    const std::vector<int32_t>& ids();
    void clear() {
        texts_.clear();
        ids_.clear();
    }

private:
    std::vector<std::string> texts_;
    std::vector<int32_t> ids_;
};

} // namespace boarddb::files
