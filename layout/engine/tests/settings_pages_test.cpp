// The engine side of the settings pages: the version check, grid texts, the backup page and the
// thermal relief page.
#include "engine_fixture.h"

#include "board_generator.h"

#include "pcb/commands.h"
#include "pcb/dialog_items.h"
#include "pcb/settings_pages.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/database.h"
#include "boarddb/ext_rec.h"
#include "boarddb/names.h"
#include "boarddb/record_kinds.h"
#include "boarddb/stackup.h"
#include "boarddb/stackup_rec.h"
#include "boarddb/union_access.h"
#include "boarddb/units.h"

namespace {

using boarddb::AttrRec;
using boarddb::DbKind;
using boarddb::getField;

class SettingsPages : public pcbtest::EngineFixture {};

// Six versions are tried and the answer 0 means accepted: "16.2.0" passes with or without a
// trailing letter b in either case, while the shorter "16.2", the higher "16.2.1" and an empty
// version are refused with 1.
TEST_F(SettingsPages, LibraryVersionCheck) {
    const struct {
        const char* version;
        int result;
    } cases[] = {{"16.2.0", 0}, {"16.2.0b", 0}, {"16.2.0B", 0}, {"16.2", 1}, {"16.2.1", 1}, {"", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(pcb::NotCompatibleDLL("parts.dll", c.version), c.result) << c.version;
    // Boxes collect over the whole loop and an accepted version adds none, so the three refusals
    // leave three. Box 0 belongs to "16.2", the first refused version in table order.
    ASSERT_EQ(pcb::headlessHost().boxes.size(), 3u);
    EXPECT_EQ(pcb::headlessHost().boxes[0].caption, "Incompatible DLL");
    EXPECT_EQ(pcb::headlessHost().boxes[0].text,
              "This version of 'parts.dll' :  16.2\n\nis not compatible with the installed version of Layout.\n");
}

// With a factor of 1/60, one display unit is 60 base units and a twelfth is 5. So 500 is 8 and
// 4/12, shown reduced as "8 1/3", and 510 is 8 and 6/12, shown as "8 1/2". 503 lies 3 base units
// past a twelfth and falls back to the plain BaseToStr text.
TEST_F(SettingsPages, GridValuesInWholeUnitsAndTwelfths) {
    DbRec h;
    DbGet(&h);
    h.displayUnit = 1;
    h.displayFactor = 1.0 / 60;
    h.flags &= uint16_t(~DbFlagMetric);
    DbPut(&h);
    DbGet(&h);
    // The expected texts hold only for the factor 1/60, so the header is read back first and the
    // test is skipped if storing it changed the factor.
    if (h.displayFactor != 1.0 / 60)
        GTEST_SKIP() << "the header derives its display factor";
    EXPECT_EQ(pcb::FormatGridValue(500), "8 1/3");
    EXPECT_EQ(pcb::FormatGridValue(510), "8 1/2");
    EXPECT_EQ(pcb::FormatGridValue(600), "10");
    EXPECT_EQ(pcb::FormatGridValue(503), BaseToStr(503)) << "a rest over a quarter base unit";
    // GridsChanged compares the header passed in with the design's own. h was just read, so
    // nothing differs; the via grid is then raised in this copy alone, without a DbPut, and the
    // difference shows.
    EXPECT_EQ(pcb::GridsChanged(h), 0);
    h.viaGrid += 1;
    EXPECT_EQ(pcb::GridsChanged(h), 1);
}

TEST_F(SettingsPages, WholeNumbersInARangeAreTakenOrRefusedWithTheRangeMessage) {
    // A stored 7 means that the caller's value was left alone, as it is for a refused text and for
    // an empty one, which is accepted. With equal minimum and maximum the range is not applied:
    // "12" is taken for 3 to 3, and a number too large for an int is accepted without being
    // stored.
    struct Case {
        std::string typed;
        int minimum, maximum;
        int answer, stored;
    } cases[] = {
        {"100", 0, 100, 1, 100},        {"101", 0, 100, 0, 7},          {"", 0, 100, 1, 7},
        {"-", 0, 100, 0, 7},            {"5x", 0, 100, 0, 7},           {"+5", 0, 100, 0, 7},
        {" 12", 0, 100, 0, 7},          {"12 ", 0, 100, 0, 7},          {"--5", -10, 10, 0, 7},
        {"-32767", -32767, 32767, 1, -32767}, {"-32768", -32767, 32767, 0, 7},
        {"99999999999", 0, 3201, 0, 7}, {"99999999999", 3, 3, 1, 7},    {"12", 3, 3, 1, 12},
        {std::string(254, '0') + "9", 0, 100, 1, 0}, // only the first 254 characters are read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        pcb::SettingsPage page;
        page.text[10] = c.typed;
        int value = 7;
        // The host keeps the boxes of earlier cases, so a refusal is recognised by one box more
        // than before the call.
        const size_t boxes = pcb::headlessHost().boxes.size();
        EXPECT_EQ(pcb::DlgGetIntInRange(value, c.minimum, c.maximum, 10, page), c.answer);
        EXPECT_EQ(value, c.stored);
        // A refusal moves the focus to the control that was read, here 10; an accepted text leaves
        // it at 0.
        EXPECT_EQ(page.focus, c.answer ? 0 : 10);
        if (c.answer == 0) {
            ASSERT_EQ(pcb::headlessHost().boxes.size(), boxes + 1);
            EXPECT_EQ(pcb::headlessHost().boxes.back().text, "Value must be between " + std::to_string(c.minimum) +
                                                                 " and " + std::to_string(c.maximum) + ".");
        }
    }
}

TEST_F(SettingsPages, BackupPageWritesTheHeaderAndBoardDbsBackupAttributes) {
    pcb::SettingsPage page;
    // Control 2072 holds a good interval and 2073 a number one above its maximum of 1000. The
    // refusal must therefore also hold back the good value that stands before the bad one.
    page.text = {{2072, "15"}, {2073, "1001"}, {2074, "/tmp/backups"}};
    page.checked[2071] = 1;
    EXPECT_EQ(pcb::BackupPageApply(page, pcb::PageApply), 0);
    EXPECT_EQ(page.focus, 2073);
    EXPECT_EQ(pcb::headlessHost().boxes.back().text, "Value must be between 0 and 1000.");
    DbRec h;
    DbGet(&h);
    EXPECT_NE(h.backupInterval, 15) << "nothing is written after a refused value";

    page.text[2073] = "7";
    ASSERT_EQ(pcb::BackupPageApply(page, pcb::PageApply), 1);
    DbGet(&h);
    EXPECT_EQ(h.backupInterval, 15);
    EXPECT_EQ(h.backupAfterPass, 1);
    uint8_t a[AttrRec::size];
    // The backup settings are split over two places: interval and after-pass flag sit in the
    // header, the other two in attributes of type 17 on the database itself. Index 1 carries the
    // number from control 2073, index 0 the directory from 2074.
    ASSERT_EQ(AttrGet(17, DbKind::Db, 1, 0, a), 1);
    EXPECT_EQ(getField(a, AttrRec::number), 7);
    ASSERT_EQ(AttrGet(17, DbKind::Db, 0, 0, a), 1);
    // The attribute stores a name id, not the characters, so the text has to be looked up through
    // NameStr.
    EXPECT_STREQ(NameStr(getField(a, AttrRec::text)), "/tmp/backups");
    // Empty fields keep the design's values; " 9" is refused.
    page.text[2072] = "";
    page.text[2073] = "";
    ASSERT_EQ(pcb::BackupPageApply(page, pcb::PageApply), 1);
    DbGet(&h);
    EXPECT_EQ(h.backupInterval, 15);
    ASSERT_EQ(AttrGet(17, DbKind::Db, 1, 0, a), 1);
    EXPECT_EQ(getField(a, AttrRec::number), 7);
    page.text[2072] = " 9";
    EXPECT_EQ(pcb::BackupPageApply(page, pcb::PageApply), 0);
    EXPECT_EQ(page.focus, 2072);
    // Cancel succeeds although " 9" still stands in control 2072, because the fields are not
    // checked on that path. A code the page does not act on answers 0.
    EXPECT_EQ(pcb::BackupPageApply(page, pcb::PageCancel), 1);
    EXPECT_EQ(pcb::BackupPageApply(page, 57930), 0);
}

TEST_F(SettingsPages, ThermalReliefValuesBelowOneAreRefused) {
    pcb::SettingsPage page;
    // The first value is good and the second is below the minimum of 1, so the focus must skip
    // 2036 and land on 2039.
    page.text = {{2036, "10"}, {2039, "0"}};
    EXPECT_EQ(pcb::ThermalReliefPageApply(page, pcb::PageApply), 0);
    EXPECT_EQ(page.focus, 2039);
    // An empty field is not read as 0: it passes where "0" was refused, and the page can then
    // write the "10" of control 2036.
    page.text[2039] = "";
    EXPECT_EQ(pcb::ThermalReliefPageApply(page, pcb::PageApply), 1);
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.defaultDims[0], UiUnitsToBase("10", 0));
}

// The kind follows from the two arguments alone, so no fixture is needed. The same count means
// different things by unit system: 100 already gives kind 2 for metric, while 239 still gives kind
// 0 for inches.
TEST(Workspace, KindsByUnitCount) {
    EXPECT_EQ(pcb::WorkspaceKind(false, 1000), 2);
    EXPECT_EQ(pcb::WorkspaceKind(false, 240), 1);
    EXPECT_EQ(pcb::WorkspaceKind(false, 239), 0);
    EXPECT_EQ(pcb::WorkspaceKind(true, 100), 2);
    EXPECT_EQ(pcb::WorkspaceKind(true, 10), 1);
    EXPECT_EQ(pcb::WorkspaceKind(true, 9), 0);
}

// A units code writes the units at once and fills the page again in them; Cancel puts the
// units of the page's opening back.
TEST_F(SettingsPages, UnitsCodesWriteTheUnitsAndCancelRestoresThem) {
    DbRec h;
    DbGet(&h);
    h.displayUnit = DisplayMils;
    h.gridDiv = UiUnitsToBase("25", 0);
    DbPut(&h);
    pcb::SettingsPage page;
    // The answer 0 keeps the page open, yet the header already holds millimetres when it is read
    // back.
    EXPECT_EQ(pcb::SystemSettingsPageHandler(page, 57935), 0);
    DbGet(&h);
    EXPECT_EQ(h.displayUnit, DisplayMillimetres);
    EXPECT_EQ(page.text[2050], pcb::FormatGridValue(h.gridDiv));
    // The refilled text has to convert back to exactly the stored grid; otherwise switching units
    // and then applying the untouched page would shift the grid.
    EXPECT_EQ(UiUnitsToBase(page.text[2050].c_str(), 0), h.gridDiv) << page.text[2050];
    EXPECT_EQ(pcb::SystemSettingsPageHandler(page, 57920), 0);
    // Cancel answers 1, unlike the units codes before it, and has to undo what they already wrote
    // to the header.
    EXPECT_EQ(pcb::SystemSettingsPageHandler(page, pcb::PageCancel), 1);
    DbGet(&h);
    EXPECT_EQ(h.displayUnit, DisplayMils);
}

// The first refused field gets the focus and nothing is written; a good page writes every
// field and tells the panes that the grids changed.
TEST_F(SettingsPages, UnitsPageChecksEveryFieldBeforeWriting) {
    DbRec h;
    DbGet(&h);
    h.displayUnit = DisplayMils;
    h.flags = uint16_t(h.flags & ~DbFlagMetric);
    DbPut(&h);
    const std::map<int, std::string> good = {{2050, "25"}, {2051, "50"}, {2047, "100"},
                                             {2049, "50,100"}, {2048, "5"}, {2045, "90"}, {2046, "45"}};
    // Each case spoils one field of an otherwise good page. "2000" is a valid number that raises a
    // question, so it is refused through the answer 0; the other texts are refused even though the
    // answer is 1.
    const struct {
        int control;
        const char* text;
        int answer; // the answer to a question the value asks
    } cases[] = {{2050, "0", 1},      {2050, "abc", 1}, {2050, "2000", 0}, {2051, "-1", 1}, {2051, "x", 1},
                 {2047, "-5", 1},     {2049, "1,-2", 1}, {2048, "q", 1},   {2045, "abc", 1}, {2046, "1;2", 1},
                 {2044, "zz", 1}};
    // The header is kept as raw bytes so that a change in any field shows up, not just in the
    // fields this page is known to write.
    const std::string before = [] {
        DbRec b;
        DbGet(&b);
        return std::string(reinterpret_cast<const char*>(&b), sizeof b);
    }();
    for (const auto& c : cases) {
        pcb::SettingsPage page;
        page.text = good;
        // Control 2044 is not among the good texts, so its case adds the entry; the good page
        // further down passes without it.
        page.text[c.control] = c.text;
        pcb::headlessHost().answer = c.answer;
        EXPECT_EQ(pcb::SystemSettingsPageHandler(page, pcb::PageApply), 0) << c.control << " " << c.text;
        EXPECT_EQ(page.focus, c.control) << c.text;
        DbGet(&h);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&h), sizeof h), before) << c.control << " " << c.text;
    }
    pcb::headlessHost().answer = 1;
    // Earlier notifications are dropped so that a GridChanged found below must come from this
    // apply.
    pcb::headlessHost().notified.clear();
    pcb::SettingsPage page;
    page.text = good;
    page.text[2051] = ""; // keeps the via grid
    ASSERT_EQ(pcb::SystemSettingsPageHandler(page, pcb::PageApply), 1);
    DbRec old;
    std::memcpy(&old, before.data(), sizeof old);
    DbGet(&h);
    EXPECT_EQ(h.gridDiv, UiUnitsToBase("25", 0));
    EXPECT_EQ(h.viaGrid, old.viaGrid);
    // A pair such as "50,100" fills the two elements in the order typed.
    EXPECT_EQ(h.placeGrid[0], UiUnitsToBase("50", 0));
    EXPECT_EQ(h.placeGrid[1], UiUnitsToBase("100", 0));
    EXPECT_EQ(h.displayGrid[1], UiUnitsToBase("100", 0));
    // Rotations are stored as sixty times the typed number: "90" becomes 5400 and "45" becomes
    // 2700.
    EXPECT_EQ(h.rotationIncrement, 90 * 60);
    EXPECT_EQ(h.rotationSnap, 45 * 60);
    const auto& notified = pcb::headlessHost().notified;
    EXPECT_NE(std::find(notified.begin(), notified.end(), pcb::cmd::GridChanged), notified.end());
}

