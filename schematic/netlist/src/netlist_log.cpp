#include "capture/netlist/netlist_log.h"

#include "capture/netlist/netlist_status.h"
#include "capture/string_table.h"

#include <cstdarg>
#include <cstdio>

namespace capture {

namespace {
constexpr size_t kLocationCapacity = 1023;
}

netlistLog& netlistLog::instance() {
    static netlistLog log;
    return log;
}

void netlistLog::begin(messageLog* log) {
    registerNetlistStrings();
    target_ = log;
    warned = false;
}

void netlistLog::clear() {
    target_ = nullptr;
    warned = false;
}

void netlistLog::post(int id, std::string text, int x, int y, int page, const char* source, const char* name,
                      bool isWarning) {
    if (!target_)
        return;
    logRecord r;
    r.code = id;
    r.text = std::move(text);
    r.location = (name && *name) ? name : (source ? source : location);
    r.page = page == -1 ? pageNumber : page;
    r.hasPosition = x >= 0 && y >= 0;
    r.x = r.hasPosition ? x : 0;
    r.y = r.hasPosition ? y : 0;
    r.warning = isWarning;
    target_->add(std::move(r));
}

static std::string netlistMessageText(int id, const char* extra) {
    registerNetlistStrings();
    std::string text = resText(id);
    if (extra && *extra) {
        text += ' ';
        text += extra;
    }
    return text;
}

void netlistLog::warning(int id, const char* extra, int x, int y, int page, const char* source, const char* name) {
    warned = true;
    post(id, netlistMessageText(id, extra), x, y, page, source, name, true);
}

void netlistLog::warningText(int id, const char* text, int x, int y, int page, const char* source,
                             const char* name) {
    warned = true;
    post(id, text ? text : "", x, y, page, source, name, true);
}

void netlistLog::report(int id, const char* extra, int x, int y, int page, const char* source, const char* name,
                        int severity) {
    post(id, netlistMessageText(id, extra), x, y, page, source, name, severity != 0);
}

void netlistLog::reportText(int id, const char* text, int x, int y, int page, const char* source,
                            const char* name, int severity) {
    post(id, text ? text : "", x, y, page, source, name, severity != 0);
}

void netlistLog::addRecord(int id, const char* extra, const char* command, int warningFlag) {
    if (!target_)
        return;
    logRecord r;
    r.code = id;
    r.text = netlistMessageText(id, extra);
    r.location = command ? command : "";
    r.command = r.location;
    r.page = pageNumber;
    r.warning = warningFlag != 0;
    r.source = "Brevane";
    target_->add(std::move(r));
}

void netlistLog::pushLocation(const char* text, int page) {
    saved_.emplace_back(location, pageNumber);
    location = text ? std::string(text).substr(0, kLocationCapacity) : std::string();
    pageNumber = page;
}

void netlistLog::popLocation() {
    if (saved_.empty())
        return;
    location = std::move(saved_.back().first);
    pageNumber = saved_.back().second;
    saved_.pop_back();
}

std::string formatMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    if (n > 0) {
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, again);
        out.resize(static_cast<size_t>(n));
    }
    va_end(again);
    return out;
}

} // namespace capture
