// The bracketed text emitter: items separated by blanks, brackets that open a level, lines
// ended before they pass column 80 and indented by two blanks per level above the start level.
#include "boarddb/emitter.h"

#include "boarddb/errors.h"
#include "boarddb/file_names.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/process.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <string>

namespace boarddb {
namespace {

constexpr int32_t kLineLimit = 80;

// The whole output is gathered in text and reaches the file in EmitCloseFile. The column is the
// running count that decides line breaks, and level counts the open brackets.
struct Emitter {
    std::unique_ptr<platform::AtomicFileWriter> file;
    std::string text;
    int32_t column = 0;
    int32_t level = 0;
    int32_t startLevel = 0;
};

Emitter& emitter() {
    static Emitter e;
    return e;
}

// Without an open file the text is dropped, while the callers still move column and level;
// EmitOpenFile resets both.
void put(std::string_view s) {
    if (emitter().file)
        emitter().text.append(s);
}

int32_t lengthOf(const char* s) {
    return int32_t(std::strlen(s));
}

} // namespace
} // namespace boarddb

using boarddb::emitter;
using boarddb::put;

int32_t Chain(void) {
    char path[FilePathMax + 1];
    if (!SwFindFile("TORVY.EXE", path))
        return 0;
    if (DebugMode)
        OutFormat("Chain: chaining to %s", path);
    platform::ProcessOptions options;
    // The started program is not waited for, so a result of 1 says that it started, not how it
    // ended.
    options.wait = false;
    return platform::runProcess({path}, options).started ? 1 : 0;
}

int32_t EmitOpenFile(const char* path, int32_t startLevel) {
    auto& e = emitter();
    auto file = std::make_unique<platform::AtomicFileWriter>(platform::toNativePath(path ? path : ""));
    if (!path || !*path || !file->ok())
        return 0;
    // The state is replaced once the new file is known to be good, so a failed open leaves a file
    // in progress untouched. A successful one discards any text not yet closed.
    e = boarddb::Emitter{};
    e.file = std::move(file);
    e.startLevel = startLevel;
    return 1;
}

int32_t EmitCloseFile(void) {
    auto& e = emitter();
    if (!e.file)
        return 0;
    // The commit is not tried after a failed write. The emitter is reset either way, so a failed
    // close cannot be repeated.
    const bool written = e.file->write(e.text) && e.file->commit();
    e = boarddb::Emitter{};
    return written ? 1 : 0;
}

void EmitEOL(void) {
    auto& e = emitter();
    put("\n");
    const int32_t indent = e.level > e.startLevel ? e.level - e.startLevel : 0;
    put(std::string(size_t(2 * indent), ' '));
    e.column = indent;
}

void EmitOpen(const char* word) {
    auto& e = emitter();
    // The word and its bracket. For "net" that is 4, so at column 76 the sum reaches 80 and the
    // item moves to a new line.
    const int32_t grow = boarddb::lengthOf(word) + 1;
    e.column += grow;
    if (e.column >= boarddb::kLineLimit) {
        EmitEOL();
        e.column += grow;
    }
    // Raised after the possible line break, so a bracket that starts a line is indented at the
    // level of its parent.
    ++e.level;
    put("(");
    put(word);
}

void EmitClose(int32_t endLine) {
    auto& e = emitter();
    put(")");
    ++e.column;
    // Lowered before the line ends, so the next line is indented for what follows the bracket.
    --e.level;
    if (endLine || e.column > boarddb::kLineLimit)
        EmitEOL();
}

void EmitStr(const char* text) {
    auto& e = emitter();
    const int32_t n = boarddb::lengthOf(text);
    // Counts the separating blank. At column 70 a word of 9 characters reaches 80 and moves to the
    // next line, where the line break separates it and no blank is written.
    e.column += n + 1;
    if (e.column < boarddb::kLineLimit) {
        put(" ");
        put(text);
        return;
    }
    EmitEOL();
    put(text);
    e.column += n;
}

void EmitLong(int32_t value) {
    EmitStr(std::to_string(value).c_str());
}

void EmitReal(double value) {
    // "%22.20f" in the C locale: twenty decimals, padded to 22 characters.
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 20);
    std::string s = ec == std::errc() ? std::string(buffer, end) : std::string("0.0");
    if (s.size() < 22)
        s.insert(0, 22 - s.size(), ' ');
    // Drops trailing zeros as long as two stand together, so one remains: 3 becomes "3.0" and 2.5
    // becomes "2.50".
    while (s.size() >= 2 && s.back() == '0' && s[s.size() - 2] == '0')
        s.pop_back();
    EmitStr(s.c_str());
}

// A quote inside the text is doubled, so a"b is emitted as "a""b".
void EmitQuote(const char* text) {
    std::string s = "\"";
    for (const char* p = text; *p; ++p) {
        s += *p;
        if (*p == '"')
            s += '"';
    }
    s += '"';
    EmitStr(s.c_str());
}

void EmitBool(int32_t flag) {
    EmitStr(flag ? "On" : "Off");
}

void EmitCoord(int32_t x, int32_t y) {
    // The opening bracket is part of the item below rather than written by EmitOpen, so the level
    // is raised here to balance EmitClose. As a single item, bracket and both numbers stay on one
    // line.
    ++emitter().level;
    const std::string item = "(" + std::to_string(x) + " " + std::to_string(y);
    EmitStr(item.c_str());
    EmitClose(0);
}

void EmitComment(const char* text) {
    const std::string item = std::string("!") + text;
    put(item);
    emitter().column += int32_t(item.size());
    // The line ends at once, so nothing emitted later can become part of the comment.
    EmitEOL();
}
