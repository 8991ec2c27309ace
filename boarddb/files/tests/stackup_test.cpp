// The stored stackup: its texts, the iteration over its layers, the unit change and the drawing.
#include "files_fixture.h"

#include "boarddb/args.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/stackup.h"
#include "boarddb/stackup_rec.h"
#include "boarddb/union_access.h"
#include "boarddb/units.h"
#include "files/stackup_text.h"

#include <cstring>

namespace files_test {
namespace {

using FilesStackup = FilesDb;

// Reads the block as a C string: the text ends at the first zero byte and the block's size is not
// consulted, so the field must be terminated inside its block.
std::string text(const uint8_t* r, RecBytes block) {
    return reinterpret_cast<const char*>(bytesAt(r, block));
}

// The first text is the header and those after it are one layer each. Storing does not list them:
// InitStackUpDB has to run before the iteration sees the new texts.
void storeStackup(const std::vector<std::string>& texts) {
    boarddb::files::putStackupTexts(texts);
}

// The leading number of a layer text selects which fields follow, so each shape is parsed and then
// written back to the very same text.
TEST_F(FilesStackup, LayerTextsReadAndWriteByTheirType) {
    const std::string plane = "6,PWR,Copper,1.400000,4.500000,20.000000,1";
    uint8_t r[StackupRec::size];
    parseStackRec(plane.c_str(), r);
    EXPECT_EQ(getField(r, StackupRec::type), 6);
    EXPECT_EQ(text(r, StackupRec::name), "PWR");
    EXPECT_EQ(text(r, StackupRec::material), "Copper");
    EXPECT_FLOAT_EQ(getFloat(r, StackupRec::thickness), 1.4f);
    EXPECT_FLOAT_EQ(getFloat(r, StackupRec::value520), 4.5f);
    EXPECT_FLOAT_EQ(getFloat(r, StackupRec::value524), 20.0f);
    EXPECT_EQ(getField(r, StackupRec::value528), 1);
    char out[256];
    // The result is the length of the text without its terminating zero.
    EXPECT_EQ(createStackUpStorageStr(r, out), int32_t(plane.size()));
    EXPECT_EQ(std::string(out), plane);

    // In a type 9 text the third field is an integer for value532, and the fourth goes to
    // value524, which a plane's text fills from its sixth.
    parseStackRec("9,SPT,3,0.500000", r);
    EXPECT_EQ(getField(r, StackupRec::value532), 3);
    EXPECT_FLOAT_EQ(getFloat(r, StackupRec::value524), 0.5f);
    for (const char* t : {"1,DIEL,FR4,10.000000,4.200000,0.020000", "3,TOP,Copper,1.400000,0.500000,1",
                          "7,SMT,Green,0.800000", "11,SST"}) {
        // One record takes all the texts in turn, so an exact copy also shows that nothing left by
        // the previous type gets into the output.
        parseStackRec(t, r);
        createStackUpStorageStr(r, out);
        EXPECT_EQ(std::string(out), t);
    }
    // The record still holds SST from the last text, so an empty name shows that the old one was
    // cleared.
    parseStackRec("13,ODD,X", r);
    EXPECT_EQ(text(r, StackupRec::name), "") << "a type outside 1..12 leaves the name empty";
    EXPECT_EQ(createStackUpStorageStr(r, nullptr), 0);
    EXPECT_EQ(createStackUpStorageStr(nullptr, out), 0);
}

TEST_F(FilesStackup, IterationNeedsANewInitForASecondPass) {
    // One header and seven layer texts, all of type 1. TotalLayers() gives 4 for this, so it is
    // not the number of layer records, which the loop below finds to be 7.
    std::vector<std::string> texts = {"1,62.000000,50.000000,10,0.000000,1.00,0.000000,1.00,2,0"};
    for (int i = 0; i < 7; ++i)
        texts.push_back("1,D" + std::to_string(i) + ",FR4,8.000000,4.200000,0.020000");
    storeStackup(texts);
    const uint8_t db = GetActiveDatabase();
    ASSERT_EQ(InitStackUpDB(db), 1);
    EXPECT_EQ(TotalLayers(), 4);
    uint8_t header[StackupHeaderRec::size];
    ASSERT_EQ(GetStackUpHeaderRecord(header), 1);
    EXPECT_EQ(getField(header, StackupHeaderRec::drawingLayer), 1);
    EXPECT_FLOAT_EQ(getFloat(header, StackupHeaderRec::thickness), 62.0f);
    EXPECT_EQ(getField(header, StackupHeaderRec::viaProtection), 2);
    // The stored header text carries no unit; the record gets it in addition to the parsed fields.
    EXPECT_EQ(text(header, StackupHeaderRec::unitText), "mils");
    uint8_t r[StackupRec::size];
    int layers = 0;
    // Both calls return zero when no layer is left. The pass uses up the count that InitStackUpDB
    // set, which is why the next GetFirstStackRec fails.
    for (int32_t more = GetFirstStackRec(r); more; more = GetNextStackRec(r))
        ++layers;
    EXPECT_EQ(layers, 7);
    EXPECT_EQ(GetFirstStackRec(r), 0) << "the count of layers left is set by InitStackUpDB only";
    InitStackUpDB(db);
    EXPECT_EQ(GetFirstStackRec(r), 1);
    EXPECT_EQ(InitStackUpDB(0), 0);
}

// A length in mils becomes millimetres by 0.0254: 62 gives 1.5748, a plane's edge of 10 gives
// 0.254. Fields that are not lengths, such as 4.500000 and 0.500000, stay as they are.
TEST_F(FilesStackup, AUnitChangeConvertsTheThicknessesAndKeepsTheDrawingWhereItWas) {
    uint8_t lev[LevRec::size];
    LevGet(1, lev);
    setField(lev, LevRec::flags, int16_t(getField(lev, LevRec::flags) | LevFlagNoReference4));
    LevPut(1, lev);
    // LoadFilename is a global, so the test empties it again at its end to keep the name from
    // reaching later tests.
    std::strcpy(LoadFilename, "board.qel");
    storeStackup({"1,62.000000,50.000000,10,0.000000,1.00,0.000000,1.00,1,0",
                  "3,1,Copper,62.000000,0.500000,1", "6,2,Copper,1.000000,4.500000,10.000000,1"});
    const uint8_t db = GetActiveDatabase();
    InitStackUpDB(db);
    ASSERT_EQ(addStackDwg(db), 1);
    const int32_t drawing = CompFind("BOARD STACKUP");
    ASSERT_NE(drawing, 0);
    uint8_t c[CompRec::size];
    CompGet(drawing, c);
    // The drawing is put at a place of the test's choosing, so that a rebuild which falls back to
    // a default position would show.
    setField(c, CompRec::x, 123000);
    setField(c, CompRec::y, 45000);
    CompPut(drawing, c);

    DbRec h;
    DbGet(&h);
    h.displayUnit = DisplayMillimetres;
    h.displayFactor = 0;
    DbPut(&h);
    ASSERT_EQ(changeStackUpRecUnits(db), 1);
    const auto texts = boarddb::files::stackupTexts();
    ASSERT_EQ(texts.size(), 3u);
    // The comparison is exact, including the space that the conversion writes after the header's
    // thickness.
    EXPECT_EQ(texts[0], "1,1.574800, 50.000000,10,0.000000,1.00,0.000000,1.00,1,0");
    EXPECT_EQ(texts[1], "3,1,Copper,1.574800,0.500000,1");
    EXPECT_EQ(texts[2], "6,2,Copper,0.025400,4.500000,0.254000,1") << "a plane's edge follows the unit";
    EXPECT_EQ(changeStackUpRecUnits(db), 0) << "nothing to convert the second time";
    // The drawing is looked up by name again, since a rebuilt component need not have its former
    // id.
    const int32_t again = CompFind("BOARD STACKUP");
    ASSERT_NE(again, 0);
    CompGet(again, c);
    EXPECT_EQ(getField(c, CompRec::x), 123000);
    EXPECT_EQ(getField(c, CompRec::y), 45000);
    EXPECT_EQ(SymFind("BOARD STACKUP"), getField(c, CompRec::footprint)) << "one drawing, rebuilt";
    // The result tells whether there was a drawing to remove: 1 the first time, 0 once it is gone.
    EXPECT_EQ(removeStackDwg(db, 1), 1);
    EXPECT_EQ(CompFind("BOARD STACKUP"), 0);
    EXPECT_EQ(removeStackDwg(db, 1), 0);
    LoadFilename[0] = '\0';
}

// The values a design keeps are in the unit it was saved with: a unit change converts from that
// unit whatever design was listed before, and two open designs keep their units and drawings
// apart.
TEST_F(FilesStackup, EachDesignConvertsFromTheUnitItWasSavedIn) {
    // Acts on the active design, so which one was loaded or activated last decides whose unit
    // changes.
    const auto setUnit = [](int32_t unit) {
        DbRec h;
        DbGet(&h);
        h.displayUnit = uint8_t(unit);
        h.displayFactor = 0;
        DbPut(&h);
    };
    setUnit(DisplayMillimetres);
    // Both files describe the same 62 mil copper, here as 1.5748 mm. The unit is set before each
    // save, because the saved unit is the one later conversions start from.
    storeStackup(
        {"1,1.574800,50.000000,10,0.000000,1.00,0.000000,1.00,1,0", "3,1,Copper,1.574800,0.500000,1"});
    ASSERT_EQ(DbSave(path("metric.qel").c_str(), DbSaveDesign), 1);
    storeStackup(
        {"1,62.000000,50.000000,10,0.000000,1.00,0.000000,1.00,1,0", "3,1,Copper,62.000000,0.500000,1"});
    setUnit(DisplayMils);
    ASSERT_EQ(DbSave(path("imperial.qel").c_str(), DbSaveDesign), 1);
    DeleteActiveDatabase();

    ASSERT_EQ(DbLoad(path("imperial.qel").c_str(), DbLoadDesign), 1);
    const uint8_t imperial = GetActiveDatabase();
    InitStackUpDB(imperial); // listed first: its unit is not the other design's
    // The second load leaves the first design open and makes the new one active.
    ASSERT_EQ(DbLoad(path("metric.qel").c_str(), DbLoadDesign), 1);
    const uint8_t metric = GetActiveDatabase();
    setUnit(DisplayMils);
    ASSERT_EQ(changeStackUpRecUnits(metric), 1);
    EXPECT_EQ(boarddb::files::stackupTexts()[1], "3,1,Copper,62.000000,0.500000,1");
    ASSERT_EQ(InitStackUpDB(metric), 1);
    uint8_t header[StackupHeaderRec::size];
    ASSERT_EQ(GetStackUpHeaderRecord(header), 1);
    EXPECT_EQ(text(header, StackupHeaderRec::unitText), "mils");

    // stackupTexts() takes no handle and reads the active design, so the test switches before it
    // looks at the other one.
    SetActiveDatabase(imperial);
    EXPECT_EQ(changeStackUpRecUnits(imperial), 0) << "still in the unit it was saved in";
    setUnit(DisplayInches);
    ASSERT_EQ(changeStackUpRecUnits(imperial), 1);
    EXPECT_EQ(boarddb::files::stackupTexts()[1], "3,1,Copper,0.062000,0.500000,1");
    SetActiveDatabase(metric);
    // The design was already converted to mils above; converting the other one in between must not
    // make it convert again.
    EXPECT_EQ(changeStackUpRecUnits(metric), 0);
}

// A plane's edge outline takes twice the edge as its width; an edge that is no length the board
// holds (negative, out of reach, not a number) leaves the plane without one instead of ending
// the program when the drawing is built.
TEST_F(FilesStackup, APlaneEdgeOutOfReachDrawsNoEdge) {
    uint8_t lev[LevRec::size];
    LevGet(1, lev);
    setField(lev, LevRec::flags, int16_t(getField(lev, LevRec::flags) | LevFlagNoReference4));
    LevPut(1, lev);
    std::strcpy(LoadFilename, "board.qel");
    std::vector<uint8_t> o(static_cast<size_t>(ObsRec::bufferSize));
    const int32_t outline = UnionCreate(DbKind::Obs);
    DbDefault(DbKind::Obs, o.data(), outline);
    setField(o.data(), ObsRec::obsKind, ObsKindBoardOutline);
    setField(o.data(), ObsRec::cornerCount, int16_t(5));
    // The fifth corner repeats the first to close the outline.
    const int32_t corners[5][2] = {{0, 0}, {60000, 0}, {60000, 60000}, {0, 60000}, {0, 0}};
    for (int32_t i = 0; i < 5; ++i) {
        setField(element(o.data(), ObsRec::corners, i), ObsCorner::x, corners[i][0]);
        setField(element(o.data(), ObsRec::corners, i), ObsCorner::y, corners[i][1]);
    }
    UnionPut(DbKind::Obs, outline, o.data());
    const uint8_t db = GetActiveDatabase();
    // Builds the drawing for one edge value and returns the width of the first obstacle of kind 0
    // on layer 2, or -1 if there is none. The buffer o is reused as scratch space.
    const auto edgeWidth = [&](const char* edge) -> int32_t {
        // The previous case's drawing goes first, or its edge could be found in place of the new
        // one. On the first call there is none, and the result is ignored.
        removeStackDwg(db, 1);
        storeStackup({"1,62.000000,50.000000,10,0.000000,1.00,0.000000,1.00,1,0",
                      std::string("6,BOT,Copper,1.000000,4.500000,") + edge + ",1"});
        EXPECT_EQ(addStackDwg(db), 1) << edge;
        // The header is read after the drawing is built, so that obsCount includes the obstacles
        // it added.
        DbRec h;
        DbGet(&h);
        for (int32_t id = 1; id <= h.obsCount; ++id) {
            UnionGet(DbKind::Obs, id, o.data());
            if (getField(o.data(), ObsRec::obsKind) == 0 && getField(o.data(), ObsRec::layer) == 2)
                return getField(o.data(), ObsRec::width);
        }
        return -1;
    };
    EXPECT_EQ(edgeWidth("-10.000000"), -1);
    EXPECT_EQ(edgeWidth("99999999999.000000"), -1);
    EXPECT_EQ(edgeWidth("nan"), -1);
    // The text 10 is converted in the design's own display unit, then doubled for the full width
    // of the edge line.
    EXPECT_EQ(edgeWidth("10.000000"), 2 * UiUnitsToBase("10", 0));
    LoadFilename[0] = '\0';
}

} // namespace
} // namespace files_test
