// The application manager's answers: files are free and unmodified, starts are requested.
#include "capture/simulation/app_manager_link.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <filesystem>

namespace capture::appmgr {
namespace {

// Each result variable is first set to a value that differs from the expected one, so a call that
// leaves it alone fails the check. The string given to query must come back as it was.
TEST(AppManagerLink, FilesAreFreeAndUnmodifiedWhateverTheyAre) {
    for (const char* file : {"/tmp/a.sch", "", "no such file.lib"}) {
        SCOPED_TRACE(file);
        for (int mode : {1, 2, 3}) {
            int status = 0;
            const int length = request(file, mode, status);
            EXPECT_EQ(length, int(lastRequestText().size()));
            EXPECT_EQ(status, 1);
            status = 0;
            std::string holder = "kept";
            (void)query(file, mode, status, holder);
            EXPECT_EQ(status, 1);
            EXPECT_EQ(holder, "kept");
            status = 1; // the caller's mode comes in, a clear status goes out
            (void)queryModified(file, status, 0x2a);
            EXPECT_EQ(status, 0);
            // The handle is written in hexadecimal, so 0x2a appears as 2a after the mode 1 that
            // was passed in through status.
            EXPECT_EQ(lastRequestText(), "\"" + std::string(file) + "\" 1 2a");
        }
    }
    EXPECT_EQ(release("/tmp/a.sch", 2), int(std::string("\"/tmp/a.sch\" 2").size()));
    EXPECT_EQ(lastRequestText(), "\"/tmp/a.sch\" 2");
    EXPECT_EQ(notifyHandle(0x10), 0);
    EXPECT_EQ(lastRequestText(), "x10");
}

TEST(AppManagerLink, AStartFailsOnlyWithoutACurrentFolder) {
    EXPECT_EQ(startProgram("ulvic.exe", nullptr, 4), 0);
    // A find from the back limited to position 0 is a prefix test: only the leading mode and the
    // opening quote are compared.
    EXPECT_EQ(lastRequestText().rfind("4 \"", 0), 0u) << lastRequestText();
    // Taken while the current folder still exists; once it is removed, its path can no longer be
    // asked for.
    const std::filesystem::path was = std::filesystem::current_path();
    {
        tsn::test::TempDir gone;
        const std::filesystem::path inside = gone.path() / "vanishing";
        std::filesystem::create_directory(inside);
        std::filesystem::current_path(inside);
        std::filesystem::remove(inside);
        EXPECT_EQ(startProgram("ulvic.exe", "-x", 4), 1);
        // The process must leave the removed folder before later tests use relative paths. The
        // check above is an EXPECT, so this line is reached even when it fails.
        std::filesystem::current_path(was);
    }
}

} // namespace
} // namespace capture::appmgr
