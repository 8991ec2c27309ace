/*
 * Exercises the database life cycle through the public calls: binding the library, the header
 * template, the list of named databases, and the checks and derived values of DbPut, DbInit and
 * DbRepair. Most tests follow one pattern: read the header with DbGet, change fields, store it
 * with DbPut, and read it again to see what the library made of it. Tests that use TEST_F start
 * with an initialised, active database, whereas the plain ones call bindOnce and clear or create
 * databases themselves. Refusals are judged by the returned code, by the report in layout.log or a
 * message box, and by a stored header that has not changed.
 */
#include "frame_fixture.h"

#include "boarddb/database.h"
#include "boarddb/heap.h"
#include "boarddb/net_rec.h"
#include "frame/byte_io.h"
#include "frame/db_rec_codec.h"
#include "frame/record_modules.h"

#include "platform/message_box.h"

#include <cstring>
#include <vector>

using frame_test::FrameTest;

namespace {

// Collects what the library shows in message boxes.
struct BoxCapture {
    std::vector<std::string> texts;
    platform::MessageBoxSink previous;
    // The sink captures this object's address, so the object must stay where it is until the
    // destructor puts the previous sink back. Answering Ok at once lets a test run without anyone
    // closing a box.
    BoxCapture() {
        previous = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            texts.push_back(r.text);
            return platform::MbResult::Ok;
        });
    }
    ~BoxCapture() { platform::setMessageBoxSink(previous); }
};

} // namespace

// Each call breaks one condition. The first passes the right version with a different window, the
// second the window already bound with a wrong version, and the order of the captured texts shows
// which refusal produced which message.
TEST(FrameHostBinding, RefusesAnotherWindowAndAnotherVersion) {
    frame_test::bindOnce();
    BoxCapture boxes;
    int otherWindow = 0;
    EXPECT_EQ(DllInit(DbInterfaceVersion, nullptr, &otherWindow, nullptr, "Other"), 0);
    EXPECT_EQ(DllInit(9201, nullptr, nullptr, nullptr, "Frame tests"), 0);
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[0], "Database still in use by Frame tests");
    EXPECT_EQ(boxes.texts[1], "Incompatible version of Library");
}

// With no database active, DbGet hands out the template of a new design. The test then sends that
// template through encodeDbRec and decodeDbRec.
TEST(FrameDesignHeader, TemplateWithoutActiveDatabase) {
    frame_test::bindOnce();
    FrameTest::dropAll();
    DbRec rec;
    DbGet(&rec);
    EXPECT_STREQ(rec.name, "Unnamed");
    EXPECT_EQ(rec.resolution, 60);
    EXPECT_EQ(rec.gridDiv, 1500);
    EXPECT_EQ(rec.versionMajor, 10);
    EXPECT_EQ(rec.versionMinor, 2);
    EXPECT_EQ(rec.layerCount, 26);
    EXPECT_EQ(rec.viaPadstackCount, 1);
    EXPECT_DOUBLE_EQ(rec.inchesPerBase, 1.0 / 60000);
    // Empty extents start inverted, minimum at the top of the range and maximum at the bottom, so
    // that the first point widened into them sets both.
    EXPECT_EQ(rec.minX, 2147483647);
    EXPECT_EQ(rec.maxY, -2147483647);

    // The file form puts every field at its offset, little-endian, and reads back the same.
    uint8_t bytes[DbRecSize];
    boarddb::encodeDbRec(rec, bytes);
    // Seven characters are taken by length, since the encoded field is read here as raw bytes and
    // not as a terminated string.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 7), "Unnamed");
    EXPECT_EQ(boarddb::getI32(bytes + offsetof(DbRec, gridDiv)), 1500);
    EXPECT_EQ(boarddb::getI32(bytes + offsetof(DbRec, checkWindow)), 2147483647);
    EXPECT_EQ(boarddb::getI16(bytes + offsetof(DbRec, reserved126)), 26);
    // Elements are 16 bits wide, so 2 * 3 bytes leads to the element with index 3.
    EXPECT_EQ(boarddb::getI16(bytes + offsetof(DbRec, fanoutSwitches) + 2 * 3), 0);
    EXPECT_EQ(boarddb::getI32(bytes + offsetof(DbRec, fanoutSetting1034)), 6000);
    const uint8_t* net = bytes + offsetof(DbRec, defaultNet);
    EXPECT_EQ(boarddb::getField(net, boarddb::NetRec::colour), 65535);
    EXPECT_EQ(boarddb::getField(net, boarddb::NetRec::layerMask), -1);
    EXPECT_EQ(boarddb::getField(net, boarddb::NetRec::weight), 50);
    EXPECT_EQ(boarddb::getField(net, boarddb::NetRec::style), 16);
    EXPECT_EQ(boarddb::getF64(bytes + offsetof(DbRec, inchesPerBase)), 1.0 / 60000);
    DbRec back;
    boarddb::decodeDbRec(bytes, back);
    // Compares the whole record bytewise, so a field dropped by either direction shows up even if
    // no line above names it.
    EXPECT_EQ(std::memcmp(&back, &rec, sizeof rec), 0);
}

