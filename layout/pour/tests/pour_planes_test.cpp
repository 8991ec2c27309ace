// Plane layers with pours on them: which copper a pad joins, pins that reach their plane through
// routes, and the thermal-relief tables.
#include "board_generator.h"
#include "engine_fixture.h"

#include "pcb/connectivity.h"
#include "pcb/pour_fill.h"
#include "pcb/pour_planes.h"
#include "pcb/subnets.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/union_access.h"

namespace {

using namespace boarddb;

// Every test gets the same generated board, because its size and seed are fixed, and works in one
// order: change the records, run SubnetMarkAll, then ask the engine. The marking has to follow the
// last change to pours or routes, since the regions, subnets and thermals the tests query are
// worked out from the stored records.
class PourPlanes : public pcbtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        setBatch(true);
        pcb::PourInstallServices();
        pcbgen::BoardShape shape;
        shape.components = 100;
        shape.seed = 5;
        board = pcbgen::generateBoard(shape);
        // The header is read once, after generation and before a test adds its own pour, so its
        // extents and counts describe the generated board alone.
        DbGet(&h);
    }
    void TearDown() override {
        // The thermal tables and the plane services outlive a single test unless dropped here, and
        // both go before the base fixture takes down the database beneath them.
        pcb::GeoThermClose();
        pcb::setPlaneServices(nullptr);
        EngineFixture::TearDown();
    }
    // A pour of the net on the plane layer over the rectangle.
    void planePour(int32_t net, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
        const int32_t id = UnionCreate(DbKind::Obs);
        // The defaults go in first, so that the fields set below replace them and the rest keep
        // valid values.
        DbDefault(DbKind::Obs, o.data(), id);
        setField(o.data(), ObsRec::obsKind, ObsKindCopperPour);
        setField(o.data(), ObsRec::layer, uint8_t(board.planeLayer));
        setField(o.data(), ObsRec::net, int16_t(net));
        setField(o.data(), ObsRec::width, 600);
        // The outline is closed by repeating its first point, so a rectangle has five corners and
        // cornerCount includes the repeated one.
        const int32_t pts[5][2] = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}};
        setField(o.data(), ObsRec::cornerCount, int16_t(5));
        for (int k = 0; k < 5; ++k) {
            setField(element(o.data(), ObsRec::corners, k), ObsCorner::x, pts[k][0]);
            setField(element(o.data(), ObsRec::corners, k), ObsCorner::y, pts[k][1]);
        }
        UnionPut(DbKind::Obs, id, o.data());
    }
    // Copies of all the connection records as stored now. The buffers start zeroed, so two
    // snapshots can be compared byte for byte even past the part that a record fills.
    std::vector<std::vector<uint8_t>> connections() {
        std::vector<std::vector<uint8_t>> all;
        // Connection ids start at 1 and the vector at 0: element k holds connection k + 1.
        for (int32_t id = 1; id <= h.connCount; ++id) {
            std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
            ConnGet(id, c.data());
            all.push_back(c);
        }
        return all;
    }
    pcbgen::Board board;
    DbRec h{};
};

TEST_F(PourPlanes, PadsJoinThePlaneOrThePourThatHoldsThem) {
    // The pour starts 200000 units beyond the design's extents, so nothing generated lies under
    // it. Even the "outside" cases at x - 50000 are still 150000 units clear of the board.
    const int32_t x = h.maxX + 200000, y = h.maxY + 200000;
    const int32_t other = 2;
    planePour(other, x, y, x + 100000, y + 100000);
    ASSERT_EQ(pcb::SubnetMarkAll(), 0);
    // One region is asserted before element 0 is read below.
    ASSERT_EQ(pcb::PlaneRegionList(board.planeLayer).size(), 1u);
    const int32_t through = ThruFind("PAD60");
    ASSERT_GT(through, 0);
    const int32_t bit = pcb::LevBit(board.planeLayer);
    const int32_t regionSubnet = pcb::PlaneRegionList(board.planeLayer)[0].subnet;
    const int32_t planeSubnet = pcb::planeLayers()[size_t(board.planeLayer)].subnet;
    // `layers` is the mask expected back and `subnet` the subnet expected with it. A pad that
    // joins nothing expects 0 for both. The cases at x + 500 put the pad's centre inside the pour
    // but so near its left edge that the pad crosses the outline, and then neither net may
    // connect.
    struct Case {
        const char* what;
        int32_t x, y, net, layers, subnet;
    } cases[] = {
        {"the pour's net inside it", x + 50000, y + 50000, other, bit, regionSubnet},
        {"the plane's net inside the pour", x + 50000, y + 50000, board.groundNet, 0, 0},
        {"the plane's net outside", x - 50000, y + 50000, board.groundNet, bit, planeSubnet},
        {"another net outside", x - 50000, y + 50000, other, 0, 0},
        {"the pour's net across its outline", x + 500, y + 50000, other, 0, 0},
        {"the plane's net across the outline", x + 500, y + 50000, board.groundNet, 0, 0},
    };
    for (const Case& c : cases) {
        // Reset for each case, so a subnet left by the previous one cannot satisfy the check.
        int32_t subnet = 0;
        EXPECT_EQ(pcb::PadPlaneLayers(c.x, c.y, through, c.net, -1, &subnet), c.layers) << c.what;
        EXPECT_EQ(subnet, c.subnet) << c.what;
    }
}

