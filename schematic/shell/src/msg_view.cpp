/*
 * Holds one tab of message rows for each log and tracks which tab is active and which rows are
 * selected. Calls from the log side find their tab through findGrid, while the user's commands
 * work on the active tab through activeGrid and do nothing when there is none. Each change is made
 * first and then reported to the optional observer by tab index. Two optional callbacks lead out
 * of the model: activate_ gets a design name when a tab is switched to, and run_ gets the location
 * of a picked row.
 */
#include "capture/shell/msg_view.h"

#include "platform/atomic_file.h"

#include <algorithm>
#include <cctype>

namespace capture::shell {

namespace {

std::string lowerCase(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

msgViewModel::~msgViewModel() {
    // The tabs hold plain pointers to their logs, so each log is told while the tabs still exist.
    for (const auto& g : tabs_)
        if (g->log)
            g->log->paneGone();
}

// A null grid matches no tab and gives -1, so the result of findGrid can be passed straight in.
int msgViewModel::indexOf(const msgGrid* grid) const {
    for (size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i].get() == grid)
            return static_cast<int>(i);
    return -1;
}

msgGrid* msgViewModel::findGrid(const messageLog* log) {
    for (const auto& g : tabs_)
        if (g->log == log)
            return g.get();
    return nullptr;
}

msgGrid* msgViewModel::activeGrid() {
    return active_ >= 0 && active_ < static_cast<int>(tabs_.size())
               ? tabs_[static_cast<size_t>(active_)].get()
               : nullptr;
}

void msgViewModel::addLog(messageLog& log) {
    if (findGrid(&log))
        return;
    auto grid = std::make_unique<msgGrid>();
    grid->log = &log;
    grid->label = messageLog::tabLabel(log.designName());
    tabs_.push_back(std::move(grid));
    // The first tab becomes active without activeTabChanged or activate_; the observer hears only
    // tabsChanged.
    if (active_ < 0)
        active_ = 0;
    if (observer_)
        observer_->tabsChanged();
}

void msgViewModel::removeLog(messageLog& log) {
    const int index = indexOf(findGrid(&log));
    if (index < 0)
        return;
    tabs_.erase(tabs_.begin() + index);
    // Keeps the index in range after the erase: with three tabs and the last one active, removing
    // it moves active_ from 2 to 1. Removing the only tab leaves -1, meaning no active tab.
    if (active_ >= static_cast<int>(tabs_.size()))
        active_ = static_cast<int>(tabs_.size()) - 1;
    if (observer_)
        observer_->tabsChanged();
}

bool msgViewModel::addMessage(messageLog& log, const msgRecord& record) {
    msgGrid* grid = findGrid(&log);
    if (!grid)
        return false;
    grid->rows.push_back(record);
    const int index = indexOf(grid);
    if (observer_)
        observer_->rowsChanged(index);
    // A message for a background tab brings that tab to the front, after rowsChanged has announced
    // the new row. A message for the active tab causes no switch.
    if (index != active_)
        setActiveTab(index);
    return true;
}

void msgViewModel::clear(messageLog& log) {
    if (msgGrid* grid = findGrid(&log)) {
        grid->rows.clear();
        // The current and selected entries are row indexes, so they must go together with the
        // rows.
        grid->current = -1;
        grid->selected.clear();
        if (observer_)
            observer_->rowsChanged(indexOf(grid));
    }
}

void msgViewModel::relabel(messageLog& log, const std::string& label) {
    if (msgGrid* grid = findGrid(&log)) {
        grid->label = messageLog::tabLabel(label);
        if (observer_)
            observer_->tabsChanged();
    }
}

messageLog* msgViewModel::lastLog() {
    return tabs_.empty() ? nullptr : tabs_.back()->log;
}

// An index out of range is ignored. The observer is told even when the tab was already active.
// With suppress set, activate_ is not called, which lets activateLogTab follow a design's
// activation without triggering another one.
void msgViewModel::setActiveTab(int index, bool suppress) {
    if (index < 0 || index >= static_cast<int>(tabs_.size()))
        return;
    active_ = index;
    if (observer_)
        observer_->activeTabChanged(index);
    const msgGrid& grid = *tabs_[static_cast<size_t>(index)];
    if (!suppress && activate_ && grid.log && !grid.log->designName().empty())
        activate_(grid.log->designName());
}

void msgViewModel::activateLogTab(const messageLog& log) {
    if (const int index = indexOf(findGrid(&log)); index >= 0)
        setActiveTab(index, true);
}

void msgViewModel::pick(int row) {
    msgGrid* grid = activeGrid();
    if (!grid || row < 0 || row >= static_cast<int>(grid->rows.size()))
        return;
    // A row without a location is not an error; picking it just does nothing.
    const std::string& command = grid->rows[static_cast<size_t>(row)].location;
    if (!command.empty() && run_)
        run_(command);
}

void msgViewModel::setCurrentRow(int row) {
    msgGrid* grid = activeGrid();
    if (!grid || grid->rows.empty())
        return;
    // std::clamp needs a range that is not reversed, hence the return on empty rows above. With 5
    // rows, row 9 becomes 4 and row -3 becomes 0.
    grid->current = std::clamp(row, 0, static_cast<int>(grid->rows.size()) - 1);
    grid->selected = {grid->current};
    if (observer_)
        observer_->currentRowChanged(active_);
}

void msgViewModel::goTop() {
    setCurrentRow(0);
}

void msgViewModel::goBottom() {
    if (msgGrid* grid = activeGrid())
        setCurrentRow(static_cast<int>(grid->rows.size()) - 1);
}

void msgViewModel::deleteAll() {
    if (msgGrid* grid = activeGrid(); grid && grid->log)
        clear(*grid->log);
}

void msgViewModel::findObject() {
    if (msgGrid* grid = activeGrid(); grid && grid->current >= 0)
        pick(grid->current);
}

// Selects every row whose message contains the text, ignoring case, makes the first match current
// and returns the number of matches. No match clears the old selection and leaves current at -1.
// An empty text would match every row; commandEnabled keeps the find command off for it.
int msgViewModel::find(const std::string& text) {
    msgGrid* grid = activeGrid();
    if (!grid || grid->rows.empty())
        return 0;
    const std::string wanted = lowerCase(text);
    grid->selected.clear();
    grid->current = -1;
    for (size_t i = 0; i < grid->rows.size(); ++i)
        if (lowerCase(grid->rows[i].message).find(wanted) != std::string::npos) {
            if (grid->current < 0)
                grid->current = static_cast<int>(i);
            grid->selected.push_back(static_cast<int>(i));
        }
    if (observer_)
        observer_->currentRowChanged(active_);
    return static_cast<int>(grid->selected.size());
}

std::string msgViewModel::journalText() const {
    std::string out;
    if (active_ < 0 || active_ >= static_cast<int>(tabs_.size()))
        return out;
    for (const msgRecord& r : tabs_[static_cast<size_t>(active_)]->rows) {
        // One line per row, such as "Warning: text (detail)", with the brackets left out when
        // there is no detail.
        out += r.severityName + ": " + r.message;
        if (!r.detail.empty())
            out += " (" + r.detail + ")";
        out += '\n';
    }
    return out;
}

// Without an active tab the journal is empty, and the write is still attempted with that empty
// text.
bool msgViewModel::saveJournal(const std::filesystem::path& file, std::string* error) const {
    return platform::writeFileAtomically(file, journalText(), error);
}

bool msgViewModel::commandEnabled(int id, const std::string& searchText) const {
    const msgGrid* grid = active_ >= 0 && active_ < static_cast<int>(tabs_.size())
                              ? tabs_[static_cast<size_t>(active_)].get()
                              : nullptr;
    const bool rows = grid && !grid->rows.empty();
    switch (id) {
    case msgcmd::goBottom:
    case msgcmd::deleteAll:
    case msgcmd::saveToFile:
    case msgcmd::searchBox:
    case msgcmd::goTop:
        return rows;
    case msgcmd::findObject:
        // These are the conditions under which findObject and pick would run a command. Testing
        // rows first also guards against a null grid.
        return rows && grid->current >= 0 && grid->current < static_cast<int>(grid->rows.size()) &&
               !grid->rows[static_cast<size_t>(grid->current)].location.empty();
    case msgcmd::find:
        return rows && !searchText.empty();
    default:
        return false;
    }
}

} // namespace capture::shell
