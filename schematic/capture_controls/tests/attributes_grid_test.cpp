#include "capture/capture_controls/attributes_grid.h"

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/dialogs/message_boxes.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace capture;

namespace {

std::unique_ptr<attribute> attr(const char* name, const char* value, int valueLayer, int nameLayer) {
    auto a = std::make_unique<attribute>(name, value);
    a->setLayers(valueLayer, nameLayer);
    return a;
}

// A list that frees what it owns when the test is done with it, as an item does.
struct ownedAttrs : attrList {
    ~ownedAttrs() { release(); }
};

bool offers(const CAttributesGrid::row& r, const std::string& caption) {
    return std::find(r.typeOptions.begin(), r.typeOptions.end(), caption) != r.typeOptions.end();
}

} // namespace

// Each row: the attribute's layers, what the grid shows, and the layers read back after the
// user's Show and Type choices (none: as shown).
TEST(AttributesGrid, ShowAndTypeGiveTheNameAndValueLayers) {
    struct row {
        const char* id;
        int valueLayer, nameLayer;
        const char* show;
        const char* type;
        const char* chosenShow; // null: left as shown
        const char* chosenType;
        int nameAfter, valueAfter;
    } cases[] = {
        {"shown when defined", 5, 27, "Name and Value (if defined)", "Text", nullptr, nullptr, 27, 5},
        {"hidden user property", 0, 0, "None", "Properties Text", nullptr, nullptr, 0, 0},
        {"name only on Notes", 13, 0, "Value", "Properties Text", "Name", "Notes", 6, 0},
        {"both", 7, 7, "Name and Value", "User Text #1", nullptr, nullptr, 7, 7},
        {"value only", 8, 0, "Value", "User Text #2", nullptr, nullptr, 0, 8},
        {"unknown type text", 13, 0, "Value", "Properties Text", "Value", "No such layer", 0, 13},
    };
    for (const row& c : cases) {
        ownedAttrs list;
        list.adopt(attr("USER", "x", c.valueLayer, c.nameLayer));
        list.at(0)->savedValueLayer = 9;
        CAttributesGrid grid;
        grid.fill(list, nullptr);
        grid.enableAllRows();
        ASSERT_EQ(grid.rowCount(), 1) << c.id;
        EXPECT_EQ(grid.rows()[0].show, c.show) << c.id;
        EXPECT_EQ(grid.rows()[0].type, c.type) << c.id;
        if (c.chosenShow)
            grid.setCell(0, attrgrid::show, c.chosenShow);
        if (c.chosenType)
            grid.setCell(0, attrgrid::type, c.chosenType);
        attribute out("", "");
        ASSERT_TRUE(grid.rowToAttribute(0, out)) << c.id;
        int32_t valueLayer = -1, nameLayer = -1;
        out.getStyle(&valueLayer, &nameLayer, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(nameLayer, c.nameAfter) << c.id;
        EXPECT_EQ(valueLayer, c.valueAfter) << c.id;
        // The remembered value layer follows a shown value only.
        EXPECT_EQ(out.savedValueLayer, c.valueAfter ? c.valueAfter : 9) << c.id;
    }
}

TEST(AttributesGrid, ATypeAwayFromTheProperLayerIsAskedAbout) {
    struct row {
        const char* id;
        const char* name;
        const char* type;
        int reply;
        const char* question; // null: nothing asked
        const char* typeAfter;
    } cases[] = {
        {"system layer for a user property", "USER", "Refdes", answer::yes,
         attrgrid::systemLayer, "Refdes"},
        {"user text layer asks nothing", "USER", "Notes", answer::no, nullptr, "Notes"},
        {"No puts the proper layer", "USER", "Part Names", answer::no, attrgrid::systemLayer,
         "Properties Text"},
        {"Cancel keeps the text before", "USER", "Part Names", answer::cancel, attrgrid::systemLayer,
         "Properties Text"},
        {"predefined property", "REFDES", "Notes", answer::yes, attrgrid::overridePredefined, "Notes"},
    };
    for (const row& c : cases) {
        ownedAttrs list;
        list.adopt(attr(c.name, "v", 13, 0));
        CAttributesGrid grid;
        std::vector<std::string> asked;
        grid.ask = [&](const std::string& q) {
            asked.push_back(q);
            return c.reply;
        };
        grid.fill(list, nullptr);
        grid.enableAllRows();
        grid.setCell(0, attrgrid::type, c.type);
        EXPECT_EQ(asked, c.question ? std::vector<std::string>{c.question} : std::vector<std::string>{}) << c.id;
        EXPECT_EQ(grid.rows()[0].type, c.typeAfter) << c.id;
    }
}

TEST(AttributesGrid, RowsKeepWhatTheGridDoesNotShowAndSkipNamelessAttributes) {
    ownedAttrs list;
    list.adopt(attr("ON_JUNCTION", "1", 4, 0));
    list.adopt(attr("", "lost", 13, 0));
    list.adopt(attr("TOL", "5%", 13, 0));
    list.at(2)->size = 250;
    list.at(2)->flags |= afTurnsWithOwner;
    CAttributesGrid grid;
    grid.fill(list, list.at(2));
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.selected(), 1);
    EXPECT_TRUE(offers(grid.rows()[0], "Junctions"));
    EXPECT_FALSE(offers(grid.rows()[1], "Junctions"));
    EXPECT_TRUE(offers(grid.rows()[1], "Refdes"));

    // Cells stay closed until the host enables the rows.
    EXPECT_EQ(grid.setCell(1, attrgrid::value, "10%"), "");
    EXPECT_EQ(grid.rowValue(1), "5%");
    grid.enableAllRows();
    grid.setCell(1, attrgrid::value, "10%");
    // A value the schematic file cannot carry is refused with a message.
    EXPECT_EQ(grid.setCell(1, attrgrid::value, "two\nlines").rfind(attrgrid::valueNotStored, 0), 0u);
    std::vector<std::string> messages;
    grid.showMessage = [&](const std::string& m) { messages.push_back(m); };
    grid.setCell(1, attrgrid::value, std::string(1024, 'x'));
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(grid.rowValue(1), "10%");

    ownedAttrs out;
    grid.rowsToAttributes(out);
    ASSERT_EQ(out.count(), 2);
    EXPECT_STREQ(out.at(1)->name(), "TOL");
    EXPECT_EQ(out.at(1)->value(), "10%");
    EXPECT_EQ(out.at(1)->size, 250);
    EXPECT_TRUE(out.at(1)->flags & afTurnsWithOwner);

    grid.deleteSelectedRow();
    EXPECT_EQ(grid.rowCount(), 1);
    attribute probe("", "");
    EXPECT_TRUE(grid.rowToAttribute(grid.selected(), probe));
    EXPECT_STREQ(probe.name(), "ON_JUNCTION");
}
