#pragma once
// Connectivity of planes, nets and subnets: which pieces of copper of each net are joined.
// A full marking (SubnetMarkAll) registers the end pins of every connection, marks the plane
// layers, joins pins to the planes they connect to, walks along every connection writing the
// subnet of each corner and merging what the routes, vias and planes join, and labels free
// traces. Connections join the pins they name; copper that merely touches joins nothing.
//
// Copper pours and thermal reliefs belong to the pour engine, which installs its PlaneServices;
// the default knows planes only: a pin joins a plane of its net when its padstack is drilled,
// plated and has copper on the plane layer, and there are no pours.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace pcb {

class PlaneServices {
public:
    virtual ~PlaneServices() = default;
    // Builds the layer's pour list; sets up the thermal-relief tables of the plane layers.
    virtual void buildPours(int /*layer*/) {}
    virtual void freePours(int /*layer*/) {}
    virtual void thermalInit(int32_t /*layerMask*/) {}
    // Whether the pin connects to the plane on the layer, and the subnet it joins there.
    virtual bool pinJoinsPlane(int32_t comp, int32_t pin, int layer, int32_t* subnet);
    // The subnet of the pour of the net on the layer that contains the point, 0 for none.
    virtual int32_t pourSubnetAt(int /*layer*/, int32_t /*net*/, int32_t /*x*/, int32_t /*y*/) { return 0; }
    // Whether a via of the net at the point joins copper of its net on the plane layer, and the
    // subnet of that copper. The default: the pour of the net there, else the plane of the net.
    virtual bool viaJoinsPlane(int layer, int32_t net, int32_t x, int32_t y, int32_t via, int32_t* subnet);
    // Drops every cached pour fill (after loads, undo and file commands).
    virtual void pourCacheClear() {}
};

PlaneServices& planeServices();
void setPlaneServices(PlaneServices* installed);

struct PlaneLayer {
    bool plane = false;
    int32_t net = 0;
    int32_t subnet = 0;
};
// By layer number (entry 0 unused).
const std::vector<PlaneLayer>& planeLayers();

int SubnetMarkAll();
int SubnetMarkPlanes();
void SubnetWalkConns();
int SubnetConsolidate();
int SubnetSetPending(int value);
int SubnetPending();
int SubnetTablesInit();
// For every plane layer the via has copper on: merges the subnet with the pour of the net
// there, or with the plane's subnet when the plane is of the net. The resulting subnet.
int32_t SubnetViaPlanes(int32_t x, int32_t y, int32_t via, int32_t net, int32_t subnet);
// Recomputes the subnets along one connection after an edit.
void ConnSubnetsUpdate(void* conn);
// The subnet word of a connection's corner (in the stored record).
uint16_t connCornerSubnet(int32_t conn, int32_t corner);
// Writes the regression dump; false (after a message) when the file cannot be written.
bool MinconRegressionDump(const std::filesystem::path& path);

} // namespace pcb
