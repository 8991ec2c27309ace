#include "capture/subckt_headers.h"

#include "capture/model_lib.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace capture {

namespace {

std::vector<std::string> headerTokens(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string t; in >> t;)
        out.push_back(t);
    return out;
}

bool sameNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

std::string firstToken(const std::string& line) {
    size_t b = line.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    size_t e = line.find_first_of(" \t\r\n", b);
    return line.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

std::string lastToken(const std::string& line) {
    auto tokens = headerTokens(line);
    return tokens.empty() ? std::string() : tokens.back();
}

std::string withoutComment(const std::string& text) {
    std::string s = text.substr(0, text.find(';'));
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

// Blanks right before or after an '=' go, so that "R = 1k" reads "R=1k"; a header holding '*'
// keeps its blanks.
std::string normaliseHeader(std::string text) {
    if (text.find('*') != std::string::npos)
        return text;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ' ' && ((i + 1 < text.size() && text[i + 1] == '=') || (i > 0 && text[i - 1] == '=')))
            text.erase(i, 1);
        else
            ++i;
    }
    return text;
}

struct headerParts {
    std::string name;
    std::vector<std::string> pins;
    size_t optionalFrom = 0; // index in pins of the first optional pin
    bool isSubckt = false;
};

headerParts parseParts(const std::string& header) {
    headerParts p;
    auto tokens = headerTokens(header);
    if (tokens.size() > 1)
        p.name = tokens[1];
    p.isSubckt = !tokens.empty() && sameNoCase(tokens[0], ".subckt");
    p.optionalFrom = SIZE_MAX;
    for (size_t i = 2; i < tokens.size(); ++i) {
        if (sameNoCase(tokens[i], "PARAMS:") || sameNoCase(tokens[i], "TEXT:"))
            break;
        if (sameNoCase(tokens[i], "OPTIONAL:")) {
            p.optionalFrom = std::min(p.optionalFrom, p.pins.size());
            continue;
        }
        p.pins.push_back(tokens[i]);
    }
    if (p.optionalFrom == SIZE_MAX)
        p.optionalFrom = p.pins.size();
    return p;
}

struct parsedHeader {
    headerParts parts;
    std::string joined; // the pins joined by single blanks
    int count = 0;      // the pins of a ".subckt" header; 0 for any other line
};

// The walks ask for the same headers over and over (a library of a few thousand subcircuits
// took seconds to group): each header text is parsed once per thread, the memo bounded. The
// answer lasts until the next call.
const parsedHeader& parsed(const std::string& header) {
    thread_local std::unordered_map<std::string, parsedHeader> memo;
    if (auto found = memo.find(header); found != memo.end())
        return found->second;
    if (memo.size() > 20000)
        memo.clear();
    parsedHeader p{parseParts(header), {}, 0};
    for (const auto& pin : p.parts.pins)
        p.joined += (p.joined.empty() ? "" : " ") + pin;
    p.count = p.parts.isSubckt ? static_cast<int>(p.parts.pins.size()) : 0;
    return memo.emplace(header, std::move(p)).first->second;
}

headerParts partsOf(const std::string& header) {
    return parsed(header).parts;
}

std::string nameOf(const std::string& header) {
    return parsed(header).parts.name;
}

std::string joinedPins(const std::string& header) {
    return parsed(header).joined;
}

int pinsOf(const std::string& header) {
    return parsed(header).count;
}

} // namespace

subcktFile::subcktFile(std::string path) : path_(std::move(path)) {
    read();
}

int subcktFile::read() {
    headers.clear();
    usedNames.clear();
    std::string content;
    if (!readLibraryText(path_, content))
        return -1;
    std::vector<std::string> lines;
    std::istringstream in(content);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    auto addUsed = [&](const std::string& line) {
        if (line.empty() || (line[0] != 'X' && line[0] != 'x'))
            return;
        std::string name = lastToken(withoutComment(line));
        if (name.empty())
            return;
        for (const auto& u : usedNames)
            if (sameNoCase(u, name))
                return;
        usedNames.push_back(name);
    };
    size_t i = 0;
    while (i < lines.size()) {
        const std::string& line = lines[i];
        if (line.empty() || line[0] != '.') {
            ++i;
            continue;
        }
        std::string token = firstToken(line);
        if (sameNoCase(token, ".model")) {
            ++i;
            while (i < lines.size()) {
                std::string t = firstToken(lines[i]);
                if (!lines[i].empty() && (lines[i][0] == '*' || lines[i][0] == ';')) {
                    ++i;
                    continue;
                }
                if (!t.empty() && (t[0] == ';' || t[0] == '+')) {
                    ++i;
                    continue;
                }
                break;
            }
            continue;
        }
        if (!sameNoCase(token, ".subckt")) {
            ++i;
            continue;
        }
        std::string header = withoutComment(line);
        ++i;
        while (i < lines.size()) {
            std::string t = firstToken(lines[i]);
            if (!t.empty() && (t[0] == '*' || t[0] == ';')) {
                ++i;
                continue;
            }
            if (!t.empty() && t[0] == '+') {
                std::string rest = lines[i].substr(lines[i].find('+') + 1);
                header += withoutComment(rest);
                ++i;
                continue;
            }
            break;
        }
        header = normaliseHeader(header);
        if (headers.empty())
            headers.push_back(header);
        else
            headers.insert(std::next(headers.begin()), header);
        if (i < lines.size() && !sameNoCase(firstToken(lines[i]), ".ends")) {
            for (; i < lines.size(); ++i) {
                std::string t = lines[i].substr(0, 5);
                if (sameNoCase(t, ".ends"))
                    break;
                addUsed(lines[i]);
            }
        }
    }
    return 0;
}

