// Symbol definitions: the record read and written, derivation, placement geometry, pins,
// attributes and views, the report sheet and the wizard's spacer pins.

#include "library_fixture.h"

#include "capture/display_layer.h"
#include "capture/pkgdef.h"
#include "capture/recording_draw_env.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "capture/wiz_space_pin.h"
#include "capture/zrect.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace capture;
using libtest::libraryText;

namespace {

// A library of the given records in a temporary folder, loaded.
struct symbolFixture {
    // Codes reported during the load are discarded at the end, so later comparisons start from an
    // empty list.
    symbolFixture(std::initializer_list<libtest::definitionText> defs) {
        tsn::test::writeFile(dir / "t.slb", libraryText(defs));
        zpath p;
        p.constructFromString((dir / "t.slb").string());
        EXPECT_EQ(lib.load(p), 0);
        libtest::reportedCodes();
    }
    // The result is null for a record that cannot be read, but a missing base gives an error code
    // together with a definition.
    symdef* get(const char* name, int expected = 0) {
        symdef* def = nullptr;
        EXPECT_EQ(lib.findSymbol(name, &def), expected) << name;
        return def;
    }
    // The definition's record as it writes it.
    std::string written(symdef& def) {
        zfile out((dir / "out.txt").string(), "w+b");
        EXPECT_EQ(def.writeDefinition(out, def.name()), 0);
        // The file has to be closed before it is read back, or buffered text could be absent from
        // the result.
        out.close();
        return tsn::test::readFile(dir / "out.txt");
    }
    tsn::test::TempDir dir;
    symlib lib;
};

TEST(SymbolRecord, DefaultsOfARecordWithoutTypeOrGraphics) {
    // With neither an @type nor an @graphics line, these values come from the definition's own
    // defaults. Version 0.0 marks a record that named none.
    symbolFixture f({{"S", "*symbol S\nd plain\n@attributes\n"}});
    symdef* s = f.get("S");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->typeLetter, 'p');
    EXPECT_EQ(s->width, 40);
    EXPECT_EQ(s->height, 20);
    EXPECT_EQ(s->origin, (zpoint{0, 0}));
    EXPECT_EQ(s->layer, 10);
    EXPECT_EQ(s->versionMajor, 0);
    EXPECT_EQ(s->versionMinor, 0);
    EXPECT_EQ(s->state, defState::read);
}

TEST(SymbolRecord, HeaderWords) {
    struct row {
        const char* header;
        bool hidden;
        bool derived;
    } rows[] = {
        {"*symbol S b", true, false},
        {"*symbol S ako BASE", false, true},
        {"*symbol S AKO BASE", false, true},
        {"*symbol S b ako BASE", true, true},
        {"*symbol S bx", true, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.header);
        symbolFixture f({{"BASE", "*symbol BASE\nd base\n@pins\np 0 0 0 hln 100 P n 0 10 h\n"},
                         {"S", std::string(r.header) + "\nd s\n@type p\n"}});
        symdef* s = f.get("S");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->isBasePart(), r.hidden);
        EXPECT_EQ(s->isDerived(), r.derived);
        EXPECT_EQ(s->getPinCount(), r.derived ? 1 : 0);
    }
}

