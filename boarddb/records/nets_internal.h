// What the other record modules call in the nets module.
#pragma once

#include <cstdint>

namespace boarddb::rec {

void netInit();
// Marks the net for reconnection and asks the next DbRepair for the net repair.
void netMarkReconnect(int32_t net);

} // namespace boarddb::rec
