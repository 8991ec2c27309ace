/*
 * Runs the modal dialog in which a part's name, description, type, aliases and base are edited.
 * The caller owns a partDefinitionRequest; the dialog fills its controls from it and writes back
 * to it after OK has passed its checks, so Cancel or a refused OK leaves the request as it was.
 * Controls and list rows hold the state while the dialog is open, with the chosen type kept as a
 * row index into the shared type table. The preview is a private copy of the base, rebuilt when
 * another base is selected.
 */
#include "capture/part_dialogs/part_definition_dialog.h"

#include "capture/dialogs/message_boxes.h"
#include "capture/error_reporter.h"
#include "capture/index_entry.h"
#include "capture/index_list.h"
#include "capture/name_checks.h"
#include "capture/panes/part_choosers.h"
#include "capture/part_dialogs/part_dialog_messages.h"
#include "part_dialog_text.h"
#include "capture/part_editor/sym_messages.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "platform/message_box.h"

#include <algorithm>
#include <strings.h>

namespace capture {

namespace {

using partdlg::rowName;
using partdlg::sameText;
using partdlg::typed;

// The same 99 that typed() cuts to by default, so what the edit fields accept and what accept()
// reads back agree.
constexpr size_t typedLimit = 99;

} // namespace

// The order of the rows is the order in the type list: typeRow_ is an index into this table, so a
// selection of row 3 is stored as code 'g'. New rows need no other change in this dialog.
const std::vector<partTypeRow>& partTypeRows() {
    static const std::vector<partTypeRow> rows = {
        {"Part", 'p'},          {"Annotation", 'a'},   {"Hierarchical Port", 'h'}, {"Global Port", 'g'},
        {"Off Sheet", 'o'},     {"Title Block", 'k'},  {"Sheet Border", 'b'},      {"No Connect", 'c'},
    };
    return rows;
}

mgrDesc::mgrDesc(partDefinitionRequest& request) : request_(&request) { registerPartDialogStrings(); }

mgrDesc::~mgrDesc() = default;

const dialogTemplate& mgrDesc::getTemplate() const {
    static const dialogTemplate t = [] {
        using K = controlKind;
        dialogTemplate d;
        d.name = "IDD_PART_DEFINITION";
        d.title = "Part Definition";
        d.width = 300;
        d.height = 230;
        d.controls = {
            templateControl(1362, K::groupLabel, "Part", 7, 5, 40, 8),
            templateControl(1361, K::separator, "", 48, 9, 245, 1),
            templateControl(-1, K::label, "&Name:", 12, 18, 50, 8),
            templateControl(descid::name, K::edit, "", 64, 16, 130, 12).reportingChanges(),
            templateControl(-1, K::label, "&Description:", 12, 34, 50, 8),
            templateControl(descid::description, K::edit, "", 64, 32, 229, 12),
            templateControl(-1, K::label, "&Type:", 12, 50, 50, 8),
            templateControl(descid::type, K::comboBox, "", 64, 48, 90, 12),
            templateControl(descid::skip, K::check, "Skip when browsing parts", 164, 50, 120, 10),
            templateControl(1364, K::groupLabel, "Aliases", 7, 68, 40, 8),
            templateControl(1363, K::separator, "", 48, 72, 245, 1),
            templateControl(descid::aliases, K::hosted, "", 12, 80, 190, 70),
            templateControl(descid::addAlias, K::button, "Add Alias", 210, 80, 70, 14),
            templateControl(descid::deleteAlias, K::button, "Delete Alias", 210, 98, 70, 14),
            templateControl(1366, K::groupLabel, "Derivatives", 7, 156, 50, 8),
            templateControl(1365, K::separator, "", 58, 160, 235, 1),
            templateControl(-1, K::label, "Derivative &of:", 12, 170, 50, 8),
            templateControl(descid::base, K::comboBox, "", 64, 168, 130, 12),
            templateControl(descid::preview, K::label, "", 12, 186, 281, 16),
            templateControl(dlgid::ok, K::defaultButton, "OK", 186, 208, 50, 14),
            templateControl(dlgid::cancel, K::button, "Cancel", 243, 208, 50, 14),
        };
        return d;
    }();
    return t;
}

// Fills the controls from the request. The base list has to be filled and selected before
// showPreview(), which reads its text back from the control.
int mgrDesc::onInitDialog() {
    partDefinitionRequest& r = *request_;
    setItemText(descid::description, r.description);
    setItemText(descid::name, r.name);
    limitText(descid::name, static_cast<int>(typedLimit));
    limitText(descid::description, static_cast<int>(typedLimit));
    listReset(descid::base);
    listAdd(descid::base, resText(descmsg::none));
    for (const std::string& text : listedNames(r.baseCandidates, false))
        listAdd(descid::base, text);
    listSelect(descid::base, 0);
    if (r.baseName && !r.baseName->empty() && selectListString(descid::base, *r.baseName) < 0)
        listSelect(descid::base, 0);
    showPreview();
    listReset(descid::type);
    // A type code that is not in the table leaves row 0, "Part", selected.
    typeRow_ = 0;
    const auto& types = partTypeRows();
    for (size_t i = 0; i < types.size(); ++i) {
        listAdd(descid::type, types[i].text);
        if (types[i].code == r.typeCode)
            typeRow_ = static_cast<int>(i);
    }
    listSelect(descid::type, typeRow_);
    aliases_ = CAliasesGrid();
    aliases_.ensureColumn();
    for (const std::string& alias : r.aliases)
        aliases_.addRow(alias, false);
    aliases_.showBox = [](const postedBox& box) { showWarning(box.text); };
    attachModel(descid::aliases, &aliases_);
    checkButton(descid::skip, r.skipWhenBrowsing ? 1 : 0);
    enableItem(dlgid::ok, !r.name.empty());
    focusItem(descid::name, false);
    initialised_ = true;
    // True just for the first part of a library that is fresh and holds no names yet. cancel()
    // asks its question in that case alone, since giving up the part also gives up the library.
    newLibrary_ = r.name.empty() && r.library && r.library->state == libState::fresh &&
                  r.library->countNames(false) == 0;
    return 1;
}

// The base chosen in 1370, copied for the preview; a base that cannot be read shows none.
void mgrDesc::showPreview() {
    // The former preview goes first, so each failure below ends with an empty preview and an empty
    // line under the base.
    preview_.reset();
    std::string shown;
    const std::string text = chosenBase();
    genericLib* library = request_->library;
    indexlib* entry = library && !text.empty() ? library->index().find(text.c_str()) : nullptr;
    symdef* loaded = nullptr;
    int newlyLoaded = 0;
    // newlyLoaded tells whether this call read the definition. One that was loaded before stays in
    // place, because others may be using it.
    if (entry && entry->loadDefinition(library, &loaded, &newlyLoaded) == 0 && loaded) {
        auto copy = std::make_unique<symdef>(loaded->name());
        if (copy->assignFrom(*loaded, library) == 0) {
            // The copy is detached from the library so that it can stand by itself while the
            // dialog keeps it.
            copy->setLibrary(nullptr);
            preview_ = std::move(copy);
        }
        // A definition read only for the look goes again.
        if (newlyLoaded)
            entry->deleteDefinition();
    }
    // A base R2 described as "Resistor" with two pins reads "R2: Resistor  (2 pins)"; without a
    // description the colon goes too.
    if (preview_)
        shown = std::string(preview_->name()) + (preview_->description.empty() ? "" : ": " + preview_->description) +
                "  (" + std::to_string(preview_->getPinCount()) + " pins)";
    setItemText(descid::preview, shown);
}

// The text of 1370 (chosen or typed) as a name; empty for "<none>".
std::string mgrDesc::chosenBase() const {
    const std::string base = rowName(getItemText(descid::base));
    return sameText(base, resText(descmsg::none)) ? std::string() : base;
}

// Returning 0 keeps the dialog open. Cancel goes through cancel() first, so the user can still
// turn back from losing a new library.
int mgrDesc::onCommand(int id, int code) {
    switch (id) {
    case descid::type:
        if (code == notifycode::selectionChange)
            typeRow_ = std::max(0, listSelection(descid::type));
        return 0;
    case descid::base:
        if (code == notifycode::selectionChange)
            showPreview();
        return 0;
    case descid::name:
        // OK stays disabled while the name is empty, the same rule onInitDialog() applies to the
        // name it starts with.
        if (code == notifycode::change)
            enableItem(dlgid::ok, !getItemText(descid::name).empty());
        return 0;
    case dlgid::cancel:
        if (!cancel())
            return 0;
        result = dlgid::cancel;
        endDialog();
        return 1;
    default:
        return dialog::onCommand(id, code);
    }
}

int mgrDesc::onButton(int id) {
    switch (id) {
    case dlgid::ok: return accept() ? 1 : 0;
    case descid::addAlias:
        // The window opens the new row for typing.
        aliases_.addRow(resText(descmsg::emptyAlias), true);
        aliases_.notifyChanged();
        return 0;
    case descid::deleteAlias:
        aliases_.deleteSelectedRows();
        aliases_.notifyChanged();
        return 0;
    default: return 0;
    }
}

// Checks everything before writing anything: the first assignment to the request comes after the
// last refusal. Each refusal puts the focus on the control at fault and returns false, which keeps
// the dialog open.
bool mgrDesc::accept() {
    partDefinitionRequest& r = *request_;
    const std::string name = typed(*this, descid::name);
    if (const int refused = checkSymbolName(name.c_str())) {
        errorReporter::showError(refused);
        focusItem(descid::name, true);
        return false;
    }
    // A name the library has for another part would replace that part at the next save.
    if (!sameText(name, r.name) && r.library && r.library->index().find(name.c_str())) {
        platform::MessageBoxRequest box;
        box.text = resText(symmsg::duplicateName);
        box.caption = resText(symmsg::duplicateNameCaption);
        box.buttons = platform::MbButtons::YesNo;
        box.icon = platform::MbIcon::Question;
        box.batchAnswer = platform::MbResult::No;
        // Anything but Yes goes back to the name field. A name that differs from the old one just
        // in case is not asked about, because the entry found would be the part's own.
        if (platform::messageBox(box) != platform::MbResult::Yes) {
            focusItem(descid::name, true);
            return false;
        }
    }
    // Rows left "<empty>" or blank are no aliases; a typed one must be a name an index can hold.
    std::vector<std::string> aliases;
    // Aliases are gathered in a local list, so a refusal at the third row does not leave the
    // request with the first two.
    for (const std::string& alias : aliases_.aliases()) {
        if (alias.empty() || alias == resText(descmsg::emptyAlias))
            continue;
        if (const int refused = checkSymbolName(alias.c_str())) {
            errorReporter::showError(refused, 0, (" " + alias).c_str());
            focusItem(descid::aliases, false);
            return false;
        }
        aliases.push_back(alias);
    }
    const std::string base = chosenBase();
    if (!base.empty()) {
        // A part cannot derive from itself; the comparison ignores case, so "res" is refused as
        // the base of "RES".
        if (sameText(base, name)) {
            errorReporter::showError(descmsg::akoSameAsName);
            focusItem(descid::base, false);
            return false;
        }
        if (const int refused = checkSymbolName(base.c_str())) {
            errorReporter::showError(refused);
            focusItem(descid::base, false);
            return false;
        }
    }
    // Compared exactly here, unlike the duplicate test above, so a change of case alone is stored.
    if (name != r.name)
        r.name = name;
    const std::string description = typed(*this, descid::description);
    if (description != r.description)
        r.description = description;
    r.aliases = std::move(aliases);
    if (r.baseName && !sameText(*r.baseName, base))
        r.baseName.reset();
    if (!r.baseName && !base.empty())
        r.baseName = base;
    const auto& types = partTypeRows();
    // The clamp keeps the index inside the table whatever row number the list reported.
    r.typeCode = types[static_cast<size_t>(std::clamp(typeRow_, 0, static_cast<int>(types.size()) - 1))].code;
    r.skipWhenBrowsing = isButtonChecked(descid::skip) != 0;
    return true;
}

// Returns true when the dialog may close. Only a part that would have started a new library needs
// the user's consent.
bool mgrDesc::cancel() {
    if (!newLibrary_)
        return true;
    platform::MessageBoxRequest box;
    box.text = resText(descmsg::cancelNewLibrary);
    box.caption = resText(symmsg::editorCaption);
    box.buttons = platform::MbButtons::OkCancel;
    box.icon = platform::MbIcon::Question;
    // The batch answer lets the cancel go ahead, whereas the duplicate-name question answers No
    // and so keeps the existing part.
    box.batchAnswer = platform::MbResult::Ok;
    return platform::messageBox(box) == platform::MbResult::Ok;
}

} // namespace capture
