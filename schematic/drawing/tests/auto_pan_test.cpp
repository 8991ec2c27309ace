/*
 * Plays mouse moves and timer ticks against an auto-pan controller and an in-memory window that
 * records scrolls and the timer interval. A move selects an edge zone, shows its cursor and starts
 * the timer; a tick then scrolls or stops. The controller learns its window and drag state from
 * onMouseMove, so a move comes before the other calls. A tick carries no position, so
 * window.cursor must be set before onTimer.
 */
#include <capture/auto_pan.h>
#include <capture/cursor_mgr.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

constexpr zpoint fullHd{1920, 1080};

// Sizes above 5 act as 5 and delays are held to 0..5000: size 9 with delay -10 is stored as 5 and
// 0. Size 0 stays 0 and gives zones of no width.
TEST(AutoPan, EdgeSizeAndDelayAreClamped) {
    struct clampCase {
        uint32_t size;
        int32_t delay;
        int32_t edgeSize, edgeWidth, storedDelay;
    } const cases[] = {
        {1, 1000, 1, 9, 1000},
        {5, 8000, 5, 48, 5000},
        {9, -10, 5, 48, 0},
        {0, 0, 0, 0, 0},
    };
    for (const clampCase& c : cases) {
        autoPan pan(c.size, c.delay, 2, false, fullHd);
        EXPECT_EQ(pan.edgeSize(), c.edgeSize) << c.size;
        EXPECT_EQ(pan.edgeWidth(), c.edgeWidth) << c.size;
        EXPECT_EQ(pan.delay(), c.storedDelay) << c.delay;
    }
}

// A window of 800 × 600 with zones 9 pixels wide.
struct panFixture {
    memoryWindowHost window{800, 600};
    cursorMgr cursors;
    // Declared last, so it is destroyed first, while the window and the cursor manager it points
    // to still exist.
    autoPan pan{1, 1000, 2, false, fullHd, &cursors};
};

// Zones count clockwise from 1 at the top to 8 at the top left, and 0 means none. Outside the
// window a zone exists only while dragging: x = -3 gives 0 without a drag and 7 with one.
TEST(AutoPan, ZonesOfAWindow) {
    struct zoneCase {
        int32_t x, y;
        bool dragging;
        int32_t zone;
        bool past;
    } const cases[] = {
        {4, 300, false, 7, false},   {795, 4, false, 2, false},   {400, 595, false, 5, false},
        {400, 300, false, 0, false}, {-3, 300, false, 0, false},  {-3, 300, true, 7, true},
        {0, 300, true, 7, true},     {800, 300, true, 3, false},  {4, 4, false, 8, false},
        {4, 595, false, 6, false},   {795, 595, false, 4, false}, {400, 4, false, 1, false},
    };
    for (const zoneCase& c : cases) {
        panFixture f;
        f.pan.onMouseMove(&f.window, 400, 300, c.dragging);
        bool past = false;
        EXPECT_EQ(f.pan.zoneAt(c.x, c.y, past), c.zone) << c.x << "," << c.y;
        EXPECT_EQ(past, c.past) << c.x << "," << c.y;
    }
}

// In a window 12 wide, bands of 9 overlap, so the point 6,6 is within reach of every edge.
TEST(AutoPan, ASmallWindowFavoursTheTopAndTheLeft) {
    panFixture f;
    f.window.resize(12, 12);
    f.pan.onMouseMove(&f.window, 6, 6, false);
    bool past = false;
    EXPECT_EQ(f.pan.zoneAt(6, 6, past), 8) << "in all four bands: the top-left corner";
}

TEST(AutoPan, DraggingIntoAZoneShowsItsCursorAndScrollsOnTheTimer) {
    panFixture f;
    EXPECT_EQ(f.pan.onMouseMove(&f.window, 795, 300, true), 3);
    EXPECT_EQ(f.cursors.currentIndex(), 8) << "the east cursor";
    EXPECT_EQ(f.pan.savedCursor(), 0);
    EXPECT_EQ(f.window.timerInterval, 1000) << "the first step after the full delay";
    f.window.cursor = {795, 300};
    EXPECT_EQ(f.pan.onTimer(f.pan.timerId()), 0);
    ASSERT_EQ(f.window.scrolls.size(), 1u);
    EXPECT_EQ(f.window.scrolls[0], (std::pair<int32_t, int32_t>{3, -1})) << "a page to the right";
    EXPECT_EQ(f.window.timerInterval, 500) << "then every half delay";
    EXPECT_EQ(f.pan.onTimer(12345), -1) << "another timer is not ours";

    EXPECT_EQ(f.pan.onMouseMove(&f.window, 400, 300, true), 0);
    EXPECT_EQ(f.cursors.currentIndex(), 0) << "the saved cursor is back";
    EXPECT_EQ(f.window.timerInterval, 0);
}

TEST(AutoPan, ACursorLeavingTheZoneOrTheFocusStopsIt) {
    panFixture f;
    f.pan.onMouseMove(&f.window, 4, 4, true);
    f.window.cursor = {400, 300};
    // The tick finds the cursor in the middle, so it ends the pan instead of scrolling.
    f.pan.onTimer(f.pan.timerId());
    EXPECT_EQ(f.pan.zone(), 0);
    EXPECT_EQ(f.pan.window(), nullptr);
    EXPECT_TRUE(f.window.scrolls.empty());

    f.pan.onMouseMove(&f.window, 4, 4, true);
    f.window.focused = false;
    EXPECT_EQ(f.pan.onMouseMove(&f.window, 4, 4, true), 0);
    EXPECT_EQ(f.pan.window(), nullptr);
}

TEST(AutoPan, LeavingTheWindowWhileDraggingScrollsOnceAndStops) {
    panFixture f;
    f.window.cursor = {-5, 300};
    f.pan.onMouseMove(&f.window, -5, 300, true);
    ASSERT_EQ(f.window.scrolls.size(), 1u);
    EXPECT_EQ(f.window.scrolls[0], (std::pair<int32_t, int32_t>{2, -1})) << "a page to the left";
    EXPECT_EQ(f.pan.window(), nullptr) << "each move outside scrolls one step";

    autoPan outside(1, 1000, 2, true, fullHd);
    outside.onMouseMove(&f.window, -5, 300, true);
    EXPECT_EQ(f.window.scrolls.size(), 1u) << "in outside mode the controller just stops";
}

// Index 1 is set after the pan put up its own cursor, so stop() drops the saved index (-1) without
// applying it.
TEST(AutoPan, ACursorSetByOthersIsNotRestored) {
    panFixture f;
    f.pan.onMouseMove(&f.window, 4, 300, true);
    f.cursors.setCursor(1);
    f.pan.stop();
    EXPECT_EQ(f.cursors.currentIndex(), 1) << "the wait cursor stays";
    EXPECT_EQ(f.pan.savedCursor(), -1);
    EXPECT_EQ(f.pan.zone(), 0);
}

TEST(AutoPan, NoTimersLeft) {
    panFixture f;
    f.window.timersFail = true;
    // The move supplies the window; without one startTimer returns 0, as the idle controller below
    // shows, and the failure would not be reached.
    f.pan.onMouseMove(&f.window, 4, 300, true);
    EXPECT_EQ(f.pan.startTimer(100), msgNoMoreTimers);
    EXPECT_EQ(f.pan.timerId(), 0);
    autoPan idle(1, 1000, 2, false, fullHd);
    EXPECT_EQ(idle.startTimer(100), 0) << "without a window nothing starts";
}

} // namespace
} // namespace capture
