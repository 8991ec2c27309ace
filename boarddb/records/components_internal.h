// What the other record modules call in the components module.
#pragma once

#include "boarddb/record_field.h"

#include <cstdint>
#include <vector>

namespace boarddb::rec {

void compInit();
// The box of a component record's pads on every layer (widened into box); false when it has none.
bool compPadExtents(const uint8_t* comp, DbBox& box);
// What the design repair asks of the components: an outline obstacle for each that has none,
// and a reference-designator text for each that has no text.
void CompCreateOutlines();
void CompCreateNames();
// Renumbers every reference to components by map[old] = new id (0 or less: deleted) for ids
// 1..map.size() - 1.
void compRenumberRefs(const std::vector<int32_t>& map);
// Whether deletions made inside an open edit level still wait for their renumbering.
bool compRenumberPending();
// Applies the renumbering left pending by deletions made inside an open edit level.
void CompRenumberFinish();

} // namespace boarddb::rec
