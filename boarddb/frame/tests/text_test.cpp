// Command line, string helpers and the name table.
#include "frame_fixture.h"

#include "boarddb/args.h"
#include "boarddb/names.h"
#include "boarddb/strings.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using frame_test::FrameTest;

namespace {

// Builds the string by walking the 26 entries of Flags in order, so the letters come out
// alphabetically however they were typed: "-z" before "-bk" still gives "bz". It dereferences
// Flags, so it may run only between a parse and ParseClose, which leaves the pointer null.
std::string flagsSet() {
    std::string set;
    for (int i = 0; i < 26; ++i)
        if (Flags[i])
            set += static_cast<char>('a' + i);
    return set;
}

} // namespace

TEST(FrameCommandLine, SplitsFileNamesAndSwitches) {
    // The lines are parsed one after another without ParseClose between them, so the flags also
    // show that a parse drops what the previous one set: k from the second line is gone in the
    // third. A lone "-bk" sets b and also yields "k" as the file to load.
    const struct {
        const char* line;
        const char* load;
        const char* save;
        const char* flags;
    } cases[] = {
        {"\"C:\\my boards\\a.qel\" b.qel -B", "C:\\my boards\\a.qel", "b.qel", "b"},
        {"/k -K x", "x", "", "k"},
        {"-bk", "k", "", "b"},
        {"-z -bk", "", "", "bz"},
        {"-DebugExport x.qel", "x.qel", "", ""},
        {"1 2 3 4 5 6 7", "1", "2", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ParseArgs(c.line), 0);
        EXPECT_STREQ(LoadFilename, c.load);
        EXPECT_STREQ(SaveFilename, c.save);
        EXPECT_EQ(flagsSet(), c.flags);
    }
    // Reads what the last case of the table left behind, so the line with seven words has to stay
    // last.
    EXPECT_STREQ(SixthFilename, "6"); // the seventh is dropped
    ParseClose();
    EXPECT_EQ(LoadFilename, nullptr);
    EXPECT_EQ(Flags, nullptr);
}

// The words a program receives, read by the same rules; a word beginning with '/' is a path
// unless it is one letter, and a name too long for its buffer is refused, not cut.
TEST(FrameCommandLine, TakesTheProgramsWordsByTheSameRules) {
    // Quotes around a word are removed here too, while a blank inside a word does not split it,
    // because the words arrive already separated.
    const struct {
        std::vector<std::string> words;
        const char* load;
        const char* save;
        const char* flags;
    } cases[] = {
        {{"/home/my boards/a.qel", "\"b.qel\"", "-B"}, "/home/my boards/a.qel", "b.qel", "b"},
        {{"/k", "-K", "x"}, "x", "", "k"},
        {{"-bk"}, "k", "", "b"},
        {{"-z", "-bk", "x"}, "x", "", "bz"},
        {{"-DebugExport", "x.qel"}, "x.qel", "", ""},
        {{"", "out.qel"}, "", "out.qel", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.front());
        // The pointers borrow from c.words, which outlives the parse; looping by reference keeps
        // them from pointing into temporary copies.
        std::vector<const char*> argv;
        for (const std::string& w : c.words)
            argv.push_back(w.c_str());
        EXPECT_EQ(ParseArgv(int32_t(argv.size()), argv.data()), 0);
        EXPECT_STREQ(LoadFilename, c.load);
        EXPECT_STREQ(SaveFilename, c.save);
        EXPECT_EQ(flagsSet(), c.flags);
    }
    // ArgNameSize includes the terminator, so a name of ArgNameSize - 1 characters is the longest
    // that fits.
    const std::string longest(size_t(ArgNameSize - 1), 'n');
    const std::string tooLong = longest + "n";
    const char* fits[] = {"-b", longest.c_str()};
    EXPECT_EQ(ParseArgv(2, fits), 0);
    EXPECT_EQ(std::string(LoadFilename), longest);
    // The long word has index 2 and the expected result is 3, its position counted from one; 0
    // means that all the words were accepted.
    const char* refused[] = {"a.qel", "-b", tooLong.c_str(), "c.qel"};
    EXPECT_EQ(ParseArgv(4, refused), 3);
    EXPECT_EQ(ParseArgs(("x " + tooLong).c_str()), 0);
    EXPECT_EQ(std::string(SaveFilename), longest) << "the line's form cuts the name";
    ParseClose();
}

