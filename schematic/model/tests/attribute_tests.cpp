/*
 * Tests attributes, the name=value texts attached to items, and the list that holds them. The
 * first group covers the text record in both directions, construction, displayed text and
 * placement on a moved or turned owner. The second covers the list, whose front may hold
 * attributes shared with a symbol or another list, followed by its own. Shared ones are often
 * locals of a test, so they have to leave the list before the test ends, while own ones are freed
 * in TearDown. Expected positions rest on the fixed text metrics of the recording environment.
 */
#include "capture/attr_list.h"
#include "capture/attribute.h"

#include "primitives_test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace capture {
namespace {

using testing::lineSource;
using testing::writeThrough;

class Attributes : public testing::primitivesTest {};

TEST_F(Attributes, LinesReadAndWriteBackEqual) {
    // Covers a hidden layer (0:13), an equals sign inside a value, an empty value and blanks in
    // names. "EQ=a=b" must split at the first equals sign, giving the value "a=b".
    const char* lines[] = {
        "a 0 s 13 0 10 -20 hln 100 MODEL=Q2N2222",
        "a 0 upr 13 5 0 0 vcb 80 NAME=x",
        "a 2 ur 13 0 0 0 hln 100 X=1",
        "a 0 u 0:13 0 0 0 hln 100 HIDDEN=v",
        "a 0 a 13 0 0 0 hln 100 REFDES=U1",
        "a 0 xpf 13 0 0 0 hln 100 PART=7400",
        "a 0 u 13 0 0 0 hln 100 EQ=a=b",
        "a 0 u 13 0 0 0 hln 100 NOVALUE=",
        "a 0 u 13 3 -4 7 drt 55 WITH BLANKS=a b",
    };
    for (const char* line : lines) {
        // Starts at -1 so that a constructor which fails to set err is noticed.
        int32_t err = -1;
        attribute a(line, err);
        EXPECT_EQ(err, 0) << line;
        EXPECT_EQ(a.lineText(), line);
        // lineText() has no line end; write() adds it.
        EXPECT_EQ(writeThrough([&](zfile& f) { return a.write(f); }), std::string(line) + "\n");
    }
}

TEST_F(Attributes, ReadingGivesCanonicalKindsAndMarkers) {
    int32_t err = -1;
    attribute refdes("a 0 s 13 0 10 -20 hln 100 refdes=U1", err);
    EXPECT_EQ(err, 0);
    // The lower-case name on the line is replaced by the predefined spelling, and that spelling is
    // written back.
    EXPECT_STREQ(refdes.name(), "REFDES");
    EXPECT_TRUE(refdes.textFlags & tfNameNotOwned);
    EXPECT_EQ(refdes.kindId, akREFDES);
    // Masking both bits and comparing the whole result also catches a bit that should be clear, as
    // in the two checks below.
    EXPECT_EQ(refdes.flags & (afPredefined | afEditable), uint32_t(afPredefined | afEditable));
    EXPECT_EQ(refdes.valueLayer, 13);
    EXPECT_EQ(refdes.lineText(), "a 0 s 13 0 10 -20 hln 100 REFDES=U1");

    // Next to "ur" below, the added p takes away afEditable, while r gives afTurnsWithOwner to
    // both.
    attribute upr("a 0 upr 13 0 0 0 hln 100 N=1", err);
    EXPECT_EQ(upr.flags & (afEditable | afTurnsWithOwner), uint32_t(afTurnsWithOwner));
    attribute ur("a 0 ur 13 0 0 0 hln 100 N=1", err);
    EXPECT_EQ(ur.flags & (afEditable | afTurnsWithOwner), uint32_t(afEditable | afTurnsWithOwner));

    attribute hidden("a 0 u 0:13 0 0 0 hln 100 N=1", err);
    // "0:13" means hidden now, with 13 remembered as the layer to return to; giving it a layer
    // again drops the "0:" form.
    EXPECT_EQ(hidden.valueLayer, 0);
    EXPECT_EQ(hidden.savedValueLayer, 13);
    hidden.setStyle(13, 0, 'h', 'l', 'n', 100);
    EXPECT_EQ(hidden.lineText(), "a 0 u 13 0 0 0 hln 100 N=1");
}

TEST_F(Attributes, BadLines) {
    // The first three lines break off before any name, the third with only a blank after the size.
    // The fourth is complete but has an unknown orientation letter, which gives a different error.
    struct badCase {
        const char* line;
        int32_t error;
    } const cases[] = {
        {"a 0 s 13 0 10 -20 hln", errAttributeFormat},
        {"a 0 s 13 0 10 -20 hln 100", errAttributeFormat},
        {"a 0 s 13 0 10 -20 hln 100 ", errAttributeFormat},
        {"a 0 s 13 0 10 -20 qln 100 A=1", 1},
    };
    for (const auto& c : cases) {
        int32_t err = 0;
        attribute a(c.line, err);
        EXPECT_EQ(err, c.error) << c.line;
    }
    int32_t err = 0;
    // Unknown letters are replaced rather than left in place: orientation by h, and the
    // justifications by c and n.
    attribute replaced("a 0 s 13 0 10 -20 qzz 100 A=1", err);
    EXPECT_EQ(replaced.orientation, 'h');
    EXPECT_EQ(replaced.hJust, 'c');
    EXPECT_EQ(replaced.vJust, 'n');
}

TEST_F(Attributes, WhatIsWrittenReadsBackWholeOrIsNotWritten) {
    struct fitCase {
        std::string name;
        std::string value;
        // Names fit up to 99 characters and fail at 100. For values the cases only fix that 990
        // fits and 3000 does not. "A=B" would read back as name A with value "B=x", and a line
        // feed would cut the record in two.
        bool written;
    } const cases[] = {
        {"MODEL", std::string(990, 'v'), true},
        {std::string(99, 'N'), "x", true},
        {"MODEL", std::string(3000, 'v'), false},
        {std::string(100, 'N'), "x", false},
        {"A=B", "x", false},
        {"NOTE", "two\nlines", false},
    };
    for (const fitCase& c : cases) {
        attribute a(c.name.c_str(), c.value.c_str());
        int result = -1;
        const std::string text = writeThrough([&](zfile& f) { return a.write(f); }, &result);
        if (!c.written) {
            EXPECT_EQ(result, errAttributeFormat) << c.name.substr(0, 10);
            EXPECT_EQ(text, "") << "nothing half-written";
            continue;
        }
        EXPECT_EQ(result, 0);
        // The extra line gives the reader something after the record, as in a real file.
        lineSource source(text + "next\n", "fit.txt");
        int32_t err = 0;
        attribute back(source.line, err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(back.name(), c.name);
        EXPECT_EQ(back.value(), c.value) << "read back whole through the reader's buffer";
    }
}

TEST_F(Attributes, SimulationResultsAreWrittenWithoutValue) {
    int32_t err = 0;
    // Layer 33 marks a simulation result. The value can be read from a line, but writing leaves it
    // out, so a second reading finds it empty.
    attribute v("a 0 u 33 0 0 0 hln 100 V=1.5", err);
    EXPECT_TRUE(v.showsSimResult());
    EXPECT_EQ(v.lineText(), "a 0 u 33 0 0 0 hln 100 V=");
    attribute back(v.lineText().c_str(), err);
    EXPECT_EQ(back.value(), "");
}

TEST_F(Attributes, ConstructionFromKindsAndNames) {
    // Kind -1 yields the predefined name TAG on layer 14, although 13 is passed; a null value
    // becomes an empty string.
    attribute tag(-1, nullptr, 13);
    EXPECT_STREQ(tag.name(), "TAG");
    EXPECT_EQ(tag.valueLayer, 14);
    EXPECT_EQ(tag.kindId, -1);
    EXPECT_TRUE(tag.flags & afPredefined);
    EXPECT_EQ(tag.value(), "");

    attribute refdes("refdes", "U2");
    EXPECT_STREQ(refdes.name(), "REFDES");
    // Built from a name, REFDES is not editable, whereas a line read with the flag s makes it so.
    EXPECT_FALSE(refdes.flags & afEditable);
    EXPECT_EQ(refdes.valueLayer, 9);
    attribute color("Color", "red");
    EXPECT_EQ(color.flags & (afEditable | afPredefined), uint32_t(afEditable | afPredefined));
    // Color starts hidden, with 13 kept as the layer to show it on.
    EXPECT_EQ(color.valueLayer, 0);
    EXPECT_EQ(color.savedValueLayer, 13);
    attribute label("LABEL", "n1");
    EXPECT_TRUE(label.flags & afTurnsWithOwner);
    EXPECT_TRUE(label.flags & afDeletable);
    EXPECT_STREQ(attributeKindName(akSWAP), "SWAP");
    // The lookup ignores case but needs the whole name, so one extra letter finds nothing.
    EXPECT_EQ(attribute::lookupKind("template")->id, akTEMPLATE);
    EXPECT_EQ(attribute::lookupKind("TEMPLATES"), nullptr);
}

TEST_F(Attributes, DisplayedText) {
    struct shownCase {
        int32_t nameLayer, valueLayer;
        const char* value;
        // nullptr means that nothing is drawn. Layer 0 hides a part: with only the name visible
        // the text is "N=", with both "N=V". An empty value shown without its name gives no text.
        const char* expected;
    } const cases[] = {
        {LAYER_VALUEDEF, 13, "", nullptr},
        {0, 13, "V", "V"},
        {5, 0, "V", "N="},
        {5, 13, "V", "N=V"},
        {0, 0, "V", nullptr},
        {0, 13, "", nullptr},
    };
    for (const auto& c : cases) {
        attribute a("N", c.value);
        // setLayers takes the value layer first, the reverse of the table's columns.
        a.setLayers(c.valueLayer, c.nameLayer);
        char buffer[64];
        const char* shown = a.displayString(buffer, sizeof buffer);
        if (c.expected)
            EXPECT_STREQ(shown, c.expected) << c.nameLayer << "/" << c.valueLayer;
        else
            EXPECT_EQ(shown, nullptr) << c.nameLayer << "/" << c.valueLayer;
    }
    attribute longer("NAME", "VALUE");
    longer.setLayers(13, 5);
    char small[4];
    // "NAME=VALUE" is cut to three characters, as the fourth byte holds the terminating zero.
    EXPECT_STREQ(longer.displayString(small, sizeof small), "NAM");
}

TEST_F(Attributes, PlacedOnAnOwner) {
    attribute a("REFDES", "U1");
    a.setStyle(13, 0, 'h', 'l', 'n', 100);
    a.origin = {10, -20};
    const zpoint owner{100, 100}, symbolOrigin{0, 0};
    zbox box;
    a.placedBox(box, owner, &symbolOrigin, 0, false);
    // Owner (100,100) plus origin (10,-20) puts the anchor at (110,80), and the box reaches around
    // it. (115,75) lies within it, (95,75) well to the left.
    EXPECT_EQ(box, (zbox{109, 72, 123, 82}));
    hitRecord hit;
    EXPECT_TRUE(a.hitPlaced({115, 75}, owner, &symbolOrigin, 0, false, &hit));
    EXPECT_EQ(hit.distance, 0);
    EXPECT_FALSE(a.hitPlaced({95, 75}, owner, &symbolOrigin, 0, false, &hit));

    a.drawDisplayString(owner, &symbolOrigin, 0, false, nullptr, true);
    EXPECT_EQ(env.callsStartingWith("text "), (std::vector<std::string>{"text \"U1\" 110 80 100 ln 0"}));
    a.moveOnOwner(5, 0, owner, &symbolOrigin, 900, false);
    // The movement is given in page directions but stored in the owner's. Undoing the quarter turn
    // makes (5,0) into (0,5), so (10,-20) becomes (10,-15).
    EXPECT_EQ(a.origin, (zpoint{10, -15}));
    a.hide();
    // Once hidden, the same point no longer hits and the distance is the "none" value.
    EXPECT_FALSE(a.hitPlaced({115, 75}, owner, &symbolOrigin, 0, false, &hit));
    EXPECT_EQ(a.distanceToEdgePlaced({0, 0}, owner, &symbolOrigin, 0, false), hitRecord::none);
}

TEST_F(Attributes, TurningAndUprightAttributesOnATurnedOwner) {
    const zpoint owner{100, 100}, symbolOrigin{0, 0};
    attribute label("LABEL", "N1");
    label.setStyle(3, 0, 'h', 'l', 'n', 100);
    label.origin = {10, 0};
    label.drawDisplayString(owner, &symbolOrigin, 900, false, nullptr, true);
    // A quarter turn carries the offset (10,0) to (0,-10), so the text stands at (100,90). LABEL
    // turns with its owner, hence the final 900.
    EXPECT_EQ(env.callsStartingWith("text "), (std::vector<std::string>{"text \"N1\" 100 90 100 ln 900"}));

    // Drops the label's call, so the count below covers the upright text alone.
    env.clear();
    attribute upright("USER", "V");
    upright.setStyle(13, 0, 'h', 'l', 'n', 100);
    upright.origin = {10, 0};
    upright.drawDisplayString(owner, &symbolOrigin, 900, false, nullptr, true);
    const auto calls = env.callsStartingWith("text ");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find(" ln 0"), std::string::npos) << calls[0] << ": the text stays upright";

    zpoint anchor;
    upright.placedAnchor(anchor, owner, &symbolOrigin, 0, false);
    EXPECT_EQ(anchor, (zpoint{110, 100}));
    // 0 reports that nothing was moved: here because the owner is not turned, and after hide()
    // because no text is shown.
    EXPECT_EQ(upright.relocateForOldLayout(owner, &symbolOrigin, 0, false), 0);
    upright.hide();
    EXPECT_EQ(upright.relocateForOldLayout(owner, &symbolOrigin, 900, false), 0);
}

TEST_F(Attributes, OldLayoutOfATurnedOwnerMovesToTheOldAnchor) {
    // An upright "V" at (10, 0) on an owner at (100, 100): with the fixed metrics its box is 8
    // wide and g (ascent less leading) is 7, so each old anchor follows from the old rule.
    const zpoint owner{100, 100}, symbolOrigin{0, 0};
    struct row {
        int32_t rotation;
        bool mirrored;
        char hJust, vJust;
        // The quarter turn takes (10,0) to (100,90). Row one then goes 8 left and 7 down to
        // (92,97); row two, centred, uses the halves 4 and 3 (7 / 2 rounded down) to reach
        // (96,87).
        zpoint oldAnchor;
        // The expected return value. At 1800 the placed anchor already is the old one, so the
        // origin stays and 0 comes back.
        int moved;
    };
    const row rows[] = {
        {900, false, 'l', 't', {92, 97}, 1},    {900, false, 'c', 'n', {96, 87}, 1},
        {2700, false, 'c', 'n', {104, 107}, 1}, {900, true, 'l', 'n', {92, 90}, 1},
        {1800, false, 'l', 'n', {90, 107}, 0},
    };
    for (const row& r : rows) {
        attribute a("USER", "V");
        a.setStyle(13, 0, 'h', r.hJust, r.vJust, 100);
        a.origin = {10, 0};
        // Has to run before placedAnchor, since the check is on the origin it may have changed.
        EXPECT_EQ(a.relocateForOldLayout(owner, &symbolOrigin, r.rotation, r.mirrored), r.moved)
            << r.rotation;
        zpoint anchor;
        a.placedAnchor(anchor, owner, &symbolOrigin, r.rotation, r.mirrored);
        EXPECT_EQ(anchor, r.oldAnchor)
            << r.rotation << (r.mirrored ? " mirrored " : " ") << r.hJust << r.vJust;
    }
}

class AttributeLists : public testing::primitivesTest {
protected:
    void TearDown() override {
        // Frees what own() allocated and is still listed. A test that takes an attribute out must
        // delete it itself.
        list.deleteAllExcept(0);
        testing::primitivesTest::TearDown();
    }
    attribute* own(const char* name, const char* value = "v") { return new attribute(name, value); }
    attrList list;
};

TEST_F(AttributeLists, SharedGroupStaysAtTheFrontAndIsNotReleased) {
    attribute symbolAttr("FROMSYM", "1");
    // The flag makes add() place the attribute in the shared front group, although "A" was added
    // earlier.
    symbolAttr.flags |= afFromSymbol;
    list.add(own("A"));
    list.add(&symbolAttr);
    EXPECT_EQ(list.at(0), &symbolAttr);
    EXPECT_EQ(list.lastShared(), &symbolAttr);
    EXPECT_TRUE(list.isShared(&symbolAttr));
    // Empties the list without deleting the shared attribute, which is a local here and is read
    // again below.
    list.release();
    EXPECT_TRUE(list.empty());
    EXPECT_STREQ(symbolAttr.value().c_str(), "1") << "the symbol's attribute is left alone";
}

TEST_F(AttributeLists, RemovalKeepsLastSharedValid) {
    attribute s1("S1", ""), s2("S2", "");
    // Prepended attributes count as shared even without afFromSymbol. The second prepend goes in
    // front, so s2 remains the last shared one.
    list.prepend(&s2);
    list.prepend(&s1);
    list.append(own("OWN"));
    EXPECT_EQ(list.lastShared(), &s2);
    // Taking out the last shared one moves the mark back to s1, and to null once the group is
    // empty. Both are locals, so they must be gone before TearDown.
    list.remove(&s2);
    EXPECT_EQ(list.lastShared(), &s1);
    list.detach(&s1);
    EXPECT_EQ(list.lastShared(), nullptr);
    EXPECT_EQ(list.count(), 1);
}

TEST_F(AttributeLists, EraseAndUniqueAdd) {
    list.append(own("A", "1"));
    list.append(own("B", "2"));
    auto other = std::make_unique<attribute>("a", "9");
    // 2 means the name exists with another value, 1 that name and value both match, 0 that it was
    // added; names compare without case. In the first two cases the list does not take the object,
    // so the unique_ptr still frees it.
    EXPECT_EQ(list.addUnique(other.get()), 2);
    auto same = std::make_unique<attribute>("b", "2");
    EXPECT_EQ(list.addUnique(same.get()), 1);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.addUnique(own("C")), 0);
    EXPECT_EQ(list.erase(list.findByName("c")), 0);
    // findByName now returns null, which erase reports as 1.
    EXPECT_EQ(list.erase(list.findByName("c")), 1) << "nothing left to erase";
    EXPECT_STREQ(list.valueOfName("A"), "1");
}

