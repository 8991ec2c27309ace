/*
 * Keeps an INI file as a list of lines, each with its text and its own line ending, so that text()
 * gives back byte for byte what parse() took in until something is edited. There is no index:
 * lookups classify the lines again on each call and walk them from the top, tracking whether the
 * last header seen matches. Edits change only the lines concerned and set modified_, which load()
 * and parse() clear and save() leaves as it is. Nothing reaches the disk before save() or a caller
 * that writes text().
 */
#include "platform/ini_file.h"

#include "platform/atomic_file.h"
#include "platform/text.h"

#include <fstream>
#include <sstream>

namespace platform {

bool equalsNoCase(std::string_view a, std::string_view b) {
    // The loop indexes both views with one counter, so unequal lengths must leave here; otherwise
    // b[i] could run past the end.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

// A missing file counts as an empty one: the result is true with no lines, so set() can build a
// new file from nothing. A file that is there but cannot be opened or read gives false.
bool IniFile::load(const std::filesystem::path& path) {
    lines_.clear();
    modified_ = false;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return true;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // Inserting the buffer of an empty file sets the fail bit on the output stream, not on the
    // input, so an empty file passes this test and parses to no lines.
    if (in.bad())
        return false;
    parse(buffer.str());
    return true;
}

namespace {

constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

bool holdsLineBreakOrNul(std::string_view text) {
    // The length 3 is needed: built from the bare literal, the view would end before the NUL and
    // NUL bytes would go unnoticed.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool hasSurroundingBlanks(std::string_view text) {
    return !text.empty() && (isBlank(text.front()) || isBlank(text.back()));
}

// Reading drops surrounding blanks and one pair of matching quotes; such a value is written
// in quotes, which reading takes off again.
bool readingWouldChange(std::string_view value) {
    return hasSurroundingBlanks(value) ||
           (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front());
}

} // namespace

// A ']' ends the name when the header is read: "a]b" would be written as "[a]b]" and come back as
// "a". Surrounding blanks would be trimmed. An empty name passes and is written as "[]".
bool IniFile::canHoldSection(std::string_view section) {
    return !holdsLineBreakOrNul(section) && section.find(']') == std::string_view::npos &&
           !hasSurroundingBlanks(section);
}

// Lines are split at the first '=', so a key "a=b" with the value "c" would come back as key "a"
// with the value "b=c". A leading ';', '#' or '[' would turn the line into a comment or a header
// for classify().
bool IniFile::canHoldKey(std::string_view key) {
    return !holdsLineBreakOrNul(key) && key.find('=') == std::string_view::npos &&
           !hasSurroundingBlanks(key) &&
           (key.empty() || (key.front() != ';' && key.front() != '#' && key.front() != '['));
}

// An '=' is fine here because only the first one on a line separates, and set() quotes blanks and
// quotes. A line break would split the entry in two.
bool IniFile::canHoldValue(std::string_view value) {
    return !holdsLineBreakOrNul(value);
}

void IniFile::parse(std::string_view text) {
    lines_.clear();
    modified_ = false;
    byteOrderMark_ = text.substr(0, utf8ByteOrderMark.size()) == utf8ByteOrderMark;
    // The mark has to go before the split: left in, its bytes would stand before the '[' of a
    // header on the first line, and classify() would not see a section.
    if (byteOrderMark_)
        text.remove_prefix(utf8ByteOrderMark.size());
    size_t pos = 0;
    // "a=1\r\nb=2" becomes {"a=1", "\r\n"} and {"b=2", ""}. An empty ending therefore occurs only
    // on a last line without a line break, and a text that ends in a break gets no extra empty
    // line.
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        Line line;
        if (nl == std::string_view::npos) {
            line.text = std::string(text.substr(pos));
            pos = text.size();
        } else {
            size_t end = nl;
            // When the text starts with '\n', end is 0 and end - 1 would wrap around; end > pos
            // rules that out.
            if (end > pos && text[end - 1] == '\r') {
                --end;
                line.ending = "\r\n";
            } else {
                line.ending = "\n";
            }
            line.text = std::string(text.substr(pos, end - pos));
            pos = nl + 1;
        }
        lines_.push_back(std::move(line));
    }
}

std::string IniFile::text() const {
    std::string out(byteOrderMark_ ? utf8ByteOrderMark : std::string_view());
    for (const auto& line : lines_) {
        out += line.text;
        out += line.ending;
    }
    return out;
}

bool IniFile::save(const std::filesystem::path& path) const {
    return writeFileAtomically(path, text());
}

// The order of the tests decides: ";a=1" is a comment and "[a=b]" a section, though both contain
// '='. Other is a line with text but no '='; keyNames() and set() treat it like a key line,
// findKey() passes over it.
IniFile::Kind IniFile::classify(std::string_view text) {
    std::string_view t = trimBlanks(text);
    if (t.empty())
        return Kind::Blank;
    if (t.front() == ';' || t.front() == '#')
        return Kind::Comment;
    if (t.front() == '[')
        return Kind::Section;
    if (t.find('=') != std::string_view::npos)
        return Kind::Key;
    return Kind::Other;
}

// Call only for a line that classify() calls a Section: the first character after the blanks is
// dropped unseen, and an empty view must not reach remove_prefix. "[ Main ] ; x" gives "Main";
// without a ']' the rest of the line is the name.
std::string_view IniFile::sectionOf(std::string_view text) {
    std::string_view t = trimBlanks(text);
    t.remove_prefix(1);
    size_t close = t.find(']');
    if (close != std::string_view::npos)
        t = t.substr(0, close);
    return trimBlanks(t);
}

// Without an '=' find() returns npos and substr() takes the whole line, which is how keyNames()
// lists lines of Kind::Other.
std::string_view IniFile::keyOf(std::string_view text) {
    return trimBlanks(text.substr(0, text.find('=')));
}

std::string_view IniFile::rawValueOf(std::string_view text) {
    size_t eq = text.find('=');
    return eq == std::string_view::npos ? std::string_view{} : text.substr(eq + 1);
}

// The first match in file order wins. Each header sets inSection anew, so several sections of the
// same name are searched as if they were one. Keys above the first header are not found, not even
// under an empty section name.
std::optional<size_t> IniFile::findKey(std::string_view section, std::string_view key) const {
    bool inSection = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        switch (classify(lines_[i].text)) {
        case Kind::Section:
            inSection = equalsNoCase(sectionOf(lines_[i].text), section);
            break;
        case Kind::Key:
            if (inSection && equalsNoCase(keyOf(lines_[i].text), key))
                return i;
            break;
        default:
            break;
        }
    }
    return std::nullopt;
}

