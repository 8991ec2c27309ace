// Replacing the symbols of a page's items: by name in the child schematic of the two-level
// example (every instance of the block shows its one page), by pattern and by selection, and
// undone in one step.

#include "capture/basepart.h"
#include "capture/junction.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/page_strings.h"
#include "capture/schematic.h"
#include "capture/zfile.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <algorithm>
#include <filesystem>

namespace capture {
namespace {

namespace fs = std::filesystem;

class PageSymbols : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& e : fs::directory_iterator(tsn::test::projectDir() / "examples" / "twolevel"))
            fs::copy_file(e.path(), work.path() / e.path().filename());
        ASSERT_EQ(design.load((work / "amp.sch").string().c_str()), 0);
        ASSERT_EQ(design.loadPage(1, &pg, 0), 0);
    }
    std::string pageText() {
        const std::string path = (work / ("page" + std::to_string(files++) + ".txt")).string();
        {
            zfile out(path, "w+b");
            int32_t length = 0;
            EXPECT_EQ(pg->write(&out, &length), 0);
            EXPECT_EQ(out.close(), 0);
        }
        return tsn::test::readFile(path);
    }
    std::vector<std::string> symbolNames() {
        std::vector<std::string> out;
        partiter it(&pg->parts);
        for (schitem* item = it.first(1); item; item = it.next(1))
            out.push_back(static_cast<basepart*>(item)->symbolName);
        return out;
    }
    int liveJunctions() {
        int n = 0;
        for (const list2pNode* node = pg->junctions.items.head; node; node = node->next)
            n += isLiveAt(static_cast<schitem*>(node->item), pg, false) ? 1 : 0;
        return n;
    }

    tsn::test::TempDir work{"capture-symbols-"};
    schematic design;
    page* pg = nullptr;
    int files = 0;
};

TEST_F(PageSymbols, ReplacingByNameKeepsWiresJoinedAndUndoGivesTheTextBack) {
    const std::string before = pageText();
    const int junctions = liveJunctions();
    ASSERT_EQ(symbolNames(), (std::vector<std::string>{"R", "R", "C"}));
    int changed = 0;
    {
        pageTransaction edit(pg);
        edit.checkpoint();
        ASSERT_EQ(pg->replaceSymbol(&changed, "r", "C", 1, 0, 0), 0);
        edit.setCommit();
    }
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(symbolNames(), (std::vector<std::string>{"C", "C", "C"}));
    EXPECT_EQ(liveJunctions(), junctions);
    EXPECT_TRUE(pg->validate(nullptr));
    EXPECT_EQ(pg->checkElectricalRules(), 0);
    EXPECT_NE(pageText(), before);
    EXPECT_TRUE(pg->stateFlags & pageflag::modified);

    ASSERT_EQ(pg->undo(), 1);
    pg->purgeDeletedTwins();
    EXPECT_EQ(symbolNames(), (std::vector<std::string>{"R", "R", "C"}));
    EXPECT_EQ(pageText(), before);
}

TEST_F(PageSymbols, PatternsSelectionAndMissingSymbols) {
    int changed = -1;
    EXPECT_EQ(pg->replaceSymbol(&changed, "R", "NOSUCH", 1, 0, 0), 3220);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(symbolNames(), (std::vector<std::string>{"R", "R", "C"}));

    // A substitution that cannot be made leaves each item as it was.
    EXPECT_EQ(pg->replaceSymbol(&changed, "R*", "C*", 1, 0, 0), 0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(symbolNames(), (std::vector<std::string>{"R", "R", "C"}));

    // A pattern with a fixed new name: every part of a one-letter symbol.
    EXPECT_EQ(pg->replaceSymbol(&changed, "?", "C", 1, 0, 0), 0);
    EXPECT_EQ(changed, 3);
    EXPECT_EQ(symbolNames(), (std::vector<std::string>{"C", "C", "C"}));

    // With the selection flag only the selected item changes, whatever the name says.
    partiter it(&pg->parts);
    schitem* second = it.first(1);
    second = it.next(1);
    second->flags = (second->flags & ~0xFu) | 1u;
    EXPECT_EQ(pg->replaceSymbol(&changed, "XYZ", "R", 1, 0, 1), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_STREQ(static_cast<basepart*>(second)->symbolName, "R");
    auto names = symbolNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "R"), 1);
}

} // namespace
} // namespace capture
