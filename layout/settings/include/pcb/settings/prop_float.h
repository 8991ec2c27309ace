#pragma once
// A property-list entry holding a number with a range, decimals and a unit (the footprint
// wizards' grids edit it with the float edit and spin), and the "Quick Edit" gallery: the
// selection and editing tools as icons in three groups, each standing for a command.

#include "pcb/dialogs/float_edit.h"

#include <functional>
#include <string>
#include <vector>

namespace pcb::settings {

class CPropFloatItem {
public:
    CPropFloatItem(std::string name, double value, double lower, double upper, double step, int integerDigits,
                   int decimals, std::string unit = {}, bool negativeAllowed = false);
    // "%.*lf" with the decimals, then " unit" when there is one.
    std::string FormatProperty() const;
    // Reads the leading number of `text`; kept when inside the range and the validator agrees,
    // else the previous value is put back (false).
    bool TextToVar(const std::string& text);
    // The edit and spin the list opens on the entry, set up from it.
    dialogs::CFloatEdit CreateInPlaceEdit() const;
    dialogs::CFloatSpin CreateSpinControl(dialogs::CFloatEdit& edit) const;

    std::string name;
    double value, lower, upper, step;
    int integerDigits, decimals;
    std::string unit;
    bool negativeAllowed;
    std::function<bool(double)> validator; // consulted after the range

private:
    bool busy_ = false;
};

struct QuickEditItem {
    std::string label;
    int command;
};
struct QuickEditGroup {
    std::string caption;
    std::vector<QuickEditItem> items;
};
// "Select", "Move" and "Modify" with their tools; six icons to a row.
const std::vector<QuickEditGroup>& quickEditGroups();
inline constexpr int QuickEditIconsPerRow = 6;

// The gallery: the command of the item last chosen (0 before any).
class CQuickEditListButton {
public:
    // The item at `index` over all groups in order; false for an index outside them.
    bool choose(int index);
    int SelectedCommand() const { return selected_; }

private:
    int selected_ = 0;
};

} // namespace pcb::settings