TEST(SymbolRecord, TypeAndGraphicsLines) {
    // The graphics line gives width, height, origin x, origin y and layer. L names layer 99 and
    // ends up on LAYER_SYMBOLS, T stops after three numbers and is refused, and the unknown type
    // letter x of X is taken as g.
    symbolFixture f({{"X", "*symbol X\nd x\n@type x\n"},
                     {"L", "*symbol L\nd l\n@type p\n@graphics 40 20 0 0 99\n"},
                     {"T", "*symbol T\nd t\n@graphics 40 20 0\n"},
                     {"F", "*symbol F\nd f\n@type p 7.1\n@graphics 40 20 0 0 10\nR 0 0 0 10 10\nr 0 0 0 5 5\n"
                           "r 0 0 0 30 20\n"}});
    symdef* x = f.get("X");
    EXPECT_EQ(x->typeLetter, 'g');
    EXPECT_EQ(x->layer, LAYER_PORT);
    EXPECT_EQ(f.get("L")->layer, LAYER_SYMBOLS);
    EXPECT_EQ(f.get("T", libmsg::symbolRecordBad), nullptr);
    // Reading the codes also clears them, so the next list holds just what F causes. The exact
    // match shows as well that X and L reported nothing.
    EXPECT_EQ(libtest::reportedCodes(), std::vector<int>{libmsg::errorReadingGraphics});
    // An unsupported shape is reported once and skipped; a record older than version 8 has
    // its graphics ordered largest first.
    symdef* old = f.get("F");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(libtest::reportedCodes(), std::vector<int>{libmsg::filledRectUnsupported});
    // The filled R shape is gone and the two outlines remain. The 30 by 20 one has moved ahead of
    // the 5 by 5 one that preceded it in the file.
    ASSERT_EQ(old->graphics.size(), 2u);
    EXPECT_EQ(old->graphics[0]->bounds().width(), 30);
    EXPECT_EQ(old->versionMajor, 7);
    // The record was read as 7.1; once marked modified it is written with the current version
    // number.
    old->markModified();
    EXPECT_NE(f.written(*old).find("@type p 16.60\n"), std::string::npos);
}

TEST(SymbolRecord, WritingADerivedSymbolLeavesOutWhatItInherits) {
    symbolFixture f({{"BASE", "*symbol BASE\nd base\n@type p\n@attributes\na 0 s 9 0 0 -4 hln 100 REFDES=U?\n"
                              "@pins\np 0 0 0 hln 100 P n 0 10 h\n@graphics 40 20 0 10 10\nr 0 10 0 30 20\n"},
                     {"D:BASE", "*symbol D ako BASE\nd derived\n@type p\n@attributes\n"
                                "a 0 u 13 0 0 0 hln 100 VALUE=1\n"}});
    symdef* d = f.get("D");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getPinCount(), 1);
    EXPECT_EQ(d->origin, (zpoint{0, 10}));
    EXPECT_NE(d->attrs.findByName("REFDES"), nullptr);
    // REFDES, the pins and the graphics line with its origin all came from BASE, so none of them
    // may appear here. Written out, they would become the symbol's own content at the next read.
    EXPECT_EQ(f.written(*d), "*symbol D ako BASE\nd derived\n@type p\n@attributes\na 0 u 13 0 0 0 hln 100 VALUE=1\n");

    // The base changes its pins: the loaded derived symbol follows.
    symdef* base = f.get("BASE");
    // setPins takes the array over, and the loaded D is brought up to date through its base
    // without being fetched again.
    pindefArray pins;
    pins.push_back(std::make_unique<pindef>("P1", 'n'));
    pins.push_back(std::make_unique<pindef>("P2", 'n'));
    base->setPins(std::move(pins), nullptr);
    EXPECT_EQ(d->getPinCount(), 2);
    // Without a base the derived symbol drops what it took.
    EXPECT_EQ(f.lib.refreshDerived("BASE", nullptr), 0);
    EXPECT_EQ(d->getPinCount(), 0);
    EXPECT_EQ(d->attrs.findByName("REFDES"), nullptr);
    EXPECT_NE(d->attrs.findByName("VALUE"), nullptr);
}

TEST(SymbolRecord, AMissingBaseKeepsTheDefinitionWithoutPins) {
    symbolFixture f({{"D:GONE", "*symbol D ako GONE\nd d\n@type p\n"}});
    // Unlike a damaged record, a missing base still yields the definition, so the code has to be
    // checked together with the pointer.
    symdef* d = f.get("D", libmsg::baseNotFound);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getPinCount(), 0);
    EXPECT_TRUE(d->graphics.empty());
}

