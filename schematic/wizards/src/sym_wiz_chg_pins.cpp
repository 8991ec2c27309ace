// "Change Pins": name, number, shape, electrical type, visibility with the global net of hidden
// power pins, and the unconnected-pin rule of several pins at once.
#include "capture/error_reporter.h"
#include "capture/name_checks.h"
#include "capture/name_stepping.h"
#include "capture/wizards/sym_wiz_pages.h"

#include <strings.h>

namespace capture {

namespace {

// These ids tie the template, refresh() and apply() together. A few controls, such as 102, 103 and
// the labels 607 to 609, are used by plain number, so renumbering one means changing getTemplate()
// and its users together.
constexpr int changeList = 401, nameId = 301, numberId = 302, netId = 303, visibleId = 201;
constexpr int shapeId = 801, ercId = 802, floatId = 803, okId = 101, applyId = 1;

// The blank entry has to stay last: refresh() falls back to the last entry when the selected pins
// differ. With a table of four texts the blank sits at index 4.
void fillCombo(dialog& d, int id, const std::vector<pinLetterText>& table) {
    d.listReset(id);
    for (const pinLetterText& r : table)
        d.listAdd(id, r.text);
    d.listAdd(id, ""); // leaves the value as it is
}

} // namespace

// The pins and the symbol are used through plain pointers and not freed here, so they must outlive
// the dialog. The first snapshot is taken at once, so Cancel has something to go back to before
// the first Apply.
mgrWizChgPins::mgrWizChgPins(std::vector<pindef*> pins, symdef* symbol)
    : pins_(std::move(pins)), symbol_(symbol) {
    registerSymbolWizardStrings();
    helpTopic = 53769;
    remember();
}

const dialogTemplate& mgrWizChgPins::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d;
        d.name = "DLGWIZCHGPINS";
        d.title = "Change Pins";
        d.width = 330;
        d.height = 250;
        auto add = [&d](int id, controlKind k, const char* text, int x, int y, int w, int h) {
            d.controls.push_back(templateControl(id, k, text, x, y, w, h));
        };
        // The columns of the heading and the list line up.
        const std::vector<int> columns = {60, 90, 128, 164, 194};
        add(600, controlKind::label, "Name\tNo.\tType\tERC\tVisible\tFloat", 12, 6, 308, 10);
        d.controls.back().withTabStops(columns);
        d.controls.push_back(templateControl(changeList, controlKind::listBox, "", 10, 18, 310, 90));
        d.controls.back().withTabStops(columns).multiple = true;
        add(102, controlKind::button, "&Select All", 10, 112, 60, 14);
        add(103, controlKind::button, "&Unselect All", 76, 112, 60, 14);
        add(608, controlKind::label, "&Name:", 10, 136, 60, 10);
        add(nameId, controlKind::edit, "", 75, 134, 80, 12);
        add(609, controlKind::label, "Num&ber:", 165, 136, 60, 10);
        add(numberId, controlKind::edit, "", 230, 134, 60, 12);
        add(610, controlKind::label, "Pin &Graphic (Type):", 10, 154, 70, 10);
        add(shapeId, controlKind::comboBox, "", 80, 152, 80, 60);
        add(611, controlKind::label, "Pin Function (&ERC):", 165, 154, 70, 10);
        add(ercId, controlKind::comboBox, "", 240, 152, 80, 60);
        add(620, controlKind::groupLabel, "Power Pin", 10, 172, 150, 10);
        add(visibleId, controlKind::check, "&Visible in Schematic Editor", 10, 184, 150, 10);
        add(607, controlKind::label, "G&lobal Net Name:", 10, 198, 70, 10);
        add(netId, controlKind::edit, "", 80, 196, 80, 12);
        add(612, controlKind::label, "If Pin is unconnected:", 165, 172, 100, 10);
        add(613, controlKind::label, "&Float:", 165, 186, 30, 10);
        add(floatId, controlKind::comboBox, "", 200, 184, 80, 60);
        add(okId, controlKind::button, "OK", 80, 228, 50, 14);
        add(dlgid::cancel, controlKind::button, "Cancel", 136, 228, 50, 14);
        add(applyId, controlKind::defaultButton, "&Apply", 192, 228, 50, 14);
        add(dlgid::help, controlKind::button, "&Help", 248, 228, 50, 14);
        return d;
    }();
    return t;
}

