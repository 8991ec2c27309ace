// The FPGA sub-design of a hierarchy and the two dialogs that choose it: what each takes at OK,
// what it refuses, and which schematic the search answers.
#include "capture/si_dialogs/fpga_sub_design.h"

#include "capture/schematic.h"
#include "capture/shell/core_startup.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/sched_companion.h"
#include "capture/shell/tool_table.h"
#include <tsn_test/support.h>

#include "dialog_scope.h"
#include "example_design.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

using subDesignScope = test::dialogScope;

// Checks which schematic the search gives as the FPGA sub-design and what its two dialogs do at OK
// and Cancel. A handler is queued on the scripted host before the call that opens a dialog, works
// the controls while the dialog runs, and leaves what it saw in locals that are compared
// afterwards. The dialogs are first run alone over a list of file names, then the search is called
// on an open design, and at last the whole command goes through a started application. Handlers
// must be queued first, and the locals they capture by reference must outlive the run.
TEST(FpgaSubDesign, FindXilinxNetTakesTheNameWithSingleBlanksAndRefusesNone) {
    struct row {
        const char* typed;
        bool taken;
        const char* name;
    };
    // In the second row the blanks at both ends go and the run of blank, tab and two blanks in the
    // middle becomes one blank, which gives "a b". Three blanks shrink to nothing and are refused
    // like the empty text.
    const row rows[] = {
        {"U1/N5", true, "U1/N5"},
        {"  a \t  b  ", true, "a b"},
        {"$N_0003-1", true, "$N_0003-1"},
        {"   ", false, ""},
        {"", false, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.typed);
        subDesignScope scope;
        mgrXilinxFindNetName dlg({"top.sch", "fpga.sch"});
        std::vector<std::string> designs;
        bool stayedOpen = false;
        scope.host.push([&](dialog& d) {
            for (int i = 0; i < d.listCount(xilinxid::designs); ++i)
                designs.push_back(d.listText(xilinxid::designs, i));
            // The second file is chosen, so fpga.sch in the result shows that the selection was
            // read and not just the first row.
            d.listSelect(xilinxid::designs, 1);
            d.setItemText(xilinxid::netName, r.typed);
            d.command(dlgid::ok);
            // A refused OK leaves the dialog open. The handler then ends it with Cancel, so run
            // returns something other than ok.
            stayedOpen = !d.ended();
            if (stayedOpen)
                d.command(dlgid::cancel);
        });
        const int answer = dlg.run();
        EXPECT_EQ(designs, (std::vector<std::string>{"top.sch", "fpga.sch"}));
        EXPECT_EQ(answer == dlgid::ok, r.taken);
        EXPECT_EQ(stayedOpen, !r.taken);
        EXPECT_EQ(dlg.netName, r.name);
        EXPECT_EQ(dlg.design, r.taken ? "fpga.sch" : "");
        EXPECT_EQ(scope.boxes, r.taken ? std::vector<std::string>{}
                                       : std::vector<std::string>{"You must enter a Xilinx net name"});
    }
    // A long name is cut, not refused: 300 characters go in and 199 come out.
    EXPECT_EQ(normalizeXilinxNetName(std::string(300, 'x')).size(), 199u) << "at most 199 characters";
}

TEST(FpgaSubDesign, SelectSubDesignOffersTheFilesWithTheFirstChosen) {
    for (const bool ok : {true, false}) {
        subDesignScope scope;
        mgrXilinxSelectSubDesign dlg({"a.sch", "b.sch", "c.sch"});
        int first = -1;
        scope.host.push([&](dialog& d) {
            // Read before the selection moves, so it holds the row chosen on opening; -1 would
            // mean that the handler never ran.
            first = d.listSelection(xilinxid::designs);
            d.listSelect(xilinxid::designs, 2);
            d.command(ok ? dlgid::ok : dlgid::cancel);
        });
        EXPECT_EQ(dlg.run() == dlgid::ok, ok);
        EXPECT_EQ(first, 0);
        // The third file is selected in both passes, so the empty result after Cancel shows that a
        // selection alone does not count.
        EXPECT_EQ(dlg.result, ok ? "c.sch" : "");
    }
}

