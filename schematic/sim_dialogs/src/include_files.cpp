// Library and Include Files: the design's simulator libraries, include files and stimulus
// libraries, and the ones every design uses (the settings' "ZUDUZI NETLIST" lines, marked "*").
#include "capture/sim_dialogs/include_files.h"

#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/dialogs/file_choosers.h"
#include "capture/error_reporter.h"
#include "capture/sim_dialogs/analysis_dialogs.h"
#include "capture/string_tokenizer.h"

#include <strings.h>

namespace capture {

namespace {

using K = controlKind;
constexpr const char* kSection = "ZUDUZI NETLIST";
// The index is the kind number used throughout: kind k belongs to list 401 + k and to entry k of
// the "mine" arrays, so the three orders must stay the same.
constexpr const char* kKinds[3] = {".lib", ".inc", ".stmlib"}; // lists 401, 402, 403

// The quote character goes to the tokenizer too, because onButton writes file names in double
// quotes.
std::vector<std::string> wordsOf(const std::string& line) {
    stringTokenizer t(line.c_str(), " \t\r\n", 1, "\"");
    std::vector<std::string> out;
    for (int i = 0; i < t.count(); ++i)
        out.push_back(t.tokenAt(i));
    return out;
}

bool endsWithStar(const std::string& s) {
    return !s.empty() && s.back() == '*';
}

} // namespace

// Compares only the first word, ignoring case: ".LIB x" gives 0, ".stmlib x" gives 2, and a blank
// line or ".param x" gives -1.
int globalLineKind(const std::string& line) {
    const std::vector<std::string> words = wordsOf(line);
    if (words.empty())
        return -1;
    for (int k = 0; k < 3; ++k)
        if (strcasecmp(words[0].c_str(), kKinds[k]) == 0)
            return k;
    return -1;
}

// Reads LINE1, LINE2 and so on up to the first missing or empty key. A gap in the numbering would
// hide the lines after it, so the writer has to keep the keys consecutive.
std::vector<std::string> readNetlistLines() {
    std::vector<std::string> lines;
    char value[4096];
    for (int i = 1;; ++i) {
        const std::string key = "LINE" + std::to_string(i);
        if (!cfgRegistry::global().readKey(kSection, key.c_str(), value, sizeof value, 0) || !*value)
            break;
        lines.push_back(value);
    }
    return lines;
}

std::vector<std::string> rewriteNetlistLines(const std::vector<std::string>& lines,
                                             const std::vector<std::string>& globals) {
    std::vector<std::string> out;
    size_t next = 0;
    for (const std::string& line : lines) {
        if (globalLineKind(line) < 0)
            out.push_back(line); // other netlist text stays, in its order
        else if (next < globals.size())
            out.push_back(globals[next++]);
        // a global line no entry takes any more is dropped; the lines after it move up
    }
    // Globals left over once the old places are used up go to the end.
    for (; next < globals.size(); ++next)
        out.push_back(globals[next]);
    return out;
}

// Writes just the keys that differ. The write stands before "&& ok", so one failure does not stop
// the later writes but still makes the result false.
bool writeNetlistLines(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    bool ok = true;
    for (size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
        const std::string key = "LINE" + std::to_string(i + 1);
        if (i < after.size()) {
            if (i >= before.size() || before[i] != after[i])
                ok = cfgRegistry::global().writeKey(kSection, key.c_str(), after[i].c_str(), after[i].size(),
                                                    0) &&
                     ok;
        } else {
            // The new list is shorter here, and a surplus key that kept its old text would be read
            // back as a line by readNetlistLines.
            ok = cfgRegistry::global().writeKey(kSection, key.c_str(), nullptr, 0, 0) && ok;
        }
    }
    return ok;
}

// The dialog's data takes this path: onInitDialog fills the three lists from s_ and the settings,
// onCommand changes nothing but the controls, and onButton writes both places back on OK. Cancel
// therefore needs no undo.
mgrIncl::mgrIncl(includeSetup& setup) : s_(setup) {
    registerSimDialogStrings();
    helpTopic = 53251;
}

// The template is built once, on the first call. onCommand relies on the ids set here: 501 to 503
// add starred rows, 504 to 506 plain ones, 507 deletes, 508 changes and 509 browses.
const dialogTemplate& mgrIncl::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d{"DLGINCL", "Library and Include Files", 330, 248, {}};
        d.controls.push_back(templateControl(-1, K::label, "&File Name:", 7, 8, 60, 8));
        d.controls.push_back(templateControl(301, K::edit, "", 7, 18, 250, 12));
        const char* titles[3] = {"Li&brary Files", "Incl&ude Files", "Sti&mulus Library Files"};
        for (int i = 0; i < 3; ++i) {
            d.controls.push_back(templateControl(-1, K::label, titles[i], 7, 36 + 60 * i, 150, 8));
            d.controls.push_back(templateControl(401 + i, K::listBox, "", 7, 46 + 60 * i, 250, 44));
        }
        const char* buttons[9] = {"Add Li&brary*", "Add I&nclude*", "Add S&timulus*",
                                  "Add &Library",  "Add &Include",  "Add &Stimulus",
                                  "&Delete",       "&Change",       "&Browse..."};
        for (int i = 0; i < 9; ++i)
            d.controls.push_back(templateControl(501 + i, K::button, buttons[i], 264, 46 + 16 * i, 60, 14));
        d.controls.push_back(templateControl(250, K::label, "* = use in all schematics", 7, 214, 150, 8));
        d.controls.push_back(
            templateControl(201, K::check, "Create &globally unique instance model names.", 7, 228, 200, 10));
        d.controls.push_back(templateControl(dlgid::ok, K::defaultButton, "OK", 264, 196, 60, 14));
        d.controls.push_back(templateControl(dlgid::cancel, K::button, "Cancel", 264, 212, 60, 14));
        d.controls.push_back(templateControl(dlgid::help, K::button, "&Help", 264, 228, 60, 14));
        return d;
    }();
    return t;
}

