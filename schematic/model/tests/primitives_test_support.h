#pragma once
// Helpers of the primitives' tests: temporary files written and read through file objects,
// and a fixture that resets the layer table and installs a recording drawing environment.

#include "capture/display_layer.h"
#include "capture/recording_draw_env.h"

#include <capture/zfile.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace capture::testing {

// One folder per test process, removed when the process ends: CTest runs the cases side by
// side, and they use the same file names.
inline const std::filesystem::path& processFolder() {
    static const struct folder {
        std::filesystem::path path =
            std::filesystem::path(TSN_TEST_BINARY_DIR) / ("primitives_files." + std::to_string(::getpid()));
        pid_t owner = ::getpid();
        ~folder() {
            std::error_code ec;
            if (::getpid() == owner)
                std::filesystem::remove_all(path, ec);
        }
    } instance;
    return instance.path;
}

inline std::string tempFile(const std::string& name) {
    std::filesystem::create_directories(processFolder());
    return (processFolder() / name).string();
}

inline void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs a writer on a new file object and answers what it wrote.
inline std::string writeThrough(const std::function<int(zfile&)>& writer, int* result = nullptr) {
    const std::string path = tempFile("written.txt");
    std::filesystem::remove(path);
    {
        zfile file(path, "wb");
        const int r = writer(file);
        if (result)
            *result = r;
    }
    return readFile(path);
}

// A file holding given text, opened for reading with its first line in the buffer.
class lineSource {
public:
    explicit lineSource(const std::string& content, const std::string& name = "source.txt")
        : path_(tempFile(name)) {
        writeFile(path_, content);
        file_ = std::make_unique<zfile>(path_, "rb");
        line = file_->getLine(buffer, sizeof buffer);
    }
    zfile& file() { return *file_; }

    char buffer[1024] = {};
    char* line = nullptr;

private:
    std::string path_;
    std::unique_ptr<zfile> file_;
};

// Default layers and a recording environment with fixed metrics for every test.
class primitivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        layerTable::instance().load("", layerSettings{});
        layerTable::instance().printing = 0;
        previous_ = drawenv::setCurrent(&env);
    }
    void TearDown() override { drawenv::setCurrent(previous_); }

    recordingDrawenv env;

private:
    drawenv* previous_ = nullptr;
};

} // namespace capture::testing
