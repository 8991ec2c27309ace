/*
 * Implements attributes that address an object inside a schematic hierarchy by a path string, plus
 * helpers that build such paths. A level in the path is a quoted schematic name, a page number and
 * an id, as in "main";3;7: with the colon closing the level. A cursor marks where a level's page
 * field starts: matchPrefix and descend set it, pageAtCursorEquals and idAtCursor read from it,
 * and ascend takes it back up. Global counters of path changes and cursor moves let tables built
 * over paths notice that they are out of date.
 */
#include "capture/target_attr.h"

#include "capture/attr_list.h"
#include "line_scan.h"

#include <capture/zpath.h>
#include <platform/text.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace capture {

namespace {

constexpr size_t npos = std::string::npos;

// An odd number of quotes before index means it lies inside a quoted name. This lets a search
// start in mid-path without taking a ; or : within a name for a separator.
bool quotedAt(std::string_view path, size_t index) {
    bool quoted = false;
    for (size_t i = 0; i < index && i < path.size(); ++i)
        if (path[i] == '"')
            quoted = !quoted;
    return quoted;
}

// The first ch at or after from that lies outside double quotes.
size_t findUnquoted(std::string_view path, size_t from, char ch) {
    bool quoted = quotedAt(path, from);
    for (size_t i = from; i < path.size(); ++i) {
        if (path[i] == '"')
            quoted = !quoted;
        else if (path[i] == ch && !quoted)
            return i;
    }
    return npos;
}

// The last ch before `before` that lies outside double quotes.
size_t findUnquotedBack(std::string_view path, size_t before, char ch) {
    size_t found = npos;
    bool quoted = false;
    for (size_t i = 0; i < before && i < path.size(); ++i) {
        if (path[i] == '"')
            quoted = !quoted;
        else if (path[i] == ch && !quoted)
            found = i;
    }
    return found;
}

bool parseSigned(std::string_view text, int64_t& out) {
    int32_t v = 0;
    std::string_view rest;
    // Text left behind the number, other than blanks, makes the field fail.
    if (scanInts(text, false, &v, 1, &rest) != 1 || !platform::trimBlanks(rest).empty())
        return false;
    out = v;
    return true;
}

bool endsWithSch(std::string_view name) {
    return name.size() >= 4 && equalNoCase(name.substr(name.size() - 4), ".sch");
}

} // namespace

void appendQuotedField(std::string& dest, std::string_view filePath, bool withSemicolon) {
    dest += '"';
    dest += zpath(std::string(filePath)).baseName();
    dest += '"';
    if (withSemicolon)
        dest += ';';
}

// Page 3 and id 7 add 3;7: to the path, the form that pageAt and idAtCursor read back. The longest
// result has 23 characters and fits the buffer.
void appendIdField(std::string& dest, int32_t pageStore, uint32_t id) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d;%u:", pageStore, id);
    dest += buf;
}

void appendIntField(std::string& dest, int32_t number) {
    dest += std::to_string(number) + ";";
}

void appendUlongField(std::string& dest, uint32_t number) {
    dest += std::to_string(number) + ":";
}

bool namesEqual(std::string_view a, std::string_view b) {
    return equalNoCase(a, b);
}

std::string targetPathPrefix(std::string_view sourcePath) {
    return std::string(sourcePath.substr(0, std::min(sourcePath.size(), targetPathMax)));
}

bool isBoardPinSwap(const attribute& a) {
    // Unlike the path and name comparisons, this one depends on case, and SWAPPIN may stand
    // anywhere in the name.
    return a.isTargetAttr() && a.name() && std::strstr(a.name(), "SWAPPIN") != nullptr;
}

targetAttr::targetAttr(const char* path, const char* name, const char* value) : attribute(name, value) {
    flags |= afEditable | afDeletable;
    setTargetPath(path ? path : "");
}

targetAttr::targetAttr(const char* path, int32_t kind, const char* value) : attribute(kind, value, 13) {
    flags |= afEditable | afDeletable;
    setTargetPath(path ? path : "");
}

targetAttr::targetAttr() : attribute("", "") {
    flags |= afEditable | afDeletable;
}

targetAttr::targetAttr(const targetAttr& other) : attribute(&other), path_(other.path_) {
    setCursor(other.cursor_);
}

targetAttr::~targetAttr() = default;

attribute* targetAttr::cloneAttribute() const {
    auto* t = new targetAttr();
    t->copyFrom(this, true);
    t->path_ = path_;
    t->setCursor(cursor_);
    return t;
}

