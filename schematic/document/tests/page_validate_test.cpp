// The page's consistency check on small pages read from their section text: item ids against
// the schematic's counter, junctions against the objects that meet at them, and connection
// points that need one junction for each pair of the objects there.

#include "capture/junction.h"
#include "capture/message_log.h"
#include "capture/page.h"
#include "capture/schematic.h"

#include "section_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace capture {
namespace {

// Pages are read through the fixture and checked against its schematic sch, so a test sets
// sch.nextItemId to decide which ids are valid.
class PageValidate : public ::testing::Test, protected test::sectionFixture {
protected:
    // Taking the entries also empties the report. A call whose result is ignored, just before
    // validate, drops what reading the page left there, so that the next call returns the findings
    // of that one check.
    std::vector<std::string> findings() {
        std::vector<std::string> out;
        for (const civReport::entry& e : civReport::take())
            out.push_back(e.message);
        return out;
    }
};

// Three wires meet at (100, 0); each pair of them is joined there.
const char* const kThreeWires = "*page 1 0 0 0 iB\n@conn\n"
                                "w 1\ns 0 0 100 0 2\nw 3\ns 100 0 200 0 4\nw 5\ns 100 0 100 100 6\n"
                                "@junction\n"
                                "j 100 0\n+ w 1\n+ w 3\nj 100 0\n+ w 1\n+ w 5\nj 100 0\n+ w 3\n+ w 5\n";

// Each row reads a page, may change the dots, then compares both the return value and the
// messages. With n objects at a point there are n(n-1)/2 pairs: three wires need three junctions,
// two wires need one. The T has three segments ending at the point but is one wire, so a single
// junction naming wire 1 twice is enough.
TEST_F(PageValidate, JunctionsAgreeWithTheObjectsAtTheirPoint) {
    sch.nextItemId = 100;
    const struct {
        const char* what;
        std::string text;
        int hiddenAt100 = -1; // the dot state given to the junctions at (100, 0), -1 as read
        std::vector<std::string> expected;
    } rows[] = {
        {"three wires, a junction for each pair", kThreeWires, -1, {}},
        {"three wires, a pair not joined",
         "*page 1 0 0 0 iB\n@conn\nw 1\ns 0 0 100 0 2\nw 3\ns 100 0 200 0 4\nw 5\ns 100 0 100 100 6\n"
         "@junction\nj 100 0\n+ w 1\n+ w 3\nj 100 0\n+ w 1\n+ w 5\n",
         -1,
         {"Junction, bad # of junctions at point", "Junction, bad # of junctions at point",
          "Junction, bad # of junctions at point"}},
        {"three wires under hidden junctions", kThreeWires, 1,
         {"Junction not visible, but > 2 objects", "Junction not visible, but > 2 objects",
          "Junction not visible, but > 2 objects"}},
        {"two wires under a dot",
         "*page 1 0 0 0 iB\n@conn\nw 1\ns 0 0 100 0 2\nw 3\ns 100 0 200 0 4\n@junction\nj 100 0\n+ w 1\n+ w 3\n", 0,
         {"Junction visible, but <= 2 objects"}},
        {"a T of one wire: its segments count as one object at the ends",
         "*page 1 0 0 0 iB\n@conn\nw 1\ns 0 0 100 0 2\ns 100 0 200 0 3\ns 100 0 100 100 4\n"
         "@junction\nj 100 0\n+ w 1\n+ w 1\n",
         -1,
         {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        readPage back = loadText(r.text);
        ASSERT_EQ(back.rc, 0) << logText();
        // No filter on position is needed, because every junction in the rows lies at (100, 0).
        if (r.hiddenAt100 >= 0)
            for (list2pNode* n = back.pg->junctions.items.head; n; n = n->next)
                static_cast<junction*>(n->item)->hidden = r.hiddenAt100;
        findings();
        // validate returns 1 for a consistent page and 0 otherwise, so a row without expected
        // messages must also return 1.
        EXPECT_EQ(back.pg->validate(nullptr), r.expected.empty() ? 1 : 0);
        EXPECT_EQ(findings(), r.expected);
    }
}

TEST_F(PageValidate, IdsBeyondTheSchematicsCounterAreReported) {
    readPage back = loadText("*page 1 0 0 0 iB\n@parts\npart 5 R 0 0 h\npart 6 R 100 0 h\n"
                             "@conn\nw 7\ns 0 200 100 200 9\n");
    ASSERT_EQ(back.rc, 0) << logText();
    // With the counter at 6, parts 5 and 6 pass while wire 7 and its segment 9 are reported, each
    // under its own kind. Raising the counter to 9 lets all four through, the segment because its
    // id equals the counter.
    sch.nextItemId = 6;
    findings();
    EXPECT_EQ(back.pg->validate(nullptr), 0);
    EXPECT_EQ(findings(), (std::vector<std::string>{"Wire, bad schematic ID = 7", "Wire Segment, bad schematic ID = 9"}))
        << "an id equal to the counter passes";
    sch.nextItemId = 9;
    EXPECT_EQ(back.pg->validate(nullptr), 1);
    EXPECT_TRUE(findings().empty());
}

TEST_F(PageValidate, AnItemTwiceInAListOrNoPageFails) {
    readPage back = loadText("*page 1 0 0 0 iB\n@parts\npart 5 R 0 0 h\n");
    ASSERT_EQ(back.rc, 0) << logText();
    sch.nextItemId = 100;
    // The same pointer is appended straight to the list. The page then fails although no id is out
    // of range, so the return value alone tells of it.
    back.pg->parts.items.append(back.pg->parts.items.head->item);
    findings();
    EXPECT_EQ(back.pg->validate(nullptr), 0);
    EXPECT_TRUE(findings().empty()) << "no id message";
    // Both entries hold the same pointer, so the extra one is removed by its position at the tail.
    // The page lists the part once again before it goes out of scope.
    list2pPos last = back.pg->parts.items.tail;
    back.pg->parts.items.removeAt(&last);

    // The check is called with no page at all. The entries are taken directly here because
    // findings would drop the level.
    EXPECT_EQ(page::validatePage(nullptr, nullptr), 0);
    const std::vector<civReport::entry> entries = civReport::take();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, 1);
    EXPECT_EQ(entries[0].message, "page, invalid object");
}

} // namespace
} // namespace capture
