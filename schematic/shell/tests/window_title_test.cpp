// The caption of a drawing window: the text from its facts, and the facts of a window on the
// example design.
#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/sched_view.h"
#include "capture/shell/window_title.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

// Each set of facts is copied from the one before and then altered, so a field that is not
// reassigned carries over. Changing an early set also changes the later expected titles.
TEST(windowTitle, TheTextFollowsTheFacts) {
    titleFacts second;
    second.hasDesign = true;
    second.modified = true;
    second.designName = "amp.sch";
    second.viewNumber = 2;
    second.page = 2;
    second.simulationState = simResultsLocated;
    titleFacts below = second;
    below.hierarchy = "U1.X2.";
    below.modified = false;
    below.viewNumber = 0;
    below.simulationState = simResultsNone;
    below.instanceEditing = true;
    // The part of the file name after ".chkpoint." is what the title shows in brackets, here
    // "abc".
    below.fullPath = "/designs/amp.chkpoint.abc";
    titleFacts stale = below;
    stale.hierarchy.clear();
    stale.instanceEditing = false;
    stale.fullPath = "/designs/amp.sch";
    stale.simulationState = simResultsOutOfDate;
    const struct {
        const char* what;
        titleFacts facts;
        // Blanks count in the comparison: an unchanged design has a space where the asterisk would
        // stand, after the hierarchy if there is one.
        const char* title;
    } cases[] = {
        {"no design", titleFacts{}, "Brevane:<none>:"},
        {"changed, second of two on page 2, results current", second, "*amp.sch:2  p.2 (current)  "},
        {"an instance below the top, a checkpoint file", below,
         "U1.X2. amp.sch  p.2  Instance Editing Only (CheckPoint abc)"},
        {"stale results", stale, " amp.sch  p.2 (stale)  "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(windowTitleText(c.facts), c.title) << c.what;
}

TEST(windowTitle, AWindowOnTheExampleShowsItsPageAndItsChanges) {
    // Declared before the application, so the folder outlives the document and view that use its
    // copies.
    tsn::test::TempDir dir;
    for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
        std::filesystem::copy_file(tsn::test::projectDir() / "examples/preamp" / f, dir.path() / f);
    CVschedApp app;
    CVschedDoc* doc = app.OpenDocumentFile((dir.path() / "preamp.sch").string());
    ASSERT_NE(doc, nullptr);
    schView view(*doc);
    // The page has to be shown before the title is made and before currentPage() is dereferenced
    // below.
    ASSERT_EQ(view.showPage(1), 0);
    // Window number 0 leaves the number out of the title; the 1 passed further down adds ":1".
    EXPECT_EQ(windowTitleText(titleFactsOf(*doc, view, 0)), " preamp.sch  p.1   ");
    view.currentPage()->stateFlags |= pageflag::modified;
    EXPECT_EQ(windowTitleText(titleFactsOf(*doc, view, 1)), "*preamp.sch:1  p.1   ")
        << "a changed page marks the title";
}

} // namespace
} // namespace capture
