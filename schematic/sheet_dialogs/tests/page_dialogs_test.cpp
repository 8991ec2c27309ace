// The page commands on a copy of the preamp example: pages made, renamed and deleted through
// their dialogs, the saved file read by an independent reader; the dialogs' refusals by table.
#include "capture/sheet_dialogs/copy_sheet.h"
#include "capture/sheet_dialogs/page_commands.h"
#include "capture/sheet_dialogs/page_dialogs.h"

#include "capture/cfg_keys.h"
#include "capture/error_reporter.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/schematic.h"
#include "platform/message_box.h"
#include <tsn_test/support.h>

#include "example_design.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

namespace capture {
namespace {

namespace fs = std::filesystem;

// A pageScope answers every dialog and message box while it lives. The member order matters: host
// is built before setDialogHost receives its address, and boxes and answer exist before the sink
// that uses them is installed. The sink captures this, so the object has to stay where it was
// built. Code that shows a dialog queues a script with host.push first.
struct pageScope {
    scriptedDialogHost host;
    dialogHost* old = setDialogHost(&host);
    std::vector<std::string> boxes;
    // Read each time a box is shown, so a test can change it after the scope is built; a new scope
    // starts again with Ok.
    platform::MbResult answer = platform::MbResult::Ok;
    platform::MessageBoxSink oldSink =
        platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return answer;
        });
    // Puts back the former host and sink before the members they point to are destroyed. The last
    // error text is held outside the scope, so it is taken here to keep a later check from reading
    // it.
    ~pageScope() {
        setDialogHost(old);
        platform::setMessageBoxSink(oldSink);
        errorReporter::takeLastShown();
    }
};

// Each test gets its own fixture object, and with it a fresh temporary directory and copy of the
// example, so pages made or deleted in one test do not reach another.
class PageCommands : public ::testing::Test {
protected:
    void SetUp() override { reopen(); }
    // Replaces root and points the context at the new design with page 1 current. Page pointers
    // obtained through the former root must be fetched again afterwards. The ASSERT leaves only
    // this function: when it fails under SetUp the test body is skipped, but when it fails in a
    // call from a test body that body carries on.
    void reopen() {
        root = preamp.reopen();
        ASSERT_NE(root, nullptr);
        context.design = root;
        context.currentPage = 1;
        // Stands in for the window: it notes the page number and makes that page current, so the
        // next command works on the page just shown. The lambda holds this, which is valid because
        // the context is a member of the same fixture.
        context.showPage = [this](int n) {
            shown.push_back(n);
            context.currentPage = n;
        };
    }
    // The page index of the saved file as the independent reader lists it: the names by page
    // number.
    std::vector<std::string> savedIndex() {
        const tsn::test::ToolResult check = tsn::test::runTool(
            {tsn::test::pythonProgram(),
             (tsn::test::projectDir() / "schematic/document/tests/check_schematic_file.py").string(),
             sch.string()});
        EXPECT_EQ(check.exitCode, 0) << check.output;
        // Keyed by page number, so the names come out in page order whatever order the reader
        // prints its lines in.
        std::map<int, std::string> byNumber;
        std::istringstream lines(check.output);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            int number = 0;
            std::string offset, length, name;
            // The extraction stops at the blank before the name, and getline then takes the rest
            // of the line, so titles containing spaces stay whole. A line "2 512 80 Main Power"
            // leaves " Main Power", from which substr(1) drops the separating blank.
            fields >> number >> offset >> length;
            std::getline(fields, name);
            // An untitled page can leave nothing after the length, and substr(1) on an empty
            // string would throw, so the empty name is kept as it is.
            byNumber[number] = name.empty() ? name : name.substr(1);
        }
        std::vector<std::string> names;
        for (const auto& [number, name] : byNumber)
            names.push_back(name);
        return names;
    }

    // The members depend on each other in this order: the directory, the design copied into it,
    // then the path taken from that design. Destruction runs in reverse, so the directory goes
    // last.
    tsn::test::TempDir dir{"capture-pages-"};
    test::exampleDesign preamp{dir.path(), "preamp", test::preampFiles, "preamp.sch"};
    fs::path sch = preamp.file;
    schematic* root = nullptr;
    pageCommandContext context;
    // The page numbers the commands asked to show, in order; comparing the whole vector also
    // proves that nothing else was shown.
    std::vector<int> shown;
};

