/*
 * Draws a small fixture page into a recording environment and checks the text and order of the
 * calls it receives. Each test sets the page's size, flags or border style and calls the page. It
 * then looks calls up by their opening text, and a lower index means drawn earlier and so lying
 * underneath. The border style is a global setting, so it is put back after each test.
 */
#include "capture/cfg_keys.h"
#include "capture/display_layer.h"
#include "capture/recording_draw_env.h"
#include "capture/sch_graph.h"
#include "capture/zrect.h"

#include "section_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace capture {
namespace {

class DocumentPageDraw : public ::testing::Test, protected test::sectionFixture {
protected:
    recordingDrawenv env;
    // Declared after env, so it is destroyed first and never refers to a dead environment.
    currentDrawenv use{&env};
    int savedStyle = cfg::border[2].BORDERSTYLE.value;
    void TearDown() override { cfg::border[2].BORDERSTYLE.value = savedStyle; }
    // Gives the index of the first call that starts with the prefix, or calls.size() if there is
    // none. A missing call therefore compares as later than every recorded one.
    size_t indexOf(const std::string& prefix) const {
        auto it = std::find_if(env.calls.begin(), env.calls.end(),
                               [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
        return static_cast<size_t>(it - env.calls.begin());
    }
};

TEST_F(DocumentPageDraw, TheSizeGivesUnitsAndTheBorderOrigin) {
    pg->sizeCode = 'C';
    pg->unit = 'i';
    cfg::border[2].BORDERSTYLE.value = 1;
    pg->applySizeToDisplay();
    EXPECT_EQ(env.unitCode(), 'i');
    EXPECT_EQ(env.calls.back(), "scrollorigin 50 75") << "the size's vertical and horizontal margins";
    cfg::border[2].BORDERSTYLE.value = 0;
    pg->applySizeToDisplay();
    EXPECT_EQ(env.calls.back(), "scrollorigin 0 0");
}

TEST_F(DocumentPageDraw, ASimulationOnlyPageSaysSoBeforeItsGraphics) {
    pg->initPageAttributes();
    pg->setSimulationOnly(1);
    (new schGraph(zrect(0, 0, 30, 40, LAYER_FOREGROUND)))->addToPage(pg, nullptr);
    auto* dragged = new schGraph(zrect(100, 100, 130, 140, LAYER_FOREGROUND));
    dragged->addToPage(pg, nullptr);
    dragged->setFlag(itemflag::moving);
    EXPECT_EQ(pg->draw(nullptr), 0);
    const size_t text = indexOf("text \"SIMULATION ONLY PAGE\" 0 0");
    ASSERT_LT(text, env.calls.size());
    EXPECT_LT(text, indexOf("rect 0 0 30 40"));
    EXPECT_EQ(indexOf("rect 100 100"), env.calls.size()) << "an item being dragged is the drag image's";
}

TEST_F(DocumentPageDraw, TheSheetBorderIsDrawnFirst) {
    pg->sizeCode = 'C';
    (new schGraph(zrect(0, 0, 30, 40, LAYER_FOREGROUND)))->addToPage(pg, nullptr);
    int width = 0, height = 0;
    pg->getSize(&width, &height, nullptr, nullptr);
    ASSERT_GT(width, 0);
    for (int style : {0, 1}) {
        cfg::border[2].BORDERSTYLE.value = style;
        // Clears the calls of the previous style, whose frame would otherwise be found first.
        env.clear();
        pg->draw(nullptr);
        const size_t frame = indexOf("rect 0 0 " + std::to_string(width) + " " + std::to_string(height));
        ASSERT_LT(frame, env.calls.size()) << "style " << style << ": the page area's frame";
        EXPECT_LT(frame, indexOf("rect 0 0 30 40")) << "under the page's items";
    }
}

} // namespace
} // namespace capture
