// The Part Wizard's pins: the auto sequence's stepping, adding runs of pins, a pasted table
// with bad rows, edits of several rows at once, and "Create Part" read back from the library.
#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/symlib.h"
#include "capture/wizards/part_wiz_pins.h"
#include "capture/wizards/sym_wiz_pins.h"
#include "capture/zpath.h"
#include "wizard_session.h"

#include "capture/wizards/wizard_shapes.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace capture {
namespace {

using wiztest::session;
namespace fs = std::filesystem;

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
    // A part's type attributes, so that a placed copy shows a designator and packaging numbers it.
    const attribute* refdes = made->attributeOfKind(akREFDES);
    ASSERT_NE(refdes, nullptr);
    EXPECT_EQ(refdes->value(), "U?");
    for (int kind : {int(akPART), int(akPKGTYPE)})
        EXPECT_NE(made->attributeOfKind(kind), nullptr) << kind;
    for (const char* field : {"VALUE", "TOLERANCE"})
        EXPECT_NE(made->attrs.findByName(field), nullptr) << field;
    ASSERT_EQ(made->graphics.size(), 1u) << "the rectangle the wizard opened with is the part's body";
    const zbox body = made->graphics.front()->bounds();
    EXPECT_EQ(body.x1, 10) << "the body stands where the pins end";
    EXPECT_EQ(body.y1, 0);
    EXPECT_GE(body.y2, 30) << "fitted around the rows of pins";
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

std::vector<std::string> names(const partWizardPins& w, int side) {
    std::vector<std::string> out;
    for (const pindef* p : w.sidePins(side))
        out.push_back(p->getName());
    return out;
}

struct libPathScope {
    std::string saved = cfg::LIBPATH.c_str();
    explicit libPathScope(const std::string& path) { cfg::LIBPATH.set(path.c_str()); }
    ~libPathScope() { cfg::LIBPATH.set(saved.c_str()); }
};

// The shapes the install ships on its library path: each gives the wizard a body of its own.
TEST(PartWizardPins, TheShippedShapesLibraryOffersItsBodies) {
    session s;
    libPathScope path((tsn::test::projectDir() / "data" / "Tessarine" / "1.1" / "library").string());
    partWizardPins w;
    ASSERT_EQ(w.loadShapes(), 0) << s.shown();
    std::vector<std::string> names = w.shapeNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"AMPLIFIER", "DIAMOND", "HEXAGON", "NOTCHED", "PENTAGON"}));
    for (const std::string& name : names) {
        EXPECT_TRUE(w.setShape(symshape::other, name)) << name;
        EXPECT_FALSE(w.state.symbol->graphics.empty()) << name;
        EXPECT_GT(w.state.symbol->width, 0) << name;
        EXPECT_GT(w.state.symbol->height, 0) << name;
    }
}

