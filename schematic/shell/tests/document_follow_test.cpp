// The frame's follower without windows: a design's count moves with a committed transaction, an
// undo and a redo; the stamp moves with those and with a view or a setting that changes; the
// follower refreshes once for each change and never while nothing changed.
#include "capture/cfg_items.h"
#include "capture/cfg_keys.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/shell/document_follow.h"
#include "capture/shell/frame_switches.h"
#include "capture/shell/sched_doc.h"
#include "capture/shell/sched_view.h"
#include "capture/gr_window.h"
#include "capture/wire.h"

#include "preamp_on_image.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace capture {
namespace {

// A wire drawn on the page shown, in one committed transaction.
void drawCommittedWire(page& pg) {
    pageTransaction t(&pg);
    t.checkpoint();
    zpoint a{1000, 1000};
    auto* w = new wireseg(&a);
    w->setEnd(zpoint{1400, 1000});
    w->id = pg.newItemId();
    pg.keepDeleted(w);
    list2p deleted;
    w->addToPage(&pg, &deleted);
    pg.keepAllDeleted(deleted);
    t.setCommit();
}

TEST(DocumentFollower, RefreshesOnceForEachChangeAndNeverWhileNothingChanged) {
    preampOnImage shown;
    ASSERT_FALSE(::testing::Test::HasFailure());
    schematic& design = *shown.doc.getSchematic();
    schView& view = *shown.view;
    int refreshes = 0;
    documentFollower follower(
        [&] {
            followStamp stamp;
            stampSettings(stamp);
            stampDocument(stamp, shown.doc);
            stampView(stamp, view);
            return stamp;
        },
        [&] { ++refreshes; });
    EXPECT_TRUE(follower.follow()) << "nothing was shown yet";
    EXPECT_FALSE(follower.follow());
    EXPECT_EQ(refreshes, 1);

    const cfgbool* autoRepeat = frameSwitchOf(cmd::toggleAutoRepeat);
    const int autoRepeatWas = autoRepeat->value;
    const int snapWas = cfg::stayOnGrid.value;
    const struct {
        const char* what;
        bool designCounts; // the design's own count moves
        std::function<void()> change;
    } changes[] = {
        {"a committed transaction", true, [&] { drawCommittedWire(*view.currentPage()); }},
        {"an undo", true, [&] { ASSERT_EQ(view.currentPage()->undo(), 1); }},
        {"a redo", true, [&] { ASSERT_EQ(view.currentPage()->redo(), 1); }},
        {"a zoom", false, [&] { view.zoomIn(); }},
        {"another page", false, [&] { ASSERT_TRUE(view.nextPage()); }},
        {"a scroll", false, [&] { view.panTo(zpoint{200, 200}); }},
        {"a switch", false, [&] { ASSERT_TRUE(toggleFrameSwitch(cmd::toggleAutoRepeat)); }},
        {"snapping", false, [&] { cfg::stayOnGrid.value = cfg::stayOnGrid.value ? 0 : 1; }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        const uint64_t countWas = design.changes;
        c.change();
        EXPECT_EQ(design.changes != countWas, c.designCounts);
        const int before = refreshes;
        EXPECT_TRUE(follower.follow());
        EXPECT_FALSE(follower.follow()) << "shown already";
        EXPECT_EQ(refreshes, before + 1);
    }
    if (autoRepeat->value != autoRepeatWas)
        (void)toggleFrameSwitch(cmd::toggleAutoRepeat);
    cfg::stayOnGrid.value = snapWas;
    EXPECT_TRUE(shown.doc.isModified());
}

// A refresh asked for by hand is shown: the follower does not run it again for the same state.
TEST(DocumentFollower, ARefreshByHandCountsAsShown) {
    int value = 0, refreshes = 0;
    documentFollower follower(
        [&] {
            followStamp stamp;
            stamp.add(static_cast<uint64_t>(value));
            return stamp;
        },
        [&] { ++refreshes; });
    follower.refreshNow();
    EXPECT_FALSE(follower.follow());
    follower.refreshNow();
    EXPECT_EQ(refreshes, 2) << "by hand it runs whatever the stamp says";
    value = 1;
    EXPECT_TRUE(follower.follow());
    EXPECT_EQ(refreshes, 3);
}

} // namespace
} // namespace capture
