// The Navigation pane's tree of the open schematics and its page commands, and the world
// view's frame: which handle a point is on and how a drag reshapes the frame.
#include "capture/hier_path.h"
#include "capture/page.h"
#include "capture/panes/navigation.h"
#include "capture/panes/world_view.h"
#include "capture/part.h"
#include "capture/schematic.h"
#include "capture/shell/core_startup.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/sched_doc.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

TEST(navigationTest, TheTreeHoldsEachOpenSchematicWithItsPages) {
    tsn::test::TempDir dir;
    for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
        std::filesystem::copy_file(tsn::test::projectDir() / "examples/preamp" / f, dir.path() / f);
    ASSERT_EQ(coreStartup(""), 1);
    CVschedApp app;
    ASSERT_TRUE(app.InitInstance({}));
    // The untitled schematic of the start is found by its title.
    navNode tree = buildNavigationTree(app);
    EXPECT_EQ(tree.name, "Schematics");
    ASSERT_EQ(tree.children.size(), 1u);
    EXPECT_EQ(tree.children[0].name, app.documents()[0]->title());
    EXPECT_EQ(tree.children[0].children.size(), static_cast<size_t>(app.documents()[0]->getSchematic()->pageCount()));

    CVschedDoc* doc = app.OpenDocumentFile((dir.path() / "preamp.sch").string());
    ASSERT_NE(doc, nullptr);
    tree = buildNavigationTree(app);
    ASSERT_EQ(tree.children.size(), 1u);
    const navNode& sch = tree.children[0];
    EXPECT_EQ(sch.kind, navKind::schematic);
    EXPECT_EQ(sch.name, "preamp");
    std::vector<std::string> pages;
    for (const navNode& p : sch.children)
        pages.push_back(p.name);
    EXPECT_EQ(pages, (std::vector<std::string>{"Sheet Input", "Sheet Amplifier", "Sheet Output"}));
    // A click on the schematic opens its first page; the active window's page is found.
    const navNode* first = firstPageNode(sch);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->pageNumber, 1);
    const navNode* second = findPageNode(tree, doc, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->name, "Sheet Amplifier");
    EXPECT_EQ(findPageNode(tree, doc, 9), nullptr);
    EXPECT_EQ(pageItemText("", 4), "Sheet 4");
    coreShutdown();
}

TEST(navigationTest, BlocksOfALoadedPageLeadToTheirSchematics) {
    tsn::test::TempDir dir;
    for (const char* f : {"top.sch", "amp.sch", "twolevel.slb"})
        std::filesystem::copy_file(tsn::test::projectDir() / "examples/twolevel" / f, dir.path() / f);
    ASSERT_EQ(coreStartup(""), 1);
    CVschedApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CVschedDoc* doc = app.OpenDocumentFile((dir.path() / "top.sch").string());
    ASSERT_NE(doc, nullptr);
    page* first = nullptr;
    ASSERT_EQ(doc->getSchematic()->loadPage(1, &first, 0), 0);
    const navNode tree = buildNavigationTree(app);
    ASSERT_EQ(tree.children.size(), 1u);
    ASSERT_EQ(tree.children[0].children.size(), 1u);
    const navNode& sheet = tree.children[0].children[0];
    std::vector<std::string> blocks;
    for (const navNode& b : sheet.children) {
        EXPECT_EQ(b.kind, navKind::block);
        ASSERT_EQ(b.children.size(), 1u);
        EXPECT_EQ(b.children[0].name, "amp");
        blocks.push_back(b.name);
    }
    EXPECT_EQ(blocks.size(), 2u) << "the two AMP blocks; the connector and the resistor are no blocks";
    // A click on the top schematic still opens its page first.
    EXPECT_EQ(firstPageNode(tree.children[0]), &sheet);
    // A block not yet pushed into: the walk shows its page in the top window and pushes into it.
    const navNode& block = sheet.children[0];
    ASSERT_NE(block.partId, 0);
    const std::vector<navStep> toBlock{{navStep::kind::activate, doc, 0, 0},
                                       {navStep::kind::showPage, nullptr, 1, 0},
                                       {navStep::kind::push, nullptr, 0, block.partId}};
    EXPECT_EQ(navigationSteps(tree, block), toBlock);
    EXPECT_EQ(navigationSteps(tree, block.children[0]), toBlock) << "its schematic node walks the same way";
    EXPECT_TRUE(navigationSteps(tree, navNode{}).empty()) << "a node of no tree";

    // Pushed into (the instance's document hangs from the top's), the instance's pages stand
    // under that block, and the walk to one descends through the block.
    auto* p = dynamic_cast<part*>(first->findItemById(static_cast<uint32_t>(block.partId)));
    ASSERT_NE(p, nullptr);
    char text[1024] = {};
    ASSERT_NE(p->instancePath(first, text, sizeof text), nullptr);
    hierPath path;
    p->childInstancePath(doc->getSchematic(), path);
    CVschedDoc* instance = app.openInstance((dir.path() / "amp.sch").string(), *doc, text, path);
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->rootDocument(), doc);
    const navNode pushed = buildNavigationTree(app);
    ASSERT_EQ(pushed.children.size(), 1u) << "the instance is no schematic of its own at the top";
    const navNode& into = pushed.children[0].children[0].children[0].children[0];
    EXPECT_EQ(into.document, instance);
    ASSERT_FALSE(into.children.empty());
    const navNode* instancePage = findPageNode(pushed, instance, 1);
    ASSERT_EQ(instancePage, &into.children[0]);
    std::vector<navStep> toPage = toBlock;
    toPage.push_back({navStep::kind::showPage, nullptr, 1, 0});
    EXPECT_EQ(navigationSteps(pushed, *instancePage), toPage);
    EXPECT_EQ(pushed.children[0].children[0].children[1].children[0].document, nullptr)
        << "the other block's instance is not open";
    coreShutdown();
}

TEST(navigationTest, PageCommandsFollowTheActivePage) {
    const activePageFacts none{}, first{true, true, 1, 3}, last{true, true, 3, 3}, noPage{true, true, 0, 0};
    const struct {
        int command;
        activePageFacts facts;
        bool enabled;
    } rows[] = {
        {navcmd::createPage, none, false},  {navcmd::createPage, noPage, true}, {navcmd::deletePage, noPage, false},
        {navcmd::deletePage, first, true},  {navcmd::previousPage, first, false}, {navcmd::previousPage, last, true},
        {navcmd::nextPage, first, true},    {navcmd::nextPage, last, false},    {navcmd::copyPage, first, true},
        {navcmd::zoomIn, none, true},       {4000, first, false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(navigationCommandEnabled(r.command, r.facts), r.enabled)
            << r.command << " on page " << r.facts.pageNumber;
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
