/*
 * Lists the attributes of an item in an editable list and, with the same base class, edits, shows
 * or picks views. A command goes from onCommand() to onControl(), which saves, deletes or changes
 * the display and then refills the rows. An existing attribute is not altered in place: a clone is
 * changed and takes its place in the working list, and made_ records what the dialog created. That
 * set decides at the end who owns what, OK leaving the new objects in the list and any other
 * result freeing them. The view dialogs replace the filling of the fields and the saving with
 * simpler steps of their own.
 */
#include "capture/option_dialogs/attribute_list.h"

#include "capture/attr_list.h"
#include "capture/cfg_keys.h"
#include "capture/dialogs/file_choosers.h"
#include "capture/dialogs/message_boxes.h"
#include "capture/error_reporter.h"
#include "capture/option_dialogs/attribute_display.h"
#include "capture/option_dialogs/option_hooks.h"
#include "capture/option_dialogs/option_messages.h"
#include "capture/page_store.h"
#include "capture/scalar_array.h"
#include "capture/schitem.h"
#include "capture/symdef.h"
#include "capture/target_attr.h"

#include "option_controls.h"
#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace capture {

namespace {

using namespace optctl;

// The edit field and the combo of the name share one rectangle, and so do those of the value. The
// name combo is hidden at the start, and showSelected() decides which value control is seen.
dialogTemplate propertiesTemplate() {
    dialogTemplate t;
    t.name = "487";
    t.title = "Properties";
    t.width = 300;
    t.height = 200;
    t.controls = {
        ctl(-1, K::label, "&Name", 7, 8, 40, 8),
        ctl(atex::nameEdit, K::edit, "", 50, 6, 180, 12),
        ctl(atex::nameCombo, K::comboBox, "", 50, 6, 180, 12),
        ctl(-1, K::label, "&Value", 7, 24, 40, 8),
        ctl(atex::valueEdit, K::edit, "", 50, 22, 180, 12),
        ctl(atex::valueCombo, K::comboBox, "", 50, 22, 180, 12),
        ctl(atex::rows, K::listBox, "", 7, 42, 223, 120),
        ctl(atex::save, K::defaultButton, "&Save Attr", 240, 6, 54, 14),
        ctl(atex::changeDisplay, K::button, "C&hange Display", 240, 24, 54, 14),
        ctl(atex::remove, K::button, "&Delete", 240, 42, 54, 14),
        ctl(dlgid::ok, K::button, "&OK", 240, 130, 54, 14),
        ctl(dlgid::cancel, K::button, "Cancel", 240, 148, 54, 14),
        ctl(atex::includeNonChangeable, K::check, "Include N&on-changeable Attributes", 7, 168, 160, 10),
        ctl(atex::includeSystem, K::check, "Include S&ystem-defined Attributes", 7, 182, 160, 10),
    };
    return t;
}

// The read-only form has no Apply, Browse, Delete or Cancel control, so code that serves both
// forms has to test readOnly_ before it touches those.
dialogTemplate viewsTemplate(bool readOnly) {
    dialogTemplate t;
    t.name = readOnly ? "489" : "488";
    t.title = readOnly ? "Show Views" : "Edit Views";
    t.width = 300;
    t.height = 190;
    if (readOnly) {
        t.controls = {
            ctl(-1, K::label, "View Name", 7, 8, 60, 8),
            ctl(atex::nameEdit, K::edit, "", 70, 6, 160, 12),
            ctl(-1, K::label, "Schematic Name", 7, 24, 60, 8),
            ctl(atex::valueEdit, K::edit, "", 70, 22, 160, 12),
            ctl(atex::rows, K::listBox, "", 7, 42, 223, 110),
            ctl(atex::viewsNote, K::label,
                "For non-blocks, views must be changed using the the Symbol Editor.", 7, 158, 223, 20),
            ctl(dlgid::ok, K::defaultButton, "OK", 240, 6, 54, 14),
        };
        return t;
    }
    t.controls = {
        ctl(1311, K::groupLabel, "Schematic Assignments", 7, 4, 120, 8),
        ctl(1310, K::separator, "", 130, 8, 160, 2),
        ctl(-1, K::label, "&Name:", 7, 18, 50, 8),
        ctl(atex::nameEdit, K::edit, "", 60, 16, 170, 12),
        ctl(-1, K::label, "&Schematic:", 7, 34, 50, 8),
        ctl(atex::valueEdit, K::edit, "", 60, 32, 170, 12),
        ctl(atex::save, K::defaultButton, "&Apply", 240, 16, 54, 14),
        ctl(atex::browse, K::button, "&Browse...", 240, 32, 54, 14),
        ctl(-1, K::label, "Assignments:", 7, 50, 80, 8),
        ctl(atex::rows, K::listBox, "", 7, 60, 223, 110),
        ctl(atex::remove, K::button, "Delete", 240, 60, 54, 14),
        ctl(dlgid::ok, K::button, "OK", 240, 140, 54, 14),
        ctl(dlgid::cancel, K::button, "Cancel", 240, 158, 54, 14),
    };
    return t;
}

dialogTemplate selectViewTemplate() {
    dialogTemplate t;
    t.name = "490";
    t.title = "Select View";
    t.width = 240;
    t.height = 140;
    t.controls = {
        ctl(atex::rows, K::listBox, "", 7, 7, 170, 126),
        ctl(dlgid::ok, K::defaultButton, "OK", 183, 7, 50, 14),
        ctl(dlgid::cancel, K::button, "Cancel", 183, 25, 50, 14),
    };
    return t;
}

// The templates are built at the first call and live as long as the program, so the returned
// reference stays valid. Any other number gets the Properties template.
const dialogTemplate& templateFor(int id) {
    static const dialogTemplate t487 = propertiesTemplate();
    static const dialogTemplate t488 = viewsTemplate(false);
    static const dialogTemplate t489 = viewsTemplate(true);
    static const dialogTemplate t490 = selectViewTemplate();
    switch (id) {
    case 488:
        return t488;
    case 489:
        return t489;
    case 490:
        return t490;
    default:
        return t487;
    }
}

// The limit for typed values, applied both as the edit field's text limit and by cutting what is
// read back.
constexpr size_t kLongestValue = 1023;

} // namespace