TEST(SymbolRecord, RoundTripOfEverySection) {
    // The a line after the p line belongs to that pin, and the points of the v shape run on until
    // the semicolon, so the graphics section makes five shapes from more lines than that. The text
    // is in the writer's own layout and must come back unchanged.
    const std::string body = "*symbol ALL\nd all sections\n@type h 16.60\n@attributes\n"
                             "a 0 u 13 0 0 0 hln 100 NOTE=x\n@views\na 0 u 0 0 0 0 hln 100 DEFAULT=all.sch\n"
                             "@pins\np 2 12 2 hln 80 IN n 0 10 h\na 0 s 13 0 9 8 hrn 60 PIN=1\n"
                             "@graphics 40 20 0 10 12\nr 0 10 0 30 20\nc 0 20 10 5\nv 0 10 0\n30 20\n;\n"
                             "i b 0 0 10 10 \"logo.bmp\"\nz 26 5 5 hln 80 4\nTEXT\n";
    symbolFixture f({{"ALL", body}});
    symdef* s = f.get("ALL");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->graphics.size(), 5u);
    EXPECT_STREQ(s->defaultView(), "all.sch");
    s->state = defState::read;
    EXPECT_EQ(f.written(*s), body);
}

TEST(SymbolGeometry, PlacedBoundsForEveryTurn) {
    symdef s("S");
    s.width = 40;
    s.height = 20;
    s.origin = {10, 0};
    // With the origin at x 10, the body reaches from -10 to 30 across and from 0 to 20 down around
    // the placing point. Unturned at (100, 100) that gives 90 to 130, mirrored 70 to 110. At 900,
    // a quarter turn, x takes the old y and y the negated x, which gives 100 to 120 across and 70
    // to 110 down. 450 is no quarter turn and is treated as unturned.
    struct row {
        int32_t rotation;
        int mirrored;
        zbox expected;
    } rows[] = {
        {0, 0, {90, 100, 130, 120}},   {0, 1, {70, 100, 110, 120}},  {900, 0, {100, 70, 120, 110}},
        {1800, 0, {70, 80, 110, 100}}, {2700, 0, {80, 90, 100, 130}}, {450, 0, {90, 100, 130, 120}},
    };
    for (const row& r : rows) {
        zbox b;
        s.placedBounds(100, 100, r.rotation, r.mirrored, &b);
        EXPECT_EQ(b, r.expected) << r.rotation << " " << r.mirrored;
    }
    // The list has a single entry, so only the 450 row is reported and the valid turns stay
    // silent.
    EXPECT_EQ(libtest::reportedCodes(), std::vector<int>{libmsg::unknownRotation});
}

TEST(SymbolGeometry, ExtentsAndTheBody) {
    symdef s("S");
    zbox b;
    // A result of 1 means there was nothing to measure; with content the call returns 0.
    EXPECT_EQ(s.extent(b, false), 1);
    s.addAttribute(new attribute("NOTE", "x"))->setLayers(13, 0);
    s.attrs.at(0)->origin = {5, 5};
    s.addGraphic(std::make_unique<zrect>(0, 0, 10, 10, LAYER_SYMBOLS));
    s.addGraphic(std::make_unique<zrect>(0, 0, 40, 20, LAYER_SYMBOLS));
    EXPECT_EQ(s.extent(b, false), 0);
    // Two rectangles leave the body undecided, so the strict call gives null. With true the larger
    // one is taken, here the second.
    EXPECT_EQ(s.bodyRectangle(false), nullptr);
    EXPECT_EQ(s.bodyRectangle(true), s.graphics[1].get());
    zbox placed;
    // The content spans 40 by 20, and the quarter turn exchanges width and height.
    ASSERT_TRUE(s.placedExtent({100, 100}, 900, 0, placed));
    EXPECT_EQ(placed.width(), 20);
    EXPECT_EQ(placed.height(), 40);
}