TEST(FpgaSubDesign, TheRootIsTheSubDesignWhenItIsOneAndNothingIsFoundOtherwise) {
    tsn::test::TempDir dir{"capture-fpga-sub-"};
    test::exampleDesign preamp{dir.path(), "preamp", test::preampFiles, "preamp.sch"};
    ASSERT_NE(preamp.root, nullptr);
    // The tool table is shared by the whole process and may be loaded already by another test.
    if (!toolTable())
        loadToolTable();
    subDesignScope scope;
    // No FPGA design and no XILINX blocks: none, and no dialog is shown.
    EXPECT_EQ(findXilinxSubDesign(*preamp.root, true).design, nullptr);
    EXPECT_TRUE(scope.host.shown.empty());
    preamp.root->setImplementation("XC4000");
    const fpgaSubDesign found = findXilinxSubDesign(*preamp.root, false);
    EXPECT_EQ(found.design, preamp.root);
    EXPECT_FALSE(found.opened) << "the caller holds it already";
}

// The windows' side of a request: how many items were shown selected.
struct countedWindows : companionWindows {
    size_t selected = 0;
    // Keeps the number of hits of the latest call only, so the test sets it to 0 before each row.
    bool showSelected(const std::vector<companionHit>& hits, view) override {
        selected = hits.size();
        return true;
    }
    void clearSelections(CVschedDoc&) override {}
    void redraw(CVschedDoc&) override {}
    void showPoint(CVschedDoc&, int, const zpoint&) override {}
};

TEST(FpgaSubDesign, FindXilinxNetShowsTheNetOfTheFpgaDesignOrSaysWhy) {
    tsn::test::TempDir dir{"capture-find-xilinx-net-"};
    for (const char* f : {"digital.sch", "digital.slb"})
        std::filesystem::copy_file(tsn::test::projectDir() / "examples/digital" / f, dir.path() / f);
    subDesignScope scope;
    // Startup and shutdown enclose the inner block, so the application and the companion that
    // refers to it are destroyed before coreShutdown runs.
    ASSERT_EQ(coreStartup(""), 1);
    {
        CVschedApp app;
        ASSERT_TRUE(app.InitInstance({}));
        CVschedDoc* doc = app.OpenDocumentFile((dir.path() / "digital.sch").string());
        ASSERT_NE(doc, nullptr);
        countedWindows windows;
        schedCompanion requests(app, &windows);
        struct row {
            const char* typed;
            int result;
            size_t selected;
            std::vector<std::string> boxes;
        };
        const row rows[] = {
            {"N1", 1, 1, {}},
            {" N1 ", 1, 1, {}},
            {"NOPE", 0, 0, {"The Xilinx net was not found: NOPE"}},
        };
        for (const row& r : rows) {
            SCOPED_TRACE(r.typed);
            windows.selected = 0;
            scope.boxes.clear();
            // The handler leaves the list of designs alone, so the command works with whatever the
            // dialog has selected on opening.
            scope.host.push([&](dialog& d) {
                d.setItemText(xilinxid::netName, r.typed);
                d.command(dlgid::ok);
            });
            EXPECT_EQ(findXilinxNetCommand(app, requests, *doc), r.result);
            EXPECT_EQ(windows.selected, r.selected);
            EXPECT_EQ(scope.boxes, r.boxes);
        }
        // Not an FPGA design and no FPGA blocks: 2670, and no dialog.
        doc->getSchematic()->setImplementation(nullptr);
        // The NOPE row left its message behind; without this the count of one box below would be
        // wrong.
        scope.boxes.clear();
        scope.host.shown.clear();
        EXPECT_EQ(findXilinxNetCommand(app, requests, *doc), 0);
        EXPECT_TRUE(scope.host.shown.empty());
        ASSERT_EQ(scope.boxes.size(), 1u);
        EXPECT_NE(scope.boxes[0].find("does not contain any XILINX subdesigns"), std::string::npos);
        doc->getSchematic()->setImplementation("XC4000");
        app.ExitInstance();
    }
    coreShutdown();
}

} // namespace
} // namespace capture
