// The debug output modes, layout.log and its size test.
#include "frame_fixture.h"

#include "boarddb/app_rec.h"
#include "boarddb/geometry.h"
#include "boarddb/units.h"

namespace fs = std::filesystem;

namespace {

fs::path inWork(const char* name) {
    return frame_test::scratchFolder() / name;
}

} // namespace

TEST(FrameDebugOutput, ModesWriteToDebugLisOrNowhere) {
    frame_test::bindOnce();
    fs::remove(inWork("debug.lis"));
    EXPECT_EQ(OutMode(4), 1); // a new, empty debug.lis, written line by line
    OutStr("first");
    OutFormat("value %d", 7);
    EXPECT_EQ(tsn::test::readFile(inWork("debug.lis")), "first\nvalue 7\n");
    OutReset();
    EXPECT_EQ(tsn::test::readFile(inWork("debug.lis")), "");

    EXPECT_EQ(OutMode(3), 1); // held open
    OutStr(std::string(300, 'x').c_str());
    EXPECT_EQ(tsn::test::readFile(inWork("debug.lis")), std::string(255, 'x') + "\n");

    // The debug dumps of arcs and apertures.
    EXPECT_EQ(OutMode(4), 1);
    frame_test::FrameTest::dropAll();
    CreateDatabase("dump.qel");
    DbInit();
    DbRec rec;
    DbGet(&rec);
    rec.displayUnit = DisplayBase;
    DbPut(&rec);
    const DbArc arc{10, 0, 0, 0, 0, 10, 0, DbArcCcw};
    ArcOut(&arc, "arc");
    using boarddb::AppRec;
    uint8_t aperture[AppRec::size] = {};
    boarddb::setField(aperture, AppRec::dCode, 12);
    boarddb::setField(aperture, AppRec::appKind, 2);
    boarddb::setField(aperture, AppRec::shape, 4);
    boarddb::setField(aperture, AppRec::width, 600);
    boarddb::setField(aperture, AppRec::height, 1200);
    DbAppOut(aperture, "app");
    DeleteActiveDatabase();
    const std::string dumps = "arc: pnt1 [10,0], pnt2 [0,10]\n"
                              "arc: center [0,0], dir 32\n"
                              "app: D12, kind = 2, shape = 4, width = 600, height = 1200\n";
    EXPECT_EQ(tsn::test::readFile(inWork("debug.lis")), dumps);

    EXPECT_EQ(OutMode(7), 0); // an unknown mode turns the output off
    OutStr("lost");
    EXPECT_EQ(tsn::test::readFile(inWork("debug.lis")), dumps);
    EXPECT_EQ(OutMode(0), 1);
}

TEST(FrameLog, TimeStampedLinesAResetAndTheSizeTest) {
    frame_test::bindOnce();
    LogReset();
    std::string log = tsn::test::readFile(inWork("layout.log"));
    ASSERT_EQ(log.size(), 20 + std::string("Log file started\n").size());
    EXPECT_EQ(log.substr(20), "Log file started\n");
    EXPECT_EQ(log[19], ' ');

    LogStrStr("Opened ", "board.qel");
    FlashFormat("%d nets left", 3);
    log = tsn::test::readFile(inWork("layout.log"));
    EXPECT_NE(log.find("Opened board.qel\n"), std::string::npos);
    EXPECT_NE(log.find("*** Warning:3 nets left\n"), std::string::npos);

    EXPECT_EQ(LogTest(), 1);
    {
        std::ofstream grow(inWork("layout.log"), std::ios::app);
        grow << std::string(150000 - log.size() - 1, '.');
    }
    EXPECT_EQ(LogTest(), 1); // one byte short
    LogStr("");
    EXPECT_EQ(LogTest(), 0);
    fs::remove(inWork("layout.log"));
    EXPECT_EQ(LogTest(), 1);
}
