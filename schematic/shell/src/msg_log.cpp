/*
 * Builds message records and routes them to a log, whose sink or pane tab shows them, or to a
 * stream when nothing does. The error handler picks the target log, formats text and location and
 * passes the record on; the log then decides where it goes. The current pane and the fallback
 * stream are shared by the whole program through plain pointers with no locking. Records gathered
 * by the library are forwarded through the same handler and then removed from their source.
 */
#include "capture/shell/msg_log.h"

#include "capture/sch_err_handler.h"

#include "capture/message_log.h"
#include "capture/string_table.h"

#include "platform/message_box.h"

#include <cmath>
#include <cstdio>

namespace capture::shell {

namespace {
messagePane* theMessagePane = nullptr;
FILE* fallbackStream = nullptr;
} // namespace

const char* severityText(severity s) {
    switch (s) {
    case severity::info:
        return "INFO";
    case severity::warning:
        return "WARNING";
    case severity::error:
        return "ERROR";
    case severity::fatal:
        return "FATAL";
    }
    // Reached only by a value outside the enumeration.
    return "INFO";
}

// Null strings become empty ones, so callers may leave out location, design or program.
msgRecord::msgRecord(std::string text, severity levelIn, int codeIn, const char* locationIn, const char* designIn,
                     const char* programIn, int valueIn)
    : severityName(severityText(levelIn)), message(std::move(text)), program(programIn ? programIn : ""),
      design(designIn ? designIn : ""), location(locationIn ? locationIn : ""), value(valueIn), code(codeIn),
      level(levelIn) {
    char hex[16];
    // Upper case hexadecimal without a prefix: code 255 becomes "FF". The cast makes a negative
    // code print as its unsigned bit pattern.
    std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(codeIn));
    codeText = hex;
}

messagePane* currentMessagePane() {
    return theMessagePane;
}

// Returns the previous pane so that a caller can put it back later. Logs that already exist keep
// the pane they took when they were built.
messagePane* setMessagePane(messagePane* pane) {
    messagePane* old = theMessagePane;
    theMessagePane = pane;
    return old;
}

FILE* setMessageFallbackStream(FILE* stream) {
    FILE* old = fallbackStream;
    fallbackStream = stream;
    return old;
}

// The log joins the pane before the design is set, because setDesign relabels the tab that addLog
// is told about. The pane is used again in the destructor, so it must outlive the log.
messageLog::messageLog(const char* designName) : pane_(currentMessagePane()) {
    if (pane_)
        pane_->addLog(*this);
    if (designName)
        setDesign(designName);
}

messageLog::~messageLog() {
    if (pane_)
        pane_->removeLog(*this);
}

void messageLog::addMessage(const msgRecord& record) {
    // A sink takes the record alone; the pane is then not asked.
    if (sink_) {
        sink_->log(record);
        return;
    }
    if (pane_ && pane_->addMessage(*this, record))
        return;
    // No tab shows this log: the record is written out rather than lost.
    writeUnshownRecord(record, design_);
}

// Writes one line such as "ERROR: text (detail) [board.dsn]", leaving out the brackets of an empty
// detail or design. Without a fallback stream it goes to stderr.
void writeUnshownRecord(const msgRecord& record, const std::string& design) {
    FILE* out = fallbackStream ? fallbackStream : stderr;
    const std::string where = design.empty() ? std::string() : " [" + messageLog::tabLabel(design) + "]";
    std::fprintf(out, "%s: %s%s%s%s%s\n", record.severityName.c_str(), record.message.c_str(),
                 record.detail.empty() ? "" : " (", record.detail.c_str(), record.detail.empty() ? "" : ")",
                 where.c_str());
    std::fflush(out);
}

void messageLog::clearMessages() {
    if (pane_)
        pane_->clear(*this);
}

void messageLog::setDesign(const char* name) {
    design_ = name ? name : "";
    if (pane_)
        pane_->relabel(*this, tabLabel(design_));
}

// Cuts at the last backslash and then at the last slash, so paths of either style, or mixed, end
// as the bare file name: "C:\work/board.dsn" gives "board.dsn".
std::string messageLog::tabLabel(const std::string& name) {
    std::string label = name;
    if (const size_t b = label.rfind('\\'); b != std::string::npos)
        label.erase(0, b + 1);
    if (const size_t f = label.rfind('/'); f != std::string::npos)
        label.erase(0, f + 1);
    return label;
}

int errorReporter::show(const std::string& text, const std::string& caption, bool warning) const {
    // A muted reporter answers as if the user had pressed OK.
    if (mute)
        return static_cast<int>(platform::MbResult::Ok);
    platform::MessageBoxRequest request;
    request.text = text;
    request.caption = caption;
    request.icon = warning ? platform::MbIcon::Warning : platform::MbIcon::Error;
    request.batchAnswer = platform::MbResult::Ok;
    return static_cast<int>(platform::messageBox(request));
}

logErrHandler::logErrHandler(const char* programName, int valueFlag)
    : program_(programName ? programName : ""), valueFlag_(valueFlag) {}

