// Sequential reader of the product INI file. It reads raw lines (values are not unquoted)
// because its callers rely on the rest of a line after the equals sign as written.
#include "boarddb/ini.h"

#include "boarddb/errors.h"
#include "boarddb/file_names.h"
#include "boarddb/memory.h"

#include "platform/paths.h"
#include "platform/settings_file.h"
#include "platform/text.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr size_t kReadLimit = 511;
// Limits the keys and section names handed to callers, terminator not counted, so a receiving
// buffer needs 513 bytes.
constexpr size_t kKeyMax = 512;
constexpr size_t kValueMax = 512;

// Null means that no file is open. The open, section, command and close calls all share this
// handle, `line` and `pending`, so there is one reading position for the whole process and two
// readers cannot be interleaved.
std::FILE* file = nullptr;
// Keeps a read failure that readLine can only show as an end of file, until ComIniClose turns it
// into its result.
bool readError = false;
std::string line;
// True while `line` holds a line that was read but not yet consumed. This lookahead of one line
// lets a loop over commands stop at a '[' line and leave it for the next ComIniSection.
bool pending = false;
bool lastLineCut = false;
// Set once ComIniGetProfileSection has filled its entries and cleared by ComIniFreeProfileSection,
// so that a second fill before the release is reported.
bool sectionOutstanding = false;
// Never cleared, so the overflow message is logged once per process, whichever section overflows
// first.
bool tooManyLogged = false;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The next line worth reading into `line`, marked pending; false at the end of the file.
bool readLine() {
    char buffer[kReadLimit + 2];
    while (std::fgets(buffer, sizeof buffer, file)) {
        std::string text(buffer);
        // Tested before leading blanks are stripped, so '#' starts a comment only in the first
        // column; an indented one is returned as an ordinary line.
        if (!text.empty() && text[0] == '#')
            continue;
        lastLineCut = text.empty() || text.back() != '\n';
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || isBlank(text.back())))
            text.pop_back();
        size_t start = 0;
        while (start < text.size() && isBlank(text[start]))
            ++start;
        // Skipping blank lines keeps `line` non-empty after a successful read, which is why
        // callers may look at line[0] without a check.
        if (start == text.size())
            continue;
        line = text.substr(start);
        pending = true;
        return true;
    }
    if (std::ferror(file))
        readError = true;
    return false;
}

bool openFile(const std::string& path) {
    // A failed open leaves the handle null, the same state as after ComIniClose.
    file = std::fopen(path.c_str(), "r");
    readError = false;
    pending = false;
    return file != nullptr;
}

// The text need not end in a zero, but `out` must have room for its size plus one; callers cut the
// text beforehand where a limit applies.
void copyText(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
}

char* storeText(std::string_view text) {
    auto* copy = static_cast<char*>(MemAllocPtr(static_cast<int32_t>(text.size() + 1)));
    copyText(copy, text);
    return copy;
}

// Splits at the first '=' only: "Path = a=b" gives the key "Path" and the value "a=b". A line
// without '=' becomes a key with an empty value. Trailing blanks of the value are already gone,
// because readLine strips them.
void splitCommand(std::string& key, std::string& value) {
    const size_t eq = line.find('=');
    key = line.substr(0, eq);
    while (!key.empty() && isBlank(key.back()))
        key.pop_back();
    value.clear();
    if (eq != std::string::npos) {
        size_t start = eq + 1;
        while (start < line.size() && isBlank(line[start]))
            ++start;
        value = line.substr(start);
    }
}

} // namespace

// The buffer needs FilePathMax + 1 bytes; a longer path is cut, not refused.
int32_t ComIniDefFileName(char* buffer) {
    // The user's settings: their copy of the shipped file, as the layout program reads it.
    std::string text = platform::settingsFile("NimbPCB.ini").string();
    if (text.size() > FilePathMax)
        text.resize(FilePathMax);
    copyText(buffer, text);
    return 1;
}

int32_t ComIniOpen(void) {
    if (file) {
        // A file left open is reported and then closed, because openFile overwrites the handle and
        // the old stream could no longer be closed.
        ComErrExpect(6060345);
        ComIniClose();
    }
    char path[FilePathMax + 2];
    ComIniDefFileName(path);
    if (DebugMode)
        OutFormat("ComIniOpen:  Opening %s", path);
    // The user's settings file comes first; only when it cannot be opened is NimbPCB.ini searched
    // for, which replaces the name in `path`.
    if (openFile(path))
        return 1;
    // Without an INI file the callers go on with their defaults, so a missing or unreadable
    // file is a result, not the end of the process.
    if (!SwFindFile("NimbPCB.ini", path)) {
        if (DebugMode)
            OutStr("ComIniOpen:  Can't find INI file");
        return 0;
    }
    if (!openFile(path)) {
        if (DebugMode)
            OutStr("ComIniOpen:  Can't open INI file");
        return 0;
    }
    return 1;
}