TEST(FrameCommandLine, QelDebugEnablesDebugging) {
    // DebugEnabled is global: it is cleared first so that only this parse can set it, and cleared
    // again below so that later tests do not run in debug mode.
    DebugEnabled = 0;
    setenv("QELDEBUG", "", 1);
    ParseArgs("");
    // The environment belongs to the whole process, so the variable is removed before anything
    // else parses a command line.
    unsetenv("QELDEBUG");
    EXPECT_EQ(DebugEnabled, 1);
    DebugEnabled = 0;
    ParseClose();
}

TEST(FrameStrings, BoundedCopiesAndTrims) {
    // 300 characters and a terminator would fit in 400 bytes, so the cut at 255 has to come from
    // lstrCpy's own limit and not from the buffer. The returned pointer is the position of the
    // terminator.
    char buffer[400];
    const std::string longText(300, 'x');
    EXPECT_EQ(lstrCpy(buffer, longText.c_str()), buffer + 255);
    EXPECT_EQ(std::strlen(buffer), 255u);
    // The limit holds for the joined text, not for the added piece: a string of 255 characters
    // takes nothing more.
    lstrCat(buffer, "more");
    EXPECT_EQ(std::strlen(buffer), 255u);
    lstrCpy(buffer, "abc");
    lstrCat(buffer, "def");
    EXPECT_STREQ(buffer, "abcdef");

    char text[] = "  AB  ";
    // Trailing blanks are cut in the array itself, but leading ones are only skipped by the
    // returned pointer. The array therefore still reads "  AB", and the result lives no longer
    // than the array.
    char* first = LstrTrimRtn(text);
    EXPECT_EQ(first, text + 2);
    EXPECT_STREQ(text, "  AB");
    EXPECT_STREQ(LstrTrim(buffer, "  x y  "), "x y");
    LstrToUpper(buffer, "pin9a");
    EXPECT_STREQ(buffer, "PIN9A");
    EXPECT_EQ(LstrIsNumber(""), 0);
    EXPECT_EQ(LstrIsNumber("0123"), 1);
    EXPECT_EQ(LstrIsNumber("12a"), 0);
}

TEST(FrameStrings, NaturalOrder) {
    // Runs of digits compare as numbers; character by character, "a10" would come before "a9"
    // because '1' is less than '9'.
    EXPECT_GT(lstrAlphaCmp("a10", "a9"), 0);
    EXPECT_LT(lstrAlphaCmp("U2", "U10"), 0);
    EXPECT_LT(lstrAlphaCmp("abc", "abd"), 0);
    EXPECT_EQ(lstrAlphaCmp("x1", "x1"), 0);
    EXPECT_LT(lstrAlphaCmp("pin19", "pin110"), 0); // the run begins before the difference
    // Digit runs longer than any integer compare without overflowing: by their length without
    // leading zeros, then digit by digit.
    const struct {
        // A result of 0 does not mean identical texts: the long run of zeros ending in 7 equals
        // "n7". In the last row the zeros fall away and 71 is compared with 70.
        const char* a;
        const char* b;
        int sign;
    } longRuns[] = {
        {"n99999999999999999999999", "n1", 1},
        {"n100000000000000000000", "n100000000000000000001", -1},
        {"n123456789012345678901234", "n123456789012345678901233", 1},
        {"n99999999999999999999", "n100000000000000000000", -1},
        {"n000000000000000000000000007", "n7", 0},
        {"n0000000000000000000000000071", "n70", 1},
    };
    for (const auto& c : longRuns) {
        const int32_t r = lstrAlphaCmp(c.a, c.b);
        // Reduces the result to -1, 0 or 1, since only its sign matters: for r = 5 this is 1 - 0 =
        // 1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b;
    }
}

