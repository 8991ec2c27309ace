/*
 * Passes each log line to a replaceable sink, or to stderr with a newline added when none is set;
 * one mutex covers both the exchange and the call.
 */
#include "platform/log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace platform {

namespace {

std::mutex& logMutex() {
    static std::mutex m;
    return m;
}

LogSink& logSink() {
    static LogSink sink;
    return sink;
}

} // namespace

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(logMutex());
    LogSink previous = std::move(logSink());
    logSink() = std::move(sink);
    return previous;
}

void logLine(std::string_view line) {
    // The sink runs with this lock held, so it must not call logLine() or setLogSink() itself: the
    // mutex is not recursive.
    std::lock_guard lock(logMutex());
    if (logSink()) {
        logSink()(line);
        return;
    }
    std::string text(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
}

} // namespace platform
