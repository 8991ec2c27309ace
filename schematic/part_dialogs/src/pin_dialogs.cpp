// Pin Type, Change Pin and Pin Assignments.
#include "capture/part_dialogs/pin_dialogs.h"

#include "capture/attribute.h"
#include "capture/block.h"
#include "capture/error_reporter.h"
#include "capture/gate_desc.h"
#include "capture/pin_out_type.h"
#include "capture/name_checks.h"
#include "capture/option_dialogs/pin_fillers.h"
#include "capture/package_defs/pkg_pin_dialogs.h"
#include "capture/part_dialogs/part_dialog_messages.h"
#include "capture/pindef.h"
#include "capture/symdef.h"
#include "part_dialog_text.h"
#include "platform/message_box.h"

#include <algorithm>
#include <optional>

namespace capture {

namespace {

using K = controlKind;

using partdlg::sameText;

// The caller states the batch answer, since what is harmless without a user depends on the
// question.
platform::MbResult askBox(const std::string& text, const std::string& caption, platform::MbButtons buttons,
                          platform::MbResult batch) {
    platform::MessageBoxRequest box;
    box.text = text;
    box.caption = caption;
    box.buttons = buttons;
    box.icon = platform::MbIcon::Question;
    box.batchAnswer = batch;
    return platform::messageBox(box);
}

// The captions stand in the order of the radio ids, because button i gets the id first + i. Moving
// a caption would attach it to another pin shape.
const dialogTemplate pinTypeTemplate = [] {
    static const char* captions[] = {"&Normal",           "&Bubble",        "&Clock",           "B&ubble Clock",
                                     "ANSI Inverted &Out", "ANSI Inverted &In", "ANSI Inverted Cloc&k",
                                     "&Zero Length",      "No&rmal (long)", "B&ubble (long)",   "C&lock (long)",
                                     "Bubbl&e Clock (long)"};
    dialogTemplate t{"DLGPINTP", "Pin Type", 200, 130, {}};
    for (int i = 0; i < 12; ++i) {
        // Two columns of six: i = 7 gives column 1 and row 1, so x = 8 + 96 = 104 and y = 8 + 14 =
        // 22.
        controlDef c = templateControl(pintypeid::first + i, K::radio, captions[i], 8 + (i / 6) * 96, 8 + (i % 6) * 14,
                                       92, 12);
        // The first button starts the group, so all twelve belong together as one choice.
        if (i == 0)
            c.startingGroup();
        t.controls.push_back(c);
    }
    t.controls.push_back(templateControl(dlgid::ok, K::defaultButton, "OK", 88, 108, 50, 14));
    t.controls.push_back(templateControl(dlgid::cancel, K::button, "Cancel", 144, 108, 50, 14));
    return t;
}();

} // namespace

// ---- Pin Type ----

mgrPinTypeDlg::mgrPinTypeDlg(char current) : shape_(mgrPinType(current).shape()) {}

const dialogTemplate& mgrPinTypeDlg::getTemplate() const { return pinTypeTemplate; }

// mgrPinType translates the stored shape letter into the id of the button to check; the loop
// clears the others.
int mgrPinTypeDlg::onInitDialog() {
    const int checked = mgrPinType(shape_).checked;
    for (int id = pintypeid::first; id <= pintypeid::last; ++id)
        checkButton(id, id == checked ? 1 : 0);
    return 0;
}

// A click is applied to the current shape through mgrPinType, and the resulting letter is kept in
// shape_. The buttons are then set by hand so that just the clicked one is checked.
int mgrPinTypeDlg::onCommand(int id, int code) {
    if (id >= pintypeid::first && id <= pintypeid::last) {
        mgrPinType choice(shape_);
        choice.click(id);
        shape_ = choice.shape();
        for (int b = pintypeid::first; b <= pintypeid::last; ++b)
            checkButton(b, b == id ? 1 : 0);
        return 0;
    }
    return dialog::onCommand(id, code);
}

// ---- Change Pin ----

namespace {

// Labels that are not addressed later share the id 0. The net label has an id of its own because
// it is enabled and disabled together with its field.
const dialogTemplate changePinTemplate{
    "DLGCHGP",
    "Change Pin",
    260,
    170,
    {templateControl(0, K::label, "&Pin Name:", 8, 10, 50, 10),
     templateControl(chgpid::name, K::edit, "", 60, 8, 120, 12),
     templateControl(chgpid::nameShown, K::check, "&Display Name", 186, 8, 70, 12),
     templateControl(0, K::label, "&Type:", 8, 28, 50, 10),
     templateControl(chgpid::shape, K::dropList, "", 60, 26, 120, 80),
     templateControl(0, K::label, "&Orient:", 8, 46, 50, 10),
     templateControl(chgpid::orientation, K::dropList, "", 60, 44, 70, 60),
     templateControl(0, K::label, "Si&ze:", 140, 46, 30, 10),
     templateControl(chgpid::size, K::edit, "", 172, 44, 40, 12),
     templateControl(0, K::label, "&Hjust:", 8, 64, 50, 10),
     templateControl(chgpid::hJust, K::dropList, "", 60, 62, 70, 60),
     templateControl(0, K::label, "&Vjust:", 140, 64, 30, 10),
     templateControl(chgpid::vJust, K::dropList, "", 172, 62, 70, 60),
     templateControl(chgpid::hidden, K::check, "Hi&dden", 8, 84, 50, 12),
     templateControl(chgpid::netLabel, K::label, "&Net:", 60, 86, 20, 10),
     templateControl(chgpid::net, K::edit, "", 84, 84, 96, 12),
     templateControl(0, K::label, "P&in=", 8, 104, 30, 10),
     templateControl(chgpid::number, K::edit, "", 40, 102, 50, 12),
     templateControl(0, K::label, "&ERC=", 96, 104, 26, 10),
     templateControl(chgpid::erc, K::dropList, "", 124, 102, 90, 80),
     templateControl(chgpid::modeled, K::check, "&Modeled Pin", 8, 122, 70, 12),
     templateControl(0, K::label, "&Float=", 96, 124, 26, 10),
     templateControl(chgpid::floatMode, K::dropList, "", 124, 120, 90, 60),
     templateControl(chgpid::attributes, K::button, "Edit &Attributes", 8, 148, 70, 14),
     templateControl(dlgid::ok, K::defaultButton, "OK", 144, 148, 50, 14),
     templateControl(dlgid::cancel, K::button, "Cancel", 200, 148, 50, 14)}};

// Picks one letter of the name's text style: 0 is the orientation, 1 the horizontal and any other
// value the vertical justification. getTextStyle() hands out all five values at once, so the rest
// are read and dropped.
char styleOf(const pindef& pin, int which) {
    int32_t layer = 0, size = 100;
    char orientation = 'h', hJust = 'c', vJust = 'n';
    pin.nameText.getTextStyle(&layer, &orientation, &hJust, &vJust, &size);
    return which == 0 ? orientation : which == 1 ? hJust : vJust;
}

} // namespace

// Pin and symbol are held by reference and must outlive the dialog, which writes into both. With
// editable 0 the shape, the hidden flag and the net cannot be changed.
mgrChgP::mgrChgP(pindef& pin, symdef& symbol, int editable) : pin_(pin), symbol_(symbol), editable_(editable) {
    registerPartDialogStrings();
}

const dialogTemplate& mgrChgP::getTemplate() const { return changePinTemplate; }

int mgrChgP::onInitDialog() {
    fillPinDialog(pin_, symbol_, *this);
    nameShown_ = isButtonChecked(chgpid::nameShown) != 0;
    fillCombo(codeTable::pinShape, this, pin_.getShape(), chgpid::shape);
    fillCombo(codeTable::orientation, this, styleOf(pin_, 0), chgpid::orientation);
    fillCombo(codeTable::hJust, this, styleOf(pin_, 1), chgpid::hJust);
    fillCombo(codeTable::vJust, this, styleOf(pin_, 2), chgpid::vJust);
    fillCombo(codeTable::erc, this, pin_.getErcType(), chgpid::erc);
    const char floatLetter = pin_.getFloatMode();
    // The letter 'u' belongs to a pin that is not modeled, which the check box expresses. The list
    // shows 'e' in its place, so that there is a sensible choice once the box is checked.
    fillCombo(codeTable::floatPin, this, floatLetter == 'u' ? 'e' : floatLetter, chgpid::floatMode);
    // Switched off after the filling, so that the values are still shown to the user.
    if (!editable_)
        for (const int id : {chgpid::hidden, chgpid::net, chgpid::netLabel, chgpid::shape})
            enableItem(id, false);
    focusItem(chgpid::name, true);
    return 0;
}

void mgrChgP::editAttributes() {
    // The table edits copies; the number, type and treatment shown here go into them first.
    if (isButtonChecked(chgpid::modeled) || pin_.attrs.findByKind(akFLOAT))
        pin_.setFloat(isButtonChecked(chgpid::modeled) ? currentLetter(codeTable::floatPin, 'e') : 'u');
    pin_.setPinNumber(getItemText(chgpid::number).c_str());
    if (pin_.attrs.findByKind(akERC))
        pin_.setErcType(currentLetter(codeTable::erc, 'x'));
    // The attribute list dialog ("Attributes") on copies, as the block's pin dialog edits them.
    if (!editPinAttributes(pin_))
        return;
    // The table may have changed or removed the number, so number, ERC type and float mode are
    // read again from the pin. A null number is shown as an empty field.
    const char* number = pin_.getPinNumber();
    setItemText(chgpid::number, number ? number : "");
    fillCombo(codeTable::erc, this, pin_.getErcType(), chgpid::erc);
    const char floatLetter = pin_.getFloatMode();
    fillCombo(codeTable::floatPin, this, floatLetter == 'u' ? 'e' : floatLetter, chgpid::floatMode);
}

// Takes the controls over into the pin and the symbol. Name, duplicates and size are checked
// before the first change, so false means that this call altered nothing.
bool mgrChgP::apply() {
    const std::string name = getItemText(chgpid::name);
    if (name.empty()) {
        errorReporter::showError(13043);
        return false;
    }
    if (const int code = checkSignalName(name.c_str())) {
        errorReporter::showError(code);
        return false;
    }
    // A name another pin of the symbol has is refused before anything changes: applied, it
    // would take that pin's net for this one's.
    for (const auto& other : symbol_.pins)
        if (other.get() != &pin_ && other->getName() && sameText(other->getName(), name.c_str())) {
            errorReporter::showError(partdlgmsg::duplicatePinName, 0, name.c_str());
            return false;
        }
    int size = 0;
    // Both ends count: 1 and 1000 are accepted, 0 and 1001 refused, and so is text that is not a
    // number.
    if (!getItemInt(chgpid::size, size) || size < 1 || size > 1000) {
        errorReporter::showError(partdlgmsg::pinSizeRange);
        return false;
    }
    // Copied into a string because setName() replaces the name that getName() refers to.
    const std::string old = pin_.getName() ? pin_.getName() : "";
    const bool wasHidden = pin_.hidden != 0;
    const bool hidden = editable_ ? isButtonChecked(chgpid::hidden) != 0 : wasHidden;
    // The net of the pin's name goes with a new name (a supply drawn at zero length carries one).
    std::optional<std::string> carried;
    // The net is stored in the symbol under the pin's name, so it has to be read before the old
    // attribute is removed. Renaming a visible pin VCC with net +5V to VDD carries +5V, removes it
    // under VCC and stores it again under VDD further down.
    if (old != name) {
        if (const attribute* a = symbol_.findPinAttribute(old.c_str()))
            carried = a->value();
        symbol_.setPinAttribute(old.c_str(), nullptr, true);
        pin_.setName(name.c_str());
    }
    const std::string number = getItemText(chgpid::number);
    const char* had = pin_.getPinNumber();
    // A pin without a number gets one only if something was typed, so an empty field does not
    // create an empty number.
    if (had ? !sameText(had, number) : !number.empty())
        pin_.setPinNumber(number.c_str());
    pin_.setErcType(currentLetter(codeTable::erc, 'x'));
    const bool modeled = isButtonChecked(chgpid::modeled) != 0;
    const char floatLetter = modeled ? currentLetter(codeTable::floatPin, 'e') : 'u';
    // Without an akFLOAT attribute, a modeled pin with 'e' is left as it is. An unmodeled one gets
    // 'u', and a pin that already has the attribute gets the current letter in every case.
    if (pin_.attrs.findByKind(akFLOAT) || !(modeled && floatLetter == 'e'))
        pin_.setFloat(floatLetter);
    if (editable_) {
        pin_.hidden = hidden ? 1 : 0;
        // Only a pin made visible here loses its net; one that stays visible keeps what it has.
        if (hidden)
            symbol_.setPinAttribute(name.c_str(), getItemText(chgpid::net).c_str(), false);
        else if (wasHidden)
            symbol_.setPinAttribute(name.c_str(), nullptr, true);
        else if (carried)
            symbol_.setPinAttribute(name.c_str(), carried->c_str(), false);
        // The pin's own shape is the fallback when the list offers no letter, so setPinType() runs
        // only after a real change.
        const char shape = currentLetter(codeTable::pinShape, pin_.getShape());
        if (shape != pin_.getShape())
            pin_.setPinType(shape, true);
    } else if (carried) {
        symbol_.setPinAttribute(name.c_str(), carried->c_str(), false);
    }
    const bool shown = isButtonChecked(chgpid::nameShown) != 0;
    const zpoint at = pin_.nameText.origin;
    // Layer 0 means that the name is not displayed. A shown name keeps a nonzero layer, say 5, and
    // gets 2 if it had 0; the text stays at its old origin.
    pin_.nameText.setTextStyle(shown ? (pin_.nameText.layer ? pin_.nameText.layer : 2) : 0, at.x, at.y,
                               currentLetter(codeTable::orientation, 'h'), currentLetter(codeTable::hJust, 'c'),
                               currentLetter(codeTable::vJust, 'n'), size, name.c_str());
    return true;
}

// Keeps dependent controls in step and lets OK through only after apply() has succeeded; returning
// 0 there leaves the dialog open for a correction.
int mgrChgP::onCommand(int id, int code) {
    switch (id) {
    case chgpid::hidden:
        // The net can be typed only while the pin is hidden, matching apply(), which reads the
        // field in that case alone.
        enableItem(chgpid::net, isButtonChecked(chgpid::hidden) != 0);
        enableItem(chgpid::netLabel, isButtonChecked(chgpid::hidden) != 0);
        return 0;
    case chgpid::modeled:
        enableItem(chgpid::floatMode, isButtonChecked(chgpid::modeled) != 0);
        return 0;
    case chgpid::shape:
        noteSelection(codeTable::pinShape, *this, id);
        return 0;
    case chgpid::orientation:
    case chgpid::hJust:
    case chgpid::vJust:
        noteStyleSelection(*this, id, chgpid::orientation, chgpid::hJust, chgpid::vJust);
        return 0;
    case chgpid::erc:
        noteSelection(codeTable::erc, *this, id);
        return 0;
    case chgpid::floatMode:
        noteSelection(codeTable::floatPin, *this, id);
        return 0;
    case chgpid::attributes:
        editAttributes();
        return 0;
    case dlgid::ok:
        if (!apply())
            return 0;
        break;
    default: break;
    }
    return dialog::onCommand(id, code);
}

// Returns 1 when the change was accepted and 0 when pin and net were put back.
int changePinWithDialog(pindef& pin, symdef& symbol, int editable) {
    // A copy to put back on Cancel (the dialog's attribute table writes into the pin).
    pindef before;
    before.copyFrom(pin);
    // Name and net are held as values of their own, since the net lives in the symbol and is not
    // part of the copied pin.
    const std::string oldName = pin.getName() ? pin.getName() : "";
    std::optional<std::string> oldNet;
    if (const attribute* a = symbol.findPinAttribute(oldName.c_str()))
        oldNet = a->value();
    mgrChgP dialog(pin, symbol, editable);
    if (dialog.run() == dlgid::ok)
        return 1;
    // The net attribute of the pin's name goes back to what it was too.
    if (pin.getName() && oldName != pin.getName())
        symbol.setPinAttribute(pin.getName(), nullptr, true);
    // With no former net the last argument is true and the value null, which removes the attribute
    // and does not leave an empty one.
    symbol.setPinAttribute(oldName.c_str(), oldNet ? oldNet->c_str() : nullptr, !oldNet);
    pin.copyFrom(before);
    return 0;
}

// ---- Pin Assignments ----

namespace {

// Builds both forms of the dialog. The gate form has the package types and the gate field on top;
// the controls below keep their places in either form.
dialogTemplate pinAssignTemplate(bool gates) {
    dialogTemplate t{gates ? "DLGPACK2" : "DLGPACK3", "", 250, 190, {}};
    if (gates) {
        t.controls.push_back(templateControl(0, K::label, "&Package Types:", 8, 10, 60, 10));
        t.controls.push_back(templateControl(pinassignid::packageType, K::edit, "", 70, 8, 170, 12));
        t.controls.push_back(templateControl(0, K::label, "&Gate:", 8, 28, 60, 10));
        t.controls.push_back(templateControl(pinassignid::gate, K::edit, "", 70, 26, 60, 12));
    }
    t.controls.push_back(templateControl(0, K::label, "Pin &Name:", 8, 46, 60, 10));
    t.controls.push_back(templateControl(pinassignid::pinName, K::edit, "", 70, 44, 80, 12));
    t.controls.push_back(templateControl(0, K::label, gates ? "Pin N&o.:" : "Pin &No.:", 156, 46, 34, 10));
    t.controls.push_back(templateControl(pinassignid::pinNumber, K::edit, "", 192, 44, 48, 12));
    // The tab stop splits a row at the tab that rowTexts() puts in: the gate before it and the pin
    // after it, or name and number for shared pins.
    t.controls.push_back(templateControl(pinassignid::rows, K::listBox, "", 8, 62, 170, 120).withTabStops({60}));
    t.controls.push_back(templateControl(pinassignid::save, K::button, "&Save Assignment", 184, 62, 60, 14));
    t.controls.push_back(templateControl(pinassignid::remove, K::button, "&Delete", 184, 80, 60, 14));
    t.controls.push_back(templateControl(dlgid::ok, K::defaultButton, "&OK", 184, 150, 60, 14));
    t.controls.push_back(templateControl(dlgid::cancel, K::button, "Cancel", 184, 168, 60, 14));
    return t;
}

const dialogTemplate gateAssignTemplate = pinAssignTemplate(true);
const dialogTemplate sharedAssignTemplate = pinAssignTemplate(false);

} // namespace

mgrPinAssign::mgrPinAssign(std::optional<std::vector<std::string>> gates, std::vector<pinAssignEntry> entry,
                           std::string packageType, std::optional<std::vector<std::string>> symbolPins,
                           std::string title)
    : gates_(std::move(gates)), packageType_(std::move(packageType)), symbolPins_(std::move(symbolPins)),
      title_(std::move(title)) {
    // Lays the entries out as one flat list, gate after gate, with names_ and numbers_ running in
    // parallel and gateStart_ holding the first row of each gate. Gates A and B with IN (1, 4) and
    // OUT (2, 5) give the names IN OUT IN OUT, the numbers 1 2 4 5 and the starts 0 and 2.
    registerPartDialogStrings();
    packageType_ = packageType_.substr(0, 100);
    const int count = gateCount();
    for (int g = 0; g < count; ++g) {
        gateStart_.push_back(static_cast<int>(names_.size()));
        for (const pinAssignEntry& e : entry) {
            names_.push_back(e.name);
            // An entry with fewer numbers than there are gates gets an empty number for the rest.
            numbers_.push_back(static_cast<size_t>(g) < e.numbers.size() ? e.numbers[static_cast<size_t>(g)] : "");
        }
        // With several gates and no pins, each gate still gets a blank row. Without it, gates
        // would share one start and gateOfRow() could not tell them apart.
        if (entry.empty() && count > 1) {
            names_.emplace_back();
            numbers_.emplace_back();
        }
    }
}

const dialogTemplate& mgrPinAssign::getTemplate() const {
    return sharedPins() ? sharedAssignTemplate : gateAssignTemplate;
}

// A gate type without named gates counts as one gate, so gateStart_ has at least one element and
// index 0 is valid.
int mgrPinAssign::gateCount() const { return sharedPins() ? 1 : std::max<int>(1, static_cast<int>(gates_->size())); }

// The last gate that starts at or before the row wins. With starts 0 and 2, row 1 belongs to gate
// 0 and row 2 to gate 1; the blank row at the end belongs to the last gate.
int mgrPinAssign::gateOfRow(int row) const {
    int gate = 0;
    for (int g = 0; g < static_cast<int>(gateStart_.size()); ++g)
        if (gateStart_[static_cast<size_t>(g)] <= row)
            gate = g;
    return gate;
}

// The end is exclusive: the start of the next gate, or the end of the list for the last one.
int mgrPinAssign::gateEnd(int gate) const {
    return gate + 1 < static_cast<int>(gateStart_.size()) ? gateStart_[static_cast<size_t>(gate) + 1]
                                                          : static_cast<int>(names_.size());
}

// Row r of the list box shows row r of names_, so the selection can be used as an index without
// translation.
std::vector<std::string> mgrPinAssign::rowTexts() const {
    std::vector<std::string> out;
    // A single gate without a name needs no gate heading, so its column stays blank.
    const bool oneUnnamedGate = !sharedPins() && gateCount() == 1 && (gates_->empty() || gates_->front().empty());
    for (int r = 0; r < static_cast<int>(names_.size()); ++r) {
        const std::string& name = names_[static_cast<size_t>(r)];
        const std::string& number = numbers_[static_cast<size_t>(r)];
        const char eq = name.empty() && number.empty() ? ' ' : '=';
        if (sharedPins()) {
            out.push_back(name + "\t" + eq + number);
        } else if (oneUnnamedGate) {
            out.push_back("\t" + name + " " + eq + " " + number);
        } else {
            const int g = gateOfRow(r);
            const bool first = gateStart_[static_cast<size_t>(g)] == r;
            const std::string gateName =
                static_cast<size_t>(g) < gates_->size() ? (*gates_)[static_cast<size_t>(g)] : "?";
            // The heading stands on the first row of a gate only: "GATE A", a tab and "IN = 1",
            // followed by a blank column, a tab and "OUT = 2".
            out.push_back(std::string(first ? "GATE" : "") + " " + (first ? gateName : "") + "\t" + name + " " + eq +
                          " " + number);
        }
    }
    // One row more than there are pins; selecting it means that a new pin is being entered.
    out.emplace_back();
    return out;
}

// Resetting the list loses the selection, so the callers that change rows follow this with
// showRow().
void mgrPinAssign::fill() {
    listReset(pinassignid::rows);
    for (const std::string& t : rowTexts())
        listAdd(pinassignid::rows, t);
}

void mgrPinAssign::showRow(int row) {
    // The upper bound is the size itself and not one less, because the blank row at the end can be
    // current too.
    current_ = std::clamp(row, 0, static_cast<int>(names_.size()));
    listSelect(pinassignid::rows, current_);
    const bool existing = current_ < static_cast<int>(names_.size());
    // On the blank row the gate field keeps its text, so the next pin can go to the same gate
    // without typing it again.
    if (!sharedPins() && existing) {
        const size_t g = static_cast<size_t>(gateOfRow(current_));
        setItemText(pinassignid::gate, g < gates_->size() ? (*gates_)[g] : "?");
    }
    setItemText(pinassignid::pinName, existing ? names_[static_cast<size_t>(current_)] : "");
    setItemText(pinassignid::pinNumber, existing ? numbers_[static_cast<size_t>(current_)] : "");
}

int mgrPinAssign::onInitDialog() {
    setTitle(title_.c_str());
    if (!sharedPins()) {
        setItemText(pinassignid::packageType, packageType_);
        limitText(pinassignid::packageType, 100);
        // With one gate there is nothing to choose, so its name is filled in; with several,
        // showRow() sets it from the row.
        if (gates_->size() == 1)
            setItemText(pinassignid::gate, gates_->front());
    }
    fill();
    showRow(0);
    focusItem(pinassignid::pinName, true);
    return 0;
}

// Stores the fields as a row of the typed gate and moves on to the next row. It updates the pin of
// that name, else fills a blank row, else inserts a new one. Returns false with the rows unchanged
// when a check refuses the input.
bool mgrPinAssign::saveAssignment() {
    int gate = 0, from = 0, to = static_cast<int>(names_.size());
    if (!sharedPins()) {
        const std::string typed = getItemText(pinassignid::gate);
        gate = -1;
        for (size_t g = 0; g < gates_->size(); ++g)
            if (sameText((*gates_)[g], typed))
                gate = static_cast<int>(g);
        // An empty field is accepted for a type without gates, where the constructor has made gate
        // 0.
        if (gates_->empty() && typed.empty())
            gate = 0;
        if (gate < 0) {
            std::string list;
            for (const std::string& g : *gates_)
                list += (list.empty() ? "" : ",") + g;
            // With no gate names to list, the message sends the user to the gate types; otherwise
            // it names the valid ones, such as "A,B".
            if (list.empty())
                errorReporter::showError(partdlgmsg::editGateTypesFirst);
            else
                errorReporter::showError(partdlgmsg::validGates, 0, list.c_str());
            return false;
        }
        from = gateStart_[static_cast<size_t>(gate)];
        to = gateEnd(gate);
    }
    const std::string name = getItemText(pinassignid::pinName);
    const std::string number = getItemText(pinassignid::pinNumber);
    if (number.find(',') != std::string::npos) {
        errorReporter::showError(partdlgmsg::commaInPinNumber);
        return false;
    }
    if (name.empty()) {
        errorReporter::showError(partdlgmsg::pinNameRequired);
        return false;
    }
    // The check is skipped if the caller gave no symbol pins. An unknown name may still be saved,
    // but only after OK.
    if (symbolPins_ && std::none_of(symbolPins_->begin(), symbolPins_->end(),
                                    [&](const std::string& p) { return sameText(p, name); })) {
        if (askBox("Pin name does not appear on symbol.  Save anyway?", title(), platform::MbButtons::OkCancel,
                   platform::MbResult::Cancel) != platform::MbResult::Ok)
            return false;
    }
    int found = -1;
    // The search stays between from and to, because the same pin name normally appears once in
    // each gate.
    for (int r = from; r < to && found < 0; ++r)
        if (sameText(names_[static_cast<size_t>(r)], name))
            found = r;
    // Runs only if the name was not found, so a pin that is present further down is not entered a
    // second time in a blank row.
    for (int r = from; r < to && found < 0; ++r)
        if (names_[static_cast<size_t>(r)].empty()) {
            found = r;
            names_[static_cast<size_t>(r)] = name;
        }
    if (found >= 0) {
        numbers_[static_cast<size_t>(found)] = number;
        fill();
        // Moves to the row after the saved one, so that pins can be numbered one after another.
        showRow(found + 1);
        return true;
    }
    // Inserts before the current row if that lies in the gate, otherwise at the nearer end of the
    // gate. For a gate with rows 2 to 3, from is 2 and to is 4: current row 3 gives 3, row 0 gives
    // 2 and row 6 gives 4.
    const int at = current_ >= from && current_ < to ? current_ : current_ < from ? from : to;
    names_.insert(names_.begin() + at, name);
    numbers_.insert(numbers_.begin() + at, number);
    // Later gates have moved down by one row. Without this their first row would be counted to the
    // gate before.
    for (size_t g = static_cast<size_t>(gate) + 1; g < gateStart_.size(); ++g)
        ++gateStart_[g];
    fill();
    showRow(at + 1);
    focusItem(pinassignid::pinName, true);
    return true;
}

void mgrPinAssign::deleteRow() {
    // The blank row at the end has nothing behind it in names_ or numbers_.
    if (current_ >= static_cast<int>(names_.size()))
        return;
    const int gate = gateOfRow(current_);
    // The last row of a gate is blanked and not erased, so that the gate keeps a row and a start
    // of its own. Other rows go, and the starts of the later gates move up by one.
    if (gateEnd(gate) - gateStart_[static_cast<size_t>(gate)] == 1) {
        names_[static_cast<size_t>(current_)].clear();
        numbers_[static_cast<size_t>(current_)].clear();
    } else {
        names_.erase(names_.begin() + current_);
        numbers_.erase(numbers_.begin() + current_);
        for (size_t g = static_cast<size_t>(gate) + 1; g < gateStart_.size(); ++g)
            --gateStart_[g];
    }
    fill();
    // The index is unchanged after an erase, so the row that followed becomes current, or the
    // blank one at the end.
    showRow(current_);
}

// Decides whether OK may close the dialog. It first settles an assignment still standing in the
// fields, then checks the package type, then warns of double numbers.
bool mgrPinAssign::finish() {
    const std::string name = getItemText(pinassignid::pinName);
    if (!name.empty()) {
        const bool existing = current_ < static_cast<int>(names_.size());
        // The fields count as unsaved if they differ from the current row in name, number or gate.
        // On the blank row any typed name does.
        bool same = existing && name == names_[static_cast<size_t>(current_)] &&
                    sameText(getItemText(pinassignid::pinNumber), numbers_[static_cast<size_t>(current_)]);
        if (same && !sharedPins()) {
            const size_t g = static_cast<size_t>(gateOfRow(current_));
            same = g < gates_->size() && getItemText(pinassignid::gate) == (*gates_)[g];
        }
        if (!same) {
            const auto answer = askBox("Save current pin assignment?", "Save", platform::MbButtons::YesNoCancel,
                                       platform::MbResult::Cancel);
            if (answer == platform::MbResult::Cancel)
                return false;
            // Yes closes only if the save succeeds, so a comma in the number brings the user back.
            // No goes on without the typed text.
            if (answer == platform::MbResult::Yes && !saveAssignment())
                return false;
        }
    }
    if (!sharedPins()) {
        // Cut to the 100 characters that the constructor and the field's limit also use.
        packageType_ = getItemText(pinassignid::packageType).substr(0, 100);
        if (packageType_.empty()) {
            errorReporter::showError(partdlgmsg::missingPackageType);
            return false;
        }
    }
    // A number given twice is a warning the user may accept; rows without a pin hold nothing.
    bool twice = false;
    for (size_t r = 0; r < numbers_.size(); ++r) {
        if (names_[r].empty())
            continue;
        // Each row looks for one later match and then stops: three pins numbered 7 give two
        // warnings, but the question after the loop comes once.
        for (size_t later = r + 1; later < numbers_.size(); ++later)
            if (!names_[later].empty() && sameText(numbers_[r], numbers_[later])) {
                errorReporter::showError(partdlgmsg::duplicatePinNumber, 0, numbers_[r].c_str());
                twice = true;
                break;
            }
    }
    if (twice && askBox("Save pin assignment?", title(), platform::MbButtons::OkCancel, platform::MbResult::Cancel) !=
                     platform::MbResult::Ok)
        return false;
    return true;
}

// A click on a row loads it into the fields, and a double click goes straight to its number. OK
// reaches the base class only when finish() allows it.
int mgrPinAssign::onCommand(int id, int code) {
    switch (id) {
    case pinassignid::rows: {
        const int row = listSelection(pinassignid::rows);
        // A negative row means that nothing is selected, in which case the fields stay as they
        // are.
        if (row >= 0)
            showRow(row);
        if (code == notifycode::doubleClick)
            focusItem(pinassignid::pinNumber, true);
        return 0;
    }
    case pinassignid::save: saveAssignment(); return 0;
    case pinassignid::remove: deleteRow(); return 0;
    case dlgid::ok:
        if (!finish())
            return 0;
        break;
    default: break;
    }
    return dialog::onCommand(id, code);
}

// Turns the flat rows back into one entry per pin with a number for each gate, the reverse of the
// constructor. IN OUT IN OUT with 1 2 4 5 becomes IN (1, 4) and OUT (2, 5) again. Rows without a
// name are dropped.
std::vector<pinAssignEntry> mgrPinAssign::rebuiltEntry() const {
    std::vector<pinAssignEntry> out;
    const int count = gateCount();
    for (int g = 0; g < count; ++g)
        for (int r = gateStart_[static_cast<size_t>(g)]; r < gateEnd(g); ++r) {
            const std::string& name = names_[static_cast<size_t>(r)];
            if (name.empty())
                continue;
            // Names are matched without regard to case, and the spelling met first is kept.
            auto it = std::find_if(out.begin(), out.end(), [&](const pinAssignEntry& e) { return sameText(e.name, name); });
            if (it == out.end()) {
                // All gates get an empty number at first, so a pin that is missing in one gate
                // still has its numbers in the right places.
                out.push_back({name, std::vector<std::string>(static_cast<size_t>(count))});
                // push_back() may move the elements and invalidate the iterator, so it is taken
                // anew.
                it = out.end() - 1;
            }
            it->numbers[static_cast<size_t>(g)] = numbers_[static_cast<size_t>(r)];
        }
    return out;
}

// ---- applying Pin Assignments to a package type ----

namespace {

// A null list gives no entries, which is how a gate type without assignments starts out.
std::vector<pinAssignEntry> entryOf(const pinNoList* list) {
    std::vector<pinAssignEntry> out;
    if (list)
        for (const nameArray& row : list->rows)
            out.push_back({row.name, row.values});
    return out;
}

std::vector<nameArray> rowsOf(const std::vector<pinAssignEntry>& entry) {
    std::vector<nameArray> out;
    for (const pinAssignEntry& e : entry)
        out.push_back({e.name, e.numbers});
    return out;
}

} // namespace

// Edits the pin numbers of one gate type within a package type. Returns 1 after OK and 0
// otherwise; type is not written before OK.
int editGateTypePins(pinOutType& type, gateDesc& gateType, int gateTypeCount, const std::string& packageName,
                     std::optional<std::vector<std::string>> symbolPins) {
    // The gate type is named in the title only if there are at least two to tell apart.
    std::string title = packageName + (gateTypeCount < 2 ? " Pin Assignments"
                                                          : " Pin Assignments - Gate Type " + gateType.name);
    title = title.substr(0, 99);
    pinNoList* list = type.findGate(gateType.name.c_str());
    mgrPinAssign dialog(gateType.gates, entryOf(list), type.names, std::move(symbolPins), title);
    if (dialog.run() != dlgid::ok)
        return 0;
    // setNames() is called just for a real change; a difference in case alone does not count as
    // one.
    if (!sameText(dialog.packageType(), type.names))
        type.setNames(dialog.packageType().c_str());
    // The list is made after OK, so a cancelled dialog does not leave an empty one behind. It
    // keeps a plain pointer to gateType, which has to outlive it.
    if (!list) {
        auto made = std::make_unique<pinNoList>();
        made->gateType = &gateType;
        // Taken before the move, after which made is null while the object lives on in
        // type.entries.
        list = made.get();
        type.entries.push_back(std::move(made));
    }
    list->rows = rowsOf(dialog.rebuiltEntry());
    return 1;
}

// Edits the pins shared by the whole package. Passing no gates selects the dialog's shared form,
// which has one column of numbers and no package type to fill in.
int editSharedPins(pinOutType& type, const std::string& packageName,
                   std::optional<std::vector<std::string>> symbolPins) {
    mgrPinAssign dialog(std::nullopt, entryOf(type.shared.get()), "", std::move(symbolPins),
                        (packageName + " Shared Pin Assignments").substr(0, 99));
    if (dialog.run() != dlgid::ok)
        return 0;
    const std::vector<pinAssignEntry> rebuilt = dialog.rebuiltEntry();
    // With no pins left the shared list is removed altogether, so a null pointer stands for no
    // shared pins.
    if (rebuilt.empty()) {
        type.shared.reset();
        return 1;
    }
    if (!type.shared)
        type.shared = std::make_unique<pinNoList>();
    type.shared->rows = rowsOf(rebuilt);
    return 1;
}

} // namespace capture
