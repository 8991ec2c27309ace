/*
 * Shows the design's drill sizes as an editable table, together with the text height and line
 * width of the drill drawing. Fill copies the chart from the design header into the control. Each
 * accepted cell edit then reads the header again, changes one entry, writes it back and only
 * afterwards replaces the control's copy. OnOK deals with the two lengths alone, and
 * RunDrillTableAndChart updates the drawing after OK or after any stored cell edit.
 */
#include "pcb/dialogs/drill_chart.h"

#include "field_text.h"

#include "pcb/commands.h"
#include "pcb/edit/small_tools.h"
#include "pcb/plot/drill_drawing.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/names.h"

#include <cctype>
#include <cstdlib>
#include <variant>

namespace pcb::dialogs {

using namespace boarddb;

namespace {

constexpr int kMaxSymbolNumber = DrillSymbolLastNumbered - DrillSymbolFirstNumbered + 1;

// Counterpart of symbolOf: the first numbered code shows as "1", a letter code as the letter
// itself, and any other code as an empty cell.
std::string symbolText(uint8_t code) {
    if (code >= DrillSymbolFirstNumbered && code <= DrillSymbolLastNumbered)
        return std::to_string(code - DrillSymbolFirstNumbered + 1);
    if (code >= 'A' && code <= 'Z')
        return std::string(1, char(code));
    return "";
}

// Id 0 stands for no name. The null test matters because a std::string must not be built from a
// null pointer.
std::string nameText(int32_t id) {
    const char* n = id ? NameStr(NameId(id)) : nullptr;
    return n ? n : std::string();
}

// The symbol code typed (numbers as by a decimal conversion of their leading digits), or the
// message that refuses it.
std::variant<uint8_t, std::string> symbolOf(const std::string& text) {
    // A leading minus is sent down the number branch so that "-3" is refused with the range
    // message and not the one about letters. "7abc" reads as 7. A number too long for strtol comes
    // back as the largest or smallest long, which the range test refuses.
    if (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-') {
        const long n = std::strtol(text.c_str(), nullptr, 10);
        if (n < 1 || n > kMaxSymbolNumber)
            return "Please enter a symbol number between 1 and " + std::to_string(kMaxSymbolNumber);
        return uint8_t(n - 1 + DrillSymbolFirstNumbered);
    }
    // Lower case is accepted, so "b" gives 'B', while "AB" fails the length test.
    const char c = char(std::toupper(static_cast<unsigned char>(text[0])));
    if (text.size() != 1 || c < 'A' || c > 'Z')
        return std::string("Please enter a symbol number or a single character from 'A' to 'Z'");
    return uint8_t(c);
}

} // namespace

// The order of these calls gives the columns their indexes 0 to 5, which the column names used in
// GetCellText and SetCellText have to match. The message callback captures this object, so a copy
// of the control would still report through the original.
CDrillTableCtrl::CDrillTableCtrl(LayoutDialogHost& host) : host_(host) {
    AddColumn("Drill Size", CellReadOnly);
    AddColumn("Drill Symbol", CellText);
    AddColumn("Tolerance", CellText);
    AddColumn("Note", CellText);
    AddColumn("Plated", CellReadOnly);
    AddColumn("Quantity", CellReadOnly);
    message = [this](const std::string& text) { host_.information(text); };
}

void CDrillTableCtrl::Fill() {
    DbRec h{};
    DbGet(&h);
    chart = drillChartRead(h);
}

std::string CDrillTableCtrl::GetCellText(int row, int column) const {
    if (row < 0 || row >= rowCount())
        return {};
    const DrillChartEntry& e = chart.entries[size_t(row)];
    switch (column) {
    case Size:
        // The chart stores radii and the column shows diameters: a radius of 15 base units appears
        // as a length of 30.
        return lengthText(2 * e.radius);
    case Symbol:
        return symbolText(e.symbol);
    case Tolerance:
        return nameText(e.tolerance);
    case Note:
        return nameText(e.note);
    case Plated:
        // The flag marks holes that are not plated, hence the reversed answer.
        return (e.flags & DrillEntryNonPlated) ? "No" : "Yes";
    case Quantity:
        return std::to_string(e.count);
    default:
        return {};
    }
}

// Everything typed is checked before the design is read for writing, so a refused cell changes
// nothing. True means the cell is accepted, which includes an empty entry in one of the three
// editable columns.
bool CDrillTableCtrl::SetCellText(int row, int column, const std::string& text) {
    if (row < 0 || row >= rowCount())
        return false;
    const std::string t = trimmed(text);
    // An empty cell keeps what it held.
    if (t.empty())
        return column == Symbol || column == Tolerance || column == Note;
    uint8_t code = 0;
    if (column == Symbol) {
        const auto symbol = symbolOf(t);
        if (const auto* refused = std::get_if<std::string>(&symbol)) {
            host_.information(*refused);
            return false;
        }
        code = std::get<uint8_t>(symbol);
        // The row itself is left out of the comparison, so typing a row's own symbol again is
        // accepted.
        for (size_t i = 0; i < chart.entries.size(); ++i)
            if (i != size_t(row) && chart.entries[i].symbol == code) {
                host_.information("Symbol already used");
                return false;
            }
    } else if (column == Tolerance || column == Note) {
        if (t.size() > 255) {
            host_.information("A tolerance or note holds at most 255 characters.");
            return false;
        }
    } else {
        return false;
    }
    // Each cell is written to the design header as it is entered.
    DbRec h{};
    // The header is read again so that its other fields go back as they are now, and the row is
    // checked against the entries just read, which may be fewer than those on display.
    DbGet(&h);
    DrillChart stored = drillChartRead(h);
    if (size_t(row) >= stored.entries.size())
        return false;
    DrillChartEntry& e = stored.entries[size_t(row)];
    if (column == Symbol)
        e.symbol = code;
    else
        (column == Tolerance ? e.tolerance : e.note) = int32_t(NameCreate(t.c_str()));
    drillChartWrite(h, stored);
    // The displayed chart is replaced only after the write succeeds, so on failure the table keeps
    // showing its earlier contents.
    if (DbPut(&h) != 0)
        return false;
    chart = std::move(stored);
    modified = true;
    return true;
}

void CDrillTableAndChartDlg::OnInitDialog() {
    DbRec h{};
    DbGet(&h);
    table_.Fill();
    // Both texts are remembered exactly as shown, because OnOK compares against them to tell
    // whether a field was edited.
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
    // The page gets an empty string for a field that was left alone. Any result but 1 keeps the
    // dialog from closing through OK.
    if (drillChartPageApply(page, 1) != 1)
        return false; // the page said why
    DbRec h{};
    // A second read picks up what the page has just written. Writing `before` back instead would
    // undo it, so only the lengths of the untouched fields are taken from there.
    DbGet(&h);
    if (page.textHeight.empty())
        h.drillTextHeight = before.drillTextHeight;
    if (page.lineWidth.empty())
        h.drillLineWidth = before.drillLineWidth;
    DbPut(&h);
    return true;
}

int RunDrillTableAndChart(LayoutDialogHost& host) {
    if (!designOpen())
        return ResultCancel;
    CDrillTableAndChartDlg dialog(host);
    const int result = host.runModal(dialog);
    // The table's cells are in the design already, Cancel or not.
    if (result == ResultOk || dialog.drillTable().modified)
        DrillDrawingUpdate();
    return result;
}

} // namespace pcb::dialogs