TEST(PartWizardPins, ShapesTemplatesAndAnImportedPart) {
    session s;
    tsn::test::TempDir dir;
    libPathScope path(dir.path().string());
    partWizardPins w;
    w.startName = "A1";
    ASSERT_EQ(w.addPins(pinside::left, 2), 0);
    // Square: a new body, the pins gone with the old one.
    EXPECT_TRUE(w.setShape(symshape::square));
    EXPECT_TRUE(w.sidePins(pinside::left).empty());
    EXPECT_EQ(w.state.symbol->width, 70);
    EXPECT_EQ(w.state.symbol->height, 60);

    // No shapes library on the path: 3008 and "Other" leaves the wizard without a body, in
    // which no pin operation does anything and Create Part says why.
    EXPECT_EQ(w.loadShapes(), symwizmsg::cannotOpenLibrary);
    EXPECT_NE(s.shown().find("wizard.slb"), std::string::npos);
    EXPECT_FALSE(w.setShape(symshape::other, "ANY"));
    EXPECT_EQ(w.addPins(pinside::left, 1), 0);
    w.addGap(pinside::top);
    EXPECT_EQ(w.pasteTable(pinside::left, "1\tX\n"), 0);
    EXPECT_TRUE(w.state.symbol->pins.empty());
    EXPECT_EQ(w.createPart("P", "", (dir / "x.slb").string()), partwizmsg::noBody);
    EXPECT_FALSE(fs::exists(dir / "x.slb"));

    // With the shapes library: a shape gives its graphics and box, none of its pins.
    fs::copy_file(tsn::test::projectDir() / "data" / "Tessarine" / "1.1" / "library" / "sample.slb",
                  dir / "wizard.slb");
    ASSERT_EQ(w.loadShapes(), 0);
    const std::vector<std::string> shapes = w.shapeNames();
    ASSERT_FALSE(shapes.empty());
    symlib lib;
    zpath where;
    where.constructFromString((dir / "wizard.slb").string());
    ASSERT_EQ(lib.load(where), 0);
    symdef* withPins = nullptr;
    for (const std::string& n : shapes)
        if (symdef* d = nullptr; lib.findSymbol(n.c_str(), &d) == 0 && d && !d->pins.empty() && !d->graphics.empty()) {
            withPins = d;
            break;
        }
    ASSERT_NE(withPins, nullptr);
    ASSERT_TRUE(w.setShape(symshape::other, withPins->name()));
    EXPECT_TRUE(w.state.symbol->pins.empty());
    EXPECT_EQ(w.state.symbol->graphics.size(), withPins->graphics.size());
    EXPECT_EQ(w.state.symbol->width, withPins->width);
    // Pins on an "Other" body start at the fixed places, 10 apart.
    w.startName = "Q1";
    w.startNumber = "1";
    ASSERT_EQ(w.addPins(pinside::right, 2), 0);
    EXPECT_EQ(w.sidePins(pinside::right)[0]->pos.x, withPins->width);
    // A gap on the new body is named after the new body's pins.
    w.addGap(pinside::right);
    ASSERT_EQ(w.state.symbol->pins.size(), 3u);
    EXPECT_TRUE(w.state.isSpacePin(w.state.symbol->pins[2].get()));

    // An imported part keeps its pins, and a gap added to it joins them.
    w.importPart(*withPins);
    EXPECT_EQ(w.state.symbol->pins.size(), withPins->pins.size());
    w.addGap(pinside::left);
    EXPECT_EQ(w.state.symbol->pins.size(), withPins->pins.size() + 1);
    EXPECT_EQ(w.state.shape, symshape::other);
    EXPECT_EQ(w.state.symbol->description, withPins->description);
}

