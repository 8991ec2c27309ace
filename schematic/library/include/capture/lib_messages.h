#pragma once
// The message numbers of the library code (1001-1112, and the 3200 range of the symbol texts),
// and the reports it makes: every load, save and definition error goes to the application's
// error handler as a record with the message number, its text with a detail appended after a
// blank, and the library file as location.

#include "capture/message_log.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace capture::libmsg {

// Library files, index entries and package definitions.
constexpr int baseNotReadable = 1001;       // "Unable to read base part from current library: "
constexpr int backupFailed = 1002;          // "Backup failed"
constexpr int invalidIndexEntry = 1003;     // "Invalid entry in index subsection in library file: "
constexpr int invalidPinName = 1004;        // "Invalid pin name "
constexpr int packageAkoReadin = 1006;      // "Package AKO definition readin error: "
constexpr int cannotOpenSymbolData = 1007;  // "Cannot open file with symbol data:"
constexpr int duplicateGateName = 1010;     // "Duplicate gate name: "
constexpr int duplicatePackagePin = 1012;   // "Warning:  duplicate pinumber "
constexpr int packageTypeListed = 1013;     // "Package type is already in the list"
constexpr int readingPackage = 1014;        // "reading package %s"
constexpr int readingPackageLine = 1015;    // "reading package %s (%s); line: %s"
constexpr int fileExists = 1017;            // "File already exists"
constexpr int packageFileInit = 1018;       // "File initialization error reading package"
constexpr int invalidGateIndex = 1019;      // "Invalid gate "
constexpr int headerWord = 1020;            // "header"
constexpr int invalidFormat = 1021;         // "Invalid format: "
constexpr int invalidGate = 1022;           // "Invalid gate "
constexpr int invalidGateType = 1023;       // "Invalid gate type "
constexpr int invalidPackageType = 1024;    // "Invalid package type "
constexpr int errorLoadingLibrary = 1026;   // "Error loading library. Check if configured twice. "
constexpr int libraryNotFound = 1027;       // "Library not found: "
constexpr int cannotOpenLibrary = 1028;     // "Unable to open library"
constexpr int backupWrittenTo = 1031;       // "Unable to back up the old library: written to: "
constexpr int blockCannotBeAko = 1032;      // "Error reading block:  Blocks cannot be AKO."
constexpr int cannotOpenFile = 1033;        // "Cannot open file: "
constexpr int cannotWrite = 1034;           // "Cannot open file for writing "
constexpr int noDefaultPackageType = 1035;  // "No default package type "
constexpr int noFileName = 1036;            // "No file name "
constexpr int noGatesDefined = 1037;        // "No gates defined for this package type"
constexpr int noIndex = 1038;               // "No index "
constexpr int noPackageAko = 1041;          // "No package AKO definition found: "
constexpr int partNotFound = 1043;          // "Part not found"
constexpr int noSuchPin = 1044;             // "No such pin "
constexpr int notNew = 1045;                // "Not new "
constexpr int packageReadin = 1047;         // "Error during package readin."
constexpr int missingGateType = 1048;       // "Missing gate type in pin out section"
constexpr int errorReadingGateTypes = 1049; // "Error reading gate types"
constexpr int symbolReadin = 1050;          // "Error during symbol readin. See Current Errors  "
constexpr int cannotReadIndex = 1051;       // "Cannot read index subsection in library file: "
constexpr int errorReadingTypes = 1053;     // "Error reading @type subsection"
constexpr int cannotReadVersion = 1054;     // "Cannot read version in library file: "
constexpr int unexpectedEnd = 1055;         // "Unexpected end of file, reading "
constexpr int duplicatePinName = 1073;      // "Duplicate pin name:"
constexpr int pinNamesInconsistent = 1074;  // "Pin names are not consistent between package types."
constexpr int pinInTwoSwaps = 1075;         // "Pin exists in more than one swap entry:"
constexpr int invalidSwap = 1076;           // "Invalid swap entry:"
constexpr int akoNotModifiable = 1077;      // "AKO packages can not be modified."
constexpr int invalidPinNumber = 1078;      // "Invalid pin number:"
constexpr int noSuchPackageType = 1079;     // "No such package type for this package:"
constexpr int incompletePins = 1081;        // "Incomplete pin definition(s) for package type: "
constexpr int sharedInconsistent = 1100;    // "Shared pin names are not consistent between package types."
constexpr int symbolPinsDiffer = 1105;      // "Pins on the package do not match pins on corresponding symbol: "
// Names that cannot stand in an index line (blanks, commas, ':' and ';'); the foundation's
// name check owns the number and its text.
constexpr int nameNotAllowed = 1212;        // "Spaces and commas are not allowed in symbol or package names"
constexpr int noName = 1213;                // "No name specified"

