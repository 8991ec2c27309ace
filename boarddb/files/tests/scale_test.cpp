// Rescaling and moving the whole design.
#include "files_fixture.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/rescale.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <cstddef>
#include <sstream>

namespace files_test {
namespace {

using FilesScale = FilesDb;

// A one-pad footprint on a small round pad, and a component of it at (x, y).
int32_t place(const char* name, int32_t x, int32_t y) {
    if (SymFind("DOT") == 0) {
        std::vector<uint8_t> t(ThruRec::size);
        setField(t.data(), ThruRec::name, int32_t(NameCreate("DOTPAD")));
        setBox(element(t.data(), ThruRec::pads, 1), ThruPad::extents, {100, 100, 100, 100});
        setField(element(t.data(), ThruRec::pads, 1), ThruPad::shape, ThruShapeRound);
        const int32_t thru = ThruCreate();
        ThruPut(thru, t.data());
        std::vector<uint8_t> f(static_cast<size_t>(SymRec::sizeFor(1)));
        setField(f.data(), SymRec::name, int32_t(NameCreate("DOT")));
        setField(f.data(), SymRec::padCount, int16_t(1));
        setField(element(f.data(), SymRec::pads, 0), SymPad::pinName, int32_t(NameCreate("1")));
        setField(element(f.data(), SymRec::pads, 0), SymPad::padstack, int16_t(thru));
        SymPut(SymCreate(), f.data());
    }
    uint8_t c[CompRec::size] = {};
    setField(c, CompRec::name, int32_t(NameCreate(name)));
    setField(c, CompRec::footprint, int16_t(SymFind("DOT")));
    setField(c, CompRec::x, x);
    setField(c, CompRec::y, y);
    const int32_t id = CompCreate();
    CompPut(id, c);
    return id;
}

std::pair<int32_t, int32_t> at(int32_t comp) {
    uint8_t c[CompRec::size];
    CompGet(comp, c);
    return {getField(c, CompRec::x), getField(c, CompRec::y)};
}

TEST_F(FilesScale, LengthsRoundAwayFromZeroAndTheMissingValueStays) {
    uint8_t lev[LevRec::size];
    LevGet(1, lev);
    const int32_t lengths[4] = {25, -3, 3, LevRec::lengthUnset};
    for (int32_t i = 0; i < 4; ++i)
        setField(lev, LevRec::length(i), lengths[i]);
    LevPut(1, lev);
    const auto lengthsNow = [] {
        uint8_t r[LevRec::size];
        LevGet(1, r);
        return std::vector<int32_t>{getField(r, LevRec::length(0)), getField(r, LevRec::length(1)),
                                    getField(r, LevRec::length(2)), getField(r, LevRec::length(3))};
    };
    EXPECT_EQ(DbScale(2, 0, 0), 1);
    EXPECT_EQ(lengthsNow(), (std::vector<int32_t>{50, -6, 6, LevRec::lengthUnset}));
    DbScale(0.5, 0, 0);
    DbScale(0.5, 0, 0);
    EXPECT_EQ(lengthsNow(), (std::vector<int32_t>{12, -1, 1, LevRec::lengthUnset}))
        << "1.5 + 0.4999 truncates to 1";
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.resolution, 30);
    EXPECT_EQ(h.stateWord & 0xC, 0xC) << "doubled, then halved";
    EXPECT_EQ(h.scaledValue988, 2);
}

TEST_F(FilesScale, AMoveShiftsTheBoardAndNotWhatFootprintsOwn) {
    const int32_t u1 = place("U1", 100, 200);
    DbRec before;
    DbGet(&before);
    EXPECT_EQ(DbScale(1, 10, -20), 1);
    EXPECT_EQ(at(u1), (std::pair<int32_t, int32_t>{110, 180}));
    std::vector<uint8_t> fp(static_cast<size_t>(SymRec::bufferSize));
    SymGet(SymFind("DOT"), fp.data());
    EXPECT_EQ(getField(element(fp.data(), SymRec::pads, 0), SymPad::x), 0)
        << "pads are relative to the footprint";
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.boardShift[0], before.boardShift[0] + 10);
    EXPECT_EQ(h.boardShift[1], before.boardShift[1] - 20);
    EXPECT_EQ(h.minX, 110 - 100) << "the extents follow the moved component";
    EXPECT_EQ(h.resolution, before.resolution);
    EXPECT_EQ(h.modified, before.modified) << "a move alone does not mark the design modified";

