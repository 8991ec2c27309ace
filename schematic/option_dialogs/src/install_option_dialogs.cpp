/*
 * Connects the editor's dialog hooks to the dialogs that serve them. Each small adapter builds a
 * dialog from the hook's arguments, runs it, and turns the outcome into the return code that hook
 * uses. installOptionDialogs then stores the adapters in the item, block and symbol tables, so
 * code that calls through those tables needs no knowledge of the dialog classes.
 */
#include "capture/option_dialogs/install_option_dialogs.h"

#include "capture/attr_list.h"
#include "capture/block.h"
#include "capture/item_dialogs.h"
#include "capture/option_dialogs/attribute_display.h"
#include "capture/option_dialogs/attribute_list.h"
#include "capture/option_dialogs/attribute_values.h"
#include "capture/option_dialogs/block_setup.h"
#include "capture/option_dialogs/pin_checks.h"
#include "capture/symdef.h"

namespace capture {

namespace {

int runAttributeList(schitem* item, pageStore* pg, attrList& list, const char* label) {
    mgrEdAtEx dlg(item, pg, list, label ? label : "Properties", 1);
    return dlg.run() == dlgid::ok ? kDialogOk : kDialogCancel;
}

int runLabel(attribute*& attr, schitem* item, schematic*, pageStore* pg) {
    mgrAttr dlg(attr, item, 0, pg);
    // OK without a change is reported as Cancel, so the caller sees success only when attr has
    // been replaced by the edited attribute.
    if (dlg.run() != dlgid::ok || !dlg.changed)
        return kDialogCancel;
    attr = dlg.edited();
    return kDialogOk;
}

int runReference(std::string& pkgref, std::string& gate, std::string& pkgtype, const std::string& gatetype) {
    mgrEdRef dlg(pkgref, gate, pkgtype, gatetype, {}, {}, false);
    // The dialog works on its own fields; the caller's three strings are written only after OK, so
    // Cancel cannot leave them half updated.
    if (dlg.run() != dlgid::ok)
        return kDialogCancel;
    pkgref = dlg.pkgref;
    gate = dlg.gate;
    pkgtype = dlg.pkgtype;
    return kDialogOk;
}

int runDuplicate(const std::vector<std::string>& values, const char* name, std::string& chosen, schematic*,
                 pageStore* pg) {
    mgrDupAt dlg(values, name ? name : "", nullptr, pg);
    // The join needs a value: a dialog closed without OK keeps the first one found.
    chosen = dlg.run() == dlgid::ok ? dlg.chosen : (values.empty() ? std::string() : values.front());
    return kDialogOk;
}

int runPinAttributes(attrList& copies) {
    mgrAlist dlg(copies, nullptr);
    return dlg.run() == dlgid::ok ? kDialogOk : kDialogCancel;
}

// A symbol's view chosen from copies of its views: the index, or -1 for Cancel.
int runSelectView(const attrList& views) {
    // The dialog is given clones, appended in the order of views, so a position in working is also
    // the position in views.
    attrList working;
    for (attribute* a : views)
        working.append(a->cloneAttribute());
    mgrSelVw dlg(working, "Select View");
    // The index has to be taken before the clones are deleted, since selected() is looked up among
    // them. OK with nothing selected gives -1, like Cancel.
    const int index = dlg.run() == dlgid::ok && dlg.selected() ? working.indexOf(dlg.selected()) : -1;
    working.deleteAllExcept(0);
    return index;
}

int runEditViews(attrList& views, const char* caption, bool readOnly) {
    // A null or empty caption falls back to a title that matches the mode.
    mgrEdVw dlg(views, caption && *caption ? caption : readOnly ? "Show Views" : "Edit Views", readOnly ? 1 : 0);
    return dlg.run() == dlgid::ok ? 1 : 0;
}

int runPinErc(pindefArray& pins, int readOnly, const char*) {
    mgrEdERC dlg(pins, readOnly);
    // A read-only run answers 0 even after OK, so the pins are not touched. Otherwise the result
    // is applyTo's: 1 only if some pin's letter changed.
    if (dlg.run() != dlgid::ok || readOnly)
        return 0;
    return dlg.applyTo(pins);
}

} // namespace

// Call this before anything uses these hooks. The steps are plain assignments, so a second call
// just stores the same functions again.
void installOptionDialogs() {
    itemDialogs& items = installedItemDialogs();
    items.editAttributeList = runAttributeList;
    items.editAttribute = runLabel;
    items.editReference = runReference;
    items.chooseDuplicateValue = runDuplicate;
    installedBlockServices().editAttributes = runPinAttributes;
    installedBlockServices().setUp = runBlockSetup;
    // A block's views are its own symbol's, edited in place (Set Schematic, Assign to Block).
    installedBlockServices().editViews = [](symdef& symbol, const char* label) {
        return symbol.editViews(false, label);
    };
    installedSymdefDialogs().selectView = runSelectView;
    installedSymdefDialogs().editViews = runEditViews;
    installedSymdefDialogs().editPinErc = runPinErc;
}

} // namespace capture
