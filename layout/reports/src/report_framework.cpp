/*
 * Runs the reports that the program's INI file defines and gives the report writers their common
 * output layer. For each chosen report, doOneReport reads its section into a column table, picks
 * the output file and calls the writer for its kind. A writer opens the file, resets the line
 * buffers, adds headings and fields, and writes finished lines into a text held in memory;
 * reportClose then hands that text to the atomic writer in one go. The state of the current report
 * lives in one static RunState, so reports run one after another and cannot be nested.
 */
#include "pcb/reports/report_framework.h"

#include "pcb/reports/report_settings.h"
#include "pcb/reports/report_writers.h"

#include "report_records.h"
#include "report_text.h"

#include "pcb/file_commands.h"
#include "pcb/host.h"
#include "pcb/launch.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/statistics.h"

#include "boarddb/args.h"
#include "boarddb/errors.h"
#include "boarddb/lang.h"
#include "platform/atomic_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace pcb::reports {

namespace fs = std::filesystem;

namespace {

// One field that an INI line can name. The name is compared exactly with upper-cased input, so it
// must be in capitals here. Width and title are the defaults used when the INI line leaves them
// out.
struct FieldRow {
    const char* name;
    int code;
    int width;
    const char* title;
};

// Offered to kind 2 and kinds 18 to 21, the component lists by their place in kKindNames. The
// codes share the numbering of kFixed: XINSERT has code 53, and row 53 there is "X INSERTION".
constexpr FieldRow kCompFields[] = {
    {"REFDES", 1, 10, "REFDES"},
    {"X", 4, 10, "XCOORD"},
    {"Y", 5, 10, "YCOORD"},
    {"XINSERT", 53, 10, "XINSERT"},
    {"YINSERT", 54, 10, "YINSERT"},
    {"ROT", 8, 8, "ROT"},
    {"PARTNAME", 2, 20, "PARTNAME"},
    {"PACKAGE", 7, 16, "PACKAGE"},
    {"COMPSIDE", 18, 12, "COMPSIDE"},
    {"UID", 48, 6, "UID"},
    {"FOOTPRINT", 6, 30, "FOOTPRINT"},
    {"GROUP", 49, 6, "GROUP"},
    {"CLUSTER", 50, 8, "CLUSTER"},
    {"MIRFOOTPRINT", 51, 16, "MIRFOOTPRINT"},
    {"INSERTORDER", 52, 12, "INSERTORDER"},
    {"UNUSEDPINS", 29, 12, "UNUSEDPINS"},
    {"VALUE", 60, 16, "VALUE"},
};
// Offered to kind 7, NETLIST.
constexpr FieldRow kNetFields[] = {
    {"NETNAME", 12, 8, "NETNAME"},
    {"NETPINS", 14, 60, "NET PINS"},
    {"ROUTEDLEN", 20, 16, "ROUTEDLENGTH"},
    {"UNROUTEDLEN", 21, 16, "UNROUTEDLENGTH"},
    {"VIAS", 19, 6, "VIAS"},
    {"CONNECTIONS", 23, 11, "CONNECTIONS"},
    {"PERCENTAGE", 24, 10, "PERCENTAGE"},
    {"COMPPINS", 13, 60, "COMP/PIN CONNECTIONS"},
    {"NETGROUP", 59, 10, "NET GROUP"},
};
constexpr FieldRow kGeneralField = {"ALTSYM", 55, 16, "ALTSYM"};

struct FixedColumn {
    int width;
    const char* title;
};
// Writers address these columns by row number, as in RptFixedFieldAdd(42, ...), so a row inserted
// or moved shifts the meaning of those calls. The assertion below checks just the count, not the
// order.
constexpr FixedColumn kFixed[] = {
    {50, ""},
    {10, "REF DES"},
    {16, "PARTTYPE"},
    {16, "NAME"},
    {12, "XCOORD"},
    {12, "YCOORD"},
    {30, "FOOTPRINT"},
    {16, "PACKAGE"},
    {8, "ROTATION"},
    {6, "AMOUNT"},
    {6, "QTY"},
    {60, "REFERENCE DESIGNATORS"},
    {8, "NETNAME"},
    {60, "COMP/PIN CONNECTIONS"},
    {60, "NET PINS"},
    {6, "ITEM"},
    {16, "PART NUMBER"},
    {40, "NET NAMES"},
    {12, "BOARDSIDE"},
    {6, "VIAS"},
    {16, "ROUTED LENGTH"},
    {16, "UNROUTED LENGTH"},
    {64, ""},
    {11, "CONNECTIONS"},
    {10, "PERCENTAGE"},
    {30, "REFERENCE DESIGNATORS"},
    {8, "DRILL"},
    {8, "TOOL"},
    {7, "PINNAME"},
    {60, "UNUSED PINS"},
    {8, "APERTURE"},
    {18, "DESCRIPTION"},
    {8, "FLASHES"},
    {8, "DRAWS"},
    {10, "COMMENTS"},
    {8, "TOOL"},
    {8, "SIZE"},
    {8, "QUANTITY"},
    {8, "FEED"},
    {8, "SPEED"},
    {8, "SYMBOL"},
    {8, "PADSTACK"},
    {22, "PADSTACK"},
    {22, "STATISTIC"},
    {22, "ENABLED"},
    {22, "TOTAL"},
    {12, "SHAPE"},
    {12, "UNUSED"},
    {12, "UID"},
    {12, "GROUP"},
    {12, "CLUSTER"},
    {12, "MIR FOOTPRT"},
    {12, "INSERT ORDER"},
    {12, "X INSERTION"},
    {12, "Y INSERTION"},
    {12, "ALT FOOTPRT"},
    {20, "FOOTPRINT"},
    {12, "NET"},
    {12, "PIN"},
    {10, "NETGROUP"},
    {16, "VALUE"},
    {25, "ENABLED/DISABLED"},
};
static_assert(std::size(kFixed) == 62);

// The position is the numeric value of the ReportKind, because reportKindOf casts the index it
// finds. The order must match that enumeration.
constexpr const char* kKindNames[] = {
    "",         "PARTLIST", "COMPLIST", "INSERTLIST", "DRILL1LIST", "TESTPTLIST",    "ALLVIALIST",
    "NETLIST",  "NET2LIST", "NET3LIST", "CONNLIST",   "RENAMELIST", "UNUSEDPINLIST", "STATISTICS",
    "TWYREN",   "TWYNET",   "TWYPART",  "TWYBACK",    "COMPSTOP",   "COMPSBOT",      "COMPTTOP",
    "COMPTBOT", "DRLAYLST", "THRULIST", "UNROULST",   "PADSTACK",   "PICKANDPLACE",
};

// Slot 0 of `columns` is a placeholder, so real columns start at 1 and their count is the size
// less one. linePos and headPos are the places where the next field or heading begins.
struct RunState {
    bool active = false;
    ReportKind kind = ReportKind::None;
    int units = 0;
    std::string title, section;
    std::vector<ReportColumn> columns = std::vector<ReportColumn>(1);
    int lineWidth = 120;
    std::string line, heading; // line width + 1 characters; '\0' ends the written text
    int linePos = 0, headPos = 0;
    // The output file: the atomic writer's staging file and the content given to it.
    std::unique_ptr<platform::AtomicFileWriter> writer;
    std::string outPath, outText;
    bool outFailed = false;
};

RunState& state() {
    static RunState s;
    return s;
}

ReportSettings gSettings;
ReportRunLog gLog;
std::function<std::time_t()> gClock;
std::string gDesignPath;
// -1 means the INI setting has not been read yet; 0 and 1 are the cached answer.
int gWrap = -1;
int gLastWritten = 0;
std::set<std::string> gCleanWarned;

std::string upper(std::string s) {
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(std::string_view s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string_view::npos)
        return {};
    const size_t b = s.find_last_not_of(" \t\r");
    return std::string(s.substr(a, b - a + 1));
}

std::string cut(std::string s, size_t n) {
    if (s.size() > n)
        s.resize(n);
    return s;
}

// Places text into a buffer at pos, bounded by the buffer's line width.
void place(std::string& buffer, int pos, std::string_view text, bool terminate) {
    // The buffer's last character is kept for the terminator, so text is dropped from the line
    // width on. With a 120-wide line the buffer has 121 characters and text can reach index 119.
    const int width = int(buffer.size()) - 1;
    int i = pos;
    for (char c : text) {
        if (i >= width)
            break;
        buffer[size_t(i++)] = c;
    }
    if (terminate && i <= width)
        buffer[size_t(i)] = '\0';
}

void blankBuffer(std::string& buffer, int width) {
    buffer.assign(size_t(width) + 1, ' ');
    buffer[size_t(width)] = '\0';
}

std::string textOf(const std::string& buffer) {
    // Without a terminator find gives npos, and the whole buffer is returned.
    const size_t end = buffer.find('\0');
    return buffer.substr(0, end);
}

const FieldRow* findRow(const FieldRow* begin, const FieldRow* end, const std::string& name) {
    for (const FieldRow* r = begin; r != end; ++r)
        if (name == r->name)
            return r;
    return nullptr;
}

// Tells doOneReport the default width and title. The tables open to a kind are the same as in
// RptFieldLookup; ALTSYM is accepted for all kinds, and null means the name is no built-in field.
const FieldRow* fieldRowOf(const std::string& name, int kind) {
    if (kind == 2 || (kind >= 18 && kind <= 21))
        if (const FieldRow* r = findRow(std::begin(kCompFields), std::end(kCompFields), name))
            return r;
    if (kind == 7)
        if (const FieldRow* r = findRow(std::begin(kNetFields), std::end(kNetFields), name))
            return r;
    if (name == kGeneralField.name)
        return &kGeneralField;
    return nullptr;
}

} // namespace

