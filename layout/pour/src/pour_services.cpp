#include "pcb/pour_fill.h"

#include "pcb/connectivity.h"

namespace pcb {

namespace {

// What the engine core asks of the pours: the cache goes at loads, undo and file commands.
class PourPlaneServices : public PlaneServices {
public:
    void pourCacheClear() override { PourCacheClear(); }
};

} // namespace

void PourInstallServices() {
    static PourPlaneServices services;
    setPlaneServices(&services);
}

} // namespace pcb