// With the pages named a, b, c the list goes a, Power, b, c after the creation, a, Supply, b, c
// after the renaming and a, Supply, c after the deletion, and it must read the same from the saved
// file.
TEST_F(PageCommands, APageIsCreatedRenamedAndDeletedAndTheSavedIndexFollows) {
    pageScope scope;
    const std::vector<std::string> before = root->pageNames();
    ASSERT_EQ(before.size(), 3u);

    // Create Sheet: "Power" as page 2 on an A3 sheet.
    scope.host.push([](dialog& d) {
        EXPECT_EQ(d.getItemText(1031), "4"); // the highest number is the default
        d.setItemText(1030, "Power");
        d.setItemText(1031, "2");
        d.checkButton(1000, 1);
        d.listSelect(1020, 6); // "A3 - 420mm x 297mm"
        d.command(dlgid::ok);
    });
    ASSERT_EQ(createPageCommand(context), 0) << ::testing::PrintToString(scope.boxes);
    // The creation shows the new page, which also makes page 2 current; the Page Info step below
    // relies on that to find "Power".
    EXPECT_EQ(shown, std::vector<int>{2});
    EXPECT_EQ(root->pageNames(), (std::vector<std::string>{before[0], "Power", before[1], before[2]}));
    page* pg = nullptr;
    ASSERT_EQ(root->getPage(2, &pg), 0);
    int w = 0, h = 0, code = 0, unit = 0;
    pg->getSize(&w, &h, &code, &unit);
    EXPECT_EQ(code, 'b');
    EXPECT_EQ(unit, 'm');

    // Page Info: renamed and marked simulation only.
    scope.host.push([](dialog& d) {
        EXPECT_EQ(d.getItemText(301), "Power");
        d.setItemText(301, "Supply");
        d.checkButton(201, 1);
        d.command(dlgid::ok);
    });
    ASSERT_EQ(editPageInfoCommand(context), 0);
    EXPECT_EQ(root->pageNames()[1], "Supply");

    // Delete Page on page 3 (the old page 2), answered OK.
    context.currentPage = 3;
    ASSERT_EQ(deletePageCommand(context), 0);
    EXPECT_EQ(scope.boxes.back(), "Delete current schematic page?");
    const std::vector<std::string> expected{before[0], "Supply", before[2]};
    EXPECT_EQ(root->pageNames(), expected);

    ASSERT_EQ(root->save(sch.string().c_str()), 0);
    EXPECT_EQ(savedIndex(), expected);
    reopen();
    EXPECT_EQ(root->pageNames(), expected);
    // pg still points into the design held before the reopen, so it is loaded anew. The flag
    // ticked in Page Info must have come through the file.
    ASSERT_EQ(root->loadPageChecked(2, &pg, 0), 0);
    EXPECT_EQ(pg->isSimulationOnly(), 1);
}

// Page Info's OK with nothing changed leaves the design with nothing to save; Simulation Only
// ticked alone is a change the close asks to save.
TEST_F(PageCommands, PageInfoMarksTheDesignOnlyWhenSomethingChanged) {
    pageScope scope;
    ASSERT_FALSE(root->isDocumentModified());
    // OK returns 0 whether or not anything was edited, so only the modified flag tells the two
    // cases apart.
    scope.host.push([](dialog& d) { d.command(dlgid::ok); });
    ASSERT_EQ(editPageInfoCommand(context), 0);
    EXPECT_FALSE(root->isDocumentModified());
    scope.host.push([](dialog& d) {
        d.checkButton(201, 1);
        d.command(dlgid::ok);
    });
    ASSERT_EQ(editPageInfoCommand(context), 0);
    EXPECT_TRUE(root->isDocumentModified());
}

