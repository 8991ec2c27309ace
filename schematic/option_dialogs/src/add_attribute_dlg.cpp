/*
 * Asks for the name and value of a new property and accepts OK only when both can be stored. OK
 * normalises the typed name, checks it against existingNames and the storage rules, and only then
 * writes name and value back to the members that also seeded the fields. A refused entry shows a
 * message box and leaves both members as they were. The message texts have to be registered before
 * resText() looks them up, so both the start of the dialog and OK do that first.
 */
#include "capture/option_dialogs/add_attribute_dlg.h"

#include "capture/attribute.h"
#include "capture/option_dialogs/option_messages.h"
#include "capture/string_table.h"

#include "platform/message_box.h"

#include <algorithm>
#include <cctype>

namespace capture {

namespace {

const resString addPropertyStrings[] = {
    {propertymsg::existingName, "A property of the same name already exists, and cannot be created."},
    {propertymsg::enterName, "Please enter the name of the new property."},
    {propertymsg::valueNotStored,
     "The value is too long or holds a line break, and cannot be stored in the schematic: "},
};

dialogTemplate addPropertyTemplate() {
    using K = controlKind;
    dialogTemplate t;
    t.name = "434";
    t.title = "Add Property";
    t.width = 252;
    t.height = 72;
    t.controls = {
        templateControl(-1, K::label, "Property Name:", 5, 8, 52, 8),
        templateControl(CAddAttributeDlg::nameEdit, K::edit, "", 68, 5, 179, 14),
        templateControl(-1, K::label, "Property Value:", 5, 27, 52, 8),
        templateControl(CAddAttributeDlg::valueEdit, K::edit, "", 68, 25, 179, 14),
        templateControl(dlgid::ok, K::defaultButton, "OK", 142, 52, 50, 14),
        templateControl(dlgid::cancel, K::button, "Cancel", 197, 52, 50, 14),
    };
    return t;
}

void errorBox(const std::string& text) {
    platform::MessageBoxRequest box;
    box.text = text;
    box.icon = platform::MbIcon::Error;
    platform::messageBox(box);
}

} // namespace

void registerAddPropertyMessages() {
    // The static's initialiser runs once however many dialogs call this, so the strings are added
    // a single time.
    static const bool once = (addResStrings(addPropertyStrings), true);
    (void)once;
}

// Trims blanks at both ends and turns the rest to upper case, so "  part no " becomes "PART NO";
// inner blanks stay. For an all-blank name first ends up at end() and last at begin(), so the
// first < last test yields an empty string instead of a reversed range.
std::string normalisedPropertyName(const std::string& typed) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    auto first = std::find_if_not(typed.begin(), typed.end(), blank);
    auto last = std::find_if_not(typed.rbegin(), typed.rend(), blank).base();
    std::string out = first < last ? std::string(first, last) : std::string();
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

CAddAttributeDlg::CAddAttributeDlg() {
    setTitle("Add Property");
}

const dialogTemplate& CAddAttributeDlg::getTemplate() const {
    static const dialogTemplate t = addPropertyTemplate();
    return t;
}

int CAddAttributeDlg::onInitDialog() {
    registerAddPropertyMessages();
    setItemText(nameEdit, name);
    setItemText(valueEdit, value);
    focusItem(nameEdit, true);
    return 1;
}

int CAddAttributeDlg::onButton(int id) {
    if (id != dlgid::ok)
        return 1;
    registerAddPropertyMessages();
    const std::string typedName = normalisedPropertyName(getItemText(nameEdit));
    const std::string typedValue = getItemText(valueEdit);
    if (typedName.empty()) {
        errorBox(resText(propertymsg::enterName));
        return 0;
    }
    if (existingNames.count(typedName)) {
        errorBox(resText(propertymsg::existingName));
        return 0;
    }
    // What the schematic file cannot carry is refused here, before any item is touched.
    if (!acceptAttributeName(typedName, propertymsg::enterName))
        return 0;
    // A throwaway attribute builds the line to be written, so the value is tested in that form as
    // well as by its length; the message quotes at most 40 characters of it.
    attribute probe(typedName.c_str(), typedValue.c_str());
    if (typedValue.size() > kLongestPropertyValue || probe.checkFileLine(probe.lineText()) != 0) {
        errorBox(std::string(resText(propertymsg::valueNotStored)) + typedValue.substr(0, 40));
        return 0;
    }
    name = typedName;
    value = typedValue;
    return 1;
}

} // namespace capture
