#pragma once
// Message numbers of the schematic document (its file header, saving, pages, libraries, the list
// of open designs) and their texts in the string table. The page's own numbers are in page.h.

#include <string>

namespace capture {

namespace docerr {
inline constexpr int fileInUse = 2610;           // "The file is being used by another application "
inline constexpr int emptyPath = 2801;           // an empty path is refused as a format error
inline constexpr int invalidFormat = 2801;       // "Invalid format "
inline constexpr int fileExists = 2803;          // "Unable to open file"
inline constexpr int cannotWrite = 2804;         // "Cannot open file for writing "
inline constexpr int noDocument = 2805;          // "Internal data corruption, "
inline constexpr int cannotOpen = 2808;          // "Cannot open file: "
inline constexpr int backupFailed = 2810;        // "Unable to back up the old schematic: ..."
inline constexpr int newerVersion = 2811;        // "This schematic was created with a newer version ..."
inline constexpr int pageDoesNotExist = 2820;    // "Page does not exist"
inline constexpr int badAnalysis = 2829;         // "Analysis section: Improper format or missing"
inline constexpr int invalidStatusLine = 2831;   // "Invalid status line"
inline constexpr int resultsPresent = 2832;      // a bias-point record whose results are present
inline constexpr int resultsNotFound = 2833;     // a bias-point record whose results were not found
inline constexpr int noTempFile = 2851;          // "Cannot open temporary file!"
inline constexpr int noTempPageFile = 2869;      // "Cannot open temporary page file!"
inline constexpr int cannotFindSymbol = 2814;    // "Cannot find symbol:" (the model's text)
inline constexpr int noXrefFile = 2883;          // "No XRF file found"
inline constexpr int noXrefEntry = 2884;         // "No entry in XRF file"
inline constexpr int badXrefLine = 2885;         // "Invalid XRF format"
inline constexpr int pinsOfOneGate = 2891;       // "Only pins in the same gate may be swapped"
inline constexpr int badExtraction = 2894;       // "Incorrect setting(s) for parasitic extraction, ..."
inline constexpr int conversionFailed = 2896;    // "Errors occurred during conversion.  Conversion not done."
inline constexpr int packagingUndone = 2897;     // the result of a packaging record that was undone
inline constexpr int symbolChanged = 2907;       // "Symbol definition changed."
inline constexpr int definitionInEdit = 2910;    // "Cannot edit an instance while the definition ..."
inline constexpr int versionDetail = 2928;       // "Current version is %d.%d, schematic last ..."
inline constexpr int sectionDetail = 2929;       // "in %s section in file %s, line:'%s'"
inline constexpr int writeDetail = 2930;         // "to schematic file %s!"
inline constexpr int localLibraryMissing = 2935; // "Local library '%s' not found for '%s'"
inline constexpr int ercWarning = 2453;          // "ERC Warning:" (a netlist made with warnings)
inline constexpr int damagedFile = 29214;        // "The schematic file is damaged: " (our own)
inline constexpr int damageKept = 29215;         // "Saved with the damage still marked: " (our own)
} // namespace docerr

// Texts of the conversion of old pages.
namespace doctext {
inline constexpr int convertQuestion = 28809; // "%s was created by an earlier version ... Convert?"
inline constexpr int checking = 28810;        // "Checking..."
inline constexpr int checkingPage = 28812;    // "Checking page %d of %d"
inline constexpr int checkWarnings = 28813;   // "Check the warnings before saving conversion changes."
inline constexpr int relocated = 28814;       // "%d attributes relocated."
inline constexpr int aborted = 28815;         // "Conversion aborted.  No changes were made."
inline constexpr int complete = 28816;        // "Conversion complete.  Changes will be made ..."
} // namespace doctext

// Registers the texts (once; later calls do nothing).
void registerDocumentStrings();

// The texts of the numbers that take values, filled in.
std::string sectionDetailText(const char* section, const char* file, const char* line); // 2929
std::string versionDetailText(int major, int minor, int fileMajor, int fileMinor);      // 2928
std::string writeDetailText(const char* file);                                          // 2930
std::string localLibraryMissingText(const char* library, const char* design);           // 2935
std::string convertQuestionText(const char* file);                                      // 28809

} // namespace capture
