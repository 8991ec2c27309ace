/*
 * Builds small boards record by record in BoardDb and sets up and tears down the state each placer
 * test runs in. startSmallDesign comes first, since it creates the design and the padstack whose
 * id addFootprint writes into its pads. Later builders take ids that earlier ones returned:
 * footprint, then component, then connection. Positions and boxes come in as mils and are stored
 * times kMil. SetUp and TearDown bracket each test, and the engine host exists only in tests that
 * call startHost.
 */
#include "placement_fixture.h"

#include "pcb/autoroute/autorouter.h"
#include "pcb/placement/anneal.h"
#include "pcb/placement/batch_place.h"
#include "pcb/placement/comp_table.h"
#include "pcb/placement/density.h"
#include "pcb/placement/net_pairs.h"
#include "pcb/placement/placement_tree.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "route_board.h"

#include "boarddb/args.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "boarddb/padstacks.h"
#include "boarddb/ps_rec.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/strategies.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"
#include "boarddb/union_access.h"

#include <cstring>
#include <fstream>

namespace placetest {

using namespace boarddb;

void bindBoardDbOnce() {
    // The static initialiser runs once per process, so later calls only repeat the check, and a
    // failed bind fails every test on the fixture. The work folder is static too, so it outlives
    // this call.
    static const bool bound = [] {
        static tsn::test::TempDir work("pcb-placement-work-");
        SetWorkFolder(work.path().c_str());
        ParseArgs("");
        return DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "placement tests") == 1;
    }();
    ASSERT_TRUE(bound);
}

void releasePlacer() {
    pcb::placement::PlaceClose();
    pcb::placement::PlTreeClose();
    pcb::placement::PairClose();
    pcb::placement::DensityFree();
}

namespace {

int32_t padstackId = 0;

// Fills elements 1 and 2, one for each routing layer, and leaves element 0 zero. All four extents
// hold the radius, so 12 mils gives 720 in each and a pad 24 mils across.
void roundPad(int32_t id, const char* name, int32_t radius) {
    std::vector<uint8_t> r(ThruRec::size);
    setField(r.data(), ThruRec::name, routetest::nameId(name));
    for (int l = 1; l <= 2; ++l) {
        uint8_t* d = element(r.data(), ThruRec::pads, l);
        setBox(d, ThruPad::extents, {radius, radius, radius, radius});
        setField(d, ThruPad::shape, ThruShapeRound);
    }
    ThruPut(id, r.data());
}

// A rectangular obstacle with its box in mils.
int32_t putObstacle(int16_t owner, uint8_t kind, std::array<int32_t, 4> b, int32_t width, uint8_t layer) {
    // Only the box is scaled. The width goes through as given because its meaning depends on the
    // kind: addFootprint passes a height already times kMil, while a group keep-out carries a
    // plain group number.
    return putRectObstacle(owner, kind, {b[0] * kMil, b[1] * kMil, b[2] * kMil, b[3] * kMil}, width, layer);
}

} // namespace

std::string shapelyCheck(const std::filesystem::path& folder) {
    const auto file = folder / "placement.txt";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // checker opens it.
    std::ofstream(file) << describePlacement();
    // The exit code is dropped, so a caller has to judge by the text alone.
    return tsn::test::runTool({tsn::test::pythonProgram(),
                               (tsn::test::sourceDir() / "placement_check.py").string(), file.string()})
        .output;
}

void startSmallDesign(int32_t w, int32_t h) {
    routetest::startRoutingDesign("small.qel", 2);
    roundPad(1, "VIA24", 12 * kMil);
    padstackId = ThruCreate();
    roundPad(padstackId, "PAD24", 12 * kMil);
    DbRec d;
    // Read, change and write back, so the other fields of the design's record are kept. Both grids
    // become 25 * 60 = 1500 base units.
    DbGet(&d);
    d.gridDiv = 25 * kMil;
    d.placeGrid[0] = d.placeGrid[1] = 25 * kMil;
    d.backupAfterPass = 0;
    DbPut(&d);
    if (w > 0)
        addBoardObstacle(ObsKindBoardOutline, {0, 0, w, h});
}

