/*
 * Edits how attributes look and what they hold, in two dialogs: one for a single attribute, one
 * for a whole list. Both turn the "What to Display" buttons and the layer combo into a pair of
 * layer numbers, one for the value and one for the name, and back again with the same helpers.
 * Both write straight into the objects they were given: the single dialog when OK is pressed, the
 * list dialog at each Save Attr or Del Attr. The list dialog's OK only has to deal with typed text
 * that was not saved yet.
 */
#include "capture/option_dialogs/attribute_display.h"

#include "capture/attr_list.h"
#include "capture/dialogs/message_boxes.h"
#include "capture/error_reporter.h"
#include "capture/option_dialogs/option_hooks.h"
#include "capture/option_dialogs/option_messages.h"
#include "capture/part.h"
#include "capture/schitem.h"
#include "capture/string_table.h"
#include "capture/symdef.h"

#include "option_controls.h"
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace capture {

namespace {

using namespace optctl;

// The "What to Display" group of both templates, starting at (x, y).
void addDisplayButtons(std::vector<controlDef>& c, int x, int y, bool change) {
    // Only the first radio button starts a group, which ties the five together. The flag changes
    // nothing but the access key of "None", since the two templates use different letters.
    c.push_back(ctl(-1, K::group, "What to Display", x, y, 170, 78));
    c.push_back(ctl(chga::valueOnly, K::radio, "V&alue only", x + 6, y + 12, 140, 10).startingGroup());
    c.push_back(ctl(chga::nameOnly, K::radio, "Na&me only", x + 6, y + 24, 140, 10));
    c.push_back(ctl(chga::both, K::radio, "&Both name and value", x + 6, y + 36, 140, 10));
    c.push_back(ctl(chga::bothIfValue, K::radio, "Both name and value only &if value defined", x + 6, y + 48,
                    162, 10));
    c.push_back(ctl(chga::none, K::radio, change ? "Non&e" : "None", x + 6, y + 60, 140, 10));
}

const dialogTemplate changeTemplate = [] {
    dialogTemplate t;
    t.name = "DLGCHGA";
    t.title = "Change Attribute";
    t.width = 350;
    t.height = 170;
    auto& c = t.controls;
    c = {
        ctl(-1, K::label, "&Name:", 7, 9, 30, 8),
        ctl(chga::name, K::edit, "", 40, 7, 220, 12),
        ctl(-1, K::label, "&Value:", 7, 25, 30, 8),
        ctl(chga::value, K::edit, "", 40, 23, 220, 12),
        ctl(-1, K::label, "&Orient:", 7, 45, 40, 8),
        ctl(mgrChgA::orientCombo, K::comboBox, "", 50, 43, 100, 12),
        ctl(-1, K::label, "&Hjust:", 7, 61, 40, 8),
        ctl(mgrChgA::hjustCombo, K::comboBox, "", 50, 59, 100, 12),
        ctl(-1, K::label, "V&just:", 7, 77, 40, 8),
        ctl(mgrChgA::vjustCombo, K::comboBox, "", 50, 75, 100, 12),
        ctl(-1, K::label, "&Layer:", 7, 93, 40, 8),
        ctl(mgrChgA::layerCombo, K::comboBox, "", 50, 91, 100, 12),
        ctl(-1, K::label, "Si&ze:", 7, 109, 40, 8),
        ctl(chga::size, K::edit, "", 50, 107, 40, 12),
        ctl(-1, K::label, "%", 94, 109, 10, 8),
        ctl(chga::changeable, K::check, "&Changeable in schematic", 7, 127, 140, 10),
        ctl(chga::keepRotation, K::check, "&Keep relative orientation", 7, 141, 140, 10),
        ctl(dlgid::ok, K::defaultButton, "OK", 290, 7, 54, 14),
        ctl(dlgid::cancel, K::button, "Cancel", 290, 25, 54, 14),
    };
    addDisplayButtons(c, 165, 43, true);
    return t;
}();

const dialogTemplate listTemplate = [] {
    dialogTemplate t;
    t.name = "DLGALIST";
    t.title = "Attributes";
    t.width = 350;
    t.height = 250;
    auto& c = t.controls;
    c = {
        ctl(-1, K::label, "&Name:", 7, 9, 30, 8),
        ctl(chga::name, K::edit, "", 40, 7, 220, 12),
        ctl(-1, K::label, "&Value:", 7, 25, 30, 8),
        ctl(chga::value, K::edit, "", 40, 23, 220, 12),
        ctl(-1, K::label, "O&rient:", 7, 45, 40, 8),
        ctl(mgrAlist::orientCombo, K::comboBox, "", 50, 43, 100, 12),
        ctl(-1, K::label, "&Hjust:", 7, 61, 40, 8),
        ctl(mgrAlist::hjustCombo, K::comboBox, "", 50, 59, 100, 12),
        ctl(-1, K::label, "Vjust:", 7, 77, 40, 8),
        ctl(mgrAlist::vjustCombo, K::comboBox, "", 50, 75, 100, 12),
        ctl(-1, K::label, "La&yer:", 7, 93, 40, 8),
        ctl(mgrAlist::layerCombo, K::comboBox, "", 50, 91, 100, 12),
        ctl(-1, K::label, "Si&ze:", 7, 109, 40, 8),
        ctl(chga::size, K::edit, "", 50, 107, 40, 12),
        ctl(chga::changeable, K::check, "&Changeable in schematic", 7, 127, 140, 10),
        ctl(chga::keepRotation, K::check, "&Keep relative rotation", 7, 141, 140, 10),
        ctl(mgrAlist::rows, K::listBox, "", 7, 158, 253, 84),
        ctl(mgrAlist::saveButton, K::button, "&Save Attr", 284, 158, 60, 14),
        ctl(mgrAlist::deleteButton, K::button, "&Del Attr", 284, 176, 60, 14),
        ctl(dlgid::ok, K::defaultButton, "&OK", 284, 7, 60, 14),
        ctl(dlgid::cancel, K::button, "Cancel", 284, 25, 60, 14),
    };
    addDisplayButtons(c, 165, 43, false);
    return t;
}();

constexpr int kDisplayButtons[] = {chga::valueOnly, chga::nameOnly, chga::both, chga::bothIfValue,
                                   chga::none};

// Sets all five buttons, so the one that was on before is cleared in the same pass.
void checkDisplayButton(dialog& d, int button) {
    for (int b : kDisplayButtons)
        d.checkButton(b, b == button ? 1 : 0);
}

// With no button checked the answer is none, the same as an attribute that is not displayed.
int checkedDisplayButton(const dialog& d) {
    for (int b : kDisplayButtons)
        if (d.isButtonChecked(b))
            return b;
    return chga::none;
}

// strtol stops at the first character that is no digit, so "75%" reads as 75 and an empty or wordy
// field as 0.
long readLong(const std::string& text) {
    return std::strtol(text.c_str(), nullptr, 10);
}

} // namespace

// The layer an attribute gets when nobody chooses one: a predefined kind brings its own, "pin" in
// any case gets 1, and other names get 13. Callers compare a chosen layer with this to decide
// whether to ask. `predefined` may be null when only the layer is wanted.
int normalLayerOf(const std::string& name, bool* predefined) {
    if (const predefinedKind* row = attribute::lookupKind(name)) {
        if (predefined)
            *predefined = true;
        return row->defaultLayer;
    }
    const bool pin = strcasecmp(name.c_str(), "pin") == 0;
    if (predefined)
        *predefined = pin;
    return pin ? 1 : 13;
}

// Encodes the display choice in two numbers, where 0 means not shown. A name layer of 27 is no
// place to draw on but the mark for "only if value defined": that button with layer 5 gives value
// 5, name 27, while "both" gives 5 and 5.
void layerWordsOf(int button, int layer, int& valueLayer, int& nameLayer) {
    switch (button) {
    case chga::valueOnly:
        valueLayer = layer, nameLayer = 0;
        break;
    case chga::nameOnly:
        valueLayer = 0, nameLayer = layer;
        break;
    case chga::both:
        valueLayer = layer, nameLayer = layer;
        break;
    case chga::bothIfValue:
        valueLayer = layer, nameLayer = 27;
        break;
    default:
        valueLayer = 0, nameLayer = 0;
    }
}

// The inverse of layerWordsOf(). The mark 27 must be tested first, because as a plain nonzero name
// layer it would read as "both": (5, 27) gives bothIfValue, (5, 5) both, (5, 0) valueOnly and (0,
// 5) nameOnly.
int buttonOfLayers(int valueLayer, int nameLayer) {
    if (nameLayer == 27)
        return chga::bothIfValue;
    if (valueLayer != 0)
        return nameLayer != 0 ? chga::both : chga::valueOnly;
    return nameLayer != 0 ? chga::nameOnly : chga::none;
}

// Returns 1 to keep the chosen layer, 0 to fall back to the normal one and 2 to stop. An attribute
// that is not predefined may use layers 5 to 8 and 13 without a question; layer 3 is asked about,
// and so is every layer passed for a predefined one.
int askLayerOverride(bool predefined, int layer) {
    if (!predefined && ((layer >= 5 && layer <= 8) || layer == 13))
        return 1;
    registerOptionMessages();
    const int answer = askYesNoCancel(kChangeAttributesCaption,
                                      resText(predefined ? optmsg::layerOverride : optmsg::layerSystem));
    return answer == answer::yes ? 1 : answer == answer::no ? 0 : 2;
}

// ---- Change Attribute ----

mgrChgA::mgrChgA(attribute* a, schitem* item, pageStore* page) : attr_(a), item_(item), page_(page) {
    registerOptionMessages();
}

const dialogTemplate& mgrChgA::getTemplate() const {
    return changeTemplate;
}

int mgrChgA::onInitDialog() {
    // These values stand in the fields for whatever getStyle() does not set.
    int32_t valueLayer = 0, nameLayer = 0, size = 100;
    char o = 'h', h = 'l', v = 'b';
    attr_->getStyle(&valueLayer, &nameLayer, &o, &h, &v, &size);
    setItemText(chga::name, attr_->name());
    setItemText(chga::value, attr_->value());
    setItemText(chga::size, std::to_string(size));
    checkButton(chga::changeable, (attr_->flags & afEditable) ? 1 : 0);
    checkDisplayButton(*this, buttonOfLayers(valueLayer, nameLayer));
    checkButton(chga::keepRotation, (attr_->flags & afTurnsWithOwner) ? 1 : 0);
    fillCombo(codeTable::orientation, this, o, orientCombo);
    fillCombo(codeTable::hJust, this, h, hjustCombo);
    fillCombo(codeTable::vJust, this, v, vjustCombo);
    // An attribute whose value is not shown has value layer 0, which is no layer to offer, so the
    // combo starts at the normal layer for its name.
    fillLayerCombo(this, valueLayer != 0 ? valueLayer : normalLayerOf(attr_->name(), nullptr), layerCombo);
    // With an item at hand the box only shows the state; it can be changed only when the attribute
    // is edited without one.
    if (item_)
        enableItem(chga::changeable, false);
    focusItem(chga::value, true);
    return 1;
}

// Orientation and justification choices are noted as letters, which onButton() later reads through
// currentLetter(). The layer needs no note, as it is read from its combo at OK, so its event is
// just swallowed.
int mgrChgA::onCommand(int id, int code) {
    if (noteStyleSelection(*this, id, orientCombo, hjustCombo, vjustCombo))
        return 1;
    switch (id) {
    case layerCombo:
        return 1;
    default:
        return dlgMgr::onCommand(id, code);
    }
}

// Applies the fields to attr_ in stages: name, value, flags, layers. Returning 0 keeps the dialog
// open, and by then earlier stages may already be written, for instance when the layer question is
// cancelled. A caller that wants Cancel to leave no trace has to pass a clone, as
// mgrEdAtEx::changeDisplay() does.
int mgrChgA::onButton(int id) {
    if (id != dlgid::ok)
        return 1;
    const std::string name = getItemText(chga::name).substr(0, 1023);
    if (!acceptAttributeName(name, optmsg::invalidName))
        return 0;
    if (strcasecmp(name.c_str(), attr_->name()) != 0) {
        // Two attributes of one name would leave the item with a value it never shows.
        if (item_ && item_->attrs)
            if (attribute* other = item_->attrs->findByName(name.c_str()); other && other != attr_) {
                errorReporter::showError(optmsg::attributeExists, 0, name.c_str());
                return 0;
            }
        // A new name may mean another kind, so a fresh attribute of that name supplies the flags,
        // kind, layers and display. The value is held in a string meanwhile and put back last, so
        // the rename alone does not change it.
        attribute fresh(name.c_str(), "");
        const std::string keepValue = attr_->value();
        attr_->setString(name.c_str());
        attr_->flags = fresh.flags;
        attr_->kindId = fresh.kindId;
        attr_->valueLayer = fresh.valueLayer;
        attr_->savedValueLayer = fresh.savedValueLayer;
        attr_->copyDisplay(&fresh);
        attr_->setValue(keepValue.c_str());
    }
    attr_->setValue(getItemText(chga::value).substr(0, 1023).c_str());
    if (item_) {
        int warning = 0;
        const int error = item_->checkAttributeValue(attr_, page_, &warning);
        // The first OK with an error or a warning shows it and stays open. Once secondChance_ is
        // set, a warning is passed over and the normal path goes on, while an error closes the
        // dialog with the value kept but none of the settings below applied.
        if (error || (warning && !secondChance_)) {
            if (!secondChance_) {
                errorReporter::showError(error ? error : warning, 0, kChangeOrContinue);
                secondChance_ = 1;
                return 0;
            }
            if (error) {
                result = dlgid::ok;
                return 1; // closes at once, the display settings left as they were
            }
        }
    }
    if (attr_->isKind(akREFDES) || attr_->isKind(akTEMPLATE))
        attr_->mask |= 1;
    attr_->flags &= ~uint32_t(afNotWritten);
    if (isButtonChecked(chga::changeable))
        attr_->flags |= afEditable;
    else
        attr_->flags &= ~uint32_t(afEditable);
    const int button = checkedDisplayButton(*this);
    const bool valueShown = button == chga::valueOnly || button == chga::both || button == chga::bothIfValue;
    const bool nameShown = button == chga::nameOnly || button == chga::both || button == chga::bothIfValue;
    int layer = chosenLayer(*this, layerCombo);
    // Either the attribute's own flag or its name can make it predefined; normalLayerOf() reports
    // the latter, including "pin", which has no entry of its own in the lookup branch.
    bool predefined = (attr_->flags & afPredefined) != 0;
    bool pinLike = false;
    const int normal = normalLayerOf(attr_->name(), &pinLike);
    predefined = predefined || pinLike;
    // A layer matters only when something is drawn on it, so with "None" chosen no question comes
    // up.
    if ((valueShown || nameShown) && layer != normal) {
        const int answer = askLayerOverride(predefined, layer);
        if (answer == 2)
            return 0;
        // "No" keeps the rest of the edit and only swaps the layer for the normal one.
        if (answer == 0)
            layer = normal;
    }
    int valueLayer = 0, nameLayer = 0;
    layerWordsOf(button, layer, valueLayer, nameLayer);
    attr_->setStyle(valueLayer, nameLayer, currentLetter(codeTable::orientation, 'h'),
                    currentLetter(codeTable::hJust, 'l'), currentLetter(codeTable::vJust, 'b'),
                    static_cast<int32_t>(readLong(getItemText(chga::size))));
    if (isButtonChecked(chga::keepRotation))
        attr_->flags |= afTurnsWithOwner;
    else
        attr_->flags &= ~uint32_t(afTurnsWithOwner);
    return 1;
}

// ---- Attributes ----

mgrAlist::mgrAlist(attrList& working, part* owner, int defaultSize)
    : working_(working), owner_(owner), defaultSize_(defaultSize) {
    registerOptionMessages();
}

mgrAlist::~mgrAlist() = default;

const dialogTemplate& mgrAlist::getTemplate() const {
    return listTemplate;
}

// Adds one row per attribute in list order and without a filter, so a row number is also an index
// into working_. showRow() depends on that.
void mgrAlist::fillRows() {
    listReset(rows);
    for (const attribute* a : working_)
        listAdd(rows, std::string(a->name()) + "=" + a->value());
}

// Starts with the fields of a new attribute rather than the first row: empty name and value,
// changeable, not displayed, and layer 13, the normal one for a name that is not predefined.
int mgrAlist::onInitDialog() {
    setItemText(chga::name, "");
    setItemText(chga::value, "");
    setItemText(chga::size, std::to_string(defaultSize_));
    checkButton(chga::changeable, 1);
    checkDisplayButton(*this, chga::none);
    fillRows();
    fillCombo(codeTable::orientation, this, 0, orientCombo);
    fillCombo(codeTable::hJust, this, 0, hjustCombo);
    fillCombo(codeTable::vJust, this, 0, vjustCombo);
    fillLayerCombo(this, 13, layerCombo);
    focusItem(chga::name, false);
    return 1;
}

// Loads a row into the fields without writing anything. A row number that at() cannot resolve
// leaves both the fields and selectedRow_ alone.
void mgrAlist::showRow(int row) {
    attribute* a = working_.at(row);
    if (!a)
        return;
    selectedRow_ = row;
    int32_t valueLayer = 0, nameLayer = 0, size = 100;
    char o = 'h', h = 'l', v = 'b';
    a->getStyle(&valueLayer, &nameLayer, &o, &h, &v, &size);
    setItemText(chga::name, a->name());
    setItemText(chga::value, a->value());
    setItemText(chga::size, std::to_string(size));
    checkDisplayButton(*this, buttonOfLayers(valueLayer, nameLayer));
    checkButton(chga::keepRotation, (a->flags & afTurnsWithOwner) ? 1 : 0);
    fillLayerCombo(this, valueLayer != 0 ? valueLayer : normalLayerOf(a->name(), nullptr), layerCombo);
    checkButton(chga::changeable, (a->flags & afEditable) ? 1 : 0);
    fillCombo(codeTable::orientation, this, o, orientCombo);
    fillCombo(codeTable::hJust, this, h, hjustCombo);
    fillCombo(codeTable::vJust, this, v, vjustCombo);
}

// Stores the fields under the typed name, updating an attribute of that name or appending a new
// one. Returns 1 when stored, 0 when the name is refused and 2 when the layer question is
// cancelled; onButton() keeps the dialog open on 2. All questions come before the first write, so
// a refusal or a cancel leaves the list unchanged.
int mgrAlist::saveAttribute() {
    const std::string name = upToBlank(getItemText(chga::name));
    // Rows are shown as name=value, so a name cannot hold the separator itself.
    if (name.empty() || name.find('=') != std::string::npos)
        return 0;
    if (name.size() > kLongestAttributeField) {
        errorReporter::showError(optmsg::nameTooLong, 0, name.substr(0, 40).c_str());
        return 0;
    }
    bool predefined = false;
    const int normal = normalLayerOf(name, &predefined);
    int layer = chosenLayer(*this, layerCombo);
    const int button = checkedDisplayButton(*this);
    if (button != chga::none && layer != normal) {
        const int answer = askLayerOverride(predefined, layer);
        if (answer == 2)
            return 2;
        if (answer == 0) {
            // The combo is set to the normal layer too, so that the dialog shows what is stored
            // and typedDiffers() finds no difference in the layer afterwards.
            fillLayerCombo(this, normal, layerCombo);
            layer = normal;
        }
    }
    int valueLayer = 0, nameLayer = 0;
    layerWordsOf(button, layer, valueLayer, nameLayer);
    attribute* a = working_.findByName(name.c_str());
    if (a) {
        selectedRow_ = working_.indexOf(a);
        // deleteAttribute() refuses an attribute that carries afNotWritten; once saved here it can
        // be deleted.
        a->flags &= ~uint32_t(afNotWritten);
    } else {
        a = new attribute(name.c_str(), "");
        // Each new attribute is placed 10 further along than the one before, so that several added
        // in a row do not share one point.
        offset_ += 10;
        a->moveTo(zpoint{0, offset_});
        working_.append(a);
    }
    a->setValue(getItemText(chga::value).substr(0, 1023).c_str());
    int32_t size = static_cast<int32_t>(readLong(getItemText(chga::size)));
    if (isButtonChecked(chga::changeable))
        a->flags |= afEditable;
    else
        a->flags &= ~uint32_t(afEditable);
    a->setStyle(valueLayer, nameLayer, currentLetter(codeTable::orientation, 'h'),
                currentLetter(codeTable::hJust, 'l'), currentLetter(codeTable::vJust, 'b'), size);
    if (isButtonChecked(chga::keepRotation))
        a->flags |= afTurnsWithOwner;
    else
        a->flags &= ~uint32_t(afTurnsWithOwner);
    fillRows();
    return 1;
}

// Works on the typed name, not on the selected row. An attribute that the owner's symbol also
// defines is not removed but set back to the symbol's definition, so its row stays; others are
// detached and freed.
void mgrAlist::deleteAttribute() {
    const std::string name = getItemText(chga::name);
    attribute* a = working_.findByName(name.c_str());
    if (!a) {
        errorReporter::showError(optmsg::noSuchAttribute);
        return;
    }
    if (a->flags & afNotWritten) {
        errorReporter::showError(optmsg::akoAttribute);
        return;
    }
    symdef* sym = owner_ ? owner_->getSymbol() : nullptr;
    if (const attribute* def = sym ? sym->findAttributeLike(a) : nullptr) {
        a->copyFrom(def, true);
        a->flags &= ~afInherited;
    } else {
        working_.detach(a);
        delete a;
        // Deleting the last row moves the selection up by one, and an emptied list leaves -1.
        if (selectedRow_ >= working_.count())
            selectedRow_ = working_.count() - 1;
    }
    fillRows();
    setItemText(chga::name, "");
    setItemText(chga::value, "");
}

// Tells whether OK would lose typed input. An empty name means nothing was typed, and a name the
// list lacks is a new attribute. Layers are compared after layerWordsOf(), in the form in which
// they are stored: "Value only" on layer 5 matches a stored (5, 0).
bool mgrAlist::typedDiffers() const {
    const std::string name = upToBlank(getItemText(chga::name));
    if (name.empty())
        return false;
    const attribute* a = working_.findByName(name.c_str());
    if (!a)
        return true;
    int32_t valueLayer = 0, nameLayer = 0, size = 100;
    char o = 'h', h = 'l', v = 'b';
    a->getStyle(&valueLayer, &nameLayer, &o, &h, &v, &size);
    int typedValueLayer = 0, typedNameLayer = 0;
    layerWordsOf(checkedDisplayButton(*this), chosenLayer(*this, layerCombo), typedValueLayer,
                 typedNameLayer);
    // The stored letter is passed as the fallback, so a combo in which nothing was chosen counts
    // as unchanged.
    return strcasecmp(a->value().c_str(), getItemText(chga::value).c_str()) != 0 ||
           size != readLong(getItemText(chga::size)) || valueLayer != typedValueLayer ||
           nameLayer != typedNameLayer || o != currentLetter(codeTable::orientation, o) ||
           h != currentLetter(codeTable::hJust, h) || v != currentLetter(codeTable::vJust, v) ||
           ((a->flags & afEditable) != 0) != (isButtonChecked(chga::changeable) != 0) ||
           ((a->flags & afTurnsWithOwner) != 0) != (isButtonChecked(chga::keepRotation) != 0);
}

int mgrAlist::onCommand(int id, int code) {
    if (noteStyleSelection(*this, id, orientCombo, hjustCombo, vjustCombo))
        return 1;
    switch (id) {
    case layerCombo:
        return 1;
    default:
        return dlgMgr::onCommand(id, code);
    }
}

int mgrAlist::onButton(int id) {
    switch (id) {
    case rows:
        if (listSelection(rows) >= 0)
            showRow(listSelection(rows));
        return 1;
    case saveButton:
        saveAttribute();
        return 1;
    case deleteButton:
        deleteAttribute();
        return 1;
    case dlgid::ok:
        if (!typedDiffers())
            return 1;
        // "Yes" closes unless the layer question inside saveAttribute() was cancelled, "No" drops
        // the typed text, and Cancel goes back to the dialog.
        switch (askYesNoCancel(kSaveCaption, resText(optmsg::saveChanges))) {
        case answer::yes:
            return saveAttribute() == 2 ? 0 : 1;
        case answer::no:
            return 1;
        default:
            return 0;
        }
    default:
        return 1;
    }
}

optionDialogHooks& optionHooks() {
    // Created at the first call and shared by all callers, so a hook set through the returned
    // reference holds for every dialog.
    static optionDialogHooks hooks;
    return hooks;
}

} // namespace capture