TEST(SymbolPins, ThePinLine) {
    symbolFixture f({{"S", "*symbol S\nd s\n@pins\np 0 0 0 hln 100 A+ n 0 20 h\np 0 0 0 hln 100 Z z 5 5 v\n"}});
    symdef* s = f.get("S");
    ASSERT_EQ(s->getPinCount(), 2);
    const pindef& a = *s->pins[0];
    zpoint c;
    a.connectionPoint(c, s->origin, {0, 0}, 0, false);
    // With the symbol's origin and the placing point both at zero, the connection point is the
    // pin's own position from the file.
    EXPECT_EQ(c, (zpoint{0, 20}));
    EXPECT_EQ(a.length(), 10);
    // The name starts 2 beyond the end of the pin, so a length of 10 gives x 12. A pin of type z
    // has length 0.
    EXPECT_EQ(pindef::nameOffset(a.length(), a.orientation), (zpoint{12, 2}));
    EXPECT_EQ(s->pins[1]->length(), 0);
    EXPECT_EQ(pindef::numberOffset(0, 'h'), (zpoint{-2, 2}));
    EXPECT_EQ(s->pins[1]->lineText(), "p 0 0 0 hln 100 Z z 5 5 v");

    pindef p("P", 'n', "7");
    // Kept so that the shift can be measured. Changing the type must carry both texts along: the
    // name moves 20 to the right and the number from x 9 to 15, with its y unchanged.
    const zpoint nameBefore = p.nameText.origin;
    EXPECT_EQ(p.attrs.findByKind(akPIN)->origin, (zpoint{9, -2}));
    p.setPinType('r', true);
    EXPECT_EQ(p.nameText.origin.x - nameBefore.x, 20);
    EXPECT_EQ(p.attrs.findByKind(akPIN)->origin, (zpoint{15, -2}));
}

TEST(SymbolPins, LookupsAndProposals) {
    symdef s("S");
    std::string name, number;
    // Without pins there is nothing to count on from, and the proposal starts at pin1 with number
    // 1.
    EXPECT_EQ(s.highestPinNumber(name, &number), 0);
    EXPECT_EQ(name, "pin1");
    EXPECT_EQ(number, "1");
    for (auto [pinName, pinNumber] : {std::pair{"A", "2"}, {"Q", "10"}, {"B", "9"}})
        s.appendPinDef(std::make_unique<pindef>(pinName, 'n', pinNumber));
    // Numbers are compared by value; as text, 9 would rank above 10. The highest is 10 on pin Q,
    // so the next number is 11 and the proposed name is Q with a 1 added.
    EXPECT_EQ(s.highestPinNumber(name, &number), 0);
    EXPECT_EQ(name, "Q1");
    EXPECT_EQ(number, "11");
    EXPECT_EQ(s.pinNameByNumber("9", name), 0);
    EXPECT_EQ(name, "B");
    EXPECT_EQ(s.pinNameByNumber("99", name), libmsg::symInvalidPinNumber);
    int i = -1;
    EXPECT_EQ(s.pinIndexByName("x", &i), libmsg::symInvalidPinName);
    // The symbol has three pins, so index 7 is out of range. Both calls answer with a fallback
    // letter and do not read past the array.
    EXPECT_EQ(s.pinErcLetter(7), 'x');
    EXPECT_EQ(s.pinKindLetter(7), 'e');
    s.setPinAttribute("Q", "GND", false);
    int implicit = 0;
    const char* net = nullptr;
    // Index 1 is pin Q, whose attribute value comes back as the net name.
    s.pinAt(1, &implicit, &net);
    EXPECT_STREQ(net, "GND");
    // A null value with the flag set removes the attribute, so the lookup after it finds nothing.
    s.setPinAttribute("Q", nullptr, true);
    EXPECT_EQ(s.findPinAttribute("Q"), nullptr);

    pindef* kept = s.pins[0].get();
    // The pins are handed over, not destroyed: the array holds the same objects, and earlier
    // pointers such as kept stay valid as long as it lives.
    pindefArray taken = s.clearPins();
    EXPECT_EQ(s.getPinCount(), 0);
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].get(), kept);
}

