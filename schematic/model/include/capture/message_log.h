#pragma once
// Where design errors found while reading or checking a schematic go: the schematic's message
// log. Each record carries the message number, its text with the extra text, and where the
// error lies (instance location, page number, x, y).

#include <string>
#include <vector>

namespace capture {

struct logRecord {
    int code = 0;
    std::string text;     // the string-table text of the code, a blank and the extra text
    std::string location; // the instance location of the schematic, empty for a top schematic
    int page = -1;
    int x = 0;
    int y = 0;
    bool hasPosition = false;
    bool warning = false; // a warning rather than an error
    std::string command;  // what the Messages pane runs to show the place ("GOTO ...", "file open ...")
    std::string source;   // the program or tool that reported it
};

class messageLog {
public:
    void add(logRecord record) { records.push_back(std::move(record)); }
    std::vector<logRecord> records;
    std::string designName; // the design the log belongs to (its file path, or its title)
};

// Formats the text of a message number with the extra text and adds it to the log.
class logErrHandler {
public:
    static void report(int code, const char* extra, const char* location, int pageNumber, int x, int y,
                       messageLog* log, bool hasPosition = true);
    // The same for a text already formatted (the string-table text with its values filled in).
    static void reportText(int code, const std::string& text, const char* location, int pageNumber, int x, int y,
                           messageLog* log, bool warning);
};

// The consistency-check report of the self-checks (validate): messages with their level.
class civReport {
public:
    struct entry {
        int level;
        std::string message;
    };
    static void report(int level, const char* message);
    // The entries since the last call; emptied by the call.
    static std::vector<entry> take();
    // While a sink is installed, reports go to it instead of the entries (the program's
    // consistency report); answers the sink before.
    using sinkFunction = void (*)(int level, const char* message);
    static sinkFunction setSink(sinkFunction sink);
};

} // namespace capture
