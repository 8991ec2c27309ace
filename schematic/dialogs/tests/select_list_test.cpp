// The list selection dialog run headless: rows in sorted order, OK following the selection,
// copies of the chosen rows, a double click choosing, Cancel choosing nothing.
#include "capture/dialogs/select_list.h"

#include "host_scope.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

using selectHostScope = test::scriptedHostScope;

// Drives the dialog through scripts queued on the scripted host; each one runs inside the next
// runList and plays the user by selecting rows and sending commands. The rows go in unsorted, the
// scripts address them by their sorted position, and results() is read after runList returns. Each
// part uses a fresh list object, while the host is shared, so a script must be pushed before the
// run it belongs to.
TEST(SelectList, ChoosesRowsInTheListsOrder) {
    selectHostScope scope;
    const std::vector<std::string> rows{"VCC", "agnd", "GND", "Net1"};
    scope.host.push([](dialog& d) {
        auto& s = static_cast<mgrSelectList&>(d);
        EXPECT_EQ(d.title(), "") << "caption 0: empty";
        EXPECT_EQ(d.getItemText(mgrSelectList::promptLabel), "");
        EXPECT_FALSE(d.isItemEnabled(dlgid::ok)) << "nothing chosen yet";
        ASSERT_EQ(d.listCount(mgrSelectList::rowList), 4);
        EXPECT_EQ(d.listText(mgrSelectList::rowList, 0), "agnd");
        // Sorting ignores case, so the positions are 0 agnd, 1 GND, 2 Net1 and 3 VCC.
        for (int i = 0; i < 4; ++i)
            d.listSetSelected(mgrSelectList::rowList, i, true);
        // Code 1 reports a changed selection, after which OK has to be enabled.
        d.command(mgrSelectList::rowList, 1);
        EXPECT_TRUE(d.isItemEnabled(dlgid::ok));
        // This collects all four rows before row 0 is deselected. OK collects again, so appending
        // instead of replacing would leave seven results rather than three.
        s.collectSelection();
        d.listSetSelected(mgrSelectList::rowList, 0, false);
        d.command(dlgid::ok);
    });
    mgrSelectList list(0, 0);
    EXPECT_EQ(list.runList(nullptr, rows), dlgid::ok);
    EXPECT_EQ(list.results(), (std::vector<std::string>{"GND", "Net1", "VCC"}))
        << "a second collection replaces the first";

    scope.host.push([](dialog& d) {
        d.listSetSelected(mgrSelectList::rowList, 2, true);
        // Code 2 is the double click, and it chooses without an OK command. Row 2 is Net1 in
        // sorted order but would be GND in the order passed in.
        d.command(mgrSelectList::rowList, 2);
    });
    mgrSelectList clicked(0, 0);
    clicked.runList(nullptr, rows);
    EXPECT_EQ(clicked.results(), std::vector<std::string>{"Net1"}) << "a double click chooses";

    scope.host.push([](dialog& d) {
        d.listSetSelected(mgrSelectList::rowList, 1, true);
        d.command(dlgid::cancel);
    });
    mgrSelectList cancelled(0, 0);
    cancelled.runList(nullptr, rows);
    EXPECT_TRUE(cancelled.results().empty());

    mgrSelectList empty(0, 0);
    scope.host.push([](dialog& d) { EXPECT_FALSE(d.isItemEnabled(dlgid::ok)); });
    empty.runList(nullptr, {});
    EXPECT_TRUE(empty.results().empty());
}

} // namespace
} // namespace capture
