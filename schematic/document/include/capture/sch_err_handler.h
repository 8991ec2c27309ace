#pragma once
// The schematic program's error handler. Every report of the schematic subsystems goes through
// the one handler the program keeps (schematicErrorHandler()): it turns the place of a report
// into a location text that the Messages pane turns into a jump to the spot on the page
// ("GOTO \"<design>\" X=<x> Y=<y> PAGE=<page> ", with "IN <where>" when the error lies in an
// instance or another file), names the other file in the message text, and adds the record to
// the target log: the log given, else the handler's default log, else its own log.

#include <climits>
#include <memory>
#include <string>

namespace capture {

class messageLog;

class schErrHandler {
public:
    // A coordinate that a report does not give.
    static constexpr int kNoPosition = INT_MAX;

    schErrHandler(const char* programName, int value);
    virtual ~schErrHandler();
    schErrHandler(const schErrHandler&) = delete;
    schErrHandler& operator=(const schErrHandler&) = delete;

    // The jump text of a place; empty when either coordinate is negative or not given.
    virtual std::string locationText(const char* designName, const char* where, int page, int x, int y) const;
    // The message, prefixed "(<file>): " after its leading white space when `where` names
    // another file than the design.
    virtual std::string messageText(const std::string& message, const char* designName, const char* where,
                                    int page, int x, int y) const;
    virtual int hook() { return 0; }

    // Adds a record of the code's text, a blank and the extra text when given; 1.
    int report(int code, const char* extra, const char* where, int page, int x, int y, messageLog* log,
               bool warning = false);
    // The same with a message that is already formatted.
    int reportText(int code, const std::string& message, const char* where, int page, int x, int y,
                   messageLog* log, bool warning = false);
    // A record that opens a text file at a line ("file open \"<path>\" goto <line>", source
    // "TextEdit"); nothing when there is no log to take it. 1 when added.
    int reportFileLine(int messageId, const char* extra, messageLog* log, const char* path, int line);

    // Answers the previous default log.
    messageLog* setDefaultLog(messageLog* log);
    messageLog* defaultLog() const { return defaultLog_; }
    // The log that takes reports with no other target.
    messageLog& ownLog();
    const std::string& programName() const { return programName_; }

private:
    messageLog* targetLog(messageLog* log);

    std::string programName_;
    int value_ = 0;
    messageLog* defaultLog_ = nullptr;
    std::unique_ptr<messageLog> ownLog_;
};

// The program's handler, made on first use with the program name "Brevane".
schErrHandler& schematicErrorHandler();

} // namespace capture