const std::vector<const std::string*>& subcktFile::headersExcept(const std::vector<std::string>& names) {
    selection_.clear();
    for (const auto& h : headers) {
        std::string name = nameOf(h);
        bool listed = std::any_of(names.begin(), names.end(),
                                  [&](const std::string& n) { return sameNoCase(n, name); });
        if (!listed)
            selection_.push_back(&h);
    }
    return selection_;
}

const std::string* subcktCursor::findIndexLine(const std::string& name) {
    for (node_ = list_->begin(); node_ != list_->end(); ++node_)
        if (nameOf(*node_) == name)
            return &*node_;
    return nullptr;
}

std::string subcktCursor::currentName() const {
    return current() ? nameOf(*node_) : std::string();
}

int subcktCursor::pinCount() const {
    return current() ? pinsOf(*node_) : 0;
}

int subcktCursor::optionalPinCount() const {
    if (!current())
        return 0;
    headerParts p = partsOf(*node_);
    return static_cast<int>(p.pins.size() - p.optionalFrom);
}

std::string subcktCursor::pinNames(bool markOptional) const {
    if (!current())
        return {};
    headerParts p = partsOf(*node_);
    std::string out;
    for (size_t i = 0; i < p.pins.size(); ++i) {
        if (!out.empty())
            out += ' ';
        if (markOptional && i >= p.optionalFrom)
            out += '>';
        out += p.pins[i];
    }
    return out;
}

int subcktCursor::smallestPinCountAtLeast(int count) const {
    count = std::max(count, 1);
    int best = 0;
    for (const auto& h : *list_) {
        int c = pinsOf(h);
        if (c == count)
            return count;
        if (c > count && (best == 0 || c < best))
            best = c;
    }
    return best;
}

int subcktCursor::seekSmallestPinCount() {
    if (list_->empty())
        return 0;
    auto best = list_->begin();
    for (auto it = list_->begin(); it != list_->end(); ++it)
        if (pinsOf(*it) < pinsOf(*best))
            best = it;
    node_ = best;
    return pinsOf(*best);
}

int subcktCursor::nextWithSamePins() {
    if (!current())
        return 0;
    std::string pins = joinedPins(*node_);
    for (auto it = std::next(node_); it != list_->end(); ++it)
        if (joinedPins(*it) == pins) {
            node_ = it;
            return pinsOf(*it);
        }
    return 0;
}

int subcktCursor::seekNextPinCount(int count) {
    // The list is parsed once per call: each header's pin count and pin names, in list order.
    struct row {
        subcktHeaderList::iterator at;
        int count;
        std::string pins;
    };
    std::vector<row> rows;
    rows.reserve(list_->size());
    for (auto it = list_->begin(); it != list_->end(); ++it)
        rows.push_back({it, pinsOf(*it), joinedPins(*it)});
    auto smallestAtLeast = [&rows](int wanted) {
        wanted = std::max(wanted, 1);
        int best = 0;
        for (const row& r : rows) {
            if (r.count == wanted)
                return wanted;
            if (r.count > wanted && (best == 0 || r.count < best))
                best = r.count;
        }
        return best;
    };
    const bool onHeader = current() != nullptr;
    const int currentCount = onHeader ? pinsOf(*node_) : 0;
    const std::string currentPins = onHeader ? joinedPins(*node_) : std::string();
    for (int c = smallestAtLeast(count); c != 0;) {
        if (!onHeader || currentCount < c) {
            for (const row& r : rows)
                if (r.count == c) {
                    node_ = r.at;
                    return c;
                }
        }
        // From the first header with the current pins on, the first header of count c whose
        // pin layout no header before it has.
        size_t from = 0;
        while (from < rows.size() && rows[from].pins != currentPins)
            ++from;
        std::unordered_set<std::string_view> before;
        for (size_t i = 0; i < rows.size(); ++i) {
            const row& r = rows[i];
            if (i >= from && r.count == c && r.pins != currentPins &&
                before.count(std::string_view(r.pins)) == 0) {
                node_ = r.at;
                return c;
            }
            before.insert(std::string_view(r.pins));
        }
        const int next = smallestAtLeast(c + 1);
        c = next > c ? next : 0;
    }
    return 0;
}

} // namespace capture
