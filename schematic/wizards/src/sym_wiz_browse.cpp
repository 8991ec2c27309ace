// The existing-symbol browser of the symbol wizard and its sub-wizard.
#include "capture/wizards/sym_wiz_browse.h"

#include "capture/dialogs/status_prompt.h"

#include "capture/dialogs/message_boxes.h"
#include "capture/dialogs/progress_box.h"
#include "capture/error_reporter.h"
#include "capture/lib_search.h"
#include "capture/liblist.h"
#include "capture/string_table.h"
#include "capture/wizards/sym_lib_picker.h"
#include "capture/wizards/sym_wiz_match_pins.h"
#include "capture/wizards/sym_wiz_pins.h"
#include "capture/wizards/symbol_preview.h"
#include "capture/wizards/wildcard_filter.h"
#include "capture/zpath.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <strings.h>

namespace capture {

namespace {

void registerBrowseStrings() {
    static const resString strings[] = {
        {symwizbrowse::partNotFound, "Part not found"},
        {symwizbrowse::foundItems, "Found %d items"},
        {symwizbrowse::startingSearch, "Starting Search"},
        {symwizbrowse::searchingLibrary, "Searching %s\n%d matches so far"},
        {symwizbrowse::matchesSoFar, "%d matches so far"},
        {symwizbrowse::restoreList,
         "There were %d matches\nDo you want to restore back to the previous list?"},
        {symwizbrowse::elapsedTime, ". Elapsed time: %M:%S\n"},
        {symwizbrowse::reduceFirst, "Reduce the list first to speed this up."},
        {symwizbrowse::reallySearchAll,
         "Do you really want to search thru all %d symbols in the list?  This could take several\nminutes. "
         "If "
         "not, click cancel, reduce the list, and then search to speed this up."},
        {symwizbrowse::validOnlyCaption, "Valid Symbols Only Search"},
        {28450, "Create New Symbol List"},
        {28451, "Add to Symbol List"},
        {28452, "Search within Symbol List"},
    };
    // The static's initialiser runs on the first call alone, so opening further pages does not add
    // the strings again.
    static const bool once = (addResStrings(strings), true);
    (void)once;
}

std::string upper(std::string s) {
    // toupper is undefined for negative values other than EOF, hence the cast for characters above
    // 127.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Both formats take the visible pins first and the hidden ones second, so callers subtract the
// hidden count from the total.
#define NEED_FORMAT "Make sure it has %d pins and %d hidden pins."
#define INVALID_FORMAT "The selected symbol is invalid. It has\n  %d pins and\n  %d hidden pins."
const char* const validText = "The selected symbol is valid.";
const char* const progressTitle = "Symbol Wizard";

// A message text with one number (and an optional text before it) filled in.
std::string formatted(int id, int number, const char* text = nullptr) {
    // Replaces only the first marker of each kind, and a text without the marker stays as it is.
    // The number 12 in the found-items text gives "Found 12 items".
    std::string out = resText(id);
    if (const size_t at = out.find("%s"); text && at != std::string::npos)
        out.replace(at, 2, text);
    if (const size_t at = out.find("%d"); at != std::string::npos)
        out.replace(at, 2, std::to_string(number));
    return out;
}

// The time since the start as the elapsed-time format gives it ("%M:%S", two digits each).
std::string elapsedSince(std::chrono::steady_clock::time_point start) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    std::string text = resText(symwizbrowse::elapsedTime);
    char two[8];
    // 75 seconds come out as 01:15. Minutes start again at 00 after 99, which keeps them to two
    // digits.
    std::snprintf(two, sizeof two, "%02d", static_cast<int>((seconds / 60) % 100));
    // The text must contain both markers, as replace throws when find returns npos.
    text.replace(text.find("%M"), 2, two);
    std::snprintf(two, sizeof two, "%02d", static_cast<int>(seconds % 60));
    text.replace(text.find("%S"), 2, two);
    return text;
}

} // namespace

// Pins with float mode 'u' are left out of both counts, while hidden pins count in both. Five
// pins, of which one is 'u' and another hidden, give pins 4 and hidden 1.
pinCounts symbolPinCounts(const symdef& symbol) {
    pinCounts c;
    for (const auto& pin : symbol.pins) {
        if (pin->getFloatMode() == 'u')
            continue;
        ++c.pins;
        c.hidden += isHiddenPin(symbol, *pin) ? 1 : 0;
    }
    return c;
}

// Optional terminals stand for hidden pins and are part of the total, the same way symbolPinCounts
// counts. Four terminals with one optional fit a symbol with three visible pins and one hidden.
pinCounts groupPinCounts(const subcktGroup& group) {
    pinCounts c;
    c.pins = static_cast<int>(group.terminals.size());
    c.hidden = group.optionalCount;
    return c;
}

std::vector<std::string> configuredSymbolLibraries() {
    std::vector<std::string> paths;
    for (const libraryRef& lib : symbolLibraryManager().snapshot())
        if (lib)
            paths.push_back(lib->getPath().nativePath().string());
    return paths;
}

mgrWizSymBrowse::mgrWizSymBrowse(subcktGroup group, modLib* index, std::unique_ptr<symdef>* symbol,
                                 std::string workPath, std::vector<std::string> libraries)
    : group_(std::move(group)), index_(index), symbol_(symbol) {
    registerBrowseStrings();
    helpTopic = 53780;
    // The work library goes first because the order of paths_ decides which library supplies a
    // name found in several. Later paths are dropped only when they repeat an earlier one exactly.
    paths_.push_back(std::move(workPath));
    for (std::string& p : libraries)
        if (std::find(paths_.begin(), paths_.end(), p) == paths_.end())
            paths_.push_back(std::move(p));
}

const dialogTemplate& mgrWizSymBrowse::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d;
        d.name = "DLGWIZ_SYMBOL_BROWSER";
        d.title = "Symbol Wizard: Select an existing symbol";
        d.width = 320;
        d.height = 266;
        const std::tuple<int, controlKind, const char*, int, int, int, int> controls[] = {
            {600, controlKind::label, "From the symbol list, select the one you want to use.", 10, 4, 300,
             10},
            {610, controlKind::label, NEED_FORMAT, 10, 16, 300, 10},
            {601, controlKind::label, "Symbol &Name:", 10, 30, 60, 10},
            {301, controlKind::edit, "", 72, 28, 110, 12},
            {104, controlKind::button, "&Libraries...", 190, 27, 60, 14},
            {605, controlKind::label, "Description:", 10, 44, 60, 10},
            {302, controlKind::edit, "", 72, 42, 238, 12},
            {606, controlKind::label, "Symbol List", 10, 58, 100, 10},
            {401, controlKind::virtualList, "", 10, 70, 110, 100},
            {604, controlKind::label, "Library", 130, 58, 60, 10},
            {304, controlKind::edit, "", 170, 56, 140, 12},
            {105, controlKind::button, "", 130, 72, 180, 70},
            {611, controlKind::label, "", 130, 146, 180, 26},
            {603, controlKind::group, "&Description Search", 10, 174, 300, 30},
            {303, controlKind::edit, "", 16, 186, 120, 12},
            {801, controlKind::comboBox, "", 142, 186, 110, 13},
            {103, controlKind::button, "&Search", 258, 185, 46, 14},
            {1000, controlKind::button, "&Valid Symbols", 10, 210, 70, 14},
            {609, controlKind::label, "Click here to display only the valid symbols in the current list.", 84,
             212, 226, 10},
            {602, controlKind::label, "", 10, 228, 300, 10}};
        for (const auto& [id, kind, text, x, y, w, h] : controls) {
            d.controls.push_back(templateControl(id, kind, text, x, y, w, h));
            // Typing a name or a pattern acts at once.
            if (id == 301)
                d.controls.back().reportingChanges();
        }
        addWizardButtons(d, 246);
        return d;
    }();
    return t;
}

