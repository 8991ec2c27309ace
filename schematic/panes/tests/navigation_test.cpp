// The Navigation pane's tree of the open schematics and its page commands, the zoom slider's
// presses (only the thumb zooms), and the world view's frame: which handle a point is on and
// how a drag reshapes the frame.
#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/commands.h"
#include "capture/hier_path.h"
#include "capture/page.h"
#include "capture/panes/navigation.h"
#include "capture/panes/world_view.h"
#include "capture/part.h"
#include "capture/schematic.h"
#include "capture/schematic_tree.h"
#include "capture/shell/core_startup.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/sched_doc.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

std::vector<std::string> childNames(const schematicTreeNode& node) {
    std::vector<std::string> names;
    for (const auto& child : node.children)
        names.push_back(child->displayName);
    return names;
}

TEST(navigationTest, TheTreeHoldsEachOpenSchematicWithItsPages) {
    tsn::test::TempDir dir;
    for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
        std::filesystem::copy_file(tsn::test::projectDir() / "examples/preamp" / f, dir.path() / f);
    ASSERT_EQ(coreStartup(""), 1);
    CVschedApp app;
    ASSERT_TRUE(app.InitInstance({}));
    ASSERT_NE(app.designTree(), nullptr);
    EXPECT_EQ(activeSchematicTree(), app.designTree()) << "the tree the documents keep up to date";
    // The untitled schematic of the start is found by its title.
    const schematicTreeNode& root = app.designTree()->root;
    EXPECT_EQ(root.displayName, "Schematics");
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0]->displayName, app.documents()[0]->title());
    EXPECT_EQ(root.children[0]->children.size(),
              static_cast<size_t>(app.documents()[0]->getSchematic()->pageCount()));

    CVschedDoc* doc = app.OpenDocumentFile((dir.path() / "preamp.sch").string());
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(root.children.size(), 1u) << "the untouched untitled one gave way";
    const schematicTreeNode& sch = *root.children[0];
    EXPECT_EQ(sch.kind, treeNodeKind::design);
    EXPECT_EQ(sch.displayName, "preamp");
    EXPECT_EQ(childNames(sch), (std::vector<std::string>{"Sheet Input", "Sheet Amplifier", "Sheet Output"}));
    // A click on the schematic opens its first page; the active window's page is found.
    const schematicTreeNode* first = firstSheetNode(sch);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->number, 1);
    const schematicTreeNode* second = sheetNodeOf(app, *doc, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->displayName, "Sheet Amplifier");
    EXPECT_EQ(sheetNodeOf(app, *doc, 9), nullptr);
    const std::vector<navStep> toSecond{{navStep::kind::activate, doc, 0, 0}, {navStep::kind::showPage, nullptr, 2, 0}};
    EXPECT_EQ(navigationSteps(app, *second), toSecond);
    EXPECT_TRUE(app.closeDocument(doc, false));
    EXPECT_TRUE(root.children.empty()) << "a closed design leaves the tree";
    coreShutdown();
}