    DbScale(1, 0, 0);
    DbGet(&h);
    EXPECT_EQ(at(u1), (std::pair<int32_t, int32_t>{110, 180}));
    EXPECT_EQ(h.minX, DbNoValue) << "the header step empties the extents and no put widens them";
}

TEST_F(FilesScale, ShiftMovesADesignIntoTheWorkspaceOnItsGrid) {
    DbShift(); // an empty design: nothing to do
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.boardShift[0], 0);

    const int32_t u1 = place("U1", -50000, 12345);
    DbShift();
    DbGet(&h);
    const int32_t w = 67108863, g = 6000; // workspace half-size; common grid of routing and placement grids
    EXPECT_LE(h.minX, w / 512) << "the lower left corner comes near the workspace's";
    EXPECT_GT(h.minX, w / 512 - g);
    EXPECT_EQ((at(u1).first + 50000) % g, 0) << "the design moved by whole common grids";
    EXPECT_EQ(h.datumX % g, 0) << "the grid origin is on the common grid";
    EXPECT_EQ(h.boardShift[0], at(u1).first + 50000);
    const DbRec settled = h;
    DbShift();
    DbGet(&h);
    EXPECT_EQ(h.boardShift[0], settled.boardShift[0]) << "a design in place does not move again";
    EXPECT_EQ(h.boardShift[1], settled.boardShift[1]);
}

TEST_F(FilesScale, ADesignTooLargeIsHalvedWhileTheUnitCountAllows) {
    place("LEFT", 0, 0);
    place("RIGHT", 130000000, 0);
    DbShift();
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.resolution, 30) << "60 halves once; 30 would give the odd 15";
    EXPECT_EQ(h.gridDiv % 2, 0);
}

// A board of two routed nets (U1 to U2, U3 to U4, side by side) inside its outline, and a trace
// keep-out of 1000 by 1000 units at (keepX, keepY), made first so that it is the design's first
// obstacle.
void routedBoardWithKeepout(int32_t keepX, int32_t keepY) {
    const auto obstacle = [](uint8_t kind, uint8_t layer, std::vector<std::pair<int32_t, int32_t>> corners) {
        std::vector<uint8_t> o(ObsRec::bufferSize);
        setField(o.data(), ObsRec::obsKind, kind);
        setField(o.data(), ObsRec::layer, layer);
        setField(o.data(), ObsRec::net, ObsRec::noNet);
        setField(o.data(), ObsRec::cornerCount, int16_t(corners.size()));
        for (size_t i = 0; i < corners.size(); ++i) {
            setField(element(o.data(), ObsRec::corners, int32_t(i)), ObsCorner::x, corners[i].first);
            setField(element(o.data(), ObsRec::corners, int32_t(i)), ObsCorner::y, corners[i].second);
        }
        ObsPut(ObsCreate(), o.data());
    };
    obstacle(ObsKindTraceKeepout, 1,
             {{keepX, keepY}, {keepX + 1000, keepY}, {keepX + 1000, keepY + 1000}, {keepX, keepY + 1000}});
    obstacle(ObsKindBoardOutline, 0, {{0, 0}, {40000, 0}, {40000, 50000}, {0, 50000}});
    for (const int32_t y : {20000, 30000}) {
        const int32_t from = place(y == 20000 ? "U1" : "U3", 10000, y), to = place(y == 20000 ? "U2" : "U4", 30000, y);
        uint8_t n[NetRec::size] = {};
        const int32_t net = NetCreate();
        NetGet(net, n);
        setField(n, NetRec::name, int32_t(NameCreate(y == 20000 ? "A" : "B")));
        NetPut(net, n);
        std::vector<uint8_t> c(size_t(ConnRec::sizeFor(3)));
        setField(c.data(), ConnRec::fromComp, int16_t(from));
        setField(c.data(), ConnRec::fromPin, int16_t(1));
        setField(c.data(), ConnRec::toComp, int16_t(to));
        setField(c.data(), ConnRec::toPin, int16_t(1));
        setField(c.data(), ConnRec::net, int16_t(net));
        setField(c.data(), ConnRec::cornerCount, int16_t(3));
        for (int32_t i = 0; i < 3; ++i) {
            uint8_t* k = element(c.data(), ConnRec::corners, i);
            setField(k, ConnCorner::x, 10000 + 10000 * i);
            setField(k, ConnCorner::y, y);
            if (i < 2) {
                setField(k, ConnCorner::width, 500);
                setField(k, ConnCorner::layer, uint8_t(1));
            }
        }
        ConnPut(ConnCreate(), c.data());
    }
}

