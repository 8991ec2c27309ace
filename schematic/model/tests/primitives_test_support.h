#pragma once
// Helpers of the primitives' tests: temporary files written and read through file objects,
// and a fixture that resets the layer table and installs a recording drawing environment.

#include "capture/display_layer.h"
#include "capture/recording_draw_env.h"

#include <capture/zfile.h>

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace capture::testing {

// A fresh folder for the process's files, removed when the process ends.
inline const tsn::test::TempDir& processFolder() {
    static const tsn::test::TempDir folder("capture-primitives-");
    return folder;
}

inline std::string tempFile(const std::string& name) {
    return (processFolder() / name).string();
}

using tsn::test::writeFile;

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
    return tsn::test::tryReadFile(path).value_or(""); // empty when the writer left no file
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