std::optional<std::string> IniFile::get(std::string_view section, std::string_view key) const {
    auto index = findKey(section, key);
    if (!index)
        return std::nullopt;
    // Blanks go before the quotes, so those inside the quotes survive: k = " a " reads as a, with
    // a blank on each side. The size test keeps a lone quote from being taken for a pair.
    std::string_view value = trimBlanks(rawValueOf(lines_[*index].text));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

// The fallback stands in only for a missing key; a key with nothing after its '=' yields an empty
// string.
std::string IniFile::get(std::string_view section, std::string_view key, std::string_view fallback) const {
    auto value = get(section, key);
    return value ? *value : std::string(fallback);
}

std::vector<std::string> IniFile::sectionNames() const {
    std::vector<std::string> names;
    for (const auto& line : lines_) {
        if (classify(line.text) != Kind::Section)
            continue;
        std::string name(sectionOf(line.text));
        bool seen = false;
        // A name that occurs several times is listed once, in the spelling and at the place of its
        // first header.
        for (const auto& n : names)
            seen = seen || equalsNoCase(n, name);
        if (!seen)
            names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::string> IniFile::keyNames(std::string_view section) const {
    std::vector<std::string> keys;
    bool inSection = false;
    for (const auto& line : lines_) {
        Kind kind = classify(line.text);
        if (kind == Kind::Section)
            inSection = equalsNoCase(sectionOf(line.text), section);
        else if (inSection && (kind == Kind::Key || kind == Kind::Other))
            keys.emplace_back(keyOf(line.text));
    }
    return keys;
}

// New lines follow the first line that has an ending, so the file keeps its style; a file with no
// line break yet gets "\r\n".
std::string IniFile::newLineEnding() const {
    for (const auto& line : lines_)
        if (!line.ending.empty())
            return line.ending;
    return "\r\n";
}

bool IniFile::set(std::string_view section, std::string_view key, std::string_view value) {
    // Checked before anything is touched, so a false result leaves the lines and modified_ as they
    // were.
    if (!canHoldSection(section) || !canHoldKey(key) || !canHoldValue(value))
        return false;
    const std::string written =
        readingWouldChange(value) ? "\"" + std::string(value) + "\"" : std::string(value);
    if (auto index = findKey(section, key)) {
        std::string& text = lines_[*index].text;
        // The key keeps its spelling from the file, but blanks around it and the '=' go: setting
        // "Grid = 1" to 2 gives "Grid=2". Setting it to 1 also rewrites the line and counts as a
        // change. keyOf() returns a view into text, so the new string must be complete before text
        // is replaced.
        std::string updated = std::string(keyOf(text)) + "=" + written;
        if (updated != text) {
            text = std::move(updated);
            modified_ = true;
        }
        return true;
    }
    modified_ = true;
    const std::string ending = newLineEnding();
    Line newLine{std::string(key) + "=" + written, ending};

    // After the last key-like line of the last section of that name (its header when it has
    // none): the comments after it head the next section and stay with it.
    std::optional<size_t> insertAfter;
    bool inSection = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        Kind kind = classify(lines_[i].text);
        if (kind == Kind::Section) {
            inSection = equalsNoCase(sectionOf(lines_[i].text), section);
            if (inSection)
                insertAfter = i;
        } else if (inSection && (kind == Kind::Key || kind == Kind::Other)) {
            insertAfter = i;
        }
    }
    if (insertAfter) {
        // A last line without an ending needs one first, or "a=1" and a new "b=2" would run
        // together as "a=1b=2".
        if (lines_[*insertAfter].ending.empty())
            lines_[*insertAfter].ending = ending;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*insertAfter + 1), std::move(newLine));
        return true;
    }
    if (!lines_.empty() && lines_.back().ending.empty())
        lines_.back().ending = ending;
    lines_.push_back(Line{"[" + std::string(section) + "]", ending});
    lines_.push_back(std::move(newLine));
    return true;
}

// Takes out the first match only; if the key occurs again further down, get() finds that line from
// then on.
bool IniFile::removeKey(std::string_view section, std::string_view key) {
    auto index = findKey(section, key);
    if (!index)
        return false;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*index));
    modified_ = true;
    return true;
}

// Everything from a matching header up to the next header of another name goes, comments and blank
// lines included, and this for each section of that name.
bool IniFile::removeSection(std::string_view section) {
    bool removed = false;
    bool inSection = false;
    std::vector<Line> kept;
    kept.reserve(lines_.size());
    for (auto& line : lines_) {
        if (classify(line.text) == Kind::Section)
            inSection = equalsNoCase(sectionOf(line.text), section);
        if (inSection)
            removed = true;
        else
            kept.push_back(std::move(line));
    }
    // Needed even when nothing was removed, because the loop has moved the lines out of lines_.
    lines_ = std::move(kept);
    modified_ = modified_ || removed;
    return removed;
}

} // namespace platform