// ---- settings, clock, log ----

ReportSettings& reportSettings() {
    return gSettings;
}

void setReportClock(std::function<std::time_t()> clock) {
    gClock = std::move(clock);
}

std::time_t reportNow() {
    return gClock ? gClock() : std::time(nullptr);
}

void setReportDesignPath(std::string path) {
    gDesignPath = std::move(path);
}

std::string reportDesignPath() {
    // A path set by setReportDesignPath wins over the loaded file's name; with neither, the result
    // is empty.
    if (!gDesignPath.empty())
        return gDesignPath;
    return LoadFilename ? std::string(LoadFilename) : std::string();
}

ReportRunLog& reportRunLog() {
    return gLog;
}

void reportMessage(const std::string& text) {
    gLog.messages.push_back(text);
    UMessageInfo(text);
    LogStr((text + "\n").c_str());
}

// Each unwanted character becomes one blank, so the length never changes. Control characters, DEL
// and the caller's separators are replaced, while bytes from 0x80 up pass through unchanged. A tab
// or line break inside a name would otherwise upset the columns of the report.
std::string reportClean(std::string_view text, std::string_view separators, std::string_view what) {
    std::string out(text);
    bool changed = false;
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || separators.find(c) != std::string_view::npos) {
            c = ' ';
            changed = true;
        }
    }
    if (changed) {
        // The kind of text and the original value form the key, so the same name is reported once
        // per run however many lines it appears on.
        const std::string key = std::string(what) + '\x1f' + std::string(text);
        if (gCleanWarned.insert(key).second) {
            std::string shown = cut(out, 60);
            reportMessage("Report '" + state().section + "': the " + std::string(what) + " '" + shown +
                          "' holds characters its report cannot carry; they are written as blanks.");
        }
    }
    return out;
}

