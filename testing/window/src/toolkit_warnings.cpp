/*
 * Counts GTK's warnings and criticals through one log writer for the whole process, which also
 * passes each message on to GLib's default writer. Counters share the running total and the last
 * text; each holds only the total it started from.
 */
#include "tsn_test/toolkit_warnings.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include <glib.h>

namespace tsn::test::window {

namespace {

// Never goes down: a counter that started at 5 reports 2 once this is 7, and reset only moves that
// counter's start.
std::atomic<int> counted{0};
std::mutex lastMutex;
std::string lastText;

// GTK logs through GLib's structured log writer.
GLogWriterOutput countingWriter(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
    if (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) {
        ++counted;
        for (gsize i = 0; i < count; ++i)
            if (std::strcmp(fields[i].key, "MESSAGE") == 0 && fields[i].value) {
                const auto* text = static_cast<const char*>(fields[i].value);
                const std::lock_guard<std::mutex> lock(lastMutex);
                // A negative length marks a null-terminated value; otherwise it is the byte count.
                lastText =
                    fields[i].length < 0 ? std::string(text) : std::string(text, size_t(fields[i].length));
            }
    }
    return g_log_writer_default(level, fields, count, data);
}

// GLib takes a writer once per process: it is installed with the first counter and stays.
void installWriter() {
    static const bool once = (g_log_set_writer_func(countingWriter, nullptr, nullptr), true);
    (void)once;
}

} // namespace

ToolkitWarnings::ToolkitWarnings() {
    installWriter();
    start_ = counted.load();
}

ToolkitWarnings::~ToolkitWarnings() = default;

int ToolkitWarnings::count() const {
    return counted.load() - start_;
}

std::string ToolkitWarnings::last() const {
    // The shared text may be older than this counter, so it is given only when something has been
    // counted since the start or the last reset.
    if (count() == 0)
        return {};
    const std::lock_guard<std::mutex> lock(lastMutex);
    return lastText;
}

void ToolkitWarnings::reset() {
    start_ = counted.load();
}

} // namespace tsn::test::window
