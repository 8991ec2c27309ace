// The recent-session list in LSESSION.INI: what is read, what moves, what is written back.
#include "recent_sessions.h"

#include "platform/atomic_file.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using ecoeditor::RecentSessionList;

// Section and key names are matched without regard to letter case, and blanks around the equals
// sign are accepted: the file's "[recent file list]" and "FILE2 =\t" both load. Saving rewrites
// the entries as File1=, File2= and leaves the other lines, "Other=kept" among them, where they
// were.
TEST(RecentSessions, APathMovesToTheHeadAndTheRestOfTheFileStays) {
    tsn::test::TempDir dir{"lsession-"};
    const auto file = dir / "LSESSION.INI";
    tsn::test::writeFile(file, "[Settings]\nZoom=2\n[recent file list]\nFile1=/b/one.qel\nFILE2 =\t/b/Two.qel\n"
                               "Other=kept\n[Later]\nx=1\n");
    RecentSessionList list;
    ASSERT_TRUE(list.load(file));
    EXPECT_EQ(list.entries(), (std::vector<std::string>{"/b/one.qel", "/b/Two.qel"}));
    // This path differs from the second entry only in letter case, so it counts as the same board.
    // It moves to the head in the spelling given here, and the list still has two entries rather
    // than three.
    list.add("/B/TWO.QEL");
    ASSERT_TRUE(list.save());
    EXPECT_EQ(tsn::test::readFile(file), "[Settings]\nZoom=2\n[recent file list]\nFile1=/B/TWO.QEL\n"
                                         "File2=/b/one.qel\nOther=kept\n[Later]\nx=1\n");
}

TEST(RecentSessions, AtMostTenEntriesAreWritten) {
    tsn::test::TempDir dir{"lsession-"};
    const auto file = dir / "LSESSION.INI";
    std::string text = "[Recent File List]\n";
    for (int i = 1; i <= 10; ++i)
        text += "File" + std::to_string(i) + "=/b/" + std::to_string(i) + ".qel\n";
    tsn::test::writeFile(file, text);
    RecentSessionList list;
    ASSERT_TRUE(list.load(file));
    list.add("/b/new.qel");
    ASSERT_TRUE(list.save());
    const std::string out = tsn::test::readFile(file);
    EXPECT_NE(out.find("File1=/b/new.qel\n"), std::string::npos);
    EXPECT_NE(out.find("File10=/b/9.qel\n"), std::string::npos);
    // The key "File10=" does not contain "10.qel", so this search can only hit the dropped path.
    EXPECT_EQ(out.find("10.qel"), std::string::npos) << out;
}

TEST(RecentSessions, NothingIsWrittenWithoutTheSectionOrWhenTheSaveFails) {
    tsn::test::TempDir dir{"lsession-"};
    const auto file = dir / "LSESSION.INI";
    tsn::test::writeFile(file, "[Other]\nFile1=/x.qel\n");
    RecentSessionList list;
    EXPECT_FALSE(list.load(file));
    list.add("/b/new.qel");
    // A list whose load found no section can still be added to and saved: the save reports success
    // but leaves the file alone.
    EXPECT_TRUE(list.save());
    EXPECT_EQ(tsn::test::readFile(file), "[Other]\nFile1=/x.qel\n");

    const std::string good = "[Recent File List]\nFile1=/x.qel\n";
    tsn::test::writeFile(file, good);
    ASSERT_TRUE(list.load(file));
    list.add("/b/new.qel");
    {
        // The replacement is made to fail at the rename, the step that would put the new text in
        // place, so the old file must still be there in full.
        platform::AtomicWriteFault fault(platform::AtomicWriteStep::Rename);
        EXPECT_FALSE(list.save());
    }
    EXPECT_EQ(tsn::test::readFile(file), good);
}

TEST(RecentSessions, TheListFileIsFoundUnderTheInstallRootOrItsDataFolder) {
    tsn::test::TempDir dir{"lsession-"};
    // With no list file in either place the result is an empty path, not a guess at where one
    // might be created.
    EXPECT_TRUE(ecoeditor::recentSessionFile(dir.path()).empty());
    std::filesystem::create_directories(dir / "DATA");
    tsn::test::writeFile(dir / "DATA" / "LSESSION.INI", "[Recent File List]\n");
    EXPECT_EQ(ecoeditor::recentSessionFile(dir.path()), dir / "DATA" / "LSESSION.INI");
}

// A board added to the list is announced to NimbPCB on the companion link, once the list is
// written, so that its recent files show the board.
TEST(RecentSessions, NimbPCBIsToldToReadTheListAgainOnceItIsWritten) {
    tsn::test::TempDir dir{"lsession-"};
    tsn::test::writeFile(dir / "LSESSION.INI", "[Recent File List]\nFile1=/b/one.qel\n");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path()); // the install root of a run without one
    const std::string name = "EcoNotice" + std::to_string(::getpid());
    std::string error;
    // The server listens before the thread starts, so the notice has someone to reach. The process
    // id in the name keeps test runs going on at the same time apart.
    auto layout = companion::companionServer::listen(name, error);
    ASSERT_NE(layout, nullptr) << error;
    std::thread eco([&] { ecoeditor::EcoAddRecentSession((dir / "new.qel").string(), name); });
    std::vector<std::string> requests;
    // Waits in up to 100 rounds of 50 ms, about five seconds, and stops at the first request, so a
    // notice that never comes fails the comparison below instead of hanging in this loop.
    for (int i = 0; i < 100 && requests.empty(); ++i)
        layout->pump(
            [&](const std::string& r) {
                requests.push_back(r);
                return companion::handlerResult{0, "reloaded"};
            },
            false, std::chrono::milliseconds(50));
    // The thread finds the list through the current directory, so it has to finish before that
    // directory is put back.
    eco.join();
    std::filesystem::current_path(before);
    EXPECT_EQ(requests, std::vector<std::string>{companion::kReloadSessions});
    EXPECT_NE(tsn::test::readFile(dir / "LSESSION.INI").find("File1=" + (dir / "new.qel").string()),
              std::string::npos);
}

} // namespace
