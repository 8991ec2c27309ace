// Obstacles: the rules every put obeys, names, deletion and what follows it, owner lists,
// placement by a component, the kind names and the design extents.
#include "boarddb/attributes.h"
#include "boarddb/colour_rules.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/lang.h"
#include "boarddb/names.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/texts.h"
#include "boarddb/union_access.h"
#include "records_fixture.h"
#include "tsn_test/support.h"

#include <algorithm>
#include <random>
#include <string>

namespace records_test {
namespace {

struct ObsXY {
    int32_t x, y;
    int16_t flags = 0;
};

std::vector<uint8_t> newObstacle(uint8_t kind, const std::vector<ObsXY>& corners, int32_t owner = 0,
                                 uint8_t layer = 1) {
    std::vector<uint8_t> r(ObsRec::bufferSize);
    DbDefault(DbKind::Obs, r.data(), 1);
    setField(r, ObsRec::obsKind, kind);
    setField(r, ObsRec::owner, owner);
    setField(r, ObsRec::layer, layer);
    setField(r, ObsRec::width, 100);
    setField(r, ObsRec::cornerCount, int32_t(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i) {
        uint8_t* c = elementOf(r, ObsRec::corners, int32_t(i));
        setField(c, ObsCorner::x, corners[i].x);
        setField(c, ObsCorner::y, corners[i].y);
        setField(c, ObsCorner::flags, corners[i].flags);
    }
    return r;
}

// Creates and puts the obstacle; the put completes the caller's record.
int32_t addObstacle(std::vector<uint8_t>& r) {
    const int32_t id = ObsCreate();
    ObsPut(id, r.data());
    return id;
}
int32_t addObstacle(std::vector<uint8_t>&& r) {
    return addObstacle(r);
}

std::vector<uint8_t> storedObstacle(int32_t id) {
    std::vector<uint8_t> r(ObsRec::bufferSize);
    ObsGet(id, r.data());
    return r;
}

std::vector<ObsXY> obstacleCorners(const std::vector<uint8_t>& r) {
    std::vector<ObsXY> out;
    for (int32_t i = 0; i < getField(r, ObsRec::cornerCount); ++i) {
        const uint8_t* c = elementOf(r, ObsRec::corners, i);
        out.push_back({getField(c, ObsCorner::x), getField(c, ObsCorner::y), getField(c, ObsCorner::flags)});
    }
    return out;
}

const std::vector<ObsXY> kSquare{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};

void tagObstacle(int32_t id, const char* value) {
    auto a = attribute(AttrKeyUser, DbKind::Obs, id, 1);
    setField(a, AttrRec::text, int32_t(NameCreate(value)));
    AttrPut(a.data());
}

std::string obstacleTag(int32_t id) {
    std::vector<uint8_t> a(AttrRec::size);
    if (!AttrGet(AttrKeyUser, DbKind::Obs, id, 1, a.data()))
        return "";
    return NameStr(NameId(getField(a, AttrRec::text)));
}

DbBox designExtents() {
    DbRec h;
    DbGet(&h);
    return {h.minX, h.minY, h.maxX, h.maxY};
}

} // namespace

using Obstacles = RecordsDb;

TEST_F(Obstacles, OutlinesAreClosedAndKeptInTheirStorage) {
    const int32_t outline = addObstacle(newObstacle(ObsKindBoardOutline, kSquare));
    auto stored = storedObstacle(outline);
    ASSERT_EQ(getField(stored, ObsRec::cornerCount), 5);
    EXPECT_EQ(obstacleCorners(stored).back().x, 0);
    EXPECT_EQ(obstacleCorners(stored).back().y, 0);
    const void* before = ObsGetPtr(outline);
    ObsPut(outline, stored.data()); // five corners again: the same storage
    EXPECT_EQ(ObsGetPtr(outline), before);

    // An open kind stays open; with its last corner on its first it is closed.
    auto trace = newObstacle(ObsKindFreeTrace, kSquare);
    EXPECT_EQ(getField(storedObstacle(addObstacle(trace)), ObsRec::cornerCount), 4);
    EXPECT_EQ(ObsIsClosed(trace.data()), 0);
    auto loop = newObstacle(ObsKindFreeTrace, {{0, 0}, {10, 0}, {10, 10}, {0, 0}});
    EXPECT_EQ(ObsIsClosed(loop.data()), 1);

    // A keepout of 1000 open corners takes the closing corner as its 1001st.
    std::vector<ObsXY> many;
    for (int i = 0; i < ObsRec::maxCorners; ++i)
        many.push_back({i * 10, (i % 2) * 10});
    auto keepout = newObstacle(ObsKindViaKeepout, many);
    const int32_t big = addObstacle(keepout);
    EXPECT_EQ(getField(keepout, ObsRec::cornerCount), ObsRec::maxCorners + 1);
    EXPECT_EQ(getField(storedObstacle(big), ObsRec::cornerCount), ObsRec::maxCorners + 1);
}

TEST_F(Obstacles, PutCompletesTheRecord) {
    DbRec h;
    DbGet(&h);
    // A placement matrix keeps x and y sorted apart, up to the first unused entry.
    auto matrix =
        newObstacle(ObsKindPlacementMatrix, {{300, 7}, {100, 5}, {0x7FFFFFFF, 0x7FFFFFFF}, {50, 1}});
    addObstacle(matrix);
    const auto sorted = obstacleCorners(matrix);
    EXPECT_EQ((std::vector<int32_t>{sorted[0].x, sorted[1].x, sorted[2].x, sorted[3].x}),
              (std::vector<int32_t>{100, 300, 0x7FFFFFFF, 50}));
    EXPECT_EQ((std::vector<int32_t>{sorted[0].y, sorted[1].y}), (std::vector<int32_t>{5, 7}));

    // No net, the minimum width, the copper fill style; group keep-ins keep their group number.
    auto copper = newObstacle(ObsKindCopper, kSquare);
    setField(copper, ObsRec::width, 0);
    setField(copper, ObsRec::net, 0);
    addObstacle(copper);
    EXPECT_EQ(getField(copper, ObsRec::net), ObsRec::noNet);
    EXPECT_EQ(getField(copper, ObsRec::width), h.resolution);
    EXPECT_EQ(getField(copper, ObsRec::fillStyle), ObsFillStyleDefault);
    auto group = newObstacle(ObsKindGroupKeepin, kSquare);
    setField(group, ObsRec::width, 3);
    addObstacle(group);
    EXPECT_EQ(getField(group, ObsRec::width), 3);

    // Three corners P, C, P with C an arc centre become a circle; its extents grow by half
    // its width.
    auto circle = newObstacle(ObsKindCopper, {{500, 0}, {0, 0, ObsCornerCounterClockwise}, {500, 0}});
    addObstacle(circle);
    EXPECT_TRUE(getField(circle, ObsRec::flags) & ObsFlagCircle);
    EXPECT_EQ(getBox(circle.data(), ObsRec::extents), (DbBox{-550, -550, 550, 550}));

    // An arc whose ends lie at different distances from its centre becomes a corner at the
    // middle of its chord, and the log says so, naming an obstacle still to be named by its
    // unique id.
    auto bad = newObstacle(ObsKindFreeTrace, {{1000, 0}, {0, 0, ObsCornerCounterClockwise}, {0, 5000}});
    setField(bad, ObsRec::name, -1);
    addObstacle(bad);
    const auto fixed = obstacleCorners(bad);
    EXPECT_EQ(fixed[1].x, 500);
    EXPECT_EQ(fixed[1].y, 2500);
    EXPECT_EQ(fixed[1].flags & ObsCornerArc, 0);
    EXPECT_FALSE(getField(bad, ObsRec::flags) & ObsFlagArcs);
    const std::string log = tsn::test::readFile(std::filesystem::path(recordsWorkFolder()) / "layout.log");
    EXPECT_NE(log.find("Obs " + std::to_string(getField(bad, ObsRec::uid)) + ": Cannot convert arc at ["),
              std::string::npos);
    // One within three unit counts stays an arc.
    auto good = newObstacle(ObsKindFreeTrace, {{1000, 0}, {0, 0, ObsCornerCounterClockwise}, {0, 1100}});
    addObstacle(good);
    EXPECT_TRUE(getField(good, ObsRec::flags) & ObsFlagArcs);
}

TEST_F(Obstacles, NamesDeletionAndSorting) {
    for (int i = 1; i <= 10; ++i) {
        auto r = newObstacle(ObsKindDetail, kSquare);
        setField(r, ObsRec::name, int32_t(NameCreate(("O" + std::to_string(11 - i)).c_str())));
        const int32_t id = addObstacle(r);
        tagObstacle(id, std::to_string(id).c_str());
    }
    // A new obstacle named like obstacle 7 takes the name 2 x its id.
    auto twin = newObstacle(ObsKindDetail, kSquare);
    setField(twin, ObsRec::name, getField(storedObstacle(7), ObsRec::name));
    const int32_t eleven = addObstacle(twin);
    EXPECT_EQ(std::string(NameStr(NameId(getField(storedObstacle(eleven), ObsRec::name)))), "22");
    ObsDelete(eleven);

    AltPush();
    auto edited = storedObstacle(10);
    AltPut(DbKind::Obs, 10, 0, edited.data());
    ObsDelete(3);
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.obsCount, 9);
    EXPECT_EQ(obstacleTag(3), "10"); // the former obstacle 10 is obstacle 3 now
    EXPECT_EQ(obstacleTag(10), "");
    EXPECT_EQ(AltFind(DbKind::Obs, 3), 1);
    AltPop(0);

