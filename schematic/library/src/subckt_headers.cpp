/*
 * Reads the ".subckt" headers and the names used on X lines from a model library, and lets a
 * cursor walk the headers by name, pin count or pin layout. read() joins continued lines into one
 * header text, and the helpers split that text into name and pins, remembering the result per
 * thread. The cursor's layout walks use an index of positions that is rebuilt when it no longer
 * fits the list. Iterators and pointers into the header list are kept by the cursor, the index and
 * the selection, so they must not be used after read() has cleared that list.
 */
#include "capture/subckt_headers.h"

#include "capture/model_lib.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <unordered_map>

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
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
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

// Cuts at the first ';' and then drops trailing line ends. A line from a file with CR LF endings
// still carries its '\r' after getline, which would otherwise end up in the header.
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
    // i stays put after an erase because the next character has moved into its place. In this way
    // all blanks of a run after '=' go: "R=  1k" becomes "R=1k".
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

// Takes the second token as the name and the following ones as pins, up to PARAMS: or TEXT:.
// ".subckt AMP in out OPTIONAL: ref PARAMS: G=1" gives the name AMP, the pins in, out and ref, and
// optionalFrom 2.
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
            // The minimum keeps the position of the first OPTIONAL: if the word occurs again.
            p.optionalFrom = std::min(p.optionalFrom, p.pins.size());
            continue;
        }
        p.pins.push_back(tokens[i]);
    }
    // Without optional pins the index is set to the end, so that pins.size() - optionalFrom comes
    // out as 0.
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
    // Clearing destroys the entries that earlier calls returned by reference. The helpers below
    // therefore return copies, which callers can keep across further calls.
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
    // Cleared before the file is read, so a failed read leaves both lists empty and does not keep
    // the previous content.
    headers.clear();
    usedNames.clear();
    std::string content;
    if (!readLibraryText(path_, content))
        return -1;
    std::vector<std::string> lines;
    std::istringstream in(content);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    // Records the last token of a line starting with X: "X1 in out AMP ; gain" yields AMP. Repeats
    // are dropped without regard to case, and the first spelling is kept.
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
            // Steps over the model's '+' continuation lines and the comment lines among them. The
            // first other line, a blank one included, is left for the outer loop.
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
                // The text after '+' is appended as it stands, and the blank that usually follows
                // the sign separates its tokens from those before.
                std::string rest = lines[i].substr(lines[i].find('+') + 1);
                header += withoutComment(rest);
                ++i;
                continue;
            }
            break;
        }
        header = normaliseHeader(header);
        // The first header of the file stays at the front and later ones go in right behind it.
        // Headers A, B, C and D thus end up as A, D, C, B, and code that walks the list must not
        // expect file order.
        if (headers.empty())
            headers.push_back(header);
        else
            headers.insert(std::next(headers.begin()), header);
        // The body is searched for X lines up to ".ends" in the first column, or the end of the
        // file. Comparing five characters also accepts ".ends AMP". Other directives in the body
        // are passed over, so a ".subckt" inside it adds no header. The outer loop then steps over
        // the ".ends" line itself.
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

// Names are matched without regard to case. The result refers to selection_, which the next call
// overwrites, and its pointers lead into headers.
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

// Unlike headersExcept, this match is exact in case. A failed search leaves node_ at the end of
// the list, so the former position is lost.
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
    // With three pins and optionalFrom 2 this gives 1.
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
        // The mark goes directly before the name: in, out and an optional ref read "in out >ref".
        if (markOptional && i >= p.optionalFrom)
            out += '>';
        out += p.pins[i];
    }
    return out;
}

int subcktCursor::seekSmallestPinCount() {
    if (list_->empty())
        return 0;
    auto best = list_->begin();
    // The strict comparison keeps the first of several headers with equally few pins. A line that
    // is no ".subckt" counts as 0 pins and so sorts below those that have some.
    for (auto it = list_->begin(); it != list_->end(); ++it)
        if (pinsOf(*it) < pinsOf(*best))
            best = it;
    node_ = best;
    return pinsOf(*best);
}

