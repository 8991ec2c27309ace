#pragma once
// The shell's message logs: one log per open design, to which the error handler and the
// commands send message records; the Messages pane shows each log as a tab. A log with no
// sink and no tab writes its records to the standard error stream rather than dropping them.

#include <cstdio>
#include <string>

namespace capture {
class messageLog;
struct logRecord;
} // namespace capture

namespace capture::shell {

enum class severity { info = 0, warning = 1, error = 2, fatal = 3 };
const char* severityText(severity s);
// The severity of a record of a design's log: a warning, an error (it carries a message
// number), or a notice without a number ("Packaging complete.", "Netlist completed.").
severity severityOf(const capture::logRecord& record);

struct msgRecord {
    msgRecord() = default;
    msgRecord(std::string text, severity level, int code, const char* location, const char* design,
              const char* program, int value);
    void appendDetail(const std::string& text) { detail += text; }

    std::string severityName;
    std::string message;
    std::string detail;
    std::string codeText; // the code in upper-case hexadecimal
    std::string program;
    std::string design;
    std::string location; // location and command: what picking the message runs
    int value = 0;
    int code = 0;
    severity level = severity::info;
};

// Takes a log's records instead of the Messages pane while it is installed.
class messageLogger {
public:
    virtual ~messageLogger() = default;
    virtual void log(const msgRecord& record) = 0;
};

class messageLog;

// What the Messages pane offers the logs: one tab per log.
class messagePane {
public:
    virtual ~messagePane() = default;
    virtual void addLog(messageLog& log) = 0;
    virtual void removeLog(messageLog& log) = 0;
    // False when the log has no tab.
    virtual bool addMessage(messageLog& log, const msgRecord& record) = 0;
    virtual void clear(messageLog& log) = 0;
    virtual void relabel(messageLog& log, const std::string& label) = 0;
    // The log of the last tab, or null.
    virtual messageLog* lastLog() = 0;
};

// The pane the logs reach (the main frame's Messages pane), or null while there is none.
messagePane* currentMessagePane();
messagePane* setMessagePane(messagePane* pane);
// Where records go that have neither a sink nor a tab (stderr unless a test redirects it).
FILE* setMessageFallbackStream(FILE* stream);
// Writes a record that no sink or tab shows to that stream.
void writeUnshownRecord(const msgRecord& record, const std::string& design);

class messageLog {
public:
    explicit messageLog(const char* designName = nullptr);
    ~messageLog();
    messageLog(const messageLog&) = delete;
    messageLog& operator=(const messageLog&) = delete;

    void addMessage(const msgRecord& record);
    void clearMessages();
    void setDesign(const char* name);
    void rename(const char* name) {
        if (name)
            setDesign(name);
    }
    const std::string& designName() const { return design_; }
    int requestOnTop() { return 1; }
    messageLogger* setSink(messageLogger* sink) {
        messageLogger* old = sink_;
        sink_ = sink;
        return old;
    }
    // The label of the log's tab: the design name after its last '\' and '/'.
    static std::string tabLabel(const std::string& name);
    // The pane that shows the log's tab (the current pane when the log was made), or null.
    messagePane* pane() const { return pane_; }
    // Called by a pane that goes away while the log lives: the log has no tab any more.
    void paneGone() { pane_ = nullptr; }

private:
    std::string design_;
    messageLogger* sink_ = nullptr;
    messagePane* pane_ = nullptr;
};

// Presents errors as message boxes (through the platform's boxes, so a scripted or batch
// host answers them).
class errorReporter {
public:
    int mute = 0;
    // The box: the caption is the program name; answers the box's result number.
    int show(const std::string& text, const std::string& caption, bool warning) const;
};

// Turns message numbers with their extra texts and locations into records of a log.
class logErrHandler {
public:
    logErrHandler(const char* programName, int valueFlag);
    virtual ~logErrHandler() = default;

    virtual std::string formatLocation(const std::string& design, const char* file, int line, double x, double y);
    virtual std::string formatText(const std::string& text, const std::string& design, const char* file, int line,
                                   double x, double y);

    int report(int code, const char* extra, const char* file, int line, double x, double y, messageLog* log,
               int warning, const char* detail);
    int reportText(int code, const std::string& text, const char* file, int line, double x, double y,
                   messageLog* log, int warning, const char* detail);
    int reportFileLine(int code, const char* extra, messageLog* log, const char* file, int line);
    messageLog* setDefaultLog(messageLog* log) {
        messageLog* old = defaultLog_;
        defaultLog_ = log;
        return old;
    }
    messageLog* defaultLog() const { return defaultLog_; }
    void clear(messageLog* log);
    // Shows an error in a box as well as logging it: what the program does with errors the
    // user must see before going on.
    int showError(int code, const std::string& text, messageLog* log, bool warning = false);
    // Hands what a library reported into a design (its schematic's log) on to a shell log,
    // each record with its severity.
    void forwardLibraryLog(capture::messageLog& libraryLog, messageLog* target);
    // Hands a design's log on to a shell log and empties it: each record with its severity and
    // its command, or for a record placed on a page the jump to that place ("GOTO ...").
    void forwardDesignLog(capture::messageLog& designLog, messageLog* target);

    errorReporter presenter;

private:
    int reportAt(severity level, int code, const std::string& text, const char* file, int line, double x,
                 double y, messageLog* log, const char* detail);

    messageLog* defaultLog_ = nullptr;
    std::string program_;
    int valueFlag_ = 0;
};

} // namespace capture::shell
