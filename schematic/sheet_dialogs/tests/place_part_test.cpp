// Place Part through the scripted host: the libraries and names it lists, the filters and the
// Apply rule, the preview (description, footprints from the package library beside the
// symbols), the library chosen in an earlier run searched again, the four modes' texts and
// results, and a part that cannot be read.
#include "capture/panes/parts_pane.h"
#include "capture/sheet_dialogs/place_part.h"
#include "capture/symdef.h"
#include "capture/wizards/part_wiz_pins.h"

#include "library_fixture.h"
#include "pane_host.h"
#include "panes_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace capture {
namespace {

using panestest::openLibraries;
using panestest::symbolBody;

// The items of a list control, in display order. A control id the dialog doesn't have gives an
// empty list too, so comparing with an empty list cannot tell the two apart.
std::vector<std::string> rowsOf(const dialog& d, int id) {
    const controlState* c = const_cast<dialog&>(d).controls().find(id);
    return c ? c->items : std::vector<std::string>{};
}

// A folder with discrete.slb (R, C) and the example's preamp.slb/.plb beside it.
struct placeFixture {
    // Tests declare this before their openLibraries object, so that the folder is destroyed after
    // it.
    placeFixture() {
        tsn::test::writeFile(dir.path() / "discrete.slb",
                             libtest::libraryText({{"RX", symbolBody("RX", "Resistor array")},
                                                   {"CX", symbolBody("CX", "Capacitor array")}}));
        // The .plb has to sit beside the .slb of the same name: LM358's footprints are expected
        // from it, while discrete.slb has none and shows "Not defined".
        for (const char* f : {"preamp.slb", "preamp.plb"})
            std::filesystem::copy_file(tsn::test::projectDir() / "examples/preamp" / f, dir.path() / f);
        // The remembered library is static and outlives each dialog. Left over from an earlier
        // test, it would make the next dialog search that one library instead of all of them.
        CPlacePartDlg::lastPlacePartLibrary().clear();
    }
    tsn::test::TempDir dir;
};

// Runs the dialog with the script, letting each search end before the script goes on.
int runPlace(CPlacePartDlg& dlg, const std::function<void(CPlacePartDlg&)>& script) {
    // The host lives on this stack frame, so the previous one is put back before returning. A
    // script that neither presses OK nor Cancel is fine: the run still returns, and the caller can
    // look at the dialog's members afterwards.
    scriptedDialogHost host;
    dialogHost* was = setDialogHost(&host);
    host.push([&](dialog& d) {
        // The cast holds because the one script queued here is taken by `dlg`, the dialog run
        // below.
        auto& p = static_cast<CPlacePartDlg&>(d);
        p.finishSearch();
        script(p);
    });
    const int r = dlg.run();
    setDialogHost(was);
    return r;
}

// Gives the first row with that name, or -1. When two open libraries hold the same part name, the
// row of the one listed earlier wins, so a test that wants the other must narrow the list to its
// library first.
int rowOf(const dialog& d, const std::string& name) {
    const auto rows = rowsOf(d, placeid::parts);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == name)
            return static_cast<int>(i);
    return -1;
}

// Selects the row and then sends the notification, as a user's click would. The dialog reads the
// part and updates its preview in answer to the notification, so both steps are needed.
void pick(CPlacePartDlg& d, const std::string& name) {
    d.listSelect(placeid::parts, rowOf(d, name));
    d.command(placeid::parts, notifycode::selectionChange);
}

