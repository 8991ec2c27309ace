// The object highlight on the flow's board: a component chosen is drawn in the highlight colour
// and goes back to its own colours when another is chosen or the highlight is cleared; with a
// tool at work the choice changes nothing.

#include "draw_fixture.h"
#include "stand_in_tool.h"

#include "pcb/selection.h"

#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/footprints.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

namespace pcbdraw {
namespace {

using boarddb::getField;

struct HighlightTest : DrawFixture {
    // How many pixels of a colour lie within 3 pixels of a component's first pad centre.
    int around(int comp, uint32_t colour) {
        uint8_t c[boarddb::CompRec::size];
        CompGet(comp, c);
        uint8_t pad[boarddb::SymPad::size];
        SymGetPad(c, 1, pad);
        const int32_t px = pcb::pixelX(canvas(), getField(pad, boarddb::SymPad::x));
        const int32_t py = pcb::pixelY(canvas(), getField(pad, boarddb::SymPad::y));
        int n = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                n += view->image().pixel(px + dx, py + dy) == colour;
        return n;
    }
};

TEST_F(HighlightTest, AChosenComponentIsDrawnHighlightedUntilAnotherIsChosen) {
    openFlowBoard();
    // The board's rules (the defaults) colour the highlight as the layers; a rule of its own
    // makes it green, a colour no merge of the board's own colours gives.
    DbColorSort();
    uint8_t rule[boarddb::ColorRec::size] = {};
    boarddb::setField(rule, boarddb::ColorRec::objectClass, boarddb::ColorClassHighlight);
    boarddb::setField(rule, boarddb::ColorRec::layer, boarddb::ColorRec::everyLayer);
    boarddb::setField(rule, boarddb::ColorRec::value, 0x00FF00u);
    DbColorPut(DbColorCreate(), rule);
    auto& v = makeView(1200, 800);
    v.paint();
    const uint32_t lit = rgb(canvas().highlight[1]);
    ASSERT_NE(rgb(canvas().pads[1]), lit);
    ASSERT_EQ(around(1, lit), 0);
    // Connections are drawn over the pads' centres; most of a pad's pixels show its state.
    constexpr int Most = 30;

    pcb::SelectionHighlightSet(boarddb::DbKind::Comp, 1, 0);
    EXPECT_GT(around(1, lit), Most);
    EXPECT_EQ(around(2, lit), 0);
    pcb::SelectionHighlightSet(boarddb::DbKind::Comp, 2, 0);
    // (The second's connections, drawn highlighted, end on the first's pad: a few pixels.)
    constexpr int Lines = 10;
    EXPECT_LT(around(1, lit), Lines) << "the first drawn off again";
    EXPECT_GT(around(2, lit), Most);

    StandInTool::install();
    pcb::SelectionHighlightSet(boarddb::DbKind::Comp, 1, 0);
    EXPECT_GT(around(2, lit), Most) << "a tool at work keeps the highlight";
    EXPECT_LT(around(1, lit), Lines);
    StandInTool::remove();

    pcb::SelectionHighlightSet(0, 0, 0);
    EXPECT_EQ(around(2, lit), 0);
    EXPECT_EQ(pcb::highlightedObject().kind, 0);
}

} // namespace
} // namespace pcbdraw
