#include "tsn_test/toolkit_warnings.h"

#include <atomic>
#include <cstring>
#include <mutex>

// GLib's structured log writer (GTK logs through it). Declared here: the toolkit's headers are
// not part of the build.
extern "C" {
struct tsnGLogField {
    const char* key;
    const void* value;
    long length;
};
using tsnGLogWriter = int (*)(int level, const tsnGLogField* fields, unsigned long count, void* data);
void g_log_set_writer_func(tsnGLogWriter func, void* data, void (*destroy)(void*));
int g_log_writer_default(int level, const tsnGLogField* fields, unsigned long count, void* data);
}

namespace tsn::test::window {

namespace {

std::atomic<int> counted{0};
std::mutex lastMutex;
std::string lastText;

int countingWriter(int level, const tsnGLogField* fields, unsigned long count, void* data) {
    // G_LOG_LEVEL_CRITICAL (1 << 3) and G_LOG_LEVEL_WARNING (1 << 4).
    if (level & ((1 << 3) | (1 << 4))) {
        ++counted;
        for (unsigned long i = 0; i < count; ++i)
            if (std::strcmp(fields[i].key, "MESSAGE") == 0 && fields[i].value) {
                const auto* text = static_cast<const char*>(fields[i].value);
                const std::lock_guard<std::mutex> lock(lastMutex);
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
    if (count() == 0)
        return {};
    const std::lock_guard<std::mutex> lock(lastMutex);
    return lastText;
}

void ToolkitWarnings::reset() {
    start_ = counted.load();
}

} // namespace tsn::test::window