TEST_F(PourPlanes, ViasOfAPoursNetOnThePlaneJoinThePoursSubnet) {
    // A pour of another net over the whole plane layer: its vias join it, ground vias no longer
    // join the ground plane there.
    const int32_t net = 2;
    // The rectangle passes the design's extents by 1000 units on each side, so no via comes near
    // its outline.
    planePour(net, h.minX - 1000, h.minY - 1000, h.maxX + 1000, h.maxY + 1000);
    ASSERT_EQ(pcb::SubnetMarkAll(), 0);
    ASSERT_EQ(pcb::PlaneRegionList(board.planeLayer).size(), 1u);
    // Subnets are compared by their roots, because subnets that have been joined may still carry
    // different numbers of their own.
    const int32_t region = pcb::SubnetRoot(pcb::PlaneRegionList(board.planeLayer)[0].subnet);
    const int32_t plane = pcb::SubnetRoot(pcb::planeLayers()[size_t(board.planeLayer)].subnet);
    int joined = 0, ground = 0;
    const auto all = connections();
    for (size_t c = 0; c < all.size(); ++c) {
        const int32_t n = getField(all[c].data(), ConnRec::net);
        for (int i = 0; i < getField(all[c].data(), ConnRec::cornerCount); ++i) {
            // Corners without a via, or with another padstack, say nothing about the plane layer
            // here.
            if (getField(element(all[c].data(), ConnRec::corners, i), ConnCorner::via) != board.viaPadstack)
                continue;
            // The connection id is the vector index plus one, while the corner index stays
            // zero-based.
            const int32_t root = pcb::SubnetRoot(pcb::connCornerSubnet(int32_t(c + 1), i));
            if (n == net) {
                EXPECT_EQ(root, region) << "connection " << c + 1;
                ++joined;
            } else if (n == board.groundNet) {
                // A ground via may belong to any subnet of its routes, so the check is only that
                // it is not the plane's.
                EXPECT_NE(root, plane) << "connection " << c + 1;
                ++ground;
            }
        }
    }
    // Without at least one via of either net the loop would pass having checked nothing.
    EXPECT_GT(joined + ground, 0);
}

TEST_F(PourPlanes, PinsReachThePlaneThroughRoutesWithoutChangingTheDesign) {
    ASSERT_EQ(pcb::SubnetMarkAll(), 0);
    // Taken after SubnetMarkAll, so whatever the marking writes is in both snapshots and only the
    // queries below can make them differ.
    const auto before = connections();
    // Each ground pin is counted once: direct when its own pad touches the plane, routed when only
    // its connections lead there, none otherwise. A surface pad with mask 0 for which
    // PinReachesPlane gives 1 counts as routed.
    int direct = 0, routed = 0, none = 0;
    for (int32_t comp = 1; comp <= h.compCount; ++comp) {
        uint8_t c[CompRec::size];
        CompGet(comp, c);
        for (int32_t pin = 1; pin <= SymPads(getField(c, CompRec::footprint)); ++pin) {
            if (pcb::SubnetPinNet(comp, pin) != board.groundNet)
                continue;
            uint8_t pad[SymPad::size];
            SymGetPad(c, pin, pad);
            // Only the mask matters here, so no subnet is asked for.
            const bool own = pcb::PadPlaneLayers(getField(pad, SymPad::x), getField(pad, SymPad::y),
                                                 getField(pad, SymPad::padstack), board.groundNet, -1, nullptr) != 0;
            const int reaches = pcb::PinReachesPlane(comp, pin, board.groundNet);
            // A pad on the plane must be reported as reaching it, whether or not it has routes.
            if (own) {
                EXPECT_EQ(reaches, 1);
            }
            (own ? direct : reaches ? routed : none) += 1;
        }
    }
    EXPECT_GT(direct, 0);
    EXPECT_GT(routed, 0) << "some surface pads reach the plane through their routes";
    EXPECT_GT(none, 0) << "unrouted surface pads do not";
    EXPECT_EQ(connections(), before) << "no connection was reversed or marked";
}