TEST(SymbolPins, TheCheckBeforeAStore) {
    symdef s("S");
    s.width = 40;
    s.height = 20;
    // Adds a pin with a name, a number and a position and returns the stored pin, so a caller can
    // go on to adjust it.
    auto pinAt = [&](const char* n, const char* num, zpoint at) {
        auto p = std::make_unique<pindef>(n, 'n', num);
        p->moveTo(at);
        return s.appendPinDef(std::move(p));
    };
    pinAt("A", "1", {40, 10});
    std::string found;
    EXPECT_EQ(s.checkPins(10, &found), 0);
    pinAt("a", "2", {0, 10});
    // Names are compared without regard to case, so "a" clashes with "A" and gives 2. The next
    // line renames the newcomer so that later calls get past this finding.
    EXPECT_EQ(s.checkPins(10, &found), 2);
    s.pins.back()->setName("E");
    // B is at x 50 while the symbol is 40 wide. Its coordinates are multiples of the grid step of
    // 10, but it lies beyond the body, and this is the pin that result 1 names.
    pinAt("B", "3", {50, 10});
    pinAt("F", "4", {20, 20})->nameText.origin = {-40, -40};
    // Discards what the earlier checks reported, since the counts below must cover the next call
    // alone.
    libtest::reportedCodes();
    // Off the grid and a name far from its pin: the off-grid finding comes first.
    EXPECT_EQ(s.checkPins(10, &found), 1);
    EXPECT_EQ(found, "B");
    const std::vector<int> codes = libtest::reportedCodes();
    // The general note is given once, and a separate code follows for the pin concerned.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), libmsg::pinsOffGridNote), 1);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), libmsg::pinOffGrid), 1);
    // An implicit pin is exempt from the position finding. With B out of the way the check gets as
    // far as the distant name of F and returns 16.
    s.pins[2]->implicit = true;
    EXPECT_EQ(s.checkPins(10, &found), 16);
    EXPECT_EQ(found, "F");
    s.pins.pop_back();
    EXPECT_EQ(s.checkPins(10, &found), 0);
    pinAt("D", "1", {0, 0});
    // D repeats number 1 of pin A. For this finding the text handed back is the number, not a pin
    // name.
    EXPECT_EQ(s.checkPins(10, &found), 4);
    EXPECT_EQ(found, "1");
}

TEST(SymbolPins, ArrangingAndSorting) {
    symdef s("S");
    auto add = [&](const char* n, char orientation, zpoint at) {
        auto p = std::make_unique<pindef>(n, 'n');
        p->orientation = orientation;
        p->moveTo(at);
        s.appendPinDef(std::move(p));
    };
    add("R1", 'u', {50, 30});
    add("L2", 'h', {0, 20});
    add("L1", 'h', {0, 10});
    add("R2", 'u', {50, 10});
    // Mode 0 sorts by position, the left side first and each side from the top, so R2 at y 10
    // comes before R1 at y 30. Mode 1 sorts by name, which puts R1 ahead.
    s.sortPins(0);
    EXPECT_STREQ(s.pins[0]->getName(), "L1");
    EXPECT_STREQ(s.pins[2]->getName(), "R2");
    s.sortPins(1);
    EXPECT_STREQ(s.pins[2]->getName(), "R1");

    // The pins are in name order at this point, so L1 and L2 are the first two. They go on the
    // left edge 10 apart, the size is a multiple of 10, and the origin is placed on the first pin.
    ASSERT_EQ(s.arrangePins(false, false), 0);
    EXPECT_EQ(s.width % 10, 0);
    EXPECT_EQ(s.height % 10, 0);
    EXPECT_EQ(s.pins[0]->pos.x, 0);
    EXPECT_EQ(s.pins[1]->pos.y - s.pins[0]->pos.y, 10);
    EXPECT_EQ(s.origin, s.pins[0]->pos);

    symdef hidden("H");
    // The only pin is implicit. Arranging skips such pins, so it keeps its position off the grid
    // and the width stays at 40.
    hidden.appendPinDef(std::make_unique<pindef>("V", 'n'))->implicit = true;
    hidden.pins[0]->moveTo({3, 7});
    ASSERT_EQ(hidden.arrangePins(false, true), 0);
    EXPECT_EQ(hidden.pins[0]->pos, (zpoint{3, 7}));
    EXPECT_EQ(hidden.width, 40);
}