// ---- Properties ----

mgrEdAtEx::mgrEdAtEx(schitem* item, pageStore* page, attrList& working, std::string caption, int filterMode,
                     int templateId)
    : item_(item), page_(page), working_(working), caption_(std::move(caption)), filterMode_(filterMode),
      templateId_(templateId), showSystem_(cfg::attrshowsystem.value),
      showNonChangeable_(cfg::attrshownonchange.value) {
    registerOptionMessages();
}

// After OK the attributes in made_ belong to the working list and must not be freed here. After
// any other result they are taken out and deleted, but what dropFromList() detached is not put
// back: originals have to be held by their owner, not by this list alone.
mgrEdAtEx::~mgrEdAtEx() {
    if (result == dlgid::ok)
        return;
    // Cancel: the working list loses what the dialog added, and what it made is freed.
    for (attribute* a : made_) {
        if (working_.indexOf(a) >= 0)
            working_.detach(a);
        delete a;
    }
}

const dialogTemplate& mgrEdAtEx::getTemplate() const {
    return templateFor(templateId_);
}

// Records an attribute as made by this dialog, which makes dropFromList() and the destructor
// responsible for freeing it. Call it before the attribute goes into the list.
attribute* mgrEdAtEx::adoptNew(attribute* a) {
    made_.insert(a);
    return a;
}

// Frees the attribute only when this dialog made it; one from the item or the symbol is just
// detached. The pointer may be dead afterwards, so callers copy what they still need, such as the
// name, beforehand.
void mgrEdAtEx::dropFromList(attribute* a) {
    if (!a)
        return;
    if (working_.indexOf(a) >= 0)
        working_.detach(a);
    if (made_.erase(a))
        delete a;
}

