// The package definition dialog run headless over a copy of the preamp libraries: the list,
// New, rename, the pages' assignments, Apply and Close writing the library, derivatives, and
// the refusals of bad input with nothing written.

#include "capture/index_entry.h"
#include "capture/lib_messages.h"
#include "capture/symdef.h"
#include "capture/package_defs/pkg_def_messages.h"
#include "pkg_def_dialog_fixture.h"
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

using pkgtest::dialogBench;
using Names = std::vector<std::string>;
using platform::MbResult;

// Derivatives carry a nonzero data value and get a star, so one list comparison checks names,
// order and kind.
Names listed(const CPackageDefinitionDlg& d) {
    Names out;
    for (const pkgListItem& i : d.list)
        out.push_back(i.text + (i.data ? "*" : ""));
    return out;
}

// The row of the pin assignment grid that shows the pad's pin.
int pinRow(const CPackageDefinitionDlg& d, const std::string& number) {
    // Rows move when the grid is sorted and leave it when a pin becomes shared, so a row is looked
    // up just before each use. Numbers are compared as text, and -1 means the pad is not in the
    // grid.
    const auto& rows = d.pinsPage.pinRows;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i]->number == number)
            return static_cast<int>(i);
    return -1;
}

// A new package named as given with DIP8 assigned.
void newPackageOnDip8(dialogBench& b, const std::string& name) {
    CPackageDefinitionDlg& d = *b.dialog;
    d.newPackage();
    // New appends its row to the list, so the last index is the one being named. A failed ASSERT
    // here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(d.endLabelEdit(static_cast<int>(d.list.size() - 1), name));
    d.footprintsPage.availableSelected = {b.availableOf("DIP8")};
    d.footprintsPage.assign();
    ASSERT_EQ(d.footprintsPage.assigned, Names{"DIP8"});
}

TEST(PackageDefinitionDialog, ListsThePackagesOfThePartsLibraryAndOffersBases) {
    pkgtest::boxRecorder boxes;
    dialogBench b;
    b.open("LM358");
    CPackageDefinitionDlg& d = *b.dialog;
    EXPECT_EQ(d.title, "Package Definition (preamp.plb)");
    EXPECT_EQ(d.currentName(), "LM358");
    EXPECT_EQ(listed(d), (Names{"7400", "74HC00", "74LS00", "C", "LM358", "R"}))
        << "aliases too, derivatives not";
    EXPECT_EQ(d.listSelection, b.itemOf("LM358"));
    EXPECT_EQ(d.derivativeChoices, (Names{"None", "7400", "74HC00", "74LS00", "C", "R"}));
    EXPECT_EQ(d.footprintsPage.assigned, (Names{"DIP8", "SO8"}));
    EXPECT_EQ(d.footprintsPage.libraryList, (Names{"<All Libraries>", "parts"}));
    EXPECT_EQ(d.gatesPage.grid,
              (std::vector<std::pair<std::string, std::string>>{{"A", "OPAMP"}, {"B", "OPAMP"}}));
    // The eight pads split into six gate pins and two shared ones; a shared pin is not in pinRows.
    EXPECT_EQ(d.pinsPage.pinRows.size(), 6u);
    EXPECT_EQ(d.pinsPage.sharedRows.size(), 2u);
    EXPECT_TRUE(d.pinsPage.enabled);
    EXPECT_FALSE(d.applyEnabled);
    EXPECT_EQ(d.footprintsPage.available.size(), 4u) << "DIP8 and SO8 are assigned already";

    d.setShowDerivatives(true);
    // The list is in order of names, so 74HCT00 comes in between 74HC00 and 74LS00 at index 2.
    EXPECT_EQ(b.itemOf("74HCT00"), 2);
    EXPECT_EQ(d.list[2].data, 1);
    EXPECT_EQ(d.derivativeChoices.size(), 6u) << "a derivative is never offered as a base";
    // The star takes the middle 0 of 7400 as well as the HC0 of 74HC00. LM358 does not match,
    // which is what ends its selection.
    d.applyFilter("74*0");
    EXPECT_EQ(listed(d), (Names{"7400", "74HC00", "74HCT00*", "74LS00"}));
    EXPECT_EQ(d.currentName(), "") << "the current package is no longer listed";
    EXPECT_FALSE(d.derivativeEnabled);
    EXPECT_FALSE(d.footprintsPage.enabled);
    d.setShowDerivatives(false);
    EXPECT_TRUE(boxes.texts.empty());

    // A part whose package is not in the library opens with nothing selected.
    b.open("VCC");
    EXPECT_EQ(b.dialog->listSelection, -1);
    EXPECT_TRUE(b.dialog->edited.name.empty());
}

