// The System Settings sheet through the scripted host: the units list fills the page in the
// chosen units, refused values keep the sheet open, Cancel puts the units back, OK stores the
// backup settings.
#include "dialogs_fixture.h"

#include "pcb/dialogs/system_settings.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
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

} // namespace