// Loads the libraries and builds one sorted table of their names, with every row shown at first.
void mgrWizSymBrowse::buildTable() {
    rows.clear();
    libs_.clear();
    for (size_t i = 0; i < paths_.size(); ++i) {
        auto lib = std::make_unique<symlib>();
        zpath path;
        path.constructFromString(paths_[i]);
        if (paths_[i].empty() || !std::filesystem::is_regular_file(paths_[i]) || lib->load(path) != 0) {
            // An empty place is kept for a library that is missing or does not load. A row's
            // library number indexes both libs_ and paths_, so the two must stay in step, and
            // users of libs_ have to test for null.
            libs_.push_back(nullptr);
            continue;
        }
        for (const capture::nameRow& r : lib->listSymbolNames(0, true))
            rows.push_back({r.name, i, true});
        libs_.push_back(std::move(lib));
    }
    // Sorted without regard to case; of several rows of one name the first library's stays.
    std::stable_sort(rows.begin(), rows.end(), [](const nameRow& a, const nameRow& b) {
        // Equal names keep their library order because the sort is stable, and that is what lets
        // unique keep the first library's row. rowOf searches by the same comparison, so the two
        // must change together.
        return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
    });
    rows.erase(std::unique(rows.begin(), rows.end(),
                           [](const nameRow& a, const nameRow& b) {
                               return strcasecmp(a.name.c_str(), b.name.c_str()) == 0;
                           }),
               rows.end());
}

