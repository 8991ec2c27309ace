/*
 * Runs four modal option dialogs that edit a single attribute, a reference designator with its
 * gate and package type, a value for clashing duplicates, and a name and value for a global edit.
 * Each one pairs a static template with a manager whose onInitDialog fills the controls and whose
 * onButton reads them back when OK arrives. Results stay in the manager's members for the caller
 * to collect after the dialog ends. Returning 0 from onButton refuses the OK, so the input can be
 * corrected and submitted again.
 */
#include "capture/option_dialogs/attribute_values.h"

#include "capture/attr_list.h"
#include "capture/error_reporter.h"
#include "capture/item_strings.h"
#include "capture/option_dialogs/attribute_list.h"
#include "capture/option_dialogs/option_hooks.h"
#include "capture/option_dialogs/option_messages.h"
#include "capture/schitem.h"

#include "option_controls.h"
#include <cctype>
#include <strings.h>

namespace capture {

namespace {

using namespace optctl;

// The prompt text is empty here because onInitDialog puts the attribute's name there. Controls
// that code reads or writes need their own id; fixed labels in the other templates share -1.
const dialogTemplate labelTemplate{"DLGEDIT1",
                                   "Label",
                                   240,
                                   56,
                                   {
                                       ctl(mgrAttr::prompt, K::label, "", 7, 9, 60, 8),
                                       ctl(mgrAttr::valueEdit, K::edit, "", 70, 7, 160, 12),
                                       ctl(dlgid::ok, K::defaultButton, "&OK", 120, 34, 50, 14),
                                       ctl(dlgid::cancel, K::button, "&Cancel", 180, 34, 50, 14),
                                   }};

const dialogTemplate refTemplate{"DLGEDREF",
                                 "Edit Reference Designator",
                                 220,
                                 96,
                                 {
                                     ctl(-1, K::label, "Reference Designator:", 7, 9, 90, 8),
                                     ctl(mgrEdRef::refEdit, K::edit, "", 100, 7, 110, 12),
                                     ctl(-1, K::label, "Gate:", 7, 27, 90, 8),
                                     ctl(mgrEdRef::gateCombo, K::comboBox, "", 100, 25, 110, 12),
                                     ctl(-1, K::label, "Package Type: (Footprint)", 7, 45, 90, 8),
                                     ctl(mgrEdRef::typeCombo, K::comboBox, "", 100, 43, 110, 12),
                                     ctl(dlgid::ok, K::defaultButton, "OK", 100, 74, 50, 14),
                                     ctl(dlgid::cancel, K::button, "Cancel", 160, 74, 50, 14),
                                 }};

const dialogTemplate dupTemplate{"DLGDUPAT",
                                 "Reconcile Duplicate Attributes",
                                 220,
                                 130,
                                 {
                                     ctl(mgrDupAt::prompt, K::label, "", 7, 9, 200, 8),
                                     ctl(-1, K::label, "Attr Value:", 7, 25, 50, 8),
                                     ctl(mgrDupAt::valueEdit, K::edit, "", 60, 23, 150, 12),
                                     ctl(-1, K::label, "Values:", 7, 41, 50, 8),
                                     ctl(mgrDupAt::rows, K::listBox, "", 60, 41, 150, 60),
                                     ctl(dlgid::ok, K::defaultButton, "OK", 160, 108, 50, 14),
                                 }};

const dialogTemplate globalTemplate{"DLGGBLED",
                                    "Global Edit Attributes",
                                    240,
                                    76,
                                    {
                                        ctl(-1, K::label, "Attribute Name", 7, 9, 60, 8),
                                        ctl(mgrGblEdAt::nameEdit, K::edit, "", 70, 7, 100, 12),
                                        ctl(-1, K::label, "Value", 7, 27, 60, 8),
                                        ctl(mgrGblEdAt::valueEdit, K::edit, "", 70, 25, 160, 12),
                                        ctl(mgrGblEdAt::browse, K::button, "Browse...", 180, 6, 50, 14),
                                        ctl(dlgid::ok, K::defaultButton, "OK", 120, 54, 50, 14),
                                        ctl(dlgid::cancel, K::button, "Cancel", 180, 54, 50, 14),
                                    }};

// Strips spaces and tabs from both ends and keeps inner ones: "  SO 14\t" gives a = 2 and b = 6,
// so five characters, "SO 14", remain. Blank or empty input returns an empty string before the
// subtraction could use npos.
std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    const size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

} // namespace

// ---- Label ----

mgrAttr::mgrAttr(attribute* a, schitem* item, int context, pageStore* page)
    : attr_(a), handedIn_(a), item_(item), context_(context), page_(page) {
    registerOptionMessages();
}

// After an accepted edit the copy outlives the dialog and belongs to the caller, who must take it
// from here. The attribute handed in is never deleted by this class.
mgrAttr::~mgrAttr() {
    // A copy made here that the caller did not take (Cancel) is freed.
    if (attr_ != handedIn_ && (result != dlgid::ok || !changed))
        delete attr_;
}

const dialogTemplate& mgrAttr::getTemplate() const {
    return labelTemplate;
}

int mgrAttr::onInitDialog() {
    setTitle("Label");
    setItemText(prompt, attr_->name());
    setItemText(valueEdit, attr_->value());
    focusItem(valueEdit, true);
    return 1;
}

// Applies the edit to the attribute first and then has the item check it, because
// checkAttributeValue takes an attribute and not a string. A refusal must therefore undo the
// write. Unchanged text returns early, leaving the flags and changed untouched.
int mgrAttr::onButton(int id) {
    if (id != dlgid::ok)
        return 1;
    const std::string typed = getItemText(valueEdit).substr(0, 1023);
    if (typed == attr_->value())
        return 1;
    const std::string oldValue = attr_->value();
    attribute* copy = nullptr;
    // An inherited attribute must not be altered in place, so the edit goes to a clone with the
    // inherited flag cleared. Other attributes are edited directly, and copy stays null to tell
    // the rollback which way to go.
    if (attr_->flags & afInherited) {
        copy = attr_->cloneAttribute();
        copy->flags &= ~afInherited;
        if (attr_ != handedIn_)
            delete attr_;
        attr_ = copy;
    }
    attr_->setValue(typed.c_str());
    // Without an item there is nothing to check against, and the value is accepted as typed.
    if (item_) {
        int warning = 0;
        if (const int error = item_->checkAttributeValue(attr_, page_, &warning)) {
            errorReporter::showError(error);
            // With a clone, rollback means dropping it and pointing back at the untouched
            // original; resetting attr_ also keeps the destructor from freeing the clone twice.
            // Without one, the saved text is written back.
            if (copy) {
                delete copy;
                attr_ = handedIn_;
            } else {
                attr_->setValue(oldValue.c_str());
            }
            return 0;
        }
        // A warning is only shown; unlike an error it does not stop the edit.
        if (warning)
            optionHooks().showPrompt(warning);
    }
    changed = 1;
    // Adds the changed bit and drops the annotated bit, leaving the other flags as they were.
    attr_->flags = (attr_->flags | afChanged) & ~uint32_t(afAnnotated);
    return 1;
}

// ---- Edit Reference Designator ----

std::vector<std::string> splitTypeNames(const std::vector<std::string>& entries) {
    std::vector<std::string> out;
    for (const std::string& e : entries) {
        size_t start = 0;
        for (;;) {
            const size_t comma = e.find(',', start);
            const std::string field =
                trimmed(e.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (!field.empty())
                out.push_back(field.substr(0, 99));
            if (comma == std::string::npos)
                break;
            // After a trailing comma start equals the string length, which substr still accepts,
            // giving an empty field.
            start = comma + 1;
        }
    }
    return out;
}

mgrEdRef::mgrEdRef(std::string ref, std::string g, std::string type, std::string gatetype,
                   std::vector<std::string> gateNames, std::vector<std::string> typeNames, bool packaged,
                   int gateError, const char* caption)
    : pkgref(std::move(ref)), gate(std::move(g)), pkgtype(std::move(type)), gatetype_(std::move(gatetype)),
      gateNames_(std::move(gateNames)), typeNames_(std::move(typeNames)), packaged_(packaged),
      gateError_(gateError), caption_(caption ? caption : "") {
    registerOptionMessages();
}

const dialogTemplate& mgrEdRef::getTemplate() const {
    return refTemplate;
}

int mgrEdRef::onInitDialog() {
    if (!caption_.empty())
        setTitle(caption_.c_str());
    // Lists are filled only for a packaged part; otherwise the combos still receive the current
    // gate and type as text below.
    if (packaged_) {
        if (gateError_)
            errorReporter::showError(gateError_);
        listReset(gateCombo);
        for (const std::string& g : gateNames_)
            listAdd(gateCombo, g);
        listReset(typeCombo);
        for (const std::string& t : splitTypeNames(typeNames_))
            listAdd(typeCombo, t);
    }
    setItemText(refEdit, pkgref);
    setItemText(gateCombo, gate);
    // Selection comes after the filling above, since the entry has to be in the list to be found.
    selectListString(gateCombo, gate);
    setItemText(typeCombo, pkgtype);
    selectListString(typeCombo, pkgtype);
    focusItem(refEdit, true);
    return 1;
}

int mgrEdRef::onButton(int id) {
    if (id != dlgid::ok)
        return 1;
    // Whitespace is checked before any member is assigned, so a refused OK leaves pkgref, gate and
    // pkgtype at their earlier values. An empty designator passes this test.
    const std::string ref = getItemText(refEdit).substr(0, 99);
    for (char c : ref)
        if (std::isspace(static_cast<unsigned char>(c))) {
            errorReporter::showError(itemerr::refdesWithSpaces);
            return 0;
        }
    pkgref = ref;
    gate = getItemText(gateCombo).substr(0, 99);
    pkgtype = getItemText(typeCombo).substr(0, 99);
    return 1;
}

// ---- Reconcile Duplicate Attributes ----

mgrDupAt::mgrDupAt(const std::vector<std::string>& values, std::string name, schitem* item, pageStore* page)
    : values_(values), name_(std::move(name)), item_(item), page_(page) {
    registerOptionMessages();
}

const dialogTemplate& mgrDupAt::getTemplate() const {
    return dupTemplate;
}

int mgrDupAt::onInitDialog() {
    // The first value is offered as the default; if it is empty, or there are no values, the edit
    // keeps the template's empty text.
    if (!values_.empty() && !values_.front().empty())
        setItemText(valueEdit, values_.front());
    setItemText(prompt, name_ + "=");
    listReset(rows);
    for (const std::string& v : values_)
        listAdd(rows, v);
    focusItem(valueEdit, true);
    return 1;
}

int mgrDupAt::onCommand(int id, int code) {
    if (id == rows) {
        const int row = listSelection(rows);
        // A negative row means nothing is selected, and the typed text is left alone.
        if (row >= 0)
            setItemText(valueEdit, listText(rows, row));
        // The row's text is already in the edit by now, so the OK sent on a double click picks up
        // that row.
        if (code == notifycode::doubleClick)
            return dlgMgr::onCommand(dlgid::ok, 0);
        return 1;
    }
    if (id == dlgid::cancel)
        return 1; // the template has no Cancel: the join needs a value
    return dlgMgr::onCommand(id, code);
}

// Validates the typed value but insists only once. The first OK with an error or warning shows the
// message and keeps the dialog open; the next OK is accepted even if the check still fails. In
// that case, assigned is not set, so the caller can tell a value that passed from one that was
// merely chosen.
int mgrDupAt::onButton(int id) {
    if (id != dlgid::ok)
        return 1;
    const std::string typed = getItemText(valueEdit).substr(0, 99);
    chosen = typed;
    if (!item_)
        return 1;
    // A temporary attribute carries the typed value into the check, so no attribute of the item is
    // edited here.
    attribute probe(name_.c_str(), typed.c_str());
    int warning = 0;
    const int error = item_->checkAttributeValue(&probe, page_, &warning);
    // Reusing a label that is among the values being reconciled is no clash. With values "CLK" and
    // "DATA", typing "clk" clears the warning because the comparison ignores case; typing "RST"
    // keeps it. Errors and other warnings are unaffected.
    if (warning == itemerr::labelInUse)
        for (const std::string& v : values_)
            if (strcasecmp(v.c_str(), typed.c_str()) == 0)
                warning = 0;
    if (!error && !warning) {
        assigned = 1;
        return 1;
    }
    if (secondChance_)
        return 1;
    errorReporter::showError(error ? error : warning, 0, kChangeOrContinue);
    secondChance_ = 1;
    return 0;
}

// ---- Global Edit Attributes ----

mgrGblEdAt::mgrGblEdAt(attrList* common) : common_(common) {}

const dialogTemplate& mgrGblEdAt::getTemplate() const {
    return globalTemplate;
}

int mgrGblEdAt::onInitDialog() {
    // The limits match the lengths cut in onButton, 99 for the name and 199 for the value.
    limitText(nameEdit, 99);
    limitText(valueEdit, 199);
    focusItem(nameEdit, false);
    return 1;
}

int mgrGblEdAt::onButton(int id) {
    // Browse fills both edits from the chosen attribute and moves on to the value. Nothing reaches
    // name or value until OK, so a later Cancel discards the pick. With no common list the button
    // does nothing.
    if (id == browse) {
        if (!common_)
            return 1;
        mgrSelVw chooser(*common_, "Select Attribute");
        if (chooser.runOver(this) == dlgid::ok && chooser.selected()) {
            setItemText(nameEdit, chooser.selected()->name());
            setItemText(valueEdit, chooser.selected()->value());
            focusItem(valueEdit, true);
        }
        return 1;
    }
    if (id != dlgid::ok)
        return 1;
    name = getItemText(nameEdit).substr(0, 99);
    value = getItemText(valueEdit).substr(0, 199);
    return 1;
}

} // namespace capture
