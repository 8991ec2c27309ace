// The part choosers run through the scripted dialog host: Get with derived and duplicate names,
// the Library Browser with shadowed parts and typed names, and the recently used parts.
#include "capture/error_reporter.h"
#include "capture/panes/part_choosers.h"
#include "capture/symdef.h"

#include "library_fixture.h"
#include "panes_fixture.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

using panestest::openLibraries;
using panestest::symbolBody;

// Runs the dialog with a script; the boxes it showed.
struct chooserRun {
    // `host` is declared before `was`, so it is built before setDialogHost takes its address.
    // Taking the last shown box here drops one left by an earlier run, which a check of this run
    // would otherwise read.
    chooserRun() : was(setDialogHost(&host)) { (void)errorReporter::takeLastShown(); }
    // The destructor body runs before the members go, so the previous host is back in place before
    // `host` is destroyed.
    ~chooserRun() { setDialogHost(was); }
    scriptedDialogHost host;
    dialogHost* was;
};

std::vector<std::string> listTexts(dialog& d, int id) {
    std::vector<std::string> out;
    for (int i = 0; i < d.listCount(id); ++i)
        out.push_back(d.listText(id, i));
    return out;
}

TEST(partChoosersTest, GetListsDerivedAndDuplicateNamesAndChecksTheTypedOne) {
    tsn::test::TempDir dir;
    // Covers three forms of index name: a base part, "R:RBASE" deriving R from RBASE, and "D,C"
    // giving D the alias C, a name the separate part C already uses.
    tsn::test::writeFile(dir.path() / "g.slb",
                         libtest::libraryText({{"RBASE", symbolBody("RBASE", "b", true), true},
                                               {"R:RBASE", symbolBody("R", "r")},
                                               {"C", symbolBody("C", "c")},
                                               {"D,C", symbolBody("D", "d")}}));
    openLibraries open({dir.path() / "g.slb"});
    genericLib* lib = symbolLibraryManager().at(0).get();
    // Result 1 means the name was taken, 2 that it was refused, with `name` left empty and `box`
    // holding the message shown. A typed name does not use `row`, hence its -1.
    const struct {
        const char* typed; // null: pick the row instead
        int row;
        int result;
        const char* name;
        const char* box;
    } rows[] = {
        {nullptr, 1, 1, "R", ""},                  // "R  (AKO RBASE)" gives the bare name
        {"r", -1, 1, "r", ""},                     // typed, any case: as typed
        {nullptr, 4, 2, "", "This symbol name or alias appears previously in this library"},
        {"X", -1, 2, "", "Part not found"},
        {"", -1, 2, "", "Part not found"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed ? r.typed : "row " + std::to_string(r.row));
        chooserRun run;
        mgrParts get(lib);
        std::vector<std::string> listed;
        // The script is only queued here and runs inside get.run(), so `listed` is filled by the
        // time the checks below read it.
        run.host.push([&](dialog& d) {
            listed = listTexts(d, chooserid::partList);
            if (r.typed) {
                d.setItemText(chooserid::partName, r.typed);
            } else {
                // Setting the row and telling the dialog about it are separate steps; the script
                // does both before OK.
                d.listSelect(chooserid::partList, r.row);
                d.command(chooserid::partList, notifycode::selectionChange);
            }
            d.command(dlgid::ok);
        });
        EXPECT_EQ(get.run(), r.result);
        // The alias C comes last, as "(C)", because the part C stands earlier in the list; it is
        // row 4, the one refused above. The base part RBASE is listed with the rest.
        EXPECT_EQ(listed, (std::vector<std::string>{"RBASE", "R  (AKO RBASE)", "C", "D", "(C)"}));
        EXPECT_EQ(get.resultName, r.name);
        EXPECT_EQ(errorReporter::takeLastShown(), r.box);
    }
}

