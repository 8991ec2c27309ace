#pragma once
// "Add Property": the name and value of a new property, and the one rule a new property's name
// and value follow wherever one is added (the properties pane, the part editor's and a pin's
// attribute tables). The caller hands the dialog the names that exist already; OK refuses an
// empty name, an existing one and what the schematic file cannot carry, and keeps the dialog
// open with the texts in place.

#include "capture/dialogs/dialog.h"

#include <cstddef>
#include <set>
#include <string>

namespace capture {

namespace propertymsg {
inline constexpr int existingName = 435; // "A property of the same name already exists, and cannot be created."
inline constexpr int enterName = 436;    // "Please enter the name of the new property."
inline constexpr int valueNotStored = 29540; // a value the schematic file cannot carry
} // namespace propertymsg

// The longest value a property takes.
inline constexpr size_t kLongestPropertyValue = 1023;

// Registers the texts of the rule (once).
void registerAddPropertyMessages();

class CAddAttributeDlg : public dlgMgr {
public:
    static constexpr int nameEdit = 1206, valueEdit = 1207;
    CAddAttributeDlg();
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

    // After OK: the name trimmed and upper-cased, the value as typed.
    std::string name;
    std::string value;
    // Names the new property must not take (compared exactly, after the typed name is trimmed
    // and upper-cased).
    std::set<std::string> existingNames;
};

// The name as the dialog takes it: blanks around it removed, upper case.
std::string normalisedPropertyName(const std::string& typed);

} // namespace capture