int32_t addFootprint(const std::string& name, const std::vector<std::pair<int32_t, int32_t>>& pads,
                     std::array<int32_t, 4> outline, int32_t height) {
    const int32_t n = int32_t(pads.size());
    std::vector<uint8_t> r(size_t(SymRec::sizeFor(n)));
    setField(r.data(), SymRec::name, routetest::nameId(name));
    setField(r.data(), SymRec::padCount, int16_t(n));
    for (int32_t i = 0; i < n; ++i) {
        uint8_t* p = element(r.data(), SymRec::pads, i);
        setField(p, SymPad::pinName, routetest::nameId(std::to_string(i + 1)));
        setField(p, SymPad::x, pads[size_t(i)].first * kMil);
        setField(p, SymPad::y, pads[size_t(i)].second * kMil);
        setField(p, SymPad::padstack, int16_t(padstackId));
    }
    const int32_t id = SymCreate();
    SymPut(id, r.data());
    // An all-zero outline gives a footprint without a place outline. Otherwise the obstacle
    // follows SymCreate because it needs the footprint's id as its owner, and the height travels
    // in its width field: 100 mils is stored as 6000.
    if (outline != std::array<int32_t, 4>{})
        putObstacle(int16_t(id), ObsKindComponentOutline, outline, height * kMil, 0);
    return id;
}

int32_t addComp(const std::string& name, int32_t footprint, int32_t x, int32_t y, uint16_t state,
                int16_t group) {
    uint8_t c[CompRec::size] = {};
    setField(c, CompRec::name, routetest::nameId(name));
    setField(c, CompRec::footprint, int16_t(footprint));
    setField(c, CompRec::x, x * kMil);
    setField(c, CompRec::y, y * kMil);
    setField(c, CompRec::state, state);
    setField(c, CompRec::group, group);
    const int32_t id = CompCreate();
    CompPut(id, c);
    return id;
}

int32_t addNet(const std::string& name) {
    const int32_t id = routetest::newNet(name);
    uint8_t r[NetRec::size];
    NetGet(id, r);
    setField(r, NetRec::weight, uint8_t(50));
    NetPut(id, r);
    return id;
}

// Both components must be stored already, since each corner is read from the pad SymGetPad finds
// through the component's record. The two corners make one straight line and are not updated here
// if a component moves later.
int32_t addConn(int32_t net, int32_t a, int32_t pa, int32_t b, int32_t pb) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    setField(r.data(), ConnRec::fromComp, int16_t(a));
    setField(r.data(), ConnRec::fromPin, int16_t(pa));
    setField(r.data(), ConnRec::toComp, int16_t(b));
    setField(r.data(), ConnRec::toPin, int16_t(pb));
    setField(r.data(), ConnRec::net, int16_t(net));
    setField(r.data(), ConnRec::cornerCount, int16_t(2));
    uint8_t ca[CompRec::size], cb[CompRec::size], pad[SymPad::size];
    CompGet(a, ca);
    CompGet(b, cb);
    SymGetPad(ca, pa, pad);
    setField(element(r.data(), ConnRec::corners, 0), ConnCorner::x, getField(pad, SymPad::x));
    setField(element(r.data(), ConnRec::corners, 0), ConnCorner::y, getField(pad, SymPad::y));
    SymGetPad(cb, pb, pad);
    setField(element(r.data(), ConnRec::corners, 1), ConnCorner::x, getField(pad, SymPad::x));
    setField(element(r.data(), ConnRec::corners, 1), ConnCorner::y, getField(pad, SymPad::y));
    const int32_t id = ConnCreate();
    ConnPut(id, r.data());
    return id;
}

int32_t addPackage(const std::string& name, int pins, int16_t swapGroup) {
    std::vector<uint8_t> p(size_t(PackRec::sizeFor(pins)));
    setField(p.data(), PackRec::name, routetest::nameId(name));
    setField(p.data(), PackRec::pinCount, int16_t(pins));
    for (int i = 0; i < pins; ++i) {
        uint8_t* pin = element(p.data(), PackRec::pins, i);
        setField(pin, PackPin::gateName, routetest::nameId("A"));
        setField(pin, PackPin::pinName, routetest::nameId(std::to_string(i + 1)));
        setField(pin, PackPin::pinGroup, swapGroup);
    }
    const int32_t id = PackCreate();
    PackPut(id, p.data());
    return id;
}