TEST(SymbolPins, APackageFromThePins) {
    symdef s("NAND");
    // The value of this attribute becomes the gate type name of the new package.
    s.addAttribute(new attribute(akGATETYPE, "NAND2", 0));
    s.appendPinDef(std::make_unique<pindef>("A", 'n', "1"));
    s.appendPinDef(std::make_unique<pindef>("VCC", 'n', "14"))->implicit = true;
    std::unique_ptr<pkgdef> pkg;
    // No package type is given, so the default DIP14 is used. The visible pin and the implicit one
    // both bring their numbers along.
    ASSERT_EQ(s.makePackage(pkg, nullptr, false, true, "G", nullptr), 0);
    std::string pin;
    EXPECT_EQ(pkg->findPkgPin("DIP14", nullptr, "A", pin, "NAND2"), 0);
    EXPECT_EQ(pin, "1");
    EXPECT_EQ(pkg->findPkgPin("DIP14", nullptr, "VCC", pin, "NAND2"), 0);
    EXPECT_EQ(pin, "14");
}

TEST(SymbolAttributes, TypeAttributesTemplatesAndViews) {
    symdef s("S");
    s.addAttribute(new attribute(akREFDES, "R?", 9));
    // Adds the standard attributes the symbol lacks. REFDES is already there and keeps its value
    // "R?".
    s.addTypeAttributes();
    EXPECT_STREQ(s.attributeOfKind(akREFDES)->value().c_str(), "R?");
    EXPECT_NE(s.attributeOfKind(akPKGTYPE), nullptr);
    EXPECT_NE(s.attrs.findByName("VALUE"), nullptr);

    symdef derived("D");
    attribute* inherited = derived.addAttribute(new attribute("REFDES", "X?"));
    // Makes the attribute look like one taken from a base: not written, and not predefined. Adding
    // the type attributes must leave such an entry as it is, although its name matches a standard
    // one.
    inherited->flags |= afNotWritten;
    inherited->flags &= ~uint32_t(afPredefined);
    derived.addTypeAttributes();
    EXPECT_FALSE(inherited->flags & afPredefined);

    attribute* t = s.addAttribute(new attribute(akTEMPLATE, "abcd", 0));
    // The mask says which requests the template answers, so 1 finds it and 2 gives -1. The size
    // passed must exceed the text by two: "abcd" fits with 6, and 5 gives -2.
    t->mask = 1;
    std::string out;
    EXPECT_EQ(s.getTemplate(1, out, 6), 0);
    EXPECT_EQ(s.getTemplate(1, out, 5), -2);
    EXPECT_EQ(s.getTemplate(2, out, 6), -1);

    EXPECT_EQ(s.chooseView(out, nullptr), libmsg::noViews);
    // A "*" stands for no particular view, so it counts like having none, and the output is left
    // empty.
    s.setDefaultView("*");
    EXPECT_EQ(s.chooseView(out, nullptr), libmsg::noViews);
    EXPECT_EQ(out, "");
    s.setDefaultView("top.sch");
    EXPECT_EQ(s.chooseView(out, nullptr), 0);
    EXPECT_EQ(out, "top.sch");
    s.setViewValue("SIM", "*");
    s.setViewValue("PLD", "logic.dsl");
    s.setViewValue("ALT", "missing.sch");
    std::vector<std::string> files;
    // Four views are set by now, and the expected count is 2: the "*" of SIM names no file, and
    // just two of the values end in .sch.
    EXPECT_EQ(s.collectViewFiles(files), 2);
    EXPECT_EQ(s.editViews(true, "U1"), 1);
    EXPECT_EQ(s.views.count(), 4);
    EXPECT_EQ(s.chooseView(out, nullptr), -1);
}

