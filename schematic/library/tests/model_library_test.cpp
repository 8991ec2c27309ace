// Simulation model libraries: the scan and its index, saving with the changes made in memory,
// damaged files; subcircuit headers; symbols generated from models into symbol libraries that
// the library file layer reads.

#include "library_fixture.h"

#include "capture/model_lib.h"
#include "capture/model_symbols.h"
#include "capture/subckt_headers.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "capture/zpath.h"

#include "platform/atomic_file.h"

#include "platform/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <strings.h>

namespace fs = std::filesystem;
using namespace capture;
using tsn::test::readFile;
using tsn::test::writeFile;

namespace {

// The device type the scan gave the named entry; -2 when there is none.
int deviceTypeOf(const modLib& lib, const std::string& name) {
    // The comparison ignores case, so "m0" finds the entry M0 just as lib.subTypeOf and
    // lib.modelText are expected to.
    for (const modLibEntry& e : lib.entries())
        if (strcasecmp(e.name.c_str(), name.c_str()) == 0)
            return e.deviceType;
    // Not -1, because the scan itself gives -1 to a .MODEL of an unlisted type such as WEIRD; with
    // -1 here a missing entry and an unknown type would look alike.
    return -2;
}

// A library of `count` definitions of every kind the scanner tells apart, each ending with a
// "*$" line; one definition is longer than 8 KiB and the file's last line has no line end.
// The texts by name.
std::map<std::string, std::string> writeBigLibrary(const fs::path& file, int count) {
    // Picked by i % 10, so M0 is a D, M1 an NPN and M9 the unlisted WEIRD. Changing the order or
    // number of the names moves the device types that the test below expects of these models.
    static const char* const types[] = {"D", "NPN", "PNP", "NJF", "PJF", "NMOS", "PMOS", "CORE", "RES", "WEIRD"};
    std::map<std::string, std::string> texts;
    std::string content;
    for (int i = 0; i < count; ++i) {
        std::string name = "M" + std::to_string(i);
        std::string text;
        // Every seventh definition from M3 on (M3, M10, M17 and so on) is a subcircuit in place of
        // the .MODEL its number would pick. M3 is therefore not the NJF at types[3].
        if (i % 7 == 3) {
            text = "*DEVICE=" + name + ",VREF\n.SUBCKT " + name + " A K\nR1 A K 1k\n.ENDS\n";
        } else {
            text = "* model " + name + "\n.MODEL " + name + " " + types[i % 10] + "(IS=1e-14\n+ BF=100)\n";
        }
        // M42 is a .MODEL (42 % 7 is 0), so the "+" lines continue its statement. The 600 lines
        // take 18 to 20 bytes each, 11890 in all, which carries the text past 8192 bytes. With a
        // count of 42 or less no definition would be this long.
        if (i == 42)
            for (int k = 0; k < 600; ++k)
                text += "+ P" + std::to_string(k) + "=1.234567e-12\n";
        bool last = i == count - 1;
        text += last ? "*$" : "*$\n";
        // The "*$" line is stored as part of the text, since modelText is expected to return a
        // definition together with its separator.
        texts[name] = text;
        content += text;
    }
    writeFile(file, content);
    return texts;
}

TEST(ModelLibrary, AFewHundredModelsAreIndexedWithTheirWholeTexts) {
    tsn::test::TempDir dir;
    auto texts = writeBigLibrary(dir / "big.lib", 300);
    modLib lib((dir / "big.lib").string());
    ASSERT_FALSE(lib.openFailed());
    EXPECT_FALSE(lib.scanFailed());
    ASSERT_EQ(lib.modelCount(), 300);
    EXPECT_EQ(deviceTypeOf(lib, "m0"), 5);
    EXPECT_EQ(lib.subTypeOf("M0"), 1);
    EXPECT_EQ(deviceTypeOf(lib, "M1"), 10);
    EXPECT_EQ(deviceTypeOf(lib, "M3"), 22); // *DEVICE=...,VREF before its .SUBCKT
    EXPECT_EQ(lib.subTypeOf("M3"), 14);
    EXPECT_EQ(deviceTypeOf(lib, "M9"), -1); // an unlisted model type
    EXPECT_EQ(deviceTypeOf(lib, "nothing"), -2);
    EXPECT_EQ(lib.subTypeOf("nothing"), -1);
    // Compares the text of each definition written, among them M42, which is over 8 KiB, and M299,
    // whose "*$" ends the file without a line end. The expected texts come from the writer, not
    // from a second parse.
    for (const auto& [name, text] : texts)
        ASSERT_EQ(lib.modelText(name.c_str()).value_or(""), text) << name;
    ASSERT_GT(texts["M42"].size(), 8192u);

    // Names come in file order: sorted as strings, M99 would be the last. The argument true adds a
    // tab and a type label, here for M299, whose type is WEIRD (299 % 10 is 9).
    EXPECT_EQ(lib.lastName(true).value_or(""), "M299\tunknown");
}

// With no "*$" lines, a definition runs up to the next .MODEL or .SUBCKT in either case. "+" lines
// stay with their statement, and the comment ahead of the first definition belongs to that
// definition's text.
TEST(ModelLibrary, DefinitionsEndAtTheNextStatementWithoutSeparators) {
    tsn::test::TempDir dir;
    writeFile(dir / "plain.lib", "* header\n.MODEL A NPN (BF=100)\n+ (IS=1)\n.model B d\n.SUBCKT C 1 2\nR 1 2 1\n.ENDS\n");
    modLib lib((dir / "plain.lib").string());
    ASSERT_EQ(lib.modelCount(), 3);
    // The same file named as a setting written elsewhere names it.
    EXPECT_EQ(modLib(platform::toStoredPath(dir / "PLAIN.LIB")).modelCount(), 3);
    EXPECT_EQ(lib.modelText("A").value_or(""), "* header\n.MODEL A NPN (BF=100)\n+ (IS=1)\n");
    EXPECT_EQ(lib.modelText("b").value_or(""), ".model B d\n");
    EXPECT_EQ(lib.modelText("C").value_or(""), ".SUBCKT C 1 2\nR 1 2 1\n.ENDS\n");
    EXPECT_EQ(deviceTypeOf(lib, "C"), 19);
    // firstName and nextName share a position kept in the library object, so the calls below
    // depend on their order. After C the walk gives no value and does not start again at A.
    auto first = lib.firstName(true);
    EXPECT_EQ(first.value_or(""), "A\tQ");
    EXPECT_EQ(lib.nextName(false).value_or(""), "B");
    EXPECT_EQ(lib.nextName(false).value_or(""), "C");
    EXPECT_FALSE(lib.nextName(false).has_value());
}

TEST(ModelLibrary, ADeviceCommentTypesOnlyTheSubcircuitAfterIt) {
    tsn::test::TempDir dir;
    // No "*$" between the two: the comment belongs to the text of the first model but types the
    // subcircuit that follows it.
    writeFile(dir / "d.lib", ".MODEL Q1 NPN\n*DEVICE=X,OPAMP     INT\n.SUBCKT OA 1 2 3 4 5\n.ENDS\n"
                             "*DEVICE=Y,VREG\n.MODEL QQ PNP\n");
    modLib lib((dir / "d.lib").string());
    // The *DEVICE line stands after Q1, so Q1 keeps the type of its own NPN. 10 is also the type
    // of the PNP model QQ below, so the device type does not tell the two polarities apart.
    EXPECT_EQ(deviceTypeOf(lib, "Q1"), 10);
    EXPECT_EQ(deviceTypeOf(lib, "OA"), 14);
    EXPECT_EQ(lib.subTypeOf("OA"), 10);
    EXPECT_EQ(deviceTypeOf(lib, "QQ"), 10); // a .MODEL ignores the comment
}

// A dot line that starts no definition stays in the text around it: before the mend the next
// definition kept that line's offset but only its own length, and its text came out shifted.
TEST(ModelLibrary, DotLinesThatStartNothingKeepTheDefinitionsWhole) {
    struct strayCase {
        const char* stray;
    } const cases[] = {{".PARAM VCC=5\n"}, {".END\n"}, {".ENDS\n"}, {"= .5\n"}, {"`.x\n"}};
    for (const strayCase& c : cases) {
        tsn::test::TempDir dir;
        fs::path file = dir / "stray.lib";
        // The stray line comes once ahead of all definitions and once between D2 and D3, to cover
        // both places it can end up. With ".END\n" (5 bytes) D1 has 5 + 19 = 24 bytes, D2 starts
        // at 24 with 24 + 5 = 29 bytes, and D3 starts at 53.
        std::string content = std::string(c.stray) + ".MODEL D1 D(IS=1n)\n.MODEL D2 D(IS=2n RS=1)\n" +
                              c.stray + ".MODEL D3 NPN(BF=50)\n";
        writeFile(file, content);
        modLib lib(file.string());
        ASSERT_EQ(lib.modelCount(), 3) << c.stray;
        // Nothing precedes the first stray line, so it leads the text of D1. The second one trails
        // D2, and D3 must begin exactly at its own .MODEL.
        EXPECT_EQ(lib.modelText("D1").value_or(""), std::string(c.stray) + ".MODEL D1 D(IS=1n)\n") << c.stray;
        EXPECT_EQ(lib.modelText("D2").value_or(""), std::string(".MODEL D2 D(IS=2n RS=1)\n") + c.stray)
            << c.stray;
        EXPECT_EQ(lib.modelText("D3").value_or(""), ".MODEL D3 NPN(BF=50)\n") << c.stray;
    }
}

// One damaged text with what the scan must say of it: the 1-based line of the first message, and
// whether the scan counts as failed. A message alone does not mean failure: a duplicate name and
// an overlong line are reported while scanFailed() stays false.
struct badLibraryCase {
    const char* what;
    std::string content;
    int line;
    bool failsScan;
};

TEST(ModelLibrary, DamagedLibrariesAreReportedWithFileAndLine) {
    std::string longLine = ".MODEL LONG D(" + std::string(10000, 'X') + ")\n";
    std::string binary = ".MODEL A D\n";
    // The length is given because the literal holds a zero byte in its middle, where construction
    // from a plain C string would stop. The 14 bytes include the zero that ends the literal.
    binary += std::string("\x01\x02\x00\xff garbage\n", 14);
    const badLibraryCase cases[] = {
        {"unterminated subcircuit", ".MODEL A D\n*$\n.SUBCKT S 1 2\nR 1 2 1\n", 3, true},
        {"subcircuit inside another", ".SUBCKT S 1 2\n.SUBCKT T 1\n.ENDS\n.ENDS\n", 2, true},
        {"duplicate name", ".MODEL A D\n*$\n.MODEL a NPN\n*$\n", 3, false},
        {"10000-character line", longLine, 1, false},
        {"binary garbage", binary, 2, true},
    };
    for (const badLibraryCase& c : cases) {
        tsn::test::TempDir dir;
        fs::path file = dir / "bad.lib";
        writeFile(file, c.content);
        modLib lib(file.string());
        ASSERT_FALSE(lib.messages.empty()) << c.what;
        EXPECT_EQ(lib.messages[0].path, file.string()) << c.what;
        EXPECT_EQ(lib.messages[0].line, c.line) << c.what;
        EXPECT_EQ(lib.scanFailed(), c.failsScan) << c.what;
    }
    tsn::test::TempDir dir;
    std::string longOnly = longLine + "*$\n";
    writeFile(dir / "long.lib", longOnly);
    modLib lib((dir / "long.lib").string());
    EXPECT_EQ(lib.modelText("LONG").value_or(""), longOnly); // read whole, not cut
}

// ---- subcircuit headers ----

TEST(SubcircuitHeaders, HeadersAreJoinedNormalisedAndListedFirstThenReversed) {
    // S1 is spread over three lines with ";" comments, which must vanish when the lines are
    // joined, and "R = 1k" must close up to "R=1k". The "+" line after .model M must not end up in
    // any header.
    tsn::test::TempDir dir;
    writeFile(dir / "s.lib", ".subckt S1 A B ; first\n+ C ; more\n+ PARAMS: R = 1k ; last\n"
                             "X1 A B S2\nX2 B C s2\n.ends\n"
                             ".model M D\n+ (IS=1)\n"
                             ".SUBCKT S2 1 2 OPTIONAL: VCC=$G_VCC GND=0 PARAMS: G=1\n.ENDS\n"
                             ".subckt S3 * P = 2\n.ends\n");
    subcktFile f((dir / "s.lib").string());
    ASSERT_EQ(f.headers.size(), 3u);
    // The first header stays in front and the later ones follow in reverse, so S3 comes ahead of
    // S2. The doubled blanks in S1 are the ones left before each ";" and after each "+".
    auto it = f.headers.begin();
    EXPECT_EQ(*it++, ".subckt S1 A B  C  PARAMS: R=1k ");
    EXPECT_EQ(*it++, ".subckt S3 * P = 2");
    EXPECT_EQ(*it, ".SUBCKT S2 1 2 OPTIONAL: VCC=$G_VCC GND=0 PARAMS: G=1");
    // X1 calls S2 and X2 calls s2, which gives one used name. headersExcept ignores case as well:
    // "s2" leaves out S2, and two of the three headers remain.
    EXPECT_EQ(f.usedNames, std::vector<std::string>{"S2"});
    EXPECT_EQ(f.headersExcept({"s2"}).size(), 2u);

    // A new cursor stands on the first header, S1, whose count of 3 stops at PARAMS:. For S2 the
    // two OPTIONAL: pins count too, giving 4, and pinNames(true) marks them with ">".
    subcktCursor cursor(f.headers);
    EXPECT_EQ(cursor.pinCount(), 3);
    ASSERT_NE(cursor.findIndexLine("S2"), nullptr);
    EXPECT_EQ(cursor.currentName(), "S2");
    EXPECT_EQ(cursor.pinCount(), 4);
    EXPECT_EQ(cursor.optionalPinCount(), 2);
    EXPECT_EQ(cursor.pinNames(true), "1 2 >VCC=$G_VCC >GND=0");
    // Asking for 0 is the same as asking for 1. S3, with "*" in place of pins, does not satisfy
    // either, so the answer is S1's 3; from 4 on it is S2's 4, and 0 means that no header has that
    // many.
    EXPECT_EQ(cursor.smallestPinCountAtLeast(0), cursor.smallestPinCountAtLeast(1));
    EXPECT_EQ(cursor.smallestPinCountAtLeast(1), 3);
    EXPECT_EQ(cursor.smallestPinCountAtLeast(4), 4);
    EXPECT_EQ(cursor.smallestPinCountAtLeast(5), 0);
    // Unlike headersExcept, this search is case-sensitive: "S2" was found above, "s2" is not.
    EXPECT_EQ(cursor.findIndexLine("s2"), nullptr);
}

// A layout is the pin names in order, not just their number. C repeats A's "1 2" and is skipped,
// while D has two pins named x and y and gets a visit of its own.
TEST(SubcircuitHeaders, TheWalkVisitsEveryPinLayoutByIncreasingCount) {
    subcktHeaderList list = {".subckt A 1 2", ".subckt B 1 2 3", ".subckt C 1 2", ".subckt D x y", ".subckt E 1"};
    subcktCursor cursor(list);
    EXPECT_EQ(cursor.seekSmallestPinCount(), 1);
    EXPECT_EQ(cursor.currentName(), "E");
    std::vector<std::string> visited{cursor.currentName()};
    // Each result is handed to the next call and 0 ends the walk. The count alone can't mark the
    // position, since A and D both have two pins and both must be visited.
    for (int count = cursor.pinCount(); (count = cursor.seekNextPinCount(count)) != 0;)
        visited.push_back(cursor.currentName());
    EXPECT_EQ(visited, (std::vector<std::string>{"E", "A", "D", "B"}));
    cursor.findIndexLine("A");
    // The 2 is the pin count, not a place in the list: F below stands at index 5 and also gives 2.
    // D is passed over because its pin names differ.
    EXPECT_EQ(cursor.nextWithSamePins(), 2);
    EXPECT_EQ(cursor.currentName(), "C");
    EXPECT_EQ(cursor.nextWithSamePins(), 0);
    // A header added to the list is met by the same cursor and its copies.
    list.push_back(".subckt F 1 2");
    // The cursor refers to the caller's list and holds no copy, so the list must outlive it. A
    // search that has already answered 0 goes on from C once F is there.
    subcktCursor copy = cursor;
    EXPECT_EQ(copy.nextWithSamePins(), 2);
    EXPECT_EQ(copy.currentName(), "F");
}

// ---- symbols from models ----

class ModelSymbols : public ::testing::Test {
protected:
    // The loaded templates are global state. Clearing them here, and not just in the test body,
    // covers a test that leaves early through a failed ASSERT.
    void TearDown() override { loadModelSymbolTemplates(nullptr); }