    // Sorting by name (O8 went with obstacle 3), the attributes following.
    const int32_t o1 = ObsFind("O1");
    EXPECT_EQ(o1, 3);
    EXPECT_EQ(ObsSort(o1), 1);
    EXPECT_EQ(ObsFind("O1"), 1);
    EXPECT_EQ(ObsFind("O2"), 2);
    EXPECT_EQ(ObsFind("O10"), 9);
    EXPECT_EQ(obstacleTag(1), "10");                                              // O1 was the tenth obstacle
    EXPECT_EQ(obstacleTag(addObstacle(newObstacle(ObsKindDetail, kSquare))), ""); // a new 10 starts clean
    EXPECT_EQ(ObsFindUID(getField(storedObstacle(4), ObsRec::uid)), 4);
    EXPECT_EQ(ObsFindUID(0), 0);
}

// Searches by name answer from an index that puts, renames, deletions and sorting keep: after
// random edits each name finds the lowest obstacle a scan of every record finds, and a new
// obstacle named like another is renamed exactly when a scan finds the twin.
TEST_F(Obstacles, NameSearchesMatchAScanThroughRandomEdits) {
    std::mt19937 rng(7);
    const char* names[] = {"A", "B", "C", "D", "E", "F"};
    const auto pick = [&] { return int32_t(NameCreate(names[rng() % std::size(names)])); };
    const auto scan = [](int32_t key) {
        DbRec h;
        DbGet(&h);
        for (int32_t id = 1; id <= h.obsCount; ++id)
            if (getField(storedObstacle(id), ObsRec::name) == key)
                return id;
        return 0;
    };
    for (int step = 0; step < 400; ++step) {
        DbRec h;
        DbGet(&h);
        const uint32_t roll = rng() % 10;
        if (roll < 4 || h.obsCount < 2) {
            auto r = newObstacle(ObsKindDetail, kSquare);
            const int32_t key = pick();
            setField(r, ObsRec::name, key);
            const bool twin = scan(key) != 0;
            const int32_t id = addObstacle(r);
            EXPECT_EQ(getField(storedObstacle(id), ObsRec::name) != key, twin) << "step " << step;
        } else if (roll < 7) {
            const int32_t id = 1 + int32_t(rng() % uint32_t(h.obsCount));
            auto r = storedObstacle(id);
            setField(r, ObsRec::name, pick());
            ObsPut(id, r.data());
        } else if (roll < 9) {
            ObsDelete(1 + int32_t(rng() % uint32_t(h.obsCount)));
        } else {
            ObsSort(1);
        }
        for (const char* n : names)
            ASSERT_EQ(ObsFind(n), scan(int32_t(NameFind(n)))) << n << " after step " << step;
    }
}

TEST_F(Obstacles, BoardOutlinesKindNamesAndColours) {
    addObstacle(newObstacle(ObsKindDetail, kSquare, 0, 0));
    addObstacle(newObstacle(ObsKindBoardOutline, kSquare, 0, 0));
    addObstacle(newObstacle(ObsKindBoardOutline, kSquare, 0, 1));
    EXPECT_EQ(ObsCheckBoardOutline(), 0);
    addObstacle(newObstacle(ObsKindDetail, kSquare, 0, 0));
    const int32_t second = addObstacle(newObstacle(ObsKindBoardOutline, kSquare, 0, 0));
    EXPECT_EQ(ObsCheckBoardOutline(), second);

    // Every kind is named in the catalogue, and the names the layout program lists lead back
    // to their kinds.
    char text[256];
    for (int32_t kind = 0; kind <= ObsKindOther + 1; ++kind)
        EXPECT_EQ(LangTest(ObsKindName(kind), 255, text), 1) << kind;
    for (uint8_t kind :
         {ObsKindFreeTrace, ObsKindCopper, ObsKindViaKeepout, ObsKindBoardOutline, ObsKindTraceViaKeepout,
          ObsKindDetail, ObsKindHeightKeepin, ObsKindHeightKeepout, ObsKindComponentOutline,
          ObsKindInsertionOutline, ObsKindGroupKeepin, ObsKindGroupKeepout, ObsKindCopperVoid,
          ObsKindCopperPour, ObsKindTraceKeepout, ObsKindBlockBorder})
        EXPECT_EQ(ObsKindFromNameString(LangStr(ObsKindName(kind))), kind) << LangStr(ObsKindName(kind));
    EXPECT_EQ(ObsKindFromNameString("Copper "), ObsKindOther); // compared exactly
    EXPECT_EQ(ObsKindFromNameString("Nothing like it"), ObsKindOther);

    auto detail = newObstacle(ObsKindDetail, kSquare);
    auto matrix = newObstacle(ObsKindPlacementMatrix, kSquare);
    EXPECT_EQ(ObsCalcColor(detail.data()), 0xF0000000u);
    EXPECT_EQ(ObsPickValid(detail.data()), 0);
    std::vector<uint8_t> rule(ColorRec::size);
    setField(rule, ColorRec::objectClass, ColorClassObstacle);
    setField(rule, ColorRec::subKind, ObsKindOther);
    setField(rule, ColorRec::layer, ColorRec::everyLayer);
    setField(rule, ColorRec::value, 0x00FF00u);
    UnionPut(DbKind::Color, UnionCreate(DbKind::Color), rule.data());
    EXPECT_EQ(ObsPickValid(detail.data()), 1);
    EXPECT_EQ(ObsPickValid(matrix.data()), 0);           // never a placement matrix
    EXPECT_EQ(ObsCalcColor(detail.data()), 0xF0000000u); // 255 is no layer for the colour
}

TEST_F(Obstacles, OwnersPlacementAndExtents) {
    buildBoard(); // U1 at (0, 0) and U2 at (5000, 0), both on footprint 1
    const int32_t onFootprint =
        addObstacle(newObstacle(ObsKindComponentOutline, {{-600, -100}, {600, 100}}, 1));
    const int32_t onU2 = addObstacle(newObstacle(ObsKindDetail, {{0, 0}, {0, 3000}}, -2));
    const int32_t free = addObstacle(newObstacle(ObsKindDetail, {{-9000, -9000}, {-8000, -8000}}));
    EXPECT_EQ(ObsBoardFirst(), free);
    EXPECT_EQ(ObsSymFirst(1), onFootprint);
    // A component's own obstacles come first, then those of its footprint.
    EXPECT_EQ(ObsCompFirst(2), onU2);
    EXPECT_EQ(ObsNext(onU2), onFootprint);
    EXPECT_EQ(ObsNext(onFootprint), 0);
    EXPECT_EQ(ObsCompFirst(1), onFootprint);

    // Placed as U2 places it: turned by its rotation about its origin.
    auto u2 = fetch(DbKind::Comp, 2);
    setField(u2, CompRec::rotation, 5400);
    CompPut(2, u2.data());
    std::vector<uint8_t> placed(ObsRec::bufferSize);
    ObsGetAbs(onFootprint, 2, placed.data());
    EXPECT_EQ(getBox(placed.data(), ObsRec::extents), (DbBox{4900, -600, 5100, 600}));
    // U2's extents hold its own obstacle, placed (its corners, turned by the component).
    const DbBox u2Box = getBox(fetch(DbKind::Comp, 2).data(), CompRec::extents);
    EXPECT_EQ(u2Box.left, 5000 - 3000);

    // The design extents: every obstacle where it stands, footprint obstacles once for each
    // component, then the texts; an obstacle marked so stays out.
    auto t = std::vector<uint8_t>(TextRec::size);
    DbDefault(DbKind::Text, t.data(), 1);
    setField(t, TextRec::x, 20000);
    setField(t, TextRec::y, 20000);
    TextPut(TextCreate(), t.data());
    auto hidden = newObstacle(ObsKindDetail, {{-50000, 0}, {-49000, 0}});
    setField(hidden, ObsRec::flags, ObsFlagNotCopied);
    addObstacle(hidden);
    DbCalcMinMax(0, 0);
    const DbBox all = designExtents();
    EXPECT_EQ(all.left, -9000 - 50);
    EXPECT_EQ(all.bottom, -9000 - 50);
    EXPECT_GT(all.right, 20000);
    EXPECT_GT(all.top, 20000);
    DbCalcAllMinMax();
    EXPECT_EQ(designExtents().left, -50000 - 50);

    // ObsFindSame: the component's copy of its footprint obstacle counts in mode 1.
    auto copy = storedObstacle(onFootprint);
    setField(copy, ObsRec::owner, -1);
    EXPECT_EQ(ObsFindSame(1, 0, copy.data(), 1), onFootprint);
    EXPECT_EQ(ObsFindSame(1, 0, copy.data(), 0), 0);

    // Deleting U2 deletes its own obstacle.
    CompDelete(2);
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.obsCount, 3);
    for (int32_t id = 1; id <= h.obsCount; ++id)
        EXPECT_NE(getField(storedObstacle(id), ObsRec::owner), -2) << id;
}

TEST_F(Obstacles, EditLevelsCreateAndDeleteObstacles) {
    AltPush();
    auto square = newObstacle(ObsKindBoardOutline, kSquare);
    const int32_t position = AltPut(DbKind::Obs, 1, 0, square.data());
    AltView view;
    GetAltView(position, &view);
    view.flags |= kAltViewNew;
    AltStore(&view, square.data());
    AltPop(1);
    DbRec h;
    DbGet(&h);
    ASSERT_EQ(h.obsCount, 1);
    EXPECT_EQ(getField(storedObstacle(1), ObsRec::cornerCount), 5); // installed through the put

    AltPush();
    auto stored = storedObstacle(1);
    const int32_t again = AltPut(DbKind::Obs, 1, 0, stored.data());
    GetAltView(again, &view);
    view.flags |= kAltViewDelete;
    AltStore(&view, stored.data());
    AltPop(1);
    DbGet(&h);
    EXPECT_EQ(h.obsCount, 0);
}

} // namespace records_test
