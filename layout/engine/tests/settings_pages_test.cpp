// The engine side of the settings pages: the version check, grid texts, the backup page and the
// thermal relief page.
#include "engine_fixture.h"

#include "pcb/settings_pages.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/names.h"
#include "boarddb/record_kinds.h"
#include "boarddb/units.h"

namespace {

using boarddb::AttrRec;
using boarddb::DbKind;
using boarddb::getField;

class SettingsPages : public pcbtest::EngineFixture {};

TEST_F(SettingsPages, LibraryVersionCheck) {
    const struct {
        const char* version;
        int result;
    } cases[] = {{"16.2.0", 0}, {"16.2.0b", 0}, {"16.2.0B", 0}, {"16.2", 1}, {"16.2.1", 1}, {"", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(pcb::NotCompatibleDLL("parts.dll", c.version), c.result) << c.version;
    ASSERT_EQ(pcb::headlessHost().boxes.size(), 3u);
    EXPECT_EQ(pcb::headlessHost().boxes[0].caption, "Incompatible DLL");
    EXPECT_EQ(pcb::headlessHost().boxes[0].text,
              "This version of 'parts.dll' :  16.2\n\nis not compatible with the installed version of Layout.\n");
}

TEST_F(SettingsPages, GridValuesInWholeUnitsAndTwelfths) {
    DbRec h;
    DbGet(&h);
    h.displayUnit = 1;
    h.displayFactor = 1.0 / 60;
    h.flags &= uint16_t(~DbFlagMetric);
    DbPut(&h);
    DbGet(&h);
    if (h.displayFactor != 1.0 / 60)
        GTEST_SKIP() << "the header derives its display factor";
    EXPECT_EQ(pcb::FormatGridValue(500), "8 1/3");
    EXPECT_EQ(pcb::FormatGridValue(510), "8 1/2");
    EXPECT_EQ(pcb::FormatGridValue(600), "10");
    EXPECT_EQ(pcb::FormatGridValue(503), BaseToStr(503)) << "a rest over a quarter base unit";
    EXPECT_EQ(pcb::GridsChanged(h), 0);
    h.viaGrid += 1;
    EXPECT_EQ(pcb::GridsChanged(h), 1);
}

TEST_F(SettingsPages, BackupPageWritesTheHeaderAndBoardDbsBackupAttributes) {
    pcb::SettingsPage page;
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
    ASSERT_EQ(AttrGet(17, DbKind::Db, 1, 0, a), 1);
    EXPECT_EQ(getField(a, AttrRec::number), 7);
    ASSERT_EQ(AttrGet(17, DbKind::Db, 0, 0, a), 1);
    EXPECT_STREQ(NameStr(getField(a, AttrRec::text)), "/tmp/backups");
    EXPECT_EQ(pcb::BackupPageApply(page, pcb::PageCancel), 1);
    EXPECT_EQ(pcb::BackupPageApply(page, 57930), 0);
}

TEST_F(SettingsPages, ThermalReliefValuesBelowOneAreRefused) {
    pcb::SettingsPage page;
    page.text = {{2036, "10"}, {2039, "0"}};
    EXPECT_EQ(pcb::ThermalReliefPageApply(page, pcb::PageApply), 0);
    EXPECT_EQ(page.focus, 2039);
    page.text[2039] = "";
    EXPECT_EQ(pcb::ThermalReliefPageApply(page, pcb::PageApply), 1);
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.defaultDims[0], UiUnitsToBase("10", 0));
}

TEST(Workspace, KindsByUnitCount) {
    EXPECT_EQ(pcb::WorkspaceKind(false, 1000), 2);
    EXPECT_EQ(pcb::WorkspaceKind(false, 240), 1);
    EXPECT_EQ(pcb::WorkspaceKind(false, 239), 0);
    EXPECT_EQ(pcb::WorkspaceKind(true, 100), 2);
    EXPECT_EQ(pcb::WorkspaceKind(true, 10), 1);
    EXPECT_EQ(pcb::WorkspaceKind(true, 9), 0);
}

} // namespace
