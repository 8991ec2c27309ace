/*
 * Builds small boards in a temporary folder and reads them back for the board edit tests. SetUp
 * binds the database library once per process and gives each test a fresh host; newDesign then
 * creates the board and footprint that the part, net and connection helpers build on. Those
 * helpers write records straight to the database, outside any edit level, while hold puts existing
 * records into a level as an edit would. TearDown closes what is still open before the editing
 * hooks and the host go away.
 */
#include "board_fixture.h"

#include "board_generator.h"

#include "pcb/preferences.h"
#include "pcb/program_ini.h"

#include "boarddb/args.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/lang.h"
#include "boarddb/layers.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

namespace boardtest {

using namespace boarddb;

namespace {

// The static initialiser runs once, and its result is remembered: if binding fails, the assertion
// fails again in each later test. The work folder is static too, so it outlasts the individual
// tests that share the library.
void bindBoardDb() {
    static const bool bound = [] {
        static tsn::test::TempDir work("pcb-board-edit-work-");
        SetWorkFolder(work.path().c_str());
        ParseArgs("");
        LangInit("LAYOUT.CTL");
        return DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "board edit tests") == 1;
    }();
    ASSERT_TRUE(bound);
}

} // namespace

// Preferences are reset and the settings file is pointed into the test's own folder before the
// host is created, so one test's settings don't carry over to the next.
void BoardFixture::SetUp() {
    bindBoardDb();
    pcb::setProgramIniPath(dir.path() / "NimbPCB.ini");
    pcb::preferences() = pcb::Preferences{};
    host = std::make_unique<pcb::EngineHost>();
    pcb::installEditing(true);
    pcb::installBoardEditing(true);
}

// Undoes SetUp in reverse: the edit levels are dropped first, while the editing hooks and the host
// still exist.
void BoardFixture::TearDown() {
    if (designOpened) // a test that opened no design has no database to close edits in
        pcb::edit::popAll(0);
    pcb::installBoardEditing(false);
    pcb::installEditing(false);
    host.reset();
    pcb::setProgramIniPath({});
}

// The header announces two padstacks before DbInit runs, and the two LevCreate calls then give the
// board two layers.
void BoardFixture::createDatabase(const std::filesystem::path& path) {
    CreateDatabase(path.string().c_str());
    DbRec h;
    DbGet(&h);
    h.viaPadstackCount = 2;
    h.padstackCount = 2;
    DbPut(&h);
    DbInit();
    LevCreate();
    LevCreate();
}

// Must run before part, which uses the footprint made here: two pads, at x = 0 and x = 1000.
// Setting designOpened lets TearDown close edit levels. The extents reach 50000 units either side
// of the origin, so tests can use negative coordinates.
void BoardFixture::newDesign() {
    createDatabase(dir.path() / "board.qel");
    designOpened = true;
    DbRec h;
    DbGet(&h);
    h.minX = h.minY = -50000;
    h.maxX = h.maxY = 50000;
    h.visMinX = h.visMinY = -50000;
    h.visMaxX = h.visMaxY = 50000;
    h.initialised = 1;
    DbPut(&h);
    footprint = pcbgen::addFootprint("R2", {{0, 0, 1}, {1000, 0, 1}});
    host->window().mode = pcb::ModeArtwork;
    host->command(pcb::cmd::ModeStart);
}

// The record starts zeroed, so fields not set here, such as the kind flags, stay 0.
int BoardFixture::part(const std::string& name, int32_t x, int32_t y) {
    uint8_t c[CompRec::size] = {};
    setField(c, CompRec::name, int32_t(NameCreate(name.c_str())));
    setField(c, CompRec::x, x);
    setField(c, CompRec::y, y);
    setField(c, CompRec::footprint, int16_t(footprint));
    const int32_t id = CompCreate();
    CompPut(id, c);
    return id;
}

// Three parts stand 5000 apart in a column. Net N runs through their first pins, from a to b on
// layer 1 and from b to c on layer 2. Net M joins the second pins of a and b with layer 0 corners
// only, and pin 2 of c stays without a connection.
void ChainFixture::chainBoard(const char* first, const char* second, const char* third) {
    newDesign();
    a = part(first, 0, 0);
    b = part(second, 0, 5000);
    c = part(third, 0, 10000);
    n = net("N");
    m = net("M");
    conn(n, a, 1, b, 1, {{0, 0, 1}, {0, 2500, 1}, {0, 5000, 0}});
    conn(n, b, 1, c, 1, {{0, 5000, 2}, {0, 7500, 2}, {0, 10000, 0}});
    conn(m, a, 2, b, 2, {{1000, 0, 0}, {1000, 5000, 0}});
}

