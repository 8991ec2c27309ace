#include "capture/item_strings.h"

#include "capture/string_table.h"

namespace capture {

void registerItemStrings() {
    static const bool registered = [] {
        static const resString texts[] = {
            {itemerr::invalidFormat, "Invalid format "},
            {itemerr::dataCorruption, "Internal data corruption, "},
            {itemerr::cannotFindSymbol, "Cannot find symbol:"},
            {itemerr::invalidPartFormat, "Invalid part format"},
            {itemerr::noUnknownSymbol, "Unable to find symbol for unknown symbols"},
            {itemerr::noSymbolDefinition, "No symbol definition for this part!"},
            {itemerr::badPinOffset, "Internal error: bad pin offset in junction!"},
            {itemerr::notChangeable, "Attribute value cannot be changed: "},
            {itemerr::symbolChanged, "Symbol definition changed."},
            {itemerr::noSuchPinNumber, "Pin number does not exist on the part"},
            {itemerr::refdesWithSpaces, "Reference designators can not have spaces in them"},
            {itemerr::symbolTypesChanged, "Symbol type(s) have changed.  Fixup was done"},
            {28801, "%s   PartName: %s"},
        };
        addResStrings(texts);
        return true;
    }();
    (void)registered;
}

} // namespace capture