// Covers both ways of selecting a database, by name without regard to case and by the number
// GetActiveDatabase returns. A number of 0 from FindDatabaseName means that no such name exists.
TEST(FrameRegistry, CreateSwitchAndDeleteByNameAndHeap) {
    frame_test::bindOnce();
    FrameTest::dropAll();
    CreateDatabase("Alpha.qel");
    const uint8_t alpha = GetActiveDatabase();
    CreateDatabase("Beta.qel");
    const uint8_t beta = GetActiveDatabase();
    EXPECT_NE(alpha, beta);

    char name[513];
    GetActiveDatabaseName(name);
    EXPECT_STREQ(name, "Beta.qel");
    EXPECT_EQ(FindDatabaseName("ALPHA.QEL"), alpha);
    EXPECT_EQ(FindDatabaseName("gamma.qel"), 0);

    EXPECT_EQ(SetActiveDatabaseName("alpha.QEL"), 0);
    EXPECT_EQ(GetActiveDatabase(), alpha);
    SetActiveDatabase(beta);
    GetActiveDatabaseName(name);
    EXPECT_STREQ(name, "Beta.qel");
    EXPECT_GT(GetActiveDatabaseSysTime(), 1700000000u);

    // Beta is active when it is deleted by name, so the library has to choose another one, and
    // Alpha is the one left.
    DeleteNamedDatabase("beta.qel");
    EXPECT_EQ(GetActiveDatabase(), alpha);
    CreateDatabase("Gamma.qel");
    SetActiveDatabase(alpha);
    DeleteActiveDatabase(); // the newest remaining one becomes active
    GetActiveDatabaseName(name);
    EXPECT_STREQ(name, "Gamma.qel");
    DbClose();
    EXPECT_EQ(boarddb::activeDb(), nullptr);
    DeleteActiveDatabase(); // nothing active: nothing happens
}

// Every load and library look-up makes a database and deletes it again: that must not use up
// memory, or a long session ends when creating one fails.
TEST(FrameRegistry, CreatingAndDeletingDatabasesKeepsTheHeapsSize) {
    frame_test::bindOnce();
    FrameTest::dropAll();
    CreateDatabase("kept.qel");
    // CreateDatabase makes the new database active, so DeleteActiveDatabase removes the scratch
    // one and leaves "kept.qel" in place.
    const auto rounds = [](int n) {
        for (int i = 0; i < n; ++i) {
            CreateDatabase("scratch.qel");
            DbInit();
            DeleteActiveDatabase();
        }
    };
    // Run ahead of the baseline, so that memory taken once and then reused is already counted in
    // it.
    rounds(10);
    const int32_t before = HeapUsed();
    rounds(2000);
    EXPECT_EQ(HeapUsed(), before);
    FrameTest::dropAll();
}

// Ids are negative and descend, and the header's counter holds the last one handed out, not the
// next.
TEST_F(FrameTest, UniqueIdsCountDownFromMinusOne) {
    EXPECT_EQ(DbCreateUID(), -1);
    EXPECT_EQ(DbCreateUID(), -2);
    DbRec rec;
    DbGet(&rec);
    EXPECT_EQ(rec.uidCounter, -2);
}

