/*
 * Keeps a table of text cells under typed columns, where header rows divide the data rows into
 * groups. An edit takes one typed text for a whole selection: the text is parsed by the column's
 * kind, the selection is resolved into data rows, and apply turns the parsed value into the new
 * text of a row's cell. Text that does not parse is refused before a cell is touched, with a
 * message when inform is set. Columns have to be in place before rows are added, because the rows
 * take their cell count from them.
 */
#include "pcb/settings/settings_grid.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>

namespace pcb::settings {

namespace {

std::string lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

bool parseCheck(const std::string& text, bool& on) {
    const std::string t = lower(trim(text));
    if (t == "yes" || t == "1" || t == "on" || t == "true" || t == "x") {
        on = true;
        return true;
    }
    if (t == "no" || t == "0" || t == "off" || t == "false" || t.empty()) {
        on = false;
        return true;
    }
    return false;
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& s : items)
        out += (out.empty() ? "\"" : ", \"") + s + "\"";
    return out;
}

} // namespace

bool parseWholeNumber(const std::string& text, int& value) {
    const std::string t = trim(text);
    if (t.empty())
        return false;
    // from_chars accepts a minus but no plus, so a leading plus is stepped over.
    const char* first = t.data() + (t[0] == '+' ? 1 : 0);
    long long v = 0;
    const auto [end, ec] = std::from_chars(first, t.data() + t.size(), v);
    // Text left over, as in "5x", refuses the number. An overlong number passes here, since
    // from_chars still moves end past its digits, and a lone "+" is refused by the ec test below.
    if (end != t.data() + t.size())
        return false;
    // A number too large for the field is as far out of range as INT_MAX; it is clamped.
    if (ec == std::errc::result_out_of_range)
        v = t[0] == '-' ? INT_MIN : INT_MAX;
    else if (ec != std::errc())
        return false;
    value = int(std::clamp<long long>(v, INT_MIN, INT_MAX));
    return true;
}

std::vector<std::string> SettingsGrid::columns() const {
    std::vector<std::string> titles;
    for (const GridColumn& c : cols_)
        titles.push_back(c.title);
    return titles;
}

std::string SettingsGrid::cell(int row, int column) const {
    // at throws for a row outside the table; a column past the end, or a negative one turned huge
    // by the cast, gives an empty text.
    const Row& r = rows_.at(size_t(row));
    return size_t(column) < r.cells.size() ? r.cells[size_t(column)] : std::string();
}

bool SettingsGrid::editable(int row, int column) const {
    return !rows_.at(size_t(row)).header && size_t(column) < cols_.size() && cols_[size_t(column)].kind != GridColumn::Fixed;
}

dialogs::CellLook SettingsGrid::look(int row, int column) const {
    dialogs::CellLook l;
    if (row < 0 || row >= rowCount() || rows_[size_t(row)].header || column < 0 || size_t(column) >= cols_.size())
        return l;
    const GridColumn& c = cols_[size_t(column)];
    if (c.kind == GridColumn::Check) {
        l.kind = dialogs::CellLook::Check;
        // The box shows as on only for the exact text of checkText(true), so apply has to store
        // that text for a checked cell.
        l.on = cell(row, column) == checkText(true);
    } else if (c.kind == GridColumn::List) {
        l.kind = dialogs::CellLook::List;
        l.options = c.options;
    }
    return l;
}

// Groups exist by row order alone, so sorting would part the rows from their header.
bool SettingsGrid::sortable() const {
    return std::none_of(rows_.begin(), rows_.end(), [](const Row& r) { return r.header; });
}

bool SettingsGrid::numericColumn(int column) const {
    return column >= 0 && size_t(column) < cols_.size() && cols_[size_t(column)].kind == GridColumn::Number;
}

void SettingsGrid::addHeader(std::string text) {
    Row r;
    r.header = true;
    r.cells.assign(cols_.size(), "");
    if (r.cells.size() > 1)
        r.cells[1] = std::move(text);
    rows_.push_back(std::move(r));
}

void SettingsGrid::addRow(uint32_t data, std::vector<std::string> cells) {
    cells.resize(cols_.size());
    rows_.push_back(Row{data, false, std::move(cells)});
}

// With headers at 0 and 3 in five rows, row 0 gives 1 and 2, row 3 gives 4; a data row gives
// nothing.
std::vector<int> SettingsGrid::groupRows(int row) const {
    std::vector<int> out;
    if (row < 0 || row >= rowCount() || !rows_[size_t(row)].header)
        return out;
    for (int g = row + 1; g < rowCount() && !rows_[size_t(g)].header; ++g)
        out.push_back(g);
    return out;
}

// Rows come in the order first met, without duplicates: header 0 over rows 1 and 2, selected
// together with row 2, gives 1, 2.
std::vector<int> SettingsGrid::rowsOf(const std::vector<int>& selection) const {
    std::vector<int> out;
    auto add = [&](int r) {
        if (std::find(out.begin(), out.end(), r) == out.end())
            out.push_back(r);
    };
    for (int r : selection) {
        if (r < 0 || r >= rowCount())
            continue;
        if (!rows_[size_t(r)].header) {
            add(r);
            continue;
        }
        // A selected header stands for the rows of its group.
        for (const int g : groupRows(r))
            add(g);
    }
    return out;
}

bool SettingsGrid::edit(const std::vector<int>& selection, int column, const std::string& text) {
    if (column < 0 || size_t(column) >= cols_.size())
        return false;
    const GridColumn& c = cols_[size_t(column)];
    GridValue v;
    switch (c.kind) {
    case GridColumn::Fixed:
        return false;
    case GridColumn::Text:
        v.text = text;
        break;
    case GridColumn::Check:
        if (!parseCheck(text, v.on)) {
            if (inform)
                inform("\"" + c.title + "\" takes Yes or No.");
            return false;
        }
        break;
    case GridColumn::Number:
        if (!parseWholeNumber(text, v.typed)) {
            if (inform)
                inform("\"" + c.title + "\" takes a whole number from " + std::to_string(c.low) + " to " +
                       std::to_string(c.high) + ".");
            return false;
        }
        // Out of range is no refusal: with limits 0 and 100, "120" leaves typed at 120 and number
        // at 100.
        v.number = std::clamp(v.typed, c.low, c.high);
        break;
    case GridColumn::List: {
        const std::string t = lower(trim(text));
        // The test for a match relies on index starting below 0; of options equal but for case,
        // the last one wins.
        for (size_t i = 0; i < c.options.size(); ++i)
            if (lower(c.options[i]) == t)
                v.index = int(i);
        if (v.index < 0) {
            if (inform)
                inform("\"" + c.title + "\" takes one of " + joined(c.options) + ".");
            return false;
        }
        v.text = c.options[size_t(v.index)];
        break;
    }
    }
    const std::vector<int> rows = rowsOf(selection);
    for (int r : rows)
        rows_[size_t(r)].cells[size_t(column)] = apply(r, column, v);
    if (!rows.empty()) {
        modified = true;
        edited(column);
    }
    return true;
}

} // namespace pcb::settings
