/*
 * Drives the pins grid, the aliases grid, the pin shape palette and the help property sheet
 * without windows. Edits go in through itemChanged with the new and the old text, and boxes and
 * help requests are caught by functions put into showBox and helpEntry. The pins grid holds a box
 * back until deliverPostedBoxes is called, while the aliases grid shows it at once.
 */
#include "capture/capture_controls/help_prop_sheet.h"
#include "capture/capture_controls/pin_shape_palette.h"
#include "capture/capture_controls/pins_grids.h"

#include <gtest/gtest.h>

using namespace capture;

namespace {

// Rows 0 to 2 carry the data 10 to 12 and the names P0 to P2, so a row's number and its data can't
// be mistaken for each other.
CPinsGrid threePins() {
    CPinsGrid g;
    g.initColumns();
    for (int i = 0; i < 3; ++i) {
        g.addRow(10 + i);
        g.setCell(i, pinsgrid::name, "P" + std::to_string(i));
    }
    return g;
}

} // namespace

TEST(PinsGrid, AnEditOfOneSelectedPinGoesToAllAndABadNameWaitsForTheEditToEnd) {
    CPinsGrid g = threePins();
    EXPECT_EQ(g.columnCount(), 11);
    EXPECT_EQ(g.columnTitle(10), "ERC Type");
    EXPECT_TRUE(g.grid.numericColumns.count(0));
    g.initColumns(); // columns made once
    EXPECT_EQ(g.columnCount(), 11);
    EXPECT_EQ(g.rowData(2), 12);

    g.select({0, 1, 2});
    EXPECT_TRUE(g.itemChanged(1, pinsgrid::name, "A0", "P1"));
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(g.cellText(r, pinsgrid::name), "A0") << r;

    std::vector<postedBox> shown;
    g.showBox = [&](const postedBox& b) { shown.push_back(b); };
    struct row {
        const char* text;
        const char* message;
    } refused[] = {{"A 1", "Blanks are not allowed"}, {"", "Pin name is required"},
                   {"D[3", "Mismatched brace"}, {"\\A", "Mismatched overbar character"}};
    for (const row& c : refused) {
        shown.clear();
        EXPECT_FALSE(g.itemChanged(0, pinsgrid::name, c.text, "A0")) << c.text;
        EXPECT_TRUE(shown.empty()) << "no box while the cell is still being edited";
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(g.cellText(r, pinsgrid::name), "A0") << c.text;
        g.deliverPostedBoxes();
        ASSERT_EQ(shown.size(), 1u) << c.text;
        EXPECT_EQ(shown[0].text, c.message);
        EXPECT_EQ(shown[0].style, pinsgrid::stopIcon);
    }
}

TEST(PinsGrid, CodedColumnsOfferTheCodeTablesGridCaptions) {
    const std::vector<std::string> shapes = CPinsGrid::columnChoices(pinsgrid::type);
    ASSERT_EQ(shapes.size(), 12u);
    EXPECT_EQ(shapes.front(), "Normal");
    EXPECT_EQ(shapes.back(), "Bubble Clock Long");
    EXPECT_EQ(CPinsGrid::columnChoices(pinsgrid::vJust),
              (std::vector<std::string>{"Bottom", "Center", "Top"}));
    EXPECT_EQ(CPinsGrid::columnChoices(pinsgrid::ercType).size(), 8u);
    EXPECT_EQ(CPinsGrid::columnChoices(pinsgrid::hidden), (std::vector<std::string>{"Yes", "No"}));
    EXPECT_TRUE(CPinsGrid::columnChoices(pinsgrid::name).empty());
    EXPECT_TRUE(CPinsGrid::columnChoices(pinsgrid::size).empty());
}

TEST(PinsGrid, HiddenOpensTheNetCellOfEverySelectedPin) {
    CPinsGrid g = threePins();
    g.select({0, 2});
    g.itemChanged(0, pinsgrid::hidden, "1", "0");
    EXPECT_TRUE(g.cellEnabled(0, pinsgrid::net));
    EXPECT_TRUE(g.cellEnabled(2, pinsgrid::net));
    EXPECT_EQ(g.cellText(2, pinsgrid::hidden), "1");
    EXPECT_EQ(g.cellText(1, pinsgrid::hidden), "");
    // The selection is still rows 0 and 2, so an edit made in row 2 closes the net cell of row 0
    // too. Row 1 was not selected and its net cell is still open.
    g.itemChanged(2, pinsgrid::hidden, "0", "1");
    EXPECT_FALSE(g.cellEnabled(0, pinsgrid::net));
    EXPECT_FALSE(g.cellEnabled(2, pinsgrid::net));
    EXPECT_TRUE(g.cellEnabled(1, pinsgrid::net));
}

