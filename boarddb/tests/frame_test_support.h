#pragma once
// Shared set-up of the frame tests: the library bound once per test program the way a host
// binds it, a work folder of the test's own, and a fresh initialised database per test.

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/errors.h"
#include "boarddb/lang.h"
#include "frame/db_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace frame_test {

// The test program's own work folder, removed when the program that made it ends (death-test
// children leave it alone).
inline std::filesystem::path scratchFolder() {
    static const pid_t owner = getpid();
    // Kept on the heap so that it outlives the static destructors that run before atexit's.
    static const std::filesystem::path* folder = [] {
        auto* dir = new std::filesystem::path(std::filesystem::path(TSN_TEST_BINARY_DIR) /
                                              ("frame_work." + std::to_string(getpid())));
        std::filesystem::remove_all(*dir);
        std::filesystem::create_directories(*dir);
        std::atexit([] {
            if (getpid() == owner) {
                std::error_code ec;
                std::filesystem::remove_all(*folder, ec);
            }
        });
        return dir;
    }();
    return *folder;
}

// The host's calling order up to the binding: command line, catalogue, DllInit with 9200.
inline void bindOnce() {
    static const bool bound = [] {
        SetWorkFolder(scratchFolder().c_str());
        ParseArgs("");
        EXPECT_EQ(LangInit("LAYOUT.CTL"), 1);
        EXPECT_EQ(DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "Frame tests"), 1);
        return true;
    }();
    (void)bound;
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A bound library with one new, initialised database that the test may use and that is
// deleted afterwards together with any others the test left behind.
class FrameTest : public ::testing::Test {
public:
    void SetUp() override {
        bindOnce();
        dropAll();
        CreateDatabase("test.qel");
        DbInit();
    }
    void TearDown() override { dropAll(); }
    static void dropAll() {
        while (boarddb::activeDb())
            DeleteActiveDatabase();
    }
};

} // namespace frame_test
