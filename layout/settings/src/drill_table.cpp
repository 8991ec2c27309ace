/*
 * Shows the board's drill chart as an editable table of size, symbol, tolerance and note. Nothing
 * but the row count is cached: each cell read takes the chart from the database again, and each
 * accepted edit writes the whole chart back at once. Fill therefore has to run again when the
 * number of entries changes.
 */
#include "pcb/settings/drill_table.h"

#include "pcb/messages.h"
#include "pcb/plot/drill_chart_block.h"

#include "boarddb/database.h"
#include "boarddb/names.h"
#include "boarddb/units.h"

#include <cctype>
#include <cstdlib>

namespace pcb::settings {

using namespace boarddb;

namespace {

constexpr int kMaxSymbolNumber = 20;

DrillChart readChart() {
    DbRec h;
    DbGet(&h);
    return drillChartRead(h);
}

std::string nameText(int32_t id) {
    if (id == 0)
        return {};
    const char* n = NameStr(NameId(id));
    return n ? n : "";
}

// The symbol code typed, or 0 after the message.
uint8_t symbolOf(const std::string& text) {
    // A leading minus is sent to the number branch so that "-3" gets the message about the number
    // range rather than the one about letters.
    if (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-') {
        const long n = std::strtol(text.c_str(), nullptr, 10);
        if (n < 1 || n > kMaxSymbolNumber) {
            UMessageInfo("Please enter a symbol number between 1 and " + std::to_string(kMaxSymbolNumber));
            return 0;
        }
        // Numbered symbols are stored as their number plus 127, so 1 becomes 128 and 20 becomes
        // 147, clear of the letter codes 65 to 90. GetCellText subtracts the same 127.
        return uint8_t(n + 127);
    }
    const char c = char(std::toupper(static_cast<unsigned char>(text[0])));
    if (text.size() != 1 || c < 'A' || c > 'Z') {
        UMessageInfo("Please enter a symbol number or a single character from 'A' to 'Z'");
        return 0;
    }
    return uint8_t(c);
}

} // namespace

std::vector<std::string> CDrillTableCtrl::columns() const {
    return {"Drill Size", "Drill Symbol", "Tolerance", "Note"};
}

void CDrillTableCtrl::Fill() {
    rows_ = int(readChart().entries.size());
}

std::string CDrillTableCtrl::GetCellText(int row, int column) const {
    const DrillChart chart = readChart();
    if (row < 0 || size_t(row) >= chart.entries.size())
        return {};
    const DrillChartEntry& e = chart.entries[size_t(row)];
    switch (column) {
    // The entry holds a radius while the column shows a diameter.
    case Size: return UiUnitsFromBase(2 * e.radius);
    case Symbol:
        if (e.symbol >= DrillSymbolFirstNumbered && e.symbol <= DrillSymbolLastNumbered)
            return std::to_string(e.symbol - 127);
        // A code that is neither numbered nor a capital letter shows as an empty cell.
        return e.symbol >= 'A' && e.symbol <= 'Z' ? std::string(1, char(e.symbol)) : std::string();
    case Tolerance: return nameText(e.tolerance);
    case Note: return nameText(e.note);
    default: return {};
    }
}

// Returns 1 only when the change reached the database. The size column is read-only, and empty
// text is refused, so a cell cannot be cleared here.
int CDrillTableCtrl::SetCellText(int row, int column, const std::string& text) {
    DbRec h;
    DbGet(&h);
    DrillChart chart = drillChartRead(h);
    if (row < 0 || size_t(row) >= chart.entries.size() || text.empty() || column == Size)
        return 0;
    DrillChartEntry& e = chart.entries[size_t(row)];
    if (column == Symbol) {
        const uint8_t symbol = symbolOf(text);
        if (symbol == 0)
            return 0;
        // Symbols are unique within the chart. The edited row itself is skipped, so entering its
        // present symbol again succeeds.
        for (size_t i = 0; i < chart.entries.size(); ++i)
            if (i != size_t(row) && chart.entries[i].symbol == symbol) {
                UMessageInfo("Symbol already used");
                return 0;
            }
        e.symbol = symbol;
    } else {
        (column == Tolerance ? e.tolerance : e.note) = int32_t(NameCreate(text.c_str()));
    }
    // The chart goes back into the same header record it was read from, and DbPut then stores that
    // record. DbPut reports success as 0, hence the inverted result.
    drillChartWrite(h, chart);
    return DbPut(&h) == 0 ? 1 : 0;
}

bool CDrillTableCtrl::edit(const std::vector<int>& rows, int column, const std::string& text) {
    // Rows are stored one by one until the first refusal: giving rows 0 and 1 the symbol A stores
    // it on row 0 and stops at row 1.
    for (int r : rows)
        if (!text.empty() && !SetCellText(r, column, text))
            return false;
    modified = modified || (!rows.empty() && !text.empty());
    return true;
}

} // namespace pcb::settings