// The selection is moved first because dropFromList() may free `old`. The replacement goes to the
// end of working_, so its index changes although its name does not.
void mgrEdAtEx::replaceInList(attribute* old, attribute* fresh) {
    if (selected_ == old)
        selected_ = fresh;
    dropFromList(old);
    working_.append(fresh);
}

attribute* mgrEdAtEx::findWorking(const std::string& name) const {
    return name.empty() ? nullptr : working_.findByName(name.c_str());
}

std::string mgrEdAtEx::typedName() const {
    return upToBlank(getItemText(atex::nameEdit));
}

// valueInCombo_ tells which of the two overlapping value controls is in use; the other may hold
// text from an earlier row.
std::string mgrEdAtEx::typedValue() const {
    return getItemText(valueInCombo_ ? atex::valueCombo : atex::valueEdit).substr(0, kLongestValue);
}

// Builds a row as a three-character mark column, two blanks and name=value: a fixed attribute R
// with value 5 gives "*    R=5". showSelected() and updateRowOf() read the name back from between
// the last blank before the first "=" and that "=", so a change of format must be made in all
// three.
std::string mgrEdAtEx::formatRow(const attribute& a) const {
    std::string prefix;
    if (a.isTargetAttr())
        prefix += 'a';
    if (!(a.flags & afEditable))
        prefix += '*';
    char row[2200];
    std::snprintf(row, sizeof row, "%-3s  %s=%s", prefix.c_str(), a.name(), a.value().c_str());
    return row;
}

void mgrEdAtEx::fillList() {
    listReset(atex::rows);
    rowCount_ = 0;
    // Without filter mode everything is listed and the two check boxes have no effect.
    auto listed = [&](const attribute& a) {
        if (!filterMode_)
            return true;
        return (showSystem_ || !(a.flags & afPredefined)) && (showNonChangeable_ || (a.flags & afEditable));
    };
    // Rows follow the symbol's order first, each showing the working attribute in place of the
    // symbol's when there is one, and then the attributes the symbol lacks. With a symbol, a row
    // number is therefore no index into working_.
    std::vector<const attribute*> order;
    symdef* sym = item_ ? item_->getSymbol() : nullptr;
    if (sym)
        for (attribute* s : sym->attrs) {
            attribute* like = working_.findLike(*s);
            order.push_back(like ? like : s);
        }
    for (attribute* w : working_) {
        // Already listed in the loop over the symbol's attributes; without this test it would get
        // a second row.
        if (sym && sym->attrs.findLike(*w))
            continue;
        order.push_back(w);
    }
    for (const attribute* a : order)
        if (listed(*a)) {
            listAdd(atex::rows, formatRow(*a));
            ++rowCount_;
        }
}

void mgrEdAtEx::selectCurrentRow() {
    // The test for an empty list is needed because clamp() requires its upper bound not to lie
    // below the lower one, and with no rows it would be -1.
    if (rowCount_ > 0)
        listSelect(atex::rows, std::clamp(current_, 0, rowCount_ - 1));
}

