/*
 * Supplies the document's message texts, both as entries of the program's string table and as
 * functions that return a finished sentence. The texts with values that are filled here are
 * macros, so that the table entry and its filler share one format. Registration runs once per
 * program however often it is called, and the fillers work without it.
 */
#include "capture/document_strings.h"

#include "capture/string_table.h"

#include <algorithm>
#include <cstdio>

namespace capture {

namespace {

// The texts that take values; the formats stand here once, for the table and the fillers.
#define DOC_SECTION_DETAIL "in %s section in file %s, line:'%s'"
#define DOC_VERSION_DETAIL "Current version is %d.%d, schematic last modified by version %d.%d"
// The conversions of these formats must match, in number, type and order, the arguments their
// filler below passes; the format reaches snprintf as a parameter, so the compiler does not check
// them.
#define DOC_WRITE_DETAIL "to schematic file %s!"
#define DOC_LIBRARY_MISSING "Local library '%s' not found for '%s'"
#define DOC_CONVERT_QUESTION                                                                               \
    "%s was created by an earlier version of Brevane.  Conversion may be required for attributes to "    \
    "display at correct positions.  Convert?"

template <class... Args>
std::string formatDocumentText(size_t room, const char* format, Args... args) {
    // The string serves as the snprintf buffer, so room counts the terminating NUL and must be at
    // least 1.
    std::string out(room, '\0');
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::snprintf(out.data(), out.size(), format, args...);
#pragma GCC diagnostic pop
    // snprintf returns the length the whole text would have had, not what it wrote. With room 160
    // and a text of 200 characters, n is 200 and the result keeps 159; a negative n, a formatting
    // error, gives an empty string.
    out.resize(n < 0 ? 0 : std::min(static_cast<size_t>(n), room - 1));
    return out;
}

} // namespace

// Null arguments become empty strings, since passing null for %s is undefined. A text longer than
// 4095 characters loses its end, the quoted line first.
std::string sectionDetailText(const char* section, const char* file, const char* line) {
    return formatDocumentText(4096, DOC_SECTION_DETAIL, section ? section : "", file ? file : "", line ? line : "");
}

// The first pair is the program's version, the second the one read from the file; swapping them
// still compiles and tells the user the opposite.
std::string versionDetailText(int major, int minor, int fileMajor, int fileMinor) {
    return formatDocumentText(160, DOC_VERSION_DETAIL, major, minor, fileMajor, fileMinor);
}

std::string writeDetailText(const char* file) {
    return formatDocumentText(2048, DOC_WRITE_DETAIL, file ? file : "");
}

std::string localLibraryMissingText(const char* library, const char* design) {
    return formatDocumentText(4096, DOC_LIBRARY_MISSING, library ? library : "", design ? design : "");
}

std::string convertQuestionText(const char* file) {
    return formatDocumentText(2048, DOC_CONVERT_QUESTION, file ? file : "");
}

void registerDocumentStrings() {
    // The initializer of a function-local static runs once, even when several threads arrive
    // together, so later calls add nothing to the table.
    static const bool registered = [] {
        // Static storage keeps the array alive after the call, whatever addResStrings holds on to.
        // Entries with conversions are stored unfilled, and whoever fetches one has to supply the
        // values.
        static const resString texts[] = {
            {docerr::fileInUse, "The file is being used by another application "},
            {docerr::invalidFormat, "Invalid format "},
            {docerr::fileExists, "Unable to open file"},
            {docerr::cannotWrite, "Cannot open file for writing "},
            {docerr::noDocument, "Internal data corruption, "},
            {docerr::cannotOpen, "Cannot open file: "},
            {docerr::backupFailed, "Unable to back up the old schematic: schematic written to file: "},
            {docerr::newerVersion, "This schematic was created with a newer version of Brevane."},
            {docerr::pageDoesNotExist, "Page does not exist"},
            {docerr::badAnalysis, "Analysis section: Improper format or missing"},
            {docerr::invalidStatusLine, "Invalid status line"},
            {docerr::noTempFile, "Cannot open temporary file!"},
            {docerr::noTempPageFile, "Cannot open temporary page file!"},
            {docerr::noXrefFile, "No XRF file found"},
            {docerr::noXrefEntry, "No entry in XRF file"},
            {docerr::badXrefLine, "Invalid XRF format"},
            {docerr::pinsOfOneGate, "Only pins in the same gate may be swapped"},
            {docerr::badExtraction, "Incorrect setting(s) for parasitic extraction, using default(s)"},
            {docerr::conversionFailed, "Errors occurred during conversion.  Conversion not done."},
            {docerr::symbolChanged, "Symbol definition changed."},
            {docerr::definitionInEdit, "Cannot edit an instance while the definition is being modified"},
            {docerr::versionDetail, DOC_VERSION_DETAIL},
            {docerr::sectionDetail, DOC_SECTION_DETAIL},
            {docerr::writeDetail, DOC_WRITE_DETAIL},
            {docerr::localLibraryMissing, DOC_LIBRARY_MISSING},
            {docerr::ercWarning, "ERC Warning:"},
            {docerr::damagedFile, "The schematic file is damaged: "},
            {docerr::damageKept, "Saved with the damage still marked: "},
            {doctext::convertQuestion, DOC_CONVERT_QUESTION},
            {doctext::checking, "Checking..."},
            {doctext::checkingPage, "Checking page %d of %d"},
            {doctext::checkWarnings, "Check the warnings before saving conversion changes."},
            {doctext::relocated, "%d attributes relocated."},
            {doctext::aborted, "Conversion aborted.  No changes were made."},
            {doctext::complete,
             "Conversion complete.  Changes will be made permanent the next time the schematic is saved."},
        };
        addResStrings(texts);
        return true;
    }();
    (void)registered;
}

} // namespace capture

#undef DOC_SECTION_DETAIL
#undef DOC_VERSION_DETAIL
#undef DOC_WRITE_DETAIL
#undef DOC_LIBRARY_MISSING
#undef DOC_CONVERT_QUESTION
