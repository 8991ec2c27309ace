#include "capture/message_log.h"

#include "capture/string_table.h"

namespace capture {

namespace {

std::vector<civReport::entry>& civEntries() {
    static std::vector<civReport::entry> entries;
    return entries;
}

} // namespace

void logErrHandler::report(int code, const char* extra, const char* location, int pageNumber, int x, int y,
                           messageLog* log, bool hasPosition) {
    if (!log)
        return;
    logRecord r;
    r.code = code;
    r.text = resText(code);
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
    r.hasPosition = true;
    r.warning = warning;
    log->add(std::move(r));
}

void civReport::report(int level, const char* message) {
    civEntries().push_back({level, message ? message : ""});
}

std::vector<civReport::entry> civReport::take() {
    std::vector<civReport::entry> out;
    out.swap(civEntries());
    return out;
}

} // namespace capture
