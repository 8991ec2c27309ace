/*
 * Runs the dialog that edits a list of library entries as text rows, followed by one empty row
 * that stands for a new entry. Selecting a row takes its entry apart into the name, extension and
 * check controls; Add and Change compose an entry from those controls and put it in the list.
 * current_ holds the row being edited and global_ whether its mark is '*' or a blank. Edits touch
 * only the list control until OK, which checks the rows and then replaces entries_ as a whole.
 */
#include "capture/app_options/library_settings.h"

#include "capture/app_options/library_entries.h"
#include "capture/cfg_keys.h"
#include "capture/dialogs/file_choosers.h"
#include "capture/dialogs/message_boxes.h"
#include "platform/paths.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>

namespace capture {

namespace {

using K = controlKind;

constexpr const char* kEnterName = "Enter a library name before choosing ADD or CHANGE";
constexpr const char* kTwice = "Library appears more than once:  ";
constexpr const char* kNotAdded =
    "Add* or Add Local was not done to add a new library.  Continue exiting without adding?";
constexpr size_t kNameLimit = 259, kExtLimit = 9;

// An entry without its double quotes and blanks, for comparing.
std::string bare(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '"' && c != ' ')
            out += c;
    return out;
}

const dialogTemplate lbsetTemplate = [] {
    dialogTemplate t;
    t.name = "DLGLIBSET";
    t.title = "Library Settings";
    t.width = 300;
    t.height = 200;
    using namespace lbset;
    t.controls = {
        templateControl(152, K::label, "Library Name:", 7, 9, 50, 8),
        templateControl(name, K::edit, "", 60, 7, 170, 12),
        templateControl(symbols, K::check, "Symbol", 7, 25, 50, 10),
        templateControl(-1, K::label, "File Extension:", 60, 26, 56, 8),
        templateControl(symbolExt, K::edit, "", 118, 24, 40, 12),
        templateControl(packages, K::check, "Package", 7, 41, 50, 10),
        templateControl(-1, K::label, "File Extension:", 60, 42, 56, 8),
        templateControl(packageExt, K::edit, "", 118, 40, 40, 12),
        templateControl(list, K::listBox, "", 7, 58, 223, 118),
        templateControl(addGlobal, K::defaultButton, "&Add*", 240, 7, 52, 14),
        templateControl(addLocal, K::button, "Add &Local", 240, 25, 52, 14),
        templateControl(change, K::button, "&Change", 240, 43, 52, 14),
        templateControl(remove, K::button, "&Delete", 240, 61, 52, 14),
        templateControl(browse, K::button, "&Browse...", 240, 79, 52, 14),
        templateControl(dlgid::ok, K::button, "OK", 240, 140, 52, 14),
        templateControl(dlgid::cancel, K::button, "Cancel", 240, 158, 52, 14),
        templateControl(-1, K::label, "* = use in all schematics", 7, 182, 120, 8),
    };
    return t;
}();

} // namespace

mgrLbSet::mgrLbSet(std::vector<std::string> entries) : entries_(std::move(entries)) {}

const dialogTemplate& mgrLbSet::getTemplate() const {
    return lbsetTemplate;
}

int mgrLbSet::onInitDialog() {
    using namespace lbset;
    for (const std::string& e : entries_)
        listAdd(list, e);
    listAdd(list, "");
    // This is the index of the empty row just added: with 3 entries current_ is 3 and the list has
    // 4 rows, so enableRowButtons below turns Change and Delete off. It must be set before that
    // call.
    current_ = static_cast<int>(entries_.size());
    listSelect(list, current_);
    focusItem(name, false);
    limitText(name, static_cast<int>(kNameLimit));
    limitText(symbolExt, static_cast<int>(kExtLimit));
    limitText(packageExt, static_cast<int>(kExtLimit));
    setItemText(symbolExt, symbolLibraryExt);
    setItemText(packageExt, packageLibraryExt);
    checkButton(symbols, 1);
    checkButton(packages, 0);
    enableRowButtons();
    return 0;
}

// Builds the row text from the controls; an empty name gives an empty string, which callers take
// as nothing to add. A ticked box with an empty extension counts as unticked. For a global entry
// dev with only the package box ticked and the extension plb, s is empty and the result is *"dev"
// [,plb].
std::string mgrLbSet::composeEntry() const {
    using namespace lbset;
    const std::string n = getItemText(name).substr(0, kNameLimit);
    if (n.empty())
        return {};
    const std::string s = isButtonChecked(symbols) ? getItemText(symbolExt).substr(0, kExtLimit) : std::string();
    const std::string p = isButtonChecked(packages) ? getItemText(packageExt).substr(0, kExtLimit) : std::string();
    if (s.empty() && p.empty())
        return n;
    const std::string lead(1, global_ ? '*' : ' ');
    if (p.empty())
        return lead + "\"" + n + "\" [" + s + "]";
    return lead + "\"" + n + "\" [" + s + "," + p + "]";
}

void mgrLbSet::enableRowButtons() {
    // The last row is the empty one and can be neither changed nor deleted, hence the minus one.
    const bool row = current_ >= 0 && current_ < listCount(lbset::list) - 1;
    enableItem(lbset::change, row);
    enableItem(lbset::remove, row);
}