TEST(PartWizardPins, CopyPasteMoveAndMoveToAnotherSide) {
    session s;
    partWizardPins w;
    w.startName = "A1";
    ASSERT_EQ(w.addPins(pinside::left, 4), 0);
    ASSERT_EQ(w.editCell(pinside::left, {1}, partColumn::type, "Clock"), 0);
    ASSERT_EQ(w.editCell(pinside::left, {1}, partColumn::hidden, "1"), 0);
    w.addGap(pinside::left);
    // Copy a pin and the gap; paste after the first row: the kinds come along, the names and
    // numbers from the auto sequence.
    w.copyRows(pinside::left, {4, 1});
    ASSERT_EQ(w.copied.size(), 2u);
    w.startName = "B1";
    w.startNumber = "20";
    EXPECT_EQ(w.pasteRows(pinside::left, {0}), 0);
    EXPECT_EQ(names(w, pinside::left),
              (std::vector<std::string>{"A1", "B1", "<space1>", "A2", "A3", "A4", "<space0>"}));
    EXPECT_EQ(w.cellText(pinside::left, 1, partColumn::type), "Clock");
    EXPECT_EQ(w.cellText(pinside::left, 1, partColumn::hidden), "1");
    EXPECT_EQ(w.cellText(pinside::left, 1, partColumn::pin), "20");
    // Pasted at the end when no row is selected; the list stays for further pastes.
    EXPECT_EQ(w.pasteRows(pinside::right, {}), 0);
    EXPECT_EQ(names(w, pinside::right), (std::vector<std::string>{"B2", "<space2>"}));
    // A name that is taken stops the paste.
    w.startName = "A1";
    EXPECT_EQ(w.pasteRows(pinside::right, {}), partwizmsg::duplicateName);

    // Moving rows: a table of selections.
    struct move {
        std::vector<int> rows;
        bool up;
        std::vector<std::string> order;
        std::vector<int> selectedAfter;
    } moves[] = {
        {{0}, true, {"A1", "B1", "<space1>", "A2", "A3", "A4", "<space0>"}, {0}},   // at the top: stays
        {{1, 2}, true, {"B1", "<space1>", "A1", "A2", "A3", "A4", "<space0>"}, {0, 1}},
        {{6}, false, {"B1", "<space1>", "A1", "A2", "A3", "A4", "<space0>"}, {6}},  // at the bottom: stays
        {{0, 3}, false, {"<space1>", "B1", "A1", "A3", "A2", "A4", "<space0>"}, {1, 4}},
        // The block at the top stays; the last row passes an unselected one and moves.
        {{0, 1, 6}, true, {"<space1>", "B1", "A1", "A3", "A2", "<space0>", "A4"}, {0, 1, 5}},
    };
    for (const move& m : moves) {
        EXPECT_EQ(w.moveRows(pinside::left, m.rows, m.up), m.selectedAfter);
        EXPECT_EQ(names(w, pinside::left), m.order);
    }
    // The pins stand 10 apart in their new order.
    const auto left = w.sidePins(pinside::left);
    for (size_t i = 1; i < left.size(); ++i)
        EXPECT_EQ(left[i]->pos.y - left[i - 1]->pos.y, 10) << i << " " << left[i]->getName() << " " << left[i]->pos.y;

    // Move Side: left to right (next) joins the right side's end, facing the body.
    std::vector<int> moved;
    EXPECT_EQ(w.moveToSide(pinside::left, {3, 2}, true, &moved), pinside::right);
    EXPECT_EQ(names(w, pinside::right), (std::vector<std::string>{"B2", "<space2>", "A1", "A3"}));
    EXPECT_EQ(moved, (std::vector<int>{2, 3}));
    const auto right = w.sidePins(pinside::right);
    EXPECT_EQ(right[2]->pos.x, right[0]->pos.x);
    // Wrapping: left back to bottom, bottom on to left.
    EXPECT_EQ(w.moveToSide(pinside::left, {0}, false), pinside::bottom);
    EXPECT_EQ(w.moveToSide(pinside::bottom, {0}, true), pinside::left);
    EXPECT_EQ(names(w, pinside::left).back(), "<space1>");
    EXPECT_EQ(names(w, pinside::bottom), std::vector<std::string>{});
}

TEST(PartWizardLibrary, TheLibraryTextIsFoundAlongThePathOrProposed) {
    tsn::test::TempDir dir;
    for (const char* folder : {"a", "UserLibs", "b", "Library", "c", "has"})
        fs::create_directories(dir / folder);
    tsn::test::writeFile(dir / "has" / "mine.slb", "");
    tsn::test::writeFile(dir / "has" / "odd.lib", "");
    const std::string d = dir.path().string();
    auto list = [&](std::initializer_list<const char*> folders) {
        std::string out;
        for (const char* f : folders)
            out += (out.empty() ? "" : ";;") + d + "/" + f;
        return out;
    };
    struct row {
        std::string text, folders, found, proposal;
    } rows[] = {
        {"mine", list({"a", "has"}), d + "/has/mine.slb", ""},
        {"odd.lib", list({"a", "has"}), d + "/has/odd.lib", ""},          // searched unchanged
        {"odd", list({"has"}), "", d + "/has/odd.slb"},
        {"new", list({"a", "UserLibs", "b", "Library", "c"}), "", d + "/UserLibs/new.slb"},
        {"new", list({"a", "Library", "c"}), "", d + "/Library/new.slb"},
        {"new", list({"a", "c"}), "", d + "/c/new.slb"},
        {"new", "", "", ""},
        {d + "/has/mine.slb", "", d + "/has/mine.slb", ""},             // an existing file as it is
        {d + "/a/fresh", list({"has"}), "", d + "/a/fresh.slb"},        // a folder names the file
    };
    for (const row& r : rows) {
        const partLibraryChoice c = resolvePartLibrary(r.text, r.folders);
        EXPECT_EQ(c.found, r.found) << r.text << " in " << r.folders;
        EXPECT_EQ(c.proposal, r.proposal) << r.text << " in " << r.folders;
    }
}

