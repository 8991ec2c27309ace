// Thermal reliefs of the plane layers: for each exported plane layer the pour engine's thermal
// tables are built, the pins and vias that join the plane through a relief are noted, and the
// tables are released before the next layer (the pads are then written as thermal shapes).
#include "scan_impl.h"

#include "pcb/pour_planes.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/footprints.h"
#include "boarddb/record_field.h"

namespace pcb::ipcexport {

using namespace boarddb;

void DesignScan::Impl::prepareThermals() {
    std::vector<uint8_t> c(ConnRec::bufferSize);
    for (const ExportLayer& l : m.layers) {
        if (l.cls != Plane || !GeoThermInitOneLev(l.id))
            continue;
        for (int32_t comp = 1; comp <= h.compCount; ++comp) {
            uint8_t r[CompRec::size];
            CompGet(comp, r);
            const int32_t fp = getField(r, CompRec::footprint);
            for (int32_t pin = 1; fp > 0 && pin <= SymPads(fp); ++pin) {
                int32_t net = 0, subnet = 0;
                if (GeoThermLookup(comp, pin, l.id, &net, &subnet))
                    thermalPins.insert({l.id, comp, pin});
            }
        }
        for (int32_t id = 1; id <= h.connCount; ++id) {
            ConnGet(id, c.data());
            const int32_t n = std::min<int32_t>(getField(c.data(), ConnRec::cornerCount), ConnRec::maxCorners);
            for (int32_t i = 0; i < n; ++i) {
                const uint8_t* k = element(c.data(), ConnRec::corners, i);
                const int32_t via = getField(k, ConnCorner::via), x = getField(k, ConnCorner::x),
                              y = getField(k, ConnCorner::y);
                if (via != 0 && GeoThermViaMarked(via, x, y))
                    thermalVias.insert({l.id, via, x, y});
            }
        }
        GeoThermClose();
    }
}

} // namespace pcb::ipcexport