// Decides each row afresh from the pattern alone, so the outcome of an earlier search or validity
// check is lost. Pattern and names are both put in upper case to match without regard to case.
void mgrWizSymBrowse::filter() {
    const wildcardNameFilter f(upper(pattern), true);
    for (nameRow& r : rows)
        r.shown = pattern == "*" || f.matches(upper(r.name));
    showList();
    const bool all = std::all_of(rows.begin(), rows.end(), [](const nameRow& r) { return r.shown; });
    char text[200];
    std::snprintf(text, sizeof text, "Partial List - %s", pattern.c_str());
    // The label goes by the result and not by the pattern: any pattern that lets all rows through
    // reads "Full List".
    setItemText(602, all ? std::string("Full List") : std::string(text));
}

// Translates list positions to table rows. If rows 1 and 3 of five are hidden the result is 0, 2,
// 4, so the second line of the list is row 2. It has to be fetched again after the shown flags
// change.
std::vector<int> mgrWizSymBrowse::shownRows() const {
    std::vector<int> out;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].shown)
            out.push_back(static_cast<int>(i));
    return out;
}

// Hidden rows are loaded too, marked by a 0, while positions passed to selectShown count the shown
// ones only.
void mgrWizSymBrowse::showList() {
    std::vector<listRow> all;
    all.reserve(rows.size());
    for (const nameRow& r : rows)
        all.push_back({r.name, 0, r.shown ? 1 : 0});
    vlistRef(this, 401).loadRows(all, true);
}

void mgrWizSymBrowse::selectShown(int position) {
    vlistRef(this, 401).setCurrentRow(vln::at, position);
}

int mgrWizSymBrowse::currentShown() {
    int32_t row = -1;
    vlistRef list(this, 401);
    list.getCurrentRow(row);
    return list.status == 0 ? row : -1;
}

// A binary search that relies on the order made by buildTable. lower_bound also stops at the next
// greater name, so equality is tested before the index is returned; -1 means not found.
int mgrWizSymBrowse::rowOf(const std::string& name) const {
    auto at = std::lower_bound(rows.begin(), rows.end(), name, [](const nameRow& r, const std::string& n) {
        return strcasecmp(r.name.c_str(), n.c_str()) < 0;
    });
    return at != rows.end() && strcasecmp(at->name.c_str(), name.c_str()) == 0
               ? static_cast<int>(at - rows.begin())
               : -1;
}

// Makes the named symbol the browsed one and brings the description, library, picture and Next
// button into line with it. An empty name clears them quietly, whereas a name that cannot be found
// also reports an error.
void mgrWizSymBrowse::lookUp(const std::string& name) {
    browsed.reset();
    browsedLibrary.clear();
    // Noted even when the lookup fails, so the type-ahead does not try the same text again.
    lastLookedUp_ = name;
    const int at = rowOf(name);
    const nameRow* row = at >= 0 ? &rows[static_cast<size_t>(at)] : nullptr;
    symdef* found = nullptr;
    if (row && libs_[row->library] && libs_[row->library]->findSymbol(row->name.c_str(), &found) == 0 &&
        found) {
        // The page keeps a flattened copy under the row's name, apart from the symbol held by the
        // library.
        browsed = std::make_unique<symdef>(row->name.c_str());
        browsed->assignFlattened(*found);
        browsedLibrary = paths_[row->library];
    } else if (!name.empty()) {
        errorReporter::showError(symwizbrowse::partNotFound);
    }
    setItemText(302, browsed ? browsed->description : "");
    setItemText(304, browsedLibrary);
    showSymbolPicture(*this, 105, browsed.get());
    refreshValidity();
}