// ---- kinds, definitions and columns ----

ReportKind reportKindOf(std::string_view value) {
    const std::string v = upper(std::string(value));
    // The search starts at 1 so that an empty value cannot match the empty name of None. Unknown
    // words also give None, which doOneReport refuses.
    for (int k = 1; k < int(std::size(kKindNames)); ++k)
        if (v == kKindNames[k])
            return ReportKind(k);
    return ReportKind::None;
}

const std::vector<ReportColumn>& reportColumns() {
    return state().columns;
}

int reportColumnCount() {
    return int(state().columns.size()) - 1;
}

const std::string& currentReportTitle() {
    return state().title;
}

void setReportColumns(std::vector<ReportColumn> columns) {
    RunState& s = state();
    s.columns = std::move(columns);
    if (s.columns.empty())
        s.columns.resize(1);
    // Each column takes its width plus one blank between columns: widths 10, 10 and 20 give 1 + 11
    // + 11 + 21 = 44. Without real columns the line is 120 wide, which is what reports made of
    // fixed columns then use. The line buffers are not resized here, so RptLineReset must follow
    // before fields are placed.
    int width = 1;
    for (size_t i = 1; i < s.columns.size(); ++i)
        width += s.columns[i].width + 1;
    s.lineWidth = width == 1 ? 120 : width;
}

int RptHasField(int kind) {
    // The key column is REFDES (1) for component lists and NETNAME (12) for net lists. An
    // attribute column does not count, whatever its code.
    const int code = kind == 2 ? 1 : kind == 7 ? 12 : -1;
    for (size_t i = 1; i < state().columns.size(); ++i)
        if (state().columns[i].code == code && !state().columns[i].attribute)
            return 1;
    return 0;
}

int16_t RptFieldLookup(const std::string& name, int kind, int32_t& code, int16_t& attrId) {
    // The outputs hold 47 and 0 unless a name matches. The return value is the row in whichever
    // table matched, so callers can use it as a test against -1 but not as a column number.
    // Built-in names are tried first and hide an attribute of the same name.
    code = 47;
    attrId = 0;
    if (kind == 2 || (kind >= 18 && kind <= 21)) {
        for (size_t i = 0; i < std::size(kCompFields); ++i)
            if (name == kCompFields[i].name) {
                code = kCompFields[i].code;
                return int16_t(i);
            }
    }
    if (kind == 7) {
        for (size_t i = 0; i < std::size(kNetFields); ++i)
            if (name == kNetFields[i].name) {
                code = kNetFields[i].code;
                return int16_t(i);
            }
    }
    if (name == kGeneralField.name) {
        code = kGeneralField.code;
        return 0;
    }
    // The schematic query attributes: component (56), then pin (58), then net (57) attributes.
    for (const auto& [cls, fieldCode] : {std::pair{0, 56}, std::pair{2, 58}, std::pair{1, 57}}) {
        const auto attrs = queryAttributes(cls);
        // Walking from the end makes the last of several attributes with the same name win.
        for (size_t i = attrs.size(); i-- > 0;)
            if (upper(attrs[i].first) == name) {
                code = fieldCode;
                attrId = attrs[i].second;
                return int16_t(i);
            }
    }
    return -1;
}

int16_t RptColumnAdd(int32_t code, int16_t attrId) {
    RunState& s = state();
    // A field named twice gets its existing slot back, so the later INI line changes that column's
    // width, alignment and title and no second column appears.
    for (size_t i = 0; i < s.columns.size(); ++i)
        if (s.columns[i].code == code && s.columns[i].attrId == attrId)
            return int16_t(i);
    // A full table refuses further columns rather than overwriting the sentinel slot.
    if (int(s.columns.size()) - 1 >= kMaxColumns) {
        reportMessage(reportText(31129));
        return -1;
    }
    ReportColumn c;
    c.code = code;
    c.attrId = attrId;
    s.columns.push_back(c);
    return int16_t(s.columns.size() - 1);
}

int RptJustifyCode(std::string_view word) {
    // The two-letter wrapping forms are tested first, because "RW" would otherwise be taken as
    // plain R. Codes 0, 1 and 2 are left, right and centred; 3, 4 and 5 are the same with
    // wrapping. Unknown or empty words give left.
    if (word.size() >= 2) {
        const std::string w = upper(std::string(word.substr(0, 2)));
        if (w == "LW")
            return 3;
        if (w == "RW")
            return 4;
        if (w == "CW")
            return 5;
    }
    if (!word.empty() && (word[0] == 'R' || word[0] == 'r'))
        return 1;
    if (!word.empty() && (word[0] == 'C' || word[0] == 'c'))
        return 2;
    return 0;
}

