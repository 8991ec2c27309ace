#pragma once
// "Drill Table and Chart" (template 213): the drill chart's entries (size, plating, count;
// symbol, tolerance and note edited here, each cell written to the design header as it is
// entered) and the chart's text height and line width, which OK writes. The opener then
// rebuilds the drill drawing.

#include "pcb/dialogs/editable_list.h"
#include "pcb/dialogs/layout_dialog.h"
#include "pcb/plot/drill_chart_block.h"

#include <string>
#include <vector>

namespace pcb::dialogs {

enum DrillChartControl { DcTable = 2117, DcTextHeight = 2113, DcLineWidth = 2114 };
inline constexpr int DrillChartTemplate = 213;

// The drill table list: one row per drill size of the design's drill chart, its symbol,
// tolerance and note edited in place and written to the design header cell by cell.
class CDrillTableCtrl : public CEditableListCtrl {
public:
    enum Column { Size, Symbol, Tolerance, Note, Plated, Quantity };
    explicit CDrillTableCtrl(LayoutDialogHost& host);
    // Reads the chart from the design header again.
    void Fill() override;
    int rowCount() const override { return int(chart.entries.size()); }
    std::string GetCellText(int row, int column) const override;
    // Symbol: a number 1..20 or one letter A..Z (any case), used by no other row. Tolerance and
    // note: at most 255 characters, trimmed. An empty text keeps the cell's value; a refused text
    // shows why and changes nothing.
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
    CDrillTableCtrl& drillTable() { return table_; }

private:
    CDrillTableCtrl table_;
    std::string shownHeight_, shownWidth_;
};

// Runs the dialog; after OK, or a cell written, the drill drawing is rebuilt. ResultOk or
// ResultCancel.
int RunDrillTableAndChart(LayoutDialogHost& host);

} // namespace pcb::dialogs
