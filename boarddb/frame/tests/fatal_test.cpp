// The fatal-error path, as death tests from one table: each case's report line in
// layout.log, the host callback with the code, exit code 6, and the recovery file.
#include "frame_fixture.h"

#include "boarddb/heap.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "frame/fatal.h"

#include <cstdio>
#include <functional>
#include <regex>

using frame_test::FrameTest;

namespace {

// Writes to stderr because EXPECT_EXIT matches its pattern against what the dying process prints
// there.
void printingCallback(int32_t code) {
    std::fprintf(stderr, "callback %d\n", static_cast<int>(code));
}

struct FatalCase {
    const char* what;
    std::function<void()> run;
    int32_t code;
    const char* report; // the line in layout.log after its time stamp
};

// Each entry ends the process when run, so it belongs inside EXPECT_EXIT. What it changes first,
// such as DebugEnabled or the deleted database, stays in the child process and does not reach the
// next case. In the first entry 64535 is -1001 read as an unsigned 16-bit number, 65536 - 1001;
// the second shows that -1000 is still printed alone.
std::vector<FatalCase> fatalCases() {
    return {
        {"ComErrInt below -1000 adds the unsigned reading", [] { ComErrInt(5255000, -1001); }, 5255000,
         "Error code 5255.000 (-1001, 64535)"},
        {"ComErrInt at -1000 gives the value alone", [] { ComErrInt(5255000, -1000); }, 5255000,
         "Error code 5255.000 (-1000)"},
        {"ComErrVoid has no parentheses", [] { ComErrVoid(520508); }, 520508, "Error code 0520.508"},
        {"SwError reports code 2", [] { SwError("bad %s", "thing"); }, 2, "Error code 0000.002 (bad thing)"},
        {"ComErrExpect with debugging enabled",
         [] {
             DebugEnabled = 1;
             ComErrExpect(6070800);
         },
         6070800, "Error code 6070.800 (Failed EXPECT)"},
        {"ComErrRam reports -999", [] { ComErrRam(37383); }, 37383, "Error code 0037.383 (-999)"},
        {"a second DllInit finds the heaps initialised",
         [] { DllInit(DbInterfaceVersion, nullptr, nullptr, printingCallback, "Frame tests"); }, 37401,
         "Error code 0037.401"},
        {"DbReset", [] { DbReset(); }, 5200123, "Error code 5200.123"},
        {"SetActiveDatabaseName of an unknown name", [] { SetActiveDatabaseName("nowhere.qel"); }, 5200307,
         "Error code 5200.307"},
        {"GetActiveDatabase with none active",
         [] {
             // The fixture leaves a database active, so it has to go before the call can find
             // none.
             DeleteActiveDatabase();
             GetActiveDatabase();
         },
         5200303, "Error code 5200.303"},
        {"NameCreate with none active",
         [] {
             DeleteActiveDatabase();
             NameCreate("SOMETHING");
         },
         5221303, "Error code 5221.303"},
        {"a 256-character name", [] { NameCreate(std::string(256, 'x').c_str()); }, 5221045,
         "Error code 5221.045 (256)"},
        {"HeapAssign twice with one owner",
         [] {
             // The first call claims the owner number and the second is the one that fails, with
             // that number as the error code.
             HeapAssign(7777777);
             HeapAssign(7777777);
         },
         7777777, "Error code 7777.777 (1)"},
        {"scratch buffers given back out of order",
         [] {
             // Scratch buffers go back in reverse order of taking. Here the first is returned
             // while the second is still out.
             void* a = MemAllocUnion();
             MemAllocUnion();
             MemFreeUnion(a);
         },
         37386, "Error code 0037.386 (2)"},
        {"the 41st nested scratch buffer",
         [] {
             // Forty buffers may be out at once; the last turn of the loop, i = 40, asks for one
             // more.
             for (int i = 0; i < 41; ++i)
                 MemAllocUnion();
         },
         37381, "Error code 0037.381 (40)"},
    };
}

std::string logText() {
    return tsn::test::readFile(frame_test::scratchFolder() / "layout.log");
}

} // namespace

using FrameFatalDeathTest = FrameTest;

