/*
 * Registers the English texts for the message codes used in reading, editing and checking a page.
 * One call hands the shared item strings and then this table to the string table, from which code
 * such as the error handler fetches a text by its code. Repeated calls do nothing more, so a
 * caller may ask for registration whenever it is about to need the texts.
 */
#include "capture/page_strings.h"

#include "capture/item_strings.h"
#include "capture/page.h"
#include "capture/string_table.h"

namespace capture {

void registerPageStrings() {
    // Initialising a function-local static runs the lambda once, on the first call, even when
    // several threads arrive together; later calls find it already set.
    static const bool registered = [] {
        registerItemStrings();
        // The table is static so that its entries outlive the lambda, and a pointer into it stays
        // valid after registration. Some texts hold %s places, which must be filled in the order
        // they stand: noViewForPart takes the view first and then the part. schErrHandler::report
        // does not fill them, it only appends its extra text after a space, so such a message has
        // to be formatted beforehand and passed to reportText.
        static const resString texts[] = {
            {pageerr::viewPointIgnored,
             "Viewpoint will be ignored.  It must be connected to a wire or a pin"},
            {pageerr::invalidFormat, "Invalid format "},
            {pageerr::cannotOpenFile, "Unable to open file"},
            {pageerr::invalidConnection, "Invalid connection(s) occured during readin. Connection deleted."},
            {pageerr::cannotFindSymbol, "Cannot find symbol:"},
            {pageerr::invalidPartFormat, "Invalid part format"},
            {pageerr::noTempPageFile, "Unable to open temporary page file"},
            {pageerr::noUnknownSymbol, "Unable to find symbol for unknown symbols"},
            {pageerr::symbolsMissing, "One or more symbols could not be found."},
            {pageerr::markerIgnored, "Marker will be ignored.  It must be connected to a wire or a pin"},
            {pageerr::currentMarkerIgnored,
             "Current marker will be ignored (not on a 2,3 or 4 terminal Zuduzi device)."},
            {pageerr::pinNotFound, "Pin not found: "},
            {pageerr::reconnecting, "Reconnecting due to possible pin change(s): "},
            {pageerr::badPinOffset, "Internal error - invalid pin offset"},
            {pageerr::noSegments, "Wire or bus contains no segments - ignoring"},
            {pageerr::notGlobalPort, "Symbol is not a global port: "},
            {pageerr::notInterfacePort, "Symbol is not an interface port: "},
            {pageerr::pinMoved, "Pin has moved: "},
            {pageerr::pinRenamed, "Pin name has changed:"},
            {pageerr::deviceMarkerUnbound, "Device markers must connect to a pin on a part"},
            {pageerr::unknownSymbols, "Page has unknown symbols.  Replace or delete them prior to saving."},
            {pageerr::partNotFound, "Part not found "},
            {pageerr::noViewForPart, "There is no view %s for part %s"},
            {pageerr::symbolTypesChanged, "Symbol type(s) have changed.  Fixup was done"},
            {pageerr::invalidPageOffset, "Invalid Page Offset"},
            {pageerr::invalidEndOfPage, "Invalid end of page"},
            {pageerr::unreadPage, "Page could not be read; it is left as it stands in the file."},
            {pagetext::partBecamePort, "Symbol '%s' referenced by part '%s' changed from a part to port."},
            {pagetext::portBecamePart, "Symbol '%s' referenced by port '%s' changed from a port to part."},
            {pagetext::simulationOnly, "SIMULATION ONLY PAGE"},
            {ercerr::widthDiffers, "Bus is different width than connected pin or port"},
            {ercerr::errors, "ERC errors occurred"},
            {ercerr::warnings, "ERC warnings occurred"},
            {ercerr::unlabeledBus, "Unlabeled bus"},
            {ercerr::portLabelFormat, "Port label format"},
            {ercerr::unlabeledWireOnBus, "Unlabeled wire connected to a bus"},
            {ercerr::partsOverlying, "Parts possibly overlying each other"},
            {ercerr::busUnconnected, "Bus with no connections "},
            {ercerr::portUnconnected, "Port %s is not connected to anything"},
            {ercerr::wireOnMultiPin, "Wire is connected to multi-signal pin of a port or part"},
            {ercerr::singleOnMultiPin, "Single signal pin is connected to multi-signal pin of another part"},
            {ercerr::busesJoined, "Directly connecting two different buses is not supported. Ignoring connection "
                                  "between '%s' and '%s'"},
            {ercerr::signalOrder, "Bus signal order is different than port signal order.  Shorts may unexpectedly "
                                  "occur."},
        };
        // Runs after registerItemStrings, so the item strings are already in the table when the
        // page texts are added.
        addResStrings(texts);
        // The value itself carries no result; it only gives the static something to be initialised
        // with.
        return true;
    }();
    (void)registered;
}

} // namespace capture
