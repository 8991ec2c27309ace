#include "capture/capture_controls/pins_grids.h"

#include "capture/name_checks.h"
#include "capture/option_dialogs/code_tables.h"
#include "capture/string_table.h"

#include <algorithm>

namespace capture {

namespace {

constexpr const char* pinTitles[] = {"Pin",    "Show",   "Pin Name", "Type", "Orientation", "H Justification",
                                     "V Justification", "% Size", "Hidden", "Net", "ERC Type"};
constexpr int pinWidths[] = {40, 40, 60, 100, 100, 100, 100, 60, 60, 100, 100};

std::string textOf(int id) {
    const char* t = resText(id);
    return t ? t : std::to_string(id);
}

bool isTrue(const std::string& text) { return text == "1" || text == "Yes" || text == "TRUE" || text == "true"; }

} // namespace

std::string checkPinName(const std::string& name) {
    if (name.empty())
        return pinsgrid::pinNameRequired;
    const int id = checkSignalName(name.c_str());
    return id ? textOf(id) : "";
}

std::string checkAliasName(const std::string& name) {
    const int id = checkSymbolName(name.c_str());
    return id ? textOf(id) : "";
}

CPinsGrid::CPinsGrid() { grid.multipleRows = true; }

void CPinsGrid::initColumns() {
    if (!titles_.empty())
        return;
    titles_.assign(std::begin(pinTitles), std::end(pinTitles));
    grid.numericColumns.insert(pinsgrid::pin);
}

int CPinsGrid::columnWidth(int column) {
    return column >= 0 && column < pinsgrid::count ? pinWidths[column] : 0;
}

std::vector<std::string> CPinsGrid::columnChoices(int column) {
    const auto captions = [](codeTable table) {
        std::vector<std::string> out;
        for (const codeRow& r : codeRows(table))
            out.emplace_back(r.gridCaption);
        return out;
    };
    switch (column) {
    case pinsgrid::type:
        return captions(codeTable::pinShape);
    case pinsgrid::orientation:
        return captions(codeTable::orientation);
    case pinsgrid::hJust:
        return captions(codeTable::hJust);
    case pinsgrid::vJust:
        return captions(codeTable::vJust);
    case pinsgrid::ercType:
        return captions(codeTable::erc);
    case pinsgrid::hidden:
        return {"Yes", "No"};
    default:
        return {};
    }
}

std::string CPinsGrid::columnTitle(int column) const {
    return column >= 0 && column < columnCount() ? titles_[column] : "";
}

int CPinsGrid::addRow(int data) {
    cells_.emplace_back(pinsgrid::count);
    data_.push_back(data);
    return rowCount() - 1;
}

int CPinsGrid::rowData(int r) const { return r >= 0 && r < rowCount() ? data_[r] : -1; }

std::string CPinsGrid::cellText(int r, int column) const {
    if (r < 0 || r >= rowCount() || column < 0 || column >= pinsgrid::count)
        return "";
    return cells_[r][column];
}

bool CPinsGrid::cellEnabled(int r, int column) const { return disabled_.count({r, column}) == 0; }

bool CPinsGrid::itemChanged(int r, int column, const std::string& text, const std::string& previous) {
    if (r < 0 || r >= rowCount() || column < 0 || column >= pinsgrid::count)
        return false;
    if (column == pinsgrid::name) {
        const std::string refusal = checkPinName(text);
        if (!refusal.empty()) {
            posted.push_back({refusal, pinsgrid::stopIcon});
            cells_[r][column] = previous;
            return false;
        }
    }
    cells_[r][column] = text;
    std::set<int> rows = selected_;
    rows.insert(r);
    for (int other : rows) {
        if (other < 0 || other >= rowCount())
            continue;
        if (column == pinsgrid::hidden) {
            if (isTrue(text))
                disabled_.erase({other, pinsgrid::net});
            else
                disabled_.insert({other, pinsgrid::net});
        }
        if (other != r)
            cells_[other][column] = text;
    }
    return true;
}

std::string CPinsGrid::setCellText(int r, int column, const std::string& text) {
    // A refusal waits in `posted` until the edit has ended; the grid shows it then.
    itemChanged(r, column, text, cellText(r, column));
    return "";
}

void CPinsGrid::deliverPostedBoxes() {
    std::vector<postedBox> waiting;
    waiting.swap(posted);
    for (const postedBox& b : waiting)
        if (showBox)
            showBox(b);
}

CAliasesGrid::CAliasesGrid() = default;

void CAliasesGrid::ensureColumn() { hasColumn_ = true; }

int CAliasesGrid::addRow(const std::string& text, bool edit) {
    rows_.push_back(text);
    const int r = rowCount() - 1;
    if (edit) {
        selected_ = {r};
        editing_ = r;
    }
    return r;
}

std::string CAliasesGrid::cellText(int r, int) const { return r >= 0 && r < rowCount() ? rows_[r] : ""; }

bool CAliasesGrid::itemChanged(int r, const std::string& text, const std::string& previous) {
    if (r < 0 || r >= rowCount())
        return false;
    editing_ = -1;
    const std::string refusal = checkAliasName(text);
    if (!refusal.empty()) {
        if (showBox)
            showBox({refusal, pinsgrid::exclamationIcon});
        // A refused name never stays in the cell, even when the cell was empty before.
        rows_[r] = previous;
        return false;
    }
    rows_[r] = text;
    return true;
}

std::string CAliasesGrid::setCellText(int r, int, const std::string& text) {
    itemChanged(r, text, cellText(r, 0)); // a refusal shows its own box
    return "";
}

void CAliasesGrid::deleteSelectedRows() {
    for (auto it = selected_.rbegin(); it != selected_.rend(); ++it)
        if (*it >= 0 && *it < rowCount())
            rows_.erase(rows_.begin() + *it);
    selected_.clear();
}

} // namespace capture