TEST(placePartTest, ListsEveryLibraryAndPartAndHandsBackThePreviewedOne) {
    placeFixture f;
    openLibraries open({f.dir.path() / "discrete.slb", f.dir.path() / "preamp.slb"});
    CPlacePartDlg dlg;
    const int r = runPlace(dlg, [&](CPlacePartDlg& d) {
        EXPECT_EQ(d.title(), "Add Part From Library");
        EXPECT_EQ(rowsOf(d, placeid::library), (std::vector<std::string>{"All Parts", "discrete", "preamp"}));
        EXPECT_EQ(d.listSelection(placeid::library), 0);
        // Looks for a few names from both libraries instead of comparing the full list, so the
        // test doesn't depend on what else the example library holds.
        const auto parts = rowsOf(d, placeid::parts);
        for (const char* name : {"RX", "CX", "R", "C", "74LS00", "7400", "LM358"})
            EXPECT_NE(std::find(parts.begin(), parts.end(), name), parts.end()) << name;
        EXPECT_FALSE(d.isItemEnabled(dlgid::ok)) << "nothing previewed yet";
        EXPECT_FALSE(d.isItemVisible(placeid::placeAndClose));
        EXPECT_FALSE(d.isItemEnabled(placeid::apply)) << "Part Name checked, empty pattern";

        // CX comes before LM358 so that the preview is seen to change: the description and the
        // footprint must both be replaced when the second part is picked.
        pick(d, "CX");
        EXPECT_EQ(d.getItemText(placeid::description), "Capacitor array");
        EXPECT_EQ(d.getItemText(placeid::footprint), "Not defined") << "discrete has no package library";
        pick(d, "LM358");
        EXPECT_EQ(d.getItemText(placeid::description), "Dual operational amplifier");
        EXPECT_EQ(d.getItemText(placeid::footprint), "DIP8, SO8");
        EXPECT_TRUE(d.isItemEnabled(dlgid::ok));
        const auto* drawing = dynamic_cast<CSymbolPreview*>(d.modelOf(placeid::preview));
        // A fatal assertion in a script leaves just the script, not the test. The OK below is then
        // skipped and the checks after the run fail as well.
        ASSERT_NE(drawing, nullptr) << "the preview control draws the part";
        ASSERT_NE(drawing->definition(), nullptr);
        EXPECT_STREQ(drawing->definition()->name(), "LM358");
        d.command(dlgid::ok);
    });
    EXPECT_EQ(r, dlgid::ok);
    EXPECT_EQ(dlg.partName, "LM358");
    EXPECT_EQ(dlg.libraryName, "preamp");
    // Stays false because the dialog was closed with OK; the button that sets it is hidden in this
    // mode.
    EXPECT_FALSE(dlg.placeRequested);
}

TEST(placePartTest, FiltersAndTheApplyRule) {
    placeFixture f;
    openLibraries open({f.dir.path() / "discrete.slb", f.dir.path() / "preamp.slb"});
    // One filter setting and what must follow from it. `listed` is compared exactly, order
    // included, and is not looked at when Apply stays disabled.
    struct row {
        const char* id;
        int radio;
        const char* pattern;
        const char* expression;
        bool applyEnabled;
        std::vector<std::string> listed; // after Apply (when enabled)
    };
    // The first case fills in an expression although the name filter is chosen, which shows that
    // the text of the unused field doesn't enable Apply. In "both must hold", R* lets RX through
    // and drops CX, although "array" occurs in both descriptions.
    const row cases[] = {
        {"name, empty", placeid::byName, "", "array", false, {}},
        {"name pattern", placeid::byName, "?X", "", true, {"RX", "CX"}},
        {"name, case ignored", placeid::byName, "lm*", "", true, {"LM358"}},
        {"description word", placeid::byDescription, "", "amplifier", true, {"LM358"}},
        {"description, empty", placeid::byDescription, "LM*", "", false, {}},
        {"both, one text enough", placeid::byBoth, "", "array", true, {"RX", "CX"}},
        {"both, both must hold", placeid::byBoth, "R*", "array", true, {"RX"}},
        {"nothing matches", placeid::byName, "ZZZ*", "", true, {}},
    };
    for (const row& c : cases) {
        SCOPED_TRACE(c.id);
        CPlacePartDlg dlg;
        runPlace(dlg, [&](CPlacePartDlg& d) {
            // Picks a part first so that there is a preview, and OK is enabled, before Apply is
            // pressed. Without it the check that Apply drops the preview would hold from the
            // start.
            pick(d, "RX");
            d.command(c.radio);
            d.setItemText(placeid::namePattern, c.pattern);
            d.command(placeid::namePattern, notifycode::change);
            d.setItemText(placeid::expression, c.expression);
            d.command(placeid::expression, notifycode::change);
            // Each text field is enabled unless the radio button chosen leaves it out; byBoth
            // enables the two together.
            EXPECT_EQ(d.isItemEnabled(placeid::namePattern), c.radio != placeid::byDescription);
            EXPECT_EQ(d.isItemEnabled(placeid::expression), c.radio != placeid::byName);
            ASSERT_EQ(d.isItemEnabled(placeid::apply), c.applyEnabled);
            // Returns from the script alone; the loop goes on with the next case.
            if (!c.applyEnabled)
                return;
            d.command(placeid::apply);
            // Checked before finishSearch on purpose: the preview must go as soon as Apply is
            // pressed, not when the results arrive.
            EXPECT_FALSE(d.isItemEnabled(dlgid::ok)) << "Apply drops the preview";
            EXPECT_EQ(d.getItemText(placeid::footprint), "Not defined");
            d.finishSearch();
            EXPECT_EQ(rowsOf(d, placeid::parts), c.listed);
        });
    }
}