void mgrWizSymBrowse::refreshValidity() {
    const pinCounts need = groupPinCounts(group_);
    // Without a name in the group there is nothing to choose a symbol for, so Next stays off and
    // both messages are blank.
    if (group_.names.empty()) {
        enableItem(wizid::next, false);
        setItemText(610, "");
        setItemText(611, "");
        return;
    }
    char text[200];
    std::snprintf(text, sizeof text, NEED_FORMAT, need.pins - need.hidden, need.hidden);
    setItemText(610, text);
    const pinCounts have = browsed ? symbolPinCounts(*browsed) : pinCounts{};
    // Next needs a browsed symbol whose counts equal those of the group; having more pins than
    // needed does not pass.
    const bool valid = browsed && have == need;
    enableItem(wizid::next, valid);
    std::snprintf(text, sizeof text, INVALID_FORMAT, have.pins - have.hidden, have.hidden);
    setItemText(611, valid ? validText : browsed ? text : "");
}

int mgrWizSymBrowse::onInitDialog() {
    mgrWiz::onInitDialog();
    showStatusPrompt(symwizprompt::pickSymbol);
    enableItem(wizid::finish, false);
    enableItem(wizid::back, false);
    list_.attach(*this, 401);
    listReset(801);
    for (int id : {28450, 28451, 28452})
        listAdd(801, resText(id));
    listSelect(801, searchMode);
    setItemText(303, searchText);
    // The libraries are read once per page object, so coming back to the page does not load them
    // again.
    if (!built_) {
        built_ = true;
        buildTable();
    }
    filter();
    // The browsed symbol's name comes first, then the group's first name, and the pattern only
    // when there is neither.
    setItemText(301, browsed ? browsed->name() : !group_.names.empty() ? group_.names.front() : pattern);
    if (browsed) {
        setItemText(302, browsed->description);
        setItemText(304, browsedLibrary);
    }
    focusItem(301, true);
    showSymbolPicture(*this, 105, browsed.get());
    refreshValidity();
    return 0;
}

int mgrWizSymBrowse::onCommand(int id, int code) {
    if (id == 301 && code == notifycode::change) {
        const std::string text = getItemText(301);
        // A wildcard makes the text a filter and not a name. It is applied only when it differs
        // from the current pattern, which spares a repeated notice the work.
        if (text != pattern && text.find_first_of("*?") != std::string::npos) {
            pattern = text;
            browsed.reset();
            filter();
            const std::vector<int> shown = shownRows();
            if (!shown.empty()) {
                selectShown(0);
                lookUp(rows[shown.front()].name);
            } else {
                // Nothing matches the pattern, so the details of the former symbol are cleared.
                lookUp("");
            }
        } else if ((!browsed || text != browsed->name()) && !text.empty() && text != lastLookedUp_) {
            // Type-ahead: the first shown name at or after the current row (from the top when the
            // text got shorter) that begins with the text.
            const std::vector<int> shown = shownRows();
            const size_t n = shown.size();
            const size_t start =
                text.size() < lastLookedUp_.size() ? 0 : static_cast<size_t>(std::max(currentShown(), 0));
            for (size_t k = 0; k < n; ++k) {
                // Wraps round the end: with five names shown and the current one at 3, the order
                // is 3, 4, 0, 1, 2. If none begins with the text, the browsed symbol stays as it
                // was.
                const size_t i = (start + k) % n;
                if (strncasecmp(rows[shown[i]].name.c_str(), text.c_str(), text.size()) == 0) {
                    selectShown(static_cast<int>(i));
                    lookUp(rows[shown[i]].name);
                    focusItem(301, false);
                    break;
                }
            }
        }
        return 1;
    }
    if (id == 401 && (code == notifycode::selectionChange || code == notifycode::doubleClick)) {
        const int at = currentShown();
        const std::vector<int> shown = shownRows();
        if (at >= 0 && at < static_cast<int>(shown.size())) {
            // Looked up before the field is filled, so that a change notice for this text finds
            // browsed already bearing the name and has nothing to do.
            lookUp(rows[shown[at]].name);
            setItemText(301, rows[shown[at]].name);
        }
        return 1;
    }
    return mgrWiz::onCommand(id, code);
}

int mgrWizSymBrowse::onButton(int id) {
    if (id == 1000)
        validSymbols();
    else if (id == 103)
        searchDescriptions();
    else if (id == 104)
        pickFromLibraries();
    return 1;
}

