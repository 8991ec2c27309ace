#pragma once
// What the plot run asks of subsystems that are built elsewhere: the library manager, copper
// pour fills and thermal-relief detection. The defaults stand in until those subsystems exist:
// no library manager is open, no thermal is detected, and copper fills are not available (the
// plot then fills copper areas and pours solid by hatching, see plot_drawing.h).

#include <cstdint>
#include <functional>

namespace pcb {

// The output call-backs a copper fill draws through: a segment (x1, y1, x2, y2, width) returns
// 1 when the device refused it; an arc (start, centre, end, radius, width) returns 0.
struct PourOutput {
    std::function<int(int32_t, int32_t, int32_t, int32_t, int32_t)> segment;
    std::function<int(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)> arc;
};

class PlotServices {
public:
    virtual ~PlotServices() = default;
    virtual bool libManagerOpen() { return false; }
    virtual void pourCacheClear() {}
    // Pours go out at their fabrication widths from pourOutputPrepare until pourOutputFinish
    // (screen drawing may use one-unit skeleton strokes outside that bracket).
    virtual void pourOutputPrepare(int mode) { (void)mode; }
    virtual void pourOutputFinish() {}
    virtual void pourCacheDrop(int32_t uid) { (void)uid; }
    // Fills a copper area (kind 1) or a copper pour (kind 18) through the call-backs; false when
    // no pour engine is there to fill it.
    virtual bool drawFillArea(const uint8_t* obstacle, const PourOutput& out) {
        (void)obstacle, (void)out;
        return false;
    }
    virtual bool drawFillZone(const uint8_t* obstacle, const PourOutput& out) {
        (void)obstacle, (void)out;
        return false;
    }
    // Thermal-relief detection for the plane layers of the mask; 1 when thermals are to be drawn.
    virtual int geoThermInit(uint32_t planeLayerMask) {
        (void)planeLayerMask;
        return 0;
    }
    virtual void geoThermClose() {}
    virtual bool geoThermLookup(int32_t component, int32_t pad, int32_t layer) {
        (void)component, (void)pad, (void)layer;
        return false;
    }
    virtual bool geoThermViaMarked(int32_t padstack, int32_t x, int32_t y) {
        (void)padstack, (void)x, (void)y;
        return false;
    }
};

// The services in use: the defaults until a program installs its own (not owned).
PlotServices& plotServices();
void setPlotServices(PlotServices* installed);

} // namespace pcb