TEST(AliasesGrid, ANewAliasIsTypedAtOnceAndABadOneNeverStays) {
    CAliasesGrid g;
    g.ensureColumn();
    std::vector<postedBox> shown;
    g.showBox = [&](const postedBox& b) { shown.push_back(b); };
    // The second argument opens the new row for typing; the row added with false further down
    // doesn't ask for that.
    const int r = g.addRow("<empty>", true);
    EXPECT_EQ(g.editing(), r);
    EXPECT_FALSE(g.itemChanged(r, "", "<empty>"));
    // No delivery call comes first: a refused alias is reported from inside itemChanged, and the
    // cell keeps its former text.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "No name specified");
    EXPECT_EQ(g.cellText(r, 0), "<empty>");
    g.addRow("", false);
    EXPECT_FALSE(g.itemChanged(1, "a,b", ""));
    EXPECT_EQ(shown.back().text, "Spaces and commas are not allowed in symbol or package names");
    EXPECT_EQ(g.cellText(1, 0), "");
    EXPECT_TRUE(g.itemChanged(1, "LM324A", ""));

    CAliasesGrid five;
    five.ensureColumn();
    for (const char* a : {"r0", "r1", "r2", "r3", "r4"})
        five.addRow(a, false);
    // Deleting row 1 first moves r3 from row 3 to row 2, so the deletion must allow for the shift;
    // a slip would leave r3 and take r4.
    five.select({1, 3});
    five.deleteSelectedRows();
    EXPECT_EQ(five.aliases(), (std::vector<std::string>{"r0", "r2", "r4"}));
}

TEST(PinShapePalette, TheLastChoiceGivesTheShapeOfNewPins) {
    CAddPinListButton palette;
    EXPECT_TRUE(palette.pendingLabels().empty());
    // A code's place in this string is its entry in the palette: s is at 10, which is why
    // choose(10) gives s further down.
    EXPECT_EQ(std::string(palette.shapeCodes().begin(), palette.shapeCodes().end()), "nbckoipzrtsu");
    ASSERT_EQ(palette.groups().size(), 1u);
    EXPECT_EQ(palette.groups()[0].title, "Default");
    EXPECT_EQ(palette.groups()[0].labels[10], "Clock Long");
    for (const auto& e : palette.elements)
        EXPECT_EQ(e.command, pinpalette::command);

    // 0 means that nothing was chosen yet, and addPinShape then returns the shape passed in, as it
    // does without a palette.
    EXPECT_EQ(palette.shapeOfLastSelection(), 0);
    EXPECT_EQ(addPinShape(&palette, 'n'), 'n'); // before any choice the editor's shape stays
    palette.choose(10);
    EXPECT_EQ(addPinShape(&palette, 'n'), 's');
    palette.choose(0);
    EXPECT_EQ(addPinShape(&palette, 's'), 'n');
    EXPECT_EQ(addPinShape(nullptr, 'k'), 'k');

    // An icon past the codes keeps its data; binding changes only its command.
    palette.elements.push_back({true, 12, 0, 77});
    // This entry has false in its first field, so bindIcons leaves its command at 0, while the one
    // before it gets 4242.
    palette.elements.push_back({false, 3, 0, 5});
    palette.bindIcons(4242);
    EXPECT_EQ(palette.elements[12].data, 77);
    EXPECT_EQ(palette.elements[12].command, 4242);
    EXPECT_EQ(palette.elements[13].command, 0);
    palette.choose(12);
    EXPECT_EQ(addPinShape(&palette, 'c'), 'c'); // 77 is no pin shape
}

TEST(HelpPropSheet, HelpAsksForTheSheetsContext) {
    std::vector<std::pair<int, int>> asked;
    // A sheet made from a title alone asks for context 7427; one made from a number asks for that
    // number.
    CHelpPropSheet byDefault("Set Up");
    CHelpPropSheet given(1234);
    for (CHelpPropSheet* sheet : {&byDefault, &given}) {
        sheet->helpEntry = [&](int context, int command) { asked.emplace_back(context, command); };
        sheet->onHelp();
    }
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{7427, 1}, {1234, 1}}));
}
