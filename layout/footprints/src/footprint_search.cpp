/*
 * Searches library files for footprints by pad count and name. FootprintSearch::search has
 * makeQuery check the criteria and turn them into a query with one bit per condition, gathers the
 * library list, and passes both to searchLibraries, which opens the libraries one at a time and
 * keeps the footprints that meet every requested bit. Failures travel back as message texts, and
 * an empty text means success.
 */
#include "pcb/footprints/footprint_search.h"

#include "pcb/footprints/library_session.h"
#include "pcb/footprints/text_helpers.h"
#include "pcb/program_ini.h"

#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/libraries.h"
#include "boarddb/names.h"
#include "boarddb/record_field.h"

#include "platform/ini_file.h"

#include <algorithm>
#include <cctype>

namespace pcb::fp {

using namespace boarddb;

namespace {

constexpr int maxSearchPads = 3201;
constexpr int maxSearchLibraries = 250;

char fold(char c, bool caseSensitive) {
    // toupper needs a value in the range of unsigned char; a negative char would be undefined
    // behaviour.
    return caseSensitive ? c : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// Matches the rest of the pattern against the rest of the name; '*' stands for any run of
// characters, '?' for exactly one. For "D*8" and "DIP8" the star tries "IP8" and "P8" in vain,
// then "8" fits.
bool matchFrom(const std::string& p, size_t pi, const std::string& n, size_t ni, bool cs) {
    while (pi < p.size()) {
        if (p[pi] == '*') {
            // A run of stars means the same as one, and skipping it saves a level of recursion for
            // each.
            while (pi < p.size() && p[pi] == '*')
                ++pi;
            if (pi == p.size())
                return true;
            for (size_t k = ni; k <= n.size(); ++k)
                if (matchFrom(p, pi, n, k, cs))
                    return true;
            return false;
        }
        if (ni >= n.size())
            return false;
        if (p[pi] != '?' && fold(p[pi], cs) != fold(n[ni], cs))
            return false;
        ++pi;
        ++ni;
    }
    // The pattern is used up, so the name must be too: "DIP" doesn't match "DIP8".
    return ni == n.size();
}

// Fails just for empty text. Other input goes through leadingInt, and the caller's range check
// judges the number.
bool readCount(const std::string& text, int& value) {
    if (text.empty())
        return false;
    value = leadingInt(text);
    return true;
}

} // namespace

bool wildcardMatch(const std::string& pattern, const std::string& name, bool caseSensitive) {
    return matchFrom(pattern, 0, name, 0, caseSensitive);
}

QueryOrMessage makeQuery(const SearchCriteria& c) {
    SearchQuery q;
    const auto refuse = [](const char* m) { return QueryOrMessage{std::nullopt, m}; };
    if (c.byMin) {
        if (!readCount(c.min, q.min))
            return refuse("Enter Minimum pin count.");
        if (q.min < 1 || q.min > maxSearchPads)
            return refuse("Please enter min. pin count between 1 and 3201");
        q.bits |= SearchQuery::Min;
    }
    if (c.byMax) {
        if (!readCount(c.max, q.max))
            return refuse("Enter Maximum pin count.");
        if (q.max < 1 || q.max > maxSearchPads)
            return refuse("Please enter max. pin count between 1 and 3201");
        // The minimum counts only if it was asked for; with a minimum of 8, a maximum of 6 is
        // refused.
        if (q.max < (c.byMin ? q.min : 0))
            return refuse("Maximum pin count is less than minimum pin count.");
        q.bits |= SearchQuery::Max;
    }
    if (c.byName) {
        if (c.name.empty())
            return refuse("Enter Footprint name.");
        if (c.name.size() > 255)
            return refuse("The footprint name is limited to 255 characters.");
        // A whole-word search compares the full name, so '*' and '?' are ordinary characters in
        // it.
        if (c.wholeWord) {
            q.bits |= SearchQuery::Exact;
            q.pattern = upperCase(c.name);
        } else {
            std::string p = c.name;
            // Plain text is searched anywhere in the name: "DIP" becomes "*DIP*". A star typed at
            // either end turns this off, so "DIP*" finds names that start with DIP.
            if (p.front() != '*' && p.back() != '*')
                p = "*" + p + "*";
            const size_t first = p.find_first_not_of('*');
            // Stars at the ends shrink to one each: "**DIP" becomes "*DIP" and sets Leading. A
            // pattern of stars alone sets no name bit, so every name passes.
            if (first != std::string::npos) {
                const size_t last = p.find_last_not_of('*');
                const bool lead = first > 0, trail = last + 1 < p.size();
                p = (lead ? "*" : "") + p.substr(first, last - first + 1) + (trail ? "*" : "");
                // At least one end has a star by now, so without a leading one there must be a
                // trailing one.
                q.bits |= lead && trail ? SearchQuery::Both
                          : lead        ? SearchQuery::Leading
                                        : SearchQuery::Trailing;
                q.pattern = upperCase(p);
            }
        }
    }
    return {q, ""};
}

// Libraries that fail to load are skipped without a message, and those without a match are left
// out of the result.
std::vector<LibraryMatches> searchLibraries(const SearchQuery& q, const std::vector<std::string>& libraries) {
    std::vector<LibraryMatches> out;
    for (const std::string& path : libraries) {
        const uint8_t before = GetActiveDatabase();
        if (DbLoadFpNames(path.c_str()) != 1) {
            SetActiveDatabase(before);
            continue;
        }
        LibraryMatches found{path, {}};
        DbRec h{};
        DbGet(&h);
        std::vector<uint8_t> head(SymRec::bufferSize);
        for (int32_t id = 1; id <= h.footprintCount; ++id) {
            SymGetHeader(id, head.data());
            // Free vias are stored among the footprints but are not results.
            if (getField(head.data(), SymRec::flags) & SymFlagFreeVia)
                continue;
            const std::string name = NameStr(getField(head.data(), SymRec::name));
            const int pads = getField(head.data(), SymRec::padCount);
            int bits = 0;
            if (q.bits & SearchQuery::Exact && platform::equalsNoCase(name, q.pattern))
                bits |= SearchQuery::Exact;
            if (q.bits & (SearchQuery::Both | SearchQuery::Leading | SearchQuery::Trailing) &&
                wildcardMatch(q.pattern, name))
                bits |= q.bits & (SearchQuery::Both | SearchQuery::Leading | SearchQuery::Trailing);
            // These two bits are set without asking whether they were requested; the mask below
            // ignores the surplus. A query for Min alone accepts a footprint whether or not its
            // Max bit is set.
            if (pads >= q.min)
                bits |= SearchQuery::Min;
            if (pads <= q.max)
                bits |= SearchQuery::Max;
            if ((bits & q.bits) == q.bits)
                found.matches.push_back({name, id, pads});
        }
        // Deletion acts on the active database, so the library must go before the earlier one is
        // made active again.
        DeleteActiveDatabase();
        SetActiveDatabase(before);
        if (!found.matches.empty())
            out.push_back(std::move(found));
    }
    return out;
}

std::vector<std::string> configuredLibraries() {
    std::vector<std::string> out;
    const auto ini = programIniPath();
    if (!ini)
        return out;
    platform::IniFile file;
    file.load(*ini);
    for (const std::string& key : file.keyNames("LIBRARY")) {
        std::string value = file.get("LIBRARY", key, "");
        // Whatever follows a semicolon is cut off, so "dip.llb;1" is read as "dip.llb". A value
        // without one stays whole.
        value = value.substr(0, value.find(';'));
        const size_t dot = value.rfind('.');
        if (dot == std::string::npos || dot == 0 || !platform::equalsNoCase(value.substr(dot), ".llb"))
            continue;
        // The one file search of the program, as the library pane binds the same lines:
        // "$EDA_ROOT\LIBRARY\" and "$EDA_ROOT\FP_LIB\" under the install root, a relative name
        // in the product's and the program's folders, every name found ignoring case.
        const std::string path = findProductFile(value);
        if (path.empty())
            continue;
        // Duplicates are judged by the path found, so two differing lines that lead to the same
        // path count once.
        if (std::none_of(out.begin(), out.end(),
                         [&](const std::string& o) { return platform::equalsNoCase(o, path); }))
            out.push_back(path);
    }
    return out;
}

std::string FootprintSearch::chooseOthers(const std::vector<std::string>& chosen) {
    const size_t total = (useConfigured ? configured.size() : 0) + others.size() + chosen.size();
    if (total > static_cast<size_t>(maxSearchLibraries))
        return "Too many files selected.";
    // An empty choice keeps the earlier list; any other replaces it.
    if (!chosen.empty())
        others = chosen;
    return {};
}

std::string FootprintSearch::search() {
    // Old results go first, so a refused search leaves none on show.
    results.clear();
    const QueryOrMessage q = makeQuery(criteria);
    if (!q.query)
        return q.message;
    // The program's list is read on first need and then kept; while it is empty, each search reads
    // it again.
    if (useConfigured && configured.empty())
        configured = configuredLibraries();
    std::vector<std::string> libraries;
    if (useConfigured)
        libraries = configured;
    if (useOthers)
        libraries.insert(libraries.end(), others.begin(), others.end());
    if (libraries.empty())
        return "No libraries present in search list.\nAdd libraries to search list and continue.";
    results = searchLibraries(*q.query, libraries);
    return results.empty() ? "No matching footprint found in selected library list" : "";
}

} // namespace pcb::fp
