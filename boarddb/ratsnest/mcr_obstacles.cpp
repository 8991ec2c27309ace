#include "mcr_obstacles.h"

namespace boarddb::rats {

void writeCopperAsObstacles() {}

} // namespace boarddb::rats
