/*
 * Answers whether a name is in use from a map of name keys to record ids; note only adds ids, and
 * taken drops those whose record bears another key by now.
 */
#include "name_index.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"

#include <algorithm>

namespace ecoeditor {

NameIndex::NameIndex(int32_t count, NameOf nameOf) : nameOf_(nameOf) {
    for (int32_t id = 1; id <= count; ++id)
        note(id);
}

void NameIndex::note(int32_t id) {
    if (const int32_t key = nameOf_(id))
        ids_[key].push_back(id);
}

bool NameIndex::taken(const char* name) {
    const int32_t key = int32_t(NameFind(name));
    if (key == 0)
        return false;
    const auto it = ids_.find(key);
    if (it == ids_.end())
        return false;
    // If record 5 was noted under key 10 and then renamed to key 12, a question for key 10 reads
    // 12 from the record and drops the id.
    std::erase_if(it->second, [&](int32_t id) { return nameOf_(id) != key; });
    return !it->second.empty();
}

int32_t componentNameOf(int32_t id) {
    DbRec a{};
    DbGet(&a);
    return id >= 1 && id <= a.compCount ? boarddb::getField(CompGetPtr(id), boarddb::CompRec::name) : 0;
}

// An id out of range gives 0, which note does not store.
int32_t netNameOf(int32_t id) {
    DbRec a{};
    DbGet(&a);
    if (id < 1 || id > a.netCount)
        return 0;
    uint8_t net[boarddb::NetRec::size];
    NetGet(id, net);
    return boarddb::getField(net, boarddb::NetRec::name);
}

} // namespace ecoeditor