TEST(FrameStrings, WildcardMatching) {
    // Letter case is ignored, as "u1*" shows. A '*' accepts the rest of the text and does not look
    // for what follows it in the pattern, so "*2" fails on "U12". A '?' before the final '*' may
    // find no character left, so "U12?*" still matches.
    const struct {
        const char* text;
        const char* pattern;
        int32_t match;
    } cases[] = {{"U12", "u1*", 1},   {"U12", "*2", 0}, {"U12", "U1?", 1}, {"U12", "U12*", 1},
                 {"U12", "U12?*", 1}, {"U12", "U1", 0}, {"U1", "U12", 0},  {"", "*", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(LstrWildMatch(c.text, c.pattern), c.match) << c.text << " " << c.pattern;
}

TEST_F(FrameTest, NameIdsEncodeNumbersAndShortNamesDirectly) {
    EXPECT_EQ(NameFind(""), 0u);
    EXPECT_EQ(NameCreate(""), 0u);
    // A number from 0 to 30000 becomes 30001 plus its value, which ends at 60001 and so stays
    // below 0x10000, where the stored names begin.
    EXPECT_EQ(NameCreate("0"), 30001u);
    EXPECT_EQ(NameCreate("30000"), 60001u);
    // Up to four characters are packed into the id itself, first character in the highest byte and
    // zeros behind: G, N, D are 47, 4E, 44, then 00. A packed id is therefore at least 0x1000000,
    // above the stored ones.
    EXPECT_EQ(NameCreate("GND"), 0x474E4400u);
    EXPECT_EQ(NameCreate("VCC1"), 0x56434331u);
    EXPECT_EQ(NameCreate("-5"), 0x2D350000u);
    // The leading zero must survive, so "00" is packed as two characters; as a number it would
    // read back as "0".
    EXPECT_EQ(NameCreate("00"), 0x30300000u);
    EXPECT_EQ(NameCreate("-"), 0x2D000000u);
    EXPECT_EQ(NameCreate("12A"), 0x31324100u) << "digits then a letter: packed, not a number";
    EXPECT_GE(NameCreate("100000"), 0x10000u) << "six digits beyond 30000: stored";
    const NameId big = NameCreate("30001"); // not a number id: stored
    EXPECT_GE(big, 0x10000u);
    EXPECT_LT(big, 0x1000000u);
    EXPECT_STREQ(NameStr(NameCreate("GND")), "GND");
    EXPECT_STREQ(NameStr(30001 + 17), "17");
}

TEST_F(FrameTest, StoredNamesAreFoundAgainAndLoadBack) {
    EXPECT_EQ(NameFind("CLOCK"), 0u);
    // Five characters are one too many to pack, so this name has to go into the table.
    const NameId clock = NameCreate("CLOCK");
    EXPECT_GE(clock, 0x10000u);
    EXPECT_LT(clock, 0x1000000u);
    EXPECT_EQ(NameCreate("CLOCK"), clock);
    EXPECT_EQ(NameFind("CLOCK"), clock);
    EXPECT_EQ(NameFind("clock"), 0u); // case counts

    const NameId net = NameCreate("NET_CLOCK");
    // Room for the 255 characters of the longest name and its terminator, which the second
    // NameLoad below allows for.
    char buffer[256];
    EXPECT_STREQ(NameLoad(net, 3, buffer), "NET");
    EXPECT_STREQ(NameLoad(net, 255, buffer), "NET_CLOCK");

    const std::string longest(255, 'q');
    const NameId id = NameCreate(longest.c_str());
    EXPECT_EQ(NameStr(id), longest);
    // An id whose bucket lies beyond the table reads as a number.
    EXPECT_STREQ(NameStr(0x00F00010u), std::to_string(0x00F00010 - 30001).c_str());
}

TEST_F(FrameTest, NamesOfOneChainOverflowIntoANewBucket) {
    // Names that all hash to one bucket (the table's hash: h = (h * 256 + c) mod 203), enough
    // of them to run its 8000-byte page full.
    auto hash = [](const std::string& s) {
        // Taking the remainder at each step keeps h below 203, so h * 256 + c cannot overflow. The
        // casts extend the sign of characters above 127, which these ASCII names do not contain.
        uint32_t h = 0;
        for (char c : s)
            h = (h * 256u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)))) % 203;
        return h;
    };
    std::vector<std::string> names;
    for (int i = 0; names.size() < 200; ++i) {
        // Each name has at least 46 characters and a terminator, so 200 of them need at least 9400
        // bytes and cannot fit on one page.
        const std::string name = "NAME_" + std::to_string(i) + std::string(40, 'x');
        if (hash(name) == 7)
            names.push_back(name);
    }
    std::vector<NameId> ids;
    for (const std::string& name : names)
        ids.push_back(NameCreate(name.c_str()));
    // The upper half of a stored id is the bucket plus one, and the lower half is the byte offset
    // in the bucket's page.
    EXPECT_EQ(ids.front() >> 16, 8u);    // bucket 7
    EXPECT_EQ(ids.front() & 0xFFFF, 0u); // the first string of its page
    EXPECT_EQ(ids[1] & 0xFFFF, names[0].size() + 1);
    EXPECT_EQ(ids.back() >> 16, 204u); // the first overflow bucket, 203
    // Searching only after all names exist proves that the full page and the overflow bucket are
    // both reached from the same hash.
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(NameFind(names[i].c_str()), ids[i]);
        EXPECT_EQ(NameStr(ids[i]), names[i]);
    }
}