// Sets the callback inside the child, runs the case there and expects the callback's line and the
// exit code. The log is a file, so the parent can read afterwards what the child wrote.
TEST_F(FrameFatalDeathTest, EveryCaseLogsCallsBackAndExitsWithSix) {
    for (const FatalCase& c : fatalCases()) {
        SCOPED_TRACE(c.what);
        const std::string expected = "callback " + std::to_string(c.code);
        EXPECT_EXIT(
            {
                boarddb::setHostCallback(printingCallback);
                c.run();
            },
            ::testing::ExitedWithCode(DbFatalExitCode), expected);
        // The time stamp is 20 characters: weekday, month, day, time and a blank.
        const std::string log = logText();
        // The added newline makes the report end its line, so extra text after the expected one
        // would fail the case. On failure the last 400 characters of the log are shown.
        EXPECT_NE(log.find(c.report + std::string("\n")), std::string::npos)
            << log.substr(log.size() > 400 ? log.size() - 400 : 0);
    }
}

// The same code with debugging on ends the process in the table above. With it off both calls
// return, and getting as far as SUCCEED is the whole check.
TEST_F(FrameFatalDeathTest, ExpectationsAreSilentWithoutDebugging) {
    DebugEnabled = 0;
    ComErrExpect(6070800);
    ComErrExpectAlt(6070800, 1);
    SUCCEED();
}

namespace {

// A recovery writer receives the path to write and reports by its result whether it succeeded.
bool writeMarker(const char* path) {
    std::FILE* f = std::fopen(path, "w");
    if (!f)
        return false;
    std::fputs("RECOVERED", f);
    std::fclose(f);
    return true;
}

// A writer that itself runs into a fatal error half way.
bool failHalfWay(const char* path) {
    std::FILE* f = std::fopen(path, "w");
    std::fputs("PART", f);
    std::fclose(f);
    // Raised after the file is closed, so "PART" is already on disk and there is something to
    // clear away. Control does not come back here, which is why no return statement follows.
    ComErrVoid(5200999);
}

// Collects the files in the scratch folder whose names start with the stem and ".recover."; rfind
// with position 0 tests just the beginning of the name.
std::vector<std::filesystem::path> recoveryFiles(const std::string& stem) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(frame_test::scratchFolder()))
        if (entry.path().filename().string().rfind(stem + ".recover.", 0) == 0)
            found.push_back(entry.path());
    return found;
}

} // namespace

// The database carries the path of an existing user file. After the fatal error that file must
// still read "USER", while the recovered data is in one separate file with the same extension,
// named in the log. The empty pattern accepts whatever the child prints.
TEST_F(FrameFatalDeathTest, UnsavedWorkGoesToARecoveryFileBesideTheLog) {
    const auto userFile = frame_test::scratchFolder() / "board.qel";
    {
        std::FILE* f = std::fopen(userFile.c_str(), "w");
        std::fputs("USER", f);
        std::fclose(f);
    }
    EXPECT_EXIT(
        {
            CreateDatabase(userFile.c_str());
            boarddb::setRecoveryWriter(writeMarker);
            ComErrVoid(5200001);
        },
        ::testing::ExitedWithCode(DbFatalExitCode), "");
    EXPECT_EQ(tsn::test::readFile(userFile), "USER");
    const auto files = recoveryFiles("board");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".qel");
    EXPECT_EQ(tsn::test::readFile(files[0]), "RECOVERED");
    EXPECT_NE(logText().find("Unsaved work was saved to " + files[0].string()), std::string::npos);
}

// The recovery writer fails with its own fatal error. The callback still has to report the first
// code, 5200002, and not the 5200999 raised by the writer.
TEST_F(FrameFatalDeathTest, AFailingRecoveryLeavesNoPartialFileAndStillCallsBack) {
    EXPECT_EXIT(
        {
            boarddb::setHostCallback(printingCallback);
            CreateDatabase("broken.qel");
            boarddb::setRecoveryWriter(failHalfWay);
            ComErrVoid(5200002);
        },
        ::testing::ExitedWithCode(DbFatalExitCode), "callback 5200002");
    // Looks for the stem anywhere in a name, so a leftover under a temporary name that contains it
    // is caught too.
    for (const auto& entry : std::filesystem::directory_iterator(frame_test::scratchFolder()))
        EXPECT_EQ(entry.path().filename().string().find("broken"), std::string::npos) << entry.path();
    EXPECT_NE(logText().find("Unsaved work could not be saved to"), std::string::npos);
}
