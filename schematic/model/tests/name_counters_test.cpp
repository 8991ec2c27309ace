/*
 * Checks the counters that turn a template such as "R?" into numbered names. expand finds or makes
 * the counter of its template and replaces the question marks with the next number; reset changes
 * where the numbers start, and write and read carry the counters through a file whose section ends
 * at a line with "@".
 */
#include "capture/name_counters.h"
#include "capture/zfile.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <filesystem>
#include <string>

namespace capture {
namespace {

TEST(ModelItemsNameCounters, ExpandsEveryQuestionMarkWithOneNumberPerTemplate) {
    nameCounters c;
    EXPECT_EQ(c.expand("U?A"), "U1A");
    EXPECT_EQ(c.expand("U?A"), "U2A");
    EXPECT_EQ(c.expand("X?_?"), "X1_1");
    EXPECT_EQ(c.expand("GND"), "GND");
    // The counters are those of "U?A" and "X?_?"; the repeated "U?A" adds none.
    EXPECT_EQ(c.counters.size(), 2u) << "a template without '?' makes no counter";
}

TEST(ModelItemsNameCounters, TemplatesShareACounterIgnoringCaseAndKeepTheFirstSpelling) {
    nameCounters c;
    EXPECT_EQ(c.expand("r?"), "r1");
    EXPECT_EQ(c.expand("R?"), "R2");
    ASSERT_EQ(c.counters.size(), 1u);
    EXPECT_EQ(c.counters[0].templateText, "r?");
}

TEST(ModelItemsNameCounters, ResetStartsOldAndNewTemplatesAtTheNumber) {
    nameCounters c;
    c.expand("R?");
    // The number also applies to templates first seen after the reset, so "C?" starts at 10 as
    // well.
    c.reset(10);
    EXPECT_EQ(c.expand("R?"), "R10");
    EXPECT_EQ(c.expand("C?"), "C10");
}

TEST(ModelItemsNameCounters, ExpandIntoABufferIsCutToItsSize) {
    nameCounters c;
    // "ABCD1" would need six bytes; three characters and the closing zero fit.
    char buffer[4];
    c.expand("ABCD?", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "ABC");
}

class ModelItemsNameCountersFile : public ::testing::Test {
protected:
    tsn::test::TempDir folder{"capture-counters-"};
    std::string path = (folder / "counters.txt").string();
    void writeText(const std::string& content) { tsn::test::writeFile(path, content); }
};

TEST_F(ModelItemsNameCountersFile, WriteAndReadBackStopAtTheAtLine) {
    nameCounters c;
    c.expand("R?");
    c.expand("R?");
    c.expand("U?A");
    {
        zfile out(path, "w");
        ASSERT_EQ(c.write(out), 0);
        ASSERT_EQ(out.printf("@end\n"), 0);
        ASSERT_EQ(out.close(), 0);
    }
    zfile in(path, "r");
    nameCounters back;
    char line[256];
    int err = -1;
    char* rest = back.read(in, line, sizeof line, &err);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest[0], '@');
    EXPECT_EQ(err, 0);
    ASSERT_EQ(back.counters.size(), 2u);
    // R? was expanded twice before writing, so 3 comes next, and the lookup after reading still
    // ignores case.
    EXPECT_EQ(back.expand("r?"), "r3");
    EXPECT_EQ(back.expand("U?A"), "U2A");
}

TEST_F(ModelItemsNameCountersFile, HeaderWithoutCountersReadsAsEmptySet) {
    writeText("@\n");
    zfile in(path, "r");
    nameCounters c;
    char line[64];
    int err = 0;
    EXPECT_NE(c.read(in, line, sizeof line, &err), nullptr);
    EXPECT_TRUE(c.counters.empty());
}

TEST_F(ModelItemsNameCountersFile, MalformedLineEndsTheRead) {
    // "R? 4" is read and kept. "broken" has no number, so read returns null before it reaches the
    // "@" line.
    writeText("R? 4\nbroken\n@\n");
    zfile in(path, "r");
    nameCounters c;
    char line[64];
    int err = 0;
    EXPECT_EQ(c.read(in, line, sizeof line, &err), nullptr);
    EXPECT_EQ(c.counters.size(), 1u);
}

} // namespace
} // namespace capture
