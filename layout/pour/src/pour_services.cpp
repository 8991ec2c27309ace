#include "pcb/pour_fill.h"
#include "pcb/pour_planes.h"
#include "pcb/pour_check.h"

#include "pcb/pour_runs.h"

#include "pcb/connectivity.h"
#include "pcb/subnets.h"

#include "boarddb/comp_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

namespace pcb {

namespace {

using namespace boarddb;

// What the engine core asks of the pours: the cache goes at loads, undo and file commands; the
// plane layers get their regions and thermal reliefs, and pins and vias join the copper of their
// net there.
class PourPlaneServices : public PlaneServices {
public:
    void pourCacheClear() override { PourCacheClear(); }
    void buildPours(int layer) override { PlaneRegionsBuild(layer); }
    void freePours(int layer) override { PlaneRegionsFree(layer); }
    void thermalInit(int32_t layerMask) override { GeoThermInit(layerMask); }
    bool pinJoinsPlane(int32_t comp, int32_t pin, int layer, int32_t* subnet) override {
        int32_t net = 0, s = 0;
        if (GeoThermLookup(comp, pin, layer, &net, &s)) {
            *subnet = s;
            return s != 0;
        }
        if (net != 0)
            return false; // in a group whose thermal is another pad's
        net = SubnetPinNet(comp, pin);
        uint8_t c[CompRec::size], pad[SymPad::size];
        AltGet(DbKind::Comp, comp, c);
        SymGetPad(c, pin, pad);
        s = 0;
        if (!PadPlaneLayers(getField(pad, SymPad::x), getField(pad, SymPad::y), getField(pad, SymPad::padstack), net,
                            LevBit(layer), &s))
            return false;
        *subnet = s;
        return s != 0;
    }
    bool viaJoinsPlane(int layer, int32_t net, int32_t x, int32_t y, int32_t via, int32_t* subnet) override {
        int32_t s = 0;
        if (!PadPlaneLayers(x, y, via, net, LevBit(layer), &s))
            return false;
        // The thermal tables have already joined the via to every plane it reaches.
        if (const int32_t joined = GeoThermViaSubnet(via, x, y))
            s = joined;
        *subnet = s;
        return s != 0;
    }
    int32_t pourSubnetAt(int layer, int32_t net, int32_t x, int32_t y) override {
        const PlaneRegion* r = PlaneRegionAt(layer, x, y, 0);
        return r && r != &PlaneStraddleMarker() && r->net == net ? r->subnet : 0;
    }
};

// The regression runs and the connectivity code reach the whole-board pour work through these.
class PourRuns : public PourRunServices {
public:
    int refillAll() override { return PourRefillAll(); }
    int refillIfNeeded() override { return PourRefillIfNeeded(); }
    int drcDiffReport(const std::string& design, const std::string& folder) override {
        return PourDrcBatch(design, folder) < 0 ? 0 : 1;
    }
    int listingWrite(const std::string&, const std::string& folder) override {
        return PourDumpAll(folder) == 0 ? 1 : 0;
    }
};

} // namespace

void installPourRunServices(bool on) {
    static PourRuns runs;
    if (on)
        setPourRunServices(&runs);
    else if (&pourRunServices() == &runs)
        setPourRunServices(nullptr);
}

void PourInstallServices(bool on) {
    static PourPlaneServices services;
    if (on)
        setPlaneServices(&services);
    else if (&planeServices() == &services)
        setPlaneServices(nullptr);
}

} // namespace pcb