    // The symbol as the library file layer reads it.
    symdef* loadSymbol(symlib& lib, const fs::path& file, const char* name) {
        // The EXPECTs don't stop the test, and s stays null unless findSymbol sets it, so callers
        // check the result for null before using it.
        zpath z;
        z.constructFromString(file.string());
        EXPECT_EQ(lib.load(z), 0);
        symdef* s = nullptr;
        EXPECT_EQ(lib.findSymbol(name, &s), 0);
        return s;
    }

    tsn::test::TempDir dir;
};

TEST_F(ModelSymbols, KnownKindsGetTheirTemplatesInANewLibrary) {
    // X has a type without a template. It is passed over without spoiling the run: the result is
    // still ok and the symbol library holds the other two.
    writeFile(dir / "m.lib", ".MODEL D1N4148 D(IS=2.68n)\n*$\n.MODEL Q2N2222 NPN(BF=255)\n*$\n.MODEL X WEIRD\n*$\n");
    fs::path slb = dir / "gen.slb";
    ASSERT_EQ(generateModelSymbols((dir / "m.lib").c_str(), slb.c_str(), nullptr), modelsym::ok);
    std::string text = readFile(slb);
    // rfind with position 0 tests the start of the text only.
    EXPECT_EQ(text.rfind("*version 8.0 0\n@index\n", 0), 0u);
    ptSymLib check(slb.string());
    ASSERT_EQ(check.status(), 0);
    EXPECT_EQ(check.firstName().value_or(""), "D1N4148");
    EXPECT_EQ(check.nextName().value_or(""), "Q2N2222");
    EXPECT_FALSE(check.nextName().has_value());
    std::string diode = check.textOf("D1N4148").value_or("");
    EXPECT_EQ(diode.rfind("*symbol D1N4148\nd diode device\n", 0), 0u);
    EXPECT_NE(diode.find("MODEL=D1N4148\n"), std::string::npos);

    symlib lib;
    symdef* q = loadSymbol(lib, slb, "Q2N2222");
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->getPinCount(), 3);
    EXPECT_STREQ(q->pinAt(0), "b");
    EXPECT_STREQ(q->pinAt(2), "e");
}

