// The part tables "user.prt" and "system.prt": text files whose lines map a part name to a
// package, a footprint and alternate footprints.
#include "boarddb/libraries.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/errors.h"
#include "boarddb/file_names.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/packages.h"
#include "boarddb/record_kinds.h"
#include "files/files_internal.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace boarddb::files {
namespace {

constexpr size_t kLineMax = 254;
constexpr char kUserTable[] = "user.prt";
constexpr char kSystemTable[] = "system.prt";
constexpr uint8_t kAttrKeyAlternate = AttrKeyAlternateFootprint;
constexpr uint8_t kAlternateMinorKind = 22;

// The lines of a part table, each cut to 254 characters and without its trailing blanks and
// line end; nothing when the file cannot be read.
std::optional<std::string> wholeText(const std::string& path) {
    // Binary mode keeps the bytes as they are, so tableLines has to strip carriage returns itself.
    // An empty file gives an empty string, which callers can tell apart from one that could not be
    // opened.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return std::nullopt;
    std::string text;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        text.append(chunk, n);
    std::fclose(f);
    return text;
}

std::optional<std::vector<std::string>> tableLines(const std::string& path) {
    const std::optional<std::string> whole = wholeText(path);
    if (!whole)
        return std::nullopt;
    const std::string& text = *whole;
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // The cut is made before the trimming, and the next line starts after the real line end,
        // so text past the limit is dropped and does not become a line of its own. Blank lines are
        // kept as empty strings.
        std::string line = text.substr(start, std::min(end - start, kLineMax));
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The fields of a line: quoted texts or runs up to a blank, tab or comma.
std::vector<std::string> tableFields(const std::string& line) {
    // Splits R1 "DIP 8",SMD into R1, DIP 8 and SMD. Up to two commas after a field are consumed as
    // its separator, but a third gives an empty field: A,,,B becomes A, an empty text and B.
    std::vector<std::string> fields;
    size_t i = 0;
    const auto skipIf = [&](char c) {
        if (i < line.size() && line[i] == c)
            ++i;
    };
    while (true) {
        // Skips blanks and control characters. The unsigned cast keeps bytes above 127 from
        // comparing as negative and being skipped as blanks.
        while (i < line.size() && static_cast<unsigned char>(line[i]) < '!')
            ++i;
        if (i >= line.size())
            return fields;
        std::string field;
        if (line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            // Without a closing quote the field takes the rest of the line.
            field = line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
            i = close == std::string::npos ? line.size() : close + 1;
            skipIf(',');
        } else {
            // A comma met here at once yields an empty field, and the skip below then steps over
            // it, so the outer loop moves forward each time round.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != ',')
                field += line[i++];
            skipIf(',');
        }
        fields.push_back(field);
        skipIf(',');
        skipIf(' ');
        skipIf('\t');
    }
}

bool commentOrEmpty(const std::string& line) {
    // The mark counts only in the first column; a line with a blank before it is read as an entry.
    return line.empty() || line[0] == '!';
}

std::string upperName(const char* name) {
    std::string s(name);
    // Only the letters a to z change, so the result does not depend on the locale.
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

// The footprint of a name in the design, else from the libraries; 0 when neither has it.
int32_t footprintNamed(const std::string& name) {
    // The design is asked first, so a footprint it already has is not loaded from the libraries
    // again.
    if (const int32_t id = SymFind(name.c_str()))
        return id;
    return DbLoadSym(name.c_str(), "");
}

// Records an alternate footprint as an attribute that ties the component to the footprint's id and
// keeps the name as the table spells it. The buffer starts at zero, so the fields not set here
// have a known value.
void addAlternate(int32_t component, int32_t footprint, const std::string& name) {
    uint8_t a[AttrRec::size] = {};
    setField(a, AttrRec::key, kAttrKeyAlternate);
    setField(a, AttrRec::majorKind, uint8_t(DbKind::Comp));
    setField(a, AttrRec::minorKind, kAlternateMinorKind);
    setField(a, AttrRec::majorId, int16_t(component));
    setField(a, AttrRec::minorId, int16_t(footprint));
    setField(a, AttrRec::text, int32_t(NameCreate(name.c_str())));
    AttrPut(a);
}

// Decides what a matching line does: fill in the package and footprint of a component record, or
// just report the footprint's name.
enum class TableUse { FillComponent, FootprintName };

struct TableRequest {
    TableUse use;
    std::string part;
    int32_t component = 0;
    uint8_t* record = nullptr;        // FillComponent: the component record
    std::string* footprint = nullptr; // FootprintName: the footprint field
};

// Applies the lines of one table that match the part and returns 1 when at least one gave a
// result, 0 when none did or the table could not be read. The search does not stop at the first
// match, so a later line for the same part overrides the package or footprint of an earlier one.
// Part names must match exactly, including case.
int32_t searchTable(const char* tableName, TableRequest& request) {
    char path[FilePathMax + 1];
    const std::string upper = upperName(tableName);
    if (!SwFindFile(upper.c_str(), path)) {
        LogStrStr("Library file not found:", upper.c_str());
        return 0;
    }
    const auto lines = tableLines(path);
    if (!lines) {
        LogStrStr("Error opening library file:", path);
        return 0;
    }
    int32_t result = 0;
    for (const std::string& line : *lines) {
        if (commentOrEmpty(line))
            continue;
        const std::vector<std::string> f = tableFields(line);
        if (f.empty() || f[0] != request.part)
            continue;
        if (request.use == TableUse::FootprintName) {
            result = 1;
            if (f.size() > 2)
                *request.footprint = f[2];
        } else {
            // A dash in the package column leaves the package already in the component record as
            // it is.
            if (f.size() > 1 && f[1] != "-")
                setField(request.record, CompRec::package, int16_t(PackFind(f[1].c_str())));
            if (f.size() > 2) {
                const int32_t fp = footprintNamed(f[2]);
                if (fp == 0) {
                    if (DebugMode)
                        OutFormat("findOnePart: can't find footprint %s", f[2].c_str());
                    // Skips the line's alternates and does not count it as a result, so a later
                    // line or, from DbLoadPart, the system table can still supply the part.
                    continue;
                }
                setField(request.record, CompRec::footprint, int16_t(fp));
            }
            result = 1;
        }
        // The fourth field and those after it are alternates. One that cannot be found is passed
        // over and does not change the result.
        for (size_t i = 3; i < f.size(); ++i) {
            if (f[i].empty())
                continue;
            const int32_t alt = footprintNamed(f[i]);
            if (alt != 0) {
                addAlternate(request.component, alt, f[i]);
                continue;
            }
            if (request.use == TableUse::FootprintName)
                LogStrStr("Unable to find Alternate Footprint: ", f[i].c_str());
            if (DebugMode)
                OutFormat("findOnePart: can't find alt footprint %s", f[i].c_str());
        }
    }
    return result;
}

// A scan is under way exactly while lines holds a value; next is the index of the line to read.
struct PartScan {
    std::optional<std::vector<std::string>> lines;
    size_t next = 0;
};

PartScan& partScan() {
    // The state is shared by all callers, so one scan can run at a time.
    static PartScan s;
    return s;
}

// An output buffer needs room for 256 bytes: up to 255 characters and the terminator. A null
// pointer means the caller does not want that field. Table lines are cut to 254 characters, so
// their fields fit without being shortened.
void copyField(char* out, const std::string& text) {
    if (!out)
        return;
    const size_t n = std::min<size_t>(text.size(), 255);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

} // namespace
} // namespace boarddb::files

using namespace boarddb;
using namespace boarddb::files;

int32_t DbLoadPart(int32_t component, void* record) {
    uint8_t* r = static_cast<uint8_t*>(record);
    const int32_t part = getField(r, CompRec::partName);
    if (part == 0)
        ComErrInt(23888, component);
    TableRequest request{TableUse::FillComponent, NameStr(NameId(part)), component, r, nullptr};
    // The user table has priority: the system table is searched only when this one gives no
    // result. Both searches fill the same component record.
    if (searchTable(kUserTable, request))
        return 1;
    return searchTable(kSystemTable, request);
}

// Returns 1 when either table lists the part, with the user table tried first. The caller's buffer
// is written only on success, and a matching line without a footprint column leaves the name
// empty. Alternates on a matching line are also added to the component as attributes, so this call
// can change the design.
int32_t DbLoadSymNameFromPart(const char* part, char* footprint, int32_t component) {
    std::string found;
    TableRequest request{TableUse::FootprintName, part ? part : "", component, nullptr, &found};
    int32_t result = searchTable(kUserTable, request);
    if (!result)
        result = searchTable(kSystemTable, request);
    if (result)
        copyField(footprint, found);
    return result;
}

// Adds the entry at the end of the user table, where searchTable meets it after older lines for
// the same part and lets it override them. When no user table is found, the plain file name is
// used as the path.
int32_t DbWriteOnePart(const char* part, const char* package, const char* footprint) {
    char found[FilePathMax + 1];
    const std::string path =
        SwFindFile(upperName(kUserTable).c_str(), found) ? std::string(found) : std::string(kUserTable);
    char line[1024];
    // The widths are minimums, so short names line up, with the footprint starting at column 29,
    // while longer ones are kept whole and still have a blank after them.
    std::snprintf(line, sizeof line, "%-16s %-10s %s\n", part ? part : "", package ? package : "",
                  footprint ? footprint : "");
    std::string text = wholeText(path).value_or(std::string());
    // The last line of a hand-edited table may lack its line end; without this the new entry would
    // be joined to it.
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    text += line;
    if (!platform::writeFileAtomically(path, text)) {
        LogStrStr("Error opening user part file:", path.c_str());
        return 0;
    }
    return 1;
}

// Steps through a part table, one entry per call. The first call passes a nonzero first and the
// file, and later calls pass 0 and continue from the stored position. A return of 0 means the scan
// is over and its state cleared, so the caller should read on until then before starting another.
int32_t DbScanNextPart(int32_t first, const char* file, char* part, char* package, char* footprint,
                       char* alternate) {
    PartScan& scan = partScan();
    if (first) {
        if (scan.lines)
            ComErrInt(23876, 0);
        scan.lines = tableLines(platform::toNativePath(file ? file : "").string());
        scan.next = 0;
        if (!scan.lines)
            return 0;
    } else if (!scan.lines) {
        ComErrInt(23879, 0);
    }
    while (scan.next < scan.lines->size()) {
        // The position moves on before the line is examined, so a skipped comment is not read
        // again by the next call.
        const std::string& line = (*scan.lines)[scan.next++];
        if (commentOrEmpty(line))
            continue;
        const std::vector<std::string> f = tableFields(line);
        const char* missing = f.empty()      ? "ScanNextPart: Missing part name entry"
                              : f.size() < 2 ? "ScanNextPart: Missing package entry"
                              : f.size() < 3 ? "ScanNextPart: Missing footprint entry"
                                             : nullptr;
        if (missing) {
            LogStr(missing);
            // An entry with fewer than three fields ends the whole scan, so the entries after it
            // are not returned.
            break;
        }
        copyField(part, f[0]);
        copyField(package, f[1]);
        copyField(footprint, f[2]);
        // Only the first alternate is handed out, and a dash stands for none.
        copyField(alternate, f.size() > 3 ? f[3] : "-");
        return 1;
    }
    // Reached at the end of the table and after an incomplete entry alike; dropping the lines lets
    // a new scan start.
    scan.lines.reset();
    return 0;
}