TEST_F(SettingsPages, LargeMetricWorkspaceNeedsEvenGrids) {
    DbRec h;
    DbGet(&h);
    h.flags = uint16_t(h.flags | DbFlagMetric);
    h.resolution = 1;
    h.displayUnit = DisplayBase;
    DbPut(&h);
    DbGet(&h);
    if (h.resolution != 1 || h.displayUnit != DisplayBase)
        GTEST_SKIP() << "the header derives its units";
    pcb::SettingsPage page;
    // The display unit is the base unit here, so the typed numbers are the stored ones. "7" is the
    // one odd grid, and the focus must go to its control, 2051.
    page.text = {{2050, "4"}, {2051, "7"}, {2047, "2"}, {2049, "2"}, {2048, "2"}};
    EXPECT_EQ(pcb::SystemSettingsPageHandler(page, pcb::PageApply), 0);
    EXPECT_EQ(page.focus, 2051);
    EXPECT_EQ(pcb::headlessHost().boxes.back().text,
              "The large metric workspace requires that you use even numbered grid.");
}

// Stands in for the real conversion: it records the arguments, the flags as 1 or 0, and reports
// success without changing the design. The design therefore stays in inches throughout the test.
struct WorkspaceServices : pcb::EngineServices {
    std::vector<std::array<int, 3>> conversions;
    int convertWorkspace(bool metric, int kind, bool nowMetric) override {
        conversions.push_back({metric, kind, nowMetric});
        return 1;
    }
};

