// The block tool through the engine window's gestures on generated boards and the flow's board:
// a box makes the block, a drag moves it, a command turns it, a click drops it; the saved board
// is read by a reader of our own outside the suite and checked with networkx (the pins each net
// joins stay joined and no connection joins two nets) and shapely (the copper taken into the
// block is the copper moved; a locked component in the box is left where it was).
#include "edit_fixture.h"

#include "board_generator.h"

#include "pcb/drc/drc_driver.h"
#include "pcb/edit/block_tool.h"

#include "boarddb/blocks.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/design_files.h"
#include "boarddb/footprints.h"
#include "boarddb/geometry.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/sym_rec.h"
#include "pcb/minimize_connections.h"

#include <random>
#include <sstream>

namespace edittest {
namespace {

using namespace boarddb;

constexpr int32_t Cell = 400 * 60;

struct BlockToolTest : EditFixture {
    // A generated board saved and opened as a designer would.
    std::string generated(uint64_t seed, int components) {
        pcbgen::BoardShape shape;
        shape.components = components;
        shape.seed = seed;
        shape.routedShare = 0.7;
        shape.gapShare = 0.2;
        pcbgen::newGeneratedBoard(shape);
        const std::string path = (dir.path() / ("gen" + std::to_string(seed) + ".qel")).string();
        EXPECT_EQ(DbSave(path.c_str(), 0), 1);
        DeleteActiveDatabase();
        return path;
    }
    std::string saveAs(const char* name) {
        const std::string path = (dir.path() / name).string();
        EXPECT_EQ(host->save(path), 1) << host->lastMessage();
        return path;
    }
    // A block made with a box from `a` to `b`, moved by `d`, turned `turns` times and dropped.
    void moveBlock(Point a, Point b, Point d, int turns) {
        tool(pcb::tool::Block);
        drag(a, b);
        ASSERT_EQ(depth(), 1) << host->lastMessage();
        const Point from{b.x, b.y};
        drag(from, {from.x + d.x, from.y + d.y});
        for (int i = 0; i < turns; ++i)
            command(30224);
        click(b.x + d.x + 1000, b.y + d.y + 1000);
        ASSERT_EQ(depth(), 0);
    }
};

// The Python check of a block move: `before` and `after` board files, the box, the master's
// origin c, the offset d and the quarter turns.
const char* const checkScript = R"PY(
import json, math, sys
sys.path.insert(0, sys.argv[1])
import board_records, networkx
from shapely.geometry import LineString, MultiLineString, Point, box
from shapely.ops import unary_union
args = json.loads(sys.stdin.read())
before, after = board_records.read(args["before"]), board_records.read(args["after"])
x1, y1, x2, y2 = args["box"]
cx, cy = args["c"]
dx, dy = args["d"]
turns = args["turns"] % 4
region = box(x1, y1, x2, y2)

def turn(x, y):
    x, y = x - cx, y - cy
    for _ in range(turns):
        x, y = -y, x
    return x + cx + dx, y + cy + dy

problems = []
# Pins joined per net, by the connections (routed or not): the same before and after.
def joined(board):
    graphs, net_of = {}, {}
    for c in board["conns"]:
        g = graphs.setdefault(c["net"], networkx.Graph())
        ends = [tuple(c["from"]), tuple(c["to"])]
        for e in ends:
            if e[0] > 0:
                g.add_node(e)
                if net_of.setdefault(e, c["net"]) != c["net"]:
                    problems.append("pin %s on nets %d and %d" % (e, net_of[e], c["net"]))
        if ends[0][0] > 0 and ends[1][0] > 0:
            g.add_edge(*ends)
    return {n: sorted(sorted(comp) for comp in networkx.connected_components(g)) for n, g in graphs.items()}
jb, ja = joined(before), joined(after)
for net, groups in jb.items():
    pins_before = set(p for grp in groups for p in grp)
    pins_after = set(p for grp in ja.get(net, []) for p in grp)
    if pins_before != pins_after:
        problems.append("net %d pins %s became %s" % (net, sorted(pins_before), sorted(pins_after)))
    for grp in groups:
        owner = [i for i, g in enumerate(ja.get(net, [])) if set(map(tuple, grp)) <= set(map(tuple, g))]
        if not owner:
            problems.append("net %d lost the joint of %s" % (net, grp))

# Components: those with a pad in the box (their origins stand for them here) moved by the
# block's transform, the others unchanged.
moved_names = set(args["moved"])
bc = {c["name"]: c for c in before["comps"]}
for c in after["comps"]:
    b = bc.get(c["name"])
    if b is None:
        problems.append("new component " + c["name"])
        continue
    want = turn(b["x"], b["y"]) if c["name"] in moved_names else (b["x"], b["y"])
    if (c["x"], c["y"]) != want:
        problems.append("%s at %s, expected %s" % (c["name"], (c["x"], c["y"]), want))

# Routed copper: the runs that touch the box move with the block, the others stay.
def runs(board):
    out = []
    for c in board["conns"]:
        k = c["corners"]
        run = []
        for i in range(len(k) - 1):
            if k[i]["layer"]:
                run.append(((k[i]["x"], k[i]["y"]), (k[i + 1]["x"], k[i + 1]["y"])))
            elif run:
                out.append(run)
                run = []
        if run:
            out.append(run)
    return out
def lines(segments):
    segs = [s for s in segments if s[0] != s[1]]
    return unary_union(MultiLineString(segs)) if segs else MultiLineString([])
expected = []
for run in runs(before):
    touches = any(region.intersects(LineString(s)) for s in run)
    for a, b in run:
        expected.append((turn(*a), turn(*b)) if touches else (a, b))
got = [s for run in runs(after) for s in run]
diff = lines(expected).symmetric_difference(lines(got)).length
if diff > 1e-6:
    problems.append("routed copper differs by %.1f" % diff)
print("\n".join(problems) if problems else "ok")
)PY";

std::string checkMove(const std::string& before, const std::string& after, Point a, Point b, Point c, Point d,
                      int turns, const std::vector<std::string>& moved) {
    std::ostringstream in;
    in << "{\"before\": \"" << before << "\", \"after\": \"" << after << "\", \"box\": [" << a.x << ", "
       << a.y << ", " << b.x << ", " << b.y << "], \"c\": [" << c.x << ", " << c.y << "], \"d\": [" << d.x
       << ", " << d.y << "], \"turns\": " << turns << ", \"moved\": [";
    for (size_t i = 0; i < moved.size(); ++i)
        in << (i ? ", " : "") << "\"" << moved[i] << "\"";
    in << "]}";
    const auto r = tsn::test::runTool({tsn::test::pythonProgram(), "-c", checkScript,
                                       (tsn::test::projectDir() / "layout/edit/tests").string()},
                                      in.str());
    return r.output;
}

// The components with a pad inside the box.
std::vector<std::string> componentsIn(Point a, Point b) {
    std::vector<std::string> names;
    const DbRec h = designHeader();
    uint8_t c[CompRec::size];
    for (int id = 1; id <= h.compCount; ++id) {
        CompGet(id, c);
        const int fp = getField(c, CompRec::footprint);
        for (int p = 1; p <= SymPads(fp); ++p) {
            uint8_t pad[SymPad::size];
            SymGetPad(c, p, pad);
            const int32_t x = getField(pad, SymPad::x), y = getField(pad, SymPad::y);
            if (x >= a.x && x <= b.x && y >= a.y && y <= b.y) {
                names.emplace_back(NameStr(getField(c, CompRec::name)));
                break;
            }
        }
    }
    return names;
}

TEST_F(BlockToolTest, RandomBlockMovesKeepEveryNetJoinedMoveTheCopperTheyTakeAndLeaveLockedPartsBehind) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    std::mt19937 rng(76);
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        const std::string before = generated(seed, 16);
        // The spacing check's count before the move: moving a block into free space adds none.
        openCopy(before, "checked.qel");
        pcb::DrcCheckSpacingAll();
        const int markersBefore = designHeader().errorCount;
        openCopy(before, "moved.qel");
        fineGrids();
        makeView();
        // A box over some of the 4 x 4 components, moved past the board and turned.
        const int32_t i = int32_t(rng() % 3), j = int32_t(rng() % 3);
        const Point a{Cell * (1 + i) - Cell / 3, Cell * (1 + j) - Cell / 3};
        const Point b{a.x + Cell + Cell / 2, a.y + Cell / 2 + int32_t(rng() % 3) * Cell / 2};
        const Point d{6 * Cell + int32_t(rng() % 7) * 100, int32_t(rng() % 5) * Cell};
        const int turns = int(rng() % 4);
        std::vector<std::string> moved = componentsIn(a, b);
        ASSERT_FALSE(moved.empty());
        // On odd seeds one component in the box is locked: left out of the block, it stays.
        if (seed % 2 == 1 && moved.size() > 1) {
            uint8_t c[CompRec::size];
            for (int id = 1; id <= designHeader().compCount; ++id) {
                CompGet(id, c);
                if (NameStr(getField(c, CompRec::name)) != moved.front())
                    continue;
                setField(c, CompRec::state, uint16_t(getField(c, CompRec::state) | CompStateLocked));
                CompPut(id, c);
            }
            moved.erase(moved.begin());
        }
        moveBlock(a, b, d, turns);
        const std::string after = saveAs("moved.qel");
        EXPECT_EQ(checkMove(before, after, a, b, b, d, turns, moved), "ok\n");
        pcb::DrcCheckSpacingAll();
        EXPECT_LE(designHeader().errorCount, markersBefore);
    }
}

