/*
 * Holds one index entry: its names, the place and length of its definition text, and the loaded
 * definition if there is one. An index line is parsed into the fields and written back in the same
 * form, and the text is reached by seeking in the entry's file. That file is either borrowed from
 * the library or private to the entry, and the definition is likewise either owned or merely
 * pointed at. Code that releases either one must first tell the two cases apart.
 */
#include "capture/index_entry.h"

#include "capture/generic_lib.h"
#include "capture/lib_messages.h"
#include "capture/libdef.h"
#include "capture/zfile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <strings.h>

namespace capture {

namespace {

// Independent of the locale, and bytes above 127 are never blank, so names may contain them.
bool isIndexBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::vector<std::string> indexTokens(const char* line) {
    std::vector<std::string> out;
    const char* p = line;
    while (*p) {
        while (*p && isIndexBlank(*p))
            ++p;
        const char* start = p;
        while (*p && !isIndexBlank(*p))
            ++p;
        if (p > start)
            out.emplace_back(start, p);
    }
    return out;
}

// A decimal number from 0 to 2^31-1 that is the whole token.
bool indexNumber(const std::string& token, int32_t& out) {
    if (token.empty())
        return false;
    // strtoll sets errno on overflow but never clears it, so an older error would otherwise reject
    // a good number.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(token.c_str(), &end, 10);
    // Refuses "12x" for its rest, "-1" for its sign and "2147483648" for its size.
    if (errno != 0 || *end != '\0' || v < 0 || v > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

} // namespace

indexlib::indexlib(genericLib* library, const char* names, int32_t offset, int32_t length) {
    set(library, names, offset, length);
    if (!library)
        mark_ = entryMark::free;
}

indexlib::~indexlib() {
    // definition_ points at an owned definition too, so after the reset it must not be followed. A
    // borrowed definition outlives the entry and is told that the entry is going.
    if (ownedDefinition_)
        ownedDefinition_.reset();
    else if (definition_)
        definition_->entryGone(this);
    syncFile();
}

// Splits a names word of the form name,alias;extra:base, cutting from the right.
// "74LS00,7400;x:GATE" gives base GATE, then extra x, then alias 7400, and leaves 74LS00 as the
// name. Earlier base, extra and aliases are dropped even when the new word has none.
void indexlib::set(genericLib* library, const char* names, int32_t offset, int32_t length) {
    std::string text = names ? names : "";
    baseName_.reset();
    extra_.reset();
    aliases_.clear();
    if (const size_t colon = text.find(':'); colon != std::string::npos) {
        baseName_ = text.substr(colon + 1);
        text.erase(colon);
    }
    if (const size_t semi = text.find(';'); semi != std::string::npos) {
        extra_ = text.substr(semi + 1);
        text.erase(semi);
    }
    if (const size_t comma = text.find(','); comma != std::string::npos) {
        size_t start = comma + 1;
        while (start <= text.size()) {
            size_t next = text.find(',', start);
            if (next == std::string::npos)
                next = text.size();
            // Empty pieces are skipped, so "A,,B," yields the single alias B.
            if (next > start)
                aliases_.push_back(text.substr(start, next - start));
            start = next + 1;
        }
        text.erase(comma);
    }
    name_ = text.empty() ? unnamed : text;
    offset_ = offset;
    length_ = length;
    enterNames(library);
}

bool indexlib::isPlaceholderName(const std::string& text) {
    // Empty text counts as a placeholder as well, since all_of holds for an empty range; "U?" does
    // not.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == '?' || std::isspace(static_cast<unsigned char>(c)); });
}

void indexlib::enterNames(genericLib* library) const {
    if (!library)
        return;
    library->enterName(name_.c_str());
    for (const std::string& a : aliases_)
        library->enterName(a.c_str());
}

// Accepts the line with or without its leading keyword. Nothing in the entry changes until the
// offset and length have both been accepted, so a refused line leaves it as it was.
int indexlib::parseIndexLine(const char* line, genericLib* library) {
    if (!line)
        return libmsg::invalidIndexEntry;
    while (isIndexBlank(*line))
        ++line;
    if (strncasecmp(line, "symloc", 6) == 0)
        line += 6;
    const std::vector<std::string> tokens = indexTokens(line);
    int32_t offset = 0;
    int32_t length = 0;
    if (tokens.size() < 3 || !indexNumber(tokens[1], offset) || !indexNumber(tokens[2], length))
        return libmsg::invalidIndexEntry;
    takeTrailingTokens(tokens);
    set(library, tokens[0].c_str(), offset, length);
    return 0;
}

void indexlib::takeTrailingTokens(const std::vector<std::string>& tokens) {
    // Cleared first, so that an entry parsed a second time does not keep a mark its new line
    // lacks.
    flags_ &= static_cast<uint8_t>(~entryFlagBasePart);
    if (tokens.size() > 3 && tokens[3][0] == 'b')
        flags_ |= entryFlagBasePart;
}

void indexpfp::takeTrailingTokens(const std::vector<std::string>& tokens) {
    // A missing or non-numeric count becomes 0, and any technology other than SMT, in either case,
    // becomes THRU.
    pinCount = tokens.size() > 3 ? std::atoi(tokens[3].c_str()) : 0;
    technology = tokens.size() > 4 && strcasecmp(tokens[4].c_str(), "SMT") == 0 ? "SMT" : "THRU";
}

// Must use the separators in the order that set() takes them apart, or the word would not read
// back the same.
std::string indexlib::namesText() const {
    std::string out = name_;
    for (const std::string& a : aliases_) {
        out += ',';
        out += a;
    }
    if (extra_) {
        out += ';';
        out += *extra_;
    }
    if (baseName_) {
        out += ':';
        out += *baseName_;
    }
    return out;
}

// The offset comes from the caller, not from offset_, so a line can be written relative to another
// starting point. The return value is where a text placed directly behind this one begins: 300
// with length 200 gives 500.
int64_t indexlib::writeIndexLine(std::string& out, int64_t offset) const {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, " %lld %ld", static_cast<long long>(offset),
                  static_cast<long>(length_));
    out += "symloc ";
    out += namesText();
    out += numbers;
    if (flags_ & entryFlagBasePart)
        out += " b";
    out += '\n';
    return offset + length_;
}

int indexlib::setName(const char* newName, genericLib* library) {
    if (const int code = checkLibraryName(newName))
        return code;
    name_ = newName;
    if (library)
        library->enterName(newName);
    return 0;
}

int indexlib::setAkoName(const char* base, genericLib* library) {
    if (!base) {
        baseName_.reset();
        return 0;
    }
    if (const int code = checkLibraryName(base))
        return code;
    baseName_ = base;
    (void)library;
    return 0;
}

int indexlib::setAliases(std::vector<std::string> aliases, genericLib* library) {
    // All names are checked before any is stored, so one bad alias leaves the old list in place.
    for (const std::string& a : aliases)
        if (const int code = checkLibraryName(a.c_str()))
            return code;
    aliases_ = std::move(aliases);
    enterNames(library);
    return 0;
}

// The sense is inverted: 0 means the alias was found, 1 means it was not or that text is null.
int indexlib::hasNoAlias(const char* text) const {
    if (text)
        for (const std::string& a : aliases_)
            if (strcasecmp(a.c_str(), text) == 0)
                return 0;
    return 1;
}

bool indexlib::answersTo(const char* text) const {
    return text && (strcasecmp(name_.c_str(), text) == 0 || hasNoAlias(text) == 0);
}

void indexlib::setBasePartFlag(bool on) {
    if (on)
        flags_ |= entryFlagBasePart;
    else
        flags_ &= static_cast<uint8_t>(~entryFlagBasePart);
}

// Adds to the present offset, so a second call would shift the entry again. From here on the file
// is borrowed from the library.
void indexlib::rebase(int64_t base, zfile* libraryFile) {
    offset_ = static_cast<int32_t>(offset_ + base);
    file_ = libraryFile;
    ownsFile_ = false;
    privateFile_.reset();
}

void indexlib::attachPrivateFile(std::unique_ptr<zfile> file, int32_t length, const char* keepExtension) {
    dropPrivateFile(keepExtension);
    privateFile_ = std::move(file);
    file_ = privateFile_.get();
    // A private file holds just this entry's text, so it begins at 0.
    offset_ = 0;
    length_ = length;
    ownsFile_ = true;
}

void indexlib::dropPrivateFile(const char* keepExtension) {
    if (!ownsFile_ || !privateFile_)
        return;
    // The path is copied because it comes from the file object, which is destroyed before the file
    // is removed from disk. A null keepExtension means the file is removed whatever its extension.
    const zpath where = privateFile_->getPath();
    privateFile_.reset();
    file_ = nullptr;
    if (!keepExtension || strcasecmp(where.extension(true).c_str(), keepExtension) != 0)
        where.removeFile();
}

// Leaves the file positioned at the first byte of the text; the caller reads length bytes from
// there and does not own the pointer. On failure the length is 0, but a definition passed in is
// remembered all the same.
zfile* indexlib::openForRead(int32_t* length, libdef* definition) {
    if (definition)
        definition_ = definition;
    if (length)
        *length = 0;
    if (!file_)
        return nullptr;
    const std::string mode = file_->getMode();
    // A mode such as "wb" cannot read and is switched, while "w+b" can and stays.
    if (mode.find('+') == std::string::npos && mode.find('r') == std::string::npos &&
        file_->setMode("r+b") != 0)
        return nullptr;
    if (file_->seek(offset_, SEEK_SET) != 0)
        return nullptr;
    if (length)
        *length = length_;
    return file_;
}

// Appends to out. After a non-zero return the added text must not be used, as just the placement
// check at the end cuts out back to its former size.
int indexlib::copyBody(std::string& out) {
    int32_t remaining = 0;
    zfile* source = openForRead(&remaining);
    if (!source) {
        libraryReport(libmsg::cannotOpenSymbolData, "name: " + name_);
        return libmsg::cannotOpenSymbolData;
    }
    const size_t start = out.size();
    char block[4096];
    while (remaining > 0) {
        size_t got = 0;
        const size_t want = std::min<size_t>(sizeof block, static_cast<size_t>(remaining));
        if (const int err = source->read(block, 1, want, &got))
            return err;
        if (got == 0) {
            // The index promises more text than the file holds: a library written from it
            // would carry a wrong length, so the copy fails instead.
            libraryReport(libmsg::cannotOpenSymbolData, "name: " + name_);
            return libmsg::cannotOpenSymbolData;
        }
        out.append(block, got);
        remaining -= static_cast<int32_t>(got);
    }
    // A text that does not begin with its header line, or that does not end where the next one
    // begins (or at the end of the file; blank lines and an end-of-file mark may stand between),
    // is not where the index says: a library written from it could not be read again, so the
    // copy fails instead.
    bool placed = out.size() > start && out[start] == '*';
    // The file now stands directly behind the text, so the gap is read byte by byte. After "\r\n*"
    // the third byte decides.
    for (int gap = 0; placed; ++gap) {
        char next = 0;
        size_t after = 0;
        if (source->read(&next, 1, 1, &after) != 0 || gap > 4096) {
            placed = false;
        } else if (after == 0) {
            break;
        } else if (next == '*') {
            placed = out.back() == '\n'; // a text cut before its line end would run into the next
            break;
        } else {
            placed = next == '\n' || next == '\r' || next == ' ' || next == '\t' || next == 0x1A;
        }
    }
    if (!placed) {
        out.resize(start);
        libraryReport(libmsg::cannotOpenSymbolData,
                      "name: " + name_ + " (its text is not where the index says)");
        return libmsg::cannotOpenSymbolData;
    }
    return 0;
}

int indexlib::loadOnce(genericLib* library, int* newlyLoaded, const std::function<std::unique_ptr<libdef>()>& make,
                       const std::function<int(libdef&)>& read, std::initializer_list<int> kept) {
    std::unique_lock<std::recursive_mutex> lock;
    if (library)
        lock = std::unique_lock<std::recursive_mutex>(library->mutex());
    if (newlyLoaded)
        *newlyLoaded = 0;
    if (definition_)
        return 0;
    std::unique_ptr<libdef> def = make();
    libdef* raw = def.get();
    // Adopted before it is read, so a nested load of the same entry finds it and returns at once;
    // the library lock is recursive for the same thread.
    adoptDefinition(std::move(def));
    if (newlyLoaded)
        *newlyLoaded = 1;
    const int result = read(*raw);
    // Codes in kept are passed on as failures, yet the definition stays. For others it is deleted,
    // and raw no longer points at anything.
    if (result != 0 && std::find(kept.begin(), kept.end(), result) == kept.end())
        deleteDefinition();
    return result;
}

void indexlib::adoptDefinition(std::unique_ptr<libdef> def) {
    if (ownedDefinition_ && ownedDefinition_ != def)
        ownedDefinition_.reset();
    definition_ = def.get();
    ownedDefinition_ = std::move(def);
}

void indexlib::deleteDefinition() {
    if (ownedDefinition_) {
        ownedDefinition_.reset();
    } else if (definition_) {
        libdef* def = definition_;
        // Cleared before the call, so the entry no longer refers to the definition while that lets
        // go of it.
        definition_ = nullptr;
        def->entryGone(this);
    }
    definition_ = nullptr;
}

} // namespace capture