TEST(placePartTest, TheLibraryChosenEarlierIsSearchedAloneNextTime) {
    placeFixture f;
    openLibraries open({f.dir.path() / "discrete.slb", f.dir.path() / "preamp.slb"});
    {
        CPlacePartDlg first;
        runPlace(first, [&](CPlacePartDlg& d) {
            // Row 0 is "All Parts", so row 1 is discrete, the first open library. The change of
            // selection starts a new search, which has to end before the rows are read.
            d.listSelect(placeid::library, 1);
            d.command(placeid::library, notifycode::selectionChange);
            d.finishSearch();
            EXPECT_EQ(rowsOf(d, placeid::parts), (std::vector<std::string>{"RX", "CX"}));
        });
    }
    EXPECT_EQ(CPlacePartDlg::lastPlacePartLibrary(), "discrete") << "kept even though the run was cancelled";
    CPlacePartDlg second;
    // The constructor already takes over the remembered name and holds it as pending. Once the
    // list is filled and the library selected, it is cleared, as the check inside the run shows.
    EXPECT_EQ(second.pendingLibrary(), "discrete");
    runPlace(second, [&](CPlacePartDlg& d) {
        EXPECT_EQ(d.listSelection(placeid::library), 1);
        EXPECT_EQ(rowsOf(d, placeid::parts), (std::vector<std::string>{"RX", "CX"}));
        EXPECT_TRUE(d.pendingLibrary().empty());
        EXPECT_EQ(d.controls().at(placeid::progress).position, 0) << "the bar falls back at the end";
    });

    // A remembered library that is no longer open is dropped: every library stays listed.
    CPlacePartDlg::lastPlacePartLibrary() = "gone";
    CPlacePartDlg third;
    runPlace(third, [&](CPlacePartDlg& d) {
        EXPECT_EQ(d.listSelection(placeid::library), 0);
        // discrete alone would give exactly two rows, RX and CX, so more than two means that
        // preamp was searched as well.
        EXPECT_GT(rowsOf(d, placeid::parts).size(), 2u);
    });
}

