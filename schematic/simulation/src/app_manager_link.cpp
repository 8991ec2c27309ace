// The application manager's answers for a manager that is absent.
#include "capture/simulation/app_manager_link.h"

#include <cstdio>
#include <filesystem>

namespace capture::appmgr {

namespace {

// Each function turns its arguments into one line of text, and no manager is contacted. The text
// lands in a single shared string that the next call overwrites, so lastRequestText shows only the
// latest request and its reference changes with later calls. The functions that go through
// formatted or fileRequest hand back the text's length as their result, while startProgram and
// notifyHandle return 0.
std::string& lastText() {
    static std::string text;
    return text;
}

int formatted(std::string text) {
    lastText() = std::move(text);
    return int(lastText().size());
}

int fileRequest(const std::string& file, int mode) {
    return formatted("\"" + file + "\" " + std::to_string(mode));
}

} // namespace

// Returns 1 when the current folder cannot be read, and the earlier text then stays; null
// arguments count as empty.
int startProgram(const std::string& command, const char* arguments, int programNumber) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    if (ec)
        return 1;
    formatted(std::to_string(programNumber) + " \"" + folder.string() + "\" " + command + " " +
              (arguments ? arguments : ""));
    return 0;
}

int request(const std::string& file, int mode, int& status) {
    status = 1;
    return fileRequest(file, mode);
}

int query(const std::string& file, int mode, int& status, std::string& /*holder*/) {
    status = 1;
    return fileRequest(file, mode);
}

int release(const std::string& file, int mode) {
    return fileRequest(file, mode);
}

int notifyModified(const std::string& file, int mode) {
    return fileRequest(file, mode);
}

int notifyUnmodified(const std::string& file, int mode) {
    return fileRequest(file, mode);
}

int queryModified(const std::string& file, int& status, std::uintptr_t window) {
    // status carries the mode in and the answer out, so it is read before it is overwritten.
    const int mode = status;
    status = 0;
    char handle[32];
    std::snprintf(handle, sizeof handle, "%lx", static_cast<unsigned long>(window));
    return formatted("\"" + file + "\" " + std::to_string(mode) + " " + handle);
}

int notifyHandle(std::uintptr_t window) {
    char handle[32];
    // The handle is hexadecimal: 255 gives "xff".
    std::snprintf(handle, sizeof handle, "x%lx", static_cast<unsigned long>(window));
    formatted(handle);
    return 0;
}

const std::string& lastRequestText() {
    return lastText();
}

} // namespace capture::appmgr
