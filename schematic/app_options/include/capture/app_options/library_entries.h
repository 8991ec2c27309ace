#pragma once
// Library entry texts and the configured library lists. A part library is named in the
// configuration ("PART LIBS", keys LIB1, LIB2, ...) by an entry text: `"name" [.slb,.plb]`,
// `"name" [.slb]`, `"name" [,.plb]` or the bare name. The library source folders are the
// text "LIBPATH": folders separated by ';', a folder holding ';' or a blank in double quotes.

#include <string>
#include <vector>

namespace capture {

inline constexpr const char* symbolLibraryExt = ".slb";
inline constexpr const char* packageLibraryExt = ".plb";
inline constexpr const char* partLibsSectionName = "PART LIBS";

// Splits an entry text (without the leading '*' or blank of the Editor Configuration list) into
// the library's name and its symbol and package extensions. A name given with a folder comes
// back absolute and normalised; a bare name without brackets is the name, with no extensions.
void parseLibraryEntry(const std::string& text, std::string& name, std::string& symbolExt,
                       std::string& packageExt);

// One row of the library list.
struct libraryRow {
    std::string name;
    bool symbols = true;
    bool packages = false;
    bool operator==(const libraryRow&) const = default;
};

// The entry text of a row, as "PART LIBS" holds it.
std::string formatLibraryEntry(const libraryRow& row);
// The row of an entry text: a name without an extension anywhere uses its symbol library only.
libraryRow libraryRowOf(const std::string& entry);

// The entry texts of "PART LIBS", LIB1 on, up to the first empty or missing key.
std::vector<std::string> readLibraryEntries();
// Writes the texts as LIB1 on, then empty values up to `formerCount` keys, so the keys of
// removed entries are cleared. False when a write failed.
bool writeLibraryEntries(const std::vector<std::string>& entries, size_t formerCount);

// The folders of a library path (quotes removed, empty pieces skipped) and the path of folders.
std::vector<std::string> splitLibraryPath(const std::string& text);
std::string joinLibraryPath(const std::vector<std::string>& folders);
// A folder with ';' or a blank in double quotes.
std::string quoteLibraryFolder(const std::string& folder);

// A message that names a library or folder: the first "%s" of the text replaced by the name.
std::string withName(const char* text, const std::string& name);

} // namespace capture