// The page shows the current workspace and checks its button; applying asks first, refuses a
// workspace the design does not fit, and converts to the checked one otherwise.
TEST_F(SettingsPages, WorkspacePageShowsAndConvertsOnlyWhatFits) {
    WorkspaceServices services;
    pcb::setServices(&services);
    DbRec h;
    DbGet(&h);
    h.flags = uint16_t(h.flags & ~DbFlagMetric);
    DbPut(&h);
    DbGet(&h);
    pcb::SettingsPage page;
    const int button = pcb::WorkspacePageInit(page);
    const int kind = pcb::WorkspaceKind(false, h.resolution);
    // The inch buttons count downwards as the kind rises: kind 0 is 2067, kind 1 is 2066 and kind
    // 2 is 2065.
    EXPECT_EQ(button, 2067 - kind);
    EXPECT_EQ(page.text[2068].size(), 59u);
    EXPECT_EQ(page.text[2068].rfind("The current workspace size is ", 0), 0u);

    EXPECT_EQ(pcb::WorkspacePageApply(page, pcb::PageApply, false), 1) << "not checked: nothing";
    page.checked[2062] = 1; // 800 X 800 mm
    pcb::headlessHost().answer = 0;
    EXPECT_EQ(pcb::WorkspacePageApply(page, pcb::PageApply, true), 0) << "the warning cancelled";
    pcb::headlessHost().answer = 1;
    EXPECT_EQ(pcb::WorkspacePageApply(page, pcb::PageApply, true), 1);
    ASSERT_EQ(services.conversions.size(), 1u);
    // Converted to metric, kind 2, from a design that is not metric. Exactly one entry also proves
    // that the unchecked and the cancelled calls did not reach the service.
    EXPECT_EQ(services.conversions[0], (std::array<int, 3>{1, 2, 0}));

    // A synthetic board reaching past 70 inches fits no 120-inch workspace (whose limit is
    // 69.9 inches from the origin).
    pcbgen::BoardShape shape;
    shape.components = 1000;
    pcbgen::generateBoard(shape);
    // Brings the extents in the header up to date with the generated parts; maxX and maxY are read
    // from it below.
    DbCalcAllMinMax();
    DbGet(&h);
    h.inchesPerBase *= 8; // the same coordinates, eight times the size
    DbPut(&h);
    DbGet(&h);
    // Guards the premise: if the board did not reach past the limit, the refusal below would prove
    // nothing.
    ASSERT_GT(std::max(h.maxX, h.maxY) * h.inchesPerBase, 69.91);
    // Replaces the whole map, so the metric button 2062 is no longer checked; 2066 is the inch
    // workspace of kind 1.
    page.checked = {{2066, 1}};
    EXPECT_EQ(pcb::WorkspacePageApply(page, pcb::PageApply, true), 1);
    EXPECT_EQ(services.conversions.size(), 1u);
    EXPECT_EQ(pcb::headlessHost().boxes.back().text.rfind("The existing design will not fit", 0), 0u);
    // The services object is local to this test, so the engine's pointer to it has to be cleared
    // before it goes out of scope.
    pcb::setServices(nullptr);
}

