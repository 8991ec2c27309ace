#include "pcb/dialogs/drill_chart.h"

#include "field_text.h"

#include "pcb/commands.h"
#include "pcb/edit/small_tools.h"
#include "pcb/plot/drill_drawing.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/names.h"

namespace pcb::dialogs {

using namespace boarddb;

namespace {

std::string symbolText(uint8_t code) {
    if (code >= DrillSymbolFirstNumbered && code <= DrillSymbolLastNumbered)
        return "#" + std::to_string(code - DrillSymbolFirstNumbered + 1);
    if (code >= 'A' && code <= 'Z')
        return std::string(1, char(code));
    return "";
}

std::string nameText(int32_t id) {
    return id ? NameStr(NameId(id)) : std::string();
}

} // namespace

DrillTable::DrillTable(LayoutDialogHost& host) : host_(host) {
    for (const char* name : {"Symbol", "Size", "Plated", "Quantity"})
        AddColumn(name, CellReadOnly);
    AddColumn("Tolerance", CellText);
    AddColumn("Note", CellText);
    message = [this](const std::string& text) { host_.information(text); };
}

std::string DrillTable::GetCellText(int row, int column) const {
    if (row < 0 || row >= rowCount())
        return {};
    const DrillChartEntry& e = chart.entries[size_t(row)];
    switch (column) {
    case 0:
        return symbolText(e.symbol);
    case 1:
        return lengthText(2 * e.radius);
    case 2:
        return (e.flags & DrillEntryNonPlated) ? "No" : "Yes";
    case 3:
        return std::to_string(e.count);
    case 4:
        return nameText(e.tolerance);
    case 5:
        return nameText(e.note);
    default:
        return {};
    }
}

bool DrillTable::SetCellText(int row, int column, const std::string& text) {
    if (column < 4 || column > 5 || row < 0 || row >= rowCount())
        return false;
    const std::string t = trimmed(text);
    if (t.size() > 255) {
        host_.information("A tolerance or note holds at most 255 characters.");
        return false;
    }
    DrillChartEntry& e = chart.entries[size_t(row)];
    (column == 4 ? e.tolerance : e.note) = t.empty() ? 0 : int32_t(NameCreate(t.c_str()));
    modified = true;
    return true;
}

void CDrillTableAndChartDlg::OnInitDialog() {
    DbRec h{};
    DbGet(&h);
    table_.chart = drillChartRead(h);
    shownHeight_ = lengthText(h.drillTextHeight);
    shownWidth_ = lengthText(h.drillLineWidth);
    controls.setText(DcTextHeight, shownHeight_);
    controls.setText(DcLineWidth, shownWidth_);
}

bool CDrillTableAndChartDlg::OnOK() {
    DbRec before{};
    DbGet(&before);
    // Fields left as shown (or emptied) keep their exact values.
    const auto typed = [](const std::string& text, const std::string& shown) {
        const std::string t = trimmed(text);
        return t == shown ? std::string() : t;
    };
    DrillChartPage page{typed(controls.text(DcTextHeight), shownHeight_), typed(controls.text(DcLineWidth), shownWidth_),
                        {}, 0};
    if (drillChartPageApply(page, 1) != 1)
        return false; // the page said why
    DbRec h{};
    DbGet(&h);
    if (page.textHeight.empty())
        h.drillTextHeight = before.drillTextHeight;
    if (page.lineWidth.empty())
        h.drillLineWidth = before.drillLineWidth;
    DrillChart chart = drillChartRead(h);
    chart.entries = table_.chart.entries;
    drillChartWrite(h, chart);
    DbPut(&h);
    return true;
}

int RunDrillTableAndChart(LayoutDialogHost& host) {
    if (!designOpen())
        return ResultCancel;
    CDrillTableAndChartDlg dialog(host);
    const int result = host.runModal(dialog);
    if (result == ResultOk)
        DrillDrawingUpdate();
    return result;
}

} // namespace pcb::dialogs
