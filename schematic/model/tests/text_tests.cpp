/*
 * Checks a text's layout, its two file records, overbars, transforms and hit testing. Layout and
 * drawing use a recording environment with fixed metrics, so the expected boxes and draw calls can
 * be worked out by hand. The file cases parse a record and check which line the parser hands back,
 * since reading goes on from there. The current environment and the drawing mode are shared state,
 * which the cases that change them put back.
 */
#include "capture/text.h"

#include "primitives_test_support.h"

#include <capture/cfg_keys.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

using testing::lineSource;
using testing::writeThrough;

class Texts : public testing::primitivesTest {
protected:
    // Each text is anchored at (100, 50) with size 100, so the boxes and records expected below
    // depend only on the string and the three letters.
    text make(const char* s, char h, char v, char o = 'h') {
        text t(s);
        t.setTextStyle(LAYER_TEXT1, 100, 50, o, h, v, 100, nullptr);
        return t;
    }
};

// Recording metrics: 6 units a character, lines 10 high, descent 2; boxes widen by 1 a side.
TEST_F(Texts, LayoutFollowsAnchorAndJustification) {
    // "ABCD" is 24 wide. With 'l' it runs from 100 to 124 and widens to 99 and 125; 'c' starts at
    // 88 and 'r' at 76 before widening. With 'n' the baseline is at 50, so the box reaches 2 below
    // it, to 52. Upright text runs from 50 up to 26 and is widened across its height instead, 90
    // to 100 becoming 89 to 101.
    struct layoutCase {
        char h, v, o;
        zbox box;
    } const cases[] = {
        {'l', 'n', 'h', {99, 42, 125, 52}}, {'l', 't', 'h', {99, 50, 125, 60}},
        {'l', 'b', 'h', {99, 40, 125, 50}}, {'c', 'n', 'h', {87, 42, 113, 52}},
        {'r', 'b', 'h', {75, 40, 101, 50}}, {'l', 'b', 'v', {89, 26, 101, 50}},
    };
    for (const auto& c : cases) {
        text t = make("ABCD", c.h, c.v, c.o);
        zbox box;
        t.layoutRotated(box, nullptr, nullptr, 0, false);
        EXPECT_EQ(box, c.box) << c.h << c.v << c.o;
    }
    text framed = make("ABCD", 'l', 'n');
    displayInfo frame;
    // The frame adds 1 on all four sides of the 'l', 'n' box above.
    frame.Frame = 1;
    framed.applyDisplayInfo(frame, dbFrame, 0);
    zbox box;
    framed.layoutRotated(box, nullptr, nullptr, 0, false);
    EXPECT_EQ(box, (zbox{98, 41, 126, 53}));

    // Without a current environment there are no metrics, and the layout leaves the caller's box
    // alone.
    drawenv::setCurrent(nullptr);
    zbox untouched{1, 2, 3, 4};
    framed.layoutRotated(untouched, nullptr, nullptr, 0, false);
    EXPECT_EQ(untouched, (zbox{1, 2, 3, 4}));
    drawenv::setCurrent(&env);
}

TEST_F(Texts, UprightAnchorOnMirroredOwner) {
    text t = make("ABCD", 'l', 'n');
    t.origin = {10, 0};
    const zpoint offset{100, 100};
    // The setting outlives this test, so it is kept here and put back before the last check.
    const bool saved = cfg::DRAWINGMODE53;
    cfg::DRAWINGMODE53.value = 0;
    zpoint p{110, 100};
    t.transformedAnchor(&offset, nullptr, 900, true, p, nullptr);
    // The turned and mirrored anchor is at (100, 90), as the last check shows. Without
    // tfKeepAnchor it is moved sideways by 26, equal to the 24 of the text and 1 on each side: to
    // 126 in mode 0 and to 74 in mode 1.
    EXPECT_EQ(p, (zpoint{126, 90}));
    cfg::DRAWINGMODE53.value = 1;
    p = {110, 100};
    t.transformedAnchor(&offset, nullptr, 900, true, p, nullptr);
    EXPECT_EQ(p, (zpoint{74, 90}));
    cfg::DRAWINGMODE53.value = saved;
    t.textFlags |= tfKeepAnchor;
    p = {110, 100};
    t.transformedAnchor(&offset, nullptr, 900, true, p, nullptr);
    EXPECT_EQ(p, (zpoint{100, 90}));
}

