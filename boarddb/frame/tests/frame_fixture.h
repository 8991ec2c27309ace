#pragma once
// Shared set-up of the frame and geometry tests: the library bound once per test program the
// way a host binds it, a work folder of the program's own, and a fresh initialised database per
// test.

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/errors.h"
#include "boarddb/lang.h"
#include "frame/db_block.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace frame_test {

// The test program's own work folder, removed when the program ends. It is kept on the heap
// and removed from an exit handler, so that it outlives the static destructors of the library,
// which may still write its logs.
inline std::filesystem::path scratchFolder() {
    static const tsn::test::TempDir* folder = [] {
        auto* dir = new tsn::test::TempDir("boarddb-frame-");
        std::atexit([] { delete folder; });
        return dir;
    }();
    return folder->path();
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