// Narrows the shown rows to those whose symbol passes keep; hidden rows are not looked at. After a
// cancel the rows not yet reached stay shown, and it is up to the caller to restore anything.
mgrWizSymBrowse::checkRun mgrWizSymBrowse::checkShownRows(const std::function<bool(const symdef&)>& keep,
                                                          const std::string& extra) {
    checkRun run;
    // Taken before the loop changes the flags it is built from.
    const std::vector<int> shown = shownRows();
    progressBox& box = programProgressBox();
    box.setTitle(progressTitle);
    box.start(resText(symwizbrowse::startingSearch), 0, 0, 1);
    const auto began = std::chrono::steady_clock::now();
    // About a hundred updates in all, never fewer than one every 100 rows.
    const size_t every = std::min<size_t>(shown.size() / 100 + 1, 100);
    for (size_t k = 0; k < shown.size(); ++k) {
        nameRow& r = rows[static_cast<size_t>(shown[k])];
        symdef* found = nullptr;
        const auto& lib = libs_[r.library];
        // A row whose symbol cannot be fetched is hidden just like one that fails the test.
        r.shown = lib && lib->findSymbol(r.name.c_str(), &found) == 0 && found && keep(*found);
        run.matches += r.shown ? 1 : 0;
        // With 50 rows shown each one updates the box, with 5000 every 51st does, and from 9900 on
        // every 100th. The last row updates as well, which brings the box to 100 percent.
        if ((k + 1) % every == 0 || k + 1 == shown.size()) {
            const std::string text =
                formatted(symwizbrowse::matchesSoFar, run.matches) + elapsedSince(began) + extra;
            box.setPrompt(text.c_str());
            if (box.setPercent(static_cast<int>((k + 1) * 100 / shown.size())) == progress::cancelled) {
                run.cancelled = true;
                break;
            }
        }
    }
    box.finish();
    return run;
}

// Works on the rows shown at the moment, so it narrows an earlier filter or search further. A
// cancel keeps what was decided up to then.
void mgrWizSymBrowse::validSymbols() {
    const std::vector<int> shown = shownRows();
    if (shown.size() > 1000 &&
        askOkCancel(resText(symwizbrowse::validOnlyCaption),
                    formatted(symwizbrowse::reallySearchAll, static_cast<int>(shown.size()))) != answer::ok)
        return;
    const pinCounts need = groupPinCounts(group_);
    checkShownRows([&](const symdef& s) { return symbolPinCounts(s) == need; },
                   resText(symwizbrowse::reduceFirst));
    showList();
    const std::vector<int> left = shownRows();
    if (!left.empty()) {
        selectShown(0);
        lookUp(rows[static_cast<size_t>(left.front())].name);
        setItemText(301, rows[static_cast<size_t>(left.front())].name);
    } else {
        // No valid symbol is left, so the browsed one is dropped and the refresh turns Next off.
        browsed.reset();
        refreshValidity();
    }
}

