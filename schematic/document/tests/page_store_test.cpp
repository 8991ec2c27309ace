// The page as an item store: index entries, modification marks, page attributes and targets.
#include "capture/annotation.h"
#include "capture/attr_list.h"
#include "capture/part.h"
#include "capture/sch_graph.h"
#include "capture/target_attr.h"
#include "capture/zpath.h"
#include "capture/zrect.h"

#include "section_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace capture {
namespace {

// The schematic sch, its page pg, the symbols and freshPath come from sectionFixture. Protected
// inheritance is enough, because each TEST_F body belongs to a class derived from this one.
class DocumentPageStore : public ::testing::Test, protected test::sectionFixture {};

// An entry's offset in the file is decided while writing, not by the 0 it was built with. Each
// call gets the running offset and moves it on by the entry's length: 0, 100, 350, and 390 at the
// end.
TEST_F(DocumentPageStore, IndexLinesFollowEachOther) {
    pageLocList list;
    const int32_t lengths[] = {100, 250, 40};
    for (int i = 0; i < 3; ++i)
        list.push_back(std::make_unique<pageLoc>(i + 1, 0, lengths[i], i == 1 ? "Power supply  rails" : "P"));
    const std::string path = freshPath();
    int32_t next = 0;
    {
        zfile out(path, "w");
        for (auto& entry : list)
            ASSERT_EQ(entry->writeIndexLine(out, next, &next), 0);
        ASSERT_EQ(out.close(), 0);
    }
    EXPECT_EQ(next, 390);
    EXPECT_EQ(tsn::test::readFile(path), "pageloc 1 0 100 P\npageloc 2 100 250 Power supply  rails\n"
                                         "pageloc 3 350 40 P\n");
    // The schematic's index reader takes the name as the rest of the line.
    int number = 0;
    // The set %127[^\r\n] reads up to the line end, so both blanks in the name survive, where %s
    // would stop after "Power". The limit 127 leaves room for the terminating null in name[128].
    long offset = 0, length = 0;
    char name[128] = {0};
    ASSERT_EQ(std::sscanf("pageloc 2 100 250 Power supply  rails\n", "pageloc %d %ld %ld %127[^\r\n]",
                          &number, &offset, &length, name),
              4);
    EXPECT_STREQ(name, "Power supply  rails");
}

TEST_F(DocumentPageStore, RenumberingReachesTheLoadedPagesOnly) {
    pageLocList list;
    for (int i = 1; i <= 3; ++i)
        list.push_back(std::make_unique<pageLoc>(i, 0, 0, ""));
    // Only the third entry gets a page. The entry owns it from here on, and the returned pointer
    // lasts no longer than the entry does.
    page* third = list[2]->adoptPage(std::make_unique<page>(&sch, list[2].get()));
    third->initPageAttributes();
    // Entries numbered 2 or higher move up by 1, so 1, 2, 3 become 1, 3, 4. The loaded page's
    // PAGENO attribute has to follow its entry.
    renumberPageLocs(list, 2, 1);
    EXPECT_EQ(list[0]->number, 1);
    EXPECT_EQ(list[1]->number, 3);
    EXPECT_EQ(list[2]->number, 4);
    EXPECT_EQ(test::valueOf(third->pageAttrs.get(), akPAGENO), "4");
    EXPECT_EQ(third->pageNumber(), 4);
    list[2]->setName("Outputs");
    EXPECT_EQ(test::valueOf(third->pageAttrs.get(), akPAGETITLE), "Outputs");
    EXPECT_STREQ(third->pageName(), "Outputs");

    // The lookup goes by page number, not by position: number 3 is now the second entry.
    EXPECT_EQ(findPageLoc(list, 3), list[1].get());
    // Ownership passes to the caller and the list shrinks, so the same number is no longer found.
    std::unique_ptr<pageLoc> taken = takePageLoc(list, 3);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(findPageLoc(list, 3), nullptr);
}

TEST_F(DocumentPageStore, APageNamesItsRootFileAndInstance) {
    sch.filePath = "/work/amp.sch";
    // The child has sch as its parent, so its page must report the root's path, /work/amp.sch, and
    // not /work/stage.sch.
    schematic child(&sch);
    child.filePath = "/work/stage.sch";
    child.instancePath = "\"stage.sch\";1;4:";
    page* inner = child.addPage();
    zpath path;
    EXPECT_STREQ(inner->schematicPath(path), zpath("/work/amp.sch").fullPathText());
    char key[64];
    // The key is the schematic's instance path followed by the page number and a semicolon.
    EXPECT_STREQ(inner->instanceKey(key, sizeof key), "\"stage.sch\";1;4:1;");
    // A page without a schematic has no path to give, and its key is an empty string rather than
    // an unwritten buffer.
    page loose;
    EXPECT_EQ(loose.schematicPath(path), nullptr);
    EXPECT_STREQ(loose.instanceKey(key, sizeof key), "");
}

TEST_F(DocumentPageStore, RemovingWhatIsNotThereChangesNothing) {
    // The part is built with pg as its page but never added, and that alone must not make it count
    // as stored. The removals answer 1 and leave the marks as they were.
    part stray("R", resistor, "h", 0, 0, 9, pg);
    schGraph loose(zrect(0, 0, 1, 1, 10));
    annotation note("TITLEBLK", titleBlock, "h", 0, 0, 8);
    pg->stateFlags = 0;
    sch.headerModified = 0;
    EXPECT_EQ(pg->removePart(&stray), 1);
    EXPECT_EQ(pg->removePort(&stray), 1);
    EXPECT_EQ(pg->removeViewPoint(&stray), 1);
    EXPECT_EQ(pg->removeMarker(&stray), 1);
    EXPECT_EQ(pg->removeGraphic(&loose), 1);
    EXPECT_EQ(pg->removeAnnotation(&note), 1);
    EXPECT_EQ(pg->removeJunction(&loose), 1);
    EXPECT_EQ(pg->stateFlags, 0u);
    EXPECT_EQ(sch.headerModified, 0);
}

// All three kinds mark the page and make the view files stale, but only the part marks the
// schematic's header.
TEST_F(DocumentPageStore, WhatEachAdditionMarks) {
    struct row {
        const char* kind;
        std::function<void(page&)> add;
        bool schematicMarked;
    };
    const row rows[] = {
        {"part", [&](page& p) { (new part("R", resistor, "h", 0, 0, 1, &p))->addToPage(&p, nullptr); }, true},
        {"graphic", [&](page& p) { (new schGraph(zrect(0, 0, 1, 1, 10)))->addToPage(&p, nullptr); }, false},
        {"annotation",
         [&](page& p) { (new annotation("TITLEBLK", titleBlock, "h", 0, 0, 2))->addToPage(&p, nullptr); },
         false},
    };
    for (const row& r : rows) {
        page* fresh = sch.addPage();
        // The marks are cleared after addPage, so that what is checked comes from the addition
        // alone.
        fresh->stateFlags = 0;
        sch.headerModified = 0;
        sch.viewFilesStale = 0;
        r.add(*fresh);
        EXPECT_EQ(fresh->stateFlags, pageflag::modified | pageflag::redraw) << r.kind;
        EXPECT_EQ(sch.viewFilesStale, 1) << r.kind;
        EXPECT_EQ(sch.headerModified, r.schematicMarked ? 1 : 0) << r.kind;
    }
}

TEST_F(DocumentPageStore, SavedStateComesBack) {
    pg->stateFlags = pageflag::readIn;
    sch.headerModified = 0;
    sch.modifiedSinceNetlist = 0; // its netlist is current
    sch.modificationTime = 1700000000;
    pageStateRecord record;
    // The record has to be taken before the change. It covers the page's flags and also the
    // schematic's header mark, netlist state and modification time, since restoreState brings all
    // of them back.
    pg->saveState(record);
    (new part("R", resistor, "h", 0, 0, 1, pg))->addToPage(pg, nullptr);
    sch.markModified(1);
    EXPECT_EQ(sch.headerModified, 1);
    ASSERT_EQ(sch.isNetlistCurrent(nullptr), 0);
    pg->restoreState(record);
    EXPECT_EQ(pg->stateFlags, pageflag::readIn);
    EXPECT_EQ(sch.headerModified, 0);
    EXPECT_EQ(sch.isNetlistCurrent(nullptr), 1) << "a change that does not count leaves the netlist current";
    EXPECT_EQ(sch.modificationTime, 1700000000);
}

TEST_F(DocumentPageStore, PageValuesReachTheTitleBlock) {
    EXPECT_EQ(pg->setAttributeValue(akPAGETITLE, "Inputs"), 0) << "a page without the attribute";
    pg->initPageAttributes();
    // The symbol needs the title attribute before attachSymbolAttributes runs, because the
    // annotation takes its attributes from the symbol there. Without it the title "Inputs" would
    // have nowhere to show.
    titleBlock->addAttribute(new attribute(akPAGETITLE, "", 13));
    auto* t = new annotation("TITLEBLK", titleBlock, "h", 0, 0, 2);
    t->attachSymbolAttributes(pg, "TITLEBLK", titleBlock, 0, nullptr);
    t->addToPage(pg, nullptr);
    EXPECT_EQ(test::valueOf(t->attrs, akPAGENO), "1") << "an added title block shows the page's values";
    // The answer is 1 because the title block shows the title. A 0 can mean that the page lacks
    // the attribute, as above, or that no annotation shows it, as with the count below.
    EXPECT_EQ(pg->setAttributeValue(akPAGETITLE, "Inputs"), 1);
    EXPECT_EQ(test::valueOf(t->attrs, akPAGETITLE), "Inputs");
    EXPECT_EQ(pg->setAttributeValue(akPAGECOUNT, "3"), 0) << "no annotation shows the count";

    EXPECT_EQ(pg->setNamedAttribute("Checked", "yes"), 0);
    // Names are matched without regard to case, so this replaces "yes" instead of adding a second
    // attribute.
    EXPECT_EQ(pg->setNamedAttribute("CHECKED", "no"), 0);
    attribute* checked = pg->findAttribute("checked", nullptr);
    ASSERT_NE(checked, nullptr);
    EXPECT_EQ(checked->value(), "no");
    // A null value matches whatever the attribute holds, while a given one must match too, and
    // "yes" is gone by now.
    EXPECT_EQ(pg->findAttribute("checked", "YES"), nullptr);

    pg->stateFlags = 0;
    pg->setSimulationOnly(1);
    EXPECT_EQ(pg->isSimulationOnly(), 1);
    EXPECT_EQ(pg->stateFlags, pageflag::modified | pageflag::redraw);
    pg->stateFlags = 0;
    pg->setSimulationOnly(1);
    EXPECT_EQ(pg->stateFlags, 0u) << "no change, no mark";
    pg->setSimulationOnly(0);
    EXPECT_EQ(pg->isSimulationOnly(), 0);
}

TEST_F(DocumentPageStore, TargetListsKeepOneOverridePerTargetAndName) {
    auto* older = new targetAttr("1;5:", "VALUE", "10k");
    // Same target and, apart from case, same name, so this is a second override of one value and
    // the older must give way.
    auto* newer = new targetAttr("1;5:", "value", "22k");
    pg->addTarget(older);
    pg->addTarget(newer);
    EXPECT_FALSE(pg->appliedTargets.contains(older)) << "the newer one retires the older";
    EXPECT_TRUE(pg->retiredTargets.contains(older));
    EXPECT_TRUE(pg->appliedTargets.contains(newer));

    auto* design = new targetAttr("1;6:", "VALUE", "1k");
    // The design holds this target first, and the page then only refers to it. The count of 2
    // below is newer plus this one.
    sch.addPendingTargets({design});
    pg->addTarget(design);
    pg->addTarget(design);
    EXPECT_EQ(pg->appliedTargets.count(), 2) << "a design's target is added once";

    // Releasing takes the target off the retired list and leaves it to the caller, hence the
    // delete below. A second release finds nothing and answers 0.
    EXPECT_EQ(pg->releaseRetiredTarget(older), 1);
    EXPECT_EQ(pg->releaseRetiredTarget(older), 0);
    EXPECT_EQ(pg->releaseRetiredTarget(nullptr), 1);
    delete older;

    char key[64];
    std::string target = pg->instanceKey(key, sizeof key);
    EXPECT_EQ(target, "1;");

    // Clearing must not delete the target that the design still lists as pending, or the last
    // check would look for a dangling pointer.
    EXPECT_EQ(pg->clearTargetLists(), 0);
    EXPECT_TRUE(pg->appliedTargets.empty());
    EXPECT_TRUE(sch.pendingTargets.contains(design)) << "the design's own target stays the design's";
}

} // namespace
} // namespace capture
