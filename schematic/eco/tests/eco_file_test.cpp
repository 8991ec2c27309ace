// ECO files: the header, groups and the since value, the synchronized marker while reading,
// the writer's form and appending, and the results report.
#include "capture/eco/eco_kinds.h"
#include "capture/zfile.h"
#include "eco_test_support.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

using namespace ecotest;

// The group values 7, 9 and 3 do not rise steadily, so a reader that kept the last one would give
// 3 where 9 is expected. The marker's stamp 250 lies between the second and third records: it
// covers refrename 100 and netrename 200 but not delcomp 300. The mixed case of the header and the
// loose text line must both be accepted.
const char* const twoGroups = "*FERRISOL BACKWARDECO written by the board\n"
                              "\n*ECOgroupheader 100\n7\n"
                              "*refrename 100\nU1 U2\n"
                              "this line is a comment\n"
                              "\n*ECOgroupheader 200\n9\n"
                              "*netrename 200\nN1 N2\nU2.1\nU3 4\n"
                              "\n*ECOgroupheader 300\n3\n"
                              "*synchronized 250\n \n"
                              "*delcomp 300\nR1\n";

TEST(EcoFile, HeaderGroupsSinceAndMarker) {
    tsn::test::TempDir dir;
    // Without a since value everything is read. Two records end up discarded, which leaves the
    // marker and delcomp 300 in the set.
    auto all = readEcoText(dir, twoGroups);
    EXPECT_EQ(all.result, 0);
    EXPECT_EQ(all.reader->lastTimeStamp(), 300);
    EXPECT_EQ(all.reader->lastGroupValue(), 9);
    EXPECT_EQ(all.reader->groupHeaders().size(), 3u);
    EXPECT_TRUE(all.reader->atEnd());
    // The marker moved what it covers to the discarded list and entered the set itself.
    EXPECT_EQ(all.reader->discardedList().size(), 2u);
    ASSERT_EQ(all.reader->ecoList().size(), 2u);
    EXPECT_EQ(all.reader->ecoList().front()->kind(), ecokind::synchronized);

    // Only stamps above the since value count as changes: 200 itself is already too old, so
    // delcomp 300 is the one change, and the marker is not counted. The group headers are still
    // all collected.
    auto newer = readEcoText(dir, twoGroups, "backwardECO", 200);
    EXPECT_EQ(newer.result, 0);
    EXPECT_EQ(newer.reader->countChanges(), 1);
    EXPECT_EQ(newer.reader->groupHeaders().size(), 3u);

    // With since equal to the newest stamp nothing is left to do, yet lastTimeStamp() still
    // reports 300, because it follows what was in the input and not what was kept.
    auto none = readEcoText(dir, twoGroups, "backwardECO", 300);
    EXPECT_EQ(none.result, 0);
    EXPECT_EQ(none.reader->countChanges(), 0);
    EXPECT_EQ(none.reader->lastTimeStamp(), 300);

    // A backward file offered as forward is refused; so is an unknown direction.
    EXPECT_EQ(readEcoText(dir, twoGroups, "forwardECO").result, 1);
    EXPECT_EQ(readEcoText(dir, twoGroups, "sideways").result, 1);
    // Empty input has no header line and is refused with the same result.
    EXPECT_EQ(readEcoText(dir, "").result, 1);
}

TEST(EcoFile, WriterWritesGroupsAndAppendsWithoutRepeatingTheHeader) {
    tsn::test::TempDir dir;
    const auto path = (dir / "board.eco").string();
    {
        // The number given to the writer becomes the stamp of its group header and of each record
        // it writes, as the 1000 and 2000 in the expected text show.
        frsimECOWriter w(1000);
        ASSERT_EQ(w.openFile(path, "a"), 0);
        w.addRefRename("U1", "U2");
        // The pins go in as one comma-separated text and come out one to a line.
        w.addNetRename("N1", "U2.1,U3.4", "N2");
        EXPECT_EQ(w.addRefRename(nullptr, "U2"), 0); // nothing added
        EXPECT_EQ(w.addPinSwap("U4", "1", "2"), 0);
        ASSERT_EQ(w.write(forwardEcoHeader), 0);
        w.closeFile();
    }
    {
        // The second writer opens the same path for appending. Its group must follow the first
        // one, with no second "*Ferrisol forwardECO" line between them.
        frsimECOWriter w(2000);
        ASSERT_EQ(w.openFile(path, "a"), 0);
        w.deleteComponent("R1");
        ASSERT_EQ(w.write(forwardEcoHeader), 0);
        w.closeFile();
    }
    EXPECT_EQ(tsn::test::readFile(path), "*Ferrisol forwardECO\n"
                                         "\n*ECOgroupheader 1000\n0\n"
                                         "*refrename 1000\nU1 U2\n"
                                         "*netrename 1000\nN1 N2\nU2.1\nU3.4\n"
                                         "*pinswap 1000\nU4.1 U4.2\n"
                                         "\n*ECOgroupheader 2000\n0\n"
                                         "*delcomp 2000\nR1\n");
    frsimECOReader r;
    ASSERT_EQ(r.openFile(path, "rt"), 0);
    EXPECT_EQ(r.read("forwardECO", 0), 0);
    // Three records from the first writer and one from the second; the null rename left no trace.
    EXPECT_EQ(r.countChanges(), 4);
    EXPECT_STREQ(r.ecoList().front()->ref2(), "U2");
    EXPECT_EQ(r.lastTimeStamp(), 2000);
}