// A click on a column title sorts the pin assignment: the pins by their numbers (13 before 9
// going down), the other columns by their texts; the order stays through an edit.
TEST(PackageDefinitionDialog, ThePinAssignmentSortsByTheColumnClicked) {
    dialogBench b;
    b.open("7400");
    CPackageDefinitionDlgPinsPage& pins = b.dialog->pinsPage;
    const auto numbers = [&] {
        Names out;
        for (const CPkgDefPin* p : pins.pinRows)
            out.push_back(p->number);
        return out;
    };
    // The 7400 has 14 pads; 7 and 14 are shared and so do not appear here. In order of text, 10
    // would come before 2.
    ASSERT_EQ(numbers(), (Names{"1", "2", "3", "4", "5", "6", "8", "9", "10", "11", "12", "13"}));
    pins.sortPins(0, false);
    EXPECT_EQ(numbers(), (Names{"13", "12", "11", "10", "9", "8", "6", "5", "4", "3", "2", "1"}));
    pins.sortPins(2, true);
    ASSERT_EQ(pins.gateCell(0), "A:NAND2");
    EXPECT_EQ(pins.gateCell(11), "D:NAND2");
    pins.sortPins(0, false);
    // Giving the pin the name it already has is accepted and changes no text; the descending order
    // must survive both this edit and the refresh after it.
    const std::string name = pins.nameCell(0);
    ASSERT_TRUE(pins.changeName(0, name));
    pins.refreshPins();
    EXPECT_EQ(numbers().front(), "13") << "the order stays";
    // Column -1 drops the sorting and brings back the starting order.
    pins.sortPins(-1, true);
    EXPECT_EQ(numbers().front(), "1");
    ASSERT_EQ(pins.sharedRows.size(), 2u);
    // As texts, 14 would come before 7.
    pins.sortShared(0, true);
    EXPECT_EQ(pins.sharedRows[0]->number, "7") << "the shared pins by their numbers too";
    pins.sortShared(0, false);
    EXPECT_EQ(pins.sharedRows[0]->number, "14");
}

