#pragma once
// Temporary files and folders with unpredictable names, created exclusively. Their descriptors
// are close-on-exec, so programs the suite starts do not inherit them.

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

struct TempFile {
    std::filesystem::path path;
    int fd = -1;

    TempFile() = default;
    TempFile(std::filesystem::path p, int descriptor) : path(std::move(p)), fd(descriptor) {}
    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&& other) noexcept;
    ~TempFile(); // closes the descriptor; the file itself stays
    int release();
};

// The system's temporary folder (TMPDIR, else /tmp).
std::filesystem::path tempDirectory();
// A new empty file "<folder>/<prefix>XXXXXX<suffix>", open for reading and writing.
std::optional<TempFile> createTempFile(const std::filesystem::path& folder, std::string_view prefix,
                                       std::string_view suffix = {});
std::optional<std::filesystem::path> createTempDirectory(const std::filesystem::path& folder,
                                                         std::string_view prefix);

} // namespace platform