// Resolution 100 sets the bit and 120 clears it, whatever it was before. For 70 the stored bit
// stays as the caller gave it, which the last two rows show from both sides.
TEST_F(FrameTest, DbPutSetsTheMetricBitFromTheResolution) {
    const struct {
        int32_t resolution;
        uint16_t flagsBefore;
        bool metricAfter;
    } cases[] = {{100, 0, true}, {120, DbFlagMetric, false}, {70, DbFlagMetric, true}, {70, 0, false}};
    for (const auto& c : cases) {
        DbRec rec;
        DbGet(&rec);
        rec.resolution = c.resolution;
        rec.flags = c.flagsBefore;
        DbPut(&rec);
        DbGet(&rec);
        EXPECT_EQ((rec.flags & DbFlagMetric) != 0, c.metricAfter) << "resolution " << c.resolution;
    }
}

// The factor is display units per base unit. An inch is 1000 mils of 60 units, so inches give
// 1/60000 and mils 1/60. The full decimals reach the first digit of that step: 1/60000 is about
// 0.00002, hence 5, and 1/60 is about 0.02, hence 2. A negative backup interval is replaced by 10.
TEST_F(FrameTest, DbPutDerivesTheDisplayFactorAndDecimals) {
    DbRec rec;
    DbGet(&rec);
    // A new design, never loaded or put, already has its factor: one display step per 60 units.
    EXPECT_DOUBLE_EQ(rec.displayFactor, 1.0 / 60);
    EXPECT_EQ(rec.displayResolution, 60);
    EXPECT_EQ(rec.modified, 0);
    rec.displayUnit = 2; // inches
    rec.backupInterval = -4;
    DbPut(&rec);
    DbGet(&rec);
    EXPECT_DOUBLE_EQ(rec.displayFactor, 1.0 / 60000);
    EXPECT_EQ(rec.displayFull, 5);
    EXPECT_EQ(rec.displayResolution, 60);
    EXPECT_EQ(rec.backupInterval, 10);

    rec.displayUnit = 1; // mils: 1/60 mil per base unit
    DbPut(&rec);
    DbGet(&rec);
    EXPECT_DOUBLE_EQ(rec.displayFactor, 1.0 / 60);
    EXPECT_EQ(rec.displayFull, 2);
    EXPECT_EQ(rec.displayStd, 0); // one display step of 60 base units is one mil
}