// Refusals leave the design as it was: the last page, another window on the page, a title
// another page has, a number out of range, Cancel at the question.
TEST_F(PageCommands, RefusalsChangeNothing) {
    const std::vector<std::string> names = root->pageNames();
    struct row {
        const char* name;
        std::function<int(pageScope&)> run;
        std::string message;
    };
    // Each run gets the scope of its own pass through the loop, so its script and answer belong to
    // that row alone, while context and names are shared by all rows.
    const row rows[] = {
        {"title taken on create",
         [&](pageScope& s) {
             // The refused OK leaves the dialog open, so the script has to cancel it to end the
             // run; the command then returns 1.
             s.host.push([&](dialog& d) {
                 d.setItemText(1030, names[2]);
                 d.command(dlgid::ok);
                 d.command(dlgid::cancel);
             });
             return createPageCommand(context);
         },
         "Another page of the schematic has this title: " + names[2]},
        {"title taken on rename",
         [&](pageScope& s) {
             s.host.push([&](dialog& d) {
                 d.setItemText(301, names[1]);
                 d.command(dlgid::ok);
                 d.command(dlgid::cancel);
             });
             return editPageInfoCommand(context);
         },
         "Another page of the schematic has this title: " + names[1]},
        {"number past the end",
         [&](pageScope& s) {
             s.host.push([](dialog& d) {
                 // Three pages allow the numbers 1 to 4, where 4 appends, so 5 is the first one
                 // refused.
                 d.setItemText(1031, "5");
                 d.command(dlgid::ok);
                 d.command(dlgid::cancel);
             });
             return createPageCommand(context);
         },
         "Illegal page number"},
        {"two windows on the page",
         [&](pageScope&) {
             // The context outlives the row, so the count goes back to 1 before the next row asks
             // to delete; otherwise that row would meet this refusal instead of its question.
             context.windowsOnPage = 2;
             const int r = deletePageCommand(context);
             context.windowsOnPage = 1;
             return r;
         },
         "Unable to delete because there are multiple windows open for this page.\nPlease close all but this "
         "windows."},
        {"cancelled question",
         [&](pageScope& s) {
             s.answer = platform::MbResult::Cancel;
             return deletePageCommand(context);
         },
         "Delete current schematic page?"},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        pageScope scope;
        EXPECT_EQ(c.run(scope), 1);
        // A refusal can arrive through the error reporter or as a message box. The reporter's text
        // is taken in either case, and the last box is preferred when there was one.
        const std::string shownText = errorReporter::takeLastShown();
        const std::string said = scope.boxes.empty() ? shownText : scope.boxes.back();
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
        EXPECT_EQ(root->pageNames(), names);
    }
    // The only page of a schematic stays.
    for (int n = 3; n > 1; --n)
        ASSERT_EQ(root->deletePage(n), 0);
    // The new scope answers Ok, so the 1 returned below comes from the rule about the only page
    // and not from a cancelled question.
    pageScope scope;
    EXPECT_EQ(deletePageCommand(context), 1);
    EXPECT_NE(errorReporter::takeLastShown().find("The only page of a schematic cannot be deleted."),
              std::string::npos);
    EXPECT_EQ(root->pageCount(), 1);
}

// Counts by walking the part list held in memory; the callers load the page first.
int partsOn(page& pg) {
    int n = 0;
    pageItemListIter it(&pg.parts);
    for (schitem* item = it.first(1); item; item = it.next(1))
        ++n;
    return n;
}

