#pragma once
// The message numbers of the attribute, text, option and check dialogs, registered with the
// string table the first time any of these dialogs is built (`registerOptionMessages`).

#include <string>

namespace capture {

namespace optmsg {
inline constexpr int nestedDialog = 24601;    // "Nested dialog must be closed before you can do this."
inline constexpr int specifyName = 24602;     // "Please specify a name"
inline constexpr int equalSigns = 24603;      // "Attribute names can not have equal signs (=) in them."
inline constexpr int notChangeable = 24604;   // "This attribute is not changeable from the schematic editor"
inline constexpr int onlyAnnotatedChange = 24605;
inline constexpr int noAddInInstance = 24606;
inline constexpr int systemHidden = 24607;
inline constexpr int onlyAnnotatedDelete = 24608;
inline constexpr int specifyValue = 24609;    // "Please specify a Value"
inline constexpr int invalidName = 24610;     // "Invalid name"
inline constexpr int layerOverride = 24612;   // predefined attribute on another layer
inline constexpr int layerSystem = 24613;     // user attribute on a system layer
inline constexpr int noSuchAttribute = 24614; // "There is no attribute of that name in the list"
inline constexpr int akoAttribute = 24615;    // "This is an AKO attribute and can be overridden, but not deleted"
inline constexpr int specifyText = 24616;     // "You must specify text.  To delete text, use Edit/Delete"
inline constexpr int greaterThanZero = 24617; // "Must be greater than 0"
inline constexpr int limitEntries = 24618;    // "You must limit your entries to values no greater than "
inline constexpr int gridPositive = 24619;    // "Please enter a grid size greater than 0"
inline constexpr int appendPageNumber = 24620;
inline constexpr int saveChanges = 24621;     // "Save changes to current attribute?"
inline constexpr int noSuchString = 24622;    // "No such string in resource."
inline constexpr int nameTooLong = 24623;     // names longer than the file format takes
inline constexpr int attributeExists = 24624; // a new attribute whose name is in the list
inline constexpr int notANumber = 24625;      // a length that is not a number
} // namespace optmsg

// The texts appended to a refused value and the captions of the questions.
inline constexpr const char* kChangeOrContinue = ".  Change attribute or press OK in dialog to continue";
inline constexpr const char* kSaveCaption = "Save";
inline constexpr const char* kChangeAttributesCaption = "Change Attributes";

void registerOptionMessages();

// Checks a typed attribute name: empty (reported with `emptyMessage`), holding "=", or longer
// than the file format takes is reported; true when the name may be used.
bool acceptAttributeName(const std::string& name, int emptyMessage);

} // namespace capture