// Finds the attribute behind the current row by its name and loads the fields and buttons from it.
// The row text is the only link back, since the rows may be filtered and sorted differently from
// working_.
void mgrEdAtEx::showSelected() {
    selected_ = nullptr;
    if (rowCount_ > 0) {
        current_ = std::clamp(current_, 0, rowCount_ - 1);
        const std::string row = listText(atex::rows, current_);
        const size_t eq = row.find('=');
        // In "a    VALUE=10" the "=" is at 10 and the last blank before it at 4, so the name
        // starts at 5 and is 5 long. Searching backwards from the first "=" keeps blanks and "="
        // in the value out of it.
        size_t start = eq == std::string::npos ? 0 : row.rfind(' ', eq);
        start = start == std::string::npos ? 0 : start + 1;
        const std::string name = row.substr(start, eq == std::string::npos ? std::string::npos : eq - start);
        selected_ = findWorking(name);
        // The symbol's own attribute can be selected when the working list has none of that name.
        // selected_ then points to an object the dialog does not own, one more reason why edits go
        // to a clone.
        if (!selected_ && item_ && item_->getSymbol())
            selected_ = item_->getSymbol()->attrs.findByName(name.c_str());
    } else {
        current_ = 0;
    }
    valueInCombo_ = false;
    if (!selected_) {
        enableItem(atex::changeDisplay, false);
        enableItem(atex::remove, false);
        setItemText(atex::nameEdit, "");
        setItemText(atex::valueEdit, "");
        showItem(atex::valueCombo, false);
        showItem(atex::valueEdit, true);
        return;
    }
    enableItem(atex::changeDisplay, (selected_->flags & afEditable) != 0);
    stringArray allowed;
    const int count = item_ ? item_->listAllowedValues(selected_->name(), &allowed) : 0;
    setItemText(atex::nameEdit, selected_->name());
    valueInCombo_ = count > 0 && allowed.count > 0;
    // Frees the allowed strings on leaving the function, after the combo has been filled from
    // them.
    struct freeAllowed {
        stringArray& values;
        ~freeAllowed() { values.deleteElements(); }
    } freeAtEnd{allowed};
    if (valueInCombo_) {
        showItem(atex::valueEdit, false);
        showItem(atex::valueCombo, true);
        listReset(atex::valueCombo);
        for (int i = 0; i < allowed.count; ++i)
            listAdd(atex::valueCombo, allowed.str(i) ? allowed.str(i) : "");
        setItemText(atex::valueCombo, selected_->value());
        selectListString(atex::valueCombo, selected_->value());
    } else {
        showItem(atex::valueCombo, false);
        showItem(atex::valueEdit, true);
        setItemText(atex::valueEdit, selected_->value());
    }
    enableItem(atex::remove, (selected_->flags & afDeletable) != 0);
}

int mgrEdAtEx::onInitDialog() {
    setTitle(caption_.c_str());
    if (filterMode_) {
        checkButton(atex::includeNonChangeable, showNonChangeable_ ? 1 : 0);
        checkButton(atex::includeSystem, showSystem_ ? 1 : 0);
    } else {
        selected_ = working_.at(current_);
    }
    showItem(atex::nameCombo, false);
    limitText(atex::valueEdit, static_cast<int>(kLongestValue));
    // The order matters: fillList() sets rowCount_, which the other two use, and showSelected()
    // reads the name from the text of the finished row.
    fillList();
    selectCurrentRow();
    showSelected();
    focusItem(atex::rows, false);
    return 1;
}

// A name that working_ lacks counts as a new attribute waiting to be saved. For a known one only
// the value is compared, ignoring case, and an attribute that is not changeable is never pending.
bool mgrEdAtEx::pendingChange() const {
    const std::string name = typedName();
    if (name.empty())
        return false;
    const attribute* a = findWorking(name);
    if (!a)
        return true;
    return (a->flags & afEditable) && !sameNoCase(a->value(), typedValue());
}

// Returns 1 when the caller may go on and 0 only for Cancel. "Yes" goes on whatever
// saveAttribute() returns.
int mgrEdAtEx::askToSavePending() {
    if (!pendingChange())
        return 1;
    switch (askYesNoCancel(kSaveCaption, resText(optmsg::saveChanges))) {
    case answer::yes:
        saveAttribute();
        return 1;
    case answer::no:
        return 1;
    default:
        return 0;
    }
}

void mgrEdAtEx::toggleFilter(int checkId) {
    int& flag = checkId == atex::includeNonChangeable ? showNonChangeable_ : showSystem_;
    const int state = isButtonChecked(checkId) ? 1 : 0;
    if (state == flag)
        return;
    // Remembered so that text typed but not saved survives the refill: showSelected() would
    // overwrite the fields.
    const bool typed = pendingChange();
    flag = state;
    fillList();
    current_ = std::min(current_, std::max(rowCount_ - 1, 0));
    if (!typed)
        showSelected();
    selectCurrentRow();
    cfgbool& item = checkId == atex::includeNonChangeable ? cfg::attrshownonchange : cfg::attrshowsystem;
    // The choice is also kept in the settings from which the constructor takes its start values.
    item.setAndFlipModified(state);
}