TEST_F(Texts, ZRecordKeepsLineBreaksAndEmptyStrings) {
    text t = make("line one\nline two", 'l', 'n');
    const std::string written = writeThrough([&](zfile& f) { return t.write(f); });
    // The 17 counts the inner line break (8 + 1 + 8) but not the one that ends the record, so a
    // reader has to go by the length and not by lines.
    EXPECT_EQ(written, "z 5 100 50 hln 100 17\nline one\nline two\n");
    text back;
    lineSource source(written + "next\n");
    int32_t err = -1;
    char* rest = back.parseLine(source.file(), source.line, sizeof source.buffer, err);
    EXPECT_EQ(err, 0);
    ASSERT_NE(rest, nullptr);
    EXPECT_STREQ(rest, "next");
    EXPECT_STREQ(back.getText(), "line one\nline two");
    EXPECT_EQ(back.origin, (zpoint{100, 50}));
    EXPECT_EQ(back.layer, LAYER_TEXT1);

    text empty = make(nullptr, 'c', 't');
    const std::string none = writeThrough([&](zfile& f) { return empty.write(f); });
    // A text without a string still writes the empty line after its length of 0.
    EXPECT_EQ(none, "z 5 100 50 hct 100 0\n\n");
    lineSource emptySource(none + "next\n", "empty.txt");
    // The target still holds the text read before, so this also shows that an empty record clears
    // it.
    back.parseLine(emptySource.file(), emptySource.line, sizeof emptySource.buffer, err);
    EXPECT_EQ(err, 0);
    EXPECT_FALSE(back.hasString());
}

TEST_F(Texts, ZRecordLengthIsCheckedAgainstTheFile) {
    // A length that is negative or more than the file still holds answers errInvalidFormat and
    // drops the former string. A wrong orientation letter answers 1, while an unusual layer or
    // size is no error.
    struct lengthCase {
        std::string content;
        int32_t error;
    } const cases[] = {
        {"z 5 1 2 hln 100 50\nshort\n", errInvalidFormat},
        {"z 5 1 2 hln 100 -3\nabc\n", errInvalidFormat},
        {"z 5 1 2 hln 100 2147483647\nabc\n", errInvalidFormat},
        {"z 5 1 2 xln 100 3\nabc\n", 1},
        {"z 40 1 2 hln 0 3\nabc\n", 0},
    };
    for (const auto& c : cases) {
        text t("old");
        lineSource source(c.content);
        int32_t err = -1;
        t.parseLine(source.file(), source.line, sizeof source.buffer, err);
        EXPECT_EQ(err, c.error) << c.content;
        if (c.error == errInvalidFormat) {
            EXPECT_FALSE(t.hasString()) << c.content;
        }
    }
    text t;
    lineSource source("z 40 1 2 hln 0 3\nabc\n");
    int32_t err = 0;
    t.parseLine(source.file(), source.line, sizeof source.buffer, err);
    // Layer 40 is read as 0 and size 0 as 100. On layer 0 hasText answers false even though the
    // record brought three characters.
    EXPECT_EQ(t.layer, 0);
    EXPECT_EQ(t.size, 100);
    EXPECT_FALSE(t.hasText());
}