int mgrIncl::onInitDialog() {
    const std::vector<std::string>* mine[3] = {&s_.libraries, &s_.includes, &s_.stimulusLibraries};
    for (int k = 0; k < 3; ++k) {
        listReset(401 + k);
        for (const std::string& name : *mine[k])
            listAdd(401 + k, name);
    }
    // The lines are kept as read, because onButton needs them to preserve other netlist text and
    // to find which keys changed.
    lines_ = readNetlistLines();
    for (const std::string& line : lines_) {
        const int kind = globalLineKind(line);
        if (kind < 0)
            continue;
        const std::vector<std::string> words = wordsOf(line);
        std::string name = words.size() > 1 ? words[1] : std::string();
        // A bare ".lib" line shows as "nom.lib*", and OK then writes it with that name. A bare
        // line of the other two kinds gets no row.
        if (name.empty() && kind == 0)
            name = "nom.lib";
        if (!name.empty())
            listAdd(401 + kind, name + "*");
    }
    limitText(301, 1023);
    focusItem(301, false);
    // Change needs a selected row to replace, so it stays disabled until a list reports a
    // selection.
    enableItem(508, false);
    // The check box shows the opposite of the setting: a value of 0 checks it. onButton inverts it
    // again when saving.
    checkButton(201, cfg::SearchLocalLibs.value ? 0 : 1);
    return 0;
}

// Returns the id of the first list with a selection, or 0 for none. The selection handler clears
// the other lists, so normally one list at most qualifies.
int mgrIncl::selectedList() const {
    for (int id = 401; id <= 403; ++id)
        if (listSelection(id) >= 0)
            return id;
    return 0;
}