// The new record is read back before it is changed, so what NetCreate put in the other fields
// survives. A mask of -1 sets every layer bit.
int BoardFixture::net(const std::string& name) {
    uint8_t r[NetRec::size];
    const int32_t id = NetCreate();
    NetGet(id, r);
    setField(r, NetRec::name, int32_t(NameCreate(name.c_str())));
    setField(r, NetRec::layerMask, int32_t(-1));
    NetPut(id, r);
    return id;
}

// Corners are stored in the order given and are not checked against the pins' positions, so the
// caller must make the ends meet the pads.
int BoardFixture::conn(int n, int fromComp, int fromPin, int toComp, int toPin, const std::vector<Corner>& corners) {
    std::vector<uint8_t> r(ConnRec::bufferSize, 0);
    setField(r.data(), ConnRec::net, int16_t(n));
    setField(r.data(), ConnRec::fromComp, int16_t(fromComp));
    setField(r.data(), ConnRec::fromPin, int16_t(fromPin));
    setField(r.data(), ConnRec::toComp, int16_t(toComp));
    setField(r.data(), ConnRec::toPin, int16_t(toPin));
    setField(r.data(), ConnRec::cornerCount, int16_t(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i) {
        uint8_t* e = element(r.data(), ConnRec::corners, int32_t(i));
        setField(e, ConnCorner::x, corners[i].x);
        setField(e, ConnCorner::y, corners[i].y);
        setField(e, ConnCorner::layer, uint8_t(corners[i].layer));
        setField(e, ConnCorner::flags, corners[i].flags);
        // A corner on layer 0 gets no width. In a path such as {0, 0, 1}, {0, 2500, 1}, {0, 5000,
        // 0} the first two corners are 100 wide and the last is 0.
        setField(e, ConnCorner::width, corners[i].layer ? 100 : 0);
    }
    const int32_t id = ConnCreate();
    ConnPut(id, r.data());
    return id;
}

// The pad is looked up through the component's record, not through the footprint's id.
int32_t BoardFixture::padX(int comp, int pin) {
    std::vector<uint8_t> c(UnionBufferSize), p(SymPad::size);
    CompGet(comp, c.data());
    SymGetPad(c.data(), pin, p.data());
    return getField(p.data(), SymPad::x);
}

int32_t BoardFixture::padY(int comp, int pin) {
    std::vector<uint8_t> c(UnionBufferSize), p(SymPad::size);
    CompGet(comp, c.data());
    SymGetPad(c.data(), pin, p.data());
    return getField(p.data(), SymPad::y);
}

// Returns the connections in id order; n of 0 or less takes those of all nets. The views are
// copies, so they keep the old state after later edits and can be compared with a new call.
std::vector<ConnView> BoardFixture::conns(int n) {
    std::vector<ConnView> out;
    DbRec h;
    DbGet(&h);
    std::vector<uint8_t> r(ConnRec::bufferSize);
    for (int id = 1; id <= h.connCount; ++id) {
        ConnGet(id, r.data());
        const int cn = getField(r.data(), ConnRec::net);
        if (n > 0 && cn != n)
            continue;
        ConnView v{id, cn, getField(r.data(), ConnRec::fromComp), getField(r.data(), ConnRec::fromPin),
                   getField(r.data(), ConnRec::toComp), getField(r.data(), ConnRec::toPin), {}};
        for (int i = 0; i < getField(r.data(), ConnRec::cornerCount); ++i) {
            const uint8_t* e = element(r.data(), ConnRec::corners, i);
            v.corners.push_back({getField(e, ConnCorner::x), getField(e, ConnCorner::y), getField(e, ConnCorner::layer),
                                 getField(e, ConnCorner::flags)});
        }
        out.push_back(v);
    }
    return out;
}

// Puts unchanged copies into the current edit level, opening one only if none is open. The level
// is left open for the test to work on. The buffer has the union size because the kind is up to
// the caller.
void BoardFixture::hold(int kind, const std::vector<int>& ids) {
    if (AltGetDepth() == 0)
        AltPush();
    std::vector<uint8_t> r(UnionBufferSize);
    for (const int id : ids) {
        AltGet(kind, id, r.data());
        AltPut(kind, id, 0, r.data());
    }
}

// Saving goes through the host and can shift the whole design, so coordinates read earlier may no
// longer match afterwards. Each call overwrites the same file. The checks are non-fatal, so the
// tool's output is returned even when it fails.
std::string BoardFixture::savedPinGroups() {
    const auto path = dir.path() / "saved.qel";
    EXPECT_EQ(host->save(path.string()), 1) << host->lastMessage();
    const auto r = tsn::test::runTool({tsn::test::pythonProgram(),
                                       (tsn::test::projectDir() / "layout/board_edit/tests/pin_groups.py").string(),
                                       path.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
}

} // namespace boardtest
