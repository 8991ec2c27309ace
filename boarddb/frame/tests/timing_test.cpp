// The timing profiler's report and its misuse.
#include "frame_fixture.h"

#include "boarddb/timing.h"

namespace {

// Returns what was logged since a size taken earlier with logSize. The start is clamped because
// substr throws when it lies beyond the end.
std::string logAfter(size_t from) {
    const std::string log = tsn::test::readFile(frame_test::scratchFolder() / "layout.log");
    return log.substr(std::min(from, log.size()));
}

size_t logSize() {
    // No log yet counts as an empty one.
    return tsn::test::tryReadFile(frame_test::scratchFolder() / "layout.log").value_or("").size();
}

} // namespace

TEST(FrameTiming, NestedSectionsAndEventsAreReported) {
    frame_test::bindOnce();
    const size_t from = logSize();
    TimingStart("outer");
    TimingStart("inner");
    TimingStop("inner");
    // Starting a known name again continues its section, so inner is reported once with two calls
    // and outer with one.
    TimingStart("inner");
    TimingStop("inner");
    TimingStop("outer");
    TimingEvent("hit");
    TimingEvent("hit");
    TimingEvent("miss");
    TimingReport();
    const std::string log = logAfter(from);
    EXPECT_NE(log.find("Timing report: "), std::string::npos);
    EXPECT_NE(log.find(" in outer (ave = "), std::string::npos);
    EXPECT_NE(log.find("/1 = "), std::string::npos);
    EXPECT_NE(log.find(" in inner (ave = "), std::string::npos);
    EXPECT_NE(log.find("/2 = "), std::string::npos);
    EXPECT_NE(log.find("% lost ("), std::string::npos);
    EXPECT_NE(log.find("Event report for 3 events"), std::string::npos);
    EXPECT_NE(log.find("         2: hit"), std::string::npos);
    EXPECT_LT(log.find(": miss"), log.find(": hit")); // newest first

    // The first report reset the profiler, so a second one finds no sections and writes nothing.
    const size_t again = logSize();
    TimingReport(); // nothing measured since
    EXPECT_EQ(logAfter(again), "");
}

TEST(FrameTiming, MisuseIsFatal) {
    frame_test::bindOnce();
    // The statement runs in a child process, so its open sections never reach this process's
    // profiler. The log is a file, which is why the parent can read the child's message
    // afterwards.
    EXPECT_EXIT(
        {
            TimingStart("A");
            TimingStop("B");
        },
        ::testing::ExitedWithCode(DbFatalExitCode), "");
    EXPECT_NE(logAfter(0).find("Error code 5211.020 (B)"), std::string::npos);
    EXPECT_EXIT(
        {
            for (int i = 0; i < 10; ++i)
                TimingStart(("level" + std::to_string(i)).c_str());
        },
        ::testing::ExitedWithCode(DbFatalExitCode), "");
    EXPECT_NE(logAfter(0).find("Error code 5211.012 (level9)"), std::string::npos);
    EXPECT_EXIT(
        {
            for (int i = 0; i < 31; ++i) {
                TimingStart(("section" + std::to_string(i)).c_str());
                TimingStop(("section" + std::to_string(i)).c_str());
            }
        },
        ::testing::ExitedWithCode(DbFatalExitCode), "");
    EXPECT_NE(logAfter(0).find("Error code 5211.015"), std::string::npos);
}
