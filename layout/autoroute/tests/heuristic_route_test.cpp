// The straight routes between aligned pins: which layer a connection in line takes.
#include "autoroute_fixture.h"
#include "route_checks.h"

#include "pcb/autoroute/heuristic_route.h"
#include "pcb/route/route_attempt.h"

#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"

#include <vector>

namespace autoroutetest {
namespace {

using namespace boarddb;

// Classifies one connection with aligned pads, then raises the bottleneck value of the layer it
// was given and classifies it again. The board must be built, the host started and the route
// objects validated before the first classification.
class MemoryRoutes : public AutorouteFixture {};

TEST_F(MemoryRoutes, ALayerThatAvoidsRunsBetweenPinsTakesNoStraightRoute) {
    BoardSpec spec;
    spec.connections = 5;
    buildAutorouteBoard(spec);
    startHost();
    ASSERT_EQ(pcb::UrObjValidate(0), 1) << pcb::routerMessage();
    // The generator puts the first connection's pads in line on one x.
    const std::vector<uint8_t> c = connRecord(1);
    const uint8_t* a = element(c.data(), ConnRec::corners, 0);
    const uint8_t* b = element(c.data(), ConnRec::corners, 1);
    ASSERT_EQ(getField(a, ConnCorner::x), getField(b, ConnCorner::x));
    ASSERT_EQ(pcb::MemClassify(0, c.data()), 1);
    const int chosen = pcb::memClass().layer;
    ASSERT_GT(chosen, 0);
    // Reads the whole strategy record, changes one layer's byte and writes it back, so the other
    // settings stay equal between runs.
    auto betweenPins = [&](uint8_t value) {
        std::vector<uint8_t> s(SfRec::size);
        SfGet(s.data());
        *element(s.data(), SfRec::layerBottlenecks, chosen) = value;
        SfPut(s.data());
        return pcb::MemClassify(0, c.data());
    };
    EXPECT_EQ(betweenPins(99), 1);
    EXPECT_EQ(pcb::memClass().layer, chosen);
    // The two values bracket the limit: 99 still leaves the layer eligible, 100 rules it out. The
    // result is ignored because only the layer choice matters here.
    betweenPins(100);
    EXPECT_NE(pcb::memClass().layer, chosen) << "a layer that avoids runs between pins takes no straight route";
}

} // namespace
} // namespace autoroutetest