// The list by pin layout, made once for the walks of a list and shared by the cursors copied
// from one another: each header's position, count and the next header with the same pins;
// each layout's first header, by count.
struct subcktLayoutIndex {
    struct header {
        subcktHeaderList::iterator at;
        int count = 0;
        size_t nextSame = SIZE_MAX; // position of the next header with the same pins
        size_t firstSame = 0;       // position of the first header with the same pins
    };
    size_t size = 0;
    std::vector<header> headers;
    std::unordered_map<const std::string*, size_t> positionOf;
    std::map<int, std::vector<size_t>> firstsByCount; // first headers of the layouts, ascending
};

// Returns the shared index, rebuilding it when needed. The reference holds until a rebuild, so a
// caller must not change the list while using it; moving node_ to a header the index knows causes
// no rebuild.
const subcktLayoutIndex& subcktCursor::layouts() const {
    std::shared_ptr<const subcktLayoutIndex>& known = *layouts_;
    // Learnt anew for a list of another length, or one whose current header it does not know.
    if (known && known->size == list_->size() && (!current() || known->positionOf.count(&*node_) != 0))
        return *known;
    auto made = std::make_shared<subcktLayoutIndex>();
    made->size = list_->size();
    made->headers.reserve(list_->size());
    std::unordered_map<std::string, size_t> lastOfPins;
    for (auto it = list_->begin(); it != list_->end(); ++it) {
        const size_t at = made->headers.size();
        subcktLayoutIndex::header h{it, pinsOf(*it), SIZE_MAX, at};
        // Layouts are told apart by the joined pin names, with case counting. lastOfPins holds the
        // latest position per layout, which links the chain. For the pins "a b", "c d", "a b", "a
        // b" nextSame runs 0 to 2 to 3, firstSame is 0, 1, 0, 0, and firstsByCount[2] is {0, 1}.
        const auto [last, isNew] = lastOfPins.try_emplace(joinedPins(*it), at);
        if (isNew) {
            made->firstsByCount[h.count].push_back(at);
        } else {
            made->headers[last->second].nextSame = at;
            h.firstSame = made->headers[last->second].firstSame;
            last->second = at;
        }
        made->positionOf.emplace(&*it, at);
        made->headers.push_back(h);
    }
    known = std::move(made);
    return *known;
}

int subcktCursor::smallestPinCountAtLeast(int count) const {
    const subcktLayoutIndex& index = layouts();
    // Asking for less than 1 is treated as 1, so headers without pins are never reported and 0 can
    // mean that none was found. With counts 0, 2 and 5 present, asking for 0 gives 2, for 3 gives
    // 5, and for 6 gives 0.
    const auto found = index.firstsByCount.lower_bound(std::max(count, 1));
    return found == index.firstsByCount.end() ? 0 : found->first;
}

int subcktCursor::nextWithSamePins() {
    if (!current())
        return 0;
    const subcktLayoutIndex& index = layouts();
    const size_t next = index.headers[index.positionOf.at(&*node_)].nextSame;
    // At the end of the chain the cursor stays on its header, and 0 tells the caller to stop.
    if (next == SIZE_MAX)
        return 0;
    node_ = index.headers[next].at;
    return index.headers[next].count;
}

// Moves to the next layout with at least count pins, smaller counts first, and returns its pin
// count, or 0 with the cursor unmoved. Say layouts of 2 pins begin at positions 0 and 1 and one of
// 3 pins at 4. From position 0, a call with 2 goes to 1, the next goes to 4, and the one after
// returns 0.
int subcktCursor::seekNextPinCount(int count) {
    const subcktLayoutIndex& index = layouts();
    const bool onHeader = current() != nullptr;
    const size_t position = onHeader ? index.positionOf.at(&*node_) : 0;
    const int currentCount = onHeader ? index.headers[position].count : 0;
    const size_t currentFirst = onHeader ? index.headers[position].firstSame : 0;
    for (int c = smallestPinCountAtLeast(count); c != 0;) {
        const std::vector<size_t>& firsts = index.firstsByCount.at(c);
        if (!onHeader || currentCount < c) {
            node_ = index.headers[firsts.front()].at;
            return c;
        }
        // The first layout of count c that the list shows first after the current one.
        const auto later = std::upper_bound(firsts.begin(), firsts.end(), currentFirst);
        if (later != firsts.end()) {
            node_ = index.headers[*later].at;
            return c;
        }
        const int next = smallestPinCountAtLeast(c + 1);
        // smallestPinCountAtLeast gives 0 when no larger count exists, and c then becomes 0 and
        // ends the loop.
        c = next > c ? next : 0;
    }
    return 0;
}

} // namespace capture