TEST(placePartTest, ModesSetTheirTextsAndFindCanAlsoPlace) {
    placeFixture f;
    openLibraries open({f.dir.path() / "discrete.slb"});
    struct row {
        placePartMode mode;
        const char* caption;
        const char* ok;
        bool placeButton;
    };
    // The place button is visible in find mode alone; in the other three modes OK is the one way
    // to take a part.
    const row cases[] = {
        {placePartMode::place, "Add Part From Library", "Place Part", false},
        {placePartMode::import, "Import Symbol", "Import", false},
        {placePartMode::find, "Search for a specific Part based on certain criteria", "OK", true},
        {placePartMode::use, "Use Part From Library", "Use Part", false},
    };
    for (const row& c : cases) {
        SCOPED_TRACE(c.caption);
        CPlacePartDlg dlg(c.mode);
        runPlace(dlg, [&](CPlacePartDlg& d) {
            EXPECT_EQ(d.title(), c.caption);
            EXPECT_EQ(d.getItemText(dlgid::ok), c.ok);
            EXPECT_EQ(d.isItemVisible(placeid::placeAndClose), c.placeButton);
        });
    }
    // Both buttons are tried twice: once with nothing previewed, which must leave the dialog open,
    // and once after a pick, which must end it.
    for (const int button : {placeid::placeAndClose, int(dlgid::ok)}) {
        CPlacePartDlg dlg(placePartMode::find);
        const int r = runPlace(dlg, [&](CPlacePartDlg& d) {
            d.command(button);
            EXPECT_FALSE(d.ended()) << "nothing previewed: no answer";
            pick(d, "RX");
            d.command(button);
        });
        EXPECT_EQ(r, dlgid::ok);
        EXPECT_EQ(dlg.partName, "RX");
        EXPECT_EQ(dlg.libraryName, "discrete");
        // The two buttons return the same result and the same part, so placeRequested is how a
        // caller learns which one was pressed.
        EXPECT_EQ(dlg.placeRequested, button == placeid::placeAndClose);
    }
}

// Import mode hands back the symbol of the library it was listed from, though an earlier
// library holds a part of that name too; Cancel hands back nothing. The Part Wizard's Import
// Part asks the same dialog once the program installs it.
TEST(placePartTest, ImportTakesThePartFromTheLibraryItWasListedFrom) {
    placeFixture f;
    // Holds an RX like discrete.slb but with another description, and that description tells below
    // which library the part came from.
    tsn::test::writeFile(f.dir.path() / "arrays.slb",
                         libtest::libraryText({{"RX", symbolBody("RX", "Thin film array")}}));
    openLibraries open({f.dir.path() / "discrete.slb", f.dir.path() / "arrays.slb"});
    // chooseImportedPart creates and runs the dialog itself, so runPlace, which needs a dialog
    // made by the caller, cannot be used. This does the same work around that call.
    const auto choose = [](const std::function<void(CPlacePartDlg&)>& script) {
        scriptedDialogHost host;
        dialogHost* was = setDialogHost(&host);
        host.push([&](dialog& d) {
            auto& p = static_cast<CPlacePartDlg&>(d);
            p.finishSearch();
            EXPECT_EQ(p.title(), "Import Symbol");
            script(p);
        });
        const importedPart chosen = chooseImportedPart();
        setDialogHost(was);
        return chosen;
    };
    const auto fromArrays = [](CPlacePartDlg& d) {
        // Row 2 is arrays, after "All Parts" and discrete. Narrowing the list first matters,
        // because with all parts listed pick would take the RX of discrete, the earlier row.
        d.listSelect(placeid::library, 2);
        d.command(placeid::library, notifycode::selectionChange);
        d.finishSearch();
        pick(d, "RX");
        d.command(dlgid::ok);
    };
    importedPart chosen = choose(fromArrays);
    ASSERT_NE(chosen.definition, nullptr);
    EXPECT_EQ(chosen.name, "RX");
    EXPECT_EQ(chosen.definition->description, "Thin film array");
    ASSERT_TRUE(chosen.library);
    EXPECT_EQ(chosen.library->getFileName(), "arrays.slb");

    // CX is previewed when Cancel is pressed, so the empty result shows that a preview alone is no
    // answer.
    chosen = choose([](CPlacePartDlg& d) {
        pick(d, "CX");
        d.command(dlgid::cancel);
    });
    EXPECT_EQ(chosen.definition, nullptr);
    EXPECT_TRUE(chosen.name.empty());

    // Emptied first, so that the assertion after the install can hold only if the install set it.
    partWizardImportChooser() = nullptr;
    installImportPartChooser();
    ASSERT_TRUE(partWizardImportChooser());
    scriptedDialogHost host;
    dialogHost* was = setDialogHost(&host);
    host.push([&](dialog& d) {
        static_cast<CPlacePartDlg&>(d).finishSearch();
        fromArrays(static_cast<CPlacePartDlg&>(d));
    });
    // The first pair of parentheses fetches the installed chooser, the second runs it, and that
    // opens the dialog which takes the script pushed above.
    const symdef* forWizard = partWizardImportChooser()();
    setDialogHost(was);
    // The chooser is a global, so it is emptied before the assertions, which may leave the test
    // early.
    partWizardImportChooser() = nullptr;
    ASSERT_NE(forWizard, nullptr);
    EXPECT_EQ(forWizard->description, "Thin film array");
}

