#pragma once
// The Messages pane without its windows: one tab per message log, each a list of rows in the
// order the messages came; the toolbar's commands (top, bottom, delete all, find object,
// search, save to a journal file) and picking a row, which runs the row's command. The wx
// pane (msg_view_pane.h) shows this model and forwards its controls to it.

#include "capture/shell/msg_log.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace capture::shell {

// Command numbers of the pane's toolbar.
namespace msgcmd {
inline constexpr int goBottom = 33103;
inline constexpr int deleteAll = 33104;
inline constexpr int saveToFile = 33105;
inline constexpr int findObject = 33106;
inline constexpr int searchBox = 33107;
inline constexpr int find = 33108;
inline constexpr int goTop = 33109;
} // namespace msgcmd

// One tab: the log it shows, its rows and the current row and selection.
struct msgGrid {
    messageLog* log = nullptr;
    std::string label;
    std::vector<msgRecord> rows;
    int current = -1;
    std::vector<int> selected;
};

class msgViewModel : public messagePane {
public:
    // What the windows of the pane do when the model changes.
    struct observer {
        virtual ~observer() = default;
        virtual void tabsChanged() = 0;
        virtual void rowsChanged(int tab) = 0;
        virtual void activeTabChanged(int tab) = 0;
        virtual void currentRowChanged(int tab) = 0;
    };

    msgViewModel() = default;
    // The logs still shown lose their tabs.
    ~msgViewModel() override;
    msgViewModel(const msgViewModel&) = delete;
    msgViewModel& operator=(const msgViewModel&) = delete;

    void setObserver(observer* o) { observer_ = o; }
    // Runs a row's command (the companion-program interface); nothing runs without it.
    void setCommandRunner(std::function<void(const std::string& command)> run) { run_ = std::move(run); }
    // Brings the editing window of a design forward when its tab becomes active by hand or by
    // a new message.
    void setDesignActivator(std::function<void(const std::string& design)> activate) {
        activate_ = std::move(activate);
    }

    // ---- messagePane ----
    void addLog(messageLog& log) override;
    void removeLog(messageLog& log) override;
    bool addMessage(messageLog& log, const msgRecord& record) override;
    void clear(messageLog& log) override;
    void relabel(messageLog& log, const std::string& label) override;
    messageLog* lastLog() override;

    const std::vector<std::unique_ptr<msgGrid>>& tabs() const { return tabs_; }
    msgGrid* findGrid(const messageLog* log);
    int activeTab() const { return active_; }
    msgGrid* activeGrid();
    // Makes a tab active; unless suppressed, the design of its log comes forward.
    void setActiveTab(int index, bool suppress = false);
    // Makes the tab of a design's log active without touching the editing windows (the
    // Navigation pane shows a page of the design); nothing for a log without a tab. The log,
    // not its design name, picks the tab: untitled designs all have an empty name, and two
    // instances of one child schematic the same.
    void activateLogTab(const messageLog& log);

    // Picking a row runs its command (nothing for a row outside the grid or without one).
    void pick(int row);
    void setCurrentRow(int row);
    // The toolbar's commands on the active tab.
    void goTop();
    void goBottom();
    void deleteAll();
    void findObject();
    // Selects every row whose message holds the text (any case); the first becomes current.
    // Answers the number of rows found.
    int find(const std::string& text);
    // The journal of the active tab: one line per row, "SEVERITY: message (detail)".
    std::string journalText() const;
    // Writes the journal through the atomic writer; false with `error` filled when it failed.
    bool saveJournal(const std::filesystem::path& file, std::string* error = nullptr) const;
    // Whether a toolbar command is enabled (the search box text for Find).
    bool commandEnabled(int id, const std::string& searchText = {}) const;

private:
    int indexOf(const msgGrid* grid) const;

    std::vector<std::unique_ptr<msgGrid>> tabs_;
    int active_ = -1;
    observer* observer_ = nullptr;
    std::function<void(const std::string&)> run_;
    std::function<void(const std::string&)> activate_;
};

} // namespace capture::shell