// What copper_whole.py, which knows only the record layouts, says of a board file.
std::string copperOf(const std::string& file) {
    const tsn::test::ToolResult r = tsn::test::runTool(
        {tsn::test::pythonProgram(), (tsn::test::sourceDir() / "copper_whole.py").string(), file});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
}

// The keep-out's distance from the outline in x and y, read off copper_whole.py's output.
std::pair<int64_t, int64_t> keepoutFromOutline(const std::string& copper) {
    std::istringstream in(copper);
    std::string line, word;
    int64_t ox = 0, oy = 0, kx = 0, ky = 0;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        f >> word;
        if (word == "outline")
            f >> ox >> oy;
        else if (word == "keepout")
            f >> kx >> ky;
    }
    return {kx - ox, ky - oy};
}

// A design whose keep-out lies at the edge of the board's reach is moved, shrunk where a move
// alone would carry it beyond, as one: every connection still ends on its pads inside the
// outline, and the keep-out keeps its distance from the board (in the new units).
TEST_F(FilesScale, ADesignReachingTheEdgeOfTheRangeMovesWhole) {
    TSN_REQUIRE_PYTHON("shapely");
    const struct {
        const char* what;
        int32_t x, y;
    } cases[] = {
        {"beyond the left, further than a move can carry the board", -1073741000, 0},
        {"beyond the left, as far as a move can carry the board", -1073000000, 0},
        {"at the top of the range", 0, 1073740000},
        {"at the right of the range", 1073740000, 0},
        {"at the bottom left corner of the range", -1073741000, -1073741000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CreateDatabase("edge.qel");
        DbInit();
        routedBoardWithKeepout(c.x, c.y);
        ASSERT_EQ(DbSave(path("edge.qel").c_str(), DbSaveDesign), 1) << layoutLog();
        DbRec h;
        DbGet(&h);
        const std::string copper = copperOf(path("edge.qel"));
        EXPECT_EQ(copper.substr(0, copper.find('\n')), "ends off their pads 0, segments off the board 0, shorts 0");
        const double f = double(h.resolution) / 60;
        const auto [dx, dy] = keepoutFromOutline(copper);
        EXPECT_NEAR(double(dx), c.x * f, 2) << copper;
        EXPECT_NEAR(double(dy), c.y * f, 2) << copper;
        ASSERT_EQ(DbLoad(path("edge.qel").c_str(), DbLoadDesign), 1) << layoutLog();
        DeleteActiveDatabase();
    }
}

// Every record of the kinds a move changes, and the header's place fields.
std::vector<std::vector<uint8_t>> designImage() {
    DbRec h;
    DbGet(&h);
    std::vector<std::vector<uint8_t>> out;
    for (const int32_t kind : {DbKind::Comp, DbKind::Obs})
        for (int32_t id = 1, n = kind == DbKind::Comp ? h.compCount : h.obsCount; id <= n; ++id)
            out.push_back(fetch(kind, id));
    std::vector<uint8_t> c(ConnRec::bufferSize);
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, c.data());
        out.emplace_back(c.begin(), c.begin() + ConnRec::sizeFor(getField(c.data(), ConnRec::cornerCount)));
    }
    const int32_t place[] = {h.datumX, h.datumY, h.boardShift[0], h.boardShift[1], h.resolution};
    out.emplace_back(reinterpret_cast<const uint8_t*>(place), reinterpret_cast<const uint8_t*>(place + 5));
    return out;
}

