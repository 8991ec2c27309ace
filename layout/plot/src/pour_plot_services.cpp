/*
 * Connects the plot's service interface to the pour engine's global functions. Most methods simply
 * forward. The two drawing methods go through plotFill, which registers the stroke call-backs for
 * the length of one fill, with the caller's PourOutput as their context.
 */
#include "pcb/plot/pour_plot_services.h"

#include "pcb/pour_fill.h"
#include "pcb/pour_planes.h"

namespace pcb {

namespace {

// The plot's call-backs for the strokes of one fill.
void plotSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, void* context) {
    // The context is the PourOutput that plotFill registered. A stroke kind for which it has no
    // handler is dropped.
    const PourOutput& out = *static_cast<const PourOutput*>(context);
    if (out.segment)
        out.segment(x1, y1, x2, y2, width);
}

void plotArc(int32_t x1, int32_t y1, int32_t cx, int32_t cy, int32_t x2, int32_t y2, int32_t radius, int32_t width,
             void* context) {
    const PourOutput& out = *static_cast<const PourOutput*>(context);
    if (out.arc)
        out.arc(x1, y1, cx, cy, x2, y2, radius, width);
}

// Fills (or takes the cached fill of) one obstacle and hands its strokes to the plot.
template <class Fill> bool plotFill(const uint8_t* obstacle, const PourOutput& out, Fill fill) {
    // The const_cast only fits the untyped context parameter; both call-backs cast back to const
    // and change nothing.
    PourSetSegmentOutput(plotSegment, const_cast<PourOutput*>(&out));
    PourSetArcOutput(plotArc, const_cast<PourOutput*>(&out));
    int interrupted = 0;
    // A return of 0 means the fill succeeded. The interrupted flag is required by the call but is
    // not passed on.
    const bool filled = fill(obstacle, &interrupted) == 0;
    // The outputs are removed again because the context points at the caller's object, which a
    // later fill must not reach.
    PourSetSegmentOutput(nullptr, nullptr);
    PourSetArcOutput(nullptr, nullptr);
    return filled;
}

} // namespace

void PourPlotServices::pourCacheClear() {
    PourCacheClear();
}

void PourPlotServices::pourOutputPrepare(int mode) {
    (void)mode;
    PourPlotBegin();
}

void PourPlotServices::pourOutputFinish() {
    PourPlotEnd();
}

void PourPlotServices::pourCacheDrop(int32_t uid) {
    PourCacheDrop(uid);
}

bool PourPlotServices::drawFillArea(const uint8_t* obstacle, const PourOutput& out) {
    return plotFill(obstacle, out, drawfillarea);
}

bool PourPlotServices::drawFillZone(const uint8_t* obstacle, const PourOutput& out) {
    return plotFill(obstacle, out, drawfillzone);
}

int PourPlotServices::geoThermInit(uint32_t planeLayerMask) {
    return GeoThermInit(int32_t(planeLayerMask));
}

void PourPlotServices::geoThermClose() {
    GeoThermClose();
}

bool PourPlotServices::geoThermLookup(int32_t component, int32_t pad, int32_t layer) {
    // The call needs somewhere to put the nets, but only whether an entry was found is returned.
    int32_t net = 0, subnet = 0;
    return GeoThermLookup(component, pad, layer, &net, &subnet) != 0;
}

bool PourPlotServices::geoThermViaMarked(int32_t padstack, int32_t x, int32_t y) {
    return GeoThermViaMarked(padstack, x, y) != 0;
}

void installPourPlotServices() {
    // The object is static because setPlotServices keeps only its address.
    static PourPlotServices services;
    setPlotServices(&services);
}

} // namespace pcb
