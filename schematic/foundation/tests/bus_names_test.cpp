/*
 * Checks bus name expansion, name validation, dialog messages and unit conversion through their
 * public functions. Most tests run a table of inputs and expected results, and print the input on
 * failure so the row can be found. Error reports are read back through errorReporter, while
 * message boxes are answered by a sink that the test installs and later replaces. The tables also
 * fix the edge cases callers can rely on, such as empty parts, bad ranges and small buffers.
 */
#include "capture/bus_names.h"
#include "capture/error_reporter.h"
#include "capture/name_checks.h"
#include "capture/units.h"

#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace capture;

TEST(BusNames, MemberCount) {
    // Malformed text counts as 0. "D[0..3,8]" is 4 + 1 = 5. An empty part between commas counts
    // but one after a final comma does not, and "D[x]" is a single name while "D[1,x]" is a broken
    // list.
    struct Case {
        const char* name;
        int count;
    } cases[] = {
        {"D[0:7]", 8},      {"D[7-0]", 8},   {"D[0..3,8]", 5}, {"A,B,C[1:2]", 4}, {"D[3]", 1},
        {"D[x]", 1},        {"D[1,x]", 0},   {"", 0},          {"A,,B", 3},       {"A,B,", 2},
        {"D[0:3],D[2]", 5}, {"D[0.3,1]", 0}, {"D[0:3]x,A", 0}, {"D[0:", 0},       {"D[0-,1]", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(busMemberCount(c.name), c.count) << c.name;
}

TEST(BusNames, RepeatedIndexIsReported) {
    // Called for its effect alone: a message left by an earlier test must not be taken for the one
    // expected below.
    errorReporter::takeLastShown();
    // A repeat within one pair of brackets is an error, whereas MemberCount accepts "D[0:3],D[2]",
    // where the repeat is in another part.
    EXPECT_EQ(busMemberCount("D[0:3,2]"), 0);
    EXPECT_EQ(errorReporter::takeLastShown(), "signal multiply specified in name: D[0:3,2]");
}

TEST(BusNames, MemberNames) {
    struct Case {
        const char* name;
        // Counts from zero in written order, so index 0 of "D[3:0]" is "D[3]". Digits are kept as
        // typed, as "D[05]" shows.
        int index;
        const char* member; // null: no member
    } cases[] = {
        {"D[0:3]", 0, "D[0]"},    {"D[3:0]", 0, "D[3]"},   {"A,B", 1, "B"},
        {"D[0:3]", 4, nullptr},   {"D[0:3]", -1, nullptr}, {"A,D[05,7]", 1, "D[05]"},
        {"A,D[1..2]", 2, "D[2]"}, {"CLK", 0, "CLK"},       {"CLK", 1, nullptr},
        // An empty part between two commas is a member of its own (empty) name: the ones after
        // it keep their places, and every member the count gives has a name.
        {"A,,B", 0, "A"},         {"A,,B", 1, ""},         {"A,,B", 2, "B"},
        {"A,,B", 3, nullptr},     {",D[0:1]", 2, "D[1]"},
    };
    for (const Case& c : cases) {
        char out[32];
        char* got = busMemberName(c.name, c.index, out, sizeof out);
        if (c.member) {
            EXPECT_STREQ(got, c.member) << c.name << " " << c.index;
        } else {
            EXPECT_EQ(got, nullptr) << c.name << " " << c.index;
        }
    }
    // "DATA[0]" needs eight bytes with its terminator; a buffer too small yields null rather than
    // a cut name.
    char tiny[4];
    EXPECT_EQ(busMemberName("DATA[0:7]", 0, tiny, sizeof tiny), nullptr);
}

TEST(BusNames, FindMemberAndSubset) {
    struct Case {
        const char* bus;
        const char* signal;
        // Position in written order, or -1. Case is ignored and "D5" matches "D[5]", so "D[5]" in
        // "D[7:0]" is at 2. A range such as "D[0:1]" is not a single signal and is not found.
        int position;
    } cases[] = {
        {"D[0:7]", "D5", 5},     {"D[7:0]", "D[5]", 2}, {"A,B", "b", 1},          {"D[0:7]", "E5", -1},
        {"A,D[0:3]", "d[2]", 3}, {"CLK", "clk", 0},     {"D[0:7]", "D[0:1]", -1}, {"D[0:7]", "", -1},
        {"A,,B", "B", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findBusMember(c.bus, c.signal), c.position) << c.bus << " / " << c.signal;
    EXPECT_EQ(compareMemberNames("A[12]", "a12"), 0);
    EXPECT_EQ(compareMemberNames("D[3]", "D3"), 0);
    EXPECT_NE(compareMemberNames("D[3]", "D4"), 0);
    // The first argument is the containing bus. The next check fails because D[4] and D[5] lie
    // outside "D[0:3]".
    EXPECT_EQ(isBusSubset("D[0:7],CLK", "D[2:3],clk"), 1);
    EXPECT_EQ(isBusSubset("D[0:3]", "D[2:5]"), 0);
    EXPECT_EQ(isBusSubset(nullptr, "A"), 0);
    char base[8];
    EXPECT_STREQ(busBaseName("ADDR[0:3]", base, 7), "ADDR");
}

TEST(NameChecks, SignalAndSymbolNames) {
    struct Case {
        int (*check)(const char*);
        const char* name;
        // Zero accepts the name; other values are error codes. An unpaired bracket gives 1209
        // whichever side is missing, and a single backslash without its partner gives 1210.
        int result;
    } cases[] = {
        {checkSignalName, "\\RESET\\", 0}, {checkSignalName, "\\RESET", 1210}, {checkSignalName, "A[1", 1209},
        {checkSignalName, "A]", 1209},     {checkSignalName, "A B", 1208},     {checkSignalName, "D[0:7]", 0},
        {checkSymbolName, "", 1213},       {checkSymbolName, "a,b", 1212},     {checkSymbolName, "74LS00", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.check(c.name), c.result) << c.name;
    // Exactly large enough: seven characters and the terminator.
    char id[8];
    EXPECT_STREQ(makeIdentifier("a-b.c d", id, sizeof id), "a_b_c_d");
    char star[16];
    EXPECT_STREQ(numberedStarName("*N", 3, star, sizeof star), "N3");
    // The number is added to digits already there, 5 + 1 = 6, and a name without the star gives
    // null.
    EXPECT_STREQ(numberedStarName("*N5", 1, star, sizeof star), "N6");
    EXPECT_EQ(numberedStarName("N", 1, star, sizeof star), nullptr);
    char refdes[32];
    EXPECT_STREQ(expandRefdesTemplate("_top", "^@refdes@x y", "U1", refdes, sizeof refdes), "_topU1x");
    EXPECT_STREQ(expandRefdesTemplate("_", nullptr, "U1", refdes, sizeof refdes), "??");
}

TEST(NameChecks, FileKindsAndCodes) {
    EXPECT_EQ(isSchematicFileName("a.SCH"), 1);
    // A name without an extension passes as a schematic, but isDslFileName rejects one below.
    EXPECT_EQ(isSchematicFileName("a"), 1);
    EXPECT_EQ(isSchematicFileName("*"), 0);
    EXPECT_EQ(isSchematicFileName("a.slb"), 0);
    EXPECT_EQ(isXilinxNetlistFileName("a.xnf"), 1);
    EXPECT_EQ(isDslFileName("a.DSL"), 1);
    EXPECT_EQ(isDslFileName("a"), 0);
    EXPECT_EQ(isXilinxLibraryName("xc4000"), 1);
    EXPECT_EQ(isXilinxLibraryName("ttl"), 0);
    // c starts at 7 so the test notices if a missing third number is not set to 0: the sum would
    // be 927 instead of 920.
    int a = 0, b = 0, c = 7;
    EXPECT_EQ(parseVersionText("9.2", &a, &b, &c), 1);
    EXPECT_EQ(a * 100 + b * 10 + c, 920);
    EXPECT_EQ(parseVersionText("9.2.5 x", &a, &b, &c), 1);
    EXPECT_EQ(c, 5);
    EXPECT_EQ(parseVersionText("9", &a, &b, &c), 0);
    // The program's own version reads back through the parser.
    int major = 0, minor = 0, third = -1;
    const std::string version = programVersionText(&major, &minor, &third);
    EXPECT_EQ(parseVersionText(version.c_str(), &a, &b, &c), 1);
    EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({major, minor, third}));
    EXPECT_EQ(version, std::to_string(programVersionMajor) + "." + std::to_string(programVersionMinor) + "." +
                           std::to_string(programVersionThird));

    // Text codes: the known letters kept; any other (the upper case, NUL) the default, flagged.
    int flags = 0;
    // flags is shared by these loops and checked once afterwards, so a known letter that raised it
    // anywhere would show.
    for (char o : {'h', 'v', 'u', 'd'})
        EXPECT_EQ(checkTextOrientation(o, &flags), o);
    for (char j : {'c', 'l', 'r'})
        EXPECT_EQ(checkTextHJustify(j, &flags), j);
    for (char j : {'b', 'n', 't'})
        EXPECT_EQ(checkTextVJustify(j, &flags), j);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(checkTextOrientation('H', &flags), 'h');
    EXPECT_EQ(flags, 1);
    EXPECT_EQ(checkTextHJustify('\0'), 'c');
    EXPECT_EQ(checkTextVJustify('x'), 'n');
}

TEST(NameChecks, DialogMessages) {
    std::string shown;
    platform::MbResult answer = platform::MbResult::No;
    // The sink refers to shown and answer themselves, so assigning answer later changes the reply
    // to the next box.
    auto previous = platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
        shown = r.text;
        return answer;
    });
    // The ampersands and the final colon of the label do not appear in the message.
    EXPECT_EQ(warnRequiredField("&Part &Name:", nullptr), 1);
    EXPECT_EQ(shown, "Warning: data is required for field 'Part Name'.");
    // 1213 is the code checkSymbolName gives for an empty name. A result of 1 keeps the dialog
    // open; No and Cancel both lead to it, and Yes gives 0.
    EXPECT_EQ(confirmDialogExit(1213, "U1", nullptr), 1);
    EXPECT_EQ(shown, "No name specified 'U1'. Continue exiting dialog?");
    answer = platform::MbResult::Cancel;
    EXPECT_EQ(confirmDialogExit(1213, nullptr, nullptr), 1);
    answer = platform::MbResult::Yes;
    EXPECT_EQ(confirmDialogExit(1213, nullptr, nullptr), 0);
    // The sink holds references to locals of this test, so it must be replaced before they go out
    // of scope.
    platform::setMessageBoxSink(previous);
}

TEST(Units, HundredthsAndPinGrid) {
    struct Parse {
        const char* text;
        char unit;
        // Hundredths of an inch for 'i', quarter millimetres for 'm': 2.25 * 4 = 9. When digits
        // are lost the cut value is still stored beside the nonzero result, so 1.3 gives 5.2, kept
        // as 5 with 1207.
        int value;
        int result;
    } parses[] = {
        {"8.5", 'i', 850, 0},
        {"2.25", 'm', 9, 0},
        {"1.234", 'i', 123, 1206},
        {"1.3", 'm', 5, 1207},
        {"3", 'i', 300, 0},
        {"-1.5", 'i', -150, 0},
        {"5", 'm', 20, 0},
        // A run of digits far past any size stays far past it, never wraps into range.
        {"99999999999999999999", 'i', 1000000000, 0},
        {"-99999999999999999999.5", 'i', -1000000050, 0},
    };
    for (const Parse& p : parses) {
        int v = 0;
        EXPECT_EQ(parseHundredths(p.text, p.unit, &v), p.result) << p.text;
        EXPECT_EQ(v, p.value) << p.text;
    }
    char buffer[16];
    EXPECT_STREQ(formatHundredths(850, 'i', buffer), "08.50");
    EXPECT_STREQ(formatHundredths(9, 'm', buffer), "02.25");
    EXPECT_STREQ(formatHundredths(-50, 'i', buffer), "-00.50");
    int x = 100, y = 50;
    // Both coordinates are changed in place; a grid of 20 halves them here.
    toPinGrid(20, 'i', &x, &y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 25);
    // Lengths typed in a unit as hundredths of an inch and back: the fraction dropped, a value
    // just below its hundredth in binary kept at it, negative values cut toward zero.
    EXPECT_EQ(toHundredths(0.29, 'i'), 29);
    // One hundredth of an inch is 0.254 mm, so 1 / 0.254 = 3.94 is cut to 3, while 2.54 mm is
    // exactly 10.
    EXPECT_EQ(toHundredths(1.0, 'm'), 3);
    EXPECT_EQ(toHundredths(2.54, 'm'), 10);
    EXPECT_EQ(toHundredths(-0.015, 'i'), -1);
    EXPECT_DOUBLE_EQ(fromHundredths(29, 'i'), 0.29);
    EXPECT_DOUBLE_EQ(fromHundredths(10, 'm'), 2.54);
    EXPECT_DOUBLE_EQ(fromHundredths(1, 'm'), 0.25);
}