// The two-level example with an empty sheet put before the one with the blocks: every page is in
// the tree whether shown or not, each block, named by its REFDES, leads to the instance it opens.
TEST(navigationTest, BlocksOfEveryPageLeadToTheirInstances) {
    tsn::test::TempDir dir;
    for (const char* f : {"top.sch", "amp.sch", "twolevel.slb"})
        std::filesystem::copy_file(tsn::test::projectDir() / "examples/twolevel" / f, dir.path() / f);
    const std::filesystem::path top = dir.path() / "top.sch";
    {
        schematic design;
        ASSERT_EQ(design.load(top.string().c_str()), 0);
        ASSERT_NE(design.insertPage(1, "Cover"), nullptr);
        ASSERT_EQ(design.save(top.string().c_str()), 0);
    }
    ASSERT_EQ(coreStartup(""), 1);
    CVschedApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CVschedDoc* doc = app.OpenDocumentFile(top.string());
    ASSERT_NE(doc, nullptr);
    const schematicTreeNode& design = *app.designTree()->root.children.at(0);
    EXPECT_EQ(childNames(design), (std::vector<std::string>{"Sheet Cover", "Sheet 2"}));
    EXPECT_EQ(childNames(*design.children.at(1)), (std::vector<std::string>{"X1", "X2"}))
        << "the blocks of a sheet never shown";
    // The first block's designator given on its sheet alone (REFDES U10, PKGREF still X1): the
    // tree is made again and names it by its REFDES.
    std::map<const schematic*, std::string> seen;
    EXPECT_FALSE(refreshDesignTree(app, seen)) << "what the tree was made from";
    page* shown = nullptr;
    doc->getSchematic()->getPage(2, &shown);
    ASSERT_NE(shown, nullptr);
    schitem* first = shown->findItemById(static_cast<uint32_t>(design.children.at(1)->children.at(0)->number));
    ASSERT_NE(first, nullptr);
    first->attrs->findByKind(akREFDES)->setValue("U10");
    EXPECT_TRUE(refreshDesignTree(app, seen));
    const schematicTreeNode& sheet = *design.children.at(1);
    EXPECT_EQ(childNames(sheet), (std::vector<std::string>{"U10", "X2"}));
    EXPECT_STREQ(first->attrs->valueOfKind(akPKGREF), "X1");
    const schematicTreeNode& block = *sheet.children.at(0);
    const std::string blockKey = block.key;
    ASSERT_EQ(childNames(block), std::vector<std::string>{"amp"});
    const schematicTreeNode& instance = *block.children.at(0);
    EXPECT_EQ(childNames(instance), std::vector<std::string>{"Sheet 1"});
    EXPECT_EQ(block.key, "2;" + std::to_string(block.number) + ":");
    EXPECT_EQ(instance.children.at(0)->key, block.key + "\"amp\";1;");
    // A block not yet pushed into: the walk shows its page in the top window and pushes in.
    const std::vector<navStep> toBlock{{navStep::kind::activate, doc, 0, 0},
                                       {navStep::kind::showPage, nullptr, 2, 0},
                                       {navStep::kind::push, nullptr, 0, static_cast<int>(block.number)}};
    EXPECT_EQ(navigationSteps(app, block), toBlock);
    std::vector<navStep> toInstancePage = toBlock;
    toInstancePage.push_back({navStep::kind::showPage, nullptr, 1, 0});
    EXPECT_EQ(navigationSteps(app, *instance.children.at(0)), toInstancePage);

    // Pushed into (the instance's document hangs from the top's; the design's node is made again
    // with it), its page is the one under the block.
    auto* p = dynamic_cast<part*>(shown->findItemById(static_cast<uint32_t>(block.number)));
    ASSERT_NE(p, nullptr);
    char instanceText[1024] = {};
    ASSERT_NE(p->instancePath(shown, instanceText, sizeof instanceText), nullptr);
    EXPECT_EQ(instanceText, block.key);
    hierPath path;
    p->childInstancePath(doc->getSchematic(), path);
    CVschedDoc* pushed = app.openInstance((dir.path() / "amp.sch").string(), *doc, instanceText, path);
    ASSERT_NE(pushed, nullptr);
    ASSERT_EQ(pushed->rootDocument(), doc);
    refreshDesignTree(app, seen);
    const schematicTreeNode* instancePage = sheetNodeOf(app, *pushed, 1);
    ASSERT_NE(instancePage, nullptr);
    EXPECT_EQ(instancePage->key, blockKey + "\"amp\";1;");
    EXPECT_EQ(app.designTree()->root.children.size(), 1u) << "the instance is no design of its own at the top";
    coreShutdown();
}