// Takes a new baseline for restore(). Entry i belongs to pins_[i], so pins_ must keep its order
// and size between the two calls. The net is stored apart from the clone because it lives in the
// symbol, in an attribute looked up by pin name.
void mgrWizChgPins::remember() {
    saved_.clear();
    for (pindef* p : pins_) {
        saved s;
        s.pin = p->clone();
        s.name = p->getName();
        if (const attribute* a = symbol_->findPinAttribute(p->getName())) {
            s.hadNet = true;
            s.net = a->value();
        }
        saved_.push_back(std::move(s));
    }
}

void mgrWizChgPins::restore() {
    for (size_t i = 0; i < pins_.size(); ++i) {
        // Uses the pin's present name, so it has to run before copyFrom() overwrites the pin.
        symbol_->setPinAttribute(pins_[i]->getName(), nullptr, true);
        pins_[i]->copyFrom(*saved_[i].pin);
        if (saved_[i].hadNet)
            symbol_->setPinAttribute(saved_[i].name.c_str(), saved_[i].net.c_str(), false);
    }
}

// The six fields must follow the order of the heading label, as both use the same tab stops. A pin
// without a number gives an empty field, which keeps the later columns in place.
std::string mgrWizChgPins::rowText(const pindef& p) const {
    const char* number = p.getPinNumber();
    return shortened(p.getName(), 13, 12) + "\t" + shortened(number ? number : "", 6, 5) + "\t" +
           letterText(pinShapeTexts(), p.getShape()) + "\t" + letterText(pinErcTexts(), p.getErcType()) +
           "\t" + (isHiddenPin(*symbol_, p) ? "N" : "Y") + "\t" +
           letterText(pinFloatTexts(), p.getFloatMode());
}

// Rows are added in the order of pins_, so a row index is also an index into pins_. Sorting or
// filtering the list would break this.
std::vector<int> mgrWizChgPins::chosenPins() const {
    return listSelectedItems(changeList);
}

// Rebuilds the rows and then loads the edit fields from the selected pins. It replaces whatever
// was typed but not yet applied, so it must not run between reading the fields and storing them.
void mgrWizChgPins::refresh() {
    // The selection is read before the list is reset and set again once the rows are back;
    // otherwise the rebuild would lose it.
    const std::vector<int> sel = chosenPins();
    setItemText(608, sel.size() > 1 ? "Start &Name:" : "&Name:");
    setItemText(609, sel.size() > 1 ? "Start Num&ber:" : "Num&ber:");
    listReset(changeList);
    for (const pindef* p : pins_)
        listAdd(changeList, rowText(*p));
    for (int i : sel)
        listSetSelected(changeList, i, true);

    // Each field shows what all selected pins share, else nothing.
    auto shared = [&](auto valueOf) {
        std::string value;
        // The first pin sets the value and a later different one ends the search. Two pins called
        // CLK give "CLK"; CLK and D give an empty text, which apply() takes as "do not change".
        for (size_t k = 0; k < sel.size(); ++k) {
            const std::string v = valueOf(*pins_[static_cast<size_t>(sel[k])]);
            if (k == 0)
                value = v;
            else if (v != value)
                return std::string();
        }
        return value;
    };
    auto selectText = [&](int id, const std::string& text) {
        // Starts at the blank last entry, so a text that is not in the list selects the blank
        // instead of leaving an old choice standing.
        int found = listCount(id) - 1;
        for (int i = 0; i < listCount(id); ++i)
            if (listText(id, i) == text)
                found = i;
        listSelect(id, found);
    };
    setItemText(nameId, shared([](const pindef& p) { return std::string(p.getName()); }));
    setItemText(numberId, shared([](const pindef& p) {
                    const char* n = p.getPinNumber();
                    return std::string(n ? n : "");
                }));
    selectText(shapeId, shared([](const pindef& p) { return letterText(pinShapeTexts(), p.getShape()); }));
    selectText(ercId, shared([](const pindef& p) { return letterText(pinErcTexts(), p.getErcType()); }));
    selectText(floatId,
               shared([](const pindef& p) { return letterText(pinFloatTexts(), p.getFloatMode()); }));

    // With three pins selected and one of them hidden, the box is clear and the net field is empty
    // and disabled. apply() then finds neither a visible box nor a net, and so leaves the
    // visibility of all three alone.
    int hidden = 0;
    for (int i : sel)
        hidden += isHiddenPin(*symbol_, *pins_[static_cast<size_t>(i)]) ? 1 : 0;
    const bool allHidden = !sel.empty() && hidden == static_cast<int>(sel.size());
    checkButton(visibleId, !sel.empty() && hidden == 0);
    enableItem(netId, allHidden);
    enableItem(607, allHidden);
    setItemText(netId, allHidden ? shared([this](const pindef& p) {
                    const attribute* a = symbol_->findPinAttribute(p.getName());
                    return a ? std::string(a->value()) : std::string();
                })
                                 : std::string());
    for (int id : {nameId, numberId, shapeId, ercId, floatId, visibleId})
        enableItem(id, !sel.empty());
}