// Reads name, width, alignment, a three-character group and a quoted title, stopping at the first
// part that is missing. For REFDES 12 R '.' "PART" the group is '.' with its quotes, and
// doOneReport takes its middle character as the pad. Parts not reached keep their defaults.
FieldLine parseFieldLine(std::string_view v) {
    FieldLine f;
    size_t i = 0;
    auto skip = [&] {
        while (i < v.size() && std::isspace(static_cast<unsigned char>(v[i])))
            ++i;
    };
    auto token = [&] {
        skip();
        const size_t a = i;
        while (i < v.size() && !std::isspace(static_cast<unsigned char>(v[i])))
            ++i;
        return cut(std::string(v.substr(a, i - a)), 255);
    };
    f.name = token();
    if (f.name.empty())
        return f;
    skip();
    // The width: an optional sign and digits; anything else ends the line's fields.
    size_t a = i;
    if (i < v.size() && (v[i] == '-' || v[i] == '+'))
        ++i;
    const size_t digits = i;
    // At most nine digits are converted, so stoi cannot overflow. The loop after the conversion
    // skips the remaining digits, which keeps them from being read as the alignment.
    while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i])) && i - digits < 9)
        ++i;
    if (i == digits)
        return f;
    f.width = std::stoi(std::string(v.substr(a, i - a)));
    while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i])))
        ++i;
    // Something like 12X keeps the width 12 but ends the line there.
    if (i < v.size() && !std::isspace(static_cast<unsigned char>(v[i])))
        return f;
    f.align = token();
    if (f.align.empty())
        return f;
    skip();
    if (v.size() - i < 3) {
        f.group = std::string(v.substr(i));
        return f;
    }
    f.group = std::string(v.substr(i, 3));
    i += 3;
    skip();
    // A title without a closing quote runs to the end of the text.
    if (i < v.size() && v[i] == '"') {
        ++i;
        const size_t end = v.find('"', i);
        f.title = cut(
            std::string(v.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i)), 255);
    }
    return f;
}

// ---- INI ----

std::vector<std::pair<std::string, std::string>> iniSectionLines(std::string_view section) {
    std::vector<std::pair<std::string, std::string>> lines;
    const auto path = programIniPath();
    if (!path)
        return lines;
    std::ifstream in(*path, std::ios::binary);
    std::string raw;
    bool inside = false;
    // The limit of 2001 entries bounds what one section can return.
    while (std::getline(in, raw) && lines.size() < 2001) {
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        const std::string t = trim(raw);
        if (!t.empty() && t[0] == '[') {
            const size_t close = t.find(']');
            // Decided anew at each header, so several sections with the same name are read as one.
            // A header without its closing bracket belongs to no section.
            inside =
                close != std::string::npos && upper(t.substr(1, close - 1)) == upper(std::string(section));
            continue;
        }
        if (!inside || t.empty() || t[0] == ';' || t[0] == '#')
            continue;
        const size_t eq = t.find('=');
        if (eq == std::string::npos)
            continue;
        // The value ends at the first semicolon, even inside a quoted title.
        std::string value = t.substr(eq + 1);
        if (const size_t semi = value.find(';'); semi != std::string::npos)
            value.resize(semi);
        lines.emplace_back(trim(t.substr(0, eq)), trim(value));
    }
    return lines;
}

std::vector<std::pair<std::string, std::string>> reportsSection() {
    return iniSectionLines("REPORTS");
}

// ---- line output ----

std::string RptFieldJustify(const ReportColumn& column, std::string text) {
    // Text shorter than the column comes back exactly W characters long, with the pad character
    // once, directly after it. In a width of 10, right-aligned "C12" gets 6 blanks in front and
    // the pad behind; centred it gets 4 blanks, the text, the pad and 2 blanks. Text that fills or
    // exceeds the column is returned uncut, so callers must shorten it themselves.
    const int W = column.width, n = int(text.size());
    if (n >= W)
        return text;
    const int d = W - n;
    std::string out;
    switch (column.align) {
    case 1:
    case 4:
        out = std::string(size_t(d - 1), ' ') + text + column.pad;
        break;
    case 2:
    case 5:
        if (d == 1)
            return " " + text;
        out = std::string(size_t((d + 1) / 2), ' ') + text + column.pad;
        break;
    default:
        out = text + column.pad;
        break;
    }
    out.resize(size_t(W), ' ');
    return out;
}

int RptHeaderFieldAdd(int column) {
    RunState& s = state();
    if (column < 0 || column >= int(s.columns.size()))
        return 1;
    const ReportColumn& c = s.columns[size_t(column)];
    const std::string title = cut(RptFieldJustify(c, cut(c.title, 255)), size_t(c.width));
    // The blank goes into the gap before the column, which the previous heading left free by
    // advancing one place beyond its width.
    if (s.headPos > 0)
        place(s.heading, s.headPos - 1, " ", false);
    place(s.heading, s.headPos, title, false);
    s.headPos += c.width + 1;
    return 1;
}

int RptLIneFieldAdd(int column, const std::string& text) {
    RunState& s = state();
    if (column < 0 || column >= int(s.columns.size()))
        return 1;
    const ReportColumn& c = s.columns[size_t(column)];
    const int W = c.width, P = s.linePos;
    std::string value = text;
    if (int(value.size()) > W) {
        // Wrapping writes pieces of W - 2 characters followed by a mark, each on a line of its
        // own, and resumes at the same position. In a width of 10, 25 characters make three marked
        // lines of 8 and leave 1 for the current line. Fields added earlier appear on the first of
        // these lines, later ones on the last. Without wrapping the text is cut to 8 characters
        // plus "..".
        if (c.align >= 3 && W > 2) {
            const size_t piece = size_t(W - 2);
            size_t at = 0;
            while (value.size() - at > piece) {
                if (P > 0)
                    place(s.line, P - 1, " ", false);
                place(s.line, P, value.substr(at, piece), false);
                place(s.line, P + W - 2, " > ", false);
                RptLineWrite();
                s.linePos = P;
                at += piece;
            }
            value = value.substr(at);
        } else {
            value = value.substr(0, size_t(std::max(W - 2, 0))) + "..";
        }
    }
    // The previous field ended with a terminator in exactly this place. Overwriting it with a
    // blank joins the two fields; otherwise the written line would stop after the previous one.
    if (P > 0)
        place(s.line, P - 1, " ", false);
    // Ending the text here keeps the unused rest of the buffer out of the file.
    place(s.line, P, RptFieldJustify(c, value), true);
    s.linePos = P + W + 1;
    return 1;
}

