#pragma once
// "Add Property": the name and value of a new property. The caller hands it the names that
// exist already; OK refuses an empty name, an existing one and what the schematic file cannot
// carry, and keeps the dialog open with the texts in place.

#include "capture/dialogs/dialog.h"

#include <set>
#include <string>

namespace capture {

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
    // Names the new property must not take (compared exactly).
    std::set<std::string> existingNames;
};

// The name as the dialog takes it: blanks around it removed, upper case.
std::string normalisedPropertyName(const std::string& typed);

} // namespace capture
