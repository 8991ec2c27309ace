// A job whose copper touches no pad: the copper becomes obstacle records.
#pragma once

namespace boarddb::rats {

void writeCopperAsObstacles();

} // namespace boarddb::rats