// Passes control events to onControl() and closes the dialog by its answer. For OK and Cancel 0
// means stay open; for other controls -1 closes with that control's id as the result. The result
// is set before the dialog ends, because the destructor decides by it whether to free made_.
int mgrEdAtEx::onCommand(int id, int code) {
    if (id == atex::rows && code == notifycode::doubleClick && templateId_ == 487) {
        focusItem(isItemVisible(atex::valueCombo) ? atex::valueCombo : atex::valueEdit, true);
        return 1;
    }
    if (id == atex::rows && code != notifycode::selectionChange && code != 0)
        return 1;
    // Typing needs no action, as the text is read from the fields when it is saved or compared.
    if (id == atex::nameEdit || id == atex::valueEdit || id == atex::valueCombo)
        return 1;
    const int answer = onControl(id);
    if (id == dlgid::ok || id == dlgid::cancel) {
        if (answer == 0)
            return 0;
        result = id;
        endDialog();
        return 1;
    }
    if (answer == -1) {
        result = id;
        endDialog();
    }
    return 1;
}

int mgrEdAtEx::onControl(int id) {
    switch (id) {
    case dlgid::ok:
        // Set while changeDisplay() runs its own dialog over this one. Closing now would end this
        // dialog while that call still has to use its selection and list.
        if (nestedOpen_) {
            errorReporter::showError(optmsg::nestedDialog);
            return 0;
        }
        if (readOnly_)
            return 1;
        return askToSavePending();
    case dlgid::cancel:
        if (nestedOpen_) {
            errorReporter::showError(optmsg::nestedDialog);
            return 0;
        }
        return 1;
    case atex::rows: {
        if (!askToSavePending()) {
            // The list control has already moved to the clicked row, so Cancel puts the highlight
            // back on the row whose text is still in the fields.
            selectCurrentRow();
            return 0;
        }
        current_ = std::max(listSelection(atex::rows), 0);
        if (!filterMode_)
            selected_ = working_.at(current_);
        showSelected();
        return 0;
    }
    case atex::includeNonChangeable:
    case atex::includeSystem:
        toggleFilter(id);
        return 0;
    case atex::save:
        saveAttribute();
        selectCurrentRow();
        focusItem(atex::rows, false);
        return 0;
    case atex::changeDisplay:
        if (selected_ && (selected_->flags & afEditable)) {
            // changeDisplay() clones the stored attribute, not the typed text, so pending input
            // has to be settled first.
            if (askToSavePending()) {
                changeDisplay();
                if (selected_)
                    selected_->updateExtent();
            }
        } else {
            errorReporter::showError(optmsg::notChangeable);
        }
        selectCurrentRow();
        focusItem(atex::rows, false);
        return 0;
    case atex::remove: {
        const std::string name = typedName();
        // Text typed for another attribute must survive the deletion of the selected one: with R
        // selected and a new name C typed, C stays in the fields. This is worked out before
        // deleteAttribute(), which changes selected_ and the list.
        bool otherPending = false;
        if (!name.empty() && selected_ && !sameNoCase(name, selected_->name())) {
            const attribute* other = findWorking(name);
            otherPending =
                !other || ((other->flags & afEditable) && !sameNoCase(other->value(), typedValue()));
        }
        if (const int code = deleteAttribute())
            errorReporter::showError(code);
        if (!otherPending) {
            setItemText(atex::nameEdit, "");
            setItemText(atex::valueEdit, "");
            showSelected();
        }
        selectCurrentRow();
        return 0;
    }
    default:
        return 0;
    }
}