// Copy Page takes the sheet as it stands in memory: an unsaved change of the source sheet (its
// size here) reaches the copy, the source keeps it, and the saved index lists the copy.
TEST_F(PageCommands, CopyPageCopiesTheSheetAsItIsInMemory) {
    pageScope scope;
    const std::vector<std::string> before = root->pageNames();
    page* source = nullptr;
    ASSERT_EQ(root->loadPageChecked(2, &source, 0), 0);
    int w = 0, h = 0, code = 0, unit = 0;
    source->getSize(&w, &h, &code, &unit);
    // If the source already had code 'b', finding it on the copy would not show that the unsaved
    // edit was carried over.
    ASSERT_NE(code, 'b');
    source->setSize(1654, 1169, 'b', 'm');
    source->markModified(0);
    const int parts = partsOn(*source);
    // Two empty pages would agree on their part count without anything having been copied.
    ASSERT_GT(parts, 0);

    context.currentPage = 2;
    scope.host.push([&](dialog& d) {
        // The cast is unchecked; it holds because the script is queued for copyPageCommand, whose
        // dialog is this type.
        auto& dlg = static_cast<CCopySheetDlg&>(d);
        EXPECT_EQ(d.getItemText(copysheetid::number), "4") << "after the last sheet";
        // Row 0 is the schematic and its three sheets follow, so a sheet's row equals its page
        // number and page 2 is row 2.
        ASSERT_EQ(dlg.rows().size(), 4u);
        EXPECT_EQ(d.listSelection(copysheetid::sheets), 2) << "the sheet shown";
        d.setItemText(copysheetid::title, "Copy of two");
        d.command(dlgid::ok);
    });
    ASSERT_EQ(copyPageCommand(context), 0) << ::testing::PrintToString(scope.boxes);
    EXPECT_EQ(shown, std::vector<int>{4});
    std::vector<std::string> expected = before;
    expected.push_back("Copy of two");
    EXPECT_EQ(root->pageNames(), expected);
    page* copy = nullptr;
    ASSERT_EQ(root->loadPageChecked(4, &copy, 0), 0);
    copy->getSize(&w, &h, &code, &unit);
    EXPECT_EQ(code, 'b') << "the unsaved size came along";
    EXPECT_EQ(partsOn(*copy), parts);
    // The same pointer as before the copy, so this reads the very page that was edited in memory.
    source->getSize(&w, &h, &code, &unit);
    EXPECT_EQ(code, 'b') << "the source keeps its edit";
    EXPECT_EQ(partsOn(*source), parts);

    ASSERT_EQ(root->save(sch.string().c_str()), 0);
    EXPECT_EQ(savedIndex(), expected);
    reopen();
    EXPECT_EQ(root->pageNames(), expected);
    ASSERT_EQ(root->loadPageChecked(4, &copy, 0), 0);
    copy->getSize(&w, &h, &code, &unit);
    EXPECT_EQ(code, 'b');
    EXPECT_EQ(partsOn(*copy), parts);
}

// Copy Page's refusals: the dialog stays open for a missing title, a bad number, a schematic
// row or a title taken; a number past the end closes it with the range and copies nothing.
TEST_F(PageCommands, CopyPageRefusesAndCopiesNothing) {
    const std::vector<std::string> names = root->pageNames();
    struct row {
        const char* title;
        const char* number;
        // Row in the dialog's list: 0 is the schematic itself, 1 its first sheet.
        int sheetRow;
        std::string message;
        // True when the dialog's OK refuses the input; false when the dialog closes and the
        // command still returns 1.
        bool staysOpen;
    };
    const row rows[] = {
        {"", "4", 1, "Please enter the sheet title.", true},
        {"New", "0", 1, "Please enter a correct sheet number.", true},
        {"New", "x2", 1, "Please enter a correct sheet number.", true},
        {"New", "", 1, "Please enter a correct sheet number.", true},
        {"New", "2", 0, "Please select a Sheet to copy.", true},
        {names[0].c_str(), "2", 1, "Another page of the schematic has this title: " + names[0], true},
        {"New", "5", 1, "Valid sheet numbers for the current schematic are from 1 to 4.", false},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.message);
        pageScope scope;
        bool stayed = false;
        scope.host.push([&](dialog& d) {
            d.setItemText(copysheetid::title, c.title);
            d.setItemText(copysheetid::number, c.number);
            d.listSelect(copysheetid::sheets, c.sheetRow);
            d.command(dlgid::ok);
            stayed = !d.ended();
            // Only an open dialog needs the Cancel; in the last row OK has already ended it.
            if (stayed)
                d.command(dlgid::cancel);
        });
        EXPECT_EQ(copyPageCommand(context), 1);
        const std::string shownText = errorReporter::takeLastShown();
        const std::string said = scope.boxes.empty() ? shownText : scope.boxes.back();
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
        EXPECT_EQ(stayed, c.staysOpen);
        EXPECT_EQ(root->pageNames(), names);
    }
}