// Block membership: with a block held, a Shift click on a component outside it takes it in and
// one on a member takes that member out; the drop moves the members only.
TEST_F(BlockToolTest, AShiftClickTakesAPartIntoTheHeldBlockAndAnotherTakesAMemberOut) {
    openCopy(generated(11, 16), "members.qel");
    fineGrids();
    makeView();
    uint8_t c[CompRec::size];
    const auto place = [&](int id) {
        CompGet(id, c);
        return Point{getField(c, CompRec::x), getField(c, CompRec::y)};
    };
    const int count = designHeader().compCount;
    std::vector<Point> before;
    for (int id = 1; id <= count; ++id)
        before.push_back(place(id));
    const Point first = before[0], second = before[1];
    const Point a{first.x - Cell / 3, first.y - Cell / 3}, b{first.x + Cell / 3, first.y + Cell / 3};
    tool(pcb::tool::Block);
    drag(a, b);
    ASSERT_EQ(depth(), 1) << host->lastMessage();
    shiftClick(second.x, second.y);
    shiftClick(first.x, first.y);
    const Point d{5 * Cell, 100};
    drag(b, {b.x + d.x, b.y + d.y});
    click(b.x + d.x + 1000, b.y + d.y + 1000);
    ASSERT_EQ(depth(), 0);
    for (int id = 1; id <= count; ++id) {
        const Point want = id == 2 ? Point{second.x + d.x, second.y + d.y} : before[size_t(id - 1)];
        EXPECT_EQ(place(id), want) << "component " << id;
    }
}