// Rewrites just the one row, so it keeps its place although replaceInList() moved the attribute to
// the end of working_. When no row carries the name, the whole list is filled again.
void mgrEdAtEx::updateRowOf(const attribute& a) {
    for (int i = 0; i < rowCount_; ++i) {
        const std::string row = listText(atex::rows, i);
        const size_t eq = row.find('=');
        if (eq == std::string::npos)
            continue;
        size_t start = row.rfind(' ', eq);
        start = start == std::string::npos ? 0 : start + 1;
        if (sameNoCase(row.substr(start, eq - start), a.name())) {
            auto& items = controls().at(atex::rows).items;
            items[static_cast<size_t>(i)] = formatRow(a);
            controls().touch(atex::rows);
            return;
        }
    }
    fillList();
}

// Stores the typed name and value, either as a replacement for the attribute of that name or as a
// new one. Returns 1 when something was stored, and 0 when nothing changed or the input was
// refused.
int mgrEdAtEx::saveAttribute() {
    const std::string raw = getItemText(atex::nameEdit);
    const std::string name = upToBlank(raw);
    if (!acceptAttributeName(name, optmsg::specifyName))
        return 0;
    const std::string value = typedValue();
    const bool instance = page_ && page_->isInstanceEdit();
    if (attribute* old = findWorking(name)) {
        if (!(old->flags & afEditable)) {
            errorReporter::showError(optmsg::notChangeable);
            return 0;
        }
        if (old->value() == value)
            return 0;
        selected_ = old;
        attribute* candidate = nullptr;
        // In instance edit a changed plain attribute becomes a targetAttr bound to the instance's
        // path, with the old one copied into it, so the plain one keeps its value. One that is a
        // target attribute already is simply cloned.
        if (!instance || old->isTargetAttr()) {
            candidate = old->cloneAttribute();
        } else {
            char path[1024] = {0};
            if (!item_ || !item_->instancePath(page_, path, sizeof path)) {
                errorReporter::showError(optmsg::onlyAnnotatedChange);
                return 0;
            }
            candidate = new targetAttr(path, old->name(), old->value().c_str());
            candidate->copyFrom(old, true);
        }
        candidate->flags &= ~afInherited;
        candidate->flags |= afDeletable;
        candidate->setValue(value.c_str());
        if (item_) {
            int warning = 0;
            if (const int error = item_->checkAttributeValue(candidate, page_, &warning)) {
                errorReporter::showError(error);
                // The candidate is not in made_ yet, so it has to be freed by hand here.
                delete candidate;
                return 0;
            }
            if (warning)
                optionHooks().showPrompt(warning);
        }
        candidate->flags = (candidate->flags | afChanged) & ~uint32_t(afAnnotated);
        adoptNew(candidate);
        // `old` may be freed in this call, as when the same attribute is saved twice in one
        // session and the first replacement is dropped.
        replaceInList(old, candidate);
        updateRowOf(*candidate);
        return 1;
    }
    attribute* fresh = nullptr;
    if (instance) {
        char path[1024] = {0};
        if (!item_ || !item_->instancePath(page_, path, sizeof path)) {
            errorReporter::showError(optmsg::noAddInInstance);
            return 0;
        }
        fresh = new targetAttr(path, name.c_str(), value.c_str());
    } else {
        fresh = new attribute(name.c_str(), value.c_str());
        if (!attribute::lookupKind(name)) {
            int32_t layer = 0;
            char o = 'h', h = 'l', v = 'b';
            int32_t size = 100;
            fresh->getStyle(nullptr, &layer, &o, &h, &v, &size);
            // A name that is not predefined starts with value and name both shown on 13, the layer
            // normalLayerOf() gives it; the rest of its style is kept.
            fresh->setStyle(13, 13, o, h, v, size);
        }
    }
    // The attribute is stored all the same; the message explains why no row appears for it.
    if (filterMode_ && !showSystem_ && attribute::lookupKind(name))
        errorReporter::showError(optmsg::systemHidden);
    fresh->flags |= afDeletable;
    adoptNew(fresh);
    working_.append(fresh);
    fillList();
    current_ = std::max(rowCount_ - 1, 0);
    selected_ = fresh;
    enableItem(atex::changeDisplay, true);
    enableItem(atex::remove, true);
    return 1;
}