TEST(PackageDefinitionDialog, TheFootprintFilterTakesNamesAnywhereAndCountsExactly) {
    pkgtest::boxRecorder boxes;
    dialogBench b;
    b.open("LM358");
    auto& page = b.dialog->footprintsPage;
    auto offered = [&] {
        Names out;
        for (const pkgListItem& i : page.available)
            out.push_back(i.text);
        return out;
    };
    using mode = CPackageDefinitionDlgFootprintsPage::filterBy;
    // LM358 already has DIP8 and SO8, so the six footprints leave four to offer. In count mode the
    // pattern is ignored: ip8 does not keep SOT23 out. D*8 finds DIP8N because a match may end
    // before the name does.
    struct row {
        const char* id;
        mode by;
        const char* pattern;
        std::optional<double> count;
        Names expected;
    } cases[] = {
        {"a name anywhere, either case", mode::name, "ip8", std::nullopt, {"DIP8N", "DIP8R"}},
        {"a count never typed leaves the bounds open",
         mode::count,
         "",
         std::nullopt,
         {"DIP14", "DIP8N", "DIP8R", "SOT23"}},
        {"an exact count", mode::count, "ip8", 3.0, {"SOT23"}},
        {"both", mode::both, "D*8", 8.0, {"DIP8N", "DIP8R"}},
    };
    // The same page serves all the cases, so each one sets the mode, the pattern and the count.
    for (const row& c : cases) {
        SCOPED_TRACE(c.id);
        page.filterMode = c.by;
        page.namePattern = c.pattern;
        page.pinCount = c.count;
        page.applyFilter();
        EXPECT_EQ(offered(), c.expected);
    }
    // The history is reached through the class and not through one page, so it is emptied here and
    // again at the end to keep patterns from other tests apart.
    auto& history = CPackageDefinitionDlgFootprintsPage::history();
    history.clear();
    page.filterMode = mode::name;
    // P0 to P20 are 21 patterns, one more than the history holds, so P0 drops out and P5 sits at
    // index 4.
    for (int i = 0; i < 21; ++i) {
        page.namePattern = "P" + std::to_string(i);
        page.applyFilter();
    }
    page.namePattern = "P5";
    page.applyFilter();
    ASSERT_EQ(history.size(), 20u);
    EXPECT_EQ(history.front(), "P1") << "the oldest went";
    EXPECT_EQ(history[4], "P5") << "an old pattern keeps its place";
    history.clear();
}

TEST(PackageDefinitionDialog, NewForAnUnnamedSymbolProposesPackage) {
    pkgtest::boxRecorder boxes;
    for (const char* unnamed : {"?", "", " ? "}) {
        dialogBench b;
        b.open("LM358");
        ASSERT_NE(b.part, nullptr);
        // The name is forced after open, because open finds the symbol by its name.
        b.part->entry()->forceName(unnamed);
        CPackageDefinitionDlg& d = *b.dialog;
        d.newPackage();
        EXPECT_EQ(d.list.back().text, "package") << "symbol named '" << unnamed << "'";
    }
}