TEST_F(PourPlanes, ThermalTablesMatchViasByTheirOwnPadstack) {
    ASSERT_EQ(pcb::SubnetMarkAll(), 0);
    // The tables are built for the plane layer's bit alone, which is what the last lookup of this
    // test relies on.
    ASSERT_EQ(pcb::GeoThermInit(pcb::LevBit(board.planeLayer)), 1);
    // A via of the ground net on the plane.
    int32_t vx = 0, vy = 0, via = 0;
    // There is no early exit, so the last matching via is the one tested.
    for (const auto& c : connections()) {
        if (getField(c.data(), ConnRec::net) != board.groundNet)
            continue;
        for (int i = 0; i < getField(c.data(), ConnRec::cornerCount); ++i) {
            const uint8_t* k = element(c.data(), ConnRec::corners, i);
            if (getField(k, ConnCorner::via) == board.viaPadstack) {
                vx = getField(k, ConnCorner::x), vy = getField(k, ConnCorner::y), via = board.viaPadstack;
            }
        }
    }
    ASSERT_NE(via, 0);
    EXPECT_EQ(pcb::GeoThermViaMarked(via, vx, vy), 1);
    EXPECT_NE(pcb::GeoThermViaSubnet(via, vx, vy), 0);
    // Setting one more bit gives a different number that contains all the bits of the real one: 5
    // would become 21. The assertion after it fails if the bit was already set, since both lookups
    // would then use the same padstack.
    const int32_t sharingBits = via | 0x10;
    ASSERT_NE(sharingBits, via);
    EXPECT_EQ(pcb::GeoThermViaMarked(sharingBits, vx, vy), 0) << "a padstack sharing bits is another padstack";
    // Each group of routed ground pads has its thermal.
    int thermals = 0;
    for (int32_t comp = 1; comp <= h.compCount; ++comp)
        for (int32_t pin = 1; pin <= 16; ++pin) {
            int32_t net = 0, subnet = 0;
            thermals += pcb::GeoThermLookup(comp, pin, board.planeLayer, &net, &subnet);
        }
    EXPECT_GT(thermals, 0);
    int32_t net = 0, subnet = 0;
    EXPECT_EQ(pcb::GeoThermLookup(1, 1, 1, &net, &subnet), 0) << "a layer outside the mask";
}

// Gives the component a package of its footprint's pins, pin `preferred` marked as the one the
// package prefers for the plane (pin kind bit 0x10).
void givePackage(int32_t comp, int32_t preferred) {
    // The whole record is read and later put back, so only the package field changes.
    uint8_t c[CompRec::size];
    CompGet(comp, c);
    const int32_t pins = SymPads(getField(c, CompRec::footprint));
    std::vector<uint8_t> p(size_t{PackRec::bufferSize});
    const int32_t id = PackCreate();
    // The name is built from the component number, so each component gets a package of its own:
    // component 12 gets PK12.
    setField(p.data(), PackRec::name, int32_t(NameCreate(("PK" + std::to_string(comp)).c_str())));
    setField(p.data(), PackRec::pinCount, int16_t(pins));
    // Pins count from 1 and their elements from 0. With 3 preferred, the element at index 2 gets
    // 0x10 and the others 0.
    for (int32_t pin = 1; pin <= pins; ++pin) {
        uint8_t* k = element(p.data(), PackRec::pins, pin - 1);
        setField(k, PackPin::pinName, int32_t(NameCreate(std::to_string(pin).c_str())));
        setField(k, PackPin::pinKind, uint8_t(pin == preferred ? 0x10 : 0));
    }
    // The package is stored before the component refers to it.
    PackPut(id, p.data());
    setField(c, CompRec::package, int16_t(id));
    CompPut(comp, c);
}