namespace {

std::string frameLogText() {
    return tsn::test::readFile(frame_test::scratchFolder() / "layout.log");
}

// A bytewise comparison, so it also notices changes in fields that the tests don't name.
bool sameHeader(const DbRec& a, const DbRec& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// A wrong value in a header buffer is refused: the code comes back, the report goes to the log,
// the stored header keeps every byte and the process goes on.
TEST_F(FrameTest, DbPutRefusesBadHeadersAndKeepsTheStoredOne) {
    const struct {
        const char* what;
        void (*change)(DbRec&);
        int32_t code;
        const char* report;
    } cases[] = {
        {"a changed layer count", [](DbRec& r) { r.layerCount = int16_t(r.layerCount + 1); }, 5200020,
         "Error code 5200.020 (27)"},
        {"251 via padstacks", [](DbRec& r) { r.viaPadstackCount = 251; }, 5200022,
         "Error code 5200.022 (251)"},
        {"strategy slot 9", [](DbRec& r) { r.strategyIndex = 9; }, 5200024, "Error code 5200.024 (9)"},
        {"a negative via grid", [](DbRec& r) { r.viaGrid = -5; }, 5200025, "Error code 5200.025 (-5)"},
        {"resolution 0", [](DbRec& r) { r.resolution = 0; }, 5200027, "Error code 5200.027 (0)"},
        {"display kind 7", [](DbRec& r) { r.displayUnit = 7; }, 5200084, "Error code 5200.084 (7)"},
    };
    // Each round starts from the stored header, which stays the same through the loop because
    // every change is refused. In the logged form the last three digits of a code follow a point,
    // so 5200020 reads 5200.020, and the value in parentheses is the refused one: 26 layers plus 1
    // gives 27.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DbRec before;
        DbGet(&before);
        DbRec rec = before;
        c.change(rec);
        rec.gridDiv = 1234; // a good change in the same buffer is not taken either
        EXPECT_EQ(DbPut(&rec), c.code);
        DbRec after;
        DbGet(&after);
        EXPECT_TRUE(sameHeader(before, after));
        EXPECT_NE(frameLogText().find(std::string(c.report) + "\n"), std::string::npos);
    }
    // The same grid change alone is accepted, so the refusals above came from the other field.
    DbRec rec;
    DbGet(&rec);
    rec.gridDiv = 1234;
    EXPECT_EQ(DbPut(&rec), 0);
    DbGet(&rec);
    EXPECT_EQ(+rec.gridDiv, 1234);
}

// The fixture has already initialised its database, so a further DbInit returns a code and leaves
// the header alone.
TEST_F(FrameTest, DbInitRefusesASecondCallAndHeadersTheModulesCannotTake) {
    DbRec before;
    DbGet(&before);
    EXPECT_EQ(DbInit(), 5200022);
    DbRec after;
    DbGet(&after);
    EXPECT_TRUE(sameHeader(before, after));

    const struct {
        const char* what;
        int16_t layers, vias, padstacks;
        int32_t code;
    } cases[] = {
        {"251 via padstacks", 26, 251, 300, 5225012},
        {"no via padstack", 26, 0, 100, 5225012},
        {"31 layers", 31, 1, 100, 21312},
        {"no layer", 0, 1, 100, 21312},
        {"1001 padstacks", 26, 1, 1001, 5225015},
        {"fewer padstacks than vias", 26, 5, 4, 5225015},
    };
    // The other counts in a row are chosen to be acceptable, so that a single limit is hit: 251
    // vias come with 300 padstacks, since fewer padstacks than vias would be a second reason.
    // After a refusal the database stays uninitialised and keeps the counts it was given.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FrameTest::dropAll();
        CreateDatabase("fresh.qel");
        DbRec rec;
        DbGet(&rec);
        rec.layerCount = c.layers;
        rec.viaPadstackCount = c.vias;
        rec.padstackCount = c.padstacks;
        ASSERT_EQ(DbPut(&rec), 0); // not initialised yet: the counts may still be set
        EXPECT_EQ(DbInit(), c.code);
        DbGet(&rec);
        EXPECT_EQ(+rec.initialised, 0);
        EXPECT_EQ(+rec.viaPadstackCount, c.vias);
    }
    FrameTest::dropAll();
    CreateDatabase("fresh.qel");
    DbRec rec;
    DbGet(&rec);
    // The accepted edge: 250 via padstacks, and as many padstacks as vias.
    rec.viaPadstackCount = 250;
    rec.padstackCount = 250;
    DbPut(&rec);
    EXPECT_EQ(DbInit(), 0);
    DbGet(&rec);
    EXPECT_EQ(+rec.initialised, 1);
}

// DbRepair replaces a zero text height, an oversized line width and a zero dimension with
// defaults. The modified flag is 0 before and after, although the repair has altered the header.
TEST_F(FrameTest, DbRepairFillsRuleDefaultsAndKeepsTheModifiedFlag) {
    DbRec rec;
    DbGet(&rec);
    rec.drillTextHeight = 0;
    rec.drillLineWidth = 60001; // above half an inch
    rec.defaultDims[3] = 0;
    rec.modified = 0;
    DbPut(&rec);
    DbRepair();
    DbGet(&rec);
    EXPECT_EQ(+rec.drillTextHeight, 6000); // a copy: the packed field cannot bind a reference
    EXPECT_EQ(+rec.drillLineWidth, 600);
    EXPECT_EQ(rec.defaultDims[3], 3000);
    EXPECT_EQ(rec.defaultDims[0], 1500);
    EXPECT_TRUE(rec.stateWord & DbStateNetField8Set);
    EXPECT_EQ(rec.modified, 0);

    // While a strategy slot is selected the repair leaves everything alone.
    rec.strategyIndex = 3;
    rec.drillTextHeight = 0;
    DbPut(&rec);
    DbRepair();
    DbGet(&rec);
    EXPECT_EQ(+rec.drillTextHeight, 0);
}