void givePackage(int32_t comp, int32_t package) {
    // This is compRecord's shared buffer, so it is changed and stored before another call can
    // refill it.
    uint8_t* c = compRecord(comp);
    setField(c, CompRec::package, int16_t(package));
    CompPut(comp, c);
}

void strategy(const std::vector<PassSpec>& passes) {
    uint8_t ps[PsRec::size];
    PsGet(ps);
    // Clears the flags of passes 1 to passCount - 1 and leaves their other settings alone. It runs
    // before the list is applied, so only listed passes end up with flags, and a pass listed twice
    // keeps the later entry.
    for (int i = 1; i < PsRec::passCount; ++i)
        setField(ps, fieldAt<int16_t>(PsRec::passFlags, i), int16_t(0));
    for (const PassSpec& p : passes) {
        setField(ps, fieldAt<int16_t>(PsRec::methods, p.pass), p.operation);
        setField(ps, fieldAt<int16_t>(PsRec::passFlags, p.pass), p.flags);
        setField(ps, fieldAt<int16_t>(PsRec::attempts, p.pass), p.attempts);
        setField(ps, fieldAt<int16_t>(PsRec::iterations, p.pass), p.iterations);
        setField(ps, fieldAt<int16_t>(PsRec::further, p.pass), p.clusters);
    }
    PsPut(ps);
}

int16_t passFlags(int pass) {
    uint8_t ps[PsRec::size];
    PsGet(ps);
    return getField(ps, fieldAt<int16_t>(PsRec::passFlags, pass));
}

int32_t addBoardObstacle(uint8_t kind, std::array<int32_t, 4> box, int32_t width, uint8_t layer) {
    return putObstacle(0, kind, box, width, layer);
}

void openEdit() {
    AltPush();
    DbRec h;
    DbGet(&h);
    // Covers the components that exist now; one added afterwards is not entered in the level, so
    // build the board first.
    for (int32_t c = 1; c <= h.compCount; ++c) {
        uint8_t r[CompRec::size];
        AltGet(DbKind::Comp, c, r);
        AltPut(DbKind::Comp, c, 0, r);
    }
}

// One static buffer serves all calls, compX, compY and compState included, so a pointer held
// across any of them then shows the other component. Changes reach the database only through
// CompPut.
uint8_t* compRecord(int32_t comp) {
    static uint8_t c[CompRec::size];
    CompGet(comp, c);
    return c;
}

// In base units: a component added at x = 1000 mils reads back as 60000.
int32_t compX(int32_t comp) {
    return getField(compRecord(comp), CompRec::x);
}

int32_t compY(int32_t comp) {
    return getField(compRecord(comp), CompRec::y);
}

uint16_t compState(int32_t comp) {
    return getField(compRecord(comp), CompRec::state);
}

void PlacementFixture::SetUp() {
    bindBoardDbOnce();
    // Every test starts from the random sequence a fresh program starts with.
    pcb::placement::plRandSeed(1);
    pcb::setProgramIniPath(dir.path() / "NimbPCB.ini");
    std::memset(Flags, 0, 26);
}

// The order matters: the engine's hooks and the placement services come off while the host still
// exists, and the placer's tables are released before the design is deleted. Flags is global, so
// it is cleared here as well as in SetUp.
void PlacementFixture::TearDown() {
    if (host) {
        pcb::engine().idleStep = nullptr;
        pcb::engine().toolCallback = nullptr;
        pcb::placement::installPlacement(false);
        host.reset();
    }
    releasePlacer();
    pcb::setProgramIniPath({});
    DeleteActiveDatabase();
    std::memset(Flags, 0, 26);
}

void PlacementFixture::startHost() {
    host = std::make_unique<pcb::EngineHost>();
    host->tickStep = 500;
    pcb::placement::installPlacement(true);
}

// Needs startHost first, as the host is dereferenced unchecked.
int PlacementFixture::runBatch() {
    return pcb::runBatch(*host, 10000);
}

} // namespace placetest