TEST_F(AttributeLists, FindByNameKindAndMask) {
    attribute* a = own("REFDES", "U1");
    attribute* b = own("USER", "x");
    b->mask = 4;
    list.append(a);
    list.append(b);
    EXPECT_EQ(list.findByName("user", 4), b);
    // The name matches but mask 2 shares no bit with 4, so the attribute is passed over.
    EXPECT_EQ(list.findByName("user", 2), nullptr);
    EXPECT_EQ(list.findByKind(akREFDES), a);
    EXPECT_STREQ(list.valueOfKind(akREFDES), "U1");
    // The question mark stands for one character, so "U?" fits "U1"; the name is compared without
    // case.
    attribute pattern("refdes", "U?");
    EXPECT_EQ(list.findLike(pattern), a);
    EXPECT_TRUE(a->matchesPattern(pattern));
}

TEST_F(AttributeLists, BorrowedAttributesArePrivatisedAsClones) {
    attrList donor;
    attribute d1("D1", "1"), d2("D2", "2");
    donor.append(&d1);
    donor.append(&d2);
    list.append(own("MINE"));
    // Puts the donor's own objects, not copies, in front of MINE in their old order, and sets
    // afBorrowed on them.
    list.borrowAll(&donor);
    EXPECT_EQ(list.at(0), &d1);
    EXPECT_EQ(list.at(1), &d2);
    EXPECT_EQ(list.lastShared(), &d2);
    EXPECT_TRUE(d1.flags & afBorrowed);
    // Replaces the borrowed objects by clones that belong to this list. They leave the shared
    // front group, so D1's clone is now at index 1.
    list.privatizeBorrowed();
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.indexOf(&d1), -1);
    EXPECT_EQ(list.lastShared(), nullptr);
    EXPECT_STREQ(list.at(1)->name(), "D1");
    EXPECT_FALSE(list.at(1)->flags & afBorrowed);
}

