#pragma once
// The footprint search: footprints of library files found by name (a pattern with '*' and '?',
// or the whole name) and by pad count, the libraries searched being those configured in the
// INI section LIBRARY and others the user chose.

#include <optional>
#include <string>
#include <vector>

namespace pcb::fp {

// '*' matches any run of characters, '?' any one; the whole name must be consumed.
bool wildcardMatch(const std::string& pattern, const std::string& name, bool caseSensitive = false);

struct SearchCriteria {
    bool byName = false, wholeWord = false;
    std::string name; // as typed
    bool byMin = false, byMax = false;
    std::string min, max; // as typed
};

// What the search compares: criteria bits as the dialog keeps them.
struct SearchQuery {
    enum : int { Exact = 0x01, Both = 0x02, Leading = 0x04, Trailing = 0x08, Min = 0x10, Max = 0x40 };
    int bits = 0;
    std::string pattern; // upper-cased
    int min = 0, max = 0;
};
// The query, or the message that refuses the criteria.
struct QueryOrMessage {
    std::optional<SearchQuery> query;
    std::string message;
};
QueryOrMessage makeQuery(const SearchCriteria& criteria);

struct FootprintMatch {
    std::string name;
    int number = 0; // the footprint's number in its library
    int pads = 0;
};
struct LibraryMatches {
    std::string path;
    std::vector<FootprintMatch> matches;
};
// Searches the libraries in order; libraries that cannot be read or hold no match are left out.
std::vector<LibraryMatches> searchLibraries(const SearchQuery& query,
                                            const std::vector<std::string>& libraries);

// The ".llb" files of the INI section LIBRARY that exist, found as the library pane finds them
// (the program's file search: "$EDA_ROOT\LIBRARY\" and "$EDA_ROOT\FP_LIB\" under the install
// root, relative names in the product's and the program's folders, names ignoring case);
// duplicates left out.
std::vector<std::string> configuredLibraries();

// The search dialog's logic: the other libraries chosen with Browse and the results.
class FootprintSearch {
public:
    bool useConfigured = true, useOthers = false;
    SearchCriteria criteria;
    std::vector<std::string> configured, others;
    std::vector<LibraryMatches> results;

    // "Browse": refused ("Too many files selected.") when the libraries would exceed 250.
    std::string chooseOthers(const std::vector<std::string>& chosen);
    // "Search": the message to show, empty when libraries were found.
    std::string search();
};

} // namespace pcb::fp
