#pragma once
// Plane layers and the pours on them: the regions that pours, copper areas and voids cut out of a
// plane layer, which plane copper a pad or via joins, whether a pin reaches its plane through
// routed connections, and which pad of each group of routed pads carries the thermal relief.

#include "pcb/pour_geometry.h"

#include <cstdint>
#include <vector>

namespace pcb {

struct PlaneRegion {
    int32_t net = 0;    // 0 for a copper area; PourNoNet-free: a region without a net has 0
    int32_t subnet = 0; // a pour's own subnet, 0 otherwise
    int32_t width = 0;  // the outline's stroke width, base units
    int32_t uid = 0;
    PourOutline outline; // pour units
};

// Collects the regions of one plane layer (pours, copper areas, voids, in obstacle order).
int PlaneRegionsBuild(int layer);
void PlaneRegionsFree(int layer);
const std::vector<PlaneRegion>& PlaneRegionList(int layer);
// The region that holds the point (base units), the straddle marker when a pad of that size
// crosses a region's outline, or null.
const PlaneRegion* PlaneRegionAt(int layer, int32_t x, int32_t y, int32_t padSize);
const PlaneRegion& PlaneStraddleMarker();

// 1 and the pad's largest extent when the padstack has a connecting pad on the layer.
int PadOnLayerSize(int32_t padstack, int layer, int32_t* size);
// The plane layers of the mask (bit n - 1 for layer n) on which a pad of the padstack at (x, y)
// joins copper of the net; the subnet of the last such copper goes to *subnet.
int32_t PadPlaneLayers(int32_t x, int32_t y, int32_t padstack, int32_t net, int32_t mask, int32_t* subnet);
// subnet merged with the subnet of every plane copper the pad joins.
int32_t PadPlaneSubnet(int32_t x, int32_t y, int32_t padstack, int32_t net, int32_t mask, int32_t subnet);
int NetIsPlaneNet(int32_t net);
int RegionListHasNet(int32_t net, int layer);
int NetOwnsPlaneLayer(int layer, int32_t net);
// Whether the pin joins plane copper of the net, directly or through routed connections. Works
// on copies of the connections with a visited set of its own; the design is not touched.
int PinReachesPlane(int32_t comp, int32_t pin, int32_t net);

// Thermal reliefs of the plane layers in the mask: 1 when at least one net takes part.
int GeoThermInit(int32_t layerMask);
int GeoThermInitOneLev(int layer);
void GeoThermClose();
// 1 when the pin's pad carries the thermal of its group on the layer; net and subnet go out.
int GeoThermLookup(int32_t comp, int32_t pin, int layer, int32_t* net, int32_t* subnet);
// Vias are matched by their position and exactly their padstack.
int GeoThermViaMarked(int32_t padstack, int32_t x, int32_t y);
int32_t GeoThermViaSubnet(int32_t padstack, int32_t x, int32_t y);

} // namespace pcb
