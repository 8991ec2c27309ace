/*
 * Tests annotations, the page items that show a symbol such as a title block, border or logo. The
 * fixture supplies a page, a symbol store and a title block symbol, and addSymbol makes further
 * ones. Drawing is checked through a recording environment, made current for the scope of a test,
 * whose list of calls is then inspected. Layer visibility and the monochrome switch are global, so
 * the tests that change them also set them back.
 */
#include "capture/cfg_keys.h"
#include "capture/annotation.h"
#include "capture/display_layer.h"
#include "capture/recording_draw_env.h"
#include "capture/zrect.h"

#include "item_fixture.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

using test::addSymbol;
using test::itemFixture;
using test::valueOf;

class ModelItemsAnnotation : public ::testing::Test, protected itemFixture {};

TEST_F(ModelItemsAnnotation, TitleBlockTakesThePagesValuesWhenAdded) {
    // The page says 3 and the symbol 1, so the values show which one the placed block took and
    // that the symbol was not written to.
    pg->pageAttrs->append(new attribute(akPAGENO, "3", 13));
    auto* block = new annotation("TITLEBLK", titleBlock);
    block->addToPage(pg, nullptr);
    EXPECT_EQ(valueOf(block->attrs, akPAGENO), "3");
    EXPECT_EQ(valueOf(&titleBlock->attrs, akPAGENO), "1") << "the symbol keeps its own value";

    // Same symbol type as a border but without a PAGENO, which must not be invented from the
    // page's.
    symdef* plain = addSymbol(symbols, "FRAME", 'b', {}, {{akPART, "FRAME"}});
    auto* frame = new annotation("FRAME", plain);
    frame->addToPage(pg, nullptr);
    EXPECT_EQ(frame->attrs->findByKind(akPAGENO), nullptr) << "no PAGENO is added";
    EXPECT_EQ(pg->annotations.count(), 2);
}

TEST_F(ModelItemsAnnotation, HiddenTitleBlockLayerHidesTitleBlocksAndBordersOnly) {
    symdef* border = addSymbol(symbols, "BORDER", 'b', {}, {{akPART, "BORDER"}});
    symdef* logo = addSymbol(symbols, "LOGO", 'a', {}, {{akPART, "LOGO"}});
    annotation k("TITLEBLK", titleBlock), b("BORDER", border), a("LOGO", logo);

    recordingDrawenv env;
    currentDrawenv scope(&env);
    displayLayer& layer = layerTable::instance().getLayer(LAYER_TITLEBLOCK);
    // The layer table outlives the test, so the old state is kept and restored at the end.
    const int32_t shown = layer.display;
    layer.display = 0;
    k.drawItem(nullptr);
    b.eraseItem(nullptr);
    EXPECT_TRUE(env.calls.empty());
    // The logo, of type 'a', proves that the silence above comes from the layer and not from the
    // recorder.
    a.drawItem(nullptr);
    EXPECT_FALSE(env.calls.empty());

    layer.display = 1;
    env.clear();
    k.drawItem(nullptr);
    EXPECT_FALSE(env.calls.empty());
    layer.display = shown;
}

TEST_F(ModelItemsAnnotation, CloneSharesSymbolAttributesAndCopiesOwnOnes) {
    annotation a("TITLEBLK", titleBlock);
    a.attrs->append(new attribute("NOTE", "x"));
    std::unique_ptr<schitem> copy(a.clone());
    auto* c = static_cast<annotation*>(copy.get());
    // Equal pointers mean the symbol's attribute is shared; below, differing pointers mean the
    // item's own one was copied.
    EXPECT_EQ(c->attrs->findByKind(akPAGENO), titleBlock->attrs.findByKind(akPAGENO));
    ASSERT_NE(c->findOwnAttribute("NOTE"), nullptr);
    EXPECT_NE(c->findOwnAttribute("NOTE"), a.findOwnAttribute("NOTE"));
}

TEST_F(ModelItemsAnnotation, SymbolGraphicsAreDrawnWhereTheItemStands) {
    symdef* framed = addSymbol(symbols, "BOX", 'a', {}, {});
    framed->addGraphic(std::make_unique<zrect>(0, 0, 20, 10, 10));
    annotation a("BOX", framed);
    a.moveBy(zpoint{100, 50});

    recordingDrawenv env;
    currentDrawenv scope(&env);
    a.drawItem(nullptr);
    ASSERT_FALSE(env.calls.empty());
    bool placed = false;
    for (const std::string& call : env.calls)
        placed = placed || call.find("100") != std::string::npos;
    EXPECT_TRUE(placed) << env.calls.front();

    env.clear();
    // This box would meet the graphic at its unmoved place (0,0)-(20,10), so an empty record shows
    // that clipping uses the placed position.
    const zbox elsewhere{0, 0, 10, 10};
    a.drawItem(&elsewhere);
    EXPECT_TRUE(env.calls.empty()) << "a clip box that misses the symbol draws nothing";

    zbox extent;
    a.getExtent(&extent);
    // A body of 40 by 20 moved by (100,50).
    EXPECT_EQ(extent, (zbox{100, 50, 140, 70})) << "the body box of the fixture symbol holds the graphic";
    // The point lies on the left side of the placed rectangle, which runs from y 50 to 60.
    EXPECT_EQ(a.distanceTo(zpoint{100, 55}), 0);
}

TEST_F(ModelItemsAnnotation, DragImageIsTheSymbolOrInMonochromeItsBox) {
    symdef* framed = addSymbol(symbols, "BOX", 'a', {}, {});
    framed->addGraphic(std::make_unique<zrect>(0, 0, 20, 10, 10));
    annotation a("BOX", framed);

    recordingDrawenv env;
    currentDrawenv scope(&env);
    a.drawDragImage(5, 0);
    EXPECT_FALSE(env.calls.empty()) << "the symbol's inverted graphics";

    env.clear();
    cfg::FORCEMONO.value = 1;
    a.drawDragImage(0, 0);
    const auto rects = env.callsStartingWith("rect ");
    // Reset before the ASSERT lines: a failing one leaves the test at once and would keep
    // monochrome on for later tests.
    cfg::FORCEMONO.value = 0;
    ASSERT_EQ(rects.size(), 1u) << "only the box at rest in monochrome";
    const auto modes = env.callsStartingWith("mode ");
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes.front(), "mode 8");
}

} // namespace
} // namespace capture
