#include "platform/settings_file.h"

#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/temp_file.h"

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstdint>
#include <optional>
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

// What the user's copy was last brought up to: the shipped file's size, time and a hash of its
// bytes, kept beside the copy as ".<name>.shipped". The size and time spare reading the shipped
// file on every use; the hash tells a file copied anew (a rebuilt or reinstalled tree) from one
// whose content changed.
struct ShippedStamp {
    std::uintmax_t size = 0;
    long long time = 0;
    std::uint64_t hash = 0;
    bool operator==(const ShippedStamp&) const = default;
};

fs::path stampPath(const fs::path& user) {
    return user.parent_path() / ("." + user.filename().string() + ".shipped");
}

std::optional<std::string> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::uint64_t hashOf(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull; // FNV-1a
    for (unsigned char c : bytes)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

std::optional<ShippedStamp> stampOfFile(const fs::path& shipped, bool withHash) {
    std::error_code ec;
    ShippedStamp stamp;
    stamp.size = fs::file_size(shipped, ec);
    if (ec)
        return std::nullopt;
    const auto time = fs::last_write_time(shipped, ec);
    if (ec)
        return std::nullopt;
    stamp.time = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    if (withHash) {
        const auto bytes = readAll(shipped);
        if (!bytes)
            return std::nullopt;
        stamp.hash = hashOf(*bytes);
    }
    return stamp;
}

std::optional<ShippedStamp> readStamp(const fs::path& user) {
    std::ifstream in(stampPath(user));
    ShippedStamp stamp;
    if (!(in >> stamp.size >> stamp.time >> stamp.hash))
        return std::nullopt;
    return stamp;
}

// The stamp is bookkeeping, not a document: written under a temporary name and renamed into
// place, without the save machinery (whose fault injection a test may have armed for a save of
// its own).
void writeStamp(const fs::path& user, const ShippedStamp& stamp) {
    const fs::path path = stampPath(user);
    auto temp = createTempFile(path.parent_path(), path.filename().string() + ".", ".new");
    if (!temp)
        return;
    const std::string text = std::to_string(stamp.size) + " " + std::to_string(stamp.time) + " " +
                             std::to_string(stamp.hash) + "\n";
    if (!writeAll(temp->fd, text) || ::rename(temp->path.c_str(), path.c_str()) != 0)
        ::unlink(temp->path.c_str());
}

// Brings keys a later shipped file added into the user's copy: every key of the shipped file
// that the copy does not have is set to its shipped value; what the copy has, the user's
// values and keys the user added, stays. This runs only when the shipped file's content changed
// since the copy was made or last brought up to it. A copy without a stamp (made by hand, or
// before stamps were kept) takes the present shipped file as its starting point.
void bringUpToShipped(const fs::path& shipped, const fs::path& user) {
    const auto quick = stampOfFile(shipped, false);
    if (!quick)
        return;
    const auto kept = readStamp(user);
    if (kept && kept->size == quick->size && kept->time == quick->time)
        return;
    const auto bytes = readAll(shipped);
    if (!bytes)
        return;
    ShippedStamp now = *quick;
    now.hash = hashOf(*bytes);
    if (kept && kept->hash != now.hash) {
        IniFile from;
        from.parse(*bytes);
        const bool brought = profile::update(user, [&](IniFile& copy) {
            for (const std::string& section : from.sectionNames())
                for (const std::string& key : from.keyNames(section))
                    if (!copy.get(section, key))
                        copy.set(section, key, from.get(section, key, ""));
            return true;
        });
        if (!brought)
            return; // tried again at the next use
    }
    writeStamp(user, now);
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
    if (shipped.empty() || !fs::is_regular_file(shipped, ec))
        return user;
    if (fs::equivalent(shipped, user, ec))
        return user;
    if (fs::exists(user, ec)) {
        bringUpToShipped(shipped, user);
        return user;
    }
    if (!copyIfMissing(shipped, user))
        return shipped;
    if (const auto stamp = stampOfFile(shipped, true))
        writeStamp(user, *stamp);
    return user;
}

fs::path settingsFile(std::string_view name) {
    return userCopyOf(shippedSettingsFile(name), name);
}

} // namespace platform