// Follows one package from New to the library file: name, footprint, gates, shared supplies, the
// pins of the second gate, a swap group, then Apply and Close. The order matters, as the footprint
// supplies the pads and the gates supply the choices that pins are assigned to.
TEST(PackageDefinitionDialog, ANewPackageBuiltOnThePagesIsWrittenOnClose) {
    pkgtest::boxRecorder boxes;
    dialogBench b;
    b.open("LM358");
    CPackageDefinitionDlg& d = *b.dialog;
    d.newPackage();
    EXPECT_EQ(d.list.back().text, "LM3581") << "the part's name is taken";
    EXPECT_EQ(d.edited.editState, CPkgDefPackage::created);
    ASSERT_TRUE(d.endLabelEdit(static_cast<int>(d.list.size() - 1), "DUAL"));
    EXPECT_EQ(d.currentName(), "DUAL");

    d.footprintsPage.availableSelected = {b.availableOf("DIP8")};
    d.footprintsPage.assign();
    EXPECT_TRUE(d.pinsPage.enabled) << "a footprint enables the pins page";
    EXPECT_EQ(d.edited.pinCount, 8);

    d.gatesPage.partSelected = b.partOf("LM358");
    d.gatesPage.partSelectionChanged();
    // Two at once make gates A and B; the limit of 26 less these 2 leaves the 24 offered next.
    d.gatesPage.assignMultiple = 2;
    d.gatesPage.assign();
    EXPECT_EQ(d.gatesPage.grid.size(), 2u);
    EXPECT_EQ(d.gatesPage.assignMultipleHigh, 24);
    // Gate A took its pins from the symbol's PIN values, the hidden supplies too.
    EXPECT_EQ(d.pinsPage.gateCell(pinRow(d, "8")), "A:LM358");
    // Pads 4 and 8 leave gate A and become supplies common to both gates, written below as the s
    // lines.
    d.pinsPage.pinsSelected = {pinRow(d, "4"), pinRow(d, "8")};
    d.pinsPage.setShared();
    EXPECT_EQ(d.pinsPage.sharedRows.size(), 2u);
    // The PIN values gave pads to gate A only, so pads 5, 6 and 7 of gate B are named and assigned
    // by hand.
    for (const auto& [pad, name] :
         std::vector<std::pair<std::string, std::string>>{{"5", "IN+"}, {"6", "IN-"}, {"7", "OUT"}}) {
        ASSERT_TRUE(d.pinsPage.changeName(pinRow(d, pad), name));
        ASSERT_TRUE(d.pinsPage.changeGate(pinRow(d, pad), "B:LM358"));
    }
    // Pads 2 and 3 are IN- and IN+ of gate A. The group is stored by pin name for the gate type,
    // as w IN+,IN-, so it holds for pads 6 and 5 of gate B too.
    d.pinsPage.pinsSelected = {pinRow(d, "2"), pinRow(d, "3")};
    d.pinsPage.setSwappable();
    EXPECT_TRUE(d.applyEnabled);
    ASSERT_TRUE(d.apply());
    EXPECT_FALSE(d.applyEnabled);
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();

    // Taken after Apply, so the difference checked next is what Close itself wrote.
    const std::string before = tsn::test::readFile(b.plb);
    ASSERT_TRUE(d.close());
    EXPECT_NE(tsn::test::readFile(b.plb), before);
    EXPECT_EQ(b.registrationOffers, 1);
    // Each p line lists one pad per gate in the order A, B: OUT 1,7 means pad 1 on gate A and pad
    // 7 on gate B.
    EXPECT_EQ(b.storedBody("DUAL"),
              "*package DUAL\n@types 2\ng LM358 A,B\nw IN+,IN-\n@pinout\nt DIP8\ng LM358\n"
              "p OUT 1,7\np IN- 2,6\np IN+ 3,5\ns V+ 8\ns V- 4\n");
    // A separate Python script checks the written file too, so a mistake shared by the library's
    // writer and reader can still show.
    const auto checked = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "schematic" / "library" / "tests" / "check_library_file.py").string(),
         b.plb.string()});
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
}

TEST(PackageDefinitionDialog, GatesMoveDeleteAndAnswerTheirLimit) {
    pkgtest::boxRecorder boxes;
    dialogBench b;
    b.open("LM358");
    CPackageDefinitionDlg& d = *b.dialog;
    newPackageOnDip8(b, "MIXED");
    auto& gates = d.gatesPage;
    auto assignPart = [&](const char* part, int count) {
        gates.partSelected = b.partOf(part);
        gates.partSelectionChanged();
        gates.assignMultiple = count;
        gates.assign();
    };
    assignPart("LM358", 1);
    assignPart("C", 1); // the same (empty) COMPONENT: taken without a question
    assignPart("LM358", 1);
    EXPECT_TRUE(boxes.texts.empty());
    using Grid = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(gates.grid, (Grid{{"A", "LM358"}, {"B", "C"}, {"C", "LM358"}}));

    // Rows 1 and 2 move as a block and the type in row 0 passes below them: LM358, C, LM358
    // becomes C, LM358, LM358. The letters stay where they are.
    gates.gridSelected = {1, 2};
    gates.moveUp();
    EXPECT_EQ(gates.grid, (Grid{{"A", "C"}, {"B", "LM358"}, {"C", "LM358"}})) << "the types rotate";
    EXPECT_EQ(gates.gridSelected, (std::set<int>{0, 1}));
    gates.moveUp();
    EXPECT_EQ(gates.grid[0].second, "C") << "a selection at the top does not move";
    gates.gridSelected = {0};
    gates.moveDown();
    EXPECT_EQ(gates.grid, (Grid{{"A", "LM358"}, {"B", "C"}, {"C", "LM358"}}));
    gates.gridSelected = {1, 2};
    gates.deleteGates();
    EXPECT_EQ(gates.grid, (Grid{{"A", "LM358"}}));
    EXPECT_EQ(gates.gridSelected, (std::set<int>{0}));

    // One gate remains, so 25 more reach the limit of 26, and the count offered falls to 0.
    assignPart("LM358", 25);
    EXPECT_EQ(gates.grid.size(), 26u);
    EXPECT_EQ(gates.assignMultiple, 0);
    const size_t shown = boxes.texts.size();
    gates.assign();
    EXPECT_EQ(gates.grid.size(), 26u);
    EXPECT_EQ(boxes.texts.size(), shown) << "nothing to add, nothing said";
}

