// The visual-styles wrappers: fallbacks without a theme, one load for many calls, the handle's
// open and close; the group label's colours and the separator line as the top pixel row of a
// group box frame, without corners, at any width.
#include "capture/dialogs/visual_styles.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace capture {
namespace {

// Counts how often theme data is opened and closed, which lets the tests check that each handle is
// balanced. A loader hands the wrappers a fake provider or none, and the provider paints into a
// canvas that records pixels instead of drawing. The provider found is kept globally until it is
// unloaded or the loader is replaced. Each test therefore installs its own loader first and
// removes it last, while the counters it refers to still exist.
struct themeCalls {
    int opened = 0, closed = 0;
};

class fakeTheme : public themeProvider {
public:
    // Only a reference to the counters is kept, so they must outlive the provider.
    explicit fakeTheme(themeCalls& calls, bool themed = true) : calls_(calls), themed_(themed) {}
    bool isAppThemed() override { return themed_; }
    themeData openThemeData(int window, const std::string& classList) override {
        // Zero means no theme data. Only a nonzero window asking for exactly BUTTON gets the
        // handle 77, which getThemeColor then insists on.
        if (classList != "BUTTON" || window == 0)
            return 0;
        ++calls_.opened;
        return 77;
    }
    themeResult closeThemeData(themeData) override {
        ++calls_.closed;
        return themeOk;
    }
    themeResult getThemeColor(themeData theme, int part, int st, int property, uint32_t& color) override {
        // On a mismatch color is not written, so a wrong part, state or property shows up as a
        // failure and not as a plausible colour.
        if (theme != 77 || part != groupBoxPart || st != groupBoxNormal || property != themeTextColor)
            return themeFailed;
        color = 0x00993300;
        return themeOk;
    }
    themeResult drawThemeBackground(themeData, themeCanvas& canvas, int, int, const themeRect& r,
                                    const themeRect& clip) override {
        // The full rectangle is passed on with the clip; cutting it down to the clip first would
        // put the frame's edges in the wrong place.
        canvas.frameRect(r, 0x00808080, clip);
        return themeOk;
    }

private:
    themeCalls& calls_;
    bool themed_;
};

// The pixels a one-pixel frame leaves inside the clip.
class pixelCanvas : public themeCanvas {
public:
    std::set<std::pair<int, int>> pixels;
    void frameRect(const themeRect& r, uint32_t, const themeRect& clip) override {
        auto put = [&](int x, int y) {
            // The right and bottom limits are exclusive, so a clip from 0 to 5 keeps pixels 0 to
            // 4.
            if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom)
                pixels.insert({x, y});
        };
        // The loop limits only keep x within the clip. The rows r.top and r.bottom - 1 may still
        // lie outside it, which is why put() tests again.
        for (int x = std::max(r.left, clip.left); x < std::min(r.right, clip.right); ++x) {
            put(x, r.top);
            put(x, r.bottom - 1);
        }
        for (int y = std::max(r.top, clip.top); y < std::min(r.bottom, clip.bottom); ++y) {
            put(r.left, y);
            put(r.right - 1, y);
        }
    }
};

TEST(VisualStyles, WithoutAThemeEveryWrapperAnswersItsFallbackAndTheLoaderIsAskedOnce) {
    // A loader that returns null stands for a system without the theme library.
    setThemeLoader([] { return std::unique_ptr<themeProvider>(); });
    EXPECT_FALSE(IsAppThemed());
    EXPECT_EQ(OpenThemeData(5, "BUTTON"), 0u);
    pixelCanvas canvas;
    themeHandle theme;
    // set() takes a handle without opening it, so the calls below reach the wrappers with a
    // nonzero handle and no provider behind it.
    theme.set(9); // a handle held while the library is gone
    uint32_t color = 1;
    EXPECT_EQ(theme.GetThemeColor(4, 1, 3803, color), themeFailed);
    EXPECT_EQ(color, 1u) << "the caller's output stays untouched";
    EXPECT_EQ(theme.DrawThemeBackground(canvas, 4, 1, {0, 0, 5, 5}, {0, 0, 5, 1}), themeFailed);
    EXPECT_EQ(theme.close(), themeFailed);
    EXPECT_TRUE(theme.isNull()) << "closed whether or not the close succeeded";
    EXPECT_EQ(uxThemeLoadAttempts(), 1) << "a missing theme is not looked for again";

    const groupLabelLook label = groupLabelLookFor(5);
    EXPECT_FALSE(label.themed);
    EXPECT_FALSE(label.textColor);
    // False tells the caller that nothing was painted, and the empty pixel set confirms it.
    EXPECT_FALSE(paintStaticLine(5, 100, 2, canvas)) << "unthemed: the toolkit's etched line";
    EXPECT_TRUE(canvas.pixels.empty());
    setThemeLoader(nullptr);
}

TEST(VisualStyles, ThemedLabelsTakeTheGroupBoxColourAndLinesShowOnlyTheFramesTopEdge) {
    themeCalls calls;
    setThemeLoader([&] { return std::make_unique<fakeTheme>(calls); });
    EXPECT_TRUE(IsAppThemed());
    // The other test also expects a count of 1 under its own loader, so installing a loader has to
    // start the count afresh.
    EXPECT_EQ(uxThemeLoadAttempts(), 1) << "loaded once for every call";

    {
        themeHandle none(0, "BUTTON"); // a window without theme data
        EXPECT_TRUE(none.isNull());
        EXPECT_EQ(none.close(), themeOk) << "nothing to close";
        themeHandle held(5, "BUTTON");
        EXPECT_FALSE(held.isNull());
        // The first handle must be closed before the second replaces it, or it would stay open
        // with nobody holding it.
        EXPECT_TRUE(held.open(6, "BUTTON")) << "reopening closes the first";
        EXPECT_EQ(calls.closed, 1);
        // detach() gives the handle up, so the destructor at the end of this block must not close
        // it; the count therefore stays at 1.
        const themeData kept = held.detach();
        EXPECT_EQ(kept, 77u);
        EXPECT_TRUE(held.isNull());
    }
    EXPECT_EQ(calls.closed, 1) << "a detached theme is the caller's";

    const groupLabelLook label = groupLabelLookFor(5);
    EXPECT_TRUE(label.themed);
    EXPECT_TRUE(label.transparent);
    EXPECT_EQ(label.textColor, 0x00993300u);

    // Width 1 is the tight case, where the left and right ends are the same pixel.
    for (const int width : {1, 2, 37, 600}) {
        pixelCanvas canvas;
        // The earlier calls may have closed handles as well, so only the difference made by this
        // call is checked.
        const int before = calls.closed;
        ASSERT_TRUE(paintStaticLine(5, width, 3, canvas));
        std::set<std::pair<int, int>> row;
        for (int x = 0; x < width; ++x)
            row.insert({x, 0});
        EXPECT_EQ(canvas.pixels, row) << width << ": one straight row, no corner at either end";
        EXPECT_EQ(calls.closed, before + 1) << "the theme is closed before returning";
    }

    uxThemeUnload();
    EXPECT_TRUE(IsAppThemed());
    EXPECT_EQ(uxThemeLoadAttempts(), 2) << "after an unload the next call loads again";
    setThemeLoader(nullptr);
}

} // namespace
} // namespace capture
