#pragma once
// The Create Reports dialog's engine side: which REPORTS entries run and how their files are
// named (the 20 standard check boxes, custom reports, the file switches, REPORT_SETTINGS), the
// report folder browser's title and the file dialogs' filter lists.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pcb::reports {

// The folder browser's title for the current report folder.
std::string ReportFolderTitle(std::string_view folder);
// Shows the browser through `choose` (given the title; std::nullopt when cancelled) and stores
// the chosen folder as the report folder.
void ReportFolderBrowse(const std::function<std::optional<std::string>(const std::string&)>& choose);

// The 20 standard report names, in check box order.
const std::array<const char*, 20>& standardReportNames();
int RptIsStandardReport(std::string_view name);

// What the dialog shows and what its OK gives: the check states of the 20 positions, the custom
// reports (list text and the REPORTS line they map to) with their checks, and the switches.
struct ReportDialogState {
    std::array<bool, 20> checks{};
    struct Custom {
        std::string text;
        size_t line = 0;
        bool checked = false;
    };
    std::vector<Custom> custom;
    bool viewReports = false, append = false, defaultNames = false, designFolder = false;
    // Enabled states of Browse, Use default file names, Use current design folder and Append.
    bool browseEnabled = false, defaultNamesEnabled = false, designFolderEnabled = false, appendEnabled = false;
};

// The dialog's initialisation: the REPORTS section, the custom list (at most 64), the kept
// checks and switches, and the enabling rules.
ReportDialogState RptSettingsDlgInit();
// The enabling rules after a switch changed.
void RptSettingsApplyRules(ReportDialogState& dialog);
// OK: the chosen REPORTS entries (name, title), in REPORTS order; the checks and switches are
// kept for the next time the dialog opens.
std::vector<std::pair<std::string, std::string>> RptSettingsDlgOk(const ReportDialogState& dialog);
// Save Settings: the section REPORT_SETTINGS of the INI file.
bool RptSettingsSave(const ReportDialogState& dialog);

} // namespace pcb::reports
