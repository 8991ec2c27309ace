/*
 * Registers the message texts for the error codes that item and marker code reports, so that a
 * code can later be turned into words. The primitives' texts go in first, then one table of code
 * and text pairs is handed to the string table. Calling the function again is harmless and cheap,
 * so any code that needs the texts may call it without knowing whether another caller already has.
 */
#include "capture/item_strings.h"

#include "capture/marker.h"
#include "capture/primitive_strings.h"
#include "capture/string_table.h"

namespace capture {

void registerItemStrings() {
    // The initializer of a function-local static runs once, even when several threads arrive
    // together; later calls find it done and return. Nothing reached from the lambda may call
    // registerItemStrings again, since re-entering an initialization in progress is undefined.
    static const bool registered = [] {
        // The items' readers hand on the codes of the primitives they are built from.
        registerPrimitiveStrings();
        // Static, so the table outlives the lambda. Several texts end in a colon or a blank so
        // that a detail can follow them, and those with %s need matching string arguments when
        // formatted; keep both when rewording.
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
            {itemerr::oddJunction, "Odd number of connections in junction specification, line: "},
            {itemerr::invalidConnection, "Invalid connection(s) occured during readin. Connection deleted."},
            {itemerr::invalidCopperFormat, "Invalid wire or segment format"},
            {itemerr::pinNotFound, "Pin not found: "},
            {itemerr::reconnecting, "Reconnecting due to possible pin change(s): "},
            {itemerr::emptyCopper, "Wire or bus contains no segments - ignoring"},
            {itemerr::pinMoved, "Pin has moved: "},
            {itemerr::pinRenamed, "Pin name has changed:"},
            {itemerr::obsoleteBusKept, "Internal warning:  not deleting obsolete bus"},
            {itemerr::instanceEditRefused, "This operation not allowed while editing an instance"},
            {itemerr::labeledWiresMerged, "Labeled wires merged."},
            {itemerr::resultingLabel, "Label: %s - selected as resulting label."},
            {itemerr::unusedLabel, "Label: %s - not used."},
            {itemerr::labelInUse, "This label is already in use on the page"},
            {itemerr::wireLabelManySignals, "This label specifies more than one signal for a wire"},
            {itemerr::wireNotInBus, "Wire not in bus's list of signals"},
            {itemerr::badBusLabel, "Acceptable bus labels must be A[0-5] or CLK,CLKA,CLKD"},
            {itemerr::portWidthDiffers, "Port is different width than connected bus or pin"},
            {itemerr::badWireLabel, "Bad format in wire label"},
            {probeerr::notLabelled,
             "Markers will be ignored unless wire or bus is labeled or connected to a pin."},
            {probeerr::pairMissing, "The other side of the marker pair is missing"},
            {itemerr::labelWithSpaces, "Labels should not have spaces"},
            {itemerr::unlabeledPort, "Unlabeled port."},
            {28801, "%s   PartName: %s"},
        };
        // The array is passed whole, so a new row needs no count changed elsewhere.
        addResStrings(texts);
        return true;
    }();
    (void)registered;
}

} // namespace capture