TEST(EcoFile, ReportAppendsDatedRunsWithWrappedDescriptions) {
    tsn::test::TempDir dir;
    const auto path = (dir / "design.blg").string();
    frsimECOReader set;
    auto path2 = dir / "in.eco";
    // The attribute text is 30 + 1 + 20 = 51 characters long, which makes the third description
    // too long for one report line.
    tsn::test::writeFile(path2, std::string("*Ferrisol backwardECO\n*refrename 5\nU1 U2\n*delcomp 5\nR7\n"
                                            "*changecompattrval 5\nU3 ") +
                                    std::string(30, 'N') + "=" + std::string(20, 'V') + "\n");
    ASSERT_EQ(set.openFile(path2.string(), "rt"), 0);
    ASSERT_EQ(set.read("backwardECO", 0), 0);
    set.closeFile();
    // The automatic and manual lists receive plain pointers to objects that ecoList() holds, so
    // the set has to stay alive and unchanged until the reports are written.
    auto it = set.ecoList().begin();
    set.automaticList().push_back((it++)->get());
    set.manualList().push_back((it++)->get());
    set.manualList().push_back((it++)->get());
    const std::time_t when = 1797000000; // a fixed moment
    ASSERT_EQ(set.writeReport(path, ecotext::backwardHeader, ecotext::backwardIncorporated,
                              ecotext::backwardNote, when),
              0);
    ASSERT_EQ(set.writeReport(path, ecotext::backwardHeader, ecotext::backwardIncorporated,
                              ecotext::backwardNote, when),
              0);
    // The expected date goes through local time as well, so the comparison does not depend on the
    // machine's time zone.
    std::tm local{};
    localtime_r(&when, &local);
    char date[64];
    std::strftime(date, sizeof date, "%a %b %d %H:%M:%S %Y", &local);
    // "Change the attribute " has 21 characters; with the 51 of the attribute and one blank that
    // makes 73, exactly a full first line. The break comes after the blank, which therefore stays
    // at the line's end.
    const std::string run = std::string("\nBackward ECO's incorporated: ") + date +
                            "\n\n"
                            "Beginning of automatic changes.\n"
                            "        Rename component with ref U1 to U2.\n"
                            "End of automatic changes.\n\n"
                            "Beginning of manual changes required.\n"
                            "Please make these changes, save the schematic and generate a layout netlist.\n"
                            "        Delete component with ref R7.\n"
                            "        Change the attribute " +
                            std::string(30, 'N') + "=" + std::string(20, 'V') +
                            " \n                on the component with ref U3.\n"
                            "End of manual changes.\n\n";
    // The title appears once, while the second call repeats the whole run below the first.
    EXPECT_EQ(tsn::test::readFile(path), "*Ferrisol Backward ECO Report\n" + run + run);
    EXPECT_EQ(set.writeReport("", 31253, 31254, 31255, when), 1);
}

TEST(EcoFile, WrappingBreaksAfterTheLastBlankOrComma) {
    tsn::test::TempDir dir;
    const auto path = (dir / "w.txt").string();
    {
        zfile f(path, "w");
        // At indent 8 a line has room for 73 characters: 73 fit, and the 74th moves to a line of
        // its own at indent 16.
        ASSERT_EQ(frsimECO::writeWrapped(&f, std::string(73, 'x').c_str(), 1), 0);
        ASSERT_EQ(frsimECO::writeWrapped(&f, std::string(74, 'y').c_str(), 1), 0);
        // The text is 60 + 3 + 37 = 100 characters long. The last blank within the first 73 is the
        // 63rd character, so the break falls there and not at the comma before it.
        ASSERT_EQ(
            frsimECO::writeWrapped(&f, (std::string(60, 'a') + ",b " + std::string(37, 'c')).c_str(), 1), 0);
        // Three lines: the third keeps the second's indent.
        ASSERT_EQ(frsimECO::writeWrapped(&f, std::string(200, 'z').c_str(), 1), 0);
        f.close();
    }
    const std::string in8(8, ' '), in16(16, ' ');
    EXPECT_EQ(tsn::test::readFile(path), in8 + std::string(73, 'x') + "\n" + in8 + std::string(73, 'y') +
                                             "\n" + in16 + "y\n" + in8 + std::string(60, 'a') + ",b \n" +
                                             in16 + std::string(37, 'c') + "\n" + in8 + std::string(73, 'z') +
                                             "\n" + in16 + std::string(65, 'z') + "\n" + in16 +
                                             std::string(62, 'z') + "\n");
}

} // namespace
} // namespace capture
