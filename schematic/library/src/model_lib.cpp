/*
 * Indexes a text library of device models and subcircuits and hands out names, types and the
 * source text of a definition. open() reads the whole file through readLibraryText(), and scan()
 * cuts it into entries that hold a name, a byte offset, a length and two type numbers, but no
 * text. modelText() goes back to the file with that offset and length, so an entry fits only as
 * long as the file keeps its bytes. Lookups ignore case and return the first entry of a name.
 * firstName(), nextName() and lastName() share one cursor.
 */
#include "capture/model_lib.h"

#include "platform/paths.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace capture {

namespace fs = std::filesystem;

namespace {

// Character classes of the scanner.
constexpr int kClassOther = 0;
constexpr int kClassNumber = 1;
constexpr int kClassName = 2;
constexpr int kClassEnd = 4;
constexpr size_t kLongLine = 1023; // longer lines are reported (and read whole)

// The top bit is masked off, so a byte above 0x7f falls into the class of its low seven bits: 0xC1
// counts as the letter A. A carriage return is kClassOther, which lets scan() treat a line of just
// "\r\n" as blank.
int charClass(char c) {
    auto u = static_cast<unsigned char>(c) & 0x7f;
    if (std::isalpha(u) || u == '_' || u == '$' || u == '/' || u == '*' || u == '%')
        return kClassName;
    if (std::isdigit(u) || u == '.' || u == '+' || u == '-')
        return kClassNumber;
    if (u == 0 || u == ';' || u == '\n')
        return kClassEnd;
    return kClassOther;
}

bool sameNameIgnoringCase(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string upperCopy(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The token after position `from`: blanks skipped, then name and number characters.
std::string readToken(const std::string& text, size_t from, size_t* endOut = nullptr) {
    // The start may equal the size of the text but not exceed it, since substr throws beyond the
    // end. Characters of kClassEnd are not skipped, so at a ';' or a line end the token comes back
    // empty.
    size_t i = from;
    while (i < text.size() && charClass(text[i]) == kClassOther)
        ++i;
    size_t start = i;
    while (i < text.size() && (charClass(text[i]) == kClassName || charClass(text[i]) == kClassNumber))
        ++i;
    if (endOut)
        *endOut = i;
    return text.substr(start, i - start);
}

// deviceType is the number typeName() turns into a word; subType is the template code that
// model_symbols.cpp looks up.
struct modelKind {
    const char* key;
    int deviceType;
    int subType;
};

// ".MODEL" types, compared whole.
constexpr modelKind kModelTypes[] = {
    {"D", 5, 1},       {"NPN", 10, 2},     {"PNP", 10, 3},   {"NJF", 12, 4},     {"PJF", 12, 5},   {"NMOS", 13, 6},
    {"PMOS", 13, 7},   {"CORE", 3, 8},     {"NIGBT", 11, 9}, {"GASFET", 6, 15},  {"CAP", 2, 16},  {"IND", 7, 17},
    {"RES", 18, 18},   {"VSWITCH", 24, 19}, {"TRN", 20, 20}, {"ISWITCH", 8, 21}, {"LPNP", 9, 23},
};

// "*DEVICE=" kinds, matched by their beginning (OPAMP and VCOMP look further, below).
constexpr modelKind kDeviceKinds[] = {
    {"VREG", 23, 13}, {"VREF", 22, 14}, {"NPN", 10, 2},  {"PNP", 10, 3},  {"NJF", 12, 4},  {"PJF", 12, 5},
    {"NMOS", 13, 6},  {"PMOS", 13, 7},  {"NIGB", 11, 9}, {"CORE", 3, 8},  {"NDAR", 4, 24}, {"PDAR", 4, 25},
    {"D", 5, 1},
};

// Leaves both outputs alone when no kind matches, so the caller sets -1 and 0 beforehand. For
// OPAMP and VCOMP the characters at positions 10 to 12 pick the subtype; if they are none of the
// listed ones, the device type is set and subType keeps its value. The other kinds go by prefix,
// so NIGBT is caught by NIGB.
void deviceKindTypes(const std::string& kind, int& deviceType, int& subType) {
    auto at10 = [&](const char* three) { return kind.size() >= 13 && kind.compare(10, 3, three) == 0; };
    if (kind.rfind("OPAMP", 0) == 0) {
        deviceType = 14;
        if (at10("INT"))
            subType = 10;
        else if (at10("EXT"))
            subType = 11;
        return;
    }
    if (kind.rfind("VCOMP", 0) == 0) {
        deviceType = 21;
        if (at10("GND"))
            subType = 12;
        else if (at10("FLT"))
            subType = 22;
        return;
    }
    for (const modelKind& k : kDeviceKinds)
        if (kind.rfind(k.key, 0) == 0) {
            deviceType = k.deviceType;
            subType = k.subType;
            return;
        }
}

// Bytes that no text library holds: NUL and the control characters other than tab, line and
// page breaks and the end-of-file mark some editors leave.
bool isBinaryByte(unsigned char c) {
    // Bytes from 0x80 up pass, so UTF-8 text is not reported.
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1a;
}

} // namespace

modLib::modLib(std::string path) {
    setPath(std::move(path));
    open();
}

modLib::modLib(const std::string& name, const std::string& directory) {
    setPath((fs::path(directory) / name).string());
    open();
}

void modLib::setPath(std::string path) {
    // Settings and designs may spell the path with backslashes or in another case.
    path_ = platform::findStoredPath(path).value_or(platform::toNativePath(path)).string();
    fs::path p(path_);
    fileName_ = p.filename().string();
    directory_ = p.parent_path().string();
    // The directory ends in a slash unless it is empty, so a file name can be appended directly.
    if (!directory_.empty() && directory_.back() != '/')
        directory_ += '/';
}

std::string modLib::displayName() const {
    // Three dots and the last 252 characters make 255 again.
    return path_.size() <= 255 ? path_ : "..." + path_.substr(path_.size() - 252);
}

void modLib::report(int line, std::string text, bool error) {
    messages.push_back({path_, line, std::move(text), error});
    if (error)
        scanFailed_ = true;
}

// Returns -1 for trouble with the file itself. Errors that scan() finds leave the result at 0 and
// show in scanFailed_, so the entries found remain usable. Old entries are dropped first, but
// messages from earlier calls stay.
int modLib::open() {
    entries_.clear();
    cursor_ = 0;
    openFailed_ = false;
    scanFailed_ = false;
    std::string content;
    std::error_code ec;
    if (!readLibraryText(path_, content)) {
        openFailed_ = true;
        report(0, "Cannot open file: " + path_, true);
        return -1;
    }
    auto status = fs::status(path_, ec);
    auto size = fs::file_size(path_, ec);
    auto time = fs::last_write_time(path_, ec);
    if (ec) {
        openFailed_ = true;
        report(0, "Error encountered while stat library", true);
        return -1;
    }
    fileSize_ = static_cast<int64_t>(size);
    modifiedTime_ = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(time));
    readOnly_ = (status.permissions() & fs::perms::owner_write) == fs::perms::none ? 1 : 0;
    scan(content);
    return 0;
}

// One pass over the lines. A definition runs from its first line to the line that starts the
// next one, or through the "*$" line that ends it; '.' lines outside subcircuit blocks that
// start nothing belong to the definition they stand in.
void modLib::scan(const std::string& content) {
    // Offsets are raw bytes and each text keeps its line end, so the sizes of consecutive lines
    // add up to file positions. The lengths summed below, and with them modelText(), depend on
    // this.
    struct line {
        int64_t offset;
        std::string text; // with its line end
        int number;
    };
    std::vector<line> lines;
    for (size_t pos = 0, n = 1; pos < content.size(); ++n) {
        size_t end = content.find('\n', pos);
        size_t next = end == std::string::npos ? content.size() : end + 1;
        lines.push_back({static_cast<int64_t>(pos), content.substr(pos, next - pos), static_cast<int>(n)});
        pos = next;
    }

    // Text ahead of the first definition belongs to it, because start is still 0 then: a comment
    // line of 6 bytes followed by a .MODEL line of 12 gives offset 0 and length 18.
    bool inDefinition = false;
    int64_t start = 0;
    int64_t length = 0;
    std::string name;
    int deviceType = -1;
    int subType = 0;
    // Set by a "*DEVICE=" comment for the subcircuit that follows it, kept apart from the
    // definition still open so that the comment never retypes that one.
    int pendingType = -1;
    int pendingSub = 0;
    int nameLine = 0;
    int64_t lastLineOffset = 0;
    std::vector<std::string> seen;

    // Closes the definition in progress and resets the state for the next. The new start is
    // lastLineOffset because the caller normally stands on the line that opens the next
    // definition. A repeated name is reported but still entered.
    auto addNode = [&] {
        if (!name.empty() && length != 0) {
            for (const std::string& s : seen)
                if (sameNameIgnoringCase(s, name.c_str())) {
                    report(nameLine, "Model " + name + " is defined more than once", false);
                    break;
                }
            seen.push_back(name);
            entries_.push_back({name, start, length, deviceType, subType});
        }
        name.clear();
        deviceType = -1;
        subType = 0;
        start = lastLineOffset;
        length = 0;
    };
    auto checkLine = [&](const line& l) {
        if (l.text.size() > kLongLine + 1)
            report(l.number, "Warning: line too long (>" + std::to_string(kLongLine + 1) + " char) in library " + fileName_,
                   false);
        for (char c : l.text)
            if (isBinaryByte(static_cast<unsigned char>(c))) {
                report(l.number, "Line holds bytes that are not text", true);
                break;
            }
    };
    auto trimmedUpper = [](const std::string& text) {
        size_t b = 0;
        while (b < text.size() && charClass(text[b]) == kClassOther)
            ++b;
        return upperCopy(text.substr(b));
    };

    for (size_t i = 0; i < lines.size(); ++i) {
        const line& l = lines[i];
        lastLineOffset = l.offset;
        checkLine(l);
        int64_t len = static_cast<int64_t>(l.text.size());
        size_t b = 0;
        while (b < l.text.size() && charClass(l.text[b]) == kClassOther)
            ++b;
        if (b >= l.text.size() || charClass(l.text[b]) == kClassEnd) {
            length += len;
            continue;
        }
        std::string body = l.text.substr(b);
        if (body.rfind("*$", 0) == 0) {
            // The marker line is counted before the entry is closed, so it is the last line of
            // that definition's text. Lines after it have no name yet and count towards the next
            // definition, whose start is therefore set behind the marker.
            length += len;
            if (inDefinition && !name.empty()) {
                addNode();
                start = l.offset + len;
            }
            continue;
        }
        std::string upper = upperCopy(body);
        if (upper[0] != '.') {
            if (upper.rfind("*DEVICE=", 0) == 0) {
                size_t comma = upper.find(',');
                if (comma != std::string::npos) {
                    // The kind is everything after the first comma, line end included, which is
                    // why it is matched by its beginning. An unlisted kind leaves the pending type
                    // at -1, and the subcircuit then gets the general type 19.
                    std::string kind = upper.substr(comma + 1);
                    pendingType = -1;
                    pendingSub = 0;
                    deviceKindTypes(kind, pendingType, pendingSub);
                }
            }
            length += len;
            continue;
        }
        if (upper.rfind(".SUBCKT", 0) == 0) {
            // This has to come before the line's length is added, or the new header would be
            // counted into the previous definition.
            if (inDefinition && !name.empty())
                addNode();
            length += len;
            name = readToken(body, 7);
            nameLine = l.number;
            deviceType = pendingType >= 1 ? pendingType : 19;
            subType = pendingType >= 1 ? pendingSub : 0;
            pendingType = -1;
            pendingSub = 0;
            inDefinition = true;
            int depth = 1;
            size_t j = i + 1;
            // Lines of the block are only measured, so a .MODEL inside it belongs to the
            // subcircuit and gets no entry. The prefix .END matches .ENDS as well. A nested
            // .SUBCKT leaves the loop early, and the lines after it go through the outer loop as
            // ordinary ones.
            for (; j < lines.size() && depth > 0; ++j) {
                const line& inner = lines[j];
                lastLineOffset = inner.offset;
                checkLine(inner);
                length += static_cast<int64_t>(inner.text.size());
                std::string t = trimmedUpper(inner.text);
                if (t.rfind(".END", 0) == 0) {
                    --depth;
                } else if (t.rfind(".SUBCKT", 0) == 0) {
                    report(inner.number, "ERROR DETECTED - SUBCKT within subckt <" + name + ">", true);
                    ++j;
                    break;
                }
            }
            if (depth > 0 && j >= lines.size())
                report(l.number, "Subcircuit " + name + " has no .ENDS before the end of the file", true);
            // j is the first line not yet consumed, and the outer loop's ++i steps onto it.
            i = j - 1;
            continue;
        }
        if (upper.rfind(".MODEL", 0) == 0) {
            if (inDefinition && !name.empty())
                addNode();
            length += len;
            inDefinition = true;
            size_t nameEnd = 0;
            name = readToken(body, 6, &nameEnd);
            nameLine = l.number;
            // For ".MODEL Q1 NPN(BF=100)" the name is Q1 and the next token stops at the bracket,
            // giving NPN. The min() matters when the name ends the file without a line end:
            // nameEnd + 1 would then lie past body and substr would throw.
            std::string type = upperCopy(readToken(body, std::min(nameEnd + 1, body.size())));
            // An unlisted type still makes an entry, with device type -1.
            deviceType = -1;
            for (const modelKind& k : kModelTypes)
                if (type == k.key) {
                    deviceType = k.deviceType;
                    subType = k.subType;
                }
            // A "*DEVICE=" comment does not reach across a .MODEL to a later subcircuit.
            pendingType = -1;
            pendingSub = 0;
            continue;
        }
        // Any other dot line (".PARAM", ".END", a stray ".ENDS", a '.' after '=' or a backquote)
        // starts nothing but stays with the definition it stands in: a definition's text is one
        // run of bytes from its offset, so leaving a line out of the length would shift every
        // byte after it and cut the definition's end off its text.
        length += len;
    }
    if (inDefinition && !name.empty())
        addNode();
}

// The pointer refers into entries_, which open() clears.
const modLibEntry* modLib::find(const char* name) const {
    if (!name)
        return nullptr;
    for (const modLibEntry& e : entries_)
        if (sameNameIgnoringCase(e.name, name))
            return &e;
    return nullptr;
}

int modLib::hasModel(const char* name) const {
    return find(name) ? 1 : 0;
}

// -1 means there is no such name, 0 a definition without a kind of its own; the symbol generators
// branch on the difference.
int modLib::subTypeOf(const char* name) const {
    const modLibEntry* e = find(name);
    return e ? e->subType : -1;
}

// Numbers without a word here, such as 19 for general subcircuits or -1, give "unknown".
const char* modLib::typeName(int deviceType) {
    switch (deviceType) {
    case 3: return "K";
    case 4: return "DARL";
    case 5: return "D";
    case 10: return "Q";
    case 11: return "Z";
    case 12: return "J";
    case 13: return "M";
    case 14: return "OPAMP";
    case 21: return "VCOMP";
    case 22: return "VREF";
    case 23: return "VREG";
    default: return "unknown";
    }
}

std::optional<std::string> modLib::firstName(bool withType) {
    cursor_ = 0;
    if (entries_.empty())
        return std::nullopt;
    const modLibEntry& e = entries_[0];
    return withType ? e.name + '\t' + typeName(e.deviceType) : e.name;
}

// Steps before it reads, so right after firstName() it returns the second entry. At the end the
// cursor parks at the size, and further calls keep returning nothing.
std::optional<std::string> modLib::nextName(bool withType) {
    if (cursor_ + 1 >= entries_.size()) {
        cursor_ = entries_.size();
        return std::nullopt;
    }
    const modLibEntry& e = entries_[++cursor_];
    return withType ? e.name + '\t' + typeName(e.deviceType) : e.name;
}

std::optional<std::string> modLib::lastName(bool withType) {
    if (entries_.empty())
        return std::nullopt;
    cursor_ = entries_.size() - 1;
    const modLibEntry& e = entries_.back();
    return withType ? e.name + '\t' + typeName(e.deviceType) : e.name;
}

// Reads the file anew, in binary mode because the offsets are raw bytes. A file that has become
// too short gives no text. The open failure goes straight into messages and not through report(),
// so scanFailed_ keeps the outcome of the scan.
std::optional<std::string> modLib::modelText(const char* name) {
    const modLibEntry* e = find(name);
    if (!e)
        return std::nullopt;
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        messages.push_back({path_, 0, "Cannot open file: " + path_, true});
        return std::nullopt;
    }
    std::string text(static_cast<size_t>(e->length), '\0');
    in.seekg(e->offset);
    in.read(text.data(), e->length);
    if (in.gcount() != e->length)
        return std::nullopt;
    return text;
}

} // namespace capture

namespace capture {

// Serves ptSymLib too. The output is assigned only on success. For an empty file the insertion
// sets the fail bit of the string stream, not the bad bit of the file stream, so an empty library
// passes as an empty string.
bool readLibraryText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return false;
    out = std::move(text).str();
    return true;
}

} // namespace capture
