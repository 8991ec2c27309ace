#pragma once
// What the engine core asks of the router before the router exists: whether its maze is
// allocated (a quad tree build releases it), and its per-layer table (which layers take part
// in routing, the largest clearances). The default answers from the layer records: every
// layer whose flags have none of the bits 0x36 is a routing layer, and clearances are 0. The
// router installs its own when it is built.

#include <cstdint>

namespace pcb {

class RouterServices {
public:
    virtual ~RouterServices() = default;
    virtual bool mazeAllocated() { return false; }
    // Whether the router's board allocation and map still match the design (its routing grid);
    // false tells the mode re-entry to start route mode afresh. Outside route mode there is
    // nothing to match.
    virtual bool routerCurrent() { return true; }
    // Resets the wave, releases maze, map and wave memory, marks the map and the object list
    // not current and refreshes the per-layer table (the build's step 1).
    virtual void releaseForQuadTree() {}
    // Allocates the maze again after the tree that released it is closed.
    virtual void reinitialiseAfterQuadTree() {}
    virtual int32_t layerFlags(int layer);
    // Reads the per-layer table again after layers were shown, hidden or changed.
    virtual void mazeLayersUpdate() {}
    // The largest clearance of clearance class 0..3 on the layer, of a trace and of a via.
    virtual int32_t classClearance(int /*layer*/, int /*clearanceClass*/) { return 0; }
    virtual int32_t traceClearance(int /*layer*/) { return 0; }
    virtual int32_t viaClearance(int /*layer*/) { return 0; }
};

RouterServices& routerServices();
// The engine does not own an installed object; nullptr returns to the default.
void setRouterServices(RouterServices* installed);
// A layer 1..count of the design that takes part in routing.
bool isRoutingLayer(int layer);

} // namespace pcb
