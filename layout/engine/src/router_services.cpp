/*
 * Decides whether a layer may be routed, using a replaceable service object. A built-in instance
 * answers until another is installed, and installing null restores it. Only a pointer is kept, so
 * an installed object must outlive its use.
 */
#include "pcb/router_services.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"

namespace pcb {

namespace {
RouterServices* installedRouter = nullptr;
// Layer flags that keep a layer out of routing.
constexpr int32_t kNoRouting = 0x36;
} // namespace

int32_t RouterServices::layerFlags(int layer) {
    uint8_t r[boarddb::LevRec::size];
    LevGet(layer, r);
    return boarddb::getField(r, boarddb::LevRec::flags);
}

RouterServices& routerServices() {
    static RouterServices fallback;
    return installedRouter ? *installedRouter : fallback;
}

void setRouterServices(RouterServices* installed) {
    installedRouter = installed;
}

bool isRoutingLayer(int layer) {
    DbRec h;
    DbGet(&h);
    return layer >= 1 && layer <= h.layerCount && (routerServices().layerFlags(layer) & kNoRouting) == 0;
}

} // namespace pcb
