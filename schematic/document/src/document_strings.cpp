#include "capture/document_strings.h"

#include "capture/string_table.h"

namespace capture {

void registerDocumentStrings() {
    static const bool registered = [] {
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
            {docerr::noXrefFile, "Cross reference file not found"},
            {docerr::noXrefEntry, "No entry in XRF file"},
            {docerr::badXrefLine, "Invalid line in XRF file"},
            {docerr::badExtraction, "Incorrect setting(s) for parasitic extraction, using default(s)"},
            {docerr::conversionFailed, "Errors occurred during conversion.  Conversion not done."},
            {docerr::symbolChanged, "Symbol definition changed."},
            {docerr::definitionInEdit, "Cannot edit an instance while the definition is being modified"},
            {docerr::versionDetail, "Current version is %d.%d, schematic last modified by version %d.%d"},
            {docerr::sectionDetail, "in %s section in file %s, line:'%s'"},
            {docerr::writeDetail, "to schematic file %s!"},
            {docerr::localLibraryMissing, "Local library '%s' not found for '%s'"},
            {docerr::ercWarning, "ERC Warning:"},
            {doctext::convertQuestion, "%s was created by an earlier version of Brevane.  Conversion may be "
                                       "required for attributes to display at correct positions.  Convert?"},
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
