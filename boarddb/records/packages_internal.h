// What the other record modules call in the packages module.
#pragma once

#include <cstdint>

namespace boarddb::rec {

void packInit();
// The pin kind byte of that pin of the component's package; 0 for component 0 or none.
int32_t PackPinKind(int32_t component, int32_t pin);

} // namespace boarddb::rec