TEST_F(ModelSymbols, ASubcircuitOfNoKnownKindGetsARectangleWithItsPinsInHeaderOrder) {
    // The optional pins are written with defaults, but the symbol must use the bare names:
    // "VCC=$G_VCC" becomes VCC. They follow the three plain pins, hence PIN=4 and PIN=5 below.
    writeFile(dir / "s.lib", "* amp\n.SUBCKT AMP IN+ IN- OUT OPTIONAL: VCC=$G_VCC GND=0\n"
                             "R1 IN+ OUT 1k\n.ENDS\n*$\n");
    fs::path slb = dir / "s.slb";
    ASSERT_EQ(generateSubcircuitSymbol((dir / "s.lib").c_str(), slb.c_str(), "AMP"), modelsym::ok);
    ptSymLib check(slb.string());
    std::string text = check.textOf("AMP").value_or("");
    EXPECT_NE(text.find("TEMPLATE=X^@REFDES %IN+ %IN- %OUT %VCC %GND @MODEL\n"), std::string::npos) << text;
    EXPECT_NE(text.find("@graphics 70 30 0 10 10\nr 0 10 0 60 30\n"), std::string::npos) << text;
    EXPECT_NE(text.find("p 16 18 -10 vln 100 VCC n 20 -10 d\na 0 u 1 0 15 0 hln 100 PIN=4\n"), std::string::npos);
    EXPECT_NE(text.find("p 16 18 40 dln 100 GND n 20 40 v\na 0 u 1 0 15 40 hln 100 PIN=5\n"), std::string::npos);

    symlib lib;
    symdef* s = loadSymbol(lib, slb, "AMP");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->getPinCount(), 5);
    const char* expected[] = {"IN+", "IN-", "OUT", "VCC", "GND"};
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(s->pinAt(i), expected[i]);

    // slb was written successfully above, so these codes come from the model side: a name the
    // library lacks and a model file that does not exist are told apart.
    EXPECT_EQ(generateSubcircuitSymbol((dir / "s.lib").c_str(), slb.c_str(), "NONE"), modelsym::noModel);
    EXPECT_EQ(generateSubcircuitSymbol((dir / "no.lib").c_str(), slb.c_str(), "AMP"), modelsym::noModelLibrary);
}

