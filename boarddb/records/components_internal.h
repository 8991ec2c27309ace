// What the other record modules call in the components module.
#pragma once

#include <cstdint>
#include <vector>

namespace boarddb::rec {

void compInit();
// Renumbers every reference to components by map[old] = new id (0 or less: deleted) for ids
// 1..map.size() - 1.
void compRenumberRefs(const std::vector<int32_t>& map);
// Whether deletions made inside an open edit level still wait for their renumbering.
bool compRenumberPending();
// Applies the renumbering left pending by deletions made inside an open edit level.
void CompRenumberFinish();

} // namespace boarddb::rec
