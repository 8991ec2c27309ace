/*
 * Turns a message code or text, with its place in a design, into a log record that holds the
 * readable message and a command leading back to the spot. The report methods pick a log, build
 * both texts and add the record. Schematic messages end up in the handler's own log when no other
 * is given, while file-line messages need a given or default log. One shared handler serves the
 * whole program.
 */
#include "capture/sch_err_handler.h"

#include "capture/message_log.h"
#include "capture/string_table.h"

#include <cctype>
#include <cstdio>
#include <strings.h>

namespace capture {

namespace {

// The file named by a place text: the text between its double quotes when it begins with one
// (at most 259 characters), else the whole text.
std::string placeFilePart(const std::string& where) {
    // A place of "a.sch" followed by more text gives a.sch. Without a closing quote the text is
    // returned whole, opening quote included.
    if (!where.empty() && where[0] == '"') {
        const size_t close = where.find('"', 1);
        if (close != std::string::npos)
            return where.substr(1, std::min<size_t>(close - 1, 259));
    }
    return where;
}

// The file name and extension of a path written with either separator.
std::string baseNameOfPlace(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Maps the missing marker to -1, so that callers need only test for a negative value.
int coordinateOrMissing(int value) {
    return value == schErrHandler::kNoPosition ? -1 : value;
}

} // namespace

schErrHandler::schErrHandler(const char* programName, int value)
    : programName_(programName ? programName : ""), value_(value) {}

schErrHandler::~schErrHandler() = default;

std::string schErrHandler::locationText(const char* designName, const char* where, int page, int x,
                                        int y) const {
    const int px = coordinateOrMissing(x);
    const int py = coordinateOrMissing(y);
    // Without both coordinates there is no spot to go to, and the command stays empty.
    if (px < 0 || py < 0)
        return {};
    const std::string design = designName ? designName : "";
    char head[64];
    std::string text = "GOTO \"" + design + "\"";
    std::snprintf(head, sizeof head, " X=%d Y=%d PAGE=%d ", px, py, page);
    text += head;
    // The IN part is added only when the place differs from the design. Design top.sch, place
    // io.sch, page 3 and position 10, 20 give GOTO "top.sch" X=10 Y=20 PAGE=3 IN "io.sch".
    if (where && *where && strcasecmp(where, design.c_str()) != 0) {
        if (where[0] == '"')
            text += std::string("IN ") + where;
        else
            text += std::string("IN \"") + where + "\"";
    }
    return text;
}

std::string schErrHandler::messageText(const std::string& message, const char* designName, const char* where,
                                       int, int, int) const {
    if (!where || !*where)
        return message;
    const std::string file = placeFilePart(where);
    if (strcasecmp(file.c_str(), designName ? designName : "") == 0)
        return message;
    // The file name goes in after any leading white space, so the indentation survives: "  Pin
    // moved" in lib/io.sch becomes "  (io.sch): Pin moved".
    size_t lead = 0;
    while (lead < message.size() && std::isspace(static_cast<unsigned char>(message[lead])))
        ++lead;
    return message.substr(0, lead) + "(" + baseNameOfPlace(file) + "): " + message.substr(lead);
}

messageLog& schErrHandler::ownLog() {
    if (!ownLog_)
        ownLog_ = std::make_unique<messageLog>();
    return *ownLog_;
}

// Prefers the caller's log, then the default, then the handler's own, which is created on first
// need; the result is never null.
messageLog* schErrHandler::targetLog(messageLog* log) {
    if (log)
        return log;
    if (defaultLog_)
        return defaultLog_;
    return &ownLog();
}

// Returns the former default so that a caller can put it back later. The handler does not delete
// the log, which must stay alive while it is the default.
messageLog* schErrHandler::setDefaultLog(messageLog* log) {
    messageLog* previous = defaultLog_;
    defaultLog_ = log;
    return previous;
}

int schErrHandler::report(int code, const char* extra, const char* where, int page, int x, int y, messageLog* log,
                          bool warning) {
    std::string message = resText(code);
    if (extra && *extra) {
        message += ' ';
        message += extra;
    }
    return reportText(code, message, where, page, x, y, log, warning);
}

int schErrHandler::reportText(int code, const std::string& message, const char* where, int page, int x, int y,
                              messageLog* log, bool warning) {
    // The log is chosen first because the design name used in both texts comes from it.
    messageLog* target = targetLog(log);
    const char* design = target->designName.c_str();
    logRecord r;
    r.code = code;
    r.text = messageText(message, design, where, page, x, y);
    r.command = locationText(design, where, page, x, y);
    r.location = where ? where : "";
    r.page = page;
    r.hasPosition = coordinateOrMissing(x) >= 0 && coordinateOrMissing(y) >= 0;
    r.x = r.hasPosition ? x : 0;
    r.y = r.hasPosition ? y : 0;
    r.warning = warning;
    r.source = programName_;
    target->add(std::move(r));
    return 1;
}

int schErrHandler::reportFileLine(int messageId, const char* extra, messageLog* log, const char* path, int line) {
    // Does not fall back on the handler's own log: with neither log present nothing is recorded
    // and 0 is returned.
    messageLog* target = log ? log : defaultLog_;
    if (!target)
        return 0;
    logRecord r;
    r.code = messageId;
    r.text = resText(messageId);
    if (extra && *extra) {
        r.text += ' ';
        r.text += extra;
    }
    char goTo[32];
    std::snprintf(goTo, sizeof goTo, "\" goto %d", line);
    r.command = std::string("file open \"") + (path ? path : "") + goTo;
    r.location = path ? path : "";
    r.source = "TextEdit";
    target->add(std::move(r));
    return 1;
}

schErrHandler& schematicErrorHandler() {
    static schErrHandler handler("Brevane", 0);
    return handler;
}

} // namespace capture