int mgrIncl::onCommand(int id, int code) {
    if (id >= 401 && id <= 403) {
        if (code != notifycode::selectionChange && code != 0)
            return 0;
        // Delete and Change act on a single row, so selecting in one list clears the selection in
        // the other two.
        for (int other = 401; other <= 403; ++other)
            if (other != id)
                listSelect(other, -1);
        const int row = listSelection(id);
        if (row < 0) {
            enableItem(508, false);
            setItemText(301, "");
            return 0;
        }
        std::string text = listText(id, row);
        // The star is a mark, not part of the file name. It is taken off for the edit field and
        // remembered in global_, so changing "a.lib*" to "b.lib" stores "b.lib*".
        global_ = endsWithStar(text);
        if (global_)
            text.pop_back();
        setItemText(301, text);
        focusItem(301, true);
        enableItem(508, true);
        return 0;
    }
    if (id >= 501 && id <= 506) {
        std::string text = getItemText(301);
        if (!text.empty()) {
            if (id <= 503)
                text += "*";
            // The buttons come in two rows of three with the same list order: 502 and 505 both
            // give 402, the include list.
            const int list = 401 + (id - 501) % 3;
            insertAfterSelection(list, text);
        }
        enableItem(508, false);
        focusItem(301, true);
        return 0;
    }
    if (id == 507 || id == 508) {
        const int list = selectedList();
        // With no row selected, selectedList returns 0 and the command just clears the edit field.
        if (list) {
            const int row = listSelection(list);
            std::vector<std::string> rows = rowsOf(list);
            if (id == 507)
                rows.erase(rows.begin() + row);
            else
                rows[size_t(row)] = getItemText(301) + (global_ ? "*" : "");
            // Refilling without a selection means a second Delete does nothing until another row
            // is picked.
            fill(list, rows, -1);
        }
        setItemText(301, "");
        if (id == 508)
            enableItem(508, false);
        return 0;
    }
    if (id == 509) {
        // busy is set around the file chooser, so a Browse that arrives while it is open gets an
        // error instead of a second chooser.
        if (busy) {
            errorReporter::showError(simmsg::nestedDialogOpen);
            return 0;
        }
        fileChooserRequest request;
        request.title = "Library and Include Files";
        request.defaultExtension = "lib";
        request.filters = filterPairs("Model Library Files (*.lib)|*.lib|All Files (*.*)|*.*|");
        busy = 1;
        const std::optional<std::string> chosen = runFileChooser(request);
        busy = 0;
        // The chosen file goes to the edit field alone; an Add or Change button still has to put
        // it in a list. Cancelling leaves the field as it was.
        if (chosen)
            setItemText(301, *chosen);
        return 0;
    }
    return dialog::onCommand(id, code);
}

std::vector<std::string> mgrIncl::rowsOf(int list) const {
    std::vector<std::string> rows;
    for (int i = 0; i < listCount(list); ++i)
        rows.push_back(listText(list, i));
    return rows;
}

void mgrIncl::fill(int list, const std::vector<std::string>& rows, int selected) {
    listReset(list);
    for (const std::string& r : rows)
        listAdd(list, r);
    listSelect(list, selected);
}

void mgrIncl::insertAfterSelection(int list, const std::string& text) {
    std::vector<std::string> rows = rowsOf(list);
    const int row = listSelection(list);
    // Without a selection the text goes to the front. With row 1 selected it is inserted at index
    // 2 and row 1 stays selected, so several adds in a row end up in reverse order below it.
    rows.insert(rows.begin() + (row < 0 ? 0 : row + 1), text);
    fill(list, rows, row);
}

// Buttons other than OK return 1 without saving. On OK the rows are sorted by their star: plain
// ones go to the design's set-up, starred ones become global lines. A failed settings write shows
// a message and returns 0.
int mgrIncl::onButton(int id) {
    if (id != dlgid::ok)
        return 1;
    std::vector<std::string>* mine[3] = {&s_.libraries, &s_.includes, &s_.stimulusLibraries};
    std::vector<std::string> globals;
    for (int k = 0; k < 3; ++k) {
        mine[k]->clear();
        for (std::string row : rowsOf(401 + k)) {
            if (!endsWithStar(row)) {
                mine[k]->push_back(row);
                continue;
            }
            row.pop_back();
            // The row "my models.lib*" in the first list becomes .lib "my models.lib". A row
            // holding just the star becomes the bare keyword.
            globals.push_back(row.empty() ? std::string(kKinds[k])
                                          : std::string(kKinds[k]) + " \"" + row + "\"");
        }
    }
    if (!writeNetlistLines(lines_, rewriteNetlistLines(lines_, globals))) {
        showInfoText("The library lines for all schematics could not be written to the settings.", 0);
        return 0;
    }
    const int search = isButtonChecked(201) ? 0 : 1;
    // The setting is touched only when its value differs, so a plain OK does not flag it as
    // modified.
    if (cfg::SearchLocalLibs.value != search)
        cfg::SearchLocalLibs.setAndFlipModified(search);
    return 1;
}

} // namespace capture