// Each case runs on its own bench. The act provokes the refusal, then the loop checks the first
// box by its opening words and compares the library file with its earlier content. A case whose
// setup may show other boxes has to clear them first.
TEST(PackageDefinitionDialog, BadInputIsRefusedWithItsMessageAndNothingWritten) {
    struct row {
        const char* id;
        std::function<void(dialogBench&, pkgtest::boxRecorder&)> act;
        const char* message; // the start of the box shown
    } cases[] = {
        {"a footprint with another pad count",
         [](dialogBench& b, pkgtest::boxRecorder&) {
             newPackageOnDip8(b, "P");
             b.dialog->footprintsPage.availableSelected = {b.availableOf("SOT23")};
             b.dialog->footprintsPage.assign();
             EXPECT_EQ(b.dialog->footprintsPage.assigned, Names{"DIP8"});
         },
         "The footprint has a different pin count"},
        {"a footprint with other pad names",
         [](dialogBench& b, pkgtest::boxRecorder&) {
             newPackageOnDip8(b, "P");
             // DIP8N also has eight pads, so the count agrees and the names decide.
             b.dialog->footprintsPage.availableSelected = {b.availableOf("DIP8N")};
             b.dialog->footprintsPage.assign();
         },
         "The footprint has a different collection of pin names"},
        {"a footprint with its pads in another order",
         [](dialogBench& b, pkgtest::boxRecorder&) {
             newPackageOnDip8(b, "P");
             // SO8 has DIP8's pads in the same order and fits; DIP8R has the same names from 8
             // down to 1, so only the order is left to refuse.
             b.dialog->footprintsPage.availableSelected = {b.availableOf("SO8"), b.availableOf("DIP8R")};
             b.dialog->footprintsPage.assign();
         },
         "The footprint has a different pin number to pin name mapping"},
        {"a part whose PIN values are not pads",
         [](dialogBench& b, pkgtest::boxRecorder&) {
             newPackageOnDip8(b, "P");
             b.dialog->gatesPage.partSelected = b.partOf("74LS00");
             b.dialog->gatesPage.assign();
             EXPECT_TRUE(b.dialog->gatesPage.grid.empty());
         },
         "Part has pins not found in the assigned footprint(s)"},
        {"a part without PIN values",
         [](dialogBench& b, pkgtest::boxRecorder&) {
             newPackageOnDip8(b, "P");
             b.dialog->gatesPage.partSelected = b.partOf("VCC");
             b.dialog->gatesPage.assign();
             EXPECT_TRUE(b.dialog->gatesPage.grid.empty());
         },
         "Part has pins with missing or empty PIN values"},
        {"a pin number twice in one gate",
         [](dialogBench& b, pkgtest::boxRecorder&) {
             CPackageDefinitionDlg& d = *b.dialog;
             // Pad 7 is gate B's OUT. A pin name must be unique within its gate, so the edit fails
             // and the cell keeps its text.
             EXPECT_FALSE(d.pinsPage.changeName(pinRow(d, "7"), "IN+")) << "gate B has IN+ on pad 5";
             EXPECT_EQ(d.pinsPage.nameCell(pinRow(d, "7")), "OUT");
         },
         "Pin IN+ already exists in gate B:OPAMP"},
        {"a swap group across gate types",
         [](dialogBench& b, pkgtest::boxRecorder& boxes) {
             newPackageOnDip8(b, "P");
             CPackageDefinitionDlg& d = *b.dialog;
             d.gatesPage.partSelected = b.partOf("LM358");
             d.gatesPage.assign();
             d.gatesPage.partSelected = b.partOf("C");
             d.gatesPage.assign();
             boxes.texts.clear();
             ASSERT_TRUE(d.pinsPage.changeName(pinRow(d, "5"), "X"));
             ASSERT_TRUE(d.pinsPage.changeGate(pinRow(d, "5"), "B:C"));
             // Pad 8 belongs to A:LM358 and pad 5 now to B:C, which puts two gate types in one
             // selection.
             d.pinsPage.pinsSelected = {pinRow(d, "8"), pinRow(d, "5")};
             d.pinsPage.setSwappable();
             EXPECT_TRUE(d.pinsPage.swapRows.empty());
         },
         "All swappable pins must be assigned to the same gate type"},
        {"a pin name the library text cannot hold",
         [](dialogBench& b, pkgtest::boxRecorder&) {
             CPackageDefinitionDlg& d = *b.dialog;
             // The stored text separates fields by blanks and list items by commas, as in p OUT
             // 1,7, so a name holding either would be split on reading.
             EXPECT_FALSE(d.pinsPage.changeName(pinRow(d, "5"), "IN 2"));
         },
         "Spaces and commas are not allowed"},
        {"a package without gates",
         [](dialogBench& b, pkgtest::boxRecorder& boxes) {
             newPackageOnDip8(b, "P");
             EXPECT_FALSE(b.dialog->apply());
             ASSERT_FALSE(boxes.texts.empty());
             EXPECT_NE(boxes.texts.front().find("\n  - Gate assignment"), std::string::npos);
             boxes.answers = {MbResult::Ok};
             EXPECT_TRUE(b.dialog->close()) << "OK abandons the new package";
         },
         "Error: The package definition is not complete"},
        {"a name taken already",
         [](dialogBench& b, pkgtest::boxRecorder&) {
             b.dialog->newPackage();
             EXPECT_FALSE(b.dialog->endLabelEdit(static_cast<int>(b.dialog->list.size() - 1), "R"));
         },
         "The name R already exists in the library"},
        {"a name with a blank",
         [](dialogBench& b, pkgtest::boxRecorder&) {
             b.dialog->newPackage();
             EXPECT_FALSE(b.dialog->endLabelEdit(static_cast<int>(b.dialog->list.size() - 1), "MY PART"));
         },
         "Spaces and commas are not allowed"},
    };
    for (const row& c : cases) {
        SCOPED_TRACE(c.id);
        pkgtest::boxRecorder boxes;
        dialogBench b;
        b.open("LM358");
        const std::string before = tsn::test::readFile(b.plb);
        c.act(b, boxes);
        ASSERT_FALSE(boxes.texts.empty());
        // With position 0, rfind can match only at the start, so this is a prefix test.
        EXPECT_EQ(boxes.texts.front().rfind(c.message, 0), 0u) << boxes.texts.front();
        // Closing leaves the file as it was: nothing above was saved.
        boxes.answers.push_back(MbResult::No);
        b.dialog->close();
        // The dialog is destroyed before the file is read, so a write made while it goes away
        // would be noticed as well.
        b.dialog.reset();
        EXPECT_EQ(tsn::test::readFile(b.plb), before);
    }
}

