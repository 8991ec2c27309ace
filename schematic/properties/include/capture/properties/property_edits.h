#pragma once
// The edits the properties pane makes on the selected items of a window: a value or a display
// change of one property, a new property, a property deleted. Each runs as one page edit, so
// Undo takes it back whole; refusals are reported through the error reporter and the other
// items are still changed.

#include "capture/option_dialogs/add_attribute_dlg.h"

#include <optional>
#include <string>

namespace capture {

class schState;

namespace propmsg {
inline constexpr int existingName = propertymsg::existingName;
inline constexpr int enterName = propertymsg::enterName;
inline constexpr int multipleValues = 839;   // "<multiple values>"
inline constexpr int noAddInInstance = 13040;
inline constexpr int onlyAnnotatedChange = 13041;
inline constexpr int valueNotStored = propertymsg::valueNotStored;
} // namespace propmsg

// Registers the pane's texts with the string table (once).
void registerPropertyMessages();

// -1 in a field leaves it unchanged; a value means a value edit, none a display change.
struct propertyChange {
    int itemIndex = -1; // the selection's item to change alone; -1 for every selected item
    std::string name;
    std::optional<std::string> value;
    int changeable = -1;
    int keepOrientation = -1;
    int vJust = -1;       // 't', 'n', 'b'
    int hJust = -1;       // 'l', 'c', 'r'
    int orientation = -1; // 'h', 'v', 'u', 'd'
    int showMode = -1;    // showmode::…
    int type = -1;        // display layer of the value
    int fontScale = -1;   // percent
};

class attribute;

// The display fields of a change written to one attribute the caller may change (its show mode,
// layer, justification, orientation, font scale and the two flags); whether it differs after.
bool applyDisplayChange(attribute& a, const propertyChange& change);

// 1 when the page changed (one undo level), else 0.
int applyPropertyChange(schState& state, const propertyChange& change);
int addProperty(schState& state, int itemIndex, const std::string& name, const std::string& value);
int deleteProperty(schState& state, int itemIndex, const std::string& name);

} // namespace capture
