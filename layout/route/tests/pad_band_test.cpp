// The pad bands kept across connections: routing a lattice connection by connection (each in
// its own window), with a part moved half-way, installs the same routes as forgetting the kept
// bands before every connection.
#include "route_fixture.h"

#include "pcb/route/route_goal.h"

#include "boarddb/comp_rec.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"

#include <string>
#include <vector>

namespace routetest {
namespace {

using namespace boarddb;

// Pads on a 75-mil pitch (three grid steps), each linked to the pad two columns right and one
// row up on every other column; the pads between belong to no net.
PadBoardSpec latticeSpec() {
    PadBoardSpec spec;
    spec.grid = 25 * kMil;
    spec.padRadius = 15 * kMil;
    const int columns = 8, rows = 6;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            spec.pads.push_back({1000 * kMil + c * 3 * spec.grid, 1000 * kMil + r * 3 * spec.grid});
    for (int r = 0; r + 1 < rows; r += 2)
        for (int c = 0; c + 2 < columns; c += 3)
            spec.links.push_back({r * columns + c, (r + 1) * columns + c + 2});
    return spec;
}

class PadBands : public RouteFixture {
protected:
    // Routes every connection of the lattice in turn, moving the part between the first two
    // connections' ends a grid step up after the second; the connection records afterwards.
    std::vector<std::vector<uint8_t>> routeLattice(bool forgetEachTime, int* installed) {
        TearDown();
        SetUp();
        const PadBoardSpec spec = latticeSpec();
        const std::vector<int32_t> conns = buildPadBoard(spec);
        host = std::make_unique<pcb::EngineHost>();
        host->tickStep = 500;
        pcb::installRouter(true);
        pcb::uigraph_enterRouteMode(pcb::ModeRoute);
        *installed = 0;
        for (size_t k = 0; k < conns.size(); ++k) {
            if (k == 2)
                movePart(2, spec.grid);
            if (forgetEachTime)
                pcb::PadBandsForget(0);
            *installed += route(conns[k]) == 3;
        }
        std::vector<std::vector<uint8_t>> records;
        for (const int32_t id : conns) {
            std::vector<uint8_t> r(ConnRec::bufferSize);
            ConnGet(id, r.data());
            r.resize(size_t(ConnRec::sizeFor(getField(r.data(), ConnRec::cornerCount))));
            records.push_back(r);
        }
        return records;
    }
    // Moves the component up by dy through the edit store, as an editor does; the router follows.
    void movePart(int comp, int32_t dy) {
        AltPush();
        uint8_t c[CompRec::size];
        AltGet(DbKind::Comp, comp, c);
        setField(c, CompRec::y, getField(c, CompRec::y) + dy);
        AltPut(DbKind::Comp, comp, 0, c);
        host->command(30050);
        AltPop(1);
        ASSERT_EQ(pcb::UrObjValidate(0), 1) << pcb::routerMessage();
    }
};

TEST_F(PadBands, KeptBandsRouteAsBandsMadeAfresh) {
    int keptInstalled = 0, freshInstalled = 0;
    const auto kept = routeLattice(false, &keptInstalled);
    const auto fresh = routeLattice(true, &freshInstalled);
    EXPECT_GT(keptInstalled, 3) << "the lattice routes";
    EXPECT_EQ(keptInstalled, freshInstalled);
    ASSERT_EQ(kept.size(), fresh.size());
    for (size_t k = 0; k < kept.size(); ++k)
        EXPECT_EQ(kept[k], fresh[k]) << "connection " << k + 1;
}

} // namespace
} // namespace routetest
