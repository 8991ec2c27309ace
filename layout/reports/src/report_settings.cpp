/*
 * Keeps the choices of the reports dialog: which reports are ticked, the output switches and the
 * folder. RptSettingsDlgInit fills a dialog state from the reports section, the ticks remembered
 * in this process and the shared reportSettings(), then RptSettingsApplyRules derives which
 * controls are enabled. RptSettingsDlgOk stores the edited state back and returns the section
 * lines to run, while RptSettingsSave writes a state out as profile keys. Reports are matched by
 * position throughout, so the section's order must not change between opening the dialog and
 * accepting it.
 */
#include "pcb/reports/report_settings.h"

#include "pcb/reports/report_framework.h"

#include "pcb/program_ini.h"

#include "report_text.h"

#include <algorithm>

namespace pcb::reports {

namespace {

constexpr std::array<const char*, 20> kStandard = {
    "COMPLIST", "DRLAYLST", "COMPSBOT", "NETLIST3", "COMPTBOT", "NETLIST",  "INSTLIST",
    "PADSTACK", "COMPSTOP", "PARTLIST", "COMPTTOP", "UNUSDLST", "CONNLIST", "RENAMES",
    "UNROULST", "STATS",    "NETLIST2", "TPLIST",   "DRILLIST", "VIALIST",
};
// Key i stores tick i of ReportDialogState::checks, so reordering this table would attach saved
// ticks to other reports.
constexpr std::array<const char*, 20> kSettingKeys = {
    "Comps",    "Lev1_Lev2", "Smbot", "Netlen",   "Thbot", "Netlist", "Insert",  "Padstack", "Smtop",  "Partlist",
    "Thtop",    "Unusepin",  "Conn",  "Rename",   "Unroute", "Stats", "Xref",    "Tpoint",   "Drill",  "Vias",
};
constexpr size_t kMaxCustom = 64;

// Kept from one opening of the dialog to the next, until the program ends.
std::array<bool, 20> gChecks{};
// Character 0 is a fixed '0' and custom report k, counted from 1, has its tick at index k: "0101"
// means the first and third are ticked.
std::string gCustomSelection = "0";

} // namespace

std::string ReportFolderTitle(std::string_view folder) {
    // A long folder shows from the first separator (either kind) within its last 21 characters,
    // or as its last 21 characters when its last name alone is longer.
    std::string shown(folder);
    if (folder.size() > 21) {
        size_t from = folder.size() - 21;
        // The scan starts one character before the fallback cut: for 30 characters it looks from
        // index 8, while the fallback starts at 9. The size test above keeps the subtraction from
        // wrapping.
        for (size_t i = folder.size() - 22; i < folder.size(); ++i)
            if (folder[i] == '\\' || folder[i] == '/') {
                from = i;
                break;
            }
        shown = "..." + std::string(folder.substr(from));
    }
    return "Select the folder where you want to save report(s)\n(Current folder is " + shown + ").";
}

void ReportFolderBrowse(const std::function<std::optional<std::string>(const std::string&)>& choose) {
    // An empty result leaves the folder as it was; a chosen one is cut to 259 characters.
    if (auto chosen = choose(ReportFolderTitle(reportSettings().folder)))
        reportSettings().folder = chosen->substr(0, 259);
}

const std::array<const char*, 20>& standardReportNames() {
    return kStandard;
}

int RptIsStandardReport(std::string_view name) {
    for (const char* s : kStandard)
        if (name == s)
            return 1;
    return 0;
}

void RptSettingsApplyRules(ReportDialogState& d) {
    // Viewing disables the four controls but leaves their stored values alone, so they return when
    // viewing is switched off.
    if (d.viewReports) {
        d.browseEnabled = d.defaultNamesEnabled = d.designFolderEnabled = d.appendEnabled = false;
        return;
    }
    d.defaultNamesEnabled = d.appendEnabled = true;
    d.designFolderEnabled = d.defaultNames;
    d.browseEnabled = d.defaultNames && !d.designFolder;
}

ReportDialogState RptSettingsDlgInit() {
    ReportDialogState d;
    const auto lines = reportsSection();
    for (size_t i = 0; i < lines.size() && d.custom.size() < kMaxCustom; ++i) {
        if (RptIsStandardReport(lines[i].first))
            continue;
        std::string defext;
        // The key is matched in any letter case, and the last DEFEXT line wins if there are
        // several.
        for (const auto& [key, value] : iniSectionLines(lines[i].first))
            if (upperText(key) == "DEFEXT")
                defext = value.substr(0, 255);
        ReportDialogState::Custom c;
        c.text = defext.empty() ? lines[i].second : lines[i].second + "  (" + defext + ")";
        c.line = i;
        const size_t k = d.custom.size() + 1;
        // A selection string shorter than the list leaves the additional reports unticked.
        c.checked = gCustomSelection.size() > k && gCustomSelection[k] == '1';
        d.custom.push_back(c);
    }
    const ReportSettings& s = reportSettings();
    d.checks = gChecks;
    d.viewReports = s.viewReports;
    d.append = s.append;
    d.defaultNames = s.defaultNames;
    d.designFolder = s.designFolder;
    // The rules read the switches copied just above, so they must run last.
    RptSettingsApplyRules(d);
    return d;
}

std::vector<std::pair<std::string, std::string>> RptSettingsDlgOk(const ReportDialogState& d) {
    const auto lines = reportsSection();
    std::vector<bool> run(lines.size(), false);
    for (size_t i = 0; i < std::min<size_t>(lines.size(), 20); ++i)
        run[i] = d.checks[i];
    gChecks = d.checks;
    gCustomSelection = "0";
    for (const auto& c : d.custom) {
        gCustomSelection += c.checked ? '1' : '0';
        // The section is read afresh here, so a line number past its end is ignored. The "or"
        // keeps a tick already set from checks.
        if (c.line < run.size())
            run[c.line] = run[c.line] || c.checked;
    }
    ReportSettings& s = reportSettings();
    s.append = d.append;
    s.defaultNames = d.defaultNames;
    s.viewReports = d.viewReports;
    s.designFolder = d.designFolder;
    std::vector<std::pair<std::string, std::string>> chosen;
    // The result follows the order of the section, not the order of ticking.
    for (size_t i = 0; i < lines.size(); ++i)
        if (run[i])
            chosen.push_back(lines[i]);
    return chosen;
}

bool RptSettingsSave(const ReportDialogState& d) {
    std::vector<std::pair<std::string, std::string>> keys;
    for (size_t i = 0; i < kSettingKeys.size(); ++i)
        keys.emplace_back(kSettingKeys[i], d.checks[i] ? "1" : "0");
    std::string custom = "0";
    for (const auto& c : d.custom)
        custom += c.checked ? '1' : '0';
    keys.emplace_back("CUSTOM", custom);
    keys.emplace_back("VIEWREPORT", d.viewReports ? "1" : "0");
    keys.emplace_back("APPENDREPORT", d.append ? "1" : "0");
    keys.emplace_back("USEDEFAULTNAME", d.defaultNames ? "1" : "0");
    keys.emplace_back("USEDEFAULTPATH", d.designFolder ? "1" : "0");
    return UWriteProfileKeys("REPORT_SETTINGS", keys);
}

} // namespace pcb::reports
