// Reading the header of a schematic file: the sections in the order they are written,
//
//   *version <major>.<minor> <page-area checksum>
//   lib "<library path>" <library checksum>       zero or more
//   u <next free item id>
//   <label pattern> <next number>                 zero or more
//   @libraries      the design's own library lines, kept verbatim     (optional)
//   @analysis       the simulation set-up, kept verbatim               (optional)
//   @kestrin        the signal-integrity settings, kept verbatim       (optional)
//   @targets        "t" lines: per-instance attribute values           (optional)
//   @attributes     "a <name>=<value>" lines                           (required)
//   @translators    attribute lines                                    (optional)
//   @setup          "<flag name> <0|1>" lines                          (optional)
//   @index          "pageloc <number> <offset> <length> <name>" lines  (required)
//   @status         revision records                                   (required)
//
// followed by the page area, whose first byte the index offsets count from. Lines that begin
// with '#' or Ctrl-Z and empty lines are skipped anywhere in the header. Section keywords are
// matched on their leading characters, ignoring case.
#include "capture/attr_list.h"
#include "capture/design_document.h"
#include "capture/document_strings.h"
#include "capture/name_checks.h"
#include "capture/named_items.h"
#include "capture/opt_param.h"
#include "capture/page.h"
#include "capture/page_loc.h"
#include "capture/page_strings.h"
#include "capture/profile_access.h"
#include "capture/sch_err_handler.h"
#include "capture/schematic.h"
#include "capture/string_table.h"
#include "capture/target_attr.h"
#include "capture/zfile.h"
#include "capture/zpath.h"
#include "header_format.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <strings.h>

