// The progress box run headless: the owner is disabled while the box is up, the percentage as
// text and as a bar, Cancel pressed between steps, finish, silent runs and the position the
// next box opens at.
#include "capture/dialogs/progress_box.h"

#include "capture/dialogs/dialog.h"

#include "host_scope.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

struct fakeOwner : progressOwner {
    bool enabled = true;
    int focused = 0;
    void enableInput(bool enable) override { enabled = enable; }
    void takeFocus() override { ++focused; }
};

std::string itemText(int id) {
    dialog* box = progressBox::boxDialog();
    return box ? box->getItemText(id) : "<no box>";
}

TEST(ProgressBox, TextModePercentagesAndFinish) {
    test::scriptedHostScope scope;
    fakeOwner owner;
    progressBox box("Brevane", &owner);
    EXPECT_EQ(box.start("Annotating", 0, 0, 0), 0);
    ASSERT_NE(progressBox::boxDialog(), nullptr);
    EXPECT_EQ(progressBox::boxDialog()->title(), "Brevane");
    EXPECT_TRUE(progressBox::shown());
    EXPECT_FALSE(owner.enabled);
    EXPECT_EQ(itemText(progress::promptLabel), "Annotating");
    EXPECT_EQ(itemText(progress::percentText), "   0%");
    EXPECT_FALSE(progressBox::boxDialog()->controls().at(progress::bar).visible);

    EXPECT_EQ(box.setPercent(-1), progress::running);
    EXPECT_EQ(itemText(progress::percentLabel), "");
    EXPECT_EQ(itemText(progress::percentText), "");
    EXPECT_EQ(box.setPercent(10), progress::running);
    EXPECT_EQ(itemText(progress::percentLabel), "Percent Complete:");
    EXPECT_EQ(itemText(progress::percentText), "  10%");
    box.setPrompt("Step 2");
    EXPECT_EQ(itemText(progress::promptLabel), "Step 2");

    // A second start while the box is up keeps the running box.
    EXPECT_EQ(box.start("Other", 50, 0, 0), 0);
    EXPECT_EQ(itemText(progress::promptLabel), "Step 2");

    EXPECT_EQ(box.finish(), 0);
    EXPECT_EQ(progressBox::boxDialog(), nullptr);
    EXPECT_TRUE(owner.enabled);
    EXPECT_EQ(box.pump(), progress::finished);
}

TEST(ProgressBox, BarModeClampsAndCancelSticks) {
    test::scriptedHostScope scope;
    fakeOwner owner;
    progressBox box("Brevane", &owner);
    ASSERT_EQ(box.start("Netlisting", -1, 0, 1), 0);
    controlState& bar = progressBox::boxDialog()->controls().at(progress::bar);
    EXPECT_FALSE(bar.visible) << "no percentage yet";
    EXPECT_FALSE(progressBox::boxDialog()->controls().at(progress::percentText).visible);
    box.setPercent(150);
    EXPECT_TRUE(bar.visible);
    EXPECT_EQ(bar.position, 100);
    EXPECT_EQ(progressBox::percentString(), "150%");

    // The user presses Cancel while the operation works; the next step learns it.
    dialog* shown = progressBox::boxDialog();
    scope.host.queueInput([shown] { shown->command(progress::cancelButton); });
    EXPECT_EQ(box.setPercent(20), progress::cancelled);
    EXPECT_EQ(progressBox::boxDialog(), nullptr);
    EXPECT_TRUE(owner.enabled);
    EXPECT_EQ(box.setPercent(30), progress::cancelled);
    EXPECT_EQ(box.setPrompt("more"), progress::cancelled);
    // The next start runs again.
    EXPECT_EQ(box.start("Again", 0, 0, 1), 0);
    EXPECT_EQ(box.pump(), progress::running);
    box.forceCancel = 1;
    EXPECT_EQ(box.pump(), progress::cancelled);
    box.forceCancel = 0;
    box.finish();
}

TEST(ProgressBox, SilentHiddenAndRememberedPosition) {
    test::scriptedHostScope scope;
    fakeOwner owner;
    progressBox box("Brevane", &owner);
    box.silent = 1;
    EXPECT_EQ(box.start("Quiet", 0, 0, 0), 0);
    EXPECT_EQ(progressBox::boxDialog(), nullptr);
    EXPECT_TRUE(owner.enabled);
    box.silent = 0;

    ASSERT_EQ(box.start("First", 0, 0, 0), 0);
    const int atX = 120, atY = 80;
    progressBox::boxDialog()->moveTo(&atX, &atY);
    box.hide();
    EXPECT_TRUE(owner.enabled);
    EXPECT_EQ(owner.focused, 1);
    EXPECT_NE(progressBox::boxDialog(), nullptr) << "hidden, not gone";
    box.show();
    EXPECT_FALSE(owner.enabled);
    box.finish();
    int x = 0, y = 0;
    ASSERT_TRUE(progressBox::position(x, y));
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 80);

    // The next box opens where the last one was closed.
    ASSERT_EQ(box.start("Second", 0, 0, 0), 0);
    int bx = 0, by = 0;
    progressBox::boxDialog()->getPosition(&bx, &by);
    EXPECT_EQ(bx, 120);
    EXPECT_EQ(by, 80);
    box.release();
    EXPECT_TRUE(owner.enabled);
}

} // namespace
} // namespace capture