TEST(partChoosersTest, LibraryBrowserMarksShadowedPartsAndFindsTypedNamesAlongTheList) {
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir.path() / "a.slb", libtest::libraryText({{"X", symbolBody("X", "first x")}}));
    tsn::test::writeFile(dir.path() / "b.slb", libtest::libraryText({{"Y", symbolBody("Y", "y")}}));
    tsn::test::writeFile(dir.path() / "c.slb", libtest::libraryText({{"X", symbolBody("X", "third x")},
                                                                      {"Z1", symbolBody("Z1", "z one")},
                                                                      {"Z2", symbolBody("Z2", "z two")}}));
    // The opening order gives the indices 0, 1 and 2 and decides which X wins: the one in a.slb,
    // at 0, hides the one in c.slb, at 2.
    openLibraries open({dir.path() / "a.slb", dir.path() / "b.slb", dir.path() / "c.slb"});

    {
        // The third library: X is shadowed by the first; choosing it is refused.
        chooserRun run;
        // The request also carries the answer back: libraryIndex and found are read from it after
        // the dialog has ended.
        libraryBrowseRequest request;
        request.libraries = &symbolLibraryManager();
        mgrGetp browser(request);
        std::vector<std::string> parts;
        run.host.push([&](dialog& d) {
            EXPECT_EQ(listTexts(d, chooserid::libraryList), (std::vector<std::string>{"a.slb", "b.slb", "c.slb"}));
            d.listSelect(chooserid::libraryList, 2);
            d.command(chooserid::libraryList, notifycode::selectionChange);
            parts = listTexts(d, chooserid::partList);
            d.listSelect(chooserid::partList, 0);
            d.command(chooserid::partList, notifycode::selectionChange);
            // OK on the shadowed row leaves the dialog open, so the same script can go on to a
            // second choice. The box is taken at once, so it cannot be confused with a later one.
            d.command(dlgid::ok);
            EXPECT_EQ(errorReporter::takeLastShown(), "This symbol also appears in a previous library");
            EXPECT_FALSE(d.ended());
            // Typing the name finds the first library's part.
            d.setItemText(chooserid::partName, "x");
            // c.slb was the library last chosen, yet "x" gives index 0, ignoring case: a typed
            // name is looked up along the whole list, not just in the chosen library.
            d.command(dlgid::ok);
        });
        EXPECT_EQ(browser.run(), 1);
        EXPECT_EQ(parts, (std::vector<std::string>{"(X)", "Z1", "Z2"}));
        EXPECT_EQ(request.libraryIndex, 0);
        ASSERT_NE(request.found, nullptr);
        // Both parts are named X, so only the description tells them apart: "first x" is from
        // a.slb, "third x" from c.slb.
        EXPECT_EQ(request.found->description, "first x");
    }
    {
        // A name no library holds: the first row beginning with it, in the first library.
        chooserRun run;
        libraryBrowseRequest request;
        request.libraries = &symbolLibraryManager();
        request.partName = "Q";
        mgrGetp browser(request);
        run.host.push([&](dialog& d) {
            // The request asked for "Q", with which no part name begins, so the field shows "X",
            // the first library's only part.
            EXPECT_EQ(d.getItemText(chooserid::partName), "X");
            d.setItemText(chooserid::partName, "z");
            // "z" begins Z1 and Z2 in c.slb but is the whole name of neither. A beginning is not
            // enough for OK, which ends with 2.
            d.command(chooserid::partName, notifycode::change);
            d.command(dlgid::ok);
        });
        EXPECT_EQ(browser.run(), 2) << "Z is in no library";
        EXPECT_EQ(errorReporter::takeLastShown(), "Part not found");
    }
    {
        chooserRun run;
        genericLibList none;
        libraryBrowseRequest request;
        request.libraries = &none;
        mgrGetp browser(request);
        // The script only looks at the button and gives no command, so the value run() returns is
        // not checked.
        run.host.push([&](dialog& d) { EXPECT_FALSE(d.isItemEnabled(dlgid::ok)); });
        browser.run();
    }
}

