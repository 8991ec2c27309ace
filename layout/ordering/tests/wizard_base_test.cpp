// The wizard bases: pages in order, Back and Next asking the page, the hooks, the buttons and
// the caption's place.
#include "pcb/ordering/wizard_base.h"

#include <gtest/gtest.h>

namespace {

using namespace pcb::ordering;

// Counts the hook calls and lets a test set the page's answer to Next: 1 lets it go on, 0 keeps
// the page.
struct Page : CBaseWizardPage {
    int activated = 0, deactivated = 0, next = 1;
    void pageActivated() override { ++activated; }
    void pageDeactivated() override { ++deactivated; }
    int canGoNext() override { return next; }
};

TEST(WizardBase, PagesFollowBackAndNextAndTheLastShowsOk) {
    CBaseWizardDlg one;
    Page only;
    one.addPage(&only, "Only");
    // The only page is first and last at once, so Back is off and OK takes the place of Next.
    EXPECT_EQ(one.setActivePage(0), 1);
    EXPECT_FALSE(one.buttons().backEnabled);
    EXPECT_FALSE(one.buttons().nextShown);
    EXPECT_TRUE(one.buttons().okShown);

    CBaseWizardDlg w;
    Page a, b, c;
    w.addPage(&a, "Agreement");
    w.addPage(&b, "Technology\nCheck");
    w.addPage(&c, "Upload");
    w.setActivePage(0);
    // Returns 0 because page 0 is already current, where the first call returned 1 for a real
    // change.
    EXPECT_EQ(w.setActivePage(0), 0);
    EXPECT_EQ(a.activated, 1) << "the current index calls no hook";
    w.onNext();
    EXPECT_EQ(w.current(), 1);
    EXPECT_TRUE(b.shown);
    EXPECT_FALSE(a.shown);
    EXPECT_EQ(a.deactivated, 1);
    EXPECT_EQ(w.getCaption(), "Technology\nCheck");
    // The line break in the caption raises it from y 40 to y 20.
    EXPECT_EQ(wizardCaptionOrigin(w.getCaption()).y, 20);
    EXPECT_EQ(wizardCaptionOrigin("Upload").y, 40);
    b.next = 0;
    w.onNext();
    EXPECT_EQ(w.current(), 1) << "a page that says no stays";
    EXPECT_TRUE(w.buttons().backEnabled);
    EXPECT_TRUE(w.buttons().nextShown);
    b.next = 1;
    w.onNext();
    EXPECT_TRUE(w.buttons().okShown);
    // Page c answers 1, so Next runs off the end and leaves no current page; Back then returns to
    // c.
    w.onNext();
    EXPECT_EQ(w.currentPage(), nullptr) << "past the last page nothing is shown";
    EXPECT_EQ(w.getCaption(), "");
    w.onBack();
    EXPECT_EQ(w.currentPage(), &c);
}

} // namespace
