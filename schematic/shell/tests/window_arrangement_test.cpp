// Which document window goes where when the windows are tiled or cascaded, and the check of
// window rectangles that the window tests use.
#include "capture/shell/window_arrangement.h"

#include "arranged.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

using test::isArranged;

// The lookup result is compared with a value and also tested as a condition, so a command without
// an arrangement must give an empty result. Both the dialog's command and the number 0 do.
TEST(WindowArrangement, CommandsNameTheirArrangement) {
    EXPECT_EQ(arrangementOfCommand(cmd::cascade), windowArrangement::cascade);
    EXPECT_EQ(arrangementOfCommand(cmd::tileHorizontally), windowArrangement::tileHorizontally);
    EXPECT_EQ(arrangementOfCommand(cmd::tileVertically), windowArrangement::tileVertically);
    EXPECT_FALSE(arrangementOfCommand(cmd::arrangeAll)) << "the dialog, not an arrangement";
    EXPECT_FALSE(arrangementOfCommand(0));
}

TEST(WindowArrangement, TilesShareTheLengthEquallyInTheWindowsOrder) {
    struct row {
        windowArrangement how;
        int count, length, gap;
        // Window 0 has no entry because it is never split off: it keeps what the others leave. The
        // splitters come off the length first, so 910 with two gaps of 5 leaves 900, or 300 each.
        // For 12 with the same gaps only 2 is left for three windows, and the list stays empty.
        std::vector<int> extents; // of windows 1, 2, ... (window 0 keeps the rest)
    };
    const row rows[] = {
        {windowArrangement::tileHorizontally, 2, 600, 0, {300}},
        {windowArrangement::tileVertically, 3, 900, 0, {300, 300}},
        {windowArrangement::tileHorizontally, 3, 100, 0, {33, 33}}, // window 0 keeps 34
        {windowArrangement::tileVertically, 3, 910, 5, {300, 300}}, // two splitters of 5
        {windowArrangement::tileVertically, 1, 900, 5, {}},         // one window: nothing to tile
        {windowArrangement::tileVertically, 0, 900, 0, {}},
        {windowArrangement::tileHorizontally, 5, 4, 0, {}},          // no room for a tile each
        {windowArrangement::tileHorizontally, 3, 12, 5, {}},         // the splitters take it all
        {windowArrangement::tileHorizontally, 4, -10, 0, {}},
        {windowArrangement::cascade, 3, 900, 0, {}},
    };
    for (const row& r : rows) {
        const std::vector<tileSplit> splits = tileSplits(r.how, r.count, r.length, r.gap);
        // A wrong count has to end the test here, since the loop below indexes the expected
        // extents by the position in the splits.
        ASSERT_EQ(splits.size(), r.extents.size()) << r.count << " windows over " << r.length;
        for (size_t i = 0; i < splits.size(); ++i) {
            EXPECT_EQ(splits[i].window, static_cast<int>(i) + 1);
            EXPECT_EQ(splits[i].extent, r.extents[i]);
        }
    }
}

TEST(WindowArrangement, RectanglesAreCheckedAgainstTheArrangement) {
    using R = tileRect;
    const auto H = windowArrangement::tileHorizontally, V = windowArrangement::tileVertically,
               C = windowArrangement::cascade;
    struct row {
        windowArrangement how;
        // Each rectangle is x, y, width, height. The passing bands leave 4 between neighbours, and
        // one is 198 high beside two of 200, so small differences within the 8 passed below are
        // accepted.
        std::vector<tileRect> rects;
        bool arranged;
        const char* what;
    };
    const row rows[] = {
        {H, {R{0, 0, 800, 200}, R{0, 204, 800, 200}, R{0, 408, 800, 198}}, true, "bands one above the other"},
        {H, {R{0, 408, 800, 198}, R{0, 0, 800, 200}}, true, "in any order"},
        {H, {R{0, 0, 800, 200}, R{0, 150, 800, 200}}, false, "overlapping bands"},
        {H, {R{0, 0, 800, 200}, R{0, 204, 700, 200}}, false, "bands of different widths"},
        {H, {R{0, 0, 800, 100}, R{0, 104, 800, 300}}, false, "unequal bands"},
        {V, {R{0, 0, 300, 600}, R{304, 0, 300, 600}}, true, "columns side by side"},
        {V, {R{0, 0, 300, 600}, R{304, 0, 300, 500}}, false, "columns of different heights"},
        {V, {R{0, 0, 800, 200}, R{0, 204, 800, 200}}, false, "bands are no columns"},
        {C, {R{0, 0, 700, 500}, R{24, 24, 700, 500}, R{48, 48, 700, 500}}, true, "down the diagonal"},
        {C, {R{0, 0, 800, 600}, R{0, 0, 800, 600}}, false, "one over the other"},
        {C, {R{0, 0, 700, 500}, R{24, 24, 700, 500}, R{30, 60, 700, 500}}, false, "uneven steps"},
        {C, {R{0, 0, 700, 500}, R{24, 24, 600, 500}}, false, "windows of different sizes"},
        {H, {R{0, 0, 0, 200}}, false, "a window without room"},
    };
    for (const row& r : rows)
        EXPECT_EQ(isArranged(r.how, r.rects, 8), r.arranged) << r.what;
}

// Cascaded windows step down the diagonal and keep the last one inside the area; past half the
// area the diagonal starts again.
TEST(WindowArrangement, CascadedWindowsStepDownTheDiagonal) {
    // Two steps of 24 put the last window at 48, 48. To end exactly at the area's far corner it
    // must be 752 by 552, the area less those two steps.
    const std::vector<tileRect> three = cascadeRects(3, 800, 600, 24);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0].x, 0);
    EXPECT_EQ(three[2].x, 48);
    EXPECT_EQ(three[2].y, 48);
    EXPECT_EQ(three[2].x + three[2].width, 800);
    EXPECT_EQ(three[2].y + three[2].height, 600);
    EXPECT_TRUE(isArranged(windowArrangement::cascade, three, 2));

    // Twenty windows need more steps than fit, which forces the diagonal to start again; each must
    // still keep at least half the width and stay inside the area.
    const std::vector<tileRect> many = cascadeRects(20, 400, 300, 24);
    ASSERT_EQ(many.size(), 20u);
    for (const tileRect& r : many) {
        EXPECT_GE(r.width, 200);
        EXPECT_LE(r.x + r.width, 400);
        EXPECT_LE(r.y + r.height, 300);
    }
    // Half of 300 is 150: six steps of 24 reach 144, a seventh would reach 168. Windows 0 to 6
    // therefore use up one diagonal, and window 7 is back at the left edge.
    EXPECT_EQ(many[7].x, 0) << "seven windows fill the diagonal of a 300-pixel area";
    EXPECT_TRUE(cascadeRects(0, 400, 300, 24).empty());
    // A single window needs no room for steps, so it takes the full width.
    EXPECT_EQ(cascadeRects(1, 400, 300, 24).front().width, 400);
}

} // namespace
} // namespace capture
