#pragma once
// What the properties pane shows of the selected items: one record per attribute name over
// the items (values that disagree marked), how an attribute is shown on the schematic (show
// mode, current display layer) and the display layers the Type list offers.

#include <string>
#include <string_view>
#include <vector>

namespace capture {

class attribute;
class schitem;
class schSelection;

struct propertyRecord {
    std::string name;
    std::string value;             // the value of the first attribute met with that name
    bool multipleValues = false;   // another attribute of the name differs
    bool changeable = false;       // flag 0x1 of the first attribute met
    int kind = -1;                 // predefined kind id, -1 for a user attribute
    bool instanceAnnotated = false; // a target attribute (an instance annotation)
    bool nested = false;           // its target lies on a deeper hierarchy level
};

// The items the pane works on: the selected items in selection order, followed by the owners
// of the selected attribute entries. With `index` not negative and more than one item, the
// vector is cut down to the item at the index (an index past the end becomes 0, written back).
std::vector<schitem*> propertyItems(const schSelection& selection, int* index);

// Whether an attribute counts as system-defined (one of the predefined kinds).
bool isSystemDefined(const attribute& a);
// A target path that reaches below this level: a colon outside double quotes that is not the
// path's last character.
bool targetPathIsNested(std::string_view path);

// The records of the items' attributes, sorted by name (case-sensitive, stable).
std::vector<propertyRecord> collectProperties(const std::vector<schitem*>& items, bool changeableOnly,
                                              bool systemDefined);

// The values every item allows for the attribute name (gate names, package types), compared
// without regard to case; empty when the first item offers none.
std::vector<std::string> commonAllowedValues(const std::vector<schitem*>& items, const std::string& name);

// The first attribute of the item with exactly that name, or null.
attribute* attributeNamed(const schitem& item, std::string_view name);

// Show modes, by the string ids of their entries.
namespace showmode {
inline constexpr int value = 424;
inline constexpr int name = 425;
inline constexpr int nameAndValue = 426;
inline constexpr int nameAndValueIfDefined = 427;
inline constexpr int none = 428;
} // namespace showmode

// The show mode an attribute's name and value layers give.
int showModeOf(const attribute& a);
// The layer an attribute's value is drawn on: its value layer, else its kind's default layer,
// else 1 for a "pin" and 13 for the rest.
int currentTypeOf(const attribute& a);
// The name and value layers a show mode gives from the present ones.
void layersForShowMode(int mode, int& nameLayer, int& valueLayer);

// The Type list of a property on `current`: the offered layers and the current one.
struct layerChoice {
    int layer = 0;
    std::string caption;

    bool operator==(const layerChoice&) const = default;
};
std::vector<layerChoice> typeChoices(int current);

} // namespace capture
