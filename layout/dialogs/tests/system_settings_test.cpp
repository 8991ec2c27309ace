// The System Settings sheet through the scripted host: the units list fills the page in the
// chosen units, refused values keep the sheet open, Cancel puts the units back, OK stores the
// backup settings, Browse... chooses the backup folder.
#include "dialogs_fixture.h"

#include "pcb/dialogs/system_settings.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/names.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/units.h"

namespace {

using namespace pcb::dialogs;

class SystemSettingsTest : public dialogstest::BoardFixture {
protected:
    static DbRec headerNow() {
        DbRec h{};
        DbGet(&h);
        return h;
    }
    ScriptedLayoutDialogHost host;
};

TEST_F(SystemSettingsTest, TheUnitsListRefillsThePageAndCancelPutsTheUnitsBack) {
    const uint8_t before = headerNow().displayUnit;
    host.scripts.push_back([&](LayoutDialog& d) {
        ControlStore& c = d.controls;
        EXPECT_EQ(c.at(SsUnits).items.size(), 5u);
        EXPECT_FALSE(c.text(SsRouteGrid).empty());
        EXPECT_FALSE(c.text(SsIncrement).empty());
        c[SsUnits].selected = 1; // Inches
        d.OnCommand(SsUnits);
        EXPECT_EQ(headerNow().displayUnit, DisplayInches) << "the units are written at once";
        EXPECT_EQ(c.at(SsUnits).selected, 1);
        return press(d, IdCancel);
    });
    EXPECT_EQ(RunSystemSettings(host), ResultCancel);
    EXPECT_EQ(headerNow().displayUnit, before);
}

TEST_F(SystemSettingsTest, RefusedValuesKeepTheSheetOpenAndOkStoresTheBackup) {
    const DbRec before = headerNow();
    const std::pair<int, const char*> refused[] = {
        {SsBackupInterval, "1001"}, {SsBackupInterval, "-1"}, {SsBackupInterval, "x"},
        {SsBackupCopies, "2000"},   {SsRouteGrid, "abc"},     {SsDisplayGrid, "-5"},
    };
    host.scripts.push_back([&](LayoutDialog& d) {
        for (const auto& [control, text] : refused) {
            const std::string kept = d.controls.text(control);
            d.controls.setText(control, text);
            EXPECT_EQ(press(d, IdOk), 0) << control << " " << text;
            d.controls.setText(control, kept);
        }
        d.controls.setText(SsBackupInterval, "17");
        d.controls.check(SsBackupAfterPass, true);
        return press(d, IdOk);
    });
    EXPECT_EQ(RunSystemSettings(host), ResultOk);
    const DbRec after = headerNow();
    EXPECT_EQ(after.backupInterval, 17);
    EXPECT_EQ(after.backupAfterPass, 1);
    EXPECT_EQ(after.gridDiv, before.gridDiv) << "the refused grid was not stored";
}

// "Browse..." on the Backup page puts the folder chosen into the folder box (a cancelled browser
// leaves it), and OK stores it as the design's backup folder.
TEST_F(SystemSettingsTest, BrowseChoosesTheBackupFolderThatOkStores) {
    host.folders = {"/designs/backups"};
    std::string cancelled;
    host.scripts.push_back([&](LayoutDialog& d) {
        const std::string before = d.controls.text(SsBackupFolder);
        d.OnCommand(SsBackupBrowse);
        EXPECT_EQ(d.controls.text(SsBackupFolder), "/designs/backups");
        d.OnCommand(SsBackupBrowse); // nothing left to choose: cancelled
        cancelled = d.controls.text(SsBackupFolder);
        return press(d, IdOk);
    });
    ASSERT_EQ(RunSystemSettings(host), ResultOk);
    EXPECT_EQ(cancelled, "/designs/backups");
    uint8_t a[boarddb::AttrRec::size] = {};
    ASSERT_EQ(AttrGet(17, boarddb::DbKind::Db, 0, 0, a), 1) << "the backup folder attribute";
    EXPECT_STREQ(NameStr(NameId(boarddb::getField(a, boarddb::AttrRec::text))), "/designs/backups");
}

} // namespace