TEST(PackageDefinitionDialog, ADamagedPackageLibraryIsReportedAndNeverWrittenOver) {
    struct row {
        const char* id;
        std::string text;
        // An empty message matches any text, so the second case checks only that exactly one box
        // appears.
        const char* message;
    } cases[] = {
        {"no version line", "garbage\n", "Error during symbol readin."},
        {"a definition past the end of the file",
         "*version 16.6 0\n@index\nsymloc LM358 0 99999\nsymloc R 0 10\n*package LM358\n@ty", ""},
    };
    for (const row& c : cases) {
        SCOPED_TRACE(c.id);
        pkgtest::boxRecorder boxes;
        dialogBench b;
        // The file is replaced after the bench has copied the libraries and before open loads
        // them.
        tsn::test::writeFile(b.plb, c.text);
        b.open("LM358");
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0].rfind(c.message, 0), 0u) << boxes.texts[0];
        // Whatever is done next, the file stays as it was.
        b.dialog->newPackage();
        b.dialog->endLabelEdit(static_cast<int>(b.dialog->list.size()) - 1, "NEW");
        b.dialog->close();
        EXPECT_EQ(tsn::test::readFile(b.plb), c.text);
    }
}

TEST(PackageDefinitionDialog, AWriteThatFailsAtCloseIsReportedAndLeavesTheFile) {
    // A failure at Write stops the new content, and one at Rename stops it from taking the old
    // file's place; the old file must survive both.
    for (platform::AtomicWriteStep step :
         {platform::AtomicWriteStep::Write, platform::AtomicWriteStep::Rename}) {
        pkgtest::boxRecorder boxes;
        dialogBench b;
        b.open("R");
        const std::string before = tsn::test::readFile(b.plb);
        b.dialog->deletePackage();
        // Set up just before Close, so that the fault meets the write made there; it ends with
        // this pass of the loop.
        platform::AtomicWriteFault fault(step);
        EXPECT_TRUE(b.dialog->close()) << "the dialog closes; the library keeps its change in memory";
        // Without this check an unchanged file could also mean that no write was tried.
        EXPECT_GT(fault.fired(), 0);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(tsn::test::readFile(b.plb), before);
        EXPECT_EQ(b.registrationOffers, 0);
    }
}