int RptFixedHeaderAdd(int row) {
    RunState& s = state();
    const FixedColumn& f = kFixed[row];
    // A column that does not fit whole is refused with 0. RptFixedFieldAdd makes the same test, so
    // heading and lines lose the same columns as long as both add the rows in the same order.
    if (s.headPos + f.width > s.lineWidth)
        return 0;
    std::string title = cut(f.title, size_t(f.width));
    title.resize(size_t(f.width), ' ');
    place(s.heading, s.headPos, title + " ", false);
    s.headPos += f.width + 1;
    return 1;
}

int RptFixedFieldAdd(int row, const std::string& text) {
    RunState& s = state();
    const int W = kFixed[row].width, P = s.linePos;
    if (P + W > s.lineWidth)
        return 0;
    std::string value = text;
    if (int(value.size()) > W) {
        // Here wrapping follows the REPORTEDITOR setting for all columns, not an alignment code.
        // Pieces are again two characters shorter than the column to make room for the mark.
        if (RptWrapDefault()) {
            const size_t piece = size_t(W - 2);
            size_t at = 0;
            while (value.size() - at > piece) {
                place(s.line, P, value.substr(at, piece), false);
                place(s.line, P + W - 2, " > ", false);
                RptLineWrite();
                s.linePos = P;
                at += piece;
            }
            value = value.substr(at);
        } else {
            value = value.substr(0, size_t(W - 2)) + "..";
        }
    }
    place(s.line, P, value, false);
    place(s.line, P + W, " ", false);
    s.linePos = P + W + 1;
    return 1;
}

int RptFixedFieldAddToLine(int row, const std::string& text) {
    RunState& s = state();
    // Squeezes a last column into whatever space is left. On a 120-wide line at position 100, row
    // 11 is 60 wide, so 20 characters are placed and the line counts as full. With the whole
    // column fitting, or no room at all, RptFixedFieldAdd decides.
    const int room = s.lineWidth - s.linePos;
    if (s.linePos + kFixed[row].width <= s.lineWidth || room <= 0)
        return RptFixedFieldAdd(row, text);
    place(s.line, s.linePos, text.substr(0, size_t(room)), false);
    s.linePos = s.lineWidth;
    return 1;
}

void RptLineReset() {
    RunState& s = state();
    // Sizes both buffers to the current line width, so it has to run after the columns are set and
    // before the first field or heading. The final call loads the wrap setting early; its result
    // is not needed here.
    blankBuffer(s.line, s.lineWidth);
    blankBuffer(s.heading, s.lineWidth);
    s.linePos = s.headPos = 0;
    RptWrapDefault();
}

void RptLineWrite() {
    RunState& s = state();
    // A buffer sized for another line width is replaced by a blank one, and whatever was placed in
    // it is lost.
    if (s.line.size() != size_t(s.lineWidth) + 1)
        blankBuffer(s.line, s.lineWidth);
    reportPuts(textOf(s.line) + "\n");
    blankBuffer(s.line, s.lineWidth);
    s.linePos = 0;
}

void RptHeaderWrite() {
    RunState& s = state();
    if (s.heading.size() != size_t(s.lineWidth) + 1)
        blankBuffer(s.heading, s.lineWidth);
    // The underline is as long as the headings placed so far, including the gap after the last
    // one.
    reportPuts(textOf(s.heading) + "\n" + std::string(size_t(s.headPos), '-') + "\n");
    blankBuffer(s.heading, s.lineWidth);
    s.headPos = 0;
}

int reportLineWidth() {
    return state().lineWidth;
}

bool RptWrapDefault() {
    if (gWrap < 0) {
        // Stored before the INI file is looked up, so a missing file or section means no wrapping
        // and is logged once until resetRptWrapDefault is called.
        gWrap = 0;
        if (!programIniPath()) {
            LogStr("Can't find INI file\n");
        } else {
            bool found = false;
            for (const auto& [key, value] : iniSectionLines("REPORTEDITOR")) {
                found = true;
                if (upper(key) == "WRAPDEFAULT" && !value.empty()) {
                    // Any value other than 0 turns wrapping on; an empty value is passed over.
                    gWrap = value == "0" ? 0 : 1;
                    break;
                }
            }
            if (!found)
                LogStr("INI file has no REPORTEDITOR section\n");
        }
    }
    return gWrap == 1;
}

void resetRptWrapDefault() {
    gWrap = -1;
}

namespace {

void banner(std::string_view title, std::string_view text, bool comment) {
    const std::string t = cut(std::string(title), 255), x = cut(std::string(text), 255);
    const std::time_t now = reportNow();
    std::tm tm{};
    localtime_r(&now, &tm);
    char date[64];
    std::strftime(date, sizeof date, "%a %b %d %H:%M:%S %Y", &tm);
    // w is one more than the longest text, and each line of the box comes out w + 4 characters
    // long. A 14-character title, a 30-character path and the 24-character date give w = 31 and
    // lines of 35.
    const size_t w = 1 + std::max({t.size(), x.size(), std::strlen(date)});
    auto padded = [&](const std::string& s) { return "* " + s + std::string(w - s.size() + 1, ' ') + "*"; };
    const std::string stars = "**" + std::string(w, '*') + "**";
    const std::string empty = "*" + std::string(w + 2, ' ') + "*";
    std::vector<std::string> lines = {stars, empty, padded(t), empty, padded(x), padded(date), empty, stars};
    std::string out;
    for (std::string& l : lines) {
        // Replacing the first star, not adding a character, keeps the box aligned.
        if (comment)
            l[0] = ';';
        out += l + "\n";
    }
    reportPuts(out + "\n");
}

} // namespace