TEST_F(Texts, ZRecordDisplayTokenWithBlanks) {
    text t = make("abc", 'l', 'n');
    displayInfo look;
    // The blanks in the font name must not split the token, as blanks also separate the fields of
    // the record.
    look.FontName = "Times New Roman";
    look.FontHeight = 14;
    t.applyDisplayInfo(look, dbFontName | dbFontHeight, 0);
    const std::string written = writeThrough([&](zfile& f) { return t.write(f); });
    text back;
    lineSource source(written);
    int32_t err = -1;
    back.parseLine(source.file(), source.line, sizeof source.buffer, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(back.display.fontName(), "Times New Roman");
    // Writing the parsed text again compares the whole record, font height included.
    EXPECT_EQ(writeThrough([&](zfile& f) { return back.write(f); }), written);
}

TEST_F(Texts, SRecord) {
    text t;
    // Here the string follows the size on the same line, blanks and all, with no length before it.
    lineSource ok("s 5 10 20 vcn 80 Hello world\nnext\n");
    int32_t err = -1;
    char* rest = t.read(ok.file(), ok.line, sizeof ok.buffer, err);
    EXPECT_EQ(err, 0);
    EXPECT_STREQ(rest, "next");
    EXPECT_STREQ(t.getText(), "Hello world");
    EXPECT_EQ(t.orientation, 'v');
    EXPECT_EQ(t.size, 80);

    lineSource bad("s 5 10 20 vcn 80\nnext\n", "bad.txt");
    // The record has no string. The call fails but still hands back the next line, so reading can
    // go on, and the former string stays, unlike after a bad length in a 'z' record.
    rest = t.read(bad.file(), bad.line, sizeof bad.buffer, err);
    EXPECT_EQ(err, errInvalidFormat);
    EXPECT_STREQ(rest, "next");
    EXPECT_STREQ(t.getText(), "Hello world");
}

TEST_F(Texts, OverbarsOnLayersThatAllowThem) {
    // A backslash switches the overbar on or off and is not drawn itself. Only B is covered here,
    // the second character, from 6 to 12.
    text t("A\\B\\C");
    t.setTextStyle(LAYER_TEXT1, 0, 20, 'h', 'l', 't', 100, nullptr);
    t.drawNormal(nullptr, nullptr);
    EXPECT_EQ(env.callsStartingWith("text "), (std::vector<std::string>{"text \"ABC\" 0 20 100 lt 0"}));
    EXPECT_EQ(env.callsStartingWith("line "), (std::vector<std::string>{"line 6 20 12 20"}));

    env.clear();
    // With no second backslash the bar runs to the end: five characters, 0 to 30.
    t.setString("\\RESET");
    t.drawNormal(nullptr, nullptr);
    EXPECT_EQ(env.callsStartingWith("line "), (std::vector<std::string>{"line 0 20 30 20"}));

    displayLayer plain = layerAt(LAYER_TEXT1);
    // On a layer without overbars the backslashes are drawn as ordinary characters and no line is
    // made.
    plain.overbars = 0;
    layerTable::instance().setLayer(LAYER_TEXT1, plain);
    env.clear();
    t.setString("A\\B\\C");
    t.drawNormal(nullptr, nullptr);
    EXPECT_EQ(env.callsStartingWith("text "), (std::vector<std::string>{"text \"A\\B\\C\" 0 20 100 lt 0"}));
    EXPECT_TRUE(env.callsStartingWith("line ").empty());
}

TEST_F(Texts, TransformsMoveTheAnchorOnly) {
    text t = make("x", 'l', 'n', 'v');
    t.origin = {10, 0};
    // Mirroring at 5 takes x from 10 to 2 * 5 - 10 = 0. At 4 it would be -2; that call answers 1
    // and leaves the anchor as it was.
    EXPECT_EQ(t.mirror({5, 0}, nullptr), 0);
    EXPECT_EQ(t.origin.x, 0);
    t.origin = {10, 0};
    EXPECT_EQ(t.mirror({4, 0}, nullptr), 1);
    EXPECT_EQ(t.origin.x, 10);
    t.rotate90({0, 0});
    // The anchor turns about the given point, while the orientation letter stays 'v'.
    EXPECT_EQ(t.origin, (zpoint{0, -10}));
    EXPECT_EQ(t.orientation, 'v');
}

TEST_F(Texts, HitTestAndHiddenLayer) {
    text t = make("ABCD", 'l', 'n');
    hitRecord hit;
    EXPECT_TRUE(t.hitTest({110, 45}, 0, &hit));
    EXPECT_EQ(hit.distance, 0);
    // The box ends at 125, so 130 misses with no tolerance, and the miss overwrites the distance
    // left by the hit before.
    EXPECT_FALSE(t.hitTest({130, 45}, 0, &hit));
    EXPECT_EQ(hit.distance, hitRecord::none);
    // No style was set on this text; it counts as having nothing to show, and drawing it answers 0
    // without a call.
    text hidden("visible string");
    EXPECT_FALSE(hidden.hasText());
    EXPECT_EQ(hidden.drawNormal(nullptr, nullptr), 0);
    EXPECT_TRUE(env.callsStartingWith("text ").empty());
}

} // namespace
} // namespace capture
