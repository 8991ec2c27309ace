// What the other record modules call in the packages module.
#pragma once

#include <cstdint>

namespace boarddb::rec {

void packInit();

} // namespace boarddb::rec
