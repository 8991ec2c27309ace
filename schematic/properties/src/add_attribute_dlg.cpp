/*
 * Builds the dialog that asks for a new property and decides whether OK may close it. The public
 * name and value fields carry data both ways: their texts fill the edits when the dialog opens,
 * and they are overwritten only once a typed pair has passed every check. A refusal therefore
 * leaves them as the caller set them.
 */
#include "capture/properties/add_attribute_dlg.h"

#include "capture/attribute.h"
#include "capture/option_dialogs/option_messages.h"
#include "capture/properties/property_edits.h"
#include "capture/string_table.h"

#include "platform/message_box.h"

#include <algorithm>
#include <cctype>

namespace capture {

namespace {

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

// Blanks inside the name stay: "  part ref " becomes "PART REF". For a text of blanks only, first
// ends up behind last, and the comparison turns that into an empty string instead of an inverted
// range.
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
    registerPropertyMessages();
    setItemText(nameEdit, name);
    setItemText(valueEdit, value);
    focusItem(nameEdit, true);
    return 1;
}

int CAddAttributeDlg::onButton(int id) {
    if (id != dlgid::ok)
        return 1;
    registerPropertyMessages();
    const std::string typedName = normalisedPropertyName(getItemText(nameEdit));
    const std::string typedValue = getItemText(valueEdit);
    if (typedName.empty()) {
        errorBox(resText(propmsg::enterName));
        return 0;
    }
    // The set is searched with the upper-cased name, so typing "value" is refused when the set
    // holds "VALUE".
    if (existingNames.count(typedName)) {
        errorBox(resText(propmsg::existingName));
        return 0;
    }
    // What the schematic file cannot carry is refused here, before any item is touched.
    if (!acceptAttributeName(typedName, propmsg::enterName))
        return 0;
    // A throwaway attribute forms the line the file would hold, so name and value are tested
    // together. The length is tested first, and the message quotes at most 40 characters of the
    // value.
    attribute probe(typedName.c_str(), typedValue.c_str());
    if (typedValue.size() > kLongestPropertyValue || probe.checkFileLine(probe.lineText()) != 0) {
        errorBox(std::string(resText(propmsg::valueNotStored)) + typedValue.substr(0, 40));
        return 0;
    }
    name = typedName;
    value = typedValue;
    return 1;
}

} // namespace capture