namespace {

// Shared by all targets and never reset. A table stores the value it saw, so a change to a single
// path outdates every table that compares this counter.
uint64_t g_pathChanges = 0;
uint64_t g_cursorMoves = 0;

} // namespace

uint64_t targetAttr::pathChanges() {
    return g_pathChanges;
}

uint64_t targetAttr::cursorMoves() {
    return g_cursorMoves;
}

// Moves to 0 aren't counted: the counter shows that some cursor may have left the start, not how
// many moves there were.
void targetAttr::setCursor(size_t at) {
    if (at != 0)
        ++g_cursorMoves;
    cursor_ = at;
}

void targetAttr::setTargetPath(std::string_view path) {
    path_ = std::string(path);
    // An offset into the old path has no meaning in the new one.
    cursor_ = 0;
    ++g_pathChanges;
}

std::string targetAttr::lineText() const {
    return "t " + path_ + " " + attribute::lineText();
}

// A superseded target reports success without writing anything, so callers need not filter such
// targets out. A line that fails the check returns its code before output starts.
int targetAttr::write(zfile& file) const {
    if (superseded)
        return 0;
    const std::string line = lineText();
    if (const int32_t problem = checkLineToWrite(line))
        return problem;
    return writeText(file, line + "\n");
}

// Expects t, blanks, the path, blanks and then an ordinary attribute line. Blanks inside quotes
// belong to the path, so in t 0:"my sheet";3;7: followed by an attribute, the path ends after 7:
// and not after my.
int targetAttr::parseAttributeLine(const char* line) {
    std::string_view l = line ? line : "";
    if (l.size() < 2 || l[0] != 't' || !platform::isBlank(l[1]))
        return errTargetFormat;
    size_t p = 1;
    while (p < l.size() && platform::isBlank(l[p]))
        ++p;
    if (p >= l.size())
        return errTargetFormat;
    const size_t start = p;
    bool quoted = false;
    while (p < l.size() && (quoted || !platform::isBlank(l[p]))) {
        if (l[p] == '"')
            quoted = !quoted;
        ++p;
    }
    if (p >= l.size() || p - start > targetPathMax)
        return errTargetFormat;
    const std::string_view path = l.substr(start, p - start);
    while (p < l.size() && platform::isBlank(l[p]))
        ++p;
    if (p >= l.size())
        return errTargetFormat;
    // Parsed before the path is stored, so a bad attribute part leaves the old path and cursor in
    // place.
    if (const int r = attribute::parseAttributeLine(std::string(l.substr(p)).c_str()))
        return r;
    setTargetPath(path);
    return 0;
}

bool targetAttr::isForTarget(std::string_view path) const {
    return equalNoCase(path_, path);
}

bool targetAttr::sameTargetAndName(const targetAttr& other) const {
    return equalNoCase(path_, other.path_) && equalNoCase(str(), other.str());
}

bool targetAttr::hasPrefix(std::string_view prefix) const {
    return path_.size() >= prefix.size() && equalNoCase(std::string_view(path_).substr(0, prefix.size()), prefix);
}

// The cursor lands right behind the prefix, so the prefix has to end where a page field begins if
// the page is to be read next. Without a match the cursor stays put.
bool targetAttr::matchPrefix(std::string_view prefix) {
    if (!hasPrefix(prefix))
        return false;
    setCursor(prefix.size());
    return true;
}

// Tells two failures apart: errInvalidAttribute when no semicolon follows, 1 when the field is not
// a number. pageAtCursorEquals reports the first through err and treats the second as a plain
// mismatch.
int targetAttr::pageAt(size_t at, int64_t& page) const {
    const size_t semi = findUnquoted(path_, at, ';');
    if (semi == npos)
        return errInvalidAttribute;
    return parseSigned(std::string_view(path_).substr(at, semi - at), page) ? 0 : 1;
}

bool targetAttr::pageAtCursorEquals(int32_t pageStore, int32_t* err) const {
    int64_t v = 0;
    const int rc = pageAt(cursor_, v);
    if (rc == errInvalidAttribute && err)
        *err = errInvalidAttribute;
    return rc == 0 && v == pageStore;
}

