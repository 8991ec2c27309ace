// The batch's automatic pin swap on a routed board: the tracks at the pins it exchanges are taken
// up where they reach the pads they leave, so that the saved board has no copper of one net on
// a pad of another (checked by shapely on the saved file); the rest of the routes stays.
#include "placement_fixture.h"

#include "pcb/placement/batch_place.h"

#include "boarddb/args.h"
#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/record_kinds.h"

#include <map>
#include <sstream>

namespace placetest {
namespace {

using namespace boarddb;
namespace pl = pcb::placement;

// Gives the connection a route through the points (mils), each segment on the layer.
void routeConn(int32_t id, const std::vector<std::pair<int32_t, int32_t>>& points, uint8_t layer) {
    std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
    ConnGet(id, c.data());
    setField(c.data(), ConnRec::cornerCount, int16_t(points.size()));
    for (size_t k = 0; k < points.size(); ++k) {
        uint8_t* e = element(c.data(), ConnRec::corners, int(k));
        std::fill(e, e + ConnCorner::size, uint8_t(0));
        setField(e, ConnCorner::x, points[k].first * kMil);
        setField(e, ConnCorner::y, points[k].second * kMil);
        const bool last = k + 1 == points.size();
        setField(e, ConnCorner::layer, uint8_t(last ? 0 : layer));
        setField(e, ConnCorner::width, last ? 0 : 10 * kMil);
    }
    ConnPut(id, c.data());
}

struct Verdict {
    std::vector<std::string> faults;
    std::map<std::string, std::pair<int, int>> nets; // routed segments, unrouted connections
    std::string output;
};

Verdict checkSaved(const std::filesystem::path& board) {
    const auto run =
        tsn::test::runTool({tsn::test::pythonProgram(),
                            (tsn::test::sourceDir() / "swapped_copper_check.py").string(), board.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    Verdict v{{}, {}, run.output};
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream w(line);
        std::string word, name, routed, unrouted;
        w >> word;
        int r = 0, u = 0;
        if (word == "fault")
            v.faults.push_back(line);
        else if (word == "net" && w >> name >> routed >> r >> unrouted >> u)
            v.nets[name] = {r, u};
    }
    return v;
}

class RoutedPinSwap : public PlacementFixture {};

// R1's pins 1 and 2 are equivalent; its connections to R2 cross: R1.1 to R2.2 on layer 1, up off
// the pad and round R2; R1.2 to R2.1 on layer 2, off the pad diagonally, up and on to R2. A third
// net joins R3 and R4 far away. A track left at its old pad either stays on that pad (now the
// other net's) or, its end dragged to the new pad, runs straight across the old one.
TEST_F(RoutedPinSwap, TheExchangedPinsKeepNoCopperOfTheirOldNetsAndTheRestOfTheRoutesStays) {
    TSN_REQUIRE_PYTHON("shapely");
    startSmallDesign(3000, 3000);
    const int32_t fp = addFootprint("R", {{0, 0}, {0, -200}}, {-50, -250, 50, 50});
    const int32_t r1 = addComp("R1", fp, 1000, 1500), r2 = addComp("R2", fp, 1140, 1500);
    const int32_t r3 = addComp("R3", fp, 2000, 600), r4 = addComp("R4", fp, 2400, 600);
    givePackage(r1, addPackage("RES", 2, 1));
    const int32_t netA = addNet("A"), netB = addNet("B");
    routeConn(addConn(netA, r1, 1, r2, 2),
              {{1000, 1500}, {1000, 1560}, {1210, 1560}, {1210, 1300}, {1140, 1300}}, 1);
    routeConn(addConn(netB, r1, 2, r2, 1), {{1000, 1300}, {1070, 1370}, {1070, 1430}, {1140, 1500}}, 2);
    routeConn(addConn(addNet("C"), r3, 1, r4, 2), {{2000, 600}, {2200, 600}, {2400, 400}}, 1);
    const auto saved = dir.path() / "swapped.qel";
    ASSERT_EQ(DbSave((dir.path() / "routed.qel").string().c_str(), DbSaveDesign), 1);
    const Verdict before = checkSaved(dir.path() / "routed.qel");
    ASSERT_TRUE(before.faults.empty()) << before.faults.front();
    ASSERT_EQ(before.nets.at("A"), std::pair(4, 0));

    strategy({{1, pl::OpPinSwap, pl::PlacePassEnabled}});
    startHost();
    Flags['b' - 'a'] = 1;
    host->command(30174);
    runBatch();
    ASSERT_EQ(passFlags(1), pl::PlacePassEnabled | pl::PlacePassDone);
    uint8_t attr[AttrRec::size];
    ASSERT_EQ(AttrGet(AttrKeyFlagged3, DbKind::Comp, r1, 1, attr), 1) << "the swap was made";
    ASSERT_EQ(DbSave(saved.string().c_str(), DbSaveDesign), 1);

    const Verdict after = checkSaved(saved);
    EXPECT_TRUE(after.faults.empty())
        << after.faults.size() << " faults, the first: " << after.faults.front();
    // The run off the pad left goes, the rest stays; the new pin is reached unrouted.
    EXPECT_EQ(after.nets.at("A"), std::pair(3, 1)) << after.output;
    EXPECT_EQ(after.nets.at("B"), std::pair(2, 1)) << after.output;
    EXPECT_EQ(after.nets.at("C"), before.nets.at("C"));
    // The connections' ends moved: A now ends at R1.2, B at R1.1.
    for (const auto& [net, pin] : {std::pair(netA, 2), std::pair(netB, 1)}) {
        bool found = false;
        for (int32_t id = ConnCompFirst(r1); id > 0; id = ConnCompNext(r1, id)) {
            const auto* c = static_cast<const uint8_t*>(ConnGetPtr(id));
            for (const ConnEnd end : {ConnEnd::From, ConnEnd::To})
                if (getField(c, ConnRec::comp(end)) == r1 && getField(c, ConnRec::pin(end)) == pin)
                    found |= getField(c, ConnRec::net) == net;
        }
        EXPECT_TRUE(found) << "net " << net << " at R1." << pin;
    }
}

} // namespace
} // namespace placetest
