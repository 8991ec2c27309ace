#pragma once
// "Create Reports" (template 823): which report definitions of NimbPCB.ini run (twenty standard
// boxes and the custom reports) and how their files are made (viewed, or saved: appended, named
// by default, in the design's folder or one browsed for). OK runs the chosen reports.

#include "pcb/dialogs/layout_dialog.h"
#include "pcb/reports/report_settings.h"

#include <string>
#include <utility>
#include <vector>

namespace pcb::dialogs {

enum CreateReportsControl {
    CrAppend = 2485, CrDefaultNames = 2486, CrDesignFolder = 2487, CrCustom = 2488, CrBrowse = 2489,
    CrSaveSettings = 2490, CrView = 2491, CrSaveToFile = 2492,
};
inline constexpr int CreateReportsTemplate = 823;
// The standard report boxes by REPORTS position, and their texts.
const int (&standardReportControls())[20];
const char* standardReportText(int position);

// The custom reports: their list text and whether each runs ("Yes"/"No").
class CustomReportTable : public TableModel {
public:
    explicit CustomReportTable(reports::ReportDialogState& state) : state_(state) {}
    std::vector<std::string> columns() const override { return {"Custom Report", "Run"}; }
    int rowCount() const override { return int(state_.custom.size()); }
    std::string cell(int row, int column) const override;
    bool editable(int, int column) const override { return column == 1; }
    bool edit(const std::vector<int>& rows, int column, const std::string& text) override;
    CellLook look(int row, int column) const override {
        CellLook l;
        if (column == 1 && row >= 0 && row < rowCount()) {
            l.kind = CellLook::Check;
            l.on = state_.custom[size_t(row)].checked;
        }
        return l;
    }

private:
    reports::ReportDialogState& state_;
};

class CCreateReportsDlg : public LayoutDialog {
public:
    explicit CCreateReportsDlg(LayoutDialogHost& host) : LayoutDialog(host), custom_(state_) {}
    int templateId() const override { return CreateReportsTemplate; }
    std::string caption() const override { return "Create Reports"; }
    void OnInitDialog() override;
    void OnCommand(int id) override;
    bool OnOK() override;
    TableModel* table(int id) override { return id == CrCustom ? &custom_ : nullptr; }
    // The reports OK chose: (REPORTS name, title), in REPORTS order.
    const std::vector<std::pair<std::string, std::string>>& chosen() const { return chosen_; }

private:
    void readSwitches();
    void showSwitches();

    reports::ReportDialogState state_;
    CustomReportTable custom_;
    std::vector<std::pair<std::string, std::string>> chosen_;
};

// Runs the dialog and, on OK, the chosen reports; the number of reports written (-1 cancelled).
int RunCreateReports(LayoutDialogHost& host);

} // namespace pcb::dialogs