void RptBanner(std::string_view title, std::string_view text) {
    banner(title, text, false);
}

void RptCommentBanner(std::string_view title, std::string_view text) {
    banner(title, text, true);
}

// ---- values ----

int reportUnits() {
    return state().units;
}

void setReportUnits(int units) {
    state().units = units;
}

namespace {

// Gives the factor from base units and the suffix to print. With the fallback of 60000 base units
// to the inch, 60000 becomes 1000 m, 1 in, 2.54 cm, 25.4 mm or 25400 U. Unit 0 scales by the
// design's resolution and has no suffix, 6 leaves the value as it is, and unknown numbers act like
// 1.
std::pair<double, const char*> unitFactor(int units) {
    const DbRec h = rec::header();
    const double ipb = h.inchesPerBase > 0 ? h.inchesPerBase : 1.0 / 60000;
    switch (units) {
    case 0:
        return {h.resolution > 0 ? 1.0 / h.resolution : 1.0, ""};
    case 1:
        return {ipb * 1000, "m"};
    case 2:
        return {ipb, "in"};
    case 3:
        return {ipb * 2.54, "cm"};
    case 4:
        return {ipb * 2.54 * 10, "mm"};
    case 5:
        return {ipb * 2.54 * 10000, "U"};
    case 6:
        return {1.0, "BU"};
    default:
        return {ipb * 1000, "m"};
    }
}

std::string printf1(const char* format, double v, const char* unit) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    return cFormat(format, v, unit);
#pragma GCC diagnostic pop
}

} // namespace

std::string RptCoordStrUnits(int32_t value, int units) {
    // The `units` argument picks the scale, while the report's own unit picks the format: whole
    // numbers for 6, four decimals for 2, one for 7, otherwise two. In unit 1 with the fallback
    // scale, 75000 prints as " 1250.00 m".
    const int r = reportUnits();
    if (r == 6)
        return " " + std::to_string(value);
    const auto [f, unit] = unitFactor(units);
    const double v = value * f;
    return printf1(r == 2 ? " %0.4f %s" : r == 7 ? "%0.1f %s" : " %0.2f %s", v, unit);
}

std::string RptCoordStr(int32_t value) {
    return RptCoordStrUnits(value, reportUnits());
}

std::string RptLengthStrUnits(double value, int units) {
    const int r = reportUnits();
    // A value that is not negative gets a blank where the minus sign would stand, so digits line
    // up in a column.
    const bool blank = value >= 0;
    if (r == 6) {
        return cFormat(blank ? " %lf" : "%lf", value);
    }
    const auto [f, unit] = unitFactor(units);
    const double v = value * f;
    if (r == 2)
        return printf1(blank ? " %0.4lf %s" : "%0.4lf %s", v, unit);
    return printf1(blank ? " %0.0lf %s" : "%0.0lf %s", v, unit);
}

std::string RptLengthStr(double value) {
    return RptLengthStrUnits(value, reportUnits());
}

// Converts from thousandths of an inch, not from base units: 1000 gives 25.4 for unit 4, 25400 for
// 5, 2.54 for 3 and 1 for 2. Other units return the mils unchanged.
float RptMilsToUnits(int32_t mils, int units) {
    const double v = mils;
    switch (units) {
    case 4:
        return float(v / 1000 * 2.54 * 10);
    case 5:
        return float(v / 1000 * 2.54 * 10000);
    case 3:
        return float(v / 1000 * 2.54);
    case 2:
        return float(v / 1000);
    default:
        return float(v);
    }
}

// Heap sort, ascending by `compare`, on slots 1 to n; slot 0 is never touched, so the vector needs
// n + 1 entries. Entries that compare equal may change places, so a caller that needs a fixed
// order must break ties in `compare`.
void RptSortIndex(std::vector<int32_t>& index, int n, const std::function<int(int32_t, int32_t)>& compare) {
    if (n <= 1)
        return;
    auto sift = [&](int i, int m) {
        // The entry is held aside while the larger child moves up into the gap, and is put down
        // where neither child is larger. The children of slot i are 2i and 2i + 1, which is why
        // counting starts at 1.
        const int32_t e = index[size_t(i)];
        int j = 2 * i;
        while (j <= m) {
            if (j < m && compare(index[size_t(j)], index[size_t(j + 1)]) < 0)
                ++j;
            if (compare(e, index[size_t(j)]) >= 0)
                break;
            index[size_t(j / 2)] = index[size_t(j)];
            j *= 2;
        }
        index[size_t(j / 2)] = e;
    };
    for (int i = n / 2; i >= 1; --i)
        sift(i, n);
    // The largest remaining entry sits in slot 1. It is swapped behind the shrinking heap, and the
    // entry that came forward is sifted down again.
    for (int k = n - 1; k >= 1; --k) {
        std::swap(index[1], index[size_t(k + 1)]);
        sift(1, k);
    }
}

// ---- report files ----

