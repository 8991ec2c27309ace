#include "pcb/dialogs/system_settings.h"

#include "pcb/angle_text.h"
#include "pcb/commands.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/names.h"
#include "boarddb/record_kinds.h"
#include "boarddb/units.h"

#include <optional>
#include <string>

namespace pcb::dialogs {

using namespace boarddb;

namespace {

// The units list: its text, the engine's units command and the display units code.
struct UnitsItem {
    const char* text;
    int command;
    uint8_t code;
};
const UnitsItem unitsItems[] = {
    {"Mils", 57930, DisplayMils},          {"Inches", 57925, DisplayInches},
    {"Microns", 57940, DisplayMicrons},    {"Millimeters", 57935, DisplayMillimetres},
    {"Centimeters", 57920, DisplayCentimetres},
};
const int unitsFields[] = {SsResolution, SsDisplayGrid, SsShapeGrid, SsPlaceGrid, SsRouteGrid, SsViaGrid};
const int workspaceButtons[] = {SsWorkspace800mm,   SsWorkspace8000mm, SsWorkspace80000mm,
                                SsWorkspace60in,    SsWorkspace120in,  SsWorkspace1000in};
constexpr int backupKey = 17, backupFolder = 0, backupCopies = 1;

int32_t backupAttribute(int id, bool text) {
    uint8_t a[AttrRec::size] = {};
    if (AttrGet(backupKey, DbKind::Db, id, 0, a) != 1)
        return 0;
    return text ? getField(a, AttrRec::text) : getField(a, AttrRec::number);
}

} // namespace

void CSystemSettingsDlg::showUnitsPage() {
    for (int id : unitsFields)
        controls.setText(id, units_.text[id]);
    DbRec h{};
    DbGet(&h);
    DialogControl& list = controls[SsUnits];
    list.selected = -1;
    for (size_t i = 0; i < std::size(unitsItems); ++i)
        if (unitsItems[i].code == h.displayUnit)
            list.selected = int(i);
}

void CSystemSettingsDlg::OnInitDialog() {
    DbRec h{};
    DbGet(&h);
    // A design without display units of its own gets those of its kind, kept even on Cancel.
    if (h.displayUnit == DisplayUser || h.displayUnit == DisplayBase) {
        h.displayUnit = (h.flags & DbFlagMetric) ? DisplayMillimetres : DisplayMils;
        DbPut(&h);
    }
    DialogControl& list = controls[SsUnits];
    list.items.clear();
    for (const UnitsItem& u : unitsItems)
        list.items.push_back(u.text);
    units_ = SettingsPage();
    for (const UnitsItem& u : unitsItems)
        if (u.code == h.displayUnit)
            SystemSettingsPageHandler(units_, u.command); // fills the page in the design's units
    showUnitsPage();
    if (h.rotationIncrement == 0)
        h.rotationIncrement = 5400;
    if (h.rotationSnap == 0)
        h.rotationSnap = 1;
    controls.setText(SsIncrement, FormatRotation(h.rotationIncrement));
    controls.setText(SsSnap, FormatRotation(h.rotationSnap));

    SettingsPage workspace;
    const int button = WorkspacePageInit(workspace);
    controls.setText(SsWorkspaceText, workspace.text[SsWorkspaceText]);
    controls.checkRadio(std::vector<int>(std::begin(workspaceButtons), std::end(workspaceButtons)), button);
    controls.check(SsConvert, false);

    controls.setText(SsBackupInterval, std::to_string(h.backupInterval));
    const int32_t copies = backupAttribute(backupCopies, false);
    controls.setText(SsBackupCopies, std::to_string(copies == 0 ? 5 : copies));
    controls.check(SsBackupAfterPass, h.backupAfterPass != 0);
    const int32_t folder = backupAttribute(backupFolder, true);
    controls.setText(SsBackupFolder, folder ? NameStr(folder) : "-");
}

void CSystemSettingsDlg::OnCommand(int id) {
    if (id == SsBackupBrowse) {
        if (const std::optional<std::string> folder = host().chooseFolder(""))
            controls.setText(SsBackupFolder, *folder);
        return;
    }
    if (id != SsUnits)
        return;
    const int chosen = controls.at(SsUnits).selected;
    if (chosen < 0 || size_t(chosen) >= std::size(unitsItems))
        return;
    SystemSettingsPageHandler(units_, unitsItems[size_t(chosen)].command);
    showUnitsPage();
}

SettingsPage CSystemSettingsDlg::toPage() const {
    SettingsPage page = units_;
    for (int id : {SsResolution, SsIncrement, SsSnap, SsDisplayGrid, SsShapeGrid, SsPlaceGrid, SsRouteGrid, SsViaGrid,
                   SsBackupInterval, SsBackupCopies, SsBackupFolder})
        page.text[id] = controls.text(id);
    page.checked[SsBackupAfterPass] = controls.checked(SsBackupAfterPass) ? 1 : 0;
    for (int id : workspaceButtons)
        page.checked[id] = controls.checked(id) ? 1 : 0;
    return page;
}

bool CSystemSettingsDlg::OnOK() {
    SettingsPage page = toPage();
    if (!SystemSettingsPageHandler(page, PageApply))
        return false;
    units_.unitsAtOpen = -1; // stored: Cancel no longer puts the units back
    if (!WorkspacePageApply(page, PageApply, controls.checked(SsConvert)))
        return false;
    return BackupPageApply(page, PageApply) != 0;
}

bool CSystemSettingsDlg::OnCancel() {
    SystemSettingsPageHandler(units_, PageCancel);
    return true;
}

int RunSystemSettings(LayoutDialogHost& host) {
    if (!designOpen())
        return ResultCancel; // the pages show the open design's header
    CSystemSettingsDlg sheet(host);
    return host.runModal(sheet);
}

} // namespace pcb::dialogs
