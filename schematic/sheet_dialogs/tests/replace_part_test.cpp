// Replace Part's dialog on a copy of the preamp example: the names it offers by scope, what OK
// refuses, and the names of earlier replaces.
#include "capture/sheet_dialogs/replace_part.h"

#include "capture/basepart.h"
#include "capture/cfg_keys.h"
#include "capture/error_reporter.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "platform/message_box.h"
#include <tsn_test/support.h>

#include "example_design.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace capture {
namespace {

namespace fs = std::filesystem;

// The scripted dialog host and the message box sink go in while the members are being initialised,
// so both are in place before SetUp loads the sheet. TearDown puts the former ones back, and gtest
// runs it even when an ASSERT in SetUp has failed.
class ReplacePartDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->loadPageChecked(1, &first, 0), 0);
    }
    void TearDown() override {
        setDialogHost(old);
        platform::setMessageBoxSink(sinkWas);
    }
    // Runs the dialog with the script; true when OK ended it.
    bool run(CReplacePartDlg& dlg, std::function<void(dialog&)> script) {
        bool ended = false;
        // The script is queued before `dlg.run()` starts, and OK is pressed after it. `ended`
        // stays false when OK refuses what the script entered, and the callers read that as a
        // refusal.
        host.push([&](dialog& d) {
            script(d);
            d.command(dlgid::ok);
            ended = d.ended();
        });
        dlg.run();
        return ended;
    }
    void selectPart(const char* refdesSymbol) {
        pageItemListIter it(&first->parts);
        // Only the first part of that name is marked; a name the sheet does not hold leaves
        // nothing selected. A part without a symbol name is passed over before the comparison
        // builds a string from it.
        for (schitem* item = it.first(1); item; item = it.next(1))
            if (auto* part = dynamic_cast<basepart*>(item); part && part->symbolName &&
                                                             std::string(part->symbolName) == refdesSymbol) {
                item->setDragState(dragstate::selected);
                return;
            }
    }

    // The order of these members matters: `preamp` is given the directory's path, and `root` is
    // read from `preamp`. Destruction runs the other way, so the design goes before its directory.
    tsn::test::TempDir dir{"capture-replace-"};
    test::exampleDesign preamp{dir.path(), "preamp", test::preampFiles, "preamp.sch"};
    schematic* root = preamp.root;
    page* first = nullptr;
    scriptedDialogHost host;
    // The initialiser itself installs the host and keeps the one it displaced, so `host` has to be
    // declared above it.
    dialogHost* old = setDialogHost(&host);
    std::vector<std::string> boxes;
    // The sink captures `this` and appends to `boxes`, so it may only be in place while the
    // fixture lives, and `boxes` is declared before it.
    platform::MessageBoxSink sinkWas = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return platform::MbResult::Ok;
    });
};

TEST_F(ReplacePartDialog, OkRefusesWhatCannotReplaceAndNothingIsTaken) {
    struct row {
        const char* name;
        const char* current;
        const char* next;
        std::string message; // empty: accepted
    };
    const row rows[] = {
        {"no current part", "", "C", "Please enter or select the part to replace"},
        {"no new part", "R", "", "Please enter or select the part to replace the current part"},
        {"unknown new part", "R", "NOSUCH", "The part NOSUCH is not found"},
        {"a power symbol for a part", "R", "VCC", "The parts are different types and cannot be replaced"},
        {"pins missing", "R", "74LS00", "The new part has no pin of these names, whose connections would be lost: 1, 2"},
        {"a pattern", "R", "C*", ""},
        {"same pins", "R", "C", ""},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        // Emptied before each row: an accepted row expects an empty message, and a text left from
        // the row before would be taken for its own.
        errorReporter::takeLastShown();
        // A new dialog for each row starts with an empty request, so a name found there after a
        // refusal could not come from an earlier row.
        CReplacePartDlg dlg({}, root, 1, first);
        const bool ok = run(dlg, [&](dialog& d) {
            d.setItemText(repid::currentPart, c.current);
            d.setItemText(repid::newPart, c.next);
        });
        EXPECT_EQ(ok, c.message.empty());
        EXPECT_EQ(errorReporter::takeLastShown(), c.message);
        if (ok) {
            EXPECT_EQ(dlg.request.newPart, c.next);
        } else {
            EXPECT_TRUE(dlg.request.newPart.empty()) << "a refused OK takes nothing";
        }
    }
    EXPECT_TRUE(compatibleSymbolTypes('c', 'p'));
    EXPECT_TRUE(compatibleSymbolTypes('x', 'z')) << "letters of no class agree";
    EXPECT_FALSE(compatibleSymbolTypes('e', 'p'));
}