int reportOpen(const std::string& path, bool append, int failMessage) {
    RunState& s = state();
    // Whatever an earlier report left open or unwritten is dropped first, so its text cannot end
    // up in this file.
    s.writer.reset();
    s.outText.clear();
    s.outFailed = false;
    s.outPath = path;
    std::string reason;
    // A bare file name has no parent path and is checked against the current folder.
    if (fs::is_directory(fs::path(path).parent_path().empty() ? fs::path(".")
                                                              : fs::path(path).parent_path())) {
        s.writer = std::make_unique<platform::AtomicFileWriter>(path);
        if (!s.writer->ok())
            reason = s.writer->error();
    } else {
        reason = "the folder does not exist";
    }
    if (!reason.empty()) {
        s.writer.reset();
        reportMessage(formatText(reportText(failMessage), path) + " (" + reason + ")");
        gLog.failed.push_back(path);
        return 0;
    }
    // Appending keeps the old content in front of the new, both in the one replacement.
    if (append) {
        // If there is no file to append to, the report simply starts with empty text.
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream old;
            old << in.rdbuf();
            s.outText = old.str();
        }
    }
    return 1;
}

void reportPuts(std::string_view text) {
    state().outText += text;
}

int reportClose() {
    RunState& s = state();
    // After a failed reportOpen there is no writer. That failure was already reported and logged,
    // so it is not recorded a second time.
    if (!s.writer)
        return 0;
    const bool ok = s.writer->write(s.outText) && s.writer->commit();
    if (!ok) {
        // The message needs the writer's error text, so the writer is released only afterwards.
        reportMessage(formatText(reportText(kMsgWriteFailed), s.outPath) + " (" + s.writer->error() + ")");
        gLog.failed.push_back(s.outPath);
    } else {
        gLog.written.push_back(s.outPath);
    }
    s.writer.reset();
    s.outText.clear();
    return ok ? 1 : 0;
}

// ---- runs ----

ReportRun::ReportRun() {
    RunState& s = state();
    s.active = true;
    s.columns.assign(1, ReportColumn{});
    // Forgetting the earlier warnings lets a new run report the same names again.
    gCleanWarned.clear();
}

ReportRun::~ReportRun() {
    RunState& s = state();
    s.active = false;
    // Drops a report that was opened but never closed; its text is not written.
    s.writer.reset();
    s.outText.clear();
}

namespace {

fs::path designFolder() {
    const std::string design = reportDesignPath();
    fs::path folder = design.empty() ? fs::path() : fs::path(design).parent_path();
    // A design without a path, or with a bare file name, uses the current folder.
    return folder.empty() ? fs::current_path() : folder;
}

// DEFEXT names a file of the report folder: a folder part ("../x", "/tmp/x", "a\\b") would put the
// report elsewhere, so only the last name is kept, with a message.
std::string reportFileStem(const std::string& section, const std::string& value) {
    // Both kinds of slash count, whatever the platform. "../X" becomes "X", and a value ending in
    // a slash leaves an empty stem, for which the caller uses the section name.
    const size_t slash = value.find_last_of("/\\");
    std::string stem = slash == std::string::npos ? value : value.substr(slash + 1);
    if (stem == "." || stem == "..")
        stem.clear();
    if (stem != value)
        reportMessage("Report '" + section + "': DEFEXT '" + value +
                      "' names a folder; the report is written as '" + (stem.empty() ? section : stem) +
                      "' in the report folder.");
    return stem;
}

std::string stemOf(const std::string& path) {
    fs::path p(path);
    // Takes off the last extension only: "board.v2.pcb" becomes "board.v2".
    p.replace_extension();
    return p.string();
}

} // namespace

