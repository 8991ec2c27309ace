// Whether a name is taken in one of board A's tables, as CompFind or NetFind answer it, for the
// merge that asks it of every component and net it adds: built once from the table and told of
// every record the merge puts, instead of a search of the whole table per question. Each answer
// is checked against the record itself, so a name the merge moved away counts as free again.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ecoeditor {

class NameIndex {
public:
    // The name key of record `id`, 0 when there is no such record now.
    using NameOf = int32_t (*)(int32_t id);

    NameIndex(int32_t count, NameOf nameOf);
    // Record `id` was put, perhaps under a new name.
    void note(int32_t id);
    // Whether a record of the table is named exactly so.
    bool taken(const char* name);

private:
    NameOf nameOf_;
    std::unordered_map<int32_t, std::vector<int32_t>> ids_;
};

// The name keys of A's components and nets.
int32_t componentNameOf(int32_t id);
int32_t netNameOf(int32_t id);

} // namespace ecoeditor
