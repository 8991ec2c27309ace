// The existing-symbol browser of the symbol wizard and its sub-wizard.
#include "capture/wizards/sym_wiz_browse.h"

#include "capture/error_reporter.h"
#include "capture/liblist.h"
#include "capture/string_table.h"
#include "capture/wizards/sym_wiz_match_pins.h"
#include "capture/wizards/sym_wiz_pins.h"
#include "capture/wizards/wildcard_filter.h"
#include "capture/zpath.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <strings.h>

namespace capture {

namespace {

void registerBrowseStrings() {
    static const resString strings[] = {
        {symwizbrowse::partNotFound, "Part not found"},
    };
    static const bool once = (addResStrings(strings), true);
    (void)once;
}

std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

#define NEED_FORMAT "Make sure it has %d pins and %d hidden pins."
#define INVALID_FORMAT "The selected symbol is invalid. It has\n  %d pins and\n  %d hidden pins."
const char* const validText = "The selected symbol is valid.";

} // namespace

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

pinCounts groupPinCounts(const subcktGroup& group) {
    pinCounts c;
    c.pins = static_cast<int>(group.terminals.size());
    c.hidden = static_cast<int>(
        std::count_if(group.terminals.begin(), group.terminals.end(),
                      [](const std::string& t) { return t.find('=') != std::string::npos; }));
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
        d.height = 230;
        const std::tuple<int, controlKind, const char*, int, int, int, int> controls[] = {
            {600, controlKind::label, "From the symbol list, select the one you want to use.", 10, 4, 300,
             10},
            {610, controlKind::label, NEED_FORMAT, 10, 16, 300, 10},
            {601, controlKind::label, "Symbol &Name:", 10, 30, 60, 10},
            {301, controlKind::edit, "", 72, 28, 110, 12},
            {605, controlKind::label, "Description:", 10, 44, 60, 10},
            {302, controlKind::edit, "", 72, 42, 238, 12},
            {606, controlKind::label, "Symbol List", 10, 58, 100, 10},
            {401, controlKind::listBox, "", 10, 70, 110, 100},
            {604, controlKind::label, "Library", 130, 58, 60, 10},
            {304, controlKind::edit, "", 170, 56, 140, 12},
            {105, controlKind::button, "", 130, 72, 180, 70},
            {611, controlKind::label, "", 130, 146, 180, 26},
            {1000, controlKind::button, "&Valid Symbols", 10, 174, 70, 14},
            {609, controlKind::label, "Click here to display only the valid symbols in the current list.", 84,
             176, 226, 10},
            {602, controlKind::label, "", 10, 192, 300, 10}};
        for (const auto& [id, kind, text, x, y, w, h] : controls)
            d.controls.push_back(templateControl(id, kind, text, x, y, w, h));
        addWizardButtons(d, 210);
        return d;
    }();
    return t;
}

void mgrWizSymBrowse::buildTable() {
    rows.clear();
    libs_.clear();
    for (size_t i = 0; i < paths_.size(); ++i) {
        auto lib = std::make_unique<symlib>();
        zpath path;
        path.constructFromString(paths_[i]);
        if (paths_[i].empty() || !std::filesystem::is_regular_file(paths_[i]) || lib->load(path) != 0) {
            libs_.push_back(nullptr);
            continue;
        }
        for (const capture::nameRow& r : lib->listSymbolNames(0, true))
            rows.push_back({r.name, i, true});
        libs_.push_back(std::move(lib));
    }
    // Sorted without regard to case; of several rows of one name the first library's stays.
    std::stable_sort(rows.begin(), rows.end(), [](const nameRow& a, const nameRow& b) {
        return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
    });
    rows.erase(std::unique(rows.begin(), rows.end(),
                           [](const nameRow& a, const nameRow& b) {
                               return strcasecmp(a.name.c_str(), b.name.c_str()) == 0;
                           }),
               rows.end());
}

void mgrWizSymBrowse::filter() {
    const wildcardNameFilter f(upper(pattern), true);
    for (nameRow& r : rows)
        r.shown = pattern == "*" || f.matches(upper(r.name));
    showList();
    const bool all = std::all_of(rows.begin(), rows.end(), [](const nameRow& r) { return r.shown; });
    char text[200];
    std::snprintf(text, sizeof text, "Partial List - %s", pattern.c_str());
    setItemText(602, all ? std::string("Full List") : std::string(text));
}