// A move or rescale that would carry any part of the design beyond the board's reach moves none
// of it: a component's put would refuse it and keep it where it was, apart from its copper.
TEST_F(FilesScale, AScaleThatWouldCarryPartOfTheDesignBeyondReachMovesNothing) {
    const struct {
        const char* what;
        int32_t x, y; // of the keep-out
        double f;
        int32_t dx, dy;
    } cases[] = {
        {"a move past the right edge", 1073000000, 0, 1, 1000000, 0},
        {"a move past the bottom edge", 0, -1073000000, 1, 0, -1000000},
        {"doubling", 600000000, 0, 2, 0, 0},
        {"a move that carries the board, not the keep-out, beyond", -1073000000, 0, 1, 1073720000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CreateDatabase("scaled.qel");
        DbInit();
        routedBoardWithKeepout(c.x, c.y);
        const auto before = designImage();
        EXPECT_EQ(DbScale(c.f, c.dx, c.dy), 0);
        EXPECT_TRUE(designImage() == before) << "nothing moved";
        EXPECT_NE(layoutLog().find("The design was not moved: part of it would lie beyond the board's reach"),
                  std::string::npos);
        DeleteActiveDatabase();
    }
    CreateDatabase("scaled.qel");
    DbInit();
    routedBoardWithKeepout(-1000, 0);
    EXPECT_EQ(DbScale(1, 1000, 0), 1) << "a move within reach moves";
}

// A design the repair can bring into the workspace only by carrying part of it beyond the
// board's reach (its unit count allows no shrinking) is neither saved nor opened, with the
// reason in the log; it stays whole where it stood. A corner at the very end of the 32-bit
// range, which no file holds but a put does, moves nothing either and wraps nothing.
TEST_F(FilesScale, ADesignThatCannotBeMovedWholeIsNeitherSavedNorOpened) {
    const auto unshrinkable = [] {
        DbRec h;
        DbGet(&h);
        h.resolution = 30; // half of it is odd
        h.inchesPerBase = 1.0 / 30000;
        DbPut(&h);
    };
    unshrinkable();
    routedBoardWithKeepout(-1000, 0);
    const std::string good = path("whole.qel");
    ASSERT_EQ(DbSave(good.c_str(), DbSaveDesign), 1) << layoutLog();
    const std::string saved = fileBytes(good);

    const std::string refusal = "cannot be moved into the workspace whole";
    for (const int32_t far : {-1073741000, INT32_MIN}) {
        SCOPED_TRACE(far);
        CreateDatabase("far.qel");
        DbInit();
        unshrinkable();
        routedBoardWithKeepout(0, 0);
        uint8_t o[ObsRec::bufferSize];
        ObsGet(1, o);
        for (int32_t i = 0; i < 4; ++i)
            setField(element(o, ObsRec::corners, i), ObsCorner::x, i == 1 || i == 2 ? far + 1000 : far);
        ObsPut(1, o);
        const auto before = designImage();
        EXPECT_EQ(DbSave(good.c_str(), DbSaveDesign), 0);
        EXPECT_TRUE(fileBytes(good) == saved) << "the file keeps what it had";
        const std::string log = layoutLog();
        const size_t line = log.rfind("Error saving file:");
        ASSERT_NE(line, std::string::npos) << log;
        EXPECT_NE(log.find(refusal, line), std::string::npos) << log.substr(line);
        EXPECT_TRUE(designImage() == before) << "the design stays whole where it stood";
        DeleteActiveDatabase();
    }

    // The same design in a file: its keep-out (the first obstacle) moved out to the edge.
    std::string far = saved;
    size_t at = 0;
    for (;;) {
        const auto kind = int16_t(tsn::test::getU16(far.data(), at));
        if (kind == DbKind::Obs)
            break;
        at += 4 + tsn::test::getU16(far.data(), at + 2);
    }
    const auto put = [&](size_t offset, int32_t v) { tsn::test::putU32(far.data(), at + 4 + offset, uint32_t(v)); };
    for (int32_t i = 0; i < 4; ++i)
        put(size_t(ObsRec::corners.at(i)) + size_t(ObsCorner::x.offset), i == 1 || i == 2 ? -1073740000 : -1073741000);
    put(size_t(ObsRec::extents.left().offset), -1073741000);
    put(size_t(ObsRec::extents.right().offset), -1073740000);
    tsn::test::writeFile(path("far.qel"), far);
    CreateDatabase("open.qel");
    DbInit();
    EXPECT_EQ(DbLoad(path("far.qel").c_str(), DbLoadDesign), 0);
    const std::string log = layoutLog();
    const size_t line = log.rfind("Error loading file:");
    ASSERT_NE(line, std::string::npos) << log;
    EXPECT_NE(log.find(refusal, line), std::string::npos) << log.substr(line);
}

} // namespace
} // namespace files_test
