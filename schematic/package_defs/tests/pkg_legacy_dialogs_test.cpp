// The legacy Package Definition dialog and its nested gate type, pin swap and package type
// dialogs over library package definitions.

#include "../../library/tests/library_fixture.h"
#include "capture/index_list.h"
#include "capture/package_defs/pkg_edit_package.h"
#include "capture/package_defs/pkg_legacy_dialogs.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "capture/pkgdef.h"
#include "capture/zpath.h"
#include "pkg_def_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>

namespace capture {
namespace {

using Names = std::vector<std::string>;
using platform::MbResult;

// Each p line gives one number per gate, in the order of the g line: IN1 1,4,9,12 puts IN1 of gate
// A on 1 and IN1 of gate D on 12. The s lines hold one number that all four gates share. Many
// expected rows below are read off this text.
const char* const quad = "*package 7400\n@types 4\ng NAND A,B,C,D\n@pinout\nt DIP14,SO14\ng NAND\n"
                         "p IN1 1,4,9,12\np IN2 2,5,10,13\np OUT 3,6,8,11\ns VCC 14\ns GND 7\n";

// A package library in a temporary folder.
struct legacyBench {
    legacyBench() : dir("capture-pkgdefs-legacy-"), backups(dir.path() / "backups") {
        const auto path = dir.path() / "t.plb";
        // One definition for each path through the dialog: a complete package, a derivative that
        // takes everything from 7400, and BAD with three flaws. In BAD, P has number 1 twice, Q
        // has nothing for gate B, and V has no number at all.
        tsn::test::writeFile(path, libtest::libraryText(std::vector<libtest::definitionText>{
                                       {"7400", quad},
                                       {"74HC00:7400", "*package 74HC00 ako 7400\n"},
                                       {"BAD", "*package BAD\n@types 2\ng T A,B\n@pinout\nt X,Y\ng T\n"
                                               "p P 1,1\np Q 2,\ns V \n"}}));
        zpath p;
        p.constructFromString(path.string());
        lib.load(p);
    }
    // The pointer stays null unless getPackage sets it, and the tests dereference the result at
    // once, so ask only for names the constructor wrote.
    pkgdef* get(const char* name) {
        pkgdef* d = nullptr;
        lib.getPackage(name, &d);
        return d;
    }
    // Members are constructed in this order and destroyed in reverse. The folder must come first
    // because backups takes its path from it, and it is removed last, after the library is gone.
    tsn::test::TempDir dir;
    pkgtest::backupScope backups;
    pkglib lib;
};

// Keeps the text of the warning records only, in the order reported. The tests call
// takeLibraryReports on its own beforehand to discard what earlier steps reported.
std::vector<std::string> warningTexts() {
    std::vector<std::string> out;
    for (const logRecord& r : takeLibraryReports())
        if (r.warning)
            out.push_back(r.text);
    return out;
}

TEST(LegacyPackageDialog, ShowsTheDefinitionAndChecksItOnOk) {
    pkgtest::boxRecorder boxes;
    legacyBench b;
    // The dialog edits this copy, so the checks on copy further down show what the dialog wrote,
    // apart from the definition the library holds.
    pkgdef copy(*b.get("7400"), nullptr);
    mgrPkg dialog(copy, "7400 Package Definition - t.plb", false, &b.lib, nullptr);
    // Package types that share one pinout stand in a single row, joined by a comma and led by two
    // blanks.
    EXPECT_EQ(dialog.packageTypes, Names{"  DIP14,SO14"});
    EXPECT_EQ(dialog.gateNames, "A,B,C,D");
    EXPECT_EQ(dialog.gateCount, 4);
    EXPECT_EQ(dialog.gateRows, (Names{"IN1 = 1,4,9,12", "IN2 = 2,5,10,13", "OUT = 3,6,8,11"}));
    EXPECT_EQ(dialog.sharedRows, (Names{"VCC = 14", "GND = 7"}));
    EXPECT_TRUE(dialog.editButtonsShown);

    // A null box means that no message may appear. All rows run against the same dialog, and the
    // accepted name comes last because the final check reads it back from the definition.
    struct row {
        const char* id;
        std::string name;
        int result;
        const char* box;
    } cases[] = {
        {"an empty name", "", mgrPkg::stayOpen, "Please specify a package name"},
        {"a name with a blank", "74 00", mgrPkg::stayOpen, "Please specify a package name"},
        {"a name with a comma", "74,00", mgrPkg::stayOpen, "Spaces and commas are not allowed"},
        {"a consistent package", "7400A", mgrPkg::okResult, nullptr},
    };
    for (const row& c : cases) {
        SCOPED_TRACE(c.id);
        boxes.texts.clear();
        takeLibraryReports();
        dialog.nameField = c.name;
        EXPECT_EQ(dialog.ok(), c.result);
        if (c.box) {
            ASSERT_EQ(boxes.texts.size(), 1u);
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test and the message may go on after the expected words.
            EXPECT_EQ(boxes.texts[0].rfind(c.box, 0), 0u) << boxes.texts[0];
        } else {
            EXPECT_TRUE(boxes.texts.empty());
        }
        EXPECT_TRUE(warningTexts().empty());
    }
    EXPECT_STREQ(copy.name(), "7400A");
}

TEST(LegacyPackageDialog, WarningsAreListedAndTheUserMaySaveAnyway) {
    pkgtest::boxRecorder boxes;
    legacyBench b;
    pkgdef copy(*b.get("BAD"), nullptr);
    mgrPkg dialog(copy, "BAD", false, &b.lib, nullptr);
    takeLibraryReports();
    // The answers are queued, one for each question: No belongs to the first ok, Yes to the
    // second.
    boxes.answers = {MbResult::No, MbResult::Yes};
    EXPECT_EQ(dialog.ok(), mgrPkg::stayOpen);
    // Taken between the two calls, so these lines come from the first ok alone.
    const Names lines = warningTexts();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Warning(s) encountered in package:  BAD");
    // Compares whole lines, so the leading blanks that show the nesting of the report are part of
    // what is tested.
    auto has = [&](const std::string& text) { return std::find(lines.begin(), lines.end(), text) != lines.end(); };
    // P 1,1 gives number 1 to gate A and again to gate B.
    EXPECT_TRUE(has("      Duplicate pin assignment:  1 (pkg type = X,Y)")) << ::testing::PrintToString(lines);
    // Q 2, has a number for gate A and an empty place for gate B.
    EXPECT_TRUE(has("            Pin does not contain assignments for all gates:  Q (gate type = T)"))
        << ::testing::PrintToString(lines);
    EXPECT_TRUE(has("            Shared pin does not contain an assignment:  V")) << ::testing::PrintToString(lines);
    EXPECT_EQ(boxes.texts[0], "Warning(s) encountered in package: BAD.\nContinue saving package definition ?");
    EXPECT_EQ(dialog.ok(508), 508) << "Yes saves anyway, with the button that was pressed";
}

TEST(LegacyPackageDialog, AkoChangeAndInstance) {
    pkgtest::boxRecorder boxes;
    legacyBench b;
    pkgdef copy(*b.get("74HC00"), nullptr);
    mgrPkg dialog(copy, "74HC00", false, &b.lib, nullptr);
    EXPECT_EQ(dialog.akoText, "7400");
    EXPECT_TRUE(dialog.akoButtonsShown);
    EXPECT_FALSE(dialog.editButtonsShown);
    EXPECT_EQ(dialog.ok(), mgrPkg::okResult) << "a derivative skips the checks";

    // The AKO name may not be the package's own: asked again; then cleared.
    std::vector<std::optional<std::string>> answers = {std::string("74hc00"), std::string("")};
    // Counts the prompts. The first answer differs from the package name 74HC00 only in case and
    // is still refused; the empty second answer is accepted and removes the base.
    size_t next = 0;
    dialog.changeAko([&](const std::string&) { return answers[next++]; });
    EXPECT_EQ(next, 2u);
    EXPECT_EQ(boxes.texts, Names{"The AKO name cannot be the same as the package name"});
    EXPECT_EQ(dialog.akoText, "");
    EXPECT_TRUE(dialog.editButtonsShown);
    // A derivative has no gates or package types of its own, so once the base is gone there is
    // nothing to show but the defaults.
    EXPECT_EQ(dialog.gateTypes, Names{"1"}) << "a package without gate types gets the default";
    EXPECT_EQ(dialog.packageTypes, Names{"  DIP14"});

    // A fresh copy is needed because the first one has just lost its base.
    pkgdef other(*b.get("74HC00"), nullptr);
    mgrPkg instance(other, "74HC00", false, &b.lib, nullptr);
    // Also ends with no base, but unlike clearing the AKO name it keeps what the base supplied:
    // gates A to D and the three pin rows of 7400.
    instance.createInstance();
    EXPECT_EQ(instance.akoText, "");
    EXPECT_EQ(instance.gateNames, "A,B,C,D");
    EXPECT_EQ(instance.gateRows.size(), 3u);
}

TEST(LegacyPackageDialog, GateTypesPinSwapsAndPackageTypesApplyToTheDefinition) {
    pkgtest::boxRecorder boxes;
    legacyBench b;
    pkgdef copy(*b.get("7400"), nullptr);
    mgrPkg dialog(copy, "7400", false, &b.lib, nullptr);

    mgrGType types = dialog.gateTypesDialog();
    // The empty last row is where a new entry is added, which is why row 1 is selected before each
    // new name is typed.
    EXPECT_EQ(types.listRows(), (Names{"NAND = A,B,C,D", ""}));
    EXPECT_FALSE(types.deleteEnabled());
    types.select(0);
    types.gatesField = "A,B";
    types.change();
    types.select(1);
    // Differs from NAND only in case, which is enough to count as a duplicate.
    types.nameField = "nand";
    types.add();
    EXPECT_EQ(boxes.texts, Names{"This entry is already in the list"});
    types.nameField = "INV";
    types.gatesField = "E";
    types.add();
    ASSERT_TRUE(types.ok());
    dialog.applyGateTypes(types);
    EXPECT_EQ(dialog.gateTypes, (Names{"NAND", "INV"}));
    // Two gates are left in NAND, A and B, and INV adds E, which makes 3.
    EXPECT_EQ(dialog.gateCount, 3);
    // Numbers are kept by position: with gates C and D gone, 1,4,9,12 becomes 1,4.
    EXPECT_EQ(dialog.gateRows, (Names{"IN1 = 1,4", "IN2 = 2,5", "OUT = 3,6"})) << "numbers of dropped gates go";

    mgrPinSwap swaps = dialog.pinSwapDialog();
    EXPECT_EQ(swaps.pins, (Names{"IN1", "IN2", "OUT"}));
    swaps.selected = {0};
    swaps.assign();
    EXPECT_EQ(boxes.texts.back(), "At least two pin names must be selected for a pin swap");
    swaps.selected = {0, 1};
    swaps.assign();
    // Pins put into a swap group leave the list of those still to be assigned, so only OUT
    // remains.
    EXPECT_EQ(swaps.pins, Names{"OUT"});
    ASSERT_TRUE(swaps.ok());
    dialog.applyPinSwaps();
    EXPECT_EQ(dialog.swapRows, Names{"IN1,IN2"});

    mgrPack1 packages = dialog.packageTypesDialog({"DIP14", "SO14", "SOIC14"});
    EXPECT_EQ(packages.listRows(), (Names{"  DIP14,SO14", ""}));
    // Blanks are dropped wherever they stand, inside the name too.
    packages.field = " SO IC 14 ";
    ASSERT_TRUE(packages.add());
    EXPECT_EQ(packages.rows.back().name, "SOIC14");
    dialog.applyPackageTypes(packages);
    EXPECT_EQ(dialog.packageTypes, (Names{"  DIP14,SO14", "  SOIC14"}));
    dialog.selectPackageType(1);
    EXPECT_EQ(dialog.gateRows, (Names{"IN1 = 1,4", "IN2 = 2,5", "OUT = 3,6"})) << "a new type starts as the first";
    EXPECT_EQ(dialog.sharedRows, (Names{"VCC = 14", "GND = 7"}));
    // The full text shows what the rows cannot: the count after @types is now 3, the swap is a w
    // line under its gate type, INV has no pin lines yet, and the shared pins are repeated for
    // each pinout.
    EXPECT_EQ(copy.bodyText(nullptr),
              "*package 7400\n@types 3\ng NAND A,B\nw IN1,IN2\ng INV E\n@pinout\nt DIP14,SO14\ng NAND\n"
              "p IN1 1,4\np IN2 2,5\np OUT 3,6\ng INV\ns VCC 14\ns GND 7\nt SOIC14\ng NAND\np IN1 1,4\n"
              "p IN2 2,5\np OUT 3,6\ng INV\ns VCC 14\ns GND 7\n");
}

// Print writes the definition's report as a PDF (read back by pdftotext), also from the
// read-only dialog; a PDF that cannot be written is reported, and no temporary file stays.
TEST(LegacyPackageDialog, PrintWritesTheReportAndLeavesNoTemporaryFile) {
    TSN_REQUIRE_TOOL("pdftotext");
    pkgtest::boxRecorder boxes;
    legacyBench b;
    // An empty folder of its own for temporary files, so that anything print leaves behind can be
    // seen at the end.
    const std::filesystem::path temp = b.dir.path() / "tmp";
    std::filesystem::create_directories(temp);
    const char* previous = std::getenv("TMPDIR");
    // Copied before the variable is changed, since setenv may invalidate the text that getenv
    // returned. The pointer is used later only to tell whether the variable was set.
    const std::string kept = previous ? previous : "";
    ::setenv("TMPDIR", temp.c_str(), 1);
    pkgdef copy(*b.get("7400"), nullptr);
    // The true makes this the read-only dialog.
    mgrPkg viewer(copy, "7400", true, &b.lib, nullptr);
    const std::string pdf = (b.dir.path() / "7400.pdf").string();
    EXPECT_EQ(viewer.print(pdf), 0) << ::testing::PrintToString(boxes.texts);
    const tsn::test::ToolResult read = tsn::test::runTool({"pdftotext", "-layout", pdf, "-"});
    ASSERT_EQ(read.exitCode, 0) << read.output;
    // The report lists pins by number: 12 is IN1 of gate D, and 14 is the shared VCC.
    for (const char* expected : {"Package Definition Report", "7400", "DIP14", "12 = IN1", "14 = VCC"})
        EXPECT_NE(read.output.find(expected), std::string::npos) << expected << "\n" << read.output;

    boxes.texts.clear();
    // The folder is never created, so the PDF cannot be written there.
    EXPECT_EQ(viewer.print((b.dir.path() / "missing" / "x.pdf").string()), 1);
    EXPECT_EQ(boxes.texts.size(), 1u);
    // Checked after one print that worked and one that failed, so it covers both ways out.
    EXPECT_TRUE(std::filesystem::is_empty(temp)) << "the report's temporary file is removed";
    if (previous)
        ::setenv("TMPDIR", kept.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

TEST(LegacyPackageDialog, EditPackageOffersAPackageToASymbolWithoutOne) {
    pkgtest::boxRecorder boxes;
    tsn::test::TempDir dir("capture-pkgdefs-edit-");
    pkgtest::backupScope backups(dir.path() / "backups");
    symlib symbols;
    zpath sample;
    sample.constructFromString((tsn::test::projectDir() / "data/Tessarine/1.1/library/sample.slb").string());
    ASSERT_EQ(symbols.load(sample), 0);
    symdef* capacitor = nullptr;
    ASSERT_EQ(symbols.findSymbol("C", &capacitor), 0);
    pkglib packages;
    int dialogs = 0;
    int wizards = 0;
    // The runners take the place of the windows, so the editing loop runs without a screen and the
    // counters show how often each was opened.
    editPackageRunners run;
    run.wizard = [&](pkgdef&, pkglib&) { return ++wizards, true; };
    // Only the first dialog answers Edit AKO. Answering it every time would keep asking for a base
    // this package does not have.
    run.dialog = [&](mgrPkg&) { return ++dialogs == 1 ? mgrPkg::editAkoResult : mgrPkg::okResult; };

    boxes.answers = {MbResult::Cancel};
    EXPECT_EQ(editSymbolPackage(*capacitor, packages, run), 1);
    EXPECT_EQ(packages.countNames(true), 0) << "Cancel leaves the library as it was";
    EXPECT_EQ(wizards, 0);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "No package definition exists.  Create?");

    boxes.answers = {MbResult::Ok};
    EXPECT_EQ(editSymbolPackage(*capacitor, packages, run), 0);
    EXPECT_EQ(wizards, 1);
    EXPECT_EQ(dialogs, 2) << "Edit AKO on a package without a base edits it again";
    EXPECT_NE(boxes.texts.back().find("No package AKO definition found"), std::string::npos);
    const auto file = dir.path() / "made.plb";
    zpath target;
    target.constructFromString(file.string());
    ASSERT_EQ(packages.saveAs(&target), 0);
    const std::string text = tsn::test::readFile(file);
    // The wizard here changes nothing, so DIP14 does not come from it.
    EXPECT_NE(text.find("t DIP14"), std::string::npos) << text;
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "schematic/library/tests/check_library_file.py").string(), file.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// New Package asks until the name is new and well formed, edits an empty package and takes it
// into the library only on OK (the saved file read by the outside reader); Get edits the
// chosen package, and a name the library lacks is reported without a dialog.
TEST(LegacyPackageDialog, NewAndGetPackageEditThroughTheDialog) {
    pkgtest::boxRecorder boxes;
    legacyBench b;
    // One name for each expected prompt: one already in the library, one with a blank, one that is
    // accepted. The prompt takes from the front without checking, so the queue must not run out.
    std::deque<std::optional<std::string>> names = {"7400", "74 LS", "NEWPKG"};
    std::vector<std::string> offered;
    // The dialog runner captures this by reference, so setting it later changes what the same
    // runner does.
    int answer = mgrPkg::cancelResult;
    std::string shown;
    editPackageRunners run;
    run.askName = [&](const std::string& last) {
        offered.push_back(last);
        auto n = names.front();
        names.pop_front();
        return n;
    };
    run.dialog = [&](mgrPkg& logic) {
        shown = logic.gateTypes.empty() ? "" : logic.gateTypes[0] + "|" + logic.packageTypes[0];
        // OK goes through the dialog's own checks, while any other answer is returned without
        // calling them.
        return answer == mgrPkg::okResult ? logic.ok() : answer;
    };
    EXPECT_EQ(newPackage(b.lib, run), 1);
    EXPECT_EQ(offered, (Names{"", "7400", "74 LS"})) << "a refused name is offered again";
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[0], "The name 7400 already exists in the library");
    EXPECT_NE(boxes.texts[1].find("Spaces and commas"), std::string::npos) << boxes.texts[1];
    EXPECT_EQ(shown, "1|  DIP14") << "a new package opens with gate type 1 and DIP14";
    EXPECT_FALSE((b.lib.index().find("NEWPKG") != nullptr)) << "Cancel of the dialog takes nothing in";

    // The same name can be used again because the cancelled attempt left nothing in the library.
    names = {"NEWPKG"};
    answer = mgrPkg::okResult;
    EXPECT_EQ(newPackage(b.lib, run), 0);
    EXPECT_TRUE((b.lib.index().find("NEWPKG") != nullptr));

    int dialogs = 0;
    run.choose = [](pkglib&) { return std::optional<std::string>("7400"); };
    // Replaces the earlier runner. Saving under 7400R makes the edited package distinguishable
    // from the 7400 that was chosen.
    run.dialog = [&](mgrPkg& logic) {
        ++dialogs;
        shown = logic.gateNames;
        logic.nameField = "7400R";
        return logic.ok();
    };
    EXPECT_EQ(getPackage(b.lib, run), 0);
    EXPECT_EQ(shown, "A,B,C,D");
    EXPECT_TRUE((b.lib.index().find("7400R") != nullptr));
    boxes.texts.clear();
    run.choose = [](pkglib&) { return std::optional<std::string>("NOPE"); };
    EXPECT_EQ(getPackage(b.lib, run), 1);
    // Still 1 from the earlier call: the unknown name was refused before a dialog opened.
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("NOPE"), std::string::npos) << boxes.texts[0];

    const auto file = b.dir.path() / "saved.plb";
    zpath target;
    target.constructFromString(file.string());
    ASSERT_EQ(b.lib.saveAs(&target), 0);
    const std::string text = tsn::test::readFile(file);
    EXPECT_NE(text.find("*package NEWPKG"), std::string::npos) << text;
    EXPECT_NE(text.find("*package 7400R"), std::string::npos) << text;
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "schematic/library/tests/check_library_file.py").string(), file.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

} // namespace
} // namespace capture