// In a group of routed pads that none marks, the package's preferred pin carries the thermal: the
// pad chosen without a preference loses it to the pad at the other end of its route when that
// pad's package pin prefers it. The ground routes lose their via marks, so that no via joins a
// group to the plane and each group of routed pads chooses its thermal pad.
TEST_F(PourPlanes, ThePackagesPreferredPinCarriesTheGroupsThermal) {
    for (int32_t id = 1; id <= h.connCount; ++id) {
        std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
        ConnGet(id, c.data());
        if (getField(c.data(), ConnRec::net) != board.groundNet)
            continue;
        for (int i = 0; i < getField(c.data(), ConnRec::cornerCount); ++i)
            setField(element(c.data(), ConnRec::corners, i), ConnCorner::via, int16_t(0));
        ConnPut(id, c.data());
    }
    ASSERT_EQ(pcb::SubnetMarkAll(), 0);
    ASSERT_EQ(pcb::GeoThermInit(pcb::LevBit(board.planeLayer)), 1);
    // Answers from the tables as last built, so the same pin can give another answer after
    // GeoThermInit runs again.
    auto thermal = [&](int32_t comp, int32_t pin) {
        int32_t net = 0, subnet = 0;
        return pcb::GeoThermLookup(comp, pin, board.planeLayer, &net, &subnet) == 1;
    };
    auto onPlane = [&](int32_t comp, int32_t pin, int32_t net) {
        uint8_t c[CompRec::size], pad[SymPad::size];
        CompGet(comp, c);
        SymGetPad(c, pin, pad);
        return pcb::PadPlaneLayers(getField(pad, SymPad::x), getField(pad, SymPad::y), getField(pad, SymPad::padstack),
                                   net, -1, nullptr) != 0;
    };
    auto hasPackage = [](int32_t comp) {
        uint8_t c[CompRec::size];
        CompGet(comp, c);
        return getField(c, CompRec::package) != 0;
    };
    int moved = 0, tried = 0;
    // The loop walks a snapshot, which stays valid because givePackage changes only packages and
    // components.
    for (const auto& c : connections()) {
        const int32_t net = getField(c.data(), ConnRec::net), n = getField(c.data(), ConnRec::cornerCount);
        int32_t ends[2][2] = {{getField(c.data(), ConnRec::fromComp), getField(c.data(), ConnRec::fromPin)},
                              {getField(c.data(), ConnRec::toComp), getField(c.data(), ConnRec::toPin)}};
        // Every corner but the last must have a layer, as the last starts no segment. Layers 1, 1,
        // 0 count as routed; 1, 0, 0 do not.
        bool routed = n >= 2;
        for (int i = 0; i + 1 < n; ++i)
            routed = routed && getField(element(c.data(), ConnRec::corners, i), ConnCorner::layer) != 0;
        if (!routed || ends[0][0] < 1 || ends[1][0] < 1 || ends[0][0] == ends[1][0])
            continue;
        // Puts the end that has the thermal first. If both ends have one, the test below drops the
        // pair.
        if (thermal(ends[1][0], ends[1][1]))
            std::swap(ends[0], ends[1]);
        const int32_t* chosen = ends[0];
        const int32_t* other = ends[1];
        // The counter comes last in the condition, so it rises only for pairs that passed every
        // other test, and at most 20 of them get a package. A component that already has a package
        // is left alone, which keeps an earlier preference intact.
        if (!thermal(chosen[0], chosen[1]) || thermal(other[0], other[1]) || !onPlane(other[0], other[1], net) ||
            hasPackage(other[0]) || ++tried > 20)
            continue;
        givePackage(other[0], other[1]);
        // The thermal pads are chosen while the tables are built, so the new preference shows only
        // after a rebuild.
        ASSERT_EQ(pcb::GeoThermInit(pcb::LevBit(board.planeLayer)), 1);
        // A single group need not follow, for instance when it has further pads, so the test asks
        // for at least one move overall.
        if (thermal(other[0], other[1])) {
            ++moved;
            EXPECT_FALSE(thermal(chosen[0], chosen[1])) << "one thermal for the group";
        }
    }
    EXPECT_GT(moved, 0) << "no group's thermal followed its package's preference (" << tried << " tried)";
}

} // namespace