// The controls take the selected row's entry apart.
void mgrLbSet::fillFromRow(int row) {
    using namespace lbset;
    current_ = row;
    enableRowButtons();
    // On the empty row the fields keep their contents, so they can serve as a start for a new
    // entry.
    if (row < 0 || row >= listCount(list) - 1)
        return;
    const std::string text = listText(list, row);
    // Remembering the mark lets a later Change compose the entry with the same one.
    global_ = !text.empty() && text[0] == '*';
    std::string n, s, p;
    // The mark is cut off before parsing, as parseLibraryEntry expects the bare entry; rows that
    // lack a mark are parsed whole.
    parseLibraryEntry(text.empty() || (text[0] != '*' && text[0] != ' ') ? text : text.substr(1), n, s, p);
    setItemText(name, n);
    checkButton(symbols, !s.empty());
    checkButton(packages, !p.empty());
    // A missing extension leaves the field's earlier text in place, ready for when its box is
    // ticked again.
    if (!s.empty())
        setItemText(symbolExt, s);
    if (!p.empty())
        setItemText(packageExt, p);
}

void mgrLbSet::addEntry(bool global) {
    using namespace lbset;
    global_ = global;
    const std::string entry = composeEntry();
    if (entry.empty()) {
        showWarning(kEnterName);
        return;
    }
    // New entries go before the empty last line.
    const int at = listCount(list) - 1;
    controlState& s = controls().at(list);
    // With 3 entries at is 3: the new one takes index 3 and the empty row moves to 4.
    s.items.insert(s.items.begin() + at, entry);
    controls().touch(list);
    listSelect(list, at);
    current_ = at;
    // With the name cleared composeEntry returns an empty string, so OK does not ask about an
    // entry that was just added.
    setItemText(name, "");
    enableRowButtons();
}

int mgrLbSet::onCommand(int id, int code) {
    if (id == lbset::list) {
        if (code == notifycode::selectionChange || code == 0)
            fillFromRow(listSelection(lbset::list));
        return 1;
    }
    return dialog::onCommand(id, code);
}

int mgrLbSet::onButton(int id) {
    using namespace lbset;
    switch (id) {
    case addGlobal:
    case addLocal:
        addEntry(id == addGlobal);
        return 1;
    case change: {
        const std::string entry = composeEntry();
        if (entry.empty()) {
            showWarning(kEnterName);
            return 1;
        }
        if (current_ >= 0 && current_ < listCount(list) - 1) {
            controls().at(list).items[static_cast<size_t>(current_)] = entry;
            controls().touch(list);
            listSelect(list, current_);
        }
        return 1;
    }
    case remove:
        if (current_ >= 0 && current_ < listCount(list) - 1) {
            controlState& s = controls().at(list);
            // The row below moves up to current_; after the last entry that is the empty row, so
            // the buttons must be worked out anew.
            s.items.erase(s.items.begin() + current_);
            controls().touch(list);
            current_ = std::min(current_, listCount(list) - 1);
            listSelect(list, current_);
            enableRowButtons();
        }
        return 1;
    case browse: {
        busy = 1;
        fileChooserRequest request;
        request.title = "Browse";
        request.defaultExtension = "slb";
        request.filters = {{"Symbol Library Files (*.slb)", "*.slb"},
                           {"Package Library Files (*.plb)", "*.plb"},
                           {"All Files (*.*)", "*.*"}};
        const std::vector<std::string> folders = splitLibraryPath(cfg::LIBPATH.value);
        if (!folders.empty())
            request.folder = folders.front();
        const auto chosen = runFileChooser(request);
        busy = 0;
        if (chosen) {
            std::filesystem::path p = platform::toNativePath(*chosen);
            // The extensions have fields of their own, so the name is kept without one.
            p.replace_extension();
            setItemText(name, platform::toStoredPath(p));
        }
        return 1;
    }
    case dlgid::ok: {
        const std::string composed = composeEntry();
        const int selected = listSelection(list);
        const std::string row = selected >= 0 ? listText(list, selected) : std::string();
        // Asks when the fields hold an entry that differs from the selected row. Quotes, blanks,
        // case and the first character of both texts do not count.
        if (!composed.empty() && strcasecmp(bare(composed.substr(1)).c_str(), bare(row.empty() ? row : row.substr(1)).c_str()) != 0 &&
            askYesNo(boxProgramName(), kNotAdded) != answer::yes)
            return 0;
        // The empty rows are left out here, so they cannot be reported as duplicates.
        std::vector<std::string> rebuilt;
        for (int i = 0; i < listCount(list); ++i)
            if (const std::string t = listText(list, i); !t.empty())
                rebuilt.push_back(t);
        // Whole rows are compared without regard to case, so one name with two different extension
        // parts passes. A match returns before entries_ is touched.
        for (size_t i = 0; i < rebuilt.size(); ++i)
            for (size_t j = i + 1; j < rebuilt.size(); ++j)
                if (strcasecmp(rebuilt[i].c_str(), rebuilt[j].c_str()) == 0) {
                    showWarning(kTwice + rebuilt[j]);
                    return 0;
                }
        entries_ = std::move(rebuilt);
        return 1;
    }
    default:
        return 1;
    }
}

} // namespace capture