TEST(placePartTest, APartThatCannotBeReadLeavesNoAnswer) {
    placeFixture f;
    // The index names a part whose body is cut off in the file.
    // The index names a part whose text is no definition.
    const std::string broken = libtest::libraryText({{"GHOST", "*symbol GHOST\n@pins\np broken line\n"}});
    tsn::test::writeFile(f.dir.path() / "broken.slb", broken);
    openLibraries open({f.dir.path() / "discrete.slb", f.dir.path() / "broken.slb"});
    CPlacePartDlg dlg;
    runPlace(dlg, [&](CPlacePartDlg& d) {
        // RX is picked first so that OK is enabled and a part name is set. Both must then be
        // undone when GHOST fails to read; otherwise OK would hand back RX while GHOST is the row
        // selected.
        pick(d, "RX");
        ASSERT_TRUE(d.isItemEnabled(dlgid::ok));
        const int ghost = rowOf(d, "GHOST");
        ASSERT_GE(ghost, 0) << "listed from the index";
        d.listSelect(placeid::parts, ghost);
        d.command(placeid::parts, notifycode::selectionChange);
        EXPECT_FALSE(d.isItemEnabled(dlgid::ok));
        EXPECT_TRUE(d.partName.empty());
        // Sends the command although the button is disabled: the dialog itself must refuse to end
        // without a part.
        d.command(dlgid::ok);
        EXPECT_FALSE(d.ended());
    });
    EXPECT_TRUE(dlg.partName.empty());
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// Find Part in the Parts pane opens the dialog in its find mode; the pane then shows the
// library and part chosen, and Place Part hands that part to the placing tool.
TEST(placePartTest, FindPartInThePartsPaneShowsAndPlacesThePartChosen) {
    placeFixture f;
    openLibraries open({f.dir.path() / "discrete.slb", f.dir.path() / "preamp.slb"});
    test::paneHost host;
    partsPaneModel pane(host);
    // The pane fills its lists by searches whose messages the host records, so they are pumped
    // before the pane is used.
    pane.reloadWithPending(true);
    host.pump(pane);
    // Keeps a copy of the installed function, not a reference, because the lines below overwrite
    // the global. It is put back at the end.
    const auto was = findPartDialog();
    findPartDialog() = nullptr;
    EXPECT_FALSE(pane.commandEnabled(partscmd::findPart)) << "no dialog installed";
    installFindPartDialog();
    ASSERT_TRUE(pane.commandEnabled(partscmd::findPart));

    // OK comes first and the placing button second. Both rounds must leave the pane on the same
    // part, and they differ in what reaches host.placed.
    for (const int button : {int(dlgid::ok), placeid::placeAndClose}) {
        SCOPED_TRACE(button);
        scriptedDialogHost dialogs;
        dialogHost* old = setDialogHost(&dialogs);
        dialogs.push([&](dialog& d) {
            auto& p = static_cast<CPlacePartDlg&>(d);
            p.finishSearch();
            EXPECT_TRUE(d.isItemVisible(placeid::placeAndClose));
            pick(p, "LM358");
            d.command(button);
        });
        EXPECT_TRUE(pane.runCommand(partscmd::findPart));
        setDialogHost(old);
        // The choice makes the pane search again. Its selection and description are read once
        // those messages have been delivered.
        host.pump(pane);
        EXPECT_EQ(pane.selectedLibraryName(), "preamp");
        ASSERT_GE(pane.selectedPart(), 0);
        EXPECT_EQ(pane.partText(pane.selectedPart()), "LM358");
        EXPECT_EQ(pane.description(), "Dual operational amplifier");
    }
    // Two rounds but one entry: the round closed with OK showed the part in the pane and placed
    // nothing.
    EXPECT_EQ(host.placed, std::vector<std::string>{"preamp:LM358"}) << "only Place Part places";
    findPartDialog() = was;
}

} // namespace
} // namespace capture

