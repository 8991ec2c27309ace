#pragma once
// The existing-symbol sub-wizard: its first page lists the symbols of the work library and the
// configured symbol libraries, filters them by a name pattern, shows the symbol picked and
// whether its pins fit the subcircuit group; Next copies it for the pin matching page.

#include "capture/dialogs/vlist.h"
#include "capture/symlib.h"
#include "capture/wizards/sym_wiz_model_pages.h"
#include "capture/wizards/wizard.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace capture {

namespace symwizbrowse {
inline constexpr int partNotFound = 3220;
inline constexpr int foundItems = 23936;       // "Found %d items"
inline constexpr int startingSearch = 23940;   // "Starting Search"
inline constexpr int searchingLibrary = 23941; // "Searching %s\n%d matches so far"
inline constexpr int matchesSoFar = 23942;     // "%d matches so far"
inline constexpr int restoreList = 23947;      // "There were %d matches\n..."
inline constexpr int elapsedTime = 28582;      // ". Elapsed time: %M:%S\n"
inline constexpr int reduceFirst = 28583;
inline constexpr int reallySearchAll = 28584; // asked before "Valid Symbols" over 1000 rows
inline constexpr int validOnlyCaption = 28585;
// The search modes of combo 801.
inline constexpr int newList = 0;
inline constexpr int addToList = 1;
inline constexpr int withinList = 2;
} // namespace symwizbrowse

// Pins that do not float unconnected, and how many of them are hidden.
struct pinCounts {
    int pins = 0;
    int hidden = 0;
    bool operator==(const pinCounts&) const = default;
};
pinCounts symbolPinCounts(const symdef& symbol);
// The group's terminals, and how many of them are optional ("name=default").
pinCounts groupPinCounts(const subcktGroup& group);

class mgrWizSymBrowse : public mgrWiz {
public:
    // The work library is searched first, then the libraries in the given order.
    mgrWizSymBrowse(subcktGroup group, modLib* index, std::unique_ptr<symdef>* symbol, std::string workPath,
                    std::vector<std::string> libraries);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int onButton(int id) override;
    std::unique_ptr<mgrWizIf> nextPage() override;

    struct nameRow {
        std::string name;
        size_t library = 0;
        bool shown = true;
    };
    std::vector<nameRow> rows; // sorted by name, without regard to case, one per name
    std::string pattern = "*";
    std::unique_ptr<symdef> browsed;
    std::string browsedLibrary;
    // The description search: mode (symwizbrowse::newList, addToList, withinList) and text.
    int searchMode = symwizbrowse::newList;
    std::string searchText;

private:
    struct checkRun {
        int matches = 0;
        bool cancelled = false;
    };
    void buildTable();
    void filter();
    void showList();
    void lookUp(const std::string& name);
    void refreshValidity();
    std::vector<int> shownRows() const;
    void selectShown(int position);
    int currentShown();
    // Keeps shown only the shown rows whose symbol passes, with the progress box (the extra
    // text under its count); stops early when the box is cancelled.
    checkRun checkShownRows(const std::function<bool(const symdef&)>& keep, const std::string& extra);
    void validSymbols();
    void searchDescriptions();
    void pickFromLibraries();
    // The row of that name (case ignored), or -1.
    int rowOf(const std::string& name) const;
    vlistControl list_;
    std::string lastLookedUp_;
    subcktGroup group_;
    modLib* index_;
    std::unique_ptr<symdef>* symbol_;
    std::vector<std::string> paths_;
    std::vector<std::unique_ptr<symlib>> libs_;
    bool built_ = false;
};

// The sub-wizard of "Existing Symbol": browser, pin matching, description; Finish writes one
// symbol per subcircuit of the group into the work library.
class existingSymbolSubWiz : public genericSubWiz {
public:
    existingSymbolSubWiz(std::vector<std::string> names, subcktGroup group, modLib* index,
                         std::string workPath, std::vector<std::string> libraries);
    std::unique_ptr<mgrWizIf> firstPage() override;

private:
    subcktGroup group_;
    std::vector<std::string> libraries_;
};

// The configured symbol libraries' paths, in the manager's order.
std::vector<std::string> configuredSymbolLibraries();

} // namespace capture