TEST_F(ReplacePartDialog, TheScopeOffersItsNamesAndTheSelectionOpensSelectedPartsOnly) {
    // Nothing selected: Selected Parts Only is off and the current sheet's names are offered.
    CReplacePartDlg plain({}, root, 1, first);
    run(plain, [&](dialog& d) {
        EXPECT_FALSE(d.isItemEnabled(repid::selectedOnly));
        EXPECT_EQ(d.isButtonChecked(repid::currentSheet), 1);
        // The whole list is compared, so the order counts too and a name used by several parts may
        // appear only once.
        EXPECT_EQ(d.controls().at(repid::currentPart).items, (std::vector<std::string>{"C", "R"}));
        d.setItemText(repid::currentPart, "C");
        d.command(repid::allSheets);
        EXPECT_EQ(d.getItemText(repid::currentPart), "C") << "C is on every sheet's list too";
        EXPECT_GT(d.controls().at(repid::currentPart).items.size(), 2u);
        d.command(dlgid::cancel);
    });
    EXPECT_GE(plain.allSheetNames.size(), plain.currentSheetNames.size());

    // The part is selected before the dialog is built, since the dialog takes its first scope and
    // name from the selection.
    selectPart("R");
    CReplacePartDlg selected({}, root, 1, first);
    const bool ok = run(selected, [&](dialog& d) {
        EXPECT_EQ(d.isButtonChecked(repid::selectedOnly), 1);
        EXPECT_EQ(d.getItemText(repid::currentPart), "R");
        EXPECT_FALSE(d.isItemEnabled(repid::currentPart));
        d.setItemText(repid::newPart, "C");
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(selected.request.scope, 0);
    EXPECT_EQ(selected.request.currentPart, "R");
}

TEST_F(ReplacePartDialog, TheLastTwentyNewNamesAreOfferedOldestFirst) {
    // The history is shared by all dialogs of the process, so it is emptied here and again at the
    // end to keep the tests apart.
    CReplacePartDlg::replaceHistory().clear();
    for (int i = 0; i < 21; ++i) {
        CReplacePartDlg dlg({}, root, 1, first);
        ASSERT_TRUE(run(dlg, [&](dialog& d) {
            d.setItemText(repid::currentPart, "R");
            // The star makes each name a pattern. A plain name that no library holds would be
            // refused as not found and end the loop. The 21 names run from C0* to C20*; the list
            // keeps twenty, so C0* drops out and C1* comes first.
            d.setItemText(repid::newPart, "C" + std::to_string(i) + "*");
        }));
    }
    CReplacePartDlg again({}, root, 1, first);
    run(again, [&](dialog& d) {
        const std::vector<std::string>& offered = d.controls().at(repid::newPart).items;
        ASSERT_EQ(offered.size(), 20u);
        EXPECT_EQ(offered.front(), "C1*");
        EXPECT_EQ(offered.back(), "C20*");
        d.setItemText(repid::currentPart, "R");
        d.setItemText(repid::newPart, "C20*");
    });
    EXPECT_EQ(CReplacePartDlg::replaceHistory().size(), 20u) << "a repeated name is not added again";
    // A name longer than 99 bytes is cut to 99 in the request.
    CReplacePartDlg longName({}, root, 1, first);
    run(longName, [&](dialog& d) {
        d.setItemText(repid::currentPart, "R");
        // 120 letters and the star make 121 bytes, 22 more than the request keeps.
        d.setItemText(repid::newPart, std::string(120, 'C') + "*");
    });
    EXPECT_EQ(longName.request.newPart.size(), 99u);
    CReplacePartDlg::replaceHistory().clear();
}

} // namespace
} // namespace capture
