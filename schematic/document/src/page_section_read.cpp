// Reading a page section: the header, the subsections in any order and number, the end of the
// section, and the quick scan and header scan that read only parts of it.
//
// The line right after the "*page" header and the lines the quick scan skips are read raw;
// every other line cooked (comment, Ctrl-Z and empty lines skipped, line ends stripped). Line
// buffers are 1024 characters, name tokens at most 100.
#include "capture/attr_list.h"
#include "capture/document_strings.h"
#include "capture/liblist.h"
#include "capture/message_log.h"
#include "capture/page.h"
#include "capture/page_loc.h"
#include "capture/page_section.h"
#include "capture/page_strings.h"
#include "capture/picture.h"
#include "capture/refused_lines.h"
#include "capture/sch_graph.h"
#include "capture/schematic.h"
#include "capture/schitem.h"
#include "capture/zfile.h"
#include "capture/zpath.h"
#include "page_read_support.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>

namespace capture {

namespace {

// Reads the text of a page into its item lists and finds where page sections lie in a file. load
// parses the header, then gives each subsection to its own reader; a reader hands back the first
// line it did not take, which decides the next subsection, and afterwards the items are connected
// and the end of the section is checked. loadPartsAndPorts walks the same text for just two kinds
// of subsection. readPageHeaderAt and pageTextInPlace build no items and work on file positions
// alone.
constexpr int kSectionLineSize = kFileLineBuffer;

// The subsection a keyword line opens.
enum class subsection { none, parts, ports, conn, junction, graphics, text, attributes };

struct keywordRow {
    const char* keyword;
    subsection kind;
};

// Rows are matched by prefix, and no keyword here is a prefix of another, so the order of the rows
// does not matter. A new keyword that begins with an existing one would have to stand before it.
constexpr keywordRow kSubsectionKeywords[] = {
    {"@parts", subsection::parts},           {"@ports", subsection::ports},       {"@conn", subsection::conn},
    {"@junction", subsection::junction},     {"@graphics", subsection::graphics}, {"@text", subsection::text},
    {"@attributes", subsection::attributes},
};

subsection subsectionOf(const char* line) {
    for (const keywordRow& r : kSubsectionKeywords)
        if (beginsWithKeyword(line, r.keyword))
            return r.kind;
    return subsection::none;
}

messageLog* logOf(const page& pg) {
    return pg.owner ? pg.owner->getMessageLog() : nullptr;
}

const char* locationOf(const page& pg) {
    return pg.owner ? pg.owner->instanceLocation() : nullptr;
}

// A report without a position, its extra text formatted.
void reportPageText(const page& pg, int code, const char* format, ...) __attribute__((format(printf, 3, 4)));
void reportPageText(const page& pg, int code, const char* format, ...) {
    registerPageStrings();
    // Room for a full line plus the wording around it: with 1024-character lines this is 2176.
    // Longer text is cut by vsnprintf.
    char extra[2 * kSectionLineSize + 128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(extra, sizeof extra, format, args);
    va_end(args);
    logErrHandler::report(code, extra, locationOf(pg), pg.pageNumber(), 0, 0, logOf(pg), false);
}

// Reports the attribute lines that the readers refused and read past.
void reportRefusedLines(const page& pg, const refusedLines& refused) {
    if (refused.entries.empty())
        return;
    registerPageStrings();
    for (const refusedLines::entry& e : refused.entries)
        logErrHandler::report(pageerr::invalidFormat, e.line.c_str(), locationOf(pg), pg.pageNumber(), 0, 0,
                              logOf(pg), false);
}

// The line a raw read returned, without its line end, for messages.
const char* withoutLineEnd(char* line) {
    // Without a line end strcspn gives the length of the text, so the write then only replaces the
    // terminator. The caller's buffer is changed.
    if (line)
        line[std::strcspn(line, "\r\n")] = '\0';
    return line ? line : "";
}

} // namespace

// A page line longer than the readers take would be read cut, and the rest of the page after
// it misread: the page is refused whole instead, and a save keeps its text as it is.
void reportCutLine(const page& pg, const zfile& file) {
    const std::string& start = file.lastCutLine();
    reportPageText(pg, pageerr::invalidFormat, "reading page %d, a line longer than %zu characters: %.80s...",
                   pg.pageNumber(), kLongestFileLine, start.c_str());
}

// A prefix test without regard to case, not a whole-word test: "part" accepts "PART 12" and
// "parts", but not "@parts". A null on either side gives false.
bool beginsWithKeyword(const char* line, const char* keyword) {
    return line && keyword && strncasecmp(line, keyword, std::strlen(keyword)) == 0;
}

// The end of the file ends any page. Another line does so only if the schematic has at least two
// pages and the line opens the next one; in a one-page schematic a leftover line is not an end.
int isEndOfPage(const schematic* sch, const char* line) {
    if (!line)
        return 1;
    if (!sch || sch->pageCount() < 2)
        return 0;
    return beginsWithKeyword(line, "*page") ? 1 : 0;
}

// Tells whether offset and length still frame one whole section: it must begin with a "*page" line
// and stop at the end of the file or at another "*page" line. For offset 100 and length 400, a
// file of 500 is accepted at once, while in one of 900 the line at 500 must be a page header. The
// file position is changed.
bool pageTextInPlace(zfile& file, int32_t offset, int32_t length) {
    if (offset < 0 || length <= 0 || file.seek(0, SEEK_END) != 0)
        return false;
    int64_t size = 0;
    // Added in 64 bits, since two large 32-bit values could overflow.
    if (file.tell(&size) != 0 || static_cast<int64_t>(offset) + length > size)
        return false;
    char line[kSectionLineSize];
    int err = 0;
    if (file.seek(offset, SEEK_SET) != 0 ||
        !beginsWithKeyword(file.getLine(line, sizeof line, &err, 1), "*page"))
        return false;
    if (static_cast<int64_t>(offset) + length == size)
        return true;
    return file.seek(static_cast<int64_t>(offset) + length, SEEK_SET) == 0 &&
           beginsWithKeyword(file.getLine(line, sizeof line, &err, 1), "*page");
}

// Finds the next section from the current file position on. When there is none it returns 0 with
// the outputs at 0, so a caller has to look at the length and not at the return value. A header at
// 120 followed by the next at 870 gives offset 120 and length 750.
int readPageHeaderAt(const schematic* sch, zfile& file, int* pageNumberOut, int32_t* offsetOut,
                     int32_t* lengthOut) {
    if (pageNumberOut)
        *pageNumberOut = 0;
    if (offsetOut)
        *offsetOut = 0;
    if (lengthOut)
        *lengthOut = 0;
    char line[kSectionLineSize];
    int err = 0;
    // Lines are taken raw and the comment and empty lines skipped here, so that the positions
    // taken before each line are exact.
    auto nextLineAt = [&](int64_t* before) -> char* {
        for (;;) {
            if (file.tell(before) != 0)
                return nullptr;
            char* l = file.getLine(line, sizeof line, &err, 1);
            if (!l)
                return nullptr;
            const auto first = static_cast<unsigned char>(l[0]);
            if (first == '#' || first == 0x1A || first == '\n' || first == '\r')
                continue;
            return l;
        }
    };
    int64_t before = 0;
    char* l = nullptr;
    // The condition does all the work; before ends up as the position of the header line.
    while ((l = nextLineAt(&before)) && !beginsWithKeyword(l, "*page")) {
    }
    if (!l)
        return 0;
    const int64_t sectionStart = before;
    int number = 0;
    int reserved = 0;
    int w = 0;
    int h = 0;
    char token[101] = {0};
    char versionText[100] = {0};
    // The seventh token, a version text, is accepted and otherwise ignored.
    if (std::sscanf(l, "%*s %d %d %d %d %100s %99s", &number, &reserved, &w, &h, token, versionText) >= 1 &&
        pageNumberOut)
        *pageNumberOut = number;
    // With a single page the section runs to the end of the file, even across a line that begins
    // with "*page".
    const bool onePage = !sch || sch->pageCount() < 2;
    int64_t end = 0;
    while ((l = nextLineAt(&end))) {
        if (!onePage && beginsWithKeyword(l, "*page"))
            break;
    }
    // Only reached at the end of the file, where the end position is asked for again. If that
    // fails, the section gets length 0.
    if (!l && file.tell(&end) != 0)
        end = sectionStart;
    if (offsetOut)
        *offsetOut = static_cast<int32_t>(sectionStart);
    if (lengthOut)
        *lengthOut = static_cast<int32_t>(end - sectionStart);
    // Leaves the file at the start of the next section, so that repeated calls go from page to
    // page.
    return file.seek(end, SEEK_SET);
}

char* page::readConnSection(zfile& file, char* line, int size, int* error) {
    // The wires and buses, each with its segments, up to the next subsection.
    *error = 0;
    int err = 0;
    char* l = file.getLine(line, size, &err);
    // The first letter alone decides, in lower case. readCopperItem takes all lines of one wire or
    // bus and returns the one after them.
    while (l && (l[0] == 'w' || l[0] == 'b')) {
        l = readCopperItem(file, l, size, error);
        if (*error)
            return nullptr;
    }
    return l;
}

// Takes no items: the line after the keyword is handed straight back, and load goes on with it as
// the next keyword line.
char* page::readTextSection(zfile& file, char* line, int size, int* error) {
    *error = 0;
    int err = 0;
    return file.getLine(line, size, &err);
}

char* page::readGraphicsSection(zfile& file, char* line, int size, int* error) {
    *error = 0;
    int err = 0;
    char* l = file.getLine(line, size, &err);
    while (l && l[0] != '@' && l[0] != '*') {
        char itemLetter = 0;
        char graphicLetter = 0;
        unsigned long itemId = 0;
        if (std::sscanf(l, "%c %lu %c", &itemLetter, &itemId, &graphicLetter) < 3) {
            *error = pageerr::invalidFormat;
            reportPageText(*this, *error, "reading page %d, graphics line : %s", pageNumber(), l);
            return nullptr;
        }
        auto item = std::make_unique<schGraph>();
        // readLine goes on reading into the same buffer, so the first line is copied for the
        // messages below.
        const std::string written = l;
        int status = 0;
        char* next = item->readLine(&file, l, size, &status);
        if (status != 0) {
            *error = status;
            reportPageText(*this, status, "reading page %d, graphics line : %s", pageNumber(),
                           written.c_str());
            return nullptr;
        }
        if (!item->getGraphic()) {
            // A graphic of a kind this program does not know is reported and left out.
            reportPageText(*this, pageerr::invalidFormat, "reading page %d, graphics line : %s", pageNumber(),
                           written.c_str());
        } else {
            // From here the list holds the item; one that is not released is deleted at the end of
            // the pass.
            schitem* added = item.release();
            graphics.append(added);
            stampUndoLevel(added);
        }
        l = next;
    }
    return l;
}

// A text in the design's file is read by its offset only while the file is the one the design
// read: another program that replaced or rewrote it has moved every text. Reported.
static bool designFileReplaced(const page& pg) {
    // False as well for a page whose text lies somewhere other than the design's file.
    const schematic* sch = pg.owner;
    if (!sch || !pg.location || !sch->textInDesignFile(*pg.location) ||
        !const_cast<schematic*>(sch)->fileChangedOnDisk(false))
        return false;
    reportPageText(pg, docerr::cannotOpen, "%s (changed by another program since it was read)",
                   sch->filePath.c_str());
    return true;
}

// Returns 0 only when the whole section was taken in without trouble. Missing symbols and failed
// connections leave the items on the page with readProblems set, whereas a format error, a failing
// subsection or a cut line clears the items and marks the page unread.
int page::load() {
    registerPageStrings();
    int32_t textLength = 0;
    zfile* file = nullptr;
    if (!location)
        return pageerr::noTempPageFile;
    if (designFileReplaced(*this)) {
        stateFlags = pageflag::readProblems | pageflag::unread;
        return docerr::cannotOpen;
    }
    if (int rc = location->openForRead(&textLength, &file)) {
        stateFlags = pageflag::readProblems | pageflag::unread;
        return rc;
    }
    if (textLength == 0 || !file)
        return pageerr::noTempPageFile;
    // From here on, a failure leaves a page that does not hold the section's text.
    auto failed = [this](int code) {
        stateFlags = pageflag::readProblems | pageflag::unread | pageflag::damagedText;
        return code;
    };

    // An assignment, so flags from an earlier attempt are dropped.
    stateFlags = pageflag::readIn;
    // Pictures named relative to the design are found beside it, wherever the program runs.
    std::string designFolder;
    if (owner && !owner->filePath.empty()) {
        zpath design;
        design.constructFromText(owner->filePath);
        designFolder = design.directory();
    }
    const pictureFolderScope pictures(designFolder);
    // No reader is given this object, so it has to exist before the first subsection is read; its
    // entries are examined after the loop.
    refusedLines refused;
    // The count belongs to the file and may already be above 0, so only a change during this load
    // means a cut line here.
    const uint64_t cutBefore = file->linesCut();
    char line[kSectionLineSize];
    int err = 0;
    char* l = file->getLine(line, sizeof line, &err);
    if (!l || !beginsWithKeyword(l, "*page")) {
        reportPageText(*this, pageerr::invalidFormat, "looking for \"*page\", str = %s\n", l ? l : "");
        return failed(pageerr::invalidFormat);
    }
    int headerPage = 0;
    int reserved = 0;
    int w = 0;
    int h = 0;
    char token[101] = {0};
    // All four numbers and the token are required. "*page 3 0 1100 850 iA" gives width 1100,
    // height 850, unit 'i' and 'A' as the size letter to check.
    if (std::sscanf(l, "%*s %d %d %d %d %100s", &headerPage, &reserved, &w, &h, token) < 5) {
        reportPageText(*this, pageerr::invalidFormat, " reading page %d, line: %s\n", headerPage, l);
        return failed(pageerr::invalidFormat);
    }
    headerNumber = reserved;
    width = w;
    height = h;
    unit = token[0] == 'm' ? 'm' : 'i';
    int sizeError = 0;
    // A token of one character passes its terminator, that is 0, as the size letter.
    sizeCode = checkSizeCode(token[0] ? token[1] : 0, &sizeError);

    // Collects the items that readPartSection found in the wrong kind of subsection;
    // connectAfterLoad deals with them once everything is read.
    list2p fixups;
    int result = 0;
    l = file->getLine(line, sizeof line, &err, 1);
    while (l && l[0] != '*') {
        const subsection kind = subsectionOf(l);
        const char* keyword = nullptr;
        int code = 0;
        switch (kind) {
        case subsection::parts:
            keyword = "@parts";
            l = readPartSection(*file, line, sizeof line, "part", &code, "block", &fixups);
            break;
        case subsection::ports:
            keyword = "@ports";
            l = readPartSection(*file, line, sizeof line, "port", &code, nullptr, &fixups);
            break;
        case subsection::conn:
            keyword = "@conn";
            l = readConnSection(*file, line, sizeof line, &code);
            break;
        case subsection::junction:
            keyword = "@junction";
            // readJunctionSection expects its first line already read, as readLines does for the
            // attributes; the other readers fetch theirs themselves.
            l = file->getLine(line, sizeof line, &err);
            l = l ? readJunctionSection(*file, l, sizeof line, &code) : nullptr;
            break;
        case subsection::graphics:
            keyword = "@graphics";
            l = readGraphicsSection(*file, line, sizeof line, &code);
            break;
        case subsection::text:
            keyword = "@text";
            l = readTextSection(*file, line, sizeof line, &code);
            break;
        case subsection::attributes:
            keyword = "@attributes";
            l = file->getLine(line, sizeof line, &err);
            if (l) {
                int32_t attrErr = 0;
                l = pageAttrs->readLines(*file, l, sizeof line, attrErr, 0);
                code = attrErr;
            }
            break;
        case subsection::none:
            reportPageText(*this, pageerr::invalidFormat,
                           "reading page %d, unknown subsection keyword,  line : %s\n", headerPage,
                           withoutLineEnd(l));
            // Subsections read before this one have already filled the lists, so they are emptied
            // to avoid half a page.
            clearItems();
            return failed(pageerr::invalidFormat);
        }
        // These two codes do not stop the load: the items were placed, with a substitute symbol if
        // need be, and l still holds the next line.
        if (code == pageerr::cannotFindSymbol || code == pageerr::symbolTypesChanged) {
            result = pageerr::symbolsMissing;
            stateFlags |= pageflag::readProblems;
        } else if (code != 0) {
            // Prints the buffer and not l, which a failed reader may have returned as null.
            reportPageText(*this, code, "reading page %d, %s subsection,  line : %s\n", headerPage, keyword,
                           line);
            clearItems();
            packageLibraryManager().closeFiles();
            return failed(code);
        }
    }
    reportRefusedLines(*this, refused);
    if (!refused.entries.empty())
        stateFlags |= pageflag::damagedText;
    // A line cut short need not make any reader fail, so the count is compared even when all
    // subsections were accepted.
    if (file->linesCut() != cutBefore) {
        reportCutLine(*this, *file);
        clearItems();
        packageLibraryManager().closeFiles();
        return failed(errAttributeFormat);
    }

    if (result == pageerr::symbolsMissing)
        stateFlags |= pageflag::readProblems;
    const int connected = connectAfterLoad(&fixups);
    // An earlier result is kept; a connection error is returned only if nothing else went wrong
    // before it.
    if (connected != 0 && result == 0) {
        stateFlags |= pageflag::readProblems;
        result = connected;
    }
    // readPartSection marks the page modified when a symbol has changed its type; that mark is
    // taken off again here, so reading alone does not leave such a page modified.
    if (result == pageerr::symbolsMissing)
        stateFlags &= ~pageflag::modified;

    // Unlike the failures above, this one keeps the items that were read.
    if (!isEndOfPage(owner, l)) {
        stateFlags |= pageflag::readProblems | pageflag::damagedText;
        logErrHandler::report(pageerr::invalidEndOfPage, nullptr, locationOf(*this), pageNumber(), 0, 0,
                              logOf(*this), false);
        return pageerr::invalidEndOfPage;
    }
    const int endCheck = location->checkEnd(*file, l);
    applyMarkerColours();
    packageLibraryManager().closeFiles();
    // A failed end check takes precedence over missing symbols or connection errors.
    return endCheck != 0 ? endCheck : result;
}

// The quick scan: reads the first "@parts" and the first "@ports" subsection it meets and connects
// nothing.
int page::loadPartsAndPorts() {
    registerPageStrings();
    int32_t textLength = 0;
    zfile* file = nullptr;
    if (!location)
        return pageerr::noTempPageFile;
    if (designFileReplaced(*this))
        return docerr::cannotOpen;
    if (int rc = location->openForRead(&textLength, &file))
        return rc;
    if (textLength == 0 || !file)
        return pageerr::noTempPageFile;
    // readIn is not set, so a scanned page does not pass for a loaded one.
    stateFlags = pageflag::readProblems;
    refusedLines refused;
    const uint64_t cutBefore = file->linesCut();
    char line[kSectionLineSize];
    int err = 0;
    char* l = file->getLine(line, sizeof line, &err);
    if (!l || !beginsWithKeyword(l, "*page")) {
        reportPageText(*this, pageerr::invalidFormat, "looking for \"*page\", str = %s\n", l ? l : "");
        return pageerr::invalidFormat;
    }
    int result = 0;
    bool partsRead = false;
    bool portsRead = false;
    l = file->getLine(line, sizeof line, &err, 1);
    while (l && l[0] != '*' && !(partsRead && portsRead)) {
        const subsection kind = subsectionOf(l);
        if (kind != subsection::parts && kind != subsection::ports) {
            // Item lines of other subsections match no keyword, so they are passed over one at a
            // time until a wanted subsection turns up.
            l = file->getLine(line, sizeof line, &err, 1);
            continue;
        }
        int code = 0;
        if (kind == subsection::parts) {
            partsRead = true;
            // No fixups are collected, because connectAfterLoad does not run here.
            l = readPartSection(*file, line, sizeof line, "part", &code, "block", nullptr);
        } else {
            portsRead = true;
            l = readPartSection(*file, line, sizeof line, "port", &code, nullptr, nullptr);
        }
        if (code == pageerr::cannotFindSymbol) {
            result = pageerr::symbolsMissing;
        } else if (code != 0 && code != pageerr::symbolTypesChanged) {
            reportPageText(*this, code, "reading page %d, %s subsection,  line : %s\n", 0,
                           kind == subsection::parts ? "@parts" : "@ports", line);
            clearItems();
            result = 0;
            break;
        }
    }
    packageLibraryManager().closeFiles();
    // Compared after the loop, so it also covers a scan that broke off, and it overrides the
    // result found so far.
    if (file->linesCut() != cutBefore) {
        reportCutLine(*this, *file);
        clearItems();
        return errAttributeFormat;
    }
    return result;
}

} // namespace capture
