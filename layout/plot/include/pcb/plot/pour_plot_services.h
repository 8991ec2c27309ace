#pragma once
// The plots' services from the copper pour engine: pours and copper areas plotted with the
// copper the engine fills, and the thermal reliefs of plane layers from its tables.

#include "pcb/plot/plot_services.h"

namespace pcb {

class PourPlotServices : public PlotServices {
public:
    void pourCacheClear() override;
    void pourOutputPrepare(int mode) override;
    void pourOutputFinish() override;
    void pourCacheDrop(int32_t uid) override;
    bool drawFillArea(const uint8_t* obstacle, const PourOutput& out) override;
    bool drawFillZone(const uint8_t* obstacle, const PourOutput& out) override;
    int geoThermInit(uint32_t planeLayerMask) override;
    void geoThermClose() override;
    bool geoThermLookup(int32_t component, int32_t pad, int32_t layer) override;
    bool geoThermViaMarked(int32_t padstack, int32_t x, int32_t y) override;
};

// Installs the pour engine's services for the plots (once per process).
void installPourPlotServices();

} // namespace pcb
