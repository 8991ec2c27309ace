/*
 * Runs the optimizer file code against real files in a temporary directory, comparing the bytes,
 * lists and return codes it gives. Writing and reading are checked against each other, so a change
 * of format must be made on both sides.
 */
#include "capture/simulation/optimizer_params.h"

#include "capture/message_log.h"
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

namespace capture {
namespace {

TEST(OptimizerParams, WrittenParametersReadBackAndOtherContentStays) {
    tsn::test::TempDir dir;
    const std::string file = optParamFile::fileName((dir.path() / "amp.sch").string());
    EXPECT_EQ(file, (dir.path() / "amp.opt").string());
    tsn::test::writeFile(file, "* Version 1.0\n# a note\n\n@params\nchanged\nparam A 1\nval 1 2 0 5 0.1\n"
                               "@other\nkept line\n\n# kept too\n");
    // The first value listed lands second on the val line: 1k, 2k becomes "val 2k 1k". An empty
    // value is written as "" to keep five fields, and GAIN's omitted values come out as 0.
    const optFileParams list = {{"R LOAD", 1, "1k", "2k", "100", "", "0.01"}, {"GAIN", 0}};
    ASSERT_EQ(optParamFile::write(file, list), 0);
    EXPECT_EQ(tsn::test::readFile(file), "* Version 1.0\n# a note\n\n@params\nchanged\n"
                                         "param \"R LOAD\" 1\nval 2k 1k 100 \"\" 0.01\n"
                                         "param GAIN 0\nval 0 0 0 0 0\n"
                                         "@other\nkept line\n\n# kept too\n");
    optFileParams read;
    EXPECT_EQ(optParamFile::read(file, read), 0);
    EXPECT_EQ(read, list);
    // False picks 1k, true picks 2k; names go out unquoted here, unlike in the file.
    EXPECT_EQ(writeParams(read, false), ".param R LOAD = 1k\n.param GAIN = 0\n");
    EXPECT_EQ(writeParams(read, true), ".param R LOAD = 2k\n.param GAIN = 0\n");
}

TEST(OptimizerParams, MissingFilesSectionsAndBadParameters) {
    tsn::test::TempDir dir;
    const std::string file = (dir.path() / "d.opt").string();
    optFileParams list = {{"KEEP", 1}};
    EXPECT_EQ(optParamFile::read(file, list), -1);
    tsn::test::writeFile(file, "* no section\n");
    EXPECT_EQ(optParamFile::read(file, list), -1);
    EXPECT_EQ(list.size(), 1u);

    tsn::test::writeFile(file, "@params\nparam A 1\nval 1 2 3 4 5\nparam B 1\nval 1 2 3 4\n");
    messageLog log;
    EXPECT_EQ(optParamFile::read(file, list, &log), -2);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "A");
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_NE(log.records[0].text.find("line 4"), std::string::npos) << log.records[0].text;

    // A new file gets the version line; a failed save leaves the old file.
    const std::string fresh = (dir.path() / "new.opt").string();
    ASSERT_EQ(optParamFile::write(fresh, {{"X", 1}}), 0);
    EXPECT_EQ(tsn::test::readFile(fresh).rfind("* Version 1.0\n@params\n", 0), 0u);
    const std::string before = tsn::test::readFile(file);
    {
        // The fault lives for this block, so the rename fails during this write.
        platform::AtomicWriteFault fault(platform::AtomicWriteStep::Rename);
        EXPECT_EQ(optParamFile::write(file, {{"Y", 1}}), -1);
    }
    EXPECT_EQ(tsn::test::readFile(file), before);
}

} // namespace
} // namespace capture
