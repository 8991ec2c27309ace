// The island count of a net's pins against networkx on random nets, with a connection that the
// working set deletes; the plane check of a net that is no plane net.
#include "checker.h"
#include "route_fixture.h"

#include "pcb/route/interactive/net_connectivity.h"
#include "pcb/route/map_updates.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <random>
#include <sstream>
#include <string>

namespace routetest {
namespace {

using namespace boarddb;

class NetIslands : public RouteFixture {};

// All connections of the board put into net 1.
void intoOneNet(const std::vector<int32_t>& conns) {
    pcb::ConnBuffer c;
    for (const int32_t id : conns) {
        ConnGet(id, c.data());
        setField(c.data(), ConnRec::net, int16_t(1));
        ConnPut(id, c.data());
    }
}

TEST_F(NetIslands, CountMatchesNetworkxOnRandomNets) {
    TSN_REQUIRE_PYTHON("networkx");
    std::mt19937 rng(142);
    std::string cases;
    std::vector<int> ours;
    for (int round = 0; round < 30; ++round) {
        PadBoardSpec spec;
        const int pads = 4 + round % 9;
        for (int i = 0; i < pads; ++i)
            spec.pads.push_back({(4 + 3 * i) * kGrid, 4 * kGrid});
        const int links = 1 + int(rng() % uint32_t(pads));
        for (int k = 0; k < links; ++k) {
            const int a = int(rng() % uint32_t(pads));
            int b = int(rng() % uint32_t(pads));
            if (b == a)
                b = (a + 1) % pads;
            spec.links.push_back({a, b});
            cases += std::to_string(a) + " " + std::to_string(b) + "\n";
        }
        cases += "\n";
        intoOneNet(buildPadBoard(spec));
        ours.push_back(pcb::NetIslandCount(1));
        DeleteActiveDatabase();
    }
    std::istringstream counts(runChecker("islands_check.py", cases, dir.path()));
    for (size_t k = 0; k < ours.size(); ++k) {
        int expected = -1;
        counts >> expected;
        EXPECT_EQ(ours[k], expected) << "case " << k;
    }
}

TEST_F(NetIslands, ADeletedConnectionJoinsNothingAndANetWithoutAPlanePasses) {
    PadBoardSpec spec;
    spec.pads = {
        {4 * kGrid, 4 * kGrid}, {7 * kGrid, 4 * kGrid}, {10 * kGrid, 4 * kGrid}, {13 * kGrid, 4 * kGrid}};
    spec.links = {{0, 1}, {2, 3}};
    auto conns = buildPadBoard(spec);
    intoOneNet(conns);
    EXPECT_EQ(pcb::NetIslandCount(1), 2) << "A-B and C-D";
    EXPECT_EQ(pcb::NetIslandCount(0), 0);
    EXPECT_EQ(pcb::NetIslandCount(99), 0) << "a net outside the design";
    EXPECT_EQ(pcb::PlanePinCheck(1), 1) << "no plane net";

    // The working set deletes A-B: its pins stand alone.
    AltPush();
    pcb::ConnBuffer c;
    ConnGet(conns[0], c.data());
    const int32_t at = AltPut(DbKind::Conn, conns[0], 0, c.data());
    AltView v{};
    std::vector<uint8_t> rec(size_t(ConnRec::bufferSize) + 64 * 1024);
    AltLoad(at, &v, rec.data());
    v.flags = uint16_t(v.flags | kAltViewDelete);
    AltStore(&v, rec.data());
    EXPECT_EQ(pcb::NetIslandCount(1), 1) << "only C-D is left, its two pins one group";
    AltPop(0);
}

// The pin/net dialog asks before it keeps an edit whose level makes and moves connections: a
// connection the level adds joins its pins, one the level puts on another net leaves them.
TEST_F(NetIslands, TheLevelsNewAndMovedConnectionsCountAsTheLevelHasThem) {
    PadBoardSpec spec;
    spec.pads = {
        {4 * kGrid, 4 * kGrid}, {7 * kGrid, 4 * kGrid}, {10 * kGrid, 4 * kGrid}, {13 * kGrid, 4 * kGrid}};
    spec.links = {{0, 1}, {2, 3}};
    auto conns = buildPadBoard(spec);
    intoOneNet(conns);
    ASSERT_EQ(pcb::NetIslandCount(1), 2);

    // B-C made in the level (an id beyond the stored ones, flagged new) joins the two groups.
    AltPush();
    pcb::ConnBuffer ab, cd, bc;
    ConnGet(conns[0], ab.data());
    ConnGet(conns[1], cd.data());
    std::copy(cd.data(), cd.data() + ConnRec::bufferSize, bc.data());
    setField(bc.data(), ConnRec::toComp, getField(bc.data(), ConnRec::fromComp));
    setField(bc.data(), ConnRec::toPin, getField(bc.data(), ConnRec::fromPin));
    setField(bc.data(), ConnRec::fromComp, getField(ab.data(), ConnRec::toComp));
    setField(bc.data(), ConnRec::fromPin, getField(ab.data(), ConnRec::toPin));
    DbRec h;
    DbGet(&h);
    const int32_t at = AltPut(DbKind::Conn, h.connCount + 1, 0, bc.data());
    AltView v{};
    std::vector<uint8_t> rec(size_t(ConnRec::bufferSize) + 64 * 1024);
    AltLoad(at, &v, rec.data());
    v.flags = uint16_t(v.flags | kAltViewNew);
    AltStore(&v, rec.data());
    EXPECT_EQ(pcb::NetIslandCount(1), 1) << "A-B, B-C and C-D: one group";

    // C-D moved to net 2 in the level: C is reached through B-C, D no longer.
    setField(cd.data(), ConnRec::net, int16_t(2));
    AltPut(DbKind::Conn, conns[1], 0, cd.data());
    EXPECT_EQ(pcb::NetIslandCount(1), 1) << "A, B and C through the new connection; D is off the net";
    AltPop(0);
    EXPECT_EQ(pcb::NetIslandCount(1), 2) << "the database as it was";
}

} // namespace
} // namespace routetest