TEST(SymbolReport, TheSheet) {
    symdef s("");
    // The value holds a backslash followed by the letter n, not a real line break. The report
    // starts a new text after these two characters, leaves them at the end of the first part and
    // indents the rest to x 10.
    s.addAttribute(new attribute("NOTE", "one\\ntwo"));
    int32_t w = 0, h = 0;
    // The symbol has an empty name, which the heading shows as "<new>".
    s.buildReport(false, false, true, false, &w, &h);
    const auto& texts = s.reportTexts();
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[0]->str(), "<new> : <new>");
    EXPECT_EQ(texts[2]->str(), "NOTE = one\\n");
    EXPECT_EQ(texts[3]->str(), "two");
    EXPECT_EQ(texts[3]->origin.x, 10);
    s.clearReportTexts(10);
    EXPECT_TRUE(s.reportTexts().empty());

    symdef many("MANY");
    for (int i = 0; i < 60; ++i)
        many.appendPinDef(std::make_unique<pindef>(("P" + std::to_string(i)).c_str(), 'n'));
    // The heading is repeated on top of each column, so counting it counts the columns. P40 is
    // back at y 25, near the top, and not below the forty pins before it.
    many.buildReport(false, false, false, true, &w, &h);
    int columns = 0;
    for (const auto& t : many.reportTexts())
        if (t->str() == "Pin Data") {
            ++columns;
        } else if (t->str() == "P40") {
            EXPECT_EQ(t->origin.y, 25);
        }
    EXPECT_EQ(columns, 2);
}

TEST(WizardSpacers, MadeNumberedAndStripped) {
    symdef s("S");
    // The wizard data points at s, so spacer numbers depend on the pins s has at the time of the
    // call.
    symWizardData wizard{&s, nullptr};
    // Making a spacer does not add it to the symbol. This one is dropped at once, so the next call
    // yields "<space0>" again. With 0 and 1 in place the following one is 2.
    EXPECT_STREQ(wizard.makeSpacer()->getName(), "<space0>");
    s.appendPinDef(wizard.makeSpacer());
    s.appendPinDef(std::make_unique<pindef>("<space1>", 'n'));
    EXPECT_STREQ(wizard.makeSpacer()->getName(), "<space2>");
    // A spacer is known by the start of its name, regardless of case, so a pin given such a name
    // by hand counts as one too.
    pindef real("<Space-real>", 'n');
    EXPECT_EQ(wizard.isSpacer(&real), 1);
    zfile out((tsn::test::TempDir().path() / "spacer").string(), "w+b");
    EXPECT_EQ(s.pins[0]->writeLine(out), 0);
    wizard.stripSpacers();
    EXPECT_EQ(s.getPinCount(), 0);
}