// Symbol definitions.
constexpr int symInvalidFormat = 3201;      // "Invalid format: "
constexpr int symUnexpectedEnd = 3211;      // "Unexpected end of file, reading "
constexpr int polygonsUnsupported = 3213;   // "Polygons not yet implemented"
constexpr int filledRectUnsupported = 3214; // "Filled rectangles not yet implemented"
constexpr int filledCircleUnsupported = 3215; // "Filled circles not yet implemented"
constexpr int filledPolyUnsupported = 3216; // "Filled polygons not yet implemented"
constexpr int unknownGraphic = 3217;        // "Unknown graphics keyword"
constexpr int unknownRotation = 3219;       // "Unknown rotation: "
constexpr int symbolNotFound = 3220;        // "Part not found"
constexpr int baseNotFound = 3225;          // "Base part definition not found: "
constexpr int symbolFileInit = 3227;        // "File initialization error reading symbol"
constexpr int symbolRecordBad = 3228;       // "Error during symbol readin."
constexpr int invalidSymbolType = 3230;     // "Invalid symbol type"
constexpr int errorReadingTypeLine = 3232;  // "Error reading @type subsection"
constexpr int errorReadingGraphics = 3234;  // "Error reading @graphics subsection"
constexpr int errorReadingPins = 3235;      // "Error reading @pins subsection"
constexpr int invalidPinType = 3236;        // "Invalid pin type"
constexpr int blockAko = 3239;              // "Error reading block:  Blocks cannot be AKO."
constexpr int noViews = 3240;               // "No views "
constexpr int symInvalidPinName = 3257;     // "Invalid pin name "
constexpr int symInvalidPinNumber = 3259;   // "Invalid pin number "
constexpr int akoReadin = 3261;             // "AKO definition readin error: "
constexpr int dupPinName = 3275;            // "Duplicate pin name:"
constexpr int dupPinNumber = 3276;          // "Duplicate pin number: "
constexpr int coincidentPins = 3277;        // "Coincident pin connection points: "
constexpr int pinOffGrid = 3278;            // "Pins not integral grids from origin or not in bbox: "
constexpr int pinNameFar = 3279;            // "Pin Name not within three grid space units of its pin : "
constexpr int pinsOffGridNote = 3280;       // the advice shown once before the first 3278
constexpr int pinNamesFarNote = 3281;       // the advice shown once before the first 3279

// Progress text of the index cache reader.
constexpr int loadingIndexes = 31302;       // "Loading Indexes for %s"

} // namespace capture::libmsg

namespace capture {

// Registers the texts of the numbers above in the string table (once; later calls do nothing).
void registerLibraryStrings();

// The application's error handler as the library code sees it: a process-wide log that any
// thread may add to. The shell shows the records in its Messages pane; tests take them.
void libraryReport(int code, const std::string& detail, const std::string& location = {});
// The same as a warning record: the text of the code and the detail, or a text already made.
void libraryWarning(int code, const std::string& detail);
void libraryWarningText(int code, const std::string& text);
// The records reported since the last call; the log is emptied.
std::vector<logRecord> takeLibraryReports();

// The text of a message number with each "%s" (or "%c", "%d") in it replaced, in order, by
// the given texts.
std::string messageText(int id, std::initializer_list<std::string> fill);

// 0 when the text can be a definition name or alias of a library index; 1213 for an empty
// text; 1212 for a text with a blank, ',', ':' or ';', which an index line would split.
int checkLibraryName(const char* name);

} // namespace capture