namespace capture {

namespace {

// Turns the header of a schematic file into the fields of a design and works out what its revision
// records say about netlist and simulation results. The load passes one line buffer from section
// reader to section reader: each receives the line already read, consumes its own section and
// returns the first line beyond it, or null to stop the load. An absent optional section hands its
// line back untouched, so the readers must run in file order. Once the status section has fixed
// where the page area begins, the page offsets are rebased and the cross-reference file and
// libraries follow.
constexpr int kHeaderLineSize = kFileLineBuffer;

// Compares only as many characters as the keyword has, so "@translator" also accepts
// "@translators". A null line counts as no match.
bool startsWithNoCase(const char* line, const char* keyword) {
    return line && strncasecmp(line, keyword, std::strlen(keyword)) == 0;
}

// Reports a format error of a header section: 2801 with the section, the file and the line.
void reportHeaderFormat(schematic& sch, const char* section, const char* line) {
    registerDocumentStrings();
    const std::string detail = sectionDetailText(section, sch.filePath.c_str(), line);
    schematicErrorHandler().report(docerr::invalidFormat, detail.c_str(), nullptr, -1, schErrHandler::kNoPosition,
                                   schErrHandler::kNoPosition, sch.getMessageLog());
}

// The netlist setting of the design attribute, else of the configuration key of that name in
// section "NETLIST SETTING"; empty when neither gives one.
std::string netlistSetting(const schematic& sch, const char* name) {
    // A design attribute that is present but empty still wins: the configuration is not asked, and
    // the caller sees an empty setting and keeps what it had.
    if (const char* v = sch.attributeValue(name))
        return v;
    char buffer[256] = {0};
    getProfileString("NETLIST SETTING", name, "", buffer, sizeof buffer, nullptr);
    return buffer;
}

} // namespace

// One table serves both directions: readSetup looks names up in it and writeSetup writes a line
// for each entry in this order. A flag added here is therefore read and written without further
// code, but the array size in both places of its type has to grow with it.
const std::array<setupFlagName, 5>& setupFlagNames() {
    static const std::array<setupFlagName, 5> names = {{
        {"unconnectedPins", setupflag::unconnectedPins},
        {"connectViaLabel", setupflag::connectViaLabel},
        {"connectViaLocalLabels", setupflag::connectViaLocalLabels},
        {"NoStim4ExtIFPortsWarnings", setupflag::noStimulusWarnings},
        {"AutoGenStim4ExtIFPorts", setupflag::autoStimulus},
    }};
    return names;
}

// Reads the next header line into the buffer: null at the end of the file or on a read error.
static char* nextHeaderLine(schematic& sch, char* line) {
    int err = 0;
    return sch.file ? sch.file->getLine(line, kHeaderLineSize, &err) : nullptr;
}

// Makes the given path the design's open file. If that file is already open it is kept and only
// its mode is switched, so the file object and filePath stay as they are.
int schematic::openFile(const char* path, const char* mode) {
    if (!path || !*path || !mode)
        return docerr::cannotOpen;
    if (file && file->samePath(std::string(path))) {
        if (file->getMode() != mode && file->setMode(mode) != 0)
            return docerr::cannotOpen;
        return 0;
    }
    int err = 0;
    // The new file is opened into a local first, so a failed open leaves the design's current file
    // and filePath unchanged.
    auto opened = std::make_unique<zfile>(std::string(path), mode, &err);
    if (err || opened->getState() == static_cast<int>(zfileState::failed))
        return docerr::cannotOpen;
    file = std::move(opened);
    // The path is taken from the opened file rather than from the argument, so filePath holds the
    // file's own form of it.
    filePath = file->pathText();
    if (!parent)
        log.designName = filePath;
    return 0;
}

// Reads the version line, the library stamps and the "u" line with the counters after it. The
// fields are cleared first, so a file without a checksum leaves storedChecksum at 0 instead of a
// value from an earlier read.
char* schematic::readVersion(char* line) {
    pageAreaChecksum = 0;
    storedChecksum = 0;
    fileMajor = fileMinor = filePatch = 0;
    // "*version" and one blank take 9 characters; a shorter line gets an empty text, so nothing is
    // read past its end and the version parse decides.
    const char* versionText = std::strlen(line) > 9 ? line + 9 : "";
    // The page area's checksum follows the version; the open checks the area against it.
    unsigned long checksum = 0;
    // Skips the version word and takes the number after it: "*version 7.2 1234" stores 1234. A
    // number that does not fit 32 bits is ignored.
    if (std::sscanf(versionText, "%*s %lu", &checksum) == 1 && checksum <= UINT32_MAX)
        storedChecksum = static_cast<uint32_t>(checksum);
    if (!startsWithNoCase(line, "*version") ||
        !parseVersionText(versionText, &fileMajor, &fileMinor, &filePatch)) {
        reportHeaderFormat(*this, "*version", line);
        return nullptr;
    }
    // A newer major version is reported but does not stop the load; a newer minor version under
    // the same major passes without a report.
    if (fileMajor > programVersionMajor) {
        const std::string detail = versionDetailText(programVersionMajor, programVersionMinor, fileMajor, fileMinor);
        schematicErrorHandler().report(docerr::newerVersion, detail.c_str(), nullptr, -1, schErrHandler::kNoPosition,
                                       schErrHandler::kNoPosition, getMessageLog(), true);
    }
    for (;;) {
        line = nextHeaderLine(*this, line);
        if (!line) {
            reportHeaderFormat(*this, "*version", "");
            return nullptr;
        }
        // The "u" line ends the library stamps, and reaching the end of the file before it is a
        // format error. The counters that follow are read by their own class, which hands back the
        // line after them.
        if (line[0] == 'u') {
            unsigned long id = 0;
            if (std::sscanf(line + 1, "%lu", &id) != 1) {
                reportHeaderFormat(*this, "*version", line);
                return nullptr;
            }
            nextItemId = static_cast<uint32_t>(id);
            int err = 0;
            char* next = counters.read(*file, line, kHeaderLineSize, &err);
            if (!next)
                reportHeaderFormat(*this, "*version", line);
            return next;
        }
        // A library stamp: "lib "<path>" <checksum>", informational only.
        char keyword[16] = {0};
        char quoted[kHeaderLineSize] = {0};
        unsigned long stamp = 0;
        // All three fields must be present, including at least one character between the quotes.
        // The values are then dropped.
        if (std::sscanf(line, "%15s \"%1023[^\"]\" %lu", keyword, quoted, &stamp) < 3) {
            reportHeaderFormat(*this, "*version", line);
            return nullptr;
        }
    }
}

char* schematic::readLibraries(char* line) {
    if (!startsWithNoCase(line, "@libraries"))
        return line;
    // Creating the list even before a line is read keeps an empty section apart from an absent
    // one; writeLibraries writes the keyword only if the list exists.
    libraryLines.emplace();
    for (;;) {
        line = nextHeaderLine(*this, line);
        if (!line) {
            reportHeaderFormat(*this, "@libraries", "");
            return nullptr;
        }
        if (line[0] == '@')
            return line;
        libraryLines->emplace_back(line);
    }
}

// Collects "t" lines until one starts with something else. The end of the file returns null
// without a report, which load then makes against the next required section.
char* schematic::readTargets(char* line) {
    if (!startsWithNoCase(line, "@targets"))
        return line;
    // A design with a parent keeps the targets from its file in a list of its own; writeHeader
    // makes the same choice when it writes them back.
    list2p& into = parent ? ownTargets : targets;
    for (;;) {
        line = nextHeaderLine(*this, line);
        if (!line || line[0] != 't')
            return line;
        auto attr = std::make_unique<targetAttr>();
        if (attr->parseAttributeLine(line) != 0) {
            reportHeaderFormat(*this, "@targets", line);
            return nullptr;
        }
        attr->flags |= targetflag::heldByDesign;
        // The list stores a plain pointer, so the unique pointer gives the attribute up here. A
        // line that fails to parse returns earlier and its attribute is freed.
        into.append(attr.release());
    }
}

// Requires the keyword line, then stores the "a" lines in file order. The netlist settings come
// afterwards because netlistSetting looks at these attributes before the configuration.
char* schematic::readAttributes(char* line) {
    if (!startsWithNoCase(line, "@attributes")) {
        reportHeaderFormat(*this, "@attributes", line);
        return nullptr;
    }
    for (;;) {
        line = nextHeaderLine(*this, line);
        if (!line || line[0] != 'a')
            break;
        std::string name, value;
        if (!nameValueList::parseLine(line, name, value)) {
            reportHeaderFormat(*this, "@attributes", line);
            return nullptr;
        }
        attributes.emplace_back(std::move(name), std::move(value));
    }
    if (!parent) {
        const std::string format = netlistSetting(*this, "NetlistFormat");
        // An empty setting leaves the field alone, while a text other than "Hierarchical", in
        // whatever case, sets it to 0. "hierarchical" gives 1 and "flat" gives 0.
        if (!format.empty())
            netlistHierarchical = strcasecmp(format.c_str(), "Hierarchical") == 0 ? 1 : 0;
        const std::string templates = netlistSetting(*this, "UseTemplates");
        if (!templates.empty())
            templateChoice = templates;
        const std::string global = netlistSetting(*this, "MakeDotParamGlobal");
        if (!global.empty())
            paramsGlobal = strcasecmp(global.c_str(), "TRUE") == 0 ? 1 : 0;
    }
    return line;
}

// Merges the section into the translators already present instead of replacing them. The list
// reader expects a line that has already been read, so the one after the keyword is fetched first.
char* schematic::readTranslators(char* line) {
    if (!startsWithNoCase(line, "@translator"))
        return line;
    line = nextHeaderLine(*this, line);
    if (!line)
        return nullptr;
    attrList scratch;
    int32_t err = 0;
    char* next = scratch.readLines(*file, line, kHeaderLineSize, err, 0);
    if (err) {
        reportHeaderFormat(*this, "@translators", line);
        scratch.release();
        return nullptr;
    }
    for (attribute* a : scratch) {
        bool found = false;
        for (auto& [key, value] : translators) {
            // Names match regardless of case. A match replaces the value but keeps the existing
            // spelling of the name, so of two lines with the same name the later one wins.
            if (strcasecmp(key.c_str(), a->name()) == 0) {
                value = a->value();
                found = true;
                break;
            }
        }
        if (!found)
            translators.emplace_back(a->name(), a->value());
    }
    scratch.release();
    return next;
}

// Applies the flag lines to setupFlags. Flags that the section does not name keep their value, and
// a line without a name and a number, or with an unknown name, is passed over without an error.
char* schematic::readSetup(char* line) {
    if (!startsWithNoCase(line, "@setup"))
        return line;
    for (;;) {
        line = nextHeaderLine(*this, line);
        if (!line) {
            reportHeaderFormat(*this, "@setup", "");
            return nullptr;
        }
        if (line[0] == '@')
            return line;
        char name[kHeaderLineSize] = {0};
        int number = 0;
        if (std::sscanf(line, "%1023s %d", name, &number) < 2)
            continue;
        for (const setupFlagName& flag : setupFlagNames()) {
            if (strcasecmp(name, flag.name) == 0) {
                // Every number other than 0 sets the bit; 0 clears that bit alone.
                if (number)
                    setupFlags |= flag.bit;
                else
                    setupFlags &= ~flag.bit;
            }
        }
    }
}

// Builds one index entry per "pageloc" line, in file order. Offsets still count from the page area
// here, because its position is known only after the status section; load rebases them.
char* schematic::readIndex(char* line) {
    if (!startsWithNoCase(line, "@index")) {
        reportHeaderFormat(*this, "@index", line);
        return nullptr;
    }
    for (;;) {
        line = nextHeaderLine(*this, line);
        if (!line) {
            reportHeaderFormat(*this, "@index", "");
            return nullptr;
        }
        if (line[0] == '@')
            return line;
        int number = 0;
        long offset = 0;
        long length = 0;
        char name[kHeaderLineSize] = {0};
        // The name may be missing and is then empty. Otherwise it runs to the end of the line,
        // blanks included: "pageloc 2 100 40 Main Sheet" gives page 2, offset 100, length 40 and
        // "Main Sheet". The range test makes the narrowing to 32 bits below lossless.
        if (!startsWithNoCase(line, "pageloc") ||
            std::sscanf(line + 7, "%d %ld %ld %1023[^\r\n]", &number, &offset, &length, name) < 3 ||
            offset < 0 || length < 0 || offset > INT32_MAX || length > INT32_MAX) {
            reportHeaderFormat(*this, "@index", line);
            return nullptr;
        }
        pageIndex.push_back(std::make_unique<pageLoc>(number, static_cast<int32_t>(offset),
                                                      static_cast<int32_t>(length), name));
    }
}

// Reads the revision records and finds the start of the page area as it goes. The buffer's address
// is kept aside because the line pointer becomes null at the end of the file.
char* schematic::readStatus(char* line) {
    if (!startsWithNoCase(line, "@status")) {
        reportHeaderFormat(*this, "@status", line);
        return nullptr;
    }
    char* const buffer = line;
    int64_t position = 0;
    if (file->tell(&position) != 0) {
        reportHeaderFormat(*this, "@status", line);
        return nullptr;
    }
    pageAreaStart = position;
    for (;;) {
        line = nextHeaderLine(*this, buffer);
        if (!line || line[0] == '*' || line[0] == '@')
            break;
        if (file->tell(&position) != 0) {
            reportHeaderFormat(*this, "@status", line);
            return nullptr;
        }
        // Moved only after a line known to belong to the header. If the last record ends at byte
        // 530 and the next line read begins with '*', the start stays at 530 although that line
        // has already been consumed.
        pageAreaStart = position;
        auto record = std::make_unique<revRecord>();
        const int status = record->parseText(line);
        // A bad status line is reported and skipped. It still counts as header, since the start
        // has already moved past it.
        if (status == errInvalidStatusLine) {
            schematicErrorHandler().report(docerr::invalidStatusLine, line, nullptr, -1,
                                           schErrHandler::kNoPosition, schErrHandler::kNoPosition,
                                           getMessageLog(), true);
            continue;
        }
        if (status == 0)
            revisions.add(std::move(record));
    }
    if (!parent)
        deriveRevisionState();
    // The end of the file ends the section too (a design without pages): an empty line.
    if (!line) {
        buffer[0] = '\0';
        return buffer;
    }
    return line;
}

// Derives the netlist flag, the simulation result state and the modification time from the 'n',
// 's' and 'c' records. Without a record of a kind, the fields that depend on it keep their values.
void schematic::deriveRevisionState() {
    const revRecord* netlist = revisions.find('n', nullptr);
    if (netlist && netlist->number == 0)
        modifiedSinceNetlist = 0;
    const revRecord* simulation = revisions.find('s', nullptr);
    if (simulation) {
        if (simulation->number == docerr::resultsPresent)
            simResultState = 1;
        else if (simulation->number != 0)
            simResultState = 2;
        else
            simResultState = 3;
    }
    if (const revRecord* change = revisions.find('c', nullptr)) {
        int64_t resultsTime = 0;
        const std::string output = companionFileName(".out");
        if (!output.empty()) {
            zpath outPath;
            outPath.constructFromText(output);
            if (outPath.exists())
                resultsTime = outPath.modifiedTime();
        }
        // The later of the output file's time and the simulation record's time counts as the age
        // of the results. With 100 and 150 against a change at 200 the state becomes 4; a state of
        // 0 is left at 0.
        if (simulation && simulation->time > resultsTime)
            resultsTime = simulation->time;
        if (resultsTime < change->time && simResultState != 0)
            simResultState = 4;
        modificationTime = change->time;
        // A change later than the netlist overrides the 0 that may have been set above, and the
        // modification time becomes the current time instead of the change's.
        if (netlist && netlist->time < change->time) {
            modifiedSinceNetlist = 1;
            modificationTime = std::time(nullptr);
        }
    }
}

// Runs the whole read. Failures up to the page index return at once, while errors from the
// cross-reference file or the libraries are kept as the result and the remaining steps still run.
int schematic::load(const char* path) {
    optimizerPartSeen() = false;
    registerDocumentStrings();
    registerPageStrings();
    prepareDocumentDefaults();
    if (!path || !*path)
        return docerr::invalidFormat;
    if (int rc = openFile(path, "rb"))
        return rc;

    char buffer[kHeaderLineSize];
    char* line = nextHeaderLine(*this, buffer);
    if (!line) {
        reportHeaderFormat(*this, "*version", "");
        return docerr::invalidFormat;
    }
    line = readVersion(line);
    if (line)
        line = readLibraries(line);
    if (line) {
        int err = 0;
        char* next = designData(*this).analysis.readSection(*file, line, kHeaderLineSize, &err);
        if (!next) {
            const std::string detail = sectionDetailText("@analysis", filePath.c_str(), line);
            schematicErrorHandler().report(docerr::badAnalysis, detail.c_str(), nullptr, -1, schErrHandler::kNoPosition,
                                           schErrHandler::kNoPosition, getMessageLog());
            return docerr::invalidFormat;
        }
        line = next;
    }
    // Only a design without a parent reads this section.
    if (line && !parent) {
        int err = 0;
        char* next = designData(*this).si->readSection(*file, line, kHeaderLineSize, &err);
        if (!next) {
            const std::string detail = sectionDetailText("@kestrin", filePath.c_str(), line);
            schematicErrorHandler().report(docerr::badExtraction, detail.c_str(), nullptr, -1, schErrHandler::kNoPosition,
                                           schErrHandler::kNoPosition, getMessageLog(), true);
            return docerr::invalidFormat;
        }
        line = next;
    }
    // The remaining sections; a reader that meets the end of the file before "@status" leaves
    // the next required section missing, which is reported against that section.
    struct headerStep {
        char* (schematic::*reader)(char*);
        const char* missing;
    };
    // The text beside each reader is the section reported missing if that reader returns null
    // without a report of its own: a file that ends among the "t" lines is reported against
    // "@attributes".
    static constexpr headerStep kSteps[] = {
        {&schematic::readTargets, "@attributes"}, {&schematic::readAttributes, "@index"},
        {&schematic::readTranslators, "@index"},  {&schematic::readSetup, "@index"},
        {&schematic::readIndex, "@status"},       {&schematic::readStatus, "@status"},
    };
    for (const headerStep& step : kSteps) {
        if (!line)
            break;
        // Comparing the number of log records before and after tells whether the reader has
        // already reported its failure, so one fault is not reported twice.
        const size_t reportsBefore = getMessageLog()->records.size();
        line = (this->*step.reader)(line);
        if (!line && getMessageLog()->records.size() == reportsBefore)
            reportHeaderFormat(*this, step.missing, "");
    }
    if (!line)
        return docerr::invalidFormat;

    // A header line longer than the readers take was read cut: said, not left for a save to
    // write back unremarked.
    if (file->linesCut() != 0) {
        char detail[1200];
        std::snprintf(detail, sizeof detail, "a header line longer than %zu characters was read cut in %s: %.80s...",
                      kLongestFileLine, filePath.c_str(), file->lastCutLine().c_str());
        schematicErrorHandler().report(docerr::invalidFormat, detail, nullptr, -1, schErrHandler::kNoPosition,
                                       schErrHandler::kNoPosition, getMessageLog(), true);
    }
    // An index offset that the page-area start would carry past what an entry holds names no
    // place in the file: the index is damaged.
    if (pageAreaStart > INT32_MAX ||
        !rebasePageLocs(pageIndex, static_cast<int32_t>(pageAreaStart), file.get())) {
        // Finds the first entry that does not fit, for the report. With the page area at 1000, an
        // offset of 2147483000 would pass the 32-bit limit of 2147483647.
        for (const auto& entry : pageIndex)
            if (entry->offset > INT32_MAX - pageAreaStart) {
                const std::string text = "pageloc " + std::to_string(entry->number) + " " +
                                         std::to_string(entry->offset) + " " + std::to_string(entry->length) +
                                         " " + entry->name;
                reportHeaderFormat(*this, "@index", text.c_str());
                break;
            }
        return docerr::invalidFormat;
    }
    checkPageArea();
    stateBits |= stateReadFromFile;
    // Records the size, times and checksum of the file just read, which fileChangedOnDisk later
    // compares before page offsets are relied on.
    rememberDiskState();

    int result = 0;
    designDocumentData& data = designData(*this);
    if (!parent) {
        // A design that was never packaged has no cross-reference file: that is not an error.
        zpath xrefPath;
        xrefPath.constructFromText(companionFileName(".xrf"));
        const int rc = data.xref->load(xrefPath, fileMajor < 7);
        if (rc != docerr::noXrefFile)
            result = rc;
        // Files below major version 7 hold target paths in the old form, so each target is
        // converted after the cross-reference file has been loaded.
        if (fileMajor < 7)
            for (list2pNode* n = targets.head; n; n = n->next)
                static_cast<targetAttr*>(n->item)->convertOldPath();
    }
    const int libraries = openListedLibraries();
    // The first error is the one returned; a library error does not replace one from the
    // cross-reference file.
    if (!result)
        result = libraries;
    setHierarchySeparator();
    return result;
}

} // namespace capture