TEST(PackageDefinitionDialog, ADerivativeShowsItsBaseAndSavesOnlyTheReference) {
    pkgtest::boxRecorder boxes;
    dialogBench b;
    b.open("LM358");
    CPackageDefinitionDlg& d = *b.dialog;
    const auto base = std::find(d.derivativeChoices.begin(), d.derivativeChoices.end(), "74LS00");
    ASSERT_NE(base, d.derivativeChoices.end());
    // The choice is given by its position in derivativeChoices, where None is 0, not by name.
    d.chooseDerivative(static_cast<int>(base - d.derivativeChoices.begin()));
    EXPECT_EQ(d.edited.akoBase, "74LS00");
    // The pages now show base, while the reference to it is kept in edited.
    EXPECT_EQ(d.footprintsPage.package, &d.base);
    EXPECT_EQ(d.footprintsPage.assigned, (Names{"DIP14", "SO14"}));
    EXPECT_FALSE(d.footprintsPage.controlsEnabled) << "the base is shown, not edited";
    EXPECT_FALSE(d.pinsPage.changeName(0, "X"));
    EXPECT_EQ(d.edited.editState, CPkgDefPackage::changed);
    ASSERT_TRUE(d.apply());
    ASSERT_TRUE(d.close());
    // LM358's own footprints, gates and pins are gone from the file; the ako reference is all that
    // is stored.
    EXPECT_EQ(b.storedBody("LM358"), "*package LM358 ako 74LS00\n");

    // Deleting a package takes it out of the library file at Close.
    b.open("R");
    // This open reads the files again, so it starts from what the first Close wrote.
    ASSERT_EQ(b.dialog->currentName(), "R");
    b.dialog->deletePackage();
    EXPECT_EQ(b.itemOf("R"), -1);
    ASSERT_TRUE(b.dialog->close());
    EXPECT_EQ(b.storedBody("R"), "<missing>");
    EXPECT_TRUE(boxes.texts.empty());
}

} // namespace
} // namespace capture