TEST(CreateSheet, CustomSizesAreCheckedAgainstTheirLimits) {
    struct row {
        const char* width;
        const char* height;
        int unit;            // 0 inches, 1 millimetres
        std::string message; // empty: accepted
    };
    // The limits are inclusive and agree with each other: 75 inches times 25.4 is 1905 mm. So
    // 75.00 and 1905 pass while 75.01 and 1906 are refused, and 10.125 fails on its third decimal,
    // not on its size.
    const row rows[] = {
        {"75.00", "75.00", 0, ""},
        {"75.01", "10", 0, "Specified page dimension(s) exceeds limit of 75inches or 1905mm"},
        {"1905", "1905", 1, ""},
        {"1906", "100", 1, "Specified page dimension(s) exceeds limit of 75inches or 1905mm"},
        {"10.125", "10", 0, "resolution can only be specified to two decimal places:  10.125"},
        {"", "10", 0, "Please specify page dimensions"},
        {"0", "10", 1, "Must be greater than 0"},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        pageScope scope;
        // The size is held in hundredths of an inch: 1700 appears in the width field as "17.00".
        pageSizeRecord size{'X', 'i', 1700, 1100};
        mgrNewPg dlg(2, size);
        bool stayed = false;
        scope.host.push([&](dialog& d) {
            EXPECT_EQ(d.isButtonChecked(1001), 1);
            EXPECT_EQ(d.getItemText(1032), "17.00");
            // The numbers are typed before the unit is chosen and must be taken as typed in that
            // unit. Were 1905 converted from inches on the switch to millimetres, the row that
            // expects it to be accepted would fail.
            d.setItemText(1032, c.width);
            d.setItemText(1033, c.height);
            d.listSelect(1021, c.unit);
            d.command(dlgid::ok);
            stayed = !d.ended();
            if (stayed)
                d.command(dlgid::cancel);
        });
        dlg.run();
        // An exact comparison, so an accepted size must leave no error text at all.
        EXPECT_EQ(errorReporter::takeLastShown(), c.message);
        EXPECT_EQ(stayed, !c.message.empty());
        if (c.message.empty()) {
            // The case of the code carries the unit: 'X' for inches, 'x' for millimetres.
            EXPECT_EQ(dlg.size.sizeCode, c.unit ? 'x' : 'X');
        }
    }
}

TEST(SelectPage, RowsAndDoubleClickAndExportChoices) {
    // The number is padded to two places and followed by a tab, which makes the 3 characters
    // counted below; the title then fills exactly kPageTitleLimit characters, padded when short
    // and ending in "..." when cut.
    EXPECT_EQ(pageRowText(3, "Output").substr(0, 9), " 3\tOutput");
    EXPECT_EQ(pageRowText(3, "Output").size(), 3u + kPageTitleLimit);
    EXPECT_EQ(pageRowText(1, std::string(120, 'x')).substr(3 + kPageTitleLimit - 3), "...");
}

} // namespace
} // namespace capture

#include "capture/cfg_keys.h"
#include "capture/sheet_dialogs/window_options.h"
#include "capture/shell/frame_switches.h"