// Applying the page after a units code converts the design's stackup into the new units.
TEST_F(SettingsPages, ApplyingNewUnitsConvertsTheStackup) {
    DbRec h;
    DbGet(&h);
    h.displayUnit = DisplayMils;
    h.flags = uint16_t(h.flags & ~DbFlagMetric);
    DbPut(&h);
    const char* texts[] = {"1,62.000000,50.000000,10,0.000000,1.00,0.000000,1.00,1,0",
                           "3,TOP,Copper,62.000000,0.500000,1"};
    // The offset of the name after the last one serves as the record size, here with room for
    // exactly two names.
    std::vector<uint8_t> r(size_t(boarddb::ExtNames::names.at(2)), 0);
    setField(r.data(), boarddb::ExtRec::type, boarddb::StackupExtType);
    setField(r.data(), boarddb::ExtRec::length, uint16_t(r.size()));
    setField(r.data(), boarddb::ExtRec::key, boarddb::StackupExtKey);
    setField(r.data(), boarddb::ExtNames::count, 2);
    for (int32_t i = 0; i < 2; ++i)
        setField(r.data(), boarddb::fieldAt<int32_t>(boarddb::ExtNames::names, i),
                 int32_t(NameCreate(texts[i])));
    PutExtendedRecord(r.data());

    pcb::SettingsPage page;
    ASSERT_EQ(pcb::SystemSettingsPageHandler(page, 57935), 0);
    // The units code has refilled the page in millimetres; these three fields get a plain value in
    // the new units so that the apply is not refused over them.
    page.text[2049] = page.text[2047] = page.text[2048] = "1";
    pcb::headlessHost().answer = 1;
    ASSERT_EQ(pcb::SystemSettingsPageHandler(page, pcb::PageApply), 1) << page.focus;
    // Loads the stackup again from the design, so the layer read next shows what the apply stored.
    ASSERT_EQ(InitStackUpDB(GetActiveDatabase()), 1);
    uint8_t layer[boarddb::StackupRec::size];
    ASSERT_EQ(GetFirstStackRec(layer), 1);
    // 62 mils times 0.0254 is 1.5748; the tolerance allows for the float field.
    EXPECT_NEAR(getFloat(layer, boarddb::StackupRec::thickness), 1.5748f, 1e-5f) << "62 mils in millimetres";
}

} // namespace
