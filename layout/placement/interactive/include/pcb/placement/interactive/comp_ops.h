#pragma once
// Small operations the placement tools lean on: the components near the pointer offered to the
// Select Next lists, the copper layer a component sits on, making the working set one cluster
// and breaking it out of its clusters, and the refresh that ends an operation on the selection.

#include <cstdint>

namespace pcb::place {

// Offers every component whose extents lie within the pick reach of the pointer to the Select
// Next component list (cluster members through their master only; the stackup drawing, test
// points, free vias, unplaced parts and parts of the other side never). 1 when collected.
int UpCollectCompPicks();
// The same offer for the other tools' filtered picks (texts, obstacles, tracks, markers), which
// NimbPCB's editing tools reach through `setComponentPickCollector`; placement mode stays as it is.
int collectCompPicksForTools();
// The one copper layer of a component: the layer of its place outline, else of its single-layer
// pads; 0 when a pad has copper on more than one layer, -1 when none is found.
int16_t UpCompLayer(int32_t comp);
// Whether the copper layer is a routing layer the window shows (no plane or reference flag).
bool routingLayerShown(int layer);
// Whether a part has a pad on a routing layer the window shows, or no pads at all: a part the
// designer can see to pick.
bool padOnShownLayer(const uint8_t* c);
// Makes the components of the open edit level one cluster (master: the one with the most pads)
// and returns the master's id; 0 when the level holds no component.
int32_t recalcCluster();
// Takes the components of the open edit level, and the members of masters among them, out of
// their clusters.
void UpClusterBreak();
// The drag anchors at the pointer, the selection table and pair lines rebuilt.
void UpRefreshSelection();

} // namespace pcb::place