// Returns 1 when the report was run, even if its writer failed; lastReportWritten tells that
// apart. 0 means the section was refused or the user chose no file.
int doOneReport(const std::string& section, const std::string& title) {
    RunState& s = state();
    s.title = cut(upper(title), 255);
    s.section = section;
    s.kind = ReportKind::None;
    s.units = 0;
    s.columns.assign(1, ReportColumn{});
    std::string stem;
    for (const auto& [rawKey, rawValue] : iniSectionLines(section)) {
        const std::string key = upper(rawKey), value = upper(rawValue);
        if (key == "DEFEXT") {
            stem = reportFileStem(section, cut(value, 255));
        } else if (key == "KIND") {
            // Fields are looked up by kind as they are read, so KIND has to come before the FIELD
            // lines. REFDES read earlier would be searched with kind None, missing the component
            // table.
            s.kind = reportKindOf(value);
        } else if (key.rfind("FIELD", 0) == 0 || key.rfind("ATTR", 0) == 0) {
            const bool attribute = key[0] != 'F';
            const FieldLine f = parseFieldLine(value);
            if (DebugMode)
                OutStr((f.name + "\n" + f.align + "\n" + f.group + "\n" + f.title + "\n").c_str());
            int32_t code = 0;
            int16_t attrId = 0;
            const int16_t row = f.name.empty() ? -1 : RptFieldLookup(f.name, int(s.kind), code, attrId);
            // An unknown name ends the whole report instead of leaving a column out.
            if (row < 0) {
                reportMessage("Unknown field '" + f.name + "' in report '" + section + "'");
                return 0;
            }
            const int16_t slot = RptColumnAdd(code, attrId);
            if (slot < 0)
                continue;
            ReportColumn& c = s.columns[size_t(slot)];
            const FieldRow* fr = attribute ? nullptr : fieldRowOf(f.name, int(s.kind));
            // A width of zero or less counts as not given. Attributes then get 12, built-in fields
            // the width from their table.
            int width = f.width >= 1 ? f.width : attribute ? 12 : fr ? fr->width : 12;
            // Widths below three leave no room for a wrapped piece and its mark.
            if (width < kMinColumnWidth || width > kMaxColumnWidth) {
                reportMessage("Report '" + section + "': the width " + std::to_string(width) + " of field '" +
                              f.name + "' is taken as " +
                              std::to_string(std::clamp(width, kMinColumnWidth, kMaxColumnWidth)) + ".");
                width = std::clamp(width, kMinColumnWidth, kMaxColumnWidth);
            }
            c.attribute = attribute ? 1 : 0;
            c.width = int16_t(width);
            c.align = RptJustifyCode(f.align);
            c.pad = f.group.size() >= 2 ? f.group[1] : ' ';
            c.title = !f.title.empty() ? f.title : (!attribute && fr) ? fr->title : f.name;
            if (DebugMode)
                OutStr(("doOneReport: FieldCount == " + std::to_string(reportColumnCount()) + "\n").c_str());
        }
    }
    s.units = rec::header().displayUnit;
    if (s.kind == ReportKind::None) {
        reportMessage("Missing 'KIND' specifier in report '" + section + "'. See NimbPCB.ini");
        return 0;
    }
    // This computes the line width from the finished columns. The two buffers are sized right
    // after it, because they depend on that width.
    setReportColumns(s.columns);
    blankBuffer(s.line, s.lineWidth);
    blankBuffer(s.heading, s.lineWidth);

    const ReportSettings& set = gSettings;
    const fs::path here = designFolder();
    std::string file;
    if (stem.empty())
        stem = section;
    // Viewing takes precedence over default names, and the user is asked only when neither is set.
    // TwyBack is not asked for a file, because its name is built from the design path further
    // down.
    if (set.viewReports) {
        file = (here / (stem + ".TMP")).string();
    } else if (set.defaultNames) {
        const fs::path folder = set.designFolder || set.folder.empty() ? here : fs::path(set.folder);
        file = (folder / (stem + ".TXT")).string();
    } else if (s.kind != ReportKind::TwyBack) {
        file = UFileChoose(true, "Save " + s.title + " As...", "Text File|*.TXT|All files|*.*", ".TXT",
                           s.kind == ReportKind::DrillLayers ? "*.TXT" : stem + ".TXT");
        if (file.empty())
            return 0;
    }
    host().busySetText("Generating Report(s)...");
    gLastWritten = 0;
    const bool append = set.append;
    int written = 0;
    switch (s.kind) {
    case ReportKind::PartList:
        written = PartListOut(file, append);
        break;
    case ReportKind::CompList:
        written = CompListOut(file, append, 0, 0);
        break;
    case ReportKind::InsertList:
        written = InsertListOut(file, append);
        break;
    case ReportKind::Drill1List:
        written = DrillListOut(file, append);
        break;
    case ReportKind::TestPointList:
        written = ViaListOut(file, append, 0);
        break;
    case ReportKind::AllViaList:
        written = ViaListOut(file, append, 1);
        break;
    case ReportKind::NetList:
        written = NetListOut(file, append);
        break;
    case ReportKind::Net2List:
        written = XrefNetListOut(file, append);
        break;
    case ReportKind::Net3List:
        written = NetLengthListOut(file, append);
        break;
    case ReportKind::ConnList:
        written = ConnListOut(file, append);
        break;
    case ReportKind::RenameList:
        written = RenameListOut(file, append);
        break;
    case ReportKind::UnusedPinList:
        written = UnusedPinListOut(file, append);
        break;
    case ReportKind::Statistics:
        written = StatisticsOut(file, append);
        break;
    case ReportKind::TwyRen:
    case ReportKind::TwyNet:
    case ReportKind::TwyPart:
        break;
    case ReportKind::TwyBack:
        file = stemOf(reportDesignPath()) + ".SWP";
        written = BackAnnotationOut(file, append);
        break;
    case ReportKind::CompsTop:
        written = CompListOut(file, append, 1, 1);
        break;
    case ReportKind::CompsBot:
        written = CompListOut(file, append, 1, 2);
        break;
    case ReportKind::CompTTop:
        written = CompListOut(file, append, 2, 1);
        break;
    case ReportKind::CompTBot:
        written = CompListOut(file, append, 2, 2);
        break;
    case ReportKind::DrillLayers: {
        // This kind gets a folder and an extension in place of one file name, which is also why it
        // is left out of the viewing step at the end.
        const std::string folder =
            set.viewReports || set.designFolder || set.folder.empty() ? here.string() : set.folder;
        written = DrillPairsOut(folder, set.viewReports ? ".TMP" : ".TXT", append);
        break;
    }
    case ReportKind::ThruList:
    case ReportKind::Padstack:
        written = PadstackReportOut(file, append);
        break;
    case ReportKind::UnrouteList:
        written = UnrouteReportOut(file, append);
        break;
    case ReportKind::PickAndPlace:
        written = PickPlaceOut(file, append);
        break;
    case ReportKind::None:
        break;
    }
    gLastWritten = written;
    // The viewer opens only when the writer returned nonzero, so a failed report does not bring up
    // a file left from before.
    if (set.viewReports && s.kind != ReportKind::DrillLayers && written)
        ShowInNotepad(file);
    return 1;
}

int lastReportWritten() {
    return gLastWritten;
}

int RptCreateReports(const std::vector<std::pair<std::string, std::string>>& chosen) {
    // Lives until the function returns, so its destructor clears the shared state after the last
    // report, also when the loop is left early.
    ReportRun run;
    const int previousCursor = USetCursor(1);
    AskInterruptReset();
    UBusyOpen("Generating Reports...", 1);
    if (UGetPreferenceFlag(20))
        PourRefillAll();
    int ran = 0;
    for (const auto& [name, title] : chosen) {
        // Checked between reports; one already being written is finished first.
        if (AskInterrupt())
            break;
        if (name.size() > 8) {
            reportMessage("Report '" + name + "': name too long. See NimbPCB.ini. \nReport not generated");
            continue;
        }
        // Counts the reports that ran, not the files that were written.
        ran += doOneReport(name, title);
    }
    UBusyClose();
    USetCursor(previousCursor);
    return ran;
}

} // namespace pcb::reports
