/*
 * Checks how colour texts are resolved and how colorTable counts the holders of its entries. A
 * holder is an index that change takes by reference and may move to another entry. Tests that
 * expect a message create a warnings object first, which catches the table's message boxes so that
 * their texts can be compared.
 */
#include <graphics/color_table.h>

#include <platform/message_box.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace capture {
namespace {

// Collects the warnings the table shows.
struct warnings {
    std::vector<std::string> shown;
    platform::MessageBoxSink previous;
    warnings()
        : previous(platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
              shown.push_back(r.text);
              return platform::MbResult::Ok;
          })) {}
    // The sink captures this object's address, so the earlier sink has to be back before the
    // object is gone.
    ~warnings() { platform::setMessageBoxSink(previous); }
};

// Red is the low byte, so 0xff8000 reads as 0 128 255. Parts outside a byte keep their low 8 bits:
// 300 becomes 44 and -1 becomes 255.
TEST(ColorTable, ColourTexts) {
    struct textCase {
        const char* text;
        int32_t ok;
        colorref value;
        const char* canonical;
    } const cases[] = {
        {"RED", 1, rgbColor(255, 0, 0), "RED"},
        {"red", 0, 0, ""},
        {"0 128 255", 1, 0xff8000, "0 128 255"},
        {"  0   128 255 and more", 1, 0xff8000, "0 128 255"},
        {"300 0 -1", 1, rgbColor(44, 0, 255), "44 0 255"},
        {"0,128,255", 0, 0, ""},
        {"DARKBLUE", 1, rgbColor(0, 0, 139), "DARKBLUE"},
        {"12 34", 0, 0, ""},
    };
    for (const textCase& c : cases) {
        std::string canonical;
        // Starts at a value no case expects, which proves that resolve writes 0 for a refused text
        // too.
        colorref value = 123;
        EXPECT_EQ(colorTable::resolve(c.text, canonical, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        if (c.ok) {
            EXPECT_EQ(canonical, c.canonical) << c.text;
        }
    }
    EXPECT_EQ(rgbText(0xff8000), "0 128 255");
    EXPECT_EQ(colorTable::parseRgb("1 2"), -1);
}

TEST(ColorTable, AddingKeepsEveryEntryAndWarnsWhenFull) {
    warnings w;
    colorTable table(2);
    EXPECT_EQ(table.add("RED"), 0);
    EXPECT_EQ(table.add("RED"), 1) << "an equal entry is not looked for";
    EXPECT_EQ(table.value(0), table.value(1));
    // add returns the new entry's index, but also 0 when it adds nothing, so these checks need the
    // count and the warnings beside them.
    EXPECT_EQ(table.add("no colour"), 0);
    EXPECT_TRUE(w.shown.empty()) << "a text that is no colour adds nothing, silently";
    EXPECT_EQ(table.add("BLUE"), 0);
    EXPECT_EQ(w.shown, (std::vector<std::string>{"Too many colors defined."}));
    EXPECT_EQ(table.count(), 2);
    // resolve refuses "red" in lower case; only the search among stored names ignores case.
    EXPECT_EQ(table.findName("red"), 0) << "names are found in any case";
    EXPECT_EQ(table.findValue(rgbColor(255, 0, 0)), 0);
    EXPECT_EQ(table.findValue(1), -1);
}

TEST(ColorTable, ChangingSharesAnEqualEntryOrReusesAFreeOne) {
    warnings w;
    colorTable table(4);
    int32_t red = table.add("RED");
    int32_t held = table.add("BLUE");
    EXPECT_EQ(table.change(held, "RED", 0), 1);
    EXPECT_EQ(held, red) << "the holder moves to the entry that holds the colour";
    EXPECT_EQ(table.references(red), 2);
    EXPECT_EQ(table.references(1), 0) << "its old entry has one reference less";

    // Entry 0 now has two holders and cannot be overwritten, so the holder moves to entry 1, which
    // has no references.
    EXPECT_EQ(table.change(held, "0 255 0", 0), 1);
    EXPECT_EQ(held, 1) << "the free entry is re-used";
    EXPECT_EQ(table.name(1), std::optional<std::string>("0 255 0"));
    EXPECT_EQ(table.value(1), rgbColor(0, 255, 0));

    // Without a text the value argument counts, and the entry's name is spelled from it.
    EXPECT_EQ(table.change(held, nullptr, rgbColor(1, 2, 3)), 1);
    EXPECT_EQ(held, 1) << "its only holder's entry takes the value";
    EXPECT_EQ(table.name(1), std::optional<std::string>("1 2 3"));

    // An unknown name still returns 1; the warning is the only sign that the colour was not taken.
    EXPECT_EQ(table.change(held, "GREENISH", 0), 1);
    EXPECT_EQ(held, 1);
    EXPECT_EQ(table.value(1), rgbColor(1, 2, 3)) << "nothing changes";
    EXPECT_EQ(table.references(1), 1) << "the holder keeps its reference";
    ASSERT_EQ(w.shown.size(), 1u);
    EXPECT_EQ(w.shown[0], "Cannot translate color: 'GREENISH'\nLeaving as 1 2 3");
}

TEST(ColorTable, ChangingInAFullTableWarnsAndLetsGo) {
    warnings w;
    colorTable table(2);
    int32_t first = table.add("RED");
    table.add("BLUE");
    // This second holder joins entry 0. With RED shared and BLUE still held, YELLOW finds no entry
    // to use.
    int32_t second = -1;
    table.change(second, "RED", 0);
    ASSERT_EQ(table.references(0), 2) << "two holders of red";
    EXPECT_EQ(table.change(first, "YELLOW", 0), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(w.shown, (std::vector<std::string>{"Too many colors defined."}));
    EXPECT_EQ(table.value(0), rgbColor(255, 0, 0)) << "the other holder keeps its colour";
}

TEST(ColorTable, ReleasingFreesTheNameOnlyAtNoReferences) {
    colorTable table(2);
    const int32_t i = table.add("RED");
    EXPECT_EQ(table.release(i), 1);
    EXPECT_TRUE(table.name(i).has_value()) << "a free entry keeps its name until re-used";
    // The first release took the count from 1 to 0; this one, on an entry already free, clears the
    // name.
    EXPECT_EQ(table.release(i), 1);
    EXPECT_FALSE(table.name(i).has_value());
    EXPECT_EQ(table.findName("RED"), -1);
    EXPECT_EQ(table.release(99), 1);
}

TEST(ColorTable, AHolderWithoutAnEntryGetsOne) {
    colorTable table(2);
    int32_t held = -1;
    EXPECT_EQ(table.change(held, "RED", 0), 1);
    EXPECT_EQ(held, 0);
    EXPECT_EQ(table.references(0), 1);
}

} // namespace
} // namespace capture