TEST(SymbolLibrary, NameListsMarkDuplicates) {
    // The names before a base or length are separated by commas: the first is the symbol's own,
    // the others are aliases. A occurs a second time as an alias of D, and "d" differs from "D"
    // only in case.
    symbolFixture f({{"A,B,C", "*symbol A\nd first\n"},
                     {"D,A", "*symbol D\nd second\n"},
                     {"H", "*symbol H b\nd hidden\n", true},
                     {"d", "*symbol d\nd case\n"}});
    std::vector<std::pair<std::string, bool>> rows;
    for (const nameRow& r : f.lib.listSymbolNames(0, false))
        rows.emplace_back(r.name, r.duplicate);
    // Names come in file order, and of two equal ones the later is marked. The hidden H is absent.
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, bool>>{
                        {"A", false}, {"B", false}, {"C", false}, {"D", false}, {"A", true}, {"d", true}}));
    auto hasHidden = [](const std::vector<std::string>& v) { return std::find(v.begin(), v.end(), "H") != v.end(); };
    EXPECT_TRUE(hasHidden(f.lib.listSymbolEntries([](const char* d) { return std::string(d) != "nothing"; }, false)));
    EXPECT_FALSE(hasHidden(f.lib.listSymbolEntries(nullptr, true)));
    // Producing the lists did not read H: its entry still has no definition attached.
    EXPECT_EQ(f.lib.index().find("H")->definition(), nullptr);
    // The alias B is found despite the lower case, and the definition it leads to carries its main
    // name A.
    symdef* b = f.get("b");
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->name(), "A");
}

TEST(SymbolLibrary, NamesThatWouldSplitOnReloadAreRefused) {
    symdef s("S");
    // In the index a comma separates aliases, a colon introduces the base and a blank ends the
    // field, so a name with one of these would come back as something else. The refused call
    // leaves the old name in place.
    for (const char* bad : {"A:B", "A;B", "A,B", "A B", ""})
        EXPECT_NE(s.entry()->setName(bad, nullptr), 0) << bad;
    EXPECT_STREQ(s.name(), "S");
    // One bad alias refuses the whole text, so X is not added either. An empty place between
    // commas is merely skipped.
    EXPECT_EQ(s.setAliasText("X,Y;Z"), libmsg::nameNotAllowed);
    EXPECT_TRUE(s.entry()->aliases().empty());
    EXPECT_EQ(s.setAliasText("X,,Y"), 0);
    EXPECT_EQ(s.entry()->namesText(), "S,X,Y");
}

} // namespace

namespace {

TEST(SymbolDrawing, GraphicsAndPinsGoThroughTheCurrentEnvironment) {
    symbolFixture f({{"NAND", "*symbol NAND\nd n\n@type p\n@pins\np 0 0 0 hln 100 A n 0 10 h\n"
                              "p 0 0 0 hln 100 Y b 60 20 u\n@graphics 60 40 0 10 10\nr 0 10 0 50 40\n"}});
    symdef* s = f.get("NAND");
    ASSERT_NE(s, nullptr);
    // Records each drawing call as text. It is declared before scope and so outlives the object
    // that holds its address.
    recordingDrawenv env;
    currentDrawenv scope(&env);
    s->draw(zpoint{100, 100}, 0, 0, nullptr, nullptr);
    // The origin (0, 10) lands on the point: the body's corner is at (110, 90).
    EXPECT_EQ(env.callsStartingWith("rect 110 90 150 130").size(), 1u) << ::testing::PrintToString(env.calls);
    // Pin A is at (0, 10), the same as the origin, so it starts on the placing point and runs 10
    // to the body.
    EXPECT_EQ(env.callsStartingWith("line 100 100 110 100").size(), 1u);
    // The bubble pin: a circle of radius 3 at the body end and the line up to it.
    EXPECT_EQ(env.callsStartingWith("circle 153 110 3").size(), 1u);
    EXPECT_EQ(env.callsStartingWith("line 160 110 156 110").size(), 1u);

    // Forgets the first drawing, because the check at the end expects no calls at all.
    env.clear();
    const bool shown = layerAt(LAYER_SYMBOLS).display != 0;
    // The layer table is shared by the whole program, so the old setting is put back before the
    // check. With this layer off the pins are not drawn either.
    layerAt(LAYER_SYMBOLS).display = 0;
    s->draw(zpoint{100, 100}, 0, 0, nullptr, nullptr);
    layerAt(LAYER_SYMBOLS).display = shown ? 1 : 0;
    EXPECT_TRUE(env.calls.empty());
}

} // namespace
