#pragma once
// The message numbers and texts of the part editor's library dialogs.

namespace capture::partdlgmsg {

inline constexpr int nameMissing = 1030;        // "Please specify a name"
inline constexpr int partNotFound = 3220;       // "Part not found"
inline constexpr int invalidFormat = 3201;      // "Invalid format: "
inline constexpr int duplicateInLibrary = 13013; // the chosen source row is a duplicate
inline constexpr int existsInTarget = 13014;    // "This symbol name or alias appears previously in the current library"
inline constexpr int changeOrContinue = 23805;  // ".  Change new name or press OK in dialog to continue."
inline constexpr int noSymbolName = 13015;      // "Symbol name not specified"
inline constexpr int akoBase = 13027;           // "This is an AKO base part.  Press Delete in dialog to continue"
inline constexpr int libraryLabel = 23804;      // "Library: %s"
inline constexpr int newLibrary = 23835;        // "<new>"
inline constexpr int removePackageTitle = 23859;
inline constexpr int importPackageTitle = 23860;
inline constexpr int exportPackageTitle = 23862;
inline constexpr int copyPackageTitle = 23863;
inline constexpr int pkgNameLabel = 23864;      // "Pkg Name:"
inline constexpr int newPkgNameLabel = 23865;
inline constexpr int existingPkgNameLabel = 23866;
inline constexpr int pathTooLong = 825;
inline constexpr int anError = 1;               // "An error occured"
inline constexpr int pinNameRequired = 1040;    // "Pin name is required"
inline constexpr int missingPackageType = 1042; // "Missing package type"
inline constexpr int commaInPinNumber = 1046;   // "Commas are not allowed in pin numbers"
inline constexpr int validGates = 1056;         // "Valid gates are: "
inline constexpr int editGateTypesFirst = 1060; // "Gate name not recognized.\nEdit gate types first."
inline constexpr int duplicatePinNumber = 1012; // "Warning:  duplicate pinumber "
inline constexpr int duplicatePinName = 2903;   // "Duplicate pin name "
inline constexpr int pinSizeRange = 29538;      // "The size must be a whole number from 1 to 1000"
inline constexpr int symbolReadFailed = 29320;  // "Symbol read failed"
inline constexpr int techSmt = 31291;
inline constexpr int techThru = 31292;
inline constexpr int techAll = 31293;
inline constexpr int fullList = 31295;          // "Full List"
inline constexpr int partialList = 31296;       // "Partial List - %s"
inline constexpr int akoBaseImport = 28405;     // "A symbol with this name is an AKO base part: Continue?"
inline constexpr int akoBaseCaption = 28406;    // "AKO Base Part"
inline constexpr int exporting = 29178;         // "Exporting..."
inline constexpr int exportDone = 29179;        // "Export complete. "
inline constexpr int configureQuestion = 28437; // "Add to list of Brevane' configured libraries?"
inline constexpr int configureCaption = 28436;  // "Configure"

// Adds the texts to the string table (once).
void registerPartDialogStrings();

} // namespace capture::partdlgmsg

namespace capture {
using partdlgmsg::registerPartDialogStrings;
}