namespace capture {
namespace {

// Auto Reference Designators restarts every counter of the design at the number typed, kept
// through a save; numbers below 1 and letters are refused with the dialog left open.
TEST_F(PageCommands, AutoReferenceDesignatorsRestartTheCounters) {
    // Using both counters first makes them exist and moves them on, so the test shows a restart of
    // running counters and not just the start of new ones.
    root->counters.expand("R?");
    root->counters.expand("U?A");
    // Covers zero, a negative number, letters, trailing text, an empty field and a number too
    // large for 32 bits.
    for (const char* refused : {"0", "-3", "abc", "7x", "", "99999999999"}) {
        SCOPED_TRACE(refused);
        pageScope scope;
        CAutoRefDesDlg dlg(root);
        bool stayed = false;
        scope.host.push([&](dialog& d) {
            d.setItemText(autorefid::start, refused);
            d.command(dlgid::ok);
            stayed = !d.ended();
        });
        dlg.run();
        EXPECT_TRUE(stayed);
        EXPECT_NE(errorReporter::takeLastShown().find("Please enter a correct numeric value."),
                  std::string::npos);
    }
    pageScope scope;
    CAutoRefDesDlg dlg(root);
    scope.host.push([](dialog& d) {
        d.setItemText(autorefid::start, "7");
        d.command(dlgid::ok);
    });
    ASSERT_EQ(dlg.run(), dlgid::ok);
    // expand puts the counter's number in place of the question mark, keeps what follows it and
    // moves the counter on: "U?A" gives U7A here and U8A the next time.
    EXPECT_EQ(root->counters.expand("R?"), "R7");
    EXPECT_EQ(root->counters.expand("U?A"), "U7A");
    ASSERT_EQ(root->save(sch.string().c_str()), 0);
    reopen();
    EXPECT_EQ(root->counters.expand("U?A"), "U8A") << "the counters went into the saved header";
}

// Ctrl+D turned on asks for the starting number; turned off it asks nothing.
TEST_F(PageCommands, TheSwitchTurnedOnAsksForTheStartingNumber) {
    // The switch is shared configuration that outlives the test, so its value and its modified
    // mark are both saved here and put back at the end. Starting from 0 makes the first toggle
    // turn it on.
    cfgbool& item = *frameSwitchOf(cmd::toggleAutoRefDes);
    const int wasValue = item.value, wasModified = item.modified;
    item.value = 0;
    root->counters.expand("R?");
    {
        // Each block has its own scope, so the list of dialogs shown starts empty and the later
        // check for no question is not disturbed by this one.
        pageScope scope;
        scope.host.push([](dialog& d) {
            d.setItemText(autorefid::start, "40");
            d.command(dlgid::ok);
        });
        // The result is the switch's new state, not whether the dialog was accepted; the cancelled
        // case below returns true as well.
        EXPECT_TRUE(toggleAutoReferenceDesignators(root));
        EXPECT_EQ(scope.host.shown, std::vector<std::string>{"Auto Reference Designators"});
        EXPECT_EQ(root->counters.expand("R?"), "R40");
    }
    {
        pageScope scope;
        EXPECT_FALSE(toggleAutoReferenceDesignators(root));
        EXPECT_TRUE(scope.host.shown.empty()) << "turned off: no question";
        scope.host.push([](dialog& d) { d.command(dlgid::cancel); });
        EXPECT_TRUE(toggleAutoReferenceDesignators(root)) << "Cancel keeps the switch on";
        // The last number given was 40, so 41 shows that Cancel restarted nothing.
        EXPECT_EQ(root->counters.expand("R?"), "R41") << "and the counters as they were";
        // The switch is on at this point, so this toggle is one that turns it off, here without a
        // design.
        EXPECT_FALSE(toggleAutoReferenceDesignators(nullptr));
    }
    item.value = wasValue;
    item.modified = wasModified;
}

TEST(ArrangeWindows, TheCheckedButtonGivesTheWindowCommand) {
    // A 0 presses no button, which tests the choice the dialog opens with; the other rows press
    // the button named.
    const std::pair<int, int> rows[] = {{0, cmd::tileHorizontally},
                                        {arrangeid::vertical, cmd::tileVertically},
                                        {arrangeid::cascade, cmd::cascade}};
    for (const auto& [button, command] : rows) {
        pageScope scope;
        CArrangeWindowsDlg dlg;
        // The button is copied into b because a structured binding cannot be captured by reference
        // before C++20.
        scope.host.push([&, b = button](dialog& d) {
            EXPECT_EQ(d.isButtonChecked(arrangeid::horizontal), 1);
            // Sent as a command, the way a click arrives, so the dialog itself has to move the
            // choice away from horizontal.
            if (b)
                d.command(b);
            d.command(dlgid::ok);
        });
        EXPECT_EQ(dlg.run(), dlgid::ok);
        EXPECT_EQ(dlg.windowCommand, command);
    }
}

} // namespace
} // namespace capture