// Records of a saved board as JSON, read outside the suite; board places (not those relative to
// an owning part) moved by (dx, dy).
std::string recordsOf(const std::string& path, int32_t dx = 0, int32_t dy = 0) {
    const char* script =
        "import json, sys\nsys.path.insert(0, sys.argv[1])\nimport board_records\n"
        "r = board_records.read(sys.argv[2])\n"
        "dx, dy = int(sys.argv[3]), int(sys.argv[4])\n"
        "def move(p):\n    p['x'] += dx\n    p['y'] += dy\n"
        "for c in r['comps']:\n    move(c)\n"
        "for c in r['conns']:\n    [move(k) for k in c['corners']]\n"
        "for o in r['obs']:\n    [move(k) for k in o['corners'] if o['owner'] == 0]\n"
        "for t in r['texts']:\n    move(t) if t['owner'] == 0 else None\n"
        "print(json.dumps({k: r[k] for k in ('comps', 'conns', 'obs', 'texts')}, sort_keys=True))\n";
    const auto r = tsn::test::runTool({tsn::test::pythonProgram(), "-c", script,
                                       (tsn::test::projectDir() / "layout/edit/tests").string(), path,
                                       std::to_string(dx), std::to_string(dy)});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
}

// The record file reader of BoardDb's own tests accepts the file (framing, lengths, names).
void expectReadable(const std::string& path) {
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "boarddb/files/tests/record_fixture.py").string(), "decode", path});
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

void routeConnection(int net, std::pair<int, int> from, std::pair<int, int> to,
                     const std::vector<Point>& path) {
    std::vector<pcbgen::Corner> corners;
    for (size_t i = 0; i < path.size(); ++i)
        corners.push_back(
            {path[i].x, path[i].y, i + 1 < path.size() ? 1 : 0, 0, i + 1 < path.size() ? 600 : 0});
    // The unrouted connection between the two pins is replaced by the routed one.
    const DbRec h = designHeader();
    std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
    for (int id = 1; id <= h.connCount; ++id) {
        ConnGet(id, c.data());
        if (getField(c.data(), ConnRec::fromComp) == from.first &&
            getField(c.data(), ConnRec::fromPin) == from.second &&
            getField(c.data(), ConnRec::toComp) == to.first &&
            getField(c.data(), ConnRec::toPin) == to.second) {
            ConnDelete(id);
            break;
        }
    }
    pcbgen::addConnection(net, int16_t(from.first), int16_t(from.second), int16_t(to.first),
                          int16_t(to.second), corners);
}

Point offsetOfR3() {
    uint8_t c[CompRec::size];
    CompGet(CompFind("R3"), c);
    return {getField(c, CompRec::x), getField(c, CompRec::y)};
}