// A part the wizard wrote by itself is told to the program (its Parts pane shows it); one
// handed to the part editor is the editor's to show.
TEST(PartWizardLibrary, APartWrittenByTheWizardIsToldToTheProgram) {
    std::vector<std::string> told;
    const auto toldWas =
        std::exchange(partWizardCreated(), [&](const std::string& library, const std::string& part) {
            told.push_back(library + "|" + part);
        });
    const partWizardRunner runnerWas = setPartWizardRunner([](partWizardDelivery* d) {
        d->library = "/libs/made.slb";
        d->part = "NEWPART";
        return 0;
    });
    EXPECT_EQ(runPartWizard(), 0);
    partWizardDelivery editor;
    editor.deliver = [](const symdef&, const std::string&) { return 0; };
    EXPECT_EQ(runPartWizard(&editor), 0);
    setPartWizardRunner([](partWizardDelivery*) { return -1; }); // Cancel
    EXPECT_EQ(runPartWizard(), -1);
    setPartWizardRunner(runnerWas);
    partWizardCreated() = toldWas;
    EXPECT_EQ(told, std::vector<std::string>{"/libs/made.slb|NEWPART"});
}

// The wizard opens on the library the Parts pane has selected, when it is found on the path.
TEST(PartWizardLibrary, TheLibrarySelectedInThePartsPaneIsProposed) {
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir / "lib" / "mine.slb", "");
    const libPathScope path((dir / "lib").string());
    std::string selected = "mine";
    const auto was = std::exchange(partWizardPaneLibrary(), [&] { return selected; });
    EXPECT_EQ(fs::path(partWizardProposedLibrary()), dir / "lib" / "mine.slb");
    selected = "elsewhere";
    EXPECT_EQ(partWizardProposedLibrary(), "");
    selected = "";
    EXPECT_EQ(partWizardProposedLibrary(), "") << "nothing selected, or All Parts";
    partWizardPaneLibrary() = was;
}

TEST(PartWizardLibrary, ANewLibraryIsAskedForAndCancelWritesNothing) {
    session s;
    tsn::test::TempDir dir;
    fs::create_directories(dir / "UserLib");
    libPathScope path((dir / "UserLib").string());
    std::vector<std::string> asked;
    platform::MbResult reply = platform::MbResult::Cancel;
    auto old = platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
        asked.push_back(r.text);
        return reply;
    });
    partWizardPins w;
    ASSERT_EQ(w.addPins(pinside::left, 1), 0);
    EXPECT_EQ(w.createPart("NEWPART", "", "parts"), partwizmsg::newLibrary);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "A new part library " + (dir / "UserLib" / "parts.slb").string() + " will be created. Continue?");
    EXPECT_FALSE(fs::exists(dir / "UserLib" / "parts.slb"));
    reply = platform::MbResult::Ok;
    EXPECT_EQ(w.createPart("NEWPART", "", "parts"), 0);
    EXPECT_EQ(w.createdIn, (dir / "UserLib" / "parts.slb").string());
    // Found the next time: no question.
    asked.clear();
    EXPECT_EQ(w.createPart("NEWPART2", "", "parts"), 0);
    EXPECT_TRUE(asked.empty());
    platform::setMessageBoxSink(old);
    symlib lib;
    zpath p;
    p.constructFromString(w.createdIn);
    ASSERT_EQ(lib.load(p), 0);
    symdef* made = nullptr;
    EXPECT_EQ(lib.findSymbol("NEWPART", &made), 0);
    EXPECT_EQ(lib.findSymbol("NEWPART2", &made), 0);
}

} // namespace
} // namespace capture