int32_t ComIniFileOpen(const char* name) {
    if (file) {
        ComErrExpect(6060346);
        ComIniClose();
    }
    char path[FilePathMax + 2];
    if (!SwFindFile(name, path))
        return 0;
    return openFile(path) ? 1 : 0;
}

// Closing with nothing open counts as success. Otherwise 0 means that a read failed, so a caller
// can tell a short file from a broken read only here.
int32_t ComIniClose(void) {
    if (!file)
        return 1;
    // The stream's error flag must be read before fclose, after which the stream may no longer be
    // used.
    const bool failed = readError || std::ferror(file);
    std::fclose(file);
    file = nullptr;
    pending = false;
    return failed ? 0 : 1;
}

// Moves to the next section header and returns its name in upper case. Commands on the way are
// dropped, so a caller may leave a section half read and still go on to the next one.
int32_t ComIniSection(char* buffer) {
    if (!file)
        return 0;
    while (pending || readLine()) {
        pending = false;
        if (line[0] != '[')
            continue;
        const size_t close = line.find(']');
        if (close == std::string::npos && DebugMode)
            OutStr("ComINI: missing trailing ']'");
        // In "[ABC]" the bracket is at index 4, so three characters from index 1 are taken.
        // Without a closing bracket the name is the rest of the line.
        std::string name = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        if (name.size() > kKeyMax)
            name.resize(kKeyMax);
        copyText(buffer, platform::toUpperAscii(name));
        return 1;
    }
    return 0;
}

int32_t ComIniCommand(char* key, char* value) {
    if (!file)
        return 0;
    if (pending)
        ComErrExpect(6060241);
    if (!pending && !readLine())
        return 0;
    if (line[0] == '[')
        return 0; // stays pending for ComIniSection
    pending = false;
    std::string k, v;
    splitCommand(k, v);
    copyText(key, k.substr(0, kKeyMax));
    copyText(value, v.substr(0, kValueMax));
    return 1;
}

int32_t ComIniGetProfileSection(const char* section, IniEntry* entries) {
    if (sectionOutstanding)
        ComErrVoid(6060243);
    entries[0].count = 0;
    // A file the caller already opened is read on from its present position and stays open; only a
    // file opened here is closed here.
    const bool opened = !file;
    if (opened && !ComIniOpen())
        return 0;
    const std::string wanted = platform::toUpperAscii(section);
    char name[kKeyMax + 2];
    int32_t result = 0;
    while (ComIniSection(name)) {
        // The scan continues to the end of the file after a match, so entries of several sections
        // with the same name are gathered in file order.
        if (wanted != name)
            continue;
        for (;;) {
            if (!pending && !readLine())
                break;
            if (line[0] == '[')
                break; // stays pending for the next ComIniSection
            pending = false;
            std::string key, value;
            splitCommand(key, value);
            // A ';' at the start of the key marks a commented-out entry, even behind leading
            // blanks.
            if (!key.empty() && key[0] == ';')
                continue;
            char message[1200];
            if (key.size() > kKeyMax) {
                std::snprintf(message, sizeof message, "Key '%s' too long in '%s' section of NimbPCB.ini",
                              key.c_str(), wanted.c_str());
                LogStr(message);
                continue;
            }
            if (value.size() > kValueMax) {
                std::snprintf(message, sizeof message,
                              "Key value '%s' too long in '%s' section of NimbPCB.ini", value.c_str(),
                              wanted.c_str());
                LogStr(message);
                continue;
            }
            if (entries[0].count >= IniSectionMax) {
                if (!tooManyLogged) {
                    std::snprintf(message, sizeof message, "Too many entries in '%s' section of NimbPCB.ini",
                                  wanted.c_str());
                    LogStr(message);
                    tooManyLogged = true;
                }
                continue;
            }
            // Here, unlike in ComIniCommand, a ';' ends the value: "10;mm" is stored as "10".
            if (const size_t semicolon = value.find(';'); semicolon != std::string::npos)
                value.resize(semicolon);
            // The first element's count serves the whole array, so it is valid even when nothing
            // was found, and it is also the index of the next free entry.
            IniEntry& entry = entries[entries[0].count++];
            entry.key = storeText(key);
            entry.value = storeText(value);
        }
    }
    if (opened)
        ComIniClose();
    sectionOutstanding = true;
    return result;
}

// Frees the key and value texts but not the array, which belongs to the caller. It relies on
// entries[0].count being unchanged since the fill.
void ComIniFreeProfileSection(IniEntry* entries) {
    for (int32_t i = 0; i < entries[0].count; ++i) {
        MemFreePtr(entries[i].key);
        MemFreePtr(entries[i].value);
        entries[i].key = entries[i].value = nullptr;
    }
    sectionOutstanding = false;
}