// Steps over the page field and reads up to the colon: with the cursor at the 3 of 3;7: the id is
// 7. On failure id is left unchanged.
int targetAttr::idAtCursor(uint32_t& id) const {
    const size_t semi = findUnquoted(path_, cursor_, ';');
    const size_t colon = semi == npos ? npos : findUnquoted(path_, semi + 1, ':');
    if (colon == npos)
        return errInvalidAttribute;
    std::string_view digits = std::string_view(path_).substr(semi + 1, colon - semi - 1);
    uint64_t value = 0;
    for (char c : platform::trimBlanks(digits)) {
        if (c < '0' || c > '9')
            return errInvalidAttribute;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    id = static_cast<uint32_t>(value);
    return 0;
}

bool targetAttr::hasDeeperLevel() const {
    const size_t colon = findUnquoted(path_, cursor_, ':');
    // The colon that closes the last level ends the path, so a deeper level needs text behind it.
    return colon != npos && colon + 1 < path_.size();
}

// Enters the next level if its schematic has the given name. In 0:"main";3;7:"sub";1;9: with the
// cursor at 9, the colon at 12 and the semicolon at 18 enclose the name sub, and the cursor moves
// to 19. Another name returns false and leaves err and the cursor alone; err is set when the path
// has no complete next level.
bool targetAttr::descend(std::string_view schematicName, int32_t* err) {
    const size_t colon = findUnquoted(path_, cursor_, ':');
    if (colon == npos || colon + 1 >= path_.size()) {
        if (err)
            *err = errInvalidAttribute;
        return false;
    }
    const size_t semi = findUnquoted(path_, colon + 1, ';');
    if (semi == npos) {
        if (err)
            *err = errInvalidAttribute;
        return false;
    }
    std::string child;
    for (char c : std::string_view(path_).substr(colon + 1, semi - colon - 1))
        if (c != '"')
            child += c;
    const std::string_view given = schematicName;
    bool match = equalNoCase(child, given);
    // The .sch ending is optional on either side: sub.sch in the path matches sub, and sub matches
    // a given sub.sch.
    if (!match && endsWithSch(child))
        match = equalNoCase(std::string_view(child).substr(0, child.size() - 4), given);
    if (!match && endsWithSch(given))
        match = equalNoCase(child, given.substr(0, given.size() - 4));
    if (match)
        setCursor(semi + 1);
    return match;
}

void targetAttr::ascend(bool toStart) {
    if (toStart) {
        setCursor(0);
        return;
    }
    // Two colons back lies the start of the parent's name. In the path 0:"main";3;7:"sub";1;9: a
    // cursor at 19 finds the colons at 12 and 1, then the semicolon at 8, and lands on 9. From 9
    // just one colon is left, so it goes to 0.
    const size_t first = findUnquotedBack(path_, cursor_, ':');
    if (first != npos && first > 0) {
        const size_t second = findUnquotedBack(path_, first, ':');
        if (second != npos && second > 0) {
            const size_t semi = findUnquoted(path_, second + 1, ';');
            setCursor(semi == npos ? 0 : semi + 1);
            return;
        }
    }
    setCursor(0);
}

int targetAttr::replaceField(std::string_view textValue) {
    const size_t semi = findUnquoted(path_, cursor_, ';');
    if (semi == npos)
        return errInvalidAttribute;
    // Text before the cursor and the semicolon itself are kept, so the cursor still points at the
    // start of the new field.
    path_ = path_.substr(0, cursor_) + std::string(textValue) + path_.substr(semi);
    ++g_pathChanges;
    return 0;
}

// Turns 0:lib/main;3;7: into 0:"main";3;7: by quoting the base name in each level and copying the
// page and id as they are. The cursor is reset even when the path stays the same.
void targetAttr::convertOldPath() {
    cursor_ = 0;
    // A path that already holds quoted names is in the current form and stays as it is.
    if (path_.find('"') != npos)
        return;
    const size_t firstColon = path_.find(':');
    if (firstColon == npos)
        return;
    std::string out = path_.substr(0, firstColon + 1);
    size_t pos = firstColon + 1;
    // pos never exceeds the path's size, so the unsigned subtraction can't wrap.
    while (path_.size() - pos >= 2) {
        size_t semi = path_.find(';', pos);
        if (semi == npos)
            semi = path_.size();
        // Each level names its schematic by file path; the new form keeps its base name.
        appendQuotedField(out, std::string_view(path_).substr(pos, semi - pos), false);
        if (semi == path_.size())
            break;
        out += ';';
        const size_t colon = path_.find(':', semi + 1);
        const size_t end = colon == npos ? path_.size() : colon + 1;
        out += path_.substr(semi + 1, end - semi - 1);
        pos = end;
    }
    path_ = out;
    ++g_pathChanges;
}

} // namespace capture
