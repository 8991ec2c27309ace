#include "platform/settings_file.h"

#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/temp_file.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

fs::path productFolder(const fs::path& root) {
    return root / "Tessarine" / "1.1";
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return ::fsync(fd) == 0;
}

// Copies `from` to `to` unless `to` exists. The copy is written beside the target under a
// temporary name and linked into place, which fails when another process got there first:
// its copy, and whatever it has written since, stays.
bool copyIfMissing(const fs::path& from, const fs::path& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    if (!(content << in.rdbuf()) && in.peek() != std::char_traits<char>::eof())
        return false;
    const std::string bytes = content.str();
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    auto temp = createTempFile(to.parent_path(), "." + to.filename().string() + ".", ".new");
    if (!temp)
        return false;
    const bool written = writeAll(temp->fd, bytes);
    bool placed = false;
    if (written)
        placed = ::link(temp->path.c_str(), to.c_str()) == 0 || errno == EEXIST;
    ::unlink(temp->path.c_str());
    return placed;
}

} // namespace

fs::path shippedSettingsFile(std::string_view name) {
    const fs::path path = productFolder(installRoot()) / std::string(name);
    return resolveIgnoringCase(path).value_or(path);
}

fs::path userSettingsFile(std::string_view name) {
    return productFolder(configHome()) / std::string(name);
}

fs::path userCopyOf(const fs::path& shipped, std::string_view name) {
    const fs::path user = userSettingsFile(name);
    std::error_code ec;
    if (fs::exists(user, ec))
        return user;
    if (shipped.empty() || !fs::is_regular_file(shipped, ec))
        return user;
    if (fs::equivalent(shipped, user, ec))
        return user;
    return copyIfMissing(shipped, user) ? user : shipped;
}

fs::path settingsFile(std::string_view name) {
    return userCopyOf(shippedSettingsFile(name), name);
}

} // namespace platform