TEST_F(BlockToolTest, AFlowBoardSessionEqualsTheSameEditThroughTheDatabaseAndUndoesAndRedoes) {
    TSN_REQUIRE_PYTHON();
    openCopy(TSN_FLOW_BOARD_PLACED, "base.qel");
    fineGrids();
    // The board as loaded may sit elsewhere than in its file: the places below are from R3.
    Point o = offsetOfR3();
    const auto at = [&](int32_t x, int32_t y) { return Point{o.x + x, o.y + y}; };
    // Copper in the block: R3 to R4 straight, R4 to C2 leaving the block; a detail shape.
    routeConnection(4, {6, 2}, {7, 1}, {at(9000, 0), at(21000, 0)});
    routeConnection(3, {7, 2}, {2, 1},
                    {at(39000, 0), at(39000, -15000), at(24000, -15000), at(24000, -24000)});
    addObstacle(ObsKindDetail, 1, {at(13000, 5000), at(18000, 7000), at(23000, 5000)});
    const std::string base = saveAs("base.qel");
    const std::string baseRecords = recordsOf(base);

    // The session starts from the board as saved, as the database's edit below does.
    openCopy(base, "session.qel");
    makeView();
    o = offsetOfR3();
    const Point a = at(-17000, -10000), b = at(46000, 10000), d{40000, -20000};
    const auto placeOfJ1 = [] {
        uint8_t c[CompRec::size];
        CompGet(CompFind("J1"), c);
        return Point{getField(c, CompRec::x), getField(c, CompRec::y)};
    };
    const Point j0 = placeOfJ1(); // outside the block
    moveBlock(a, b, d, 1);
    const std::string toolFile = saveAs("tool.qel");
    expectReadable(toolFile);
    const std::string toolRecords = recordsOf(toolFile);
    EXPECT_NE(toolRecords, baseRecords);
    // The save moved the design back into the workspace when the block left it.
    const Point shift{placeOfJ1().x - j0.x, placeOfJ1().y - j0.y};

    // One undo takes the whole block operation back, in the frame the save left; a second one
    // brings it again.
    undo();
    EXPECT_EQ(recordsOf(saveAs("undone.qel")), recordsOf(base, shift.x, shift.y));
    undo();
    EXPECT_EQ(recordsOf(saveAs("redone.qel")), toolRecords);

    // The same edit through the database's block functions on the board before the session.
    view.reset();
    openCopy(base, "api.qel");
    makeView();
    ASSERT_EQ(offsetOfR3(), o);
    AltPushUndoFile(0);
    AltPush();
    const int master = BlockCreateMasterFP();
    uint8_t m[CompRec::size];
    AltGet(DbKind::Comp, master, m);
    setField(m, CompRec::x, b.x);
    setField(m, CompRec::y, b.y);
    AltPut(DbKind::Comp, master, 0, m);
    const int boundary =
        addObstacle(ObsKindBlockBorder, 0, {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}, {a.x, a.y}}, 0);
    ASSERT_EQ(BlockCreate(boundary, pcb::blockDrawConnection, pcb::blockPickValid, 0, 0, 0), 1);
    std::vector<uint8_t> border(size_t{ObsRec::bufferSize});
    AltGet(DbKind::Obs, boundary, border.data());
    AltView v{};
    const int32_t pos = AltPut(DbKind::Obs, boundary, 0, border.data());
    std::vector<uint8_t> rec = pcb::edit::load(pos, &v);
    v.flags |= kAltViewDelete;
    AltStore(&v, rec.data());
    for (const auto& e : pcb::edit::entries()) {
        if (e.view.kind != DbKind::Comp || (e.view.flags & (kAltViewDelete | kAltViewInBlock)))
            continue;
        AltView cv{};
        std::vector<uint8_t> c = pcb::edit::load(e.position, &cv);
        int32_t x = getField(c.data(), CompRec::x) + d.x - (b.x + d.x),
                y = getField(c.data(), CompRec::y) + d.y - (b.y + d.y);
        ArcRotate(&x, &y, 5400);
        setField(c.data(), CompRec::x, x + b.x + d.x);
        setField(c.data(), CompRec::y, y + b.y + d.y);
        setField(c.data(), CompRec::rotation,
                 int16_t((getField(c.data(), CompRec::rotation) + 5400) % 21600));
        AltStore(&cv, c.data());
    }
    ASSERT_EQ(BlockRevert(), 1);
    const int reconnected = pcb::MinimizeConnections();
    pcb::blockMergeUnrouted();
    const std::vector<int> nets = pcb::blockNetsHeld();
    while (AltGetDepth() > 0)
        AltPop(1);
    AltPush();
    BlockRemoveMasterFP();
    AltPop(1);
    if (reconnected > 0) {
        AltPush();
        std::vector<uint8_t> netRecord(size_t{NetRec::size});
        for (const int id : nets) {
            NetGet(id, netRecord.data());
            AltPut(DbKind::Net, id, 0, netRecord.data());
        }
        pcb::MinimizeConnections();
        AltPop(1);
    }
    AltPopUndoFile();
    EXPECT_EQ(recordsOf(saveAs("api.qel")), toolRecords);
}

} // namespace
} // namespace edittest