TEST(partChoosersTest, RecentPartsNewestFirstPlacedAfterOkOrBrowse) {
    // One vector serves all three blocks, so its size stays 1 after the first block when the later
    // ones place nothing.
    std::vector<std::string> placed;
    const auto place = [&](const std::string& name) { placed.push_back(name); };
    {
        chooserRun run;
        // The names go in oldest first and are listed in reverse, which makes "LM358" row 0 and
        // the text the dialog starts with.
        mgrMRUPart recent({"R", "C", "LM358"}, place);
        run.host.push([&](dialog& d) {
            EXPECT_EQ(listTexts(d, chooserid::recentCombo), (std::vector<std::string>{"LM358", "C", "R"}));
            EXPECT_EQ(d.getItemText(chooserid::recentCombo), "LM358");
            // OK takes the selected row even though no selection notification is sent here.
            d.listSelect(chooserid::recentCombo, 1);
            d.command(dlgid::ok);
        });
        EXPECT_EQ(recent.runAndPlace(), 1);
        EXPECT_EQ(placed, (std::vector<std::string>{"C"}));
    }
    {
        chooserRun run;
        mgrMRUPart recent({}, place);
        run.host.push([&](dialog& d) {
            EXPECT_EQ(d.listCount(chooserid::recentCombo), 0);
            d.command(dlgid::ok);
        });
        // The result alone does not tell whether a part was placed: OK without a name returns 1 as
        // well.
        EXPECT_EQ(recent.runAndPlace(), 1);
        EXPECT_EQ(placed.size(), 1u) << "an empty text places nothing";
    }
    {
        chooserRun run;
        mgrMRUPart recent({"R"}, place);
        // Browse ends the dialog with a result of its own, so the caller can tell it from OK and
        // place nothing.
        run.host.push([&](dialog& d) { d.command(chooserid::browse); });
        EXPECT_EQ(recent.runAndPlace(), choosermsg::browseResult);
        EXPECT_EQ(placed.size(), 1u);
    }
}

} // namespace
} // namespace capture

#include "capture/part_editor/sym_editor.h"
#include "capture/part_editor/sym_host.h"

namespace capture {
namespace {

// The part editor's Get Part chooses in "Get" over the editor's library and opens that part;
// Cancel keeps the part being edited.
TEST(partChoosersTest, ThePartEditorsGetPartOpensThePartChosen) {
    tsn::test::TempDir dir;
    const auto file = dir.path() / "g.slb";
    tsn::test::writeFile(file, libtest::libraryText({{"C", symbolBody("C", "c")}, {"D", symbolBody("D", "d")}}));
    // Declared before the editor that is given it, so it is destroyed after the editor.
    headlessSymHost editorHost;
    symEditor editor(editorHost);
    ASSERT_EQ(editor.open(file.string(), "C"), 0);
    // partDialogRunner gives access to a shared slot, which installPartChoosers fills anew. The
    // copy kept here is put back at the end, so later tests find the earlier runner.
    const auto was = partDialogRunner(symcmd::getPart);
    installPartChoosers();
    {
        chooserRun run;
        run.host.push([&](dialog& d) {
            EXPECT_EQ(listTexts(d, chooserid::partList), (std::vector<std::string>{"C", "D"}));
            d.listSelect(chooserid::partList, 1);
            d.command(chooserid::partList, notifycode::selectionChange);
            d.command(dlgid::ok);
        });
        EXPECT_EQ(editor.runCommand(symcmd::getPart), 0);
        EXPECT_EQ(run.host.shown, std::vector<std::string>{"Get"});
    }
    EXPECT_EQ(editor.state.symbolName(), "D");
    {
        chooserRun run;
        // D is the edited part by now, so an editor that fell back to C, the part it first opened,
        // would be noticed too.
        run.host.push([](dialog& d) { d.command(dlgid::cancel); });
        EXPECT_NE(editor.runCommand(symcmd::getPart), 0);
    }
    EXPECT_EQ(editor.state.symbolName(), "D") << "Cancel keeps the part";
    partDialogRunner(symcmd::getPart) = was;
}

} // namespace
} // namespace capture