TEST_F(FrameTest, NextNames) {
    // The last run of digits is counted up and the text behind it kept; a name without digits gets
    // a 2. The limit is a length and cuts from the right: "R99" becomes "R100", which at 3
    // characters is "R10", while in "ABC" the C gives way to the 2.
    const struct {
        const char* before;
        int32_t limit;
        const char* after;
    } names[] = {{"U9", 10, "U10"},     {"U", 10, "U2"},   {"R99X", 10, "R100X"}, {"A1B", 10, "A2B"},
                 {"R99", 3, "R10"},     {"ABC", 3, "AB2"}, {"99", 10, "100"},     {"R19", 10, "R20"},
                 {"TOOLONG", 3, "TOO"}, {"", 5, "2"}};
    for (const auto& n : names) {
        char text[300];
        std::strcpy(text, n.before);
        NameIncr(text, n.limit);
        EXPECT_STREQ(text, n.after) << n.before;
    }
    // Pins without digits advance their last letter instead of getting a 2. Z wraps to A and adds
    // another A without carrying to the left, so "AZ" gives "AAA", not "BA".
    const struct {
        const char* before;
        const char* after;
    } pins[] = {{"A", "B"},     {"Z", "AA"}, {"AZ", "AAA"}, {"9", "10"},
                {"B12", "B13"}, {"a", "b"},  {"A19", "A20"}};
    for (const auto& p : pins) {
        char text[300];
        std::strcpy(text, p.before);
        NamePinIncr(text, 10);
        EXPECT_STREQ(text, p.after) << p.before;
    }
    // A limit past the longest name a table keeps is no fault of the name: it grows to that
    // length and no further.
    for (const auto increment : {NameIncr, NamePinIncr}) {
        // The array holds the limit of 599 plus a terminator, so the growth is stopped by the 255
        // character cap and not by the limit.
        char text[600];
        // Adding one to 255 nines would need 256 digits, one more than a name may have.
        std::string nines(255, '9');
        std::strcpy(text, nines.c_str());
        increment(text, 599);
        EXPECT_EQ(std::strlen(text), 255u);
        std::strcpy(text, "U7");
        increment(text, 100000);
        EXPECT_STREQ(text, "U8");
    }
    // A limit of 0 leaves room for the terminator only: nothing is written past it.
    for (const auto increment : {NameIncr, NamePinIncr}) {
        // The 'G' is a guard byte: a digit written in spite of the limit would push the terminator
        // onto it.
        char room[2] = {'\0', 'G'};
        increment(room, 0);
        EXPECT_STREQ(room, "");
        EXPECT_EQ(room[1], 'G');
    }
}
