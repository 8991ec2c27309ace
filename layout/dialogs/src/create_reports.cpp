/*
 * Runs the dialog that picks which reports to create and how to output them, and offers a table of
 * custom reports with a Yes/No switch per row. The settings are copied into the controls when the
 * dialog opens, read back on each command, adjusted by the report rules and shown again. OK turns
 * them into the chosen reports, which are created only after the dialog has closed.
 */
#include "pcb/dialogs/create_reports.h"

#include "field_text.h"

#include "pcb/commands.h"
#include "pcb/reports/report_framework.h"

namespace pcb::dialogs {

namespace {

// The position links a control id, its text and its entry in state_.checks, so both arrays must
// keep the same order: position 1 is control 2475, Drill pairs.
constexpr int standardControls[20] = {2465, 2475, 2466, 2476, 2467, 2477, 2470, 2478, 2468, 2479,
                                      2469, 2480, 2471, 2481, 2472, 2482, 2473, 2483, 2474, 2484};
constexpr const char* standardTexts[20] = {
    "Parts",          "Drill pairs",  "SMD bottom parts",      "Net lengths", "Through hole bottom parts",
    "Net list",       "Parts insertion", "Padstacks",          "SMD top parts", "Parts list",
    "Through hole top parts", "Unused pins", "Connections",    "Renames",     "Unrouted connections",
    "Statistics",     "Cross references", "Testpoints",        "Drills",      "Vias",
};

} // namespace

const int (&standardReportControls())[20] {
    return standardControls;
}

const char* standardReportText(int position) {
    return position >= 0 && position < 20 ? standardTexts[position] : "";
}

std::string CustomReportTable::cell(int row, int column) const {
    const auto& c = state_.custom.at(size_t(row));
    return column == 0 ? c.text : c.checked ? "Yes" : "No";
}

bool CustomReportTable::edit(const std::vector<int>& rows, int column, const std::string& text) {
    bool on = false;
    // Only column 1 can be edited, and text that yesNoText rejects returns before a row changes.
    if (column != 1 || !yesNoText(text, on))
        return false;
    for (const int row : rows)
        if (row >= 0 && row < rowCount())
            state_.custom[size_t(row)].checked = on;
    modified = true;
    return true;
}

void CCreateReportsDlg::showSwitches() {
    for (int i = 0; i < 20; ++i)
        controls.check(standardControls[i], state_.checks[size_t(i)]);
    controls.check(CrAppend, state_.append);
    controls.check(CrDefaultNames, state_.defaultNames);
    controls.check(CrDesignFolder, state_.designFolder);
    controls.check(CrView, state_.viewReports);
    controls.check(CrSaveToFile, !state_.viewReports);
    controls.enable(CrBrowse, state_.browseEnabled);
    controls.enable(CrDefaultNames, state_.defaultNamesEnabled);
    controls.enable(CrDesignFolder, state_.designFolderEnabled);
    controls.enable(CrAppend, state_.appendEnabled);
}

void CCreateReportsDlg::readSwitches() {
    for (int i = 0; i < 20; ++i)
        state_.checks[size_t(i)] = controls.checked(standardControls[i]);
    state_.append = controls.checked(CrAppend);
    state_.defaultNames = controls.checked(CrDefaultNames);
    state_.designFolder = controls.checked(CrDesignFolder);
    // Viewing needs its own box checked and the save box clear, so if both are checked the reports
    // count as saved to file.
    state_.viewReports = controls.checked(CrView) && !controls.checked(CrSaveToFile);
}

void CCreateReportsDlg::OnInitDialog() {
    state_ = reports::RptSettingsDlgInit();
    showSwitches();
}

void CCreateReportsDlg::OnCommand(int id) {
    // Reading first keeps the user's latest clicks, since showSwitches at the end overwrites the
    // controls from state_.
    readSwitches();
    if (id == CrBrowse && state_.browseEnabled)
        reports::ReportFolderBrowse([this](const std::string& title) { return host().chooseFolder(title); });
    if (id == CrSaveSettings && !reports::RptSettingsSave(state_))
        host().information("The report settings could not be written to NimbPCB.ini.");
    reports::RptSettingsApplyRules(state_);
    showSwitches();
}

bool CCreateReportsDlg::OnOK() {
    readSwitches();
    chosen_ = reports::RptSettingsDlgOk(state_);
    return true;
}

int RunCreateReports(LayoutDialogHost& host) {
    // -1 stands for no run: either no design is open or the dialog was not closed with OK.
    if (!designOpen())
        return -1;
    CCreateReportsDlg dialog(host);
    if (host.runModal(dialog) != ResultOk)
        return -1;
    return reports::RptCreateReports(dialog.chosen());
}

} // namespace pcb::dialogs
