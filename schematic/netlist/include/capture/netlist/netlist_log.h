#pragma once
// The netlist message log: one object for the process, through which every netlister reports
// errors and warnings into the Messages log of the design being netlisted, with the schematic
// (file or instance location) and page of the problem. It remembers whether a warning was given,
// which turns a clean run into a warning run.

#include "capture/message_log.h"

#include <string>
#include <vector>

namespace capture {

class netlistLog {
public:
    // The one log of the process.
    static netlistLog& instance();

    // Attaches the design's Messages log and clears the warned flag.
    void begin(messageLog* log);
    // Detaches the log and clears the warned flag.
    void clear();
    messageLog* log() const { return target_; }

    // The four reports. A page of -1 means the current page; the source is the given text, or
    // the location text when none is given, and a non-empty name replaces it; a negative x or y
    // means that the message has no position. `warning` and `warningText` set the warned flag;
    // `report` and `reportText` take the severity from the caller (0 error, 1 warning) and leave
    // the flag alone. `warning` and `report` take the text of the id from the string table and
    // append the extra text after a blank.
    void warning(int id, const char* extra, int x, int y, int page = -1, const char* source = nullptr,
                 const char* name = nullptr);
    void warningText(int id, const char* text, int x, int y, int page = -1, const char* source = nullptr,
                     const char* name = nullptr);
    void report(int id, const char* extra, int x, int y, int page = -1, const char* source = nullptr,
                const char* name = nullptr, int severity = 0);
    void reportText(int id, const char* text, int x, int y, int page = -1, const char* source = nullptr,
                    const char* name = nullptr, int severity = 0);
    // A record with a command for the editor that finds the problem (the command is both the
    // record's place and its detail).
    void addRecord(int id, const char* extra, const char* command, int warningFlag);

    void pushLocation(const char* text, int page);
    void popLocation();

    bool warned = false;
    int pageNumber = 0;
    std::string location; // the default source of a message, at most 1023 characters

private:
    void post(int id, std::string text, int x, int y, int page, const char* source, const char* name,
              bool isWarning);

    messageLog* target_ = nullptr;
    std::vector<std::pair<std::string, int>> saved_; // newest last
};

// The printf-style formatting of the netlister's message texts ("%s", "%d", "%c", "%02x").
std::string formatMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace capture
