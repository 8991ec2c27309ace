/*
 * Gives a test a temporary folder that lasts as long as its TestDir object, and helpers that read
 * and write whole files in binary mode.
 */
#pragma once
// A fresh folder per test, removed afterwards.

#include "platform/temp_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace platform::testing {

class TestDir {
public:
    TestDir() : path_(*createTempDirectory(tempDirectory(), "platform-test-")) {}
    ~TestDir() {
        // With an error code given, a failed removal is ignored instead of throwing out of the
        // destructor, which would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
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

} // namespace platform::testing