TEST_F(AttributeLists, IteratorRemovalMovesToTheNext) {
    for (const char* n : {"A", "B", "C"})
        list.append(own(n));
    attrListIter it(list);
    std::string seen;
    while (attribute* a = it.next()) {
        seen += a->name();
        // remove() hands the attribute over to the caller, who deletes it. The iterator has to go
        // on at C without skipping it or reading the deleted object.
        if (std::string(a->name()) == "B")
            delete it.remove();
    }
    EXPECT_EQ(seen, "ABC");
    EXPECT_EQ(list.count(), 2);
}

TEST_F(AttributeLists, ReadLinesStopsAtTheFirstOtherLineOrError) {
    lineSource good("a 0 u 13 0 0 0 hln 100 A=1\na 0 u 13 0 0 0 hln 100 B=2\nz end\n");
    int32_t err = 0;
    // The first record is already in the buffer when the call is made. Reading ends at the first
    // line of another type, which is returned without its line end for the caller to handle.
    char* rest = list.readLines(good.file(), good.line, sizeof good.buffer, err, afDeletable);
    EXPECT_EQ(err, 0);
    ASSERT_NE(rest, nullptr);
    EXPECT_STREQ(rest, "z end");
    ASSERT_EQ(list.count(), 2);
    // The flags passed to readLines are set on the attributes it reads.
    EXPECT_TRUE(list.at(1)->flags & afDeletable);
    EXPECT_EQ(writeThrough([&](zfile& f) { return list.write(f, 0); }),
              "a 0 u 13 0 0 0 hln 100 A=1\na 0 u 13 0 0 0 hln 100 B=2\n");

    lineSource bad("a 0 u 13 0 0 0 hln 100 C=3\na 0 u 13\nz end\n", "bad.txt");
    // The truncated record ends the reading with null and an error, but C=3, read before it,
    // stays: two from the first source and one from this make 3.
    EXPECT_EQ(list.readLines(bad.file(), bad.line, sizeof bad.buffer, err, 0), nullptr);
    EXPECT_EQ(err, errAttributeFormat);
    EXPECT_EQ(list.count(), 3);
}

} // namespace
} // namespace capture
