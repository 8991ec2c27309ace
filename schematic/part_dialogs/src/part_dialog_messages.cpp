/*
 * Holds the texts of the part and pin dialogs and adds them to the program's string table, from
 * which resText() and the error reporter fetch them by id. Registration has to come before the
 * first lookup, so the dialog constructors and the command setup both call it, and repeated calls
 * add nothing.
 */
#include "capture/part_dialogs/part_dialog_messages.h"

#include "capture/string_table.h"

namespace capture::partdlgmsg {

namespace {

// One text for each id. The texts for valid gates, duplicate pin numbers and duplicate pin names
// end in a blank because their callers pass the detail bare; elsewhere callers put the blank in
// front of it. The range in pinSizeRange repeats the limits tested in mgrChgP::apply(), so the two
// have to change together.
const resString texts[] = {
    {nameMissing, "Please specify a name"},
    {existsInTarget, "This symbol name or alias appears previously in the current library"},
    {changeOrContinue, ".  Change new name or press OK in dialog to continue."},
    {noSymbolName, "Symbol name not specified"},
    {akoBase, "This is an AKO base part.  Press Delete in dialog to continue"},
    {libraryLabel, "Library: %s"},
    {newLibrary, "<new>"},
    {removePackageTitle, "Remove Package Definition"},
    {importPackageTitle, "Import Package Definition"},
    {exportPackageTitle, "Export Package Definition"},
    {copyPackageTitle, "Copy Package Definition"},
    {pkgNameLabel, "Pkg Name:"},
    {newPkgNameLabel, "New Pkg Name:"},
    {existingPkgNameLabel, "Existing Pkg Name:"},
    {anError, "An error occured"},
    {symbolReadFailed, "Symbol read failed"},
    {techSmt, "SMT"},
    {techThru, "THRU"},
    {techAll, "ALL"},
    {fullList, "Full List"},
    {partialList, "Partial List - %s"},
    {akoBaseImport, "A symbol with this name is an AKO base part: Continue?"},
    {akoBaseCaption, "AKO Base Part"},
    {exporting, "Exporting..."},
    {exportDone, "Export complete. "},
    {configureQuestion, "Add to list of Brevane' configured libraries?"},
    {configureCaption, "Configure"},
    {13069, "The AKO name cannot be the same as the part name"},
    {779, "NimbCapture cannot start a new empty library. You must define a new part to start a new library. "
          "If you cancel the creation of this part, the new library will not be created. OK to cancel the "
          "creation of the new part and the new library?"},
    {567, "<none>"},
    {28470, "Other packages derive from this package: remove them or give them another base first"},
    {483, "<empty>"},
    {pinNameRequired, "Pin name is required"},
    {missingPackageType, "Missing package type"},
    {commaInPinNumber, "Commas are not allowed in pin numbers"},
    {validGates, "Valid gates are: "},
    {editGateTypesFirst, "Gate name not recognized.\nEdit gate types first."},
    {duplicatePinNumber, "Warning:  duplicate pinumber "},
    {duplicatePinName, "Duplicate pin name "},
    {pinSizeRange, "The size must be a whole number from 1 to 1000"},
    {13043, "Pin name is required"},
};

} // namespace

void registerPartDialogStrings() {
    // A local static is initialised once, even with several threads. The comma expression makes
    // the call and yields the true that is stored.
    static const bool once = (addResStrings(texts), true);
    (void)once;
}

} // namespace capture::partdlgmsg
