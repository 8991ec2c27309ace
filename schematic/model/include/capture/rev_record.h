#pragma once
// Revision records: the lines of a schematic file's status section. Each notes an event or a
// state of the design (packaged, netlisted, simulated, a tool run, the board link) with a
// kind letter, one or two times, a number (a result or status code), an optional name and an
// optional one-word text. The schematic document keeps them in a revList, reads them when it
// opens a file and writes them back when it saves.
//
// Lines (every one ends with a line feed; a time is "<yy>:<mm>:<dd>:<hh>:<mi>:<ss>;<seconds>"
// from the local-time fields years since 1900, month from 0, day, hour, minute, second):
//   b <name> <time> <time2> e <number> <text>     the board link (name WENDARO)
//   c <time>                                      a consistency check
//   f|i|u <name> <time> e <number> <text>         a tool run and its result
//   a|e|n|p|s <number> <time> e <text>            every other kind
// A missing name is written "?", a missing text as nothing. Readers take the seconds after
// the ';' and ignore the text before it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace capture {

class messageLog;
class zfile;

// Status bit of a line that is not a record the reader keeps (unknown kind letter).
inline constexpr int kRevLineSkipped = 0x2;
// A line that does not give the fields its kind needs.
inline constexpr int errInvalidStatusLine = 2831;

class revRecord {
public:
    // A time of 0 means now.
    revRecord(int64_t time, const char* text, char kind, int32_t number, const char* name,
              int64_t secondTime);
    revRecord() = default;

    void setTime(int64_t t);
    void setText(const char* t);

    // The record's line with its line feed.
    std::string lineText() const;
    // 0, or the file's status of the write.
    int writeLine(zfile& file) const;
    // Parses the record from the line already read (the status receives 0, kRevLineSkipped or
    // errInvalidStatusLine; a short line is reported to the log) and answers the next line of
    // the file. The caller keeps the record only when the status is 0.
    char* readLine(zfile& file, char* line, int size, int* status, messageLog* log);
    // The parse alone: 0, kRevLineSkipped or errInvalidStatusLine.
    int parseText(const char* line);

    char kind = 'a';
    int64_t time = 0;
    int64_t secondTime = 0; // kind 'b' only
    std::optional<std::string> text;
    std::optional<std::string> name; // kinds b, f, i, u
    int32_t number = 0;
};

// The time text of a record line: the local-time fields and ";" with the seconds.
std::string revTimeText(int64_t time);

class revList {
public:
    revRecord* add(std::unique_ptr<revRecord> record);
    // The first record of the kind and, when a name is given, of that name (ignoring case).
    revRecord* find(char kind, const char* name) const;
    // Every record's line, in list order; the first write error.
    int writeLines(zfile& file) const;

    std::vector<std::unique_ptr<revRecord>> records;
};

} // namespace capture
