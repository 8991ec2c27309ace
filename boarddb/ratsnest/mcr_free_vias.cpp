#include "mcr_free_vias.h"

#include "boarddb/free_vias.h"
#include "records/free_via_internal.h"

namespace boarddb::rats {
namespace {

// Free vias only (kind mask 1), the vias whose corners a reconnection marked 0x1000.
constexpr int32_t kFreeViaKind = 1;
constexpr int32_t kMarkedForFreeing = 0x1000;

} // namespace

void convertMarkedViasToFree(int32_t net) {
    // A design built through the interface may never have set up its free-via tables.
    if (!rec::freeViaTablesReady())
        FrViaSetupDatabase();
    FrViaConvertNetConnToFree(net, kFreeViaKind, kMarkedForFreeing);
}

} // namespace boarddb::rats
