// The Part Wizard's pins: the auto sequence's stepping, adding runs of pins, a pasted table
// with bad rows, edits of several rows at once, and "Create Part" read back from the library.
#include "capture/symlib.h"
#include "capture/wizards/part_wiz_pins.h"
#include "capture/wizards/sym_wiz_pins.h"
#include "capture/zpath.h"
#include "wizard_session.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace capture {
namespace {

using wiztest::session;

TEST(PartWizardPins, SteppingNamesAndNumbers) {
    struct row {
        const char* text;
        bool increase;
        const char* result; // null: refused
    } rows[] = {
        {"A1", true, "A2"},     {"D07", true, "D08"},   {"D07", false, "D06"},     {"D[3]", true, "D[4]"},
        {"\\RST1\\", true, "\\RST2\\"}, {"10", false, "09"}, {"A", true, nullptr}, {"0", false, nullptr},
        {"A[B3]", true, "A[B4]"}, {"99", true, "100"}, {"", true, nullptr},
    };
    for (const row& r : rows) {
        std::string t = r.text;
        EXPECT_EQ(stepPinText(t, r.increase), r.result != nullptr) << r.text;
        EXPECT_EQ(t, r.result ? r.result : r.text) << r.text;
    }
}

TEST(PartWizardPins, RunsOfPinsFromTheAutoSequence) {
    session s;
    partWizardPins w;
    w.startName = "A1";
    EXPECT_EQ(w.addPins(pinside::left, 3), 0);
    ASSERT_EQ(w.sidePins(pinside::left).size(), 3u);
    EXPECT_EQ(w.cellText(pinside::left, 2, partColumn::name), "A3");
    EXPECT_EQ(w.cellText(pinside::left, 2, partColumn::pin), "3");
    EXPECT_EQ(w.startName, "A4");
    EXPECT_EQ(w.startNumber, "4");
    // Pins stand 10 apart down the left side, facing the body.
    const auto left = w.sidePins(pinside::left);
    EXPECT_EQ(left[1]->pos.y - left[0]->pos.y, 10);

    w.startName = "D[0:3]";
    EXPECT_EQ(w.addPins(pinside::right, 2), partwizmsg::multiSignal);
    EXPECT_TRUE(w.sidePins(pinside::right).empty()) << "refused before any pin";
    EXPECT_EQ(w.addPins(pinside::right, 1), 0);
    EXPECT_EQ(w.startName, "D");

    w.startName = "VCC";
    EXPECT_EQ(w.addPins(pinside::top, 1), 0);
    EXPECT_EQ(w.startName, "");
    EXPECT_EQ(w.addPins(pinside::top, 1), partwizmsg::startName);
    w.startName = "B1";
    w.startNumber = "2";
    EXPECT_EQ(w.addPins(pinside::top, 1), partwizmsg::duplicateNumber);
    EXPECT_NE(s.shown().find("Pin number duplication"), std::string::npos);
}

TEST(PartWizardPins, APastedTableAddsItsGoodRowsAndNamesTheBadOnes) {
    session s;
    partWizardPins w;
    std::string table;
    for (int i = 1; i <= 120; ++i)
        table += std::to_string(i) + "\tIO" + std::to_string(i) + "\tNormal\tBidirectional\r\n";
    table += "121\tVDD\t\t\tyes\tVCC3V3\n";
    table += "\tNONUMBER\n";            // 122: no number
    table += "123\tBAD NAME\n";         // 123: blank in the name
    table += "5\tAGAIN\n";              // 124: number taken
    table += "126\tX1\tSquiggle\n";     // 125: unknown type
    table += "127,X2,Clock\n";          // 126: commas separate too
    table += "128\tX3\t\t\t\tNET A\n";  // 127: net with a blank
    std::vector<std::string> refused;
    EXPECT_EQ(w.pasteTable(pinside::left, table, &refused), 122);
    EXPECT_EQ(refused, (std::vector<std::string>{"line 122 (no pin number)", "line 123 (not a pin name)",
                                                 "line 124 (pin number 5 is taken)", "line 125 (unknown pin type Squiggle)",
                                                 "line 127 (net name with spaces)"}));
    EXPECT_NE(s.shown().find("These rows of the pasted table were not added: line 122"), std::string::npos);
    const auto pins = w.sidePins(pinside::left);
    ASSERT_EQ(pins.size(), 122u);
    EXPECT_EQ(w.cellText(pinside::left, 120, partColumn::hidden), "1");
    EXPECT_EQ(w.cellText(pinside::left, 120, partColumn::globalNet), "VCC3V3");
    EXPECT_EQ(w.cellText(pinside::left, 121, partColumn::type), "Clock");
    EXPECT_EQ(std::abs(pins[119]->pos.y - pins[0]->pos.y), 1190) << "the pasted pins stand 10 apart";
}

TEST(PartWizardPins, EditsOfSeveralRowsAndCreatePart) {
    session s;
    partWizardPins w;
    w.startName = "P1";
    ASSERT_EQ(w.addPins(pinside::left, 3), 0);
    w.addGap(pinside::left);
    w.startName = "EN";
    w.startNumber = "9";
    ASSERT_EQ(w.addPins(pinside::left, 1), 0);
    s.shown();
    // One new name for three rows: the first takes it, the others are refused.
    EXPECT_EQ(w.editCell(pinside::left, {0, 1, 2}, partColumn::name, "CLK"), partwizmsg::nameUnique);
    EXPECT_EQ(w.cellText(pinside::left, 0, partColumn::name), "CLK");
    EXPECT_EQ(w.cellText(pinside::left, 1, partColumn::name), "P2");
    EXPECT_EQ(w.editCell(pinside::left, {1}, partColumn::pin, "9"), partwizmsg::numberUnique);
    EXPECT_EQ(w.cellText(pinside::left, 1, partColumn::pin), "2");
    EXPECT_EQ(w.editCell(pinside::left, {1, 2}, partColumn::type, "Clock"), 0);
    EXPECT_EQ(w.editCell(pinside::left, {0}, partColumn::globalNet, "NET A"), partwizmsg::netName);
    EXPECT_EQ(w.editCell(pinside::left, {0}, partColumn::globalNet, "SYSCLK"), 0);  // visible: dropped on create
    EXPECT_EQ(w.editCell(pinside::left, {4}, partColumn::hidden, "1"), 0);          // hidden: keeps its net
    EXPECT_EQ(w.editCell(pinside::left, {4}, partColumn::name, "EN_N"), 0);
    EXPECT_EQ(w.cellText(pinside::left, 4, partColumn::globalNet), "EN") << "the net follows the rename";
    s.shown();

    // The same edits through a grid's table: one edit for every selected row.
    partPinTable grid(w, pinside::left);
    EXPECT_EQ(grid.rowCount(), 5);
    EXPECT_FALSE(grid.rowEnabled(3)) << "the gap";
    grid.selectedRows = {1, 2};
    EXPECT_EQ(grid.setCellText(1, 3, "Output"), "");
    EXPECT_EQ(grid.cellText(2, 3), "Output");
    EXPECT_EQ(grid.cellText(0, 3), "Don't Care");
    EXPECT_EQ(grid.setCellText(0, 0, "2"), "The pin number must be unique.");
    EXPECT_EQ(grid.cellText(0, 0), "1");
    EXPECT_EQ(s.shown(), "") << "the grid shows its own message";

    tsn::test::TempDir dir;
    const std::string path = (dir / "made.slb").string();
    EXPECT_EQ(w.createPart("MY PART", "", path), partwizmsg::partName);
    EXPECT_EQ(w.createPart("MYPART", "", ""), partwizmsg::noLibrary);
    EXPECT_EQ(w.createPart("MYPART", "Made in the wizard", path), 0) << s.shown();
    const auto r = tsn::test::runTool({tsn::test::pythonProgram(),
                                       (tsn::test::projectDir() / "schematic/library/tests/check_library_file.py").string(),
                                       path});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    symlib lib;
    zpath p;
    p.constructFromString(path);
    ASSERT_EQ(lib.load(p), 0);
    symdef* made = nullptr;
    ASSERT_EQ(lib.findSymbol("MYPART", &made), 0);
    EXPECT_EQ(made->description, "Made in the wizard");
    ASSERT_EQ(made->pins.size(), 4u) << "the gap is dropped";
    EXPECT_EQ(made->findPinAttribute("CLK"), nullptr);
    ASSERT_NE(made->findPinAttribute("EN_N"), nullptr);
    EXPECT_EQ(made->findPinAttribute("EN_N")->value(), "EN");
    const pindef* p3 = nullptr;
    const pindef* en = nullptr;
    for (const auto& pin : made->pins) {
        if (std::string(pin->getName()) == "P3")
            p3 = pin.get();
        if (std::string(pin->getName()) == "EN_N")
            en = pin.get();
    }
    ASSERT_TRUE(p3 && en);
    EXPECT_EQ(std::abs(en->pos.y - p3->pos.y), 20) << "the gap keeps its place";
}

} // namespace
} // namespace capture
