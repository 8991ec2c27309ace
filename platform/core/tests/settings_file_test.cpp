#include "platform/profile.h"
#include "platform/settings_file.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct Homes {
    tsn::test::TempDir dir{"settings-file-"};
    tsn::test::ScopedEnv home{"TSN_HOME", (dir / "install").string()};
    tsn::test::ScopedEnv config{"XDG_CONFIG_HOME", (dir / "config").string()};
    fs::path shipped = dir / "install" / "Tessarine" / "1.1" / "Prog.ini";
    fs::path user = dir / "config" / "Tessarine" / "1.1" / "Prog.ini";
    Homes() { tsn::test::writeFile(shipped, "[Grid]\nSize=10\n"); }
};

} // namespace

// The user's settings are a copy of the shipped file; a change goes into the copy, the copy is
// kept on later uses, and the shipped file stays as it came. A later installation's shipped
// file brings its new keys into the copy, and the user's values and own keys stay.
TEST(SettingsFile, ChangesGoToTheUsersCopyNeverTheShippedFile) {
    Homes h;
    EXPECT_EQ(shippedSettingsFile("prog.INI"), h.shipped) << "found ignoring case";
    EXPECT_EQ(settingsFile("Prog.ini"), h.user);
    EXPECT_TRUE(profile::write(settingsFile("Prog.ini"), "Grid", "Size", "25"));
    EXPECT_TRUE(profile::write(settingsFile("Prog.ini"), "Mine", "Colour", "red"));
    const std::string later = "[Grid]\nSize=10\nStep=2\n[New]\nKey=1\n";
    tsn::test::writeFile(h.shipped, later);
    EXPECT_EQ(profile::read(settingsFile("Prog.ini"), "Grid", "Size"), "25");
    EXPECT_EQ(profile::read(settingsFile("Prog.ini"), "Grid", "Step"), "2");
    EXPECT_EQ(profile::read(settingsFile("Prog.ini"), "New", "Key"), "1");
    EXPECT_EQ(profile::read(settingsFile("Prog.ini"), "Mine", "Colour"), "red");
    EXPECT_EQ(tsn::test::readFile(h.shipped), later);

    // A key the user removed after that stays removed until the shipped file changes again.
    EXPECT_TRUE(profile::removeKey(settingsFile("Prog.ini"), "New", "Key"));
    EXPECT_EQ(profile::read(settingsFile("Prog.ini"), "New", "Key"), std::nullopt);
}

// A copy made without a record of the shipped file it came from (by hand, or by an earlier
// version) is taken as it is: the shipped keys it lacks are not forced on it.
TEST(SettingsFile, ACopyMadeByHandIsTakenAsItIs) {
    Homes h;
    tsn::test::writeFile(h.user, "[Grid]\nSize=30\n");
    tsn::test::writeFile(h.shipped, "[Grid]\nSize=10\n[New]\nKey=1\n");
    EXPECT_EQ(settingsFile("Prog.ini"), h.user);
    EXPECT_EQ(profile::read(settingsFile("Prog.ini"), "New", "Key"), std::nullopt);
    EXPECT_EQ(tsn::test::readFile(h.user), "[Grid]\nSize=30\n");
}

// Without a configuration folder to write in, the shipped file is read; without a shipped file,
// the user's file is the one a first write creates.
TEST(SettingsFile, FallsBackWhenNoCopyCanBeMade) {
    Homes h;
    tsn::test::writeFile(h.dir / "plain", "a file, not a folder");
    {
        tsn::test::ScopedEnv blocked("XDG_CONFIG_HOME", (h.dir / "plain" / "config").string());
        EXPECT_EQ(settingsFile("Prog.ini"), h.shipped);
    }
    fs::remove(h.shipped);
    EXPECT_EQ(settingsFile("Prog.ini"), h.user);
    EXPECT_FALSE(fs::exists(h.user));
    EXPECT_TRUE(fs::is_empty(h.dir / "install" / "Tessarine" / "1.1"));
}

// Programs starting together each make the copy at once and write a key of their own: one copy
// is made and no program's key is lost to another's copy.
TEST(SettingsFile, ProgramsStartingTogetherShareOneCopy) {
    Homes h;
    constexpr int programs = 8;
    std::vector<pid_t> children;
    for (int i = 0; i < programs; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const bool ok = profile::write(settingsFile("Prog.ini"), "Seen", "P" + std::to_string(i), "1");
            ::_exit(ok ? 0 : 1);
        }
        ASSERT_GT(pid, 0);
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(profile::keyNames(h.user, "Seen").size(), size_t(programs));
    EXPECT_EQ(profile::read(h.user, "Grid", "Size"), "10");
    for (const auto& entry : fs::directory_iterator(h.user.parent_path()))
        EXPECT_NE(entry.path().extension(), ".new") << "no copy left half-made: " << entry.path();
}