std::string logErrHandler::formatLocation(const std::string&, const char*, int, double, double) {
    return {};
}

std::string logErrHandler::formatText(const std::string& text, const std::string&, const char*, int, double,
                                      double) {
    return text;
}

// The result is 1 even when no log took the message; reportText and reportAt pass that on as 0.
int logErrHandler::report(int code, const char* extra, const char* file, int line, double x, double y,
                          messageLog* log, int warning, const char* detail) {
    std::string text = resText(code);
    if (extra)
        text += std::string(" ") + extra;
    reportText(code, text, file, line, x, y, log, warning, detail);
    return 1;
}

int logErrHandler::reportText(int code, const std::string& text, const char* file, int line, double x, double y,
                              messageLog* log, int warning, const char* detail) {
    return reportAt(warning ? severity::warning : severity::error, code, text, file, line, x, y, log, detail);
}

// The target is the given log, else the default log, else the last log of the current pane.
int logErrHandler::reportAt(severity level, int code, const std::string& text, const char* file, int line,
                            double x, double y, messageLog* log, const char* detail) {
    messageLog* target = log ? log : defaultLog_;
    if (!target)
        if (messagePane* pane = currentMessagePane())
            target = pane->lastLog();
    if (!target) {
        // Nothing shows it: it is written out, and the caller learns that no log took it.
        writeUnshownRecord(msgRecord(formatText(text, {}, file, line, x, y), level, code, nullptr, nullptr,
                                     program_.c_str(), valueFlag_ ? 2 : 1),
                           {});
        return 0;
    }
    const std::string& design = target->designName();
    const std::string location = formatLocation(design, file, line, x, y);
    // The record copies the strings behind these pointers, so the local location may go away
    // afterwards.
    msgRecord record(formatText(text, design, file, line, x, y), level, code, location.c_str(),
                     design.c_str(), program_.c_str(), valueFlag_ ? 2 : 1);
    if (detail)
        record.appendDetail(detail);
    target->addMessage(record);
    return 1;
}

// Here the location is a command that opens the file at the line, such as: file open "a.net" goto
// 12. Unlike reportAt, it does not turn to the pane's last log, so without a given or default log
// nothing is recorded. The result is 0 in either case.
int logErrHandler::reportFileLine(int code, const char* extra, messageLog* log, const char* file, int line) {
    messageLog* target = log ? log : defaultLog_;
    if (!target)
        return 0;
    std::string text = resText(code);
    if (extra && *extra)
        text += std::string(" ") + extra;
    const std::string command = "file open \"" + std::string(file ? file : "") + "\" goto " + std::to_string(line);
    target->addMessage(msgRecord(text, severity::error, code, command.c_str(), file, "TextEdit", 2));
    return 0;
}

// Clears only the given or the default log, never one picked from the pane.
void logErrHandler::clear(messageLog* log) {
    if (messageLog* target = log ? log : defaultLog_)
        target->clearMessages();
}

// Logs the message before showing the box, so the record is in place while the user is still
// reading. The result is the box's answer, not the logging result.
int logErrHandler::showError(int code, const std::string& text, messageLog* log, bool warning) {
    reportText(code, text, nullptr, 0, HUGE_VAL, HUGE_VAL, log, warning ? 1 : 0, nullptr);
    return presenter.show(text, program_, warning);
}

// The source is the library's own record list, a different type from the shell's log of the same
// name. The page number travels in the line parameter.
void logErrHandler::forwardLibraryLog(capture::messageLog& libraryLog, messageLog* target) {
    for (const capture::logRecord& r : libraryLog.records)
        reportAt(severityOf(r), r.code, r.text, nullptr, r.page, r.x, r.y, target, nullptr);
    // Emptied so that a second forward does not repeat the same messages.
    libraryLog.records.clear();
}

void logErrHandler::forwardDesignLog(capture::messageLog& designLog, messageLog* target) {
    messageLog* to = target ? target : defaultLog_;
    // With no log to name a design, the library route is used, which can still reach the pane's
    // last log or the fallback stream.
    if (!to) {
        forwardLibraryLog(designLog, nullptr);
        return;
    }
    const std::string& design = to->designName();
    const capture::schErrHandler places(program_.c_str(), 0);
    for (const capture::logRecord& r : designLog.records) {
        std::string location = r.command;
        // A command stored with the record wins; otherwise a location is built only for a record
        // with a position on a page numbered from 1. Other records go out with an empty location.
        if (location.empty() && r.hasPosition && r.page > 0)
            location = places.locationText(design.c_str(), r.location.c_str(), r.page, r.x, r.y);
        to->addMessage(msgRecord(r.text, severityOf(r), r.code, location.c_str(), design.c_str(),
                                 program_.c_str(), valueFlag_ ? 2 : 1));
    }
    designLog.records.clear();
}

// The warning flag outranks the code: a flagged record with a nonzero code is still a warning.
// Unflagged, code 0 is information and any other code an error.
severity severityOf(const capture::logRecord& record) {
    if (record.warning)
        return severity::warning;
    return record.code != 0 ? severity::error : severity::info;
}

} // namespace capture::shell
