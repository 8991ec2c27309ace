#pragma once
// The dialogs through which items let the user edit their attributes. The dialog subsystem
// installs its runners; until one is installed every dialog answers Cancel, so an item's edit
// operations change nothing when no user interface is present.

#include <string>
#include <vector>

namespace capture {

class attribute;
class attrList;
class pageStore;
class part;
class schematic;
class schitem;

constexpr int kDialogOk = 1;
constexpr int kDialogCancel = 2;

struct itemDialogs {
    // The attribute list dialog: edits the list in place; 1 for OK.
    int (*editAttributeList)(schitem* item, pageStore* pg, attrList& list, const char* label) = nullptr;
    // The single-attribute dialog: may hand back another attribute to store; 1 for OK.
    int (*editAttribute)(attribute*& attr, schitem* item, schematic* sch, pageStore* pg) = nullptr;
    // The reference designator dialog of a placed part: edits the four values; 1 for OK.
    int (*editReference)(std::string& pkgref, std::string& gate, std::string& pkgtype,
                         const std::string& gatetype) = nullptr;
    // The optimizer parameter dialog of an optimizer part: writes the edited parameters back
    // into the part's attributes and sets `changed` when it did; 1 for OK.
    int (*editOptimizerParams)(part* p, schematic* root, pageStore* pg, bool& changed) = nullptr;
    // The duplicate-attribute dialog of a net merge: offers the distinct values of an attribute
    // and puts the chosen one in `chosen`; 1 for OK.
    int (*chooseDuplicateValue)(const std::vector<std::string>& values, const char* name, std::string& chosen,
                                schematic* sch, pageStore* pg) = nullptr;
};

// The installed runners (all null until the dialog subsystem sets them).
itemDialogs& installedItemDialogs();

} // namespace capture