std::vector<int> mgrWizSymBrowse::shownRows() const {
    std::vector<int> out;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].shown)
            out.push_back(static_cast<int>(i));
    return out;
}

void mgrWizSymBrowse::showList() {
    listReset(401);
    for (int i : shownRows())
        listAdd(401, rows[i].name);
}

void mgrWizSymBrowse::lookUp(const std::string& name) {
    browsed.reset();
    browsedLibrary.clear();
    auto row = std::find_if(rows.begin(), rows.end(),
                            [&](const nameRow& r) { return strcasecmp(r.name.c_str(), name.c_str()) == 0; });
    symdef* found = nullptr;
    if (row != rows.end() && libs_[row->library] &&
        libs_[row->library]->findSymbol(row->name.c_str(), &found) == 0 && found) {
        browsed = std::make_unique<symdef>(row->name.c_str());
        browsed->assignFlattened(*found);
        browsedLibrary = paths_[row->library];
    } else if (!name.empty()) {
        errorReporter::showError(symwizbrowse::partNotFound);
    }
    setItemText(302, browsed ? browsed->description : "");
    setItemText(304, browsedLibrary);
    refreshValidity();
}

void mgrWizSymBrowse::refreshValidity() {
    const pinCounts need = groupPinCounts(group_);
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
    const bool valid = browsed && have == need;
    enableItem(wizid::next, valid);
    std::snprintf(text, sizeof text, INVALID_FORMAT, have.pins - have.hidden, have.hidden);
    setItemText(611, valid ? validText : browsed ? text : "");
}

int mgrWizSymBrowse::onInitDialog() {
    mgrWiz::onInitDialog();
    enableItem(wizid::finish, false);
    enableItem(wizid::back, false);
    if (!built_) {
        built_ = true;
        buildTable();
    }
    filter();
    setItemText(301, browsed ? browsed->name() : !group_.names.empty() ? group_.names.front() : pattern);
    if (browsed) {
        setItemText(302, browsed->description);
        setItemText(304, browsedLibrary);
    }
    focusItem(301, true);
    refreshValidity();
    return 0;
}

int mgrWizSymBrowse::onCommand(int id, int code) {
    if (id == 301 && code == notifycode::change) {
        const std::string text = getItemText(301);
        if (text != pattern && text.find_first_of("*?") != std::string::npos) {
            pattern = text;
            browsed.reset();
            filter();
            const std::vector<int> shown = shownRows();
            if (!shown.empty()) {
                listSelect(401, 0);
                lookUp(rows[shown.front()].name);
            } else {
                lookUp("");
            }
        } else if (!browsed || text != browsed->name()) {
            // Type-ahead: the first shown name that begins with the text.
            const std::vector<int> shown = shownRows();
            for (size_t i = 0; i < shown.size(); ++i)
                if (!text.empty() &&
                    strncasecmp(rows[shown[i]].name.c_str(), text.c_str(), text.size()) == 0) {
                    listSelect(401, static_cast<int>(i));
                    lookUp(rows[shown[i]].name);
                    break;
                }
        }
        return 1;
    }
    if (id == 401 && (code == notifycode::selectionChange || code == notifycode::doubleClick)) {
        const int at = listSelection(401);
        const std::vector<int> shown = shownRows();
        if (at >= 0 && at < static_cast<int>(shown.size())) {
            lookUp(rows[shown[at]].name);
            setItemText(301, rows[shown[at]].name);
        }
        return 1;
    }
    return mgrWiz::onCommand(id, code);
}

int mgrWizSymBrowse::onButton(int id) {
    if (id == 1000) {
        const pinCounts need = groupPinCounts(group_);
        for (int i : shownRows()) {
            symdef* found = nullptr;
            const auto& lib = libs_[rows[i].library];
            rows[i].shown = lib && lib->findSymbol(rows[i].name.c_str(), &found) == 0 && found &&
                            symbolPinCounts(*found) == need;
        }
        showList();
        const std::vector<int> shown = shownRows();
        if (!shown.empty()) {
            listSelect(401, 0);
            lookUp(rows[shown.front()].name);
            setItemText(301, rows[shown.front()].name);
        } else {
            browsed.reset();
            refreshValidity();
        }
    }
    return 1;
}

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
    subcktGroup g = group_;
    g.names = names_;
    return std::make_unique<mgrWizSymBrowse>(g, index_, &symbol, workPath_, libraries_);
}

} // namespace capture
