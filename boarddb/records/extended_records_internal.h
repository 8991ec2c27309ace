// What the records module calls in the extended records module.
#pragma once

namespace boarddb::rec {

void extInit();

} // namespace boarddb::rec
