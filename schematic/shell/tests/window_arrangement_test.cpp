// Which document window goes where when the windows are tiled or cascaded, and the check of
// window rectangles that the window tests use.
#include "capture/shell/window_arrangement.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

TEST(WindowArrangement, CommandsNameTheirArrangement) {
    EXPECT_EQ(arrangementOfCommand(windowcmd::cascade), windowArrangement::cascade);
    EXPECT_EQ(arrangementOfCommand(windowcmd::tileHorizontally), windowArrangement::tileHorizontally);
    EXPECT_EQ(arrangementOfCommand(windowcmd::tileVertically), windowArrangement::tileVertically);
    EXPECT_FALSE(arrangementOfCommand(windowcmd::arrangeAll)) << "the dialog, not an arrangement";
    EXPECT_FALSE(arrangementOfCommand(0));
}

TEST(WindowArrangement, TilesShareTheLengthEquallyInTheWindowsOrder) {
    struct row {
        windowArrangement how;
        int count, length, gap;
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
        {C, {R{0, 0, 800, 600}, R{0, 0, 800, 600}}, true, "one stack"},
        {C, {R{0, 0, 800, 600}, R{4, 0, 800, 600}}, false, "two places"},
        {H, {R{0, 0, 0, 200}}, false, "a window without room"},
    };
    for (const row& r : rows)
        EXPECT_EQ(isArranged(r.how, r.rects, 8), r.arranged) << r.what;
}

} // namespace
} // namespace capture
