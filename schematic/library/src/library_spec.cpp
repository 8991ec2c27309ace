/*
 * Splits a text such as "directory [symbol library, package library]" into two paths and a name to
 * show. specTokens() is used only to see whether there are at least two pieces and to get the
 * first, which becomes the prefix of both paths. The bracketed part is then taken from the raw
 * text again, so its quotes are still there when the separating comma is looked for. A text of
 * fewer than two pieces becomes the symbol path as it stands.
 */
#include "capture/liblist.h"

#include "capture/zpath.h"

#include <cstring>

namespace capture {

namespace {

// Splits at the separator characters outside double quotes, dropping empty pieces.
std::vector<std::string> specTokens(const std::string& text, const char* separators) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        // Inside quotes blanks and brackets are ordinary characters; an unclosed quote runs to the
        // end of the text.
        if (!quoted && std::strchr(separators, c)) {
            if (!cur.empty())
                out.push_back(cur);
            cur.clear();
            continue;
        }
        cur += c;
    }
    if (!cur.empty())
        out.push_back(cur);
    return out;
}

std::string trimmedSpecPart(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    std::string out = s.substr(b, e - b);
    if (out.size() >= 2 && out.front() == '"' && out.back() == '"')
        out = out.substr(1, out.size() - 2);
    return out;
}

} // namespace

void parseLibrarySpec(const std::string& text, std::string& symbolPath, std::string& packagePath,
                      std::string* displayName) {
    // Both paths start empty, so a missing part stays empty: "/lib/ [, a.plb]" sets only the
    // package path.
    symbolPath.clear();
    packagePath.clear();
    const std::vector<std::string> tokens = specTokens(text, " \t\n[]");
    if (tokens.size() < 2 || tokens[1].empty()) {
        symbolPath = text;
        if (displayName)
            *displayName = text;
        return;
    }
    const std::string& first = tokens[0];
    const size_t firstAt = text.find(first);
    const size_t afterFirst = firstAt == std::string::npos ? 0 : firstAt + first.size();
    std::string bracket;
    const size_t open = text.find('[', afterFirst);
    if (open != std::string::npos) {
        const size_t close = text.rfind(']');
        bracket = text.substr(open + 1, close != std::string::npos && close > open ? close - open - 1 : std::string::npos);
    } else {
        bracket = text.substr(afterFirst);
    }
    std::string symbolPart = bracket, packagePart;
    bool quoted = false;
    for (size_t i = 0; i < bracket.size(); ++i) {
        if (bracket[i] == '"')
            quoted = !quoted;
        else if (bracket[i] == ',' && !quoted) {
            symbolPart = bracket.substr(0, i);
            packagePart = bracket.substr(i + 1);
            break;
        }
    }
    symbolPart = trimmedSpecPart(symbolPart);
    packagePart = trimmedSpecPart(packagePart);
    std::string last;
    // Prefix and part are joined without a separator: "/lib/ [a.slb, a.plb]" gives "/lib/a.slb"
    // and "/lib/a.plb". With both present, last ends as the package path and the display name
    // comes from that.
    if (!symbolPart.empty())
        last = symbolPath = first + symbolPart;
    if (!packagePart.empty())
        last = packagePath = first + packagePart;
    if (displayName) {
        zpath made;
        made.constructFromText(last);
        const std::string dir = made.directory();
        if (!dir.empty() && first.find(dir) != std::string::npos)
            *displayName = made.withoutExtension();
        else
            *displayName = made.baseName();
    }
}

} // namespace capture