// Deletes the selected attribute and brings back what it covered, if anything. Returns 0 or the
// number of a message for the caller to show; 0 also covers the case where nothing deletable is
// selected.
int mgrEdAtEx::deleteAttribute() {
    attribute* a = selected_;
    if (!a || !(a->flags & afDeletable))
        return 0;
    if (page_ && page_->isInstanceEdit() && !a->isTargetAttr())
        return optmsg::onlyAnnotatedDelete;
    // Both are read now because dropFromList() may free the attribute, and they are needed
    // afterwards to look for a successor.
    const bool annotated = a->isTargetAttr();
    const std::string name = a->name();
    if (item_)
        item_->drawAttributeNow(a);
    selected_ = nullptr;
    dropFromList(a);
    attribute* back = nullptr;
    // Removing an instance's value uncovers the item's own one, which returns as a clone owned by
    // this dialog. Failing that, the symbol's definition takes its place; it stays the symbol's
    // and so does not go into made_.
    if (annotated && item_ && item_->attrs)
        if (attribute* own = item_->attrs->findByName(name.c_str()); own && own != a && !own->isTargetAttr())
            back = adoptNew(own->cloneAttribute());
    if (!back && item_ && item_->getSymbol())
        if (attribute* def = item_->getSymbol()->attrs.findByName(name.c_str())) {
            if (working_.indexOf(def) < 0)
                working_.prepend(def);
            back = def;
        }
    if (back && working_.indexOf(back) < 0)
        working_.prependOwn(back);
    // Taken before fillList() changes rowCount_. With 4 rows and current_ at 3, a deletion with no
    // successor leaves 3 rows and moves current_ to 2.
    const bool wasLast = current_ >= rowCount_ - 1;
    fillList();
    if (!back && wasLast && current_ > 0)
        --current_;
    return 0;
}

int mgrEdAtEx::changeDisplay() {
    if (!selected_)
        return 0;
    // The nested dialog writes into the attribute it is given, so it gets a clone, which is
    // deleted unless the answer is OK.
    attribute* clone = selected_->cloneAttribute();
    mgrChgA change(clone, item_, page_);
    nestedOpen_ = 1;
    const int answer = change.runOver(this);
    nestedOpen_ = 0;
    if (answer != dlgid::ok) {
        delete clone;
        return 0;
    }
    // Compared before replaceInList(), which may free the attribute selected_ still points to. A
    // value changed in the nested dialog is marked just as in saveAttribute().
    if (clone->value() != selected_->value())
        clone->flags = (clone->flags | afChanged) & ~uint32_t(afAnnotated);
    clone->flags &= ~afInherited;
    clone->flags |= afDeletable;
    adoptNew(clone);
    replaceInList(selected_, clone);
    if (filterMode_ && !showSystem_ && (clone->flags & afPredefined))
        errorReporter::showError(optmsg::systemHidden);
    fillList();
    showSelected();
    return 1;
}

// ---- Edit Views / Show Views ----

mgrEdVw::fileChooser& mgrEdVw::browseChooser() {
    // Null until a chooser is set through the returned reference; until then Browse does nothing.
    static fileChooser chooser = nullptr;
    return chooser;
}

mgrEdVw::mgrEdVw(attrList& views, std::string caption, int readOnly)
    : mgrEdAtEx(nullptr, nullptr, views, std::move(caption), 0, readOnly ? 489 : 488) {
    // The base gets no item and no page and runs unfiltered, so no symbol attributes, value checks
    // or instance rules come into play for views.
    readOnly_ = readOnly;
}

int mgrEdVw::onInitDialog() {
    mgrEdAtEx::onInitDialog();
    if (readOnly_) {
        enableItem(atex::nameEdit, false);
        enableItem(atex::valueEdit, false);
    } else if (rowCount_ == 0) {
        setItemText(atex::nameEdit, "DEFAULT");
        focusItem(atex::valueEdit, false);
    }
    return 1;
}

