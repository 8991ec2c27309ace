/*
 * Three dialogs let the user choose a part: from one library, from a list of libraries, or from
 * recently used names. In the two library choosers the displayed texts run parallel to the name
 * rows, so a list position selects from both, and the OK handler checks the typed name before
 * accepting it. The library browser reads its starting point from a caller's request and writes
 * the choice back there. At the end, the single-library chooser is installed as the symbol
 * editor's get-part command.
 */
#include "capture/panes/part_choosers.h"

#include "capture/part_editor/sym_editor.h"

#include "capture/error_reporter.h"
#include "capture/index_list.h"
#include "capture/liblist.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "capture/symlib.h"

#include <strings.h>

namespace capture {

namespace {

// Limits on typed text, in bytes: the first for a name taken on OK, the second for text that moves
// the list selection while typing.
constexpr size_t typedLimit = 99;
constexpr size_t prefixLimit = 39;

const resString chooserStrings[] = {
    {choosermsg::partNotFound, "Part not found"},
    {choosermsg::shadowed, "This symbol also appears in a previous library"},
    {choosermsg::duplicateName, "This symbol name or alias appears previously in this library"},
    {choosermsg::enterPartName, "Please enter a part name or select one from the list"},
};

void registerChooserStrings() {
    // The static initialiser runs once however many dialogs are built; the comma expression turns
    // the registration into a value to store. Each constructor calls this so that the message
    // numbers have texts before an error can be shown.
    static const bool once = (addResStrings(chooserStrings), true);
    (void)once;
}

controlDef control(int id, controlKind kind, const char* text, int x, int y, int w, int h) {
    controlDef c;
    c.id = id;
    c.kind = kind;
    c.text = text;
    c.x = x;
    c.y = y;
    c.width = w;
    c.height = h;
    return c;
}

// Compares without regard to case, so "nand2" finds "NAND2".
bool sameName(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

std::string typedText(const dialog& d, int id) {
    std::string text = d.getItemText(id);
    if (text.size() > typedLimit)
        text.resize(typedLimit);
    return text;
}

} // namespace

std::string cutAtFirstBlank(const std::string& text) {
    // Strips the decoration that listedNames adds: "R1  (AKO RES)" becomes "R1". Text beginning
    // with a blank becomes empty.
    const size_t blank = text.find(' ');
    return blank == std::string::npos ? text : text.substr(0, blank);
}

std::vector<std::string> listedNames(const std::vector<nameRow>& rows, bool withBase) {
    // One text per row in the same order; callers index the rows and these texts with one number.
    // The duplicate form wins over the base form, so a duplicate with a base is shown simply as
    // "(R1)".
    std::vector<std::string> out;
    out.reserve(rows.size());
    for (const nameRow& r : rows) {
        if (r.duplicate)
            out.push_back("(" + r.name + ")");
        else if (withBase && r.baseName)
            out.push_back(r.name + "  (AKO " + *r.baseName + ")");
        else
            out.push_back(r.name);
    }
    return out;
}

// ---- Get ----

mgrParts::mgrParts(genericLib* library, const char* title, const char* label)
    : library_(library), title_(title ? title : ""), label_(label ? label : "") {
    registerChooserStrings();
}

const dialogTemplate& mgrParts::getTemplate() const {
    // Built on first use and shared by all instances, so texts that belong to one dialog are set
    // in onInitDialog instead.
    static const dialogTemplate t = [] {
        using K = controlKind;
        dialogTemplate d;
        d.name = "DLGPARTS";
        d.title = "Get";
        d.width = 180;
        d.height = 170;
        d.controls = {
            control(chooserid::label, K::label, "&Part Name:", 7, 7, 110, 8),
            control(chooserid::partName, K::edit, "", 7, 18, 110, 12),
            control(chooserid::partList, K::listBox, "", 7, 34, 110, 128),
            control(dlgid::ok, K::defaultButton, "&Edit", 124, 18, 50, 14),
            control(dlgid::cancel, K::button, "Cancel", 124, 36, 50, 14),
        };
        return d;
    }();
    return t;
}

int mgrParts::onInitDialog() {
    // An empty title or label leaves the template's own text in place.
    if (!title_.empty())
        setTitle(title_.c_str());
    if (!label_.empty())
        setItemText(chooserid::label, label_);
    // Without a library the list stays empty, and any name entered ends in the not-found message.
    rows_ = library_ ? library_->buildNameTable(true, true) : std::vector<nameRow>{};
    listed_ = listedNames(rows_, true);
    listReset(chooserid::partList);
    for (const std::string& text : listed_)
        listAdd(chooserid::partList, text);
    setItemText(chooserid::partName, "");
    focusItem(chooserid::partName, false);
    return 1;
}

int mgrParts::onCommand(int id, int code) {
    if (id == chooserid::partList) {
        // A double click goes the same way as the OK button. The name is then taken from the edit
        // field, which a selection change has filled.
        if (code == notifycode::doubleClick)
            return dialog::onCommand(dlgid::ok, 0);
        if (code == notifycode::selectionChange)
            onButton(chooserid::partList);
        return 0;
    }
    if (id == dlgid::ok || id == dlgid::cancel)
        return dialog::onCommand(id, code);
    return 0;
}

int mgrParts::onButton(int id) {
    if (id == chooserid::partList) {
        const int row = listSelection(chooserid::partList);
        // The range check also covers -1, the answer when no row is selected.
        if (row >= 0 && static_cast<size_t>(row) < listed_.size()) {
            selectedIndex = row;
            // Only the bare name goes into the edit field; a row with a base would otherwise carry
            // its "(AKO ...)" part along.
            setItemText(chooserid::partName, cutAtFirstBlank(listed_[static_cast<size_t>(row)]));
        }
        return 0;
    }
    if (id != dlgid::ok)
        return 1;
    // The typed text is cut like the listed texts, so the two are compared in the same form. Empty
    // input skips the loop and is reported as not found.
    const std::string typed = cutAtFirstBlank(typedText(*this, chooserid::partName));
    for (size_t i = 0; !typed.empty() && i < listed_.size(); ++i) {
        if (!sameName(cutAtFirstBlank(listed_[i]), typed))
            continue;
        // Duplicates are listed in brackets, so typing "R1" matches the plain row, while picking
        // the row "(R1)" matches the duplicate and is refused.
        if (rows_[i].duplicate) {
            errorReporter::showError(choosermsg::duplicateName);
            return 0;
        }
        selectedIndex = static_cast<int>(i);
        // The result keeps the user's spelling, which may differ in case from the listed name.
        resultName = typed;
        return 1;
    }
    errorReporter::showError(choosermsg::partNotFound);
    return 0;
}

// ---- Library Browser ----

mgrGetp::mgrGetp(libraryBrowseRequest& request, const char* title, char typeFilter)
    : request_(&request), title_(title ? title : "") {
    registerChooserStrings();
    request.typeFilter = typeFilter;
    if (request.libraries)
        libraries_ = request.libraries->snapshot();
    if (!request.partName.empty())
        for (size_t i = 0; i < libraries_.size(); ++i) {
            auto* symbols = dynamic_cast<symlib*>(libraries_[i].get());
            symdef* def = nullptr;
            // The first library that holds the requested part becomes the starting one; if none
            // does, the request's own index stays. findSymbol answers 0 on success, and the
            // pointer is tested as well.
            if (symbols && symbols->findSymbol(request.partName.c_str(), &def) == 0 && def) {
                request.libraryIndex = static_cast<int>(i);
                break;
            }
        }
}

const dialogTemplate& mgrGetp::getTemplate() const {
    static const dialogTemplate t = [] {
        using K = controlKind;
        dialogTemplate d;
        d.name = "DLGGETP";
        d.title = "Library Browser";
        d.width = 260;
        d.height = 190;
        d.controls = {
            control(-1, K::label, "P&art", 7, 7, 110, 8),
            control(chooserid::partName, K::edit, "", 7, 18, 110, 12),
            control(chooserid::partList, K::listBox, "", 7, 34, 110, 120),
            control(-1, K::label, "&Library", 124, 7, 70, 8),
            control(chooserid::libraryList, K::listBox, "", 124, 34, 70, 120),
            control(chooserid::description, K::edit, "", 7, 160, 187, 12),
            control(chooserid::label, K::label, "", 7, 176, 187, 8),
            control(dlgid::ok, K::defaultButton, "OK", 202, 18, 50, 14),
            control(dlgid::cancel, K::button, "Cancel", 202, 36, 50, 14),
        };
        return d;
    }();
    return t;
}

void mgrGetp::writeName(const std::string& text) {
    // Marks the change as the dialog's own, so that a change notice arriving during the write is
    // ignored by onCommand and does not move the list selection.
    writing_ = true;
    setItemText(chooserid::partName, text);
    writing_ = false;
}

// Rebuilds the part list for request_->libraryIndex, which must be set first. It does not select a
// row; callers do that afterwards, and only when rows_ is not empty.
void mgrGetp::fillParts() {
    libraryBrowseRequest& r = *request_;
    rows_.clear();
    listed_.clear();
    // Cleared first, so an index out of range leaves no pointer to the library shown before. The
    // pointer is a plain one; libraries_ holds the reference.
    r.library = nullptr;
    if (r.libraryIndex >= 0 && static_cast<size_t>(r.libraryIndex) < libraries_.size()) {
        r.library = libraries_[static_cast<size_t>(r.libraryIndex)].get();
        if (auto* symbols = dynamic_cast<symlib*>(r.library))
            rows_ = symbols->listSymbolNames(r.typeFilter, false);
    }
    // Brings a stale position back into the new list: position 7 with 3 rows becomes 2. With no
    // rows it becomes 0, which is not a valid row, hence the emptiness checks in the callers.
    if (r.partIndex >= static_cast<int>(rows_.size()))
        r.partIndex = std::max(static_cast<int>(rows_.size()) - 1, 0);
    // A name an earlier library of the list holds is shadowed: lookups find that one first.
    for (nameRow& row : rows_) {
        if (row.duplicate)
            continue;
        // For the library at index 2, libraries 0 and 1 are asked. The index is searched only
        // where mayHold answers yes, and the loop stops at the first hit.
        for (int i = 0; i < r.libraryIndex && !row.duplicate; ++i) {
            const genericLib& earlier = *libraries_[static_cast<size_t>(i)];
            row.duplicate = earlier.mayHold(row.name.c_str()) && earlier.index().find(row.name.c_str()) != nullptr;
        }
    }
    // Made after the shadow marks are set, since those decide which names get brackets.
    listed_ = listedNames(rows_, false);
    listReset(chooserid::partList);
    for (const std::string& text : listed_)
        listAdd(chooserid::partList, text);
}

void mgrGetp::showDescription() {
    libraryBrowseRequest& r = *request_;
    // Without a part name the description field keeps its text; a name that is not found clears
    // it.
    if (r.partName.empty())
        return;
    auto* symbols = dynamic_cast<symlib*>(r.library);
    symdef* def = nullptr;
    if (symbols && symbols->findSymbol(r.partName.c_str(), &def) == 0 && def)
        setItemText(chooserid::description, def->description);
    else
        setItemText(chooserid::description, "");
}

int mgrGetp::onInitDialog() {
    libraryBrowseRequest& r = *request_;
    listReset(chooserid::libraryList);
    for (const libraryRef& lib : libraries_)
        listAdd(chooserid::libraryList, lib->getFileName());
    // With nothing to choose from, OK is disabled and the request's library and part fields are
    // left as they came.
    if (libraries_.empty()) {
        enableItem(dlgid::ok, false);
        return 1;
    }
    // The index has to be valid before the list selection and fillParts below use it.
    if (r.libraryIndex < 0 || static_cast<size_t>(r.libraryIndex) >= libraries_.size())
        r.libraryIndex = 0;
    listSelect(chooserid::libraryList, r.libraryIndex);
    r.libraryName = listText(chooserid::libraryList, r.libraryIndex);
    fillParts();
    if (!r.partName.empty() && !rows_.empty()) {
        const int found = selectListString(chooserid::partList, r.partName);
        if (found >= 0) {
            r.partIndex = found;
        } else {
            // A requested part missing from this list gives way to the first row, and the
            // request's part name is replaced to agree with it.
            r.partIndex = 0;
            listSelect(chooserid::partList, 0);
            r.partName = listed_[0];
        }
        writeName(r.partName);
    } else if (!rows_.empty()) {
        listSelect(chooserid::partList, r.partIndex);
        r.partName = listed_[static_cast<size_t>(r.partIndex)];
        writeName(r.partName);
    }
    showDescription();
    if (!title_.empty())
        setTitle(title_.c_str());
    focusItem(chooserid::partName, false);
    return 1;
}

int mgrGetp::onCommand(int id, int code) {
    switch (id) {
    case chooserid::partName:
        if (code == notifycode::change && !writing_) {
            std::string typed = getItemText(chooserid::partName);
            if (typed.size() > prefixLimit)
                typed.resize(prefixLimit);
            // Typing moves the selection but writes neither partName nor partIndex in the request.
            // On OK the typed text therefore still differs from partName, which sends it to the
            // search through all libraries.
            if (!typed.empty())
                selectListString(chooserid::partList, typed);
        }
        return 0;
    case chooserid::partList:
        if (code == notifycode::doubleClick)
            return dialog::onCommand(dlgid::ok, 0);
        if (code == notifycode::selectionChange)
            onButton(chooserid::partList);
        return 0;
    case chooserid::libraryList:
        if (code == notifycode::selectionChange)
            onButton(chooserid::libraryList);
        return 0;
    case dlgid::ok:
    case dlgid::cancel:
        return dialog::onCommand(id, code);
    default:
        return 0;
    }
}

int mgrGetp::onButton(int id) {
    libraryBrowseRequest& r = *request_;
    if (id == chooserid::partList) {
        const int row = listSelection(chooserid::partList);
        if (row < 0 || static_cast<size_t>(row) >= listed_.size())
            return 0;
        r.partIndex = row;
        // The listed text is stored as it stands, brackets included, so the comparison on OK sees
        // what the edit field shows.
        r.partName = listed_[static_cast<size_t>(row)];
        writeName(r.partName);
        showDescription();
        return 0;
    }
    if (id == chooserid::libraryList) {
        const int row = listSelection(chooserid::libraryList);
        // Selecting the current library again changes nothing, so the chosen part is kept.
        if (row < 0 || row == r.libraryIndex)
            return 0;
        r.libraryIndex = row;
        r.libraryName = listText(chooserid::libraryList, row);
        // A position in the old list means nothing in the new one, so the choice starts again at
        // the top.
        r.partIndex = 0;
        fillParts();
        if (!rows_.empty()) {
            r.partName = listed_[static_cast<size_t>(r.partIndex)];
            listSelect(chooserid::partList, r.partIndex);
            writeName(r.partName);
            showDescription();
        }
        return 0;
    }
    if (id != dlgid::ok)
        return 1;
    if (libraries_.empty())
        return 1;
    const std::string typed = typedText(*this, chooserid::partName);
    if (typed.empty()) {
        errorReporter::showError(choosermsg::enterPartName);
        return 0;
    }
    // Text equal to partName, apart from case, confirms the row chosen; anything else is looked up
    // anew. With the shadowed row "(R1)" selected, typing R1 goes to the lookup, which starts at
    // library 0.
    if (!sameName(typed, r.partName)) {
        // A typed name: the first library of the list that holds it.
        for (size_t i = 0; i < libraries_.size(); ++i) {
            auto* symbols = dynamic_cast<symlib*>(libraries_[i].get());
            symdef* def = nullptr;
            if (symbols && symbols->findSymbol(typed.c_str(), &def) == 0 && def) {
                r.libraryIndex = static_cast<int>(i);
                r.library = libraries_[i].get();
                r.libraryName = libraries_[i]->getFileName();
                r.found = def;
                // The name comes from the symbol found, so the request ends up with that symbol's
                // own name rather than the text typed.
                r.partName = def->name();
                return 1;
            }
        }
        errorReporter::showError(choosermsg::partNotFound);
        return 0;
    }
    // The row itself carries the duplicate mark, so a bracketed choice is refused before any
    // lookup by name.
    if (r.partIndex >= 0 && static_cast<size_t>(r.partIndex) < rows_.size() &&
        rows_[static_cast<size_t>(r.partIndex)].duplicate) {
        errorReporter::showError(choosermsg::shadowed);
        return 0;
    }
    auto* symbols = dynamic_cast<symlib*>(r.library);
    symdef* def = nullptr;
    // A library that is not a symbol library counts as part not found. Otherwise the error code
    // from findSymbol is the message number shown, with part not found used when it reports
    // success but gives no symbol.
    const int rc = symbols ? symbols->findSymbol(r.partName.c_str(), &def) : choosermsg::partNotFound;
    if (rc != 0 || !def) {
        errorReporter::showError(rc != 0 ? rc : choosermsg::partNotFound);
        return 0;
    }
    r.found = def;
    return 1;
}

// ---- Recently used part ----

mgrMRUPart::mgrMRUPart(std::vector<std::string> recentOldestFirst, std::function<void(const std::string&)> place)
    : recent_(std::move(recentOldestFirst)), place_(std::move(place)) {
    registerChooserStrings();
}

const dialogTemplate& mgrMRUPart::getTemplate() const {
    static const dialogTemplate t = [] {
        using K = controlKind;
        dialogTemplate d;
        d.name = "DLGMRUPART";
        d.title = "";
        d.width = 190;
        d.height = 60;
        d.controls = {
            control(-1, K::label, "Recently used part", 7, 7, 120, 8),
            control(chooserid::recentCombo, K::comboBox, "", 7, 18, 120, 80),
            control(dlgid::ok, K::defaultButton, "OK", 134, 7, 50, 14),
            control(dlgid::cancel, K::button, "Cancel", 134, 24, 50, 14),
            control(chooserid::browse, K::button, "&Browse...", 134, 41, 50, 14),
        };
        return d;
    }();
    return t;
}

int mgrMRUPart::onInitDialog() {
    listReset(chooserid::recentCombo);
    // Newest first.
    for (auto it = recent_.rbegin(); it != recent_.rend(); ++it)
        listAdd(chooserid::recentCombo, *it);
    // The edit field starts with the newest name, the last of the oldest-first vector. With names
    // A, B, C the list reads C, B, A and the field C.
    setItemText(chooserid::recentCombo, recent_.empty() ? std::string() : recent_.back());
    return 1;
}

int mgrMRUPart::onButton(int id) {
    if (id == chooserid::browse) {
        // Browse ends the dialog by itself with its own result and leaves `chosen` untouched, so
        // runAndPlace places nothing and the caller sees the answer.
        result = choosermsg::browseResult;
        endDialog();
        return 1;
    }
    if (id != dlgid::ok)
        return 1;
    const int row = listSelection(chooserid::recentCombo);
    // A selected row takes precedence; without one the typed text is used, so a name outside the
    // list can be entered too.
    chosen = row >= 0 ? listText(chooserid::recentCombo, row) : getItemText(chooserid::recentCombo);
    return 1;
}

int mgrMRUPart::runAndPlace() {
    // Cancel, an empty choice and a missing callback all skip the placement; the answer goes back
    // to the caller either way.
    const int answer = run();
    // Placed once the dialog has closed.
    if (answer == dlgid::ok && !chosen.empty() && place_)
        place_(chosen);
    return answer;
}

// Returns 1 when there is no library or nothing was chosen, otherwise whatever editSymbol returns.
// The dialog gets a plain pointer, so the editor's state must keep the library while it runs.
int getPartThroughChooser(symEditor& editor) {
    symState& state = editor.state;
    if (!state.library)
        return 1;
    mgrParts dialog(state.library.get());
    if (dialog.run() != dlgid::ok || dialog.resultName.empty())
        return 1;
    return editor.commands.editSymbol(state, dialog.resultName);
}

void installPartChoosers() {
    // Puts the chooser in the slot for the get-part command; until this has run, that slot does
    // not lead to this dialog.
    partDialogRunner(symcmd::getPart) = getPartThroughChooser;
}

} // namespace capture
