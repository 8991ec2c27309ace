#pragma once
// A fresh folder per test (made the current directory while the test runs), and small file
// helpers.

#include "platform/paths.h"
#include "platform/temp_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace capture::testing {

class TestDir {
public:
    TestDir()
        : path_(*platform::createTempDirectory(platform::tempDirectory(), "foundation-test-")),
          saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(path_);
    }
    ~TestDir() {
        std::error_code ec;
        std::filesystem::current_path(saved_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // The stored (backslash) spelling of a file in the folder.
    std::string stored(const std::string& name) const { return platform::toStoredPath(path_ / name); }

private:
    std::filesystem::path path_;
    std::filesystem::path saved_;
};

inline std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeAll(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

} // namespace capture::testing
