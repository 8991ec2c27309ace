/*
 * Turns reports into records for a message log handed in by the caller, and passes level-and-text
 * reports to one process-wide sink or, while none is set, to a list that take empties.
 */
#include "capture/message_log.h"

#include "capture/string_table.h"

namespace capture {

namespace {

// A static inside the function is built on first use, so reports made during program start find it
// ready.
std::vector<civReport::entry>& civEntries() {
    static std::vector<civReport::entry> entries;
    return entries;
}

civReport::sinkFunction& civSink() {
    static civReport::sinkFunction sink = nullptr;
    return sink;
}

} // namespace

void logErrHandler::report(int code, const char* extra, const char* location, int pageNumber, int x, int y,
                           messageLog* log, bool hasPosition) {
    // Without a log the report is dropped.
    if (!log)
        return;
    logRecord r;
    r.code = code;
    r.text = resText(code);
    // The extra text follows the resource text after one space; null or empty adds nothing.
    if (extra && *extra) {
        r.text += ' ';
        r.text += extra;
    }
    r.location = location ? location : "";
    r.page = pageNumber;
    r.x = x;
    r.y = y;
    r.hasPosition = hasPosition;
    log->add(std::move(r));
}

void logErrHandler::reportText(int code, const std::string& text, const char* location, int pageNumber, int x,
                               int y, messageLog* log, bool warning) {
    if (!log)
        return;
    logRecord r;
    r.code = code;
    r.text = text;
    r.location = location ? location : "";
    r.page = pageNumber;
    r.x = x;
    r.y = y;
    // Unlike report, this always marks the position as given.
    r.hasPosition = true;
    r.warning = warning;
    log->add(std::move(r));
}

void civReport::report(int level, const char* message) {
    if (civSink())
        civSink()(level, message ? message : "");
    else
        civEntries().push_back({level, message ? message : ""});
}

// Answers the former sink so that a caller can restore it; entries already stored stay for take.
civReport::sinkFunction civReport::setSink(sinkFunction sink) {
    const sinkFunction before = civSink();
    civSink() = sink;
    return before;
}

std::vector<civReport::entry> civReport::take() {
    std::vector<civReport::entry> out;
    out.swap(civEntries());
    return out;
}

} // namespace capture