#include "capture/sheet_dialogs/copy_part.h"
#include "platform/message_box.h"
#include "platform/paths.h"

namespace capture {
namespace {

// Copy Part: the open libraries offered with the source's selected; a name the target library
// answers to in any letter case is asked about (Cancel keeps the dialog), a new one is not.
TEST(copyPartTest, TheTargetLibraryAndTheOverrideQuestion) {
    placeFixture f;
    openLibraries open({f.dir.path() / "discrete.slb", f.dir.path() / "preamp.slb"});
    std::vector<std::string> asked;
    // Handed out one per question, in this order. When they run out the sink answers Ok, so an
    // unexpected extra question doesn't block the run but shows up in the count of `asked`.
    std::vector<platform::MbResult> answers{platform::MbResult::Cancel, platform::MbResult::Ok};
    const platform::MessageBoxSink was =
        platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
            asked.push_back(r.text);
            const platform::MbResult a = answers.empty() ? platform::MbResult::Ok : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return a;
        });
    scriptedDialogHost host;
    dialogHost* old = setDialogHost(&host);

    // The source is given by its file name with the extension, while the list shows "preamp"
    // without it; the dialog has to match the two to select row 1.
    CCopyPartDlg dlg("preamp.slb", "LM358_1");
    bool stayed = false;
    host.push([&](dialog& d) {
        EXPECT_EQ(rowsOf(d, copypartid::library), (std::vector<std::string>{"discrete", "preamp"}));
        EXPECT_EQ(d.listSelection(copypartid::library), 1);
        EXPECT_EQ(d.getItemText(copypartid::name), "LM358_1");
        // The library holds LM358 in capitals, so the question is asked only if the comparison
        // ignores case. The name handed back keeps the case typed.
        d.setItemText(copypartid::name, "lm358");
        d.command(dlgid::ok); // answered Cancel
        stayed = !d.ended();
        d.command(dlgid::ok); // answered OK
    });
    EXPECT_EQ(dlg.run(), dlgid::ok);
    EXPECT_TRUE(stayed);
    // One question for each OK: the Cancel given to the first is not remembered, and the second OK
    // asks again.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0],
              "A part with the same name exists in the selected library. Do you wish to override the part?");
    EXPECT_EQ(dlg.partName, "lm358");
    EXPECT_EQ(dlg.libraryFile, "preamp.slb");
    EXPECT_NE(dlg.libraryPath.find("preamp.slb"), std::string::npos);

    // A new name asks nothing; a source library that is not open leaves no library chosen.
    CCopyPartDlg fresh("gone.slb", "NEWPART");
    // With no library selected, OK still ends the dialog and asks nothing. The empty libraryFile
    // is what the caller has to check.
    host.push([](dialog& d) {
        EXPECT_EQ(d.listSelection(copypartid::library), -1);
        d.command(dlgid::ok);
    });
    EXPECT_EQ(fresh.run(), dlgid::ok);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_TRUE(fresh.libraryFile.empty()) << "the caller makes no copy";
    setDialogHost(old);
    platform::setMessageBoxSink(was);
}