TEST(navigationTest, PageCommandsFollowTheActivePage) {
    const activePageFacts none{}, first{true, true, 1, 3}, last{true, true, 3, 3}, noPage{true, true, 0, 0};
    const struct {
        int command;
        activePageFacts facts;
        bool enabled;
    } rows[] = {
        {cmd::createPage, none, false},
        {cmd::createPage, noPage, true},
        {cmd::deletePage, noPage, false},
        {cmd::deletePage, first, true},
        {cmd::previousPage, first, false},
        {cmd::previousPage, last, true},
        {cmd::nextPage, first, true},
        {cmd::nextPage, last, false},
        {cmd::copyPage, first, true},
        {navcmd::zoomIn, none, true},
        {4000, first, false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(navigationCommandEnabled(r.command, r.facts), r.enabled)
            << r.command << " on page " << r.facts.pageNumber;
}

// The toolkit moves the thumb to a press on the channel at once, before the pointer moves; a
// thumb dragged moves only once the pointer has. Each row is a press, step by step: 'p' press,
// 'm' move, 't' a track step, 'u' the button up, 'e' the thumb let go; the answers of the track
// and end steps in order (1 zooms, 0 puts the thumb back).
TEST(navigationTest, OnlyTheThumbDraggedZoomsAndAClickOnTheChannelDoesNothing) {
    const struct {
        const char* what;
        const char* steps;
        const char* answers;
    } cases[] = {
        {"the thumb dragged and let go", "pmtmtue", "111"},
        {"a click on the channel", "ptue", "00"},
        {"a click on the channel, then a drag on", "ptmtmtue", "0000"},
        {"the next press after a channel click drags", "ptuepmtue", "0011"},
        {"a step with no press (the keys)", "t", "1"},
        {"a let-go with no track before it", "pue", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zoomSliderPress press;
        std::string answers;
        for (const char* step = c.steps; *step; ++step)
            switch (*step) {
            case 'p':
                press.press();
                break;
            case 'm':
                press.move();
                break;
            case 'u':
                press.release();
                break;
            case 't':
                answers += press.track() ? '1' : '0';
                break;
            case 'e':
                answers += press.end() ? '1' : '0';
                break;
            }
        EXPECT_EQ(answers, c.answers);
    }
}

TEST(worldViewTest, HandlesAreFoundInTheirOrder) {
    const zbox f{100, 50, 300, 150};
    const struct {
        zpoint p;
        int handle;
    } rows[] = {{{100, 50}, worldhandle::topLeft},     {{103, 53}, worldhandle::topLeft},
                {{300, 50}, worldhandle::topRight},    {{298, 148}, worldhandle::bottomRight},
                {{96, 154}, worldhandle::bottomLeft},  {{200, 52}, worldhandle::top},
                {{200, 150}, worldhandle::bottom},     {{300, 100}, worldhandle::right},
                {{101, 100}, worldhandle::left},       {{200, 100}, worldhandle::inside},
                {{94, 100}, worldhandle::outside},     {{200, 156}, worldhandle::outside}};
    for (const auto& r : rows)
        EXPECT_EQ(worldHitTest(f, r.p), r.handle) << r.p.x << "," << r.p.y;
}

TEST(worldViewTest, DragsMoveOrKeepTheAspectRatio) {
    const zbox f{100, 50, 300, 150}; // 2:1
    const zpoint press{200, 100};
    const struct {
        int handle;
        zpoint to;
        zbox frame;
    } rows[] = {
        {worldhandle::inside, {230, 90}, {130, 40, 330, 140}},
        {worldhandle::bottomRight, {400, 0}, {100, 50, 400, 200}},
        {worldhandle::topLeft, {200, 0}, {200, 100, 300, 150}},
        {worldhandle::topRight, {200, 0}, {100, 100, 200, 150}},
        {worldhandle::bottomLeft, {0, 0}, {0, 50, 300, 200}},
        {worldhandle::bottom, {0, 250}, {0, 50, 400, 250}},
        {worldhandle::top, {0, 0}, {50, 0, 350, 150}},
        {worldhandle::right, {500, 0}, {100, 0, 500, 200}},
        {worldhandle::left, {200, 0}, {200, 75, 300, 125}},
    };
    for (const auto& r : rows)
        EXPECT_EQ(worldDragFrame(r.handle, f, press, r.to), r.frame) << "handle " << r.handle;
    // Flatter than 1:20 the edges do not drag; a degenerate frame keeps its height at corners.
    const zbox flat{0, 0, 1000, 40};
    EXPECT_EQ(worldDragFrame(worldhandle::bottom, flat, press, {0, 500}), flat);
    EXPECT_EQ(worldDragFrame(worldhandle::bottomRight, flat, press, {500, 0}), (zbox{0, 0, 500, 20}));
    const zbox line{10, 10, 10, 90};
    EXPECT_EQ(worldDragFrame(worldhandle::bottomRight, line, press, {50, 0}), (zbox{10, 10, 50, 10}));
    EXPECT_EQ(worldDragFrame(worldhandle::right, line, press, {50, 0}), line);
}

} // namespace
} // namespace capture