// The combo boxes must be filled before refresh(), which selects entries in them.
int mgrWizChgPins::onInitDialog() {
    fillCombo(*this, shapeId, pinShapeTexts());
    fillCombo(*this, ercId, pinErcTexts());
    fillCombo(*this, floatId, pinFloatTexts());
    // This first call creates the rows, so that row 0 exists to be selected. The second call,
    // below, loads the fields from that selection.
    refresh();
    if (!pins_.empty()) {
        listSetSelected(changeList, 0, true);
        focusItem(nameId, true);
    } else {
        for (int id : {102, 103, nameId, numberId, shapeId, ercId, floatId, visibleId, netId})
            enableItem(id, false);
    }
    refresh();
    return 0;
}

// Returns 0 on success and also when no pin is selected; otherwise it returns the message code,
// after restore() and with the focus on the field at fault. The entries are checked first, but
// stepping a name or number can still fail halfway through the loop, when some pins have already
// changed.
int mgrWizChgPins::apply() {
    const std::vector<int> sel = chosenPins();
    if (sel.empty())
        return 0;
    // The cut at 99 characters leaves spare room in the 128-byte buffers below, where stepping may
    // lengthen the text.
    std::string name = getItemText(nameId).substr(0, 99);
    std::string number = getItemText(numberId).substr(0, 99);
    // A letter of 0 means no choice, and the loop then skips the matching setter.
    auto chosen = [this](int id, const std::vector<pinLetterText>& table) {
        const int i = listSelection(id);
        return i >= 0 ? textLetter(table, listText(id, i)) : char(0);
    };
    const char shape = chosen(shapeId, pinShapeTexts());
    const char erc = chosen(ercId, pinErcTexts());
    const char floating = chosen(floatId, pinFloatTexts());
    const bool visible = isButtonChecked(visibleId) != 0;
    const std::string net = getItemText(netId).substr(0, 99);
    auto fail = [&](int code, int field, const std::string& extra = {}) {
        errorReporter::showError(code, 0, extra.c_str());
        restore();
        focusItem(field, true);
        return code;
    };
    if (!name.empty()) {
        if (const int err = checkSignalName(name.c_str()))
            return fail(err, nameId);
        if (name.find(',') != std::string::npos)
            return fail(symwizmsg::commaInPinName, nameId);
    }
    // The net is checked only for hidden pins, as it is not used when the box is checked.
    if (!visible && !net.empty())
        if (const int err = checkSignalName(net.c_str()))
            return fail(err, netId);

    for (size_t k = 0; k < sel.size(); ++k) {
        pindef& pin = *pins_[static_cast<size_t>(sel[k])];
        // The name and number are not stepped after the last pin. A start value that cannot be
        // stepped is therefore still accepted for a single pin.
        const bool more = k + 1 < sel.size();
        if (!name.empty()) {
            // A duplicate only brings a warning and the change goes on. A pin that keeps its own
            // name, apart from upper and lower case, is not reported.
            if (strcasecmp(name.c_str(), pin.getName()) != 0 && symbol_->hasPinNamed(name.c_str()))
                errorReporter::showError(symwizmsg::warnDuplicateName, 0, name.c_str());
            // The pin's global net goes with it to the new name.
            if (const attribute* a = symbol_->findPinAttribute(pin.getName())) {
                // The text is copied first because the attribute may not survive the next call.
                // Both calls come before setName(), while getName() still returns the old name.
                const std::string value = a->value();
                symbol_->setPinAttribute(pin.getName(), nullptr, true);
                symbol_->setPinAttribute(name.c_str(), value.c_str(), false);
            }
            pin.setName(name.c_str());
            char buffer[128];
            std::snprintf(buffer, sizeof buffer, "%s", name.c_str());
            if (more && incrementName(buffer, sizeof buffer) != 0)
                return fail(symwizmsg::cannotStepName, nameId, name);
            name = buffer;
        }
        if (!number.empty()) {
            const char* old = pin.getPinNumber();
            // A pin that had no number cannot be matching itself, so a number already present in
            // the symbol is reported straight away.
            if ((!old || strcasecmp(number.c_str(), old) != 0) && symbol_->hasPinNumber(number.c_str()))
                errorReporter::showError(symwizmsg::warnDuplicateNumber, 0, number.c_str());
            pin.setPinNumber(number.c_str());
            char buffer[128];
            std::snprintf(buffer, sizeof buffer, "%s", number.c_str());
            if (more && incrementLabel(buffer, sizeof buffer) != 0)
                return fail(symwizmsg::cannotStepNumber, numberId, number);
            number = buffer;
        }
        // This follows the rename, so the net is set for the pin under its new name. A clear box
        // with an empty net takes neither branch.
        if (visible)
            setPinHiddenNet(*symbol_, pin, nullptr);
        else if (!net.empty())
            setPinHiddenNet(*symbol_, pin, net.c_str());
        if (shape)
            pin.setPinType(shape, true);
        if (erc)
            pin.setErcType(erc);
        if (floating)
            pin.setFloat(floating);
    }
    // From here on, Cancel or a failed Apply goes back to this state, not to the one from when the
    // dialog opened.
    remember();
    // Moves on to the pin after the selection, so that pins can be edited one after another. With
    // eight pins, rows 2 and 3 lead to row 4; after row 7 nothing stays selected.
    const int last = sel.back();
    for (int i : sel)
        listSetSelected(changeList, i, false);
    if (last + 1 < static_cast<int>(pins_.size()))
        listSetSelected(changeList, last + 1, true);
    refresh();
    focusItem(nameId, true);
    return 0;
}

int mgrWizChgPins::onCommand(int id, int code) {
    switch (id) {
    case applyId:
        apply();
        return 1;
    case okId:
        // The dialog stays open after a failure, so the entry can be corrected. An empty selection
        // counts as success and closes it.
        if (apply() == 0) {
            result = 1;
            endDialog();
        }
        return 1;
    case dlgid::cancel:
        restore();
        result = -1;
        endDialog();
        return 1;
    case 102:
    case 103:
        // Both buttons share this loop: 102 sets the rows and 103 clears them. The fields are then
        // reloaded once, after the loop.
        for (int i = 0; i < static_cast<int>(pins_.size()); ++i)
            listSetSelected(changeList, i, id == 102);
        refresh();
        return 1;
    case changeList:
        if (code == notifycode::selectionChange)
            refresh();
        return 1;
    // Changes only the dialog; the pins are not touched until apply(). The net is emptied when the
    // box is checked, since a visible pin has none here.
    case visibleId: {
        const bool on = isButtonChecked(visibleId) != 0;
        enableItem(netId, !on);
        enableItem(607, !on);
        if (on)
            setItemText(netId, "");
        else
            focusItem(netId, false);
        return 1;
    }
    default:
        return 1;
    }
}

} // namespace capture
