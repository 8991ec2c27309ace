/*
 * Keeps the numbered texts of library loading and editing, and one process-wide log of the reports
 * raised with them. Each entry point that needs a text first makes sure the table is registered,
 * so callers have no setup call to remember. Reports and warnings go through logErrHandler into
 * the shared log under its mutex, and takeLibraryReports later empties that log in one step.
 * messageText builds a text without logging it, and checkLibraryName is an independent check that
 * only returns a code.
 */
#include "capture/lib_messages.h"

#include "capture/name_checks.h"
#include "capture/string_table.h"

#include <cstring>
#include <mutex>

namespace capture {

namespace {

// Codes are the lookup keys, so two entries may carry the same text and still be told apart: 1019
// and 1022 both read "Invalid gate ". Many texts end in a blank or a colon because a detail such
// as a name or path follows them. Those with %s are formats for messageText; 1015 takes three
// values, in the order package, parenthesised part, line.
constexpr resString kLibraryTexts[] = {
    {1001, "Unable to read base part from current library: "},
    {1002, "Backup failed"},
    {1003, "Invalid entry in index subsection in library file: "},
    {1004, "Invalid pin name "},
    {1006, "Package AKO definition readin error: "},
    {1007, "Cannot open file with symbol data:"},
    {1010, "Duplicate gate name: "},
    {1012, "Warning:  duplicate pinumber "},
    {1013, "Package type is already in the list"},
    {1014, "reading package %s"},
    {1015, "reading package %s (%s); line: %s"},
    {1017, "File already exists"},
    {1018, "File initialization error reading package"},
    {1019, "Invalid gate "},
    {1020, "header"},
    {1021, "Invalid format: "},
    {1022, "Invalid gate "},
    {1023, "Invalid gate type "},
    {1024, "Invalid package type "},
    {1026, "Error loading library. Check if configured twice. "},
    {1027, "Library not found: "},
    {1028, "Unable to open library"},
    {1031, "Unable to back up the old library: written to: "},
    {1032, "Error reading block:  Blocks cannot be AKO."},
    {1033, "Cannot open file: "},
    {1034, "Cannot open file for writing "},
    {1035, "No default package type "},
    {1036, "No file name "},
    {1037, "No gates defined for this package type"},
    {1038, "No index "},
    {1041, "No package AKO definition found: "},
    {1043, "Part not found"},
    {1044, "No such pin "},
    {1045, "Not new "},
    {1047, "Error during package readin."},
    {1048, "Missing gate type in pin out section"},
    {1049, "Error reading gate types"},
    {1050, "Error during symbol readin. See Current Errors  "},
    {1051, "Cannot read index subsection in library file: "},
    {1053, "Error reading @type subsection"},
    {1054, "Cannot read version in library file: "},
    {1055, "Unexpected end of file, reading "},
    {1073, "Duplicate pin name:"},
    {1074, "Pin names are not consistent between package types."},
    {1075, "Pin exists in more than one swap entry:"},
    {1076, "Invalid swap entry:"},
    {1077, "AKO packages can not be modified."},
    {1078, "Invalid pin number:"},
    {1079, "No such package type for this package:"},
    {1081, "Incomplete pin definition(s) for package type: "},
    {1100, "Shared pin names are not consistent between package types."},
    {1105, "Pins on the package do not match pins on corresponding symbol: "},
    {3201, "Invalid format: "},
    {3211, "Unexpected end of file, reading "},
    {3213, "Polygons not yet implemented"},
    {3214, "Filled rectangles not yet implemented"},
    {3215, "Filled circles not yet implemented"},
    {3216, "Filled polygons not yet implemented"},
    {3217, "Unknown graphics keyword"},
    {3219, "Unknown rotation: "},
    {3220, "Part not found"},
    {3225, "Base part definition not found: "},
    {3227, "File initialization error reading symbol"},
    {3228, "Error during symbol readin."},
    {3230, "Invalid symbol type"},
    {3232, "Error reading @type subsection"},
    {3234, "Error reading @graphics subsection"},
    {3235, "Error reading @pins subsection"},
    {3236, "Invalid pin type"},
    {3239, "Error reading block:  Blocks cannot be AKO."},
    {3240, "No views "},
    {3257, "Invalid pin name "},
    {3259, "Invalid pin number "},
    {3261, "AKO definition readin error: "},
    {3275, "Duplicate pin name:"},
    {3276, "Duplicate pin number: "},
    {3277, "Coincident pin connection points: "},
    {3278, "Pins not integral grids from origin or not in bbox: "},
    {3279, "Pin Name not within three grid space units of its pin : "},
    {3280, "Some pins are outside the bounding box or off the current design grid. It is good practice to "
           "keep pins within the bounding box with a consistent spacing between them"},
    {3281, "Some pin names are more than three times the current grid from its pin. It is good practice to "
           "locate pin names in close proximity to their pins"},
    {31302, "Loading Indexes for %s"},
};

// The mutex guards log.records, so each function here that hands out or fills the log holds it for
// the whole access.
struct libraryLogState {
    std::mutex mutex;
    messageLog log;
};

// A function-local static is built on first use, so a report raised during another file's static
// initialisation still finds a constructed log.
libraryLogState& libraryLogInstance() {
    static libraryLogState state;
    return state;
}

} // namespace

// call_once lets every entry point call this freely, from several threads at once: one of them
// adds the table and the others wait until it is there.
void registerLibraryStrings() {
    static std::once_flag once;
    std::call_once(once, [] { addResStrings(kLibraryTexts); });
}

// Registration comes before the lock, so the log mutex is never held while the string table is
// being filled. The final false is what sets this call apart from the warning path, which passes
// true.
void libraryReport(int code, const std::string& detail, const std::string& location) {
    registerLibraryStrings();
    libraryLogState& s = libraryLogInstance();
    std::lock_guard<std::mutex> lock(s.mutex);
    logErrHandler::report(code, detail.c_str(), location.c_str(), -1, 0, 0, &s.log, false);
}

// Takes no lock itself, since libraryWarningText does. The empty fill list means a placeholder in
// the text would vanish. The added blank comes on top of one already ending the text: code 1012
// with detail "7" gives "Warning:  duplicate pinumber  7".
void libraryWarning(int code, const std::string& detail) {
    libraryWarningText(code, messageText(code, {}) + " " + detail);
}

void libraryWarningText(int code, const std::string& text) {
    registerLibraryStrings();
    libraryLogState& s = libraryLogInstance();
    std::lock_guard<std::mutex> lock(s.mutex);
    logErrHandler::reportText(code, text, "", -1, 0, 0, &s.log, true);
}

// Swapping with an empty vector hands over the records and clears the log under the same lock, so
// no report is returned twice or lost between reading and clearing.
std::vector<logRecord> takeLibraryReports() {
    libraryLogState& s = libraryLogInstance();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<logRecord> out;
    out.swap(s.log.records);
    return out;
}

// Fills placeholders strictly from left to right: 1015 with {"A", "B", "C"} gives "reading package
// A (B); line: C". Surplus values are ignored, and a placeholder without a value leaves nothing
// behind.
std::string messageText(int id, std::initializer_list<std::string> fill) {
    registerLibraryStrings();
    const std::string format = resText(id);
    std::string out;
    auto next = fill.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        // %s, %c and %d are treated alike because the values are already strings. A '%' at the end
        // of the text or before another letter is copied unchanged.
        if (format[i] == '%' && i + 1 < format.size() && std::strchr("scd", format[i + 1])) {
            if (next != fill.end())
                out += *next++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// Returns 0 for an acceptable name. The symbol rules come first and their code wins; ':' and ';'
// are refused on top of them, so a library name is held to a stricter rule than a symbol name.
int checkLibraryName(const char* name) {
    if (const int code = checkSymbolName(name))
        return code;
    for (const char* p = name; *p; ++p)
        if (*p == ':' || *p == ';')
            return libmsg::nameNotAllowed;
    return 0;
}

} // namespace capture
