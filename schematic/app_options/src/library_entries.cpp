/*
 * Converts library entries between their text form, such as "name" [sym,pkg], and a row with a
 * name and two flags, and keeps the entry list under numbered LIB keys in the configuration.
 * Parsing runs through parseLibraryEntry, on which libraryRowOf builds. Reading and writing the
 * list share one rule: the first empty LIB key ends it. The remaining functions split, quote and
 * join folder lists separated by semicolons, and put a name into a text.
 */
#include "capture/app_options/library_entries.h"

#include "capture/cfg_registry.h"
#include "capture/liblist.h"
#include "platform/paths.h"

#include <filesystem>
#include <string_view>

namespace capture {

namespace {

// The first token of an entry: a quoted text (quotes removed) or the text up to a blank, tab,
// line feed or bracket; with the length it takes in the text.
std::string firstToken(const std::string& text, size_t& consumed) {
    // Quotes switch the state anywhere in the token, so blanks and brackets inside them belong to
    // it; an unclosed quote runs to the end of the text. For "my lib" [x] the result is my lib and
    // consumed is 8, both quotes included.
    std::string out;
    size_t i = text.find_first_not_of(" \t\n");
    if (i == std::string::npos) {
        consumed = text.size();
        return out;
    }
    bool quoted = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && (c == ' ' || c == '\t' || c == '\n' || c == '[' || c == ']'))
            break;
        out += c;
    }
    consumed = i;
    return out;
}

bool hasFolder(const std::string& name) {
    return name.find_first_of("/\\") != std::string::npos;
}

} // namespace

void parseLibraryEntry(const std::string& text, std::string& name, std::string& symbolExt,
                       std::string& packageExt) {
    name.clear();
    symbolExt.clear();
    packageExt.clear();
    if (text.empty())
        return;
    std::string symbolPath, packagePath;
    parseLibrarySpec(text, symbolPath, packagePath, nullptr);
    size_t consumed = 0;
    const std::string first = firstToken(text, consumed);
    if (packagePath.empty() && symbolPath == text) {
        // No extension part: the whole text names the library.
        name = text;
        return;
    }
    // Both paths are expected to start with the first token, so what follows its length is the
    // extension. The size checks matter because substr throws when the start lies past the end.
    if (symbolPath.size() >= first.size())
        symbolExt = symbolPath.substr(first.size());
    if (packagePath.size() >= first.size())
        packageExt = packagePath.substr(first.size());
    // The name stays empty here, which makes libraryRowOf take the entry's whole text as the name.
    if (symbolExt.empty() && packageExt.empty())
        return;
    // A bare name stays as written; making it absolute would tie it to the current directory.
    if (hasFolder(first)) {
        const std::filesystem::path p = platform::toNativePath(first);
        name = platform::toStoredPath(std::filesystem::absolute(p).lexically_normal());
    } else {
        name = first;
    }
}

std::string formatLibraryEntry(const libraryRow& row) {
    if (row.symbols && row.packages)
        return "\"" + row.name + "\" [" + symbolLibraryExt + "," + packageLibraryExt + "]";
    if (row.symbols)
        return "\"" + row.name + "\" [" + symbolLibraryExt + "]";
    if (row.packages)
        return "\"" + row.name + "\" [," + packageLibraryExt + "]";
    return row.name;
}

libraryRow libraryRowOf(const std::string& entry) {
    libraryRow row;
    std::string symbols, packages;
    parseLibraryEntry(entry, row.name, symbols, packages);
    if (row.name.empty() || entry.find('.') == std::string::npos) {
        row.symbols = true;
        row.packages = false;
        if (row.name.empty())
            row.name = entry;
    } else {
        row.symbols = !symbols.empty();
        row.packages = !packages.empty();
    }
    return row;
}

std::vector<std::string> readLibraryEntries() {
    std::vector<std::string> out;
    for (int n = 1;; ++n) {
        const std::string key = "LIB" + std::to_string(n);
        // A value that fills the buffer may have been cut: read it again with room to spare, so
        // a long path is never shortened (and written back shortened by the next change).
        std::string value(1024, '\0');
        for (;;) {
            if (!cfgRegistry::global().readKey(partLibsSectionName, key.c_str(), value.data(), value.size(), 0)) {
                value.clear();
                break;
            }
            const size_t length = std::char_traits<char>::length(value.c_str());
            // The value counts as complete only if a byte beyond its terminator is left over: 1022
            // characters fit the first buffer, 1023 cause another read with 4096 bytes. Growth
            // ends at 1048576 bytes, where the value is taken as it is.
            if (length + 1 < value.size() || value.size() >= size_t{1} << 20) {
                value.resize(length);
                break;
            }
            value.assign(value.size() * 4, '\0');
        }
        if (value.empty())
            break;
        out.push_back(std::move(value));
    }
    return out;
}

bool writeLibraryEntries(const std::vector<std::string>& entries, size_t formerCount) {
    bool ok = true;
    // Keys past the new list are overwritten with empty text so that reading stops there. With 2
    // entries and a formerCount of 4, LIB3 and LIB4 are emptied. A failed write does not stop the
    // others.
    const size_t keys = std::max(entries.size(), formerCount);
    for (size_t i = 0; i < keys; ++i) {
        const std::string key = "LIB" + std::to_string(i + 1);
        const std::string value = i < entries.size() ? entries[i] : std::string();
        if (cfgRegistry::global().writeKey(partLibsSectionName, key.c_str(), value.c_str(), value.size() + 1, 0) ==
            0)
            ok = false;
    }
    return ok;
}

// Quotes protect semicolons and are dropped; blank pieces vanish, and outer blanks and tabs are
// trimmed. The text "C:\a;b"; ;D:\c yields C:\a;b and D:\c.
std::vector<std::string> splitLibraryPath(const std::string& text) {
    std::vector<std::string> out;
    std::string piece;
    bool quoted = false;
    const auto flush = [&] {
        const size_t b = piece.find_first_not_of(" \t");
        if (b != std::string::npos)
            out.push_back(piece.substr(b, piece.find_last_not_of(" \t") - b + 1));
        piece.clear();
    };
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ';' && !quoted)
            flush();
        else
            piece += c;
    }
    flush();
    return out;
}

std::string quoteLibraryFolder(const std::string& folder) {
    // A semicolon would otherwise split the folder when the joined text goes through
    // splitLibraryPath again.
    if (folder.find_first_of("; ") == std::string::npos)
        return folder;
    return "\"" + folder + "\"";
}

std::string withName(const char* text, const std::string& name) {
    std::string out = text;
    if (const size_t at = out.find("%s"); at != std::string::npos)
        out.replace(at, 2, name);
    return out;
}

std::string joinLibraryPath(const std::vector<std::string>& folders) {
    std::string out;
    for (const std::string& f : folders) {
        if (!out.empty())
            out += ';';
        out += quoteLibraryFolder(f);
    }
    return out;
}

} // namespace capture