// Two libraries of one file name in two folders are both listed under it, the source's name
// selects the last of them, and the entry chosen decides which file is the target (and which
// one the override question looks in).
TEST(copyPartTest, TheEntryChosenDecidesTheTargetAmongLibrariesOfOneName) {
    tsn::test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "a");
    std::filesystem::create_directories(dir.path() / "b");
    tsn::test::writeFile(dir.path() / "a/shared.slb", libtest::libraryText({{"RX", symbolBody("RX", "Resistor array")}}));
    tsn::test::writeFile(dir.path() / "b/shared.slb", libtest::libraryText({{"CX", symbolBody("CX", "Capacitor array")}}));
    openLibraries open({dir.path() / "a/shared.slb", dir.path() / "b/shared.slb"});
    int asked = 0;
    const platform::MessageBoxSink was = platform::setMessageBoxSink([&](const platform::MessageBoxRequest&) {
        ++asked;
        return platform::MbResult::Ok;
    });
    scriptedDialogHost host;
    dialogHost* old = setDialogHost(&host);
    struct choice {
        int entry;
        const char* name;
        const char* path; // the target's path ends so
        int questions;
    };
    // The name typed is "cx" in both rounds. Entry 0 is a/shared.slb, which holds only RX, so
    // nothing is asked; entry 1 is b/shared.slb, which holds CX, so there is one question. A
    // lookup by file name alone could not tell them apart.
    for (const choice& c : {choice{0, "cx", "a/shared.slb", 0}, choice{1, "cx", "b/shared.slb", 1}}) {
        SCOPED_TRACE(c.path);
        asked = 0;
        CCopyPartDlg dlg("shared.slb", "RX_1");
        host.push([&](dialog& d) {
            EXPECT_EQ(rowsOf(d, copypartid::library), (std::vector<std::string>{"shared", "shared"}));
            EXPECT_EQ(d.listSelection(copypartid::library), 1) << "the last of the source's name";
            d.listSelect(copypartid::library, c.entry);
            d.setItemText(copypartid::name, c.name);
            d.command(dlgid::ok);
        });
        EXPECT_EQ(dlg.run(), dlgid::ok);
        // Compared relative to the temporary folder and with forward slashes, so the expected text
        // is the same on every platform.
        EXPECT_EQ(platform::toNativePath(dlg.libraryPath).lexically_relative(dir.path()).generic_string(), c.path)
            << dlg.libraryPath;
        EXPECT_EQ(asked, c.questions);
    }
    setDialogHost(old);
    platform::setMessageBoxSink(was);
}

} // namespace
} // namespace capture

#include "capture/panes/part_choosers.h"
#include "capture/sheet_dialogs/editor_part_choice.h"

