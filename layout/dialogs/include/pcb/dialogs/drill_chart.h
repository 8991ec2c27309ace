#pragma once
// "Drill Table and Chart" (template 213): the drill chart's entries (symbol, size, plating,
// count; tolerance and note edited here) and the chart's text height and line width. OK writes
// them to the design header; the opener then rebuilds the drill drawing. Cancel changes nothing.

#include "pcb/dialogs/editable_list.h"
#include "pcb/dialogs/layout_dialog.h"
#include "pcb/plot/drill_chart_block.h"

#include <string>
#include <vector>

namespace pcb::dialogs {

enum DrillChartControl { DcTable = 2117, DcTextHeight = 2113, DcLineWidth = 2114 };
inline constexpr int DrillChartTemplate = 213;

// The chart's entries, one row each: "Symbol", "Size", "Plated", "Quantity", "Tolerance",
// "Note"; the last two are edited (on a copy that OK stores).
class DrillTable : public CEditableListCtrl {
public:
    explicit DrillTable(LayoutDialogHost& host);
    int rowCount() const override { return int(chart.entries.size()); }
    std::string GetCellText(int row, int column) const override;
    // A tolerance or note of at most 255 characters (trimmed; empty clears it).
    bool SetCellText(int row, int column, const std::string& text) override;
    DrillChart chart;

private:
    LayoutDialogHost& host_;
};

class CDrillTableAndChartDlg : public LayoutDialog {
public:
    explicit CDrillTableAndChartDlg(LayoutDialogHost& host) : LayoutDialog(host), table_(host) {}
    int templateId() const override { return DrillChartTemplate; }
    std::string caption() const override { return "Drill Table and Chart"; }
    void OnInitDialog() override;
    bool OnOK() override;
    TableModel* table(int id) override { return id == DcTable ? &table_ : nullptr; }
    DrillTable& drillTable() { return table_; }

private:
    DrillTable table_;
    std::string shownHeight_, shownWidth_;
};

// Runs the dialog; after OK the drill drawing is rebuilt. ResultOk or ResultCancel.
int RunDrillTableAndChart(LayoutDialogHost& host);

} // namespace pcb::dialogs
