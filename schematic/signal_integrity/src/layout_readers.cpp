// Signal and part lists of outside layout files.

#include "capture/signal_integrity/layout_readers.h"

#include "text_lines.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <strings.h>

namespace capture::si {

namespace fs = std::filesystem;

namespace {

// Ignores case, so a format given as "PADS" or "Pads" picks the same reader.
bool same(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Runs of separators count as one and those at either end are dropped, so a word is never empty:
// "a  b " gives "a" and "b", and a blank line gives an empty list. Callers can therefore look at a
// word's first character without a length check.
std::vector<std::string> words(const std::string& line, const char* separators = " \t") {
    std::vector<std::string> out;
    size_t i = 0;
    while ((i = line.find_first_not_of(separators, i)) != std::string::npos) {
        const size_t e = line.find_first_of(separators, i);
        out.push_back(line.substr(i, e == std::string::npos ? std::string::npos : e - i));
        // At the line's last word the position moves to the line's end, where the next search
        // finds nothing and ends the loop.
        i = e == std::string::npos ? line.size() : e;
    }
    return out;
}

std::string firstWord(const std::string& line, const char* separators = " \t") {
    const auto w = words(line, separators);
    return w.empty() ? std::string() : w[0];
}

// Nets to leave out come from the ".snf" file beside the layout, one per line by first word. The
// loop starts at index 1, so the file's first line is never taken as a name, and a line starting
// with '.' ends the list.
std::vector<std::string> exclusions(const fs::path& layoutPath) {
    std::vector<std::string> names;
    const auto lines = readTextLines(fs::path(layoutPath).replace_extension(".snf"));
    for (size_t i = 1; i < lines.size(); ++i) {
        if (!lines[i].empty() && lines[i][0] == '.')
            break;
        if (auto w = firstWord(lines[i]); !w.empty())
            names.push_back(w);
    }
    return names;
}

// Takes plain digits only, so a sign or a decimal point is refused. The limit of nine digits keeps
// std::stoi from throwing: 999999999 still fits a 32-bit int. On failure `value` keeps what it
// held.
bool parseCount(const std::string& word, int& value) {
    if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos || word.size() > 9)
        return false;
    value = std::stoi(word);
    return true;
}

} // namespace

// Position is kept in line_ and at_ between calls, so each call resumes just behind the last
// token. `text` is written only when a word is returned; after a brace or the end it still holds
// the earlier word.
int braceTokenizer::next(std::string& text) {
    for (;;) {
        // With no line loaded, line_ is taken as it stands; once a line is used up, line_ steps on
        // first. Empty lines and lines with '#' in their first column are then passed over.
        if (!loaded_ || at_ >= lines_[line_].size()) {
            if (loaded_)
                ++line_;
            loaded_ = true;
            at_ = 0;
            while (line_ < lines_.size() && (lines_[line_].empty() || lines_[line_][0] == '#'))
                ++line_;
            if (line_ >= lines_.size()) {
                // Clearing loaded_ keeps line_ from stepping past the end on a later call, so the
                // end is returned again however often it is asked for. The pcad reader relies on
                // this: its inner calls may meet the end before its loop does.
                loaded_ = false;
                line_ = lines_.size();
                return end;
            }
        }
        const std::string& l = lines_[line_];
        while (at_ < l.size()) {
            const char c = l[at_];
            if (c == ' ' || c == '\t') {
                ++at_;
            } else if (c == '%') {
                // The rest of the line is a comment, but only where a token could start: in "a%b"
                // the '%' is part of the word.
                at_ = l.size();
            } else if (c == '\\') {
                // Drops the backslash and the character behind it, so an escaped brace outside a
                // word does not count as a brace.
                at_ = std::min(at_ + 2, l.size()); // never past the line's end
            } else if (c == '{') {
                ++at_;
                return open;
            } else if (c == '}') {
                ++at_;
                return close;
            } else {
                // A brace ends a word without being consumed, so "N}" gives the word "N" and then
                // a close.
                const size_t e = l.find_first_of(" \t{}", at_);
                text = l.substr(at_, e == std::string::npos ? std::string::npos : e - at_);
                at_ = e == std::string::npos ? l.size() : e;
                return word;
            }
        }
    }
}

// Appends to `names` in file order without removing duplicates. Returns 0 for a known format, even
// when no net was found, and -1 for an unknown one.
int readLayoutSignals(const fs::path& layoutPath, const std::string& format, std::vector<std::string>& names) {
    const auto excluded = exclusions(layoutPath);
    // Drops empty names and those on the exclusion list, ignoring case; each format's branch adds
    // its names through here.
    auto take = [&](const std::string& name) {
        if (name.empty() || std::any_of(excluded.begin(), excluded.end(), [&](const std::string& e) {
                return strcasecmp(e.c_str(), name.c_str()) == 0;
            }))
            return;
        names.push_back(name);
    };
    const auto lines = readTextLines(layoutPath);
    if (same(format, "pads")) {
        for (size_t i = 0; i < lines.size(); ++i) {
            const auto w = words(lines[i]);
            if (w.size() < 2 || w[0] != "*SIGNAL*")
                continue;
            if (i + 1 < lines.size()) {
                const auto n = words(lines[i + 1]);
                const bool excludedName = std::any_of(excluded.begin(), excluded.end(), [&](const std::string& e) {
                    return strcasecmp(e.c_str(), w[1].c_str()) == 0;
                });
                // The third word of the line after "*SIGNAL*" decides: the net is taken only when
                // that word starts with R or r. A header on the file's last line has no such line
                // and is passed over.
                if (!excludedName && n.size() >= 3 && (n[2][0] == 'R' || n[2][0] == 'r'))
                    take(w[1]);
            }
        }
    } else if (same(format, "pcad")) {
        braceTokenizer tokens(lines);
        std::string text;
        // Looks for an open brace, the word "N" and a further word, which is the name: "{N GND"
        // gives GND.
        for (int kind = tokens.next(text); kind != braceTokenizer::end; kind = tokens.next(text)) {
            if (kind != braceTokenizer::open)
                continue;
            kind = tokens.next(text);
            if (kind != braceTokenizer::word || text != "N")
                continue;
            kind = tokens.next(text);
            if (kind == braceTokenizer::word)
                take(text);
        }
    } else if (same(format, "cadstar")) {
        bool on = false;
        for (const std::string& line : lines) {
            const std::string w = firstWord(line);
            if (!on) {
                // The ".CON" line only switches reading on; names are looked for from the next
                // line to the end of the file.
                on = w == ".CON";
                continue;
            }
            const size_t a = w.find('"'), b = w.rfind('"');
            // The name stands between the first and last quote of the line's first word. With a
            // single quote both searches find the same place, so b > a fails and nothing is taken.
            // For "GND" in quotes a is 0 and b is 4, which cuts out three characters.
            if (a != std::string::npos && b > a)
                take(w.substr(a + 1, b - a - 1));
        }
    } else if (same(format, "tango") || same(format, "wendaro")) {
        for (const std::string& line : lines) {
            const auto w = words(line);
            if (w.size() >= 2 && w[0] == ".signal")
                take(w[1]);
        }
    } else {
        return -1;
    }
    return 0;
}

namespace {

// `line` counts from 0 and is reported from 1. Returns 1 so that a reader can report and leave in
// one statement; `error` may be null.
int formatError(std::string* error, const fs::path& path, size_t line, const std::string& what) {
    if (error)
        *error = path.string() + ", line " + std::to_string(line + 1) + ": " + what;
    return 1;
}

// Three passes over the lines build on each other: decals give pin counts, part types lead to a
// decal, and parts lead to a type. Each pass restarts at the top, so the sections may stand in any
// order in the file. On an error the parts already added stay in `parts`.
int readPadsParts(const fs::path& path, const std::vector<std::string>& lines, std::vector<layoutPart>& parts,
                  std::string* error) {
    std::map<std::string, int> decals, types; // upper-case name -> pins
    auto upper = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    size_t i = 0;
    auto sectionEnds = [&](size_t at) {
        const auto w = firstWord(lines[at]);
        return !w.empty() && w[0] == '*' && w != "*REMARK*";
    };
    // Leaves i on the line behind the header. The whole first word is compared, so "*PART*" does
    // not stop at "*PARTTYPE*". False means the section is absent or its header is the last line.
    auto skipToSection = [&](const char* name) {
        while (i < lines.size() && firstWord(lines[i]) != name)
            ++i;
        if (i < lines.size())
            ++i;
        return i < lines.size();
    };
    // Moves past blank and "*REMARK*" lines to the next entry; any other word starting with '*'
    // ends the section.
    auto nextContent = [&]() {
        while (i < lines.size() && (words(lines[i]).empty() || firstWord(lines[i]) == "*REMARK*"))
            ++i;
        return i < lines.size() && !sectionEnds(i);
    };
    if (skipToSection("*PARTDECAL*")) {
        while (nextContent()) {
            const auto h = words(lines[i]);
            int pins = 0, stacks = 0;
            if (h.size() < 9 || !parseCount(h[7], pins) || pins == 0 || !parseCount(h[8], stacks))
                return formatError(error, path, i, "a decal header without its pin count");
            const std::string decal = upper(h[0]);
            ++i;
            for (int s = 0; s < stacks; ++s) {
                while (i < lines.size() && firstWord(lines[i]) != "PAD")
                    ++i;
                if (i >= lines.size())
                    return formatError(error, path, lines.size() - 1, "a pad stack is missing");
                const auto p = words(lines[i]);
                int count = 0;
                if (p.size() < 3 || !parseCount(p[2], count))
                    return formatError(error, path, i, "a PAD line without its line count");
                // Steps over the PAD line and the lines it announces: with a count of 3 at index
                // 10, reading resumes at index 14.
                i += 1 + static_cast<size_t>(count);
            }
            decals[decal] = pins;
        }
    }
    i = 0;
    if (skipToSection("*PARTTYPE*")) {
        while (nextContent()) {
            const auto h = words(lines[i]);
            int gates = 0, signals = 0, names = 0;
            if (h.size() < 6 || !parseCount(h[3], gates) || !parseCount(h[4], signals) || !parseCount(h[5], names))
                return formatError(error, path, i, "a part type header is cut short");
            // Of several decals joined by colons only the first counts: "DIP14:SO14" gives
            // "DIP14". Without a colon the whole word is kept.
            std::string decal = h[1].substr(0, h[1].find(':'));
            ++i;
            for (int g = 0; g < gates && i < lines.size();) {
                const auto w = words(lines[i++]);
                if (w.empty())
                    continue;
                ++g;
                int count = 0;
                if (w[0] == "G" && w.size() >= 3 && parseCount(w[2], count)) {
                    // The gate's pins may wrap over several lines, so words are counted rather
                    // than lines: for a count of 14, a line of 10 words and one of 4 end the loop.
                    for (int seen = 0; seen < count && i < lines.size(); ++i)
                        seen += static_cast<int>(words(lines[i]).size());
                }
            }
            for (int seen = 0; seen < names && i < lines.size(); ++i)
                seen += static_cast<int>(words(lines[i]).size());
            for (int seen = 0; seen < signals && i < lines.size(); ++i)
                if (firstWord(lines[i]) == "SIGPIN")
                    ++seen;
            // A type whose decal is unknown is not recorded, so a part that uses it is reported
            // below as having an undefined type.
            if (auto d = decals.find(upper(decal)); d != decals.end())
                types[upper(h[0])] = d->second;
        }
    }
    i = 0;
    if (skipToSection("*PART*")) {
        while (nextContent()) {
            const auto w = words(lines[i]);
            if (w.size() < 2)
                return formatError(error, path, i, "a part line without its part type");
            const auto t = types.find(upper(w[1]));
            if (t == types.end())
                return formatError(error, path, i, "the part type " + w[1] + " is not defined");
            parts.push_back({w[0], t->second});
            ++i;
        }
    }
    return 0;
}

int readPcadParts(const std::vector<std::string>& lines, std::vector<layoutPart>& parts) {
    bool inDef = false, counting = false;
    int pins = 0;
    for (const std::string& line : lines) {
        const std::string w = firstWord(line, " \t{}");
        if (w == "COMP_DEF") {
            inDef = true;
            counting = false;
            pins = 0;
        } else if (inDef && !counting && firstWord(line, " \t{}[]") == "PIN_DEF") {
            counting = true;
        } else if (counting && w == "P") {
            ++pins;
        } else if (counting && w == "I") {
            const auto ws = words(line, " \t{}");
            if (ws.size() >= 3)
                parts.push_back({ws[2], pins});
        }
    }
    return 0;
}

int readTangoParts(const fs::path& path, const std::vector<std::string>& lines, std::vector<layoutPart>& parts,
                   std::string* error) {
    // Built on the first call and kept. The keys are upper case, which is why the package read
    // from the file is upper-cased before the lookup.
    static const std::map<std::string, int> packages = [] {
        std::map<std::string, int> table;
        for (int n : {14, 16, 18, 20, 24, 32, 36, 48, 64, 72}) {
            table["DIP" + std::to_string(n)] = n;
            table["LCC" + std::to_string(n)] = n;
        }
        for (int n : {8, 14, 16, 18, 20, 24, 32, 36, 48, 64, 72})
            table["SMT" + std::to_string(n)] = n;
        return table;
    }();
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto w = words(lines[i]);
        if (w.empty() || w[0] != ".part")
            continue;
        std::string package;
        if (w.size() >= 4) {
            // The package is the rest of the line after the third word's start, up to a tab.
            const size_t at = lines[i].find(w[3], lines[i].find(w[2]) + w[2].size());
            package = lines[i].substr(at, lines[i].find('\t', at) == std::string::npos
                                              ? std::string::npos
                                              : lines[i].find('\t', at) - at);
        }
        for (char& c : package)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const auto p = packages.find(package);
        // A line with fewer than four words leaves the package empty, which is not in the table
        // either, so it ends here too. Parts added before it stay in the list.
        if (p == packages.end())
            return formatError(error, path, i, "the package " + package + " has no known pin count");
        parts.push_back({w[1], p->second});
    }
    return 0;
}

} // namespace

// Returns 0 on success and 1 with `error` filled on a malformed file. A format without a part
// reader also returns 0 and leaves `parts` as it was.
int readLayoutParts(const fs::path& layoutPath, const std::string& format, std::vector<layoutPart>& parts,
                    std::string* error) {
    const auto lines = readTextLines(layoutPath);
    if (same(format, "pads") || same(format, "cadstar"))
        return readPadsParts(layoutPath, lines, parts, error);
    if (same(format, "pcad"))
        return readPcadParts(lines, parts);
    if (same(format, "tango"))
        return readTangoParts(layoutPath, lines, parts, error);
    return 0;
}

} // namespace capture::si