namespace capture {
namespace {

// Get New Part chooses through Place Part, Mark Advanced through the Library Browser with
// markers only; any other chooser is left to its caller.
TEST(editorPartChoiceTest, GetNewPartAndMarkAdvancedOpenTheirDialogs) {
    placeFixture f;
    std::string marker = symbolBody("VPROBE", "Voltage marker");
    // Turns the ordinary symbol into a marker by changing its type letter from p to e; 7 is the
    // length of "@type p". If symbolBody stopped writing that text, find would give npos and
    // replace would throw.
    marker.replace(marker.find("@type p"), 7, "@type e");
    tsn::test::writeFile(f.dir.path() / "markers.slb", libtest::libraryText({{"VPROBE", marker}}));
    openLibraries open({f.dir.path() / "discrete.slb", f.dir.path() / "preamp.slb"});
    // Markers come from the marker libraries, never among the configured ones.
    ASSERT_EQ(markerLibraries().insertByName((f.dir.path() / "markers.slb").string().c_str(), false, true, nullptr), 0);
    // Empties the global marker libraries even when an assertion leaves the test early. Declared
    // after the fixture, it runs before the temporary folder is destroyed.
    struct markersGone {
        ~markersGone() { markerLibraries().deleteAllLibraries(); }
    } gone;
    scriptedDialogHost host;
    dialogHost* old = setDialogHost(&host);
    host.push([&](dialog& d) {
        auto& p = static_cast<CPlacePartDlg&>(d);
        p.finishSearch();
        EXPECT_EQ(d.title(), "Add Part From Library");
        pick(p, "LM358");
        d.command(dlgid::ok);
    });
    // The result has three forms: a name for a part chosen, an empty string for a dialog
    // cancelled, and nullopt for a caption this chooser doesn't handle.
    EXPECT_EQ(chooseEditorPart("Place Part", {}, ""), std::optional<std::string>("LM358"));
    host.push([&](dialog& d) {
        static_cast<CPlacePartDlg&>(d).finishSearch();
        d.command(dlgid::cancel);
    });
    // LM358 is passed in as the current name, yet cancelling gives an empty string and not that
    // name.
    EXPECT_EQ(chooseEditorPart("Place Part", {}, "LM358"), std::optional<std::string>("")) << "cancelled";

    host.push([&](dialog& d) {
        EXPECT_EQ(d.title(), "Mark Advanced...");
        auto& browser = static_cast<mgrGetp&>(d);
        for (const std::string& listed : browser.listed())
            EXPECT_EQ(listed, "VPROBE") << "markers only";
        EXPECT_EQ(d.getItemText(chooserid::partName), "VPROBE") << "the proposed name";
        d.command(dlgid::ok);
    });
    EXPECT_EQ(chooseEditorPart("Mark Advanced...", {"VPROBE"}, ""), std::optional<std::string>("VPROBE"))
        << "the design's first marker proposed";
    // No script is pushed for this call because no dialog may open; the list of dialogs shown at
    // the end confirms it.
    EXPECT_EQ(chooseEditorPart("Replace", {}, "R"), std::nullopt);
    // A marker's name typed is found in the marker library.
    host.push([&](dialog& d) {
        d.setItemText(chooserid::partName, "VPROBE");
        d.command(dlgid::ok);
    });
    // The list of the design's markers is empty here, so the name can only come from what the
    // script typed.
    EXPECT_EQ(chooseEditorPart("Mark Advanced...", {}, ""), std::optional<std::string>("VPROBE"));
    // Four dialogs for five calls. The host records the last two as "Library Browser", although
    // the title read inside the script was "Mark Advanced...".
    EXPECT_EQ(host.shown, (std::vector<std::string>{"Add Part From Library", "Add Part From Library",
                                                    "Library Browser", "Library Browser"}));
    setDialogHost(old);
}

} // namespace
} // namespace capture

#include "capture/app_options/options_dialog.h"

namespace capture {
namespace {

// The Drawing page's Browse chooses the title block symbol through Place Part.
TEST(editorPartChoiceTest, TheTitleBlockBrowseChoosesThroughPlacePart) {
    placeFixture f;
    openLibraries open({f.dir.path() / "discrete.slb", f.dir.path() / "preamp.slb"});
    // The chooser is a global shared with other tests. It is saved here, emptied to try the case
    // with none installed, and put back at the end.
    const auto was = titleBlockSymbolChooser();
    optionsHost host;
    titleBlockSymbolChooser() = nullptr;
    EXPECT_EQ(host.chooseTitleBlockSymbol(), "") << "nothing installed: nothing chosen";
    installTitleBlockChooser();
    scriptedDialogHost dialogs;
    dialogHost* old = setDialogHost(&dialogs);
    dialogs.push([&](dialog& d) {
        auto& p = static_cast<CPlacePartDlg&>(d);
        p.finishSearch();
        pick(p, "CX");
        d.command(dlgid::ok);
    });
    EXPECT_EQ(host.chooseTitleBlockSymbol(), "CX");
    dialogs.push([&](dialog& d) {
        static_cast<CPlacePartDlg&>(d).finishSearch();
        d.command(dlgid::cancel);
    });
    // Cancel gives the same empty string as having no chooser installed, so the caller of
    // chooseTitleBlockSymbol cannot tell the two apart.
    EXPECT_EQ(host.chooseTitleBlockSymbol(), "");
    setDialogHost(old);
    titleBlockSymbolChooser() = was;
}

} // namespace
} // namespace capture
