// The in-place editor's arithmetic: the bordered window around the text area, and tab stops
// in twips (at most 32).
#include "capture/shell/multi_edit.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

TEST(MultiEdit, BorderedWindowAndTabStops) {
    // A text area 2 pixels in from each side of the window: the window grows by 2 around it.
    EXPECT_EQ(multiEditWindowRect({100, 50, 300, 90}, {2, 2, 198, 38}), (editRect{98, 48, 302, 92}));
    // Odd differences truncate toward zero.
    EXPECT_EQ(multiEditWindowRect({0, 0, 10, 10}, {1, 1, 8, 8}), (editRect{-1, -1, 11, 11}));
    EXPECT_EQ(multiEditTabStops(3, 48, 96), (std::vector<int32_t>{720, 1440, 2160}));
    EXPECT_EQ(multiEditTabStops(40, 10, 96).size(), 32u);
    EXPECT_TRUE(multiEditTabStops(4, 10, 0).empty());
}

} // namespace
} // namespace capture