// Without an item and a filter, fillList() keeps the order of working_, so the row number can be
// used as an index here, unlike in the base class.
void mgrEdVw::showSelected() {
    current_ = std::min(current_, std::max(rowCount_ - 1, 0));
    selected_ = rowCount_ > 0 ? working_.at(current_) : nullptr;
    if (selected_) {
        setItemText(atex::nameEdit, selected_->name());
        setItemText(atex::valueEdit, selected_->value());
    }
    if (!readOnly_)
        enableItem(atex::remove, selected_ != nullptr);
}

int mgrEdVw::saveAttribute() {
    const std::string name = upToBlank(getItemText(atex::nameEdit));
    if (!acceptAttributeName(name, optmsg::specifyName))
        return 0;
    const std::string schematicName = getItemText(atex::valueEdit).substr(0, kLongestValue);
    if (schematicName.empty()) {
        errorReporter::showError(optmsg::specifyValue);
        return 0;
    }
    if (attribute* old = findWorking(name)) {
        if (!sameNoCase(old->value(), schematicName)) {
            attribute* changed = adoptNew(old->cloneAttribute());
            changed->flags &= ~uint32_t(afNotWritten);
            changed->setValue(schematicName.c_str());
            replaceInList(old, changed);
            // The replacement was appended at the end of working_, so the rows must be filled
            // again to keep row numbers and indexes the same.
            fillList();
        }
    } else {
        attribute* fresh = adoptNew(new attribute(name.c_str(), schematicName.c_str()));
        fresh->flags |= afDeletable;
        working_.append(fresh);
        fillList();
        current_ = std::max(rowCount_ - 1, 0);
    }
    enableItem(atex::remove, true);
    return 1;
}

// Handles browsing and row selection itself and leaves the rest to the base. Selecting a row loads
// it at once, without the question about unsaved text.
int mgrEdVw::onControl(int id) {
    if (id == atex::browse) {
        if (fileChooser chooser = browseChooser()) {
            const std::string path = chooser();
            // An empty path means nothing was chosen and leaves the field as it is.
            if (!path.empty())
                setItemText(atex::valueEdit, path);
        }
        return 0;
    }
    if (id == atex::rows) {
        current_ = std::max(listSelection(atex::rows), 0);
        showSelected();
        return 0;
    }
    return mgrEdAtEx::onControl(id);
}

// ---- Select View ----

mgrSelVw::mgrSelVw(attrList& list, std::string caption)
    : mgrEdAtEx(nullptr, nullptr, list, std::move(caption), 0, 490) {
    readOnly_ = 1;
}

// Does not go through the base version, since this template has only a list, OK and Cancel and
// none of the fields filled there.
int mgrSelVw::onInitDialog() {
    setTitle(caption_.c_str());
    current_ = 0;
    fillList();
    selected_ = working_.at(0);
    selectCurrentRow();
    showSelected();
    return 1;
}

void mgrSelVw::showSelected() {
    // OK is available only with a view selected whose value is not "*"; an empty list leaves it
    // disabled.
    enableItem(dlgid::ok, selected_ && selected_->value() != "*");
}

int mgrSelVw::onControl(int id) {
    if (id == atex::rows) {
        current_ = listSelection(atex::rows);
        selected_ = current_ >= 0 ? working_.at(current_) : nullptr;
        showSelected();
    }
    return 1;
}

int mgrSelVw::onCommand(int id, int code) {
    // A double click picks the row and closes as OK. The selection is read again here because this
    // branch does not pass through onControl().
    if (id == atex::rows && code == notifycode::doubleClick) {
        current_ = listSelection(atex::rows);
        selected_ = current_ >= 0 ? working_.at(current_) : nullptr;
        result = dlgid::ok;
        endDialog();
        return 1;
    }
    if (id == atex::rows) {
        onControl(id);
        return 1;
    }
    if (id == dlgid::ok || id == dlgid::cancel) {
        result = id;
        endDialog();
        return 1;
    }
    return 1;
}

} // namespace capture
