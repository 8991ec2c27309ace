/*
 * Checks attributes addressed to an item through a path of page and id pairs, with quoted
 * schematic names between the levels. A cursor moves along the path level by level, and the calls
 * that compare the page, read the id or replace a field act where it stands, so the order of calls
 * matters. Other cases cover the line form, old paths and the functions that build a path.
 */
#include "capture/attr_list.h"
#include "capture/target_attr.h"

#include "primitives_test_support.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

using testing::writeThrough;

class TargetAttributes : public testing::primitivesTest {};

TEST_F(TargetAttributes, CursorWalksThePathLevelByLevel) {
    // Read as page 2, item 17, whose child is SUB, then page 1, item 5 inside it.
    targetAttr t("2;17:\"SUB\";1;5:", "REFDES", "U3");
    int32_t err = 0;
    uint32_t id = 0;
    EXPECT_TRUE(t.pageAtCursorEquals(2, &err));
    EXPECT_EQ(t.idAtCursor(id), 0);
    EXPECT_EQ(id, 17u);
    EXPECT_TRUE(t.hasDeeperLevel());
    // A name that does not match leaves the cursor where it was, so another can be tried at once.
    // Case is ignored, and so is the ".SCH" ending further down.
    EXPECT_FALSE(t.descend("OTHER", &err));
    EXPECT_EQ(t.cursor(), 0u);
    EXPECT_TRUE(t.descend("sub", &err));
    EXPECT_TRUE(t.pageAtCursorEquals(1, &err));
    EXPECT_FALSE(t.hasDeeperLevel());
    t.ascend(false);
    EXPECT_EQ(t.cursor(), 0u);
    EXPECT_TRUE(t.descend("SUB.SCH", &err));
    EXPECT_FALSE(t.descend("sub", &err));
    EXPECT_EQ(err, errInvalidAttribute);

    targetAttr deep("1;2:\"A\";3;4:\"B\";5;6:", "N", "v");
    EXPECT_TRUE(deep.descend("A", &err));
    EXPECT_TRUE(deep.descend("B", &err));
    EXPECT_TRUE(deep.pageAtCursorEquals(5, &err));
    // One step up leads from page 5 to page 3, not back to the start of the path.
    deep.ascend(false);
    EXPECT_TRUE(deep.pageAtCursorEquals(3, &err));
}

TEST_F(TargetAttributes, QuotedNamesHideSeparators) {
    targetAttr t("2;17:\"A:B;C\";1;5:", "N", "v");
    int32_t err = 0;
    EXPECT_TRUE(t.descend("a:b;c", &err));
    // The field at the cursor is replaced even by a longer text: 1 becomes 12, the rest of the
    // path moves along, and the cursor still stands on the new field.
    EXPECT_EQ(t.replaceField("12"), 0);
    EXPECT_EQ(t.targetPath(), "2;17:\"A:B;C\";12;5:");
    EXPECT_TRUE(t.pageAtCursorEquals(12, &err));
    targetAttr bare("nothing", "N", "v");
    uint32_t id = 0;
    EXPECT_EQ(bare.idAtCursor(id), errInvalidAttribute);
    EXPECT_EQ(bare.replaceField("1"), errInvalidAttribute);
    EXPECT_FALSE(bare.pageAtCursorEquals(1, &err));
}

TEST_F(TargetAttributes, LineReadsAndWritesBack) {
    const char* line = "t 2;17: a 0 s 13 0 0 0 hln 100 REFDES=U3";
    targetAttr t;
    EXPECT_EQ(t.parseAttributeLine(line), 0);
    EXPECT_EQ(t.targetPath(), "2;17:");
    EXPECT_TRUE(t.isKind(akREFDES));
    EXPECT_EQ(t.value(), "U3");
    EXPECT_EQ(t.lineText(), line);
    // A superseded attribute still holds its path and value but writes nothing.
    t.markSuperseded();
    EXPECT_EQ(writeThrough([&](zfile& f) { return t.write(f); }), "");

    // The first five fail before an attribute record is reached: a missing or wrong start, nothing
    // but blanks after the path, or a quote left open. The last has a whole path and breaks off
    // inside the attribute record, so it answers the attribute's own error.
    struct badCase {
        const char* line;
        int32_t error;
    } const cases[] = {
        {"t", errTargetFormat},
        {"x 2;17: a 0 s 13 0 0 0 hln 100 A=1", errTargetFormat},
        {"t 2;17:", errTargetFormat},
        {"t 2;17:   ", errTargetFormat},
        {"t \"open quote a 0 s 13 0 0 0 hln 100 A=1", errTargetFormat},
        {"t 2;17: a 0 s", errAttributeFormat},
    };
    for (const auto& c : cases) {
        targetAttr bad;
        EXPECT_EQ(bad.parseAttributeLine(c.line), c.error) << c.line;
    }
}

TEST_F(TargetAttributes, TheItemWriterLeavesTargetAttributesOut) {
    attrList list;
    auto* t = new targetAttr();
    char line[] = "t 3;1: a 0 s 13 0 0 0 hln 100 REFDES=U1";
    ASSERT_EQ(t->parseAttributeLine(line), 0);
    list.append(t);
    EXPECT_EQ(writeThrough([&](zfile& f) { return list.write(f, 0); }), "");
    list.deleteAllExcept(0);
}

TEST_F(TargetAttributes, OldPathsAreConverted) {
    // Folders and the ".SCH" ending go and the name gets quotes, at each level of the path. A path
    // already in the new form, or one without a name, comes out unchanged.
    struct pathCase {
        const char* before;
        const char* after;
    } const cases[] = {
        {"2;17:LIB\\SUB.SCH;1;5:", "2;17:\"SUB\";1;5:"},
        {"2;17:A\\B\\SUB.SCH;1;5:", "2;17:\"SUB\";1;5:"},
        {"2;17:SUB.SCH;1;5:X\\Y.SCH;3;4:", "2;17:\"SUB\";1;5:\"Y\";3;4:"},
        {"2;17:\"SUB\";1;5:", "2;17:\"SUB\";1;5:"},
        {"2;17:", "2;17:"},
    };
    for (const auto& c : cases) {
        targetAttr t(c.before, "N", "v");
        t.convertOldPath();
        EXPECT_EQ(t.targetPath(), c.after) << c.before;
        EXPECT_EQ(t.cursor(), 0u);
    }
}

TEST_F(TargetAttributes, PathBuilders) {
    std::string path;
    appendIdField(path, 2, 17);
    // With true, the folder and the extension are left out of the quoted name.
    appendQuotedField(path, "C:\\designs\\sub.sch", true);
    appendIntField(path, -1);
    // This value is too large for a signed 32-bit number.
    appendUlongField(path, 4000000000u);
    EXPECT_EQ(path, "2;17:\"sub\";-1;4000000000:");
    EXPECT_TRUE(namesEqual("Sub", "SUB"));

    targetAttr below("2;17:\"SUB\";1;5:", "N", "v");
    EXPECT_TRUE(below.matchPrefix(targetPathPrefix("2;17:\"sub\";")));
    // The match has moved the cursor past the prefix to page 1; the error pointer may be null.
    EXPECT_TRUE(below.pageAtCursorEquals(1, nullptr));
}

} // namespace
} // namespace capture
