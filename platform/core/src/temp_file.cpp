/*
 * Makes uniquely named temporary files and folders, and owns the open descriptor of such a file. A
 * TempFile hands its descriptor on when moved and closes it when destroyed, but nothing here
 * deletes the file on disk: whoever asked for it unlinks or renames it.
 */
#include "platform/temp_file.h"

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace platform {

TempFile::TempFile(TempFile&& other) noexcept : path(std::move(other.path)), fd(other.fd) {
    // -1 marks the source as empty, so its destructor does not close the descriptor now held here.
    other.fd = -1;
}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
    // Without this check a self-move would close the very descriptor it is about to keep.
    if (this != &other) {
        if (fd >= 0)
            ::close(fd);
        path = std::move(other.path);
        fd = other.fd;
        other.fd = -1;
    }
    return *this;
}

TempFile::~TempFile() {
    if (fd >= 0)
        ::close(fd);
}

// From here on the caller must close the descriptor; the destructor finds -1 and leaves it alone.
int TempFile::release() {
    int descriptor = fd;
    fd = -1;
    return descriptor;
}

std::filesystem::path tempDirectory() {
    const char* dir = std::getenv("TMPDIR");
    return (dir && *dir) ? std::filesystem::path(dir) : std::filesystem::path("/tmp");
}

std::optional<TempFile> createTempFile(const std::filesystem::path& folder, std::string_view prefix,
                                       std::string_view suffix) {
    std::string pattern = (folder / std::string(prefix)).string() + "XXXXXX" + std::string(suffix);
    // mkostemps writes the chosen name over the six X's, so it needs a writable, null-terminated
    // copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // Close-on-exec: a program the suite starts must not inherit our temporary files.
    int fd = ::mkostemps(buffer.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    return TempFile(std::filesystem::path(buffer.data()), fd);
}

std::optional<std::filesystem::path> createTempDirectory(const std::filesystem::path& folder,
                                                         std::string_view prefix) {
    std::string pattern = (folder / std::string(prefix)).string() + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data()))
        return std::nullopt;
    return std::filesystem::path(buffer.data());
}

} // namespace platform
