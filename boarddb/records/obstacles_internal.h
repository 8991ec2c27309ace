// What the other record modules call in the obstacles module.
#pragma once

#include "boarddb/record_field.h"

#include <cstdint>

namespace boarddb::rec {

void obsInit();
// Widens the box by the extents of the component's own obstacles as it places them (ObsGetAbs);
// false when it has none.
bool ownedObstacleExtents(int32_t component, DbBox& box);
// ObsGetAbs into a buffer that is not cleared first.
void placeObstacle(int32_t id, int32_t component, void* buffer);

} // namespace boarddb::rec