void mgrWizSymBrowse::searchDescriptions() {
    searchText = getItemText(303);
    // No selection, reported as a negative index, becomes mode 0.
    searchMode = std::clamp(listSelection(801), 0, 2);
    if (searchText.empty())
        return;
    browsed.reset();
    browsedLibrary.clear();
    // A lone asterisk matches everything: within the list there is nothing to narrow, and in the
    // other two modes the full list comes back.
    if (searchText == "*") {
        if (searchMode == symwizbrowse::withinList)
            return;
        pattern = "*";
        setItemText(301, pattern);
        filter();
        lookUp("");
        return;
    }
    setItemText(301, "");
    pattern.clear();
    // Kept off while the rows are being changed. The early returns all lie above this point, and
    // the end of the method turns the same controls on again.
    for (int id : {301, 401, 103, 104, 1000})
        enableItem(id, false);
    // Copied before any flag changes, so that the earlier list can be put back after a cancel or
    // an empty result.
    std::vector<bool> backup;
    for (const nameRow& r : rows)
        backup.push_back(r.shown);
    const libSearchExpressions terms(searchText.c_str());
    const auto described = [&terms](const char* text) { return terms.matches(text ? text : "") != 0; };
    checkRun run;
    setItemText(602, resText(symwizbrowse::startingSearch));
    if (searchMode == symwizbrowse::withinList) {
        run = checkShownRows([&](const symdef& s) { return described(s.description.c_str()); }, "");
    } else {
        // A new list starts with nothing shown, whereas adding keeps the rows already there.
        if (searchMode == symwizbrowse::newList)
            for (nameRow& r : rows)
                r.shown = false;
        progressBox& box = programProgressBox();
        box.setTitle(progressTitle);
        box.start(resText(symwizbrowse::startingSearch), 0, 0, 1);
        for (size_t i = 0; i < libs_.size() && !run.cancelled; ++i) {
            if (!libs_[i])
                continue;
            for (const std::string& name : libs_[i]->listSymbolEntries(described, false)) {
                const int at = rowOf(name);
                // Counts only rows that become visible here. A name found in two libraries counts
                // once, and adding what is already listed gives 0 matches and so leads to the
                // question below.
                if (at >= 0 && !rows[static_cast<size_t>(at)].shown) {
                    rows[static_cast<size_t>(at)].shown = true;
                    ++run.matches;
                }
            }
            const std::string text = formatted(symwizbrowse::searchingLibrary, run.matches,
                                               std::filesystem::path(paths_[i]).filename().string().c_str());
            box.setPrompt(text.c_str());
            // Progress goes by libraries: three of them give 33, 66 and 100 percent.
            run.cancelled =
                box.setPercent(static_cast<int>((i + 1) * 100 / libs_.size())) == progress::cancelled;
        }
        box.finish();
    }
    if ((run.cancelled || run.matches == 0) &&
        askYesNo(progressTitle, formatted(symwizbrowse::restoreList, run.matches), 2) == answer::yes)
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i].shown = backup[i];
    showList();
    const std::vector<int> shown = shownRows();
    setItemText(602, formatted(symwizbrowse::foundItems, static_cast<int>(shown.size())));
    // No wildcard describes a search result, so the pattern is left empty. Typing an asterisk then
    // differs from it and brings back the full list.
    pattern = shown.size() == rows.size() ? "*" : "";
    lookUp("");
    for (int id : {301, 401, 103, 104, 1000})
        enableItem(id, true);
}

void mgrWizSymBrowse::pickFromLibraries() {
    std::vector<symLibraryPicker::library> libraries;
    // Libraries that did not load are left out, so positions in the picker's list need not match
    // those in libs_.
    for (size_t i = 0; i < libs_.size(); ++i)
        if (libs_[i]) {
            symLibraryPicker::library l{paths_[i], {}};
            for (const capture::nameRow& r : libs_[i]->listSymbolNames(0, true))
                l.names.push_back(r.name);
            libraries.push_back(std::move(l));
        }
    symLibraryPicker picker(std::move(libraries), browsed ? browsed->name() : getItemText(301));
    if (picker.runOver(this) != dlgid::ok || picker.picked.empty())
        return;
    const int at = rowOf(picker.picked);
    if (at < 0)
        return;
    // The picked row may be hidden by the current filter. It has to be shown and the list reloaded
    // before its position can be found and selected.
    rows[static_cast<size_t>(at)].shown = true;
    showList();
    const std::vector<int> shown = shownRows();
    selectShown(static_cast<int>(std::find(shown.begin(), shown.end(), at) - shown.begin()));
    setItemText(301, picker.picked);
    lookUp(picker.picked);
}

// Stays without a next page until a symbol is browsed. The chosen symbol is copied under the
// group's first name into the place the caller supplied, and browsed itself is kept for a return
// to this page.
std::unique_ptr<mgrWizIf> mgrWizSymBrowse::nextPage() {
    if (!browsed)
        return nullptr;
    *symbol_ = std::make_unique<symdef>(group_.names.empty() ? "" : group_.names.front().c_str());
    (*symbol_)->assignFlattened(*browsed);
    return std::make_unique<mgrWizMatchPins>(group_, index_, symbol_);
}

existingSymbolSubWiz::existingSymbolSubWiz(std::vector<std::string> names, subcktGroup group, modLib* index,
                                           std::string workPath, std::vector<std::string> libraries)
    : genericSubWiz(std::move(names), index, std::move(workPath)), group_(std::move(group)),
      libraries_(std::move(libraries)) {}

std::unique_ptr<mgrWizIf> existingSymbolSubWiz::firstPage() {
    // The page gets a copy of the group that carries the sub-wizard's own names. It also gets the
    // address of the symbol member, so the sub-wizard must outlive its pages.
    subcktGroup g = group_;
    g.names = names_;
    return std::make_unique<mgrWizSymBrowse>(g, index_, &symbol, workPath_, libraries_);
}

} // namespace capture
