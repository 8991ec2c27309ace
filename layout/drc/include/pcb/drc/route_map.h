#pragma once
// What the rule checks need of the routing map: each routing layer's clearance matrix, the
// spacing rules of nets, and the via that joins each pair of layers. The checks reach it
// only through this interface, which builds the tables from the layer records, the nets'
// spacing attributes and the via padstacks.
//
// Clearance classes: 0 track, 1 pad, 2 via; class 4 is the largest value of the row (raised to
// the largest net spacing rule on the layer).

#include <cstdint>

namespace pcb {

enum DrcClass : int { DrcClassTrack = 0, DrcClassPad = 1, DrcClassVia = 2, DrcClassAny = 4 };

class DrcRouteMap {
public:
    virtual ~DrcRouteMap() = default;
    // Reads the tables of the open design again (layers, padstacks or attributes changed).
    virtual void refresh() = 0;
    virtual int layerCount() = 0;
    virtual int32_t layerFlags(int layer) = 0;
    // A layer 1..count whose flags have none of the bits 0x36.
    virtual bool routingLayer(int layer) = 0;
    // Clearance between classes a and b on the layer (b may be DrcClassAny for the row maximum).
    virtual int32_t clearance(int layer, int a, int b) = 0;
    // The net's spacing rule on the layer (net attribute kind 16); 0 when it has none.
    virtual int32_t netSpacing(int net, int layer) = 0;
    // The via padstack that joins layer `from` to layer `to`; 0 for none.
    virtual int viaFor(int from, int to) = 0;
};

// The map the checks read.
DrcRouteMap& drcRouteMap();

// The default map over the layer records (layer spacing k is the layer record's length k - 1).
class LayerTableMap : public DrcRouteMap {
public:
    void refresh() override;
    int layerCount() override { return layers_; }
    int32_t layerFlags(int layer) override;
    bool routingLayer(int layer) override;
    int32_t clearance(int layer, int a, int b) override;
    int32_t netSpacing(int net, int layer) override;
    int viaFor(int from, int to) override;

private:
    static constexpr int kLayers = 31;
    int layers_ = 0;
    int32_t flags_[kLayers]{};
    int32_t matrix_[kLayers][3][3]{};
    int32_t rowMax_[kLayers][3]{};
    uint8_t via_[kLayers][kLayers]{};
    bool anyNetSpacing_ = false;
};

} // namespace pcb