TEST_F(ModelSymbols, ATemplateLibraryReplacesABuiltInTemplateUntilCleared) {
    // In the result the header takes the symbol name S instead of npn, and `M becomes the model
    // name Q1.
    writeFile(dir / "t.slb", libtest::libraryText({{"npn", "*symbol npn\nd my own npn `M\n@type p\n"}}));
    loadModelSymbolTemplates((dir / "t.slb").c_str());
    EXPECT_EQ(buildModelSymbolText(2, "S", "Q1").value_or(""), "*symbol S\nd my own npn Q1\n@type p\n");
    loadModelSymbolTemplates(nullptr);
    // "*symbol S\n" is 10 characters long, so finding the text at 10 means that the built-in
    // description is the second line again.
    EXPECT_EQ(buildModelSymbolText(2, "S", "Q1").value_or("").find("d npn bipolar"), 10u);
    EXPECT_FALSE(buildModelSymbolText(99, "S", "Q1").has_value());
}

TEST_F(ModelSymbols, ASymbolLibraryThatCannotBeWrittenStaysAsItWasAndIsReported) {
    writeFile(dir / "m.lib", ".MODEL D1 D\n*$\n");
    fs::path slb = dir / "keep.slb";
    std::string old = libtest::libraryText({{"R", "*symbol R\nd r\n"}}, "8.0 0");
    writeFile(slb, old);
    {
        // The fault lasts until the end of this block, so the same call after it can succeed and
        // show that the failed one left a usable library.
        platform::AtomicWriteFault fault(platform::AtomicWriteStep::Rename);
        std::vector<std::string> messages;
        EXPECT_EQ(generateModelSymbols((dir / "m.lib").c_str(), slb.c_str(), nullptr, &messages),
                  modelsym::notWritten);
        EXPECT_FALSE(messages.empty());
    }
    EXPECT_EQ(readFile(slb), old);
    ASSERT_EQ(generateModelSymbols((dir / "m.lib").c_str(), slb.c_str(), nullptr), modelsym::ok);
    ptSymLib check(slb.string());
    EXPECT_EQ(check.textOf("R").value_or(""), "*symbol R\nd r\n");
    // The new symbol joins R instead of replacing the library, and the lookup ignores case.
    EXPECT_TRUE(check.contains("d1"));

    ptSymLib lib(slb.string());
    // A text must start as a symbol definition, and a name can't hold a blank: the fields of a
    // symloc line are separated by blanks, so a second word would be read as the offset.
    EXPECT_EQ(lib.add("BAD", nullptr, "no symbol"), -1);
    EXPECT_EQ(lib.add("TWO WORDS", nullptr, "*symbol X\n"), -1);

    // An index whose length runs past its text is no library this writer keeps.
    writeFile(dir / "damaged.slb", "*version 8.0 0\n@index\nsymloc A 0 500\n*symbol A\nd a\n");
    // The index claims 500 bytes for A where 14 follow.
    ptSymLib damaged((dir / "damaged.slb").string());
    EXPECT_EQ(damaged.status(), -1);
    EXPECT_EQ(generateModelSymbols((dir / "m.lib").c_str(), (dir / "damaged.slb").c_str(), nullptr),
              modelsym::noSymbolLibrary);
}

} // namespace
