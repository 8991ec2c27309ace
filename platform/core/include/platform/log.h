#pragma once
// The process's log of messages nobody was there to see: standard error unless a program
// routes it elsewhere.

#include <functional>
#include <string_view>

namespace platform {

using LogSink = std::function<void(std::string_view line)>;

// An empty sink restores standard error. Returns the previous sink.
LogSink setLogSink(LogSink sink);
void logLine(std::string_view line);

} // namespace platform
