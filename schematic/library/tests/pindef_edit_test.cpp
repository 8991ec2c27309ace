/*
 * Turns, mirrors and hit-tests single pins and checks where their name and number texts end up.
 * The name is a member of the pin while the number is an attribute found by akPIN, so the two are
 * checked separately. Where a test turns one pin several times, each expected row builds on the
 * state the turn before it left, and the rows can't be reordered. rotate90 and mirror also take a
 * lower bound and answer 1, leaving the pin as it was, when the result would pass it;
 * rotate90Simple has no bound.
 */
#include "capture/attribute.h"
#include "capture/pindef.h"
#include "capture/recording_draw_env.h"

#include <gtest/gtest.h>

#include <string>

namespace capture {
namespace {

struct textStyle {
    zpoint origin;
    char orientation;
    char hJust;
};

// Also takes the number, since an attribute is a text. vJust is not compared here; tests that
// depend on it check it themselves.
void expectStyle(const text& t, const textStyle& want, const std::string& what) {
    EXPECT_EQ(t.origin, want.origin) << what;
    EXPECT_EQ(t.orientation, want.orientation) << what;
    EXPECT_EQ(t.hJust, want.hJust) << what;
}

// A normal pin (length 10) at the origin pointing right, named beside its end, numbered "7":
// name at (12, 2) 'h' 'l', number at (9, -2) 'h' 'r'.
TEST(PinEdit, FourTurnsKeepNameAndNumberBesideThePin) {
    pindef p("A", 'n', "7");
    attribute* number = p.attrs.findByKind(akPIN);
    ASSERT_NE(number, nullptr);
    struct row {
        char orientation;
        textStyle name;
        textStyle pin;
        int mode;
    };
    // Each text turns with the pin about (0, 0); then the rules of the new direction apply (the
    // name moves 4 down when it turns to u, the number 4 down to u and 4 left to d).
    const row rows[] = {
        {'v', {{2, -12}, 'v', 'l'}, {{-2, -9}, 'v', 'r'}, 0},
        {'u', {{-12, 2}, 'h', 'r'}, {{-9, 6}, 'h', 'l'}, 0},
        {'d', {{2, 12}, 'd', 'l'}, {{2, 9}, 'd', 'r'}, 0},
        {'h', {{12, -2}, 'h', 'l'}, {{9, -2}, 'h', 'r'}, 0},
    };
    for (const row& r : rows) {
        // The bound is far off, so no turn is refused. A turn maps (x, y) to (y, -x): the name
        // goes from (12, 2) to (2, -12), then to (-12, -2) and 4 down to (-12, 2). After four
        // turns the number is back at (9, -2), but the name ends at (12, -2), not at (12, 2).
        ASSERT_EQ(p.rotate90({0, 0}, {-100, -100}), 0);
        const std::string what(1, r.orientation);
        EXPECT_EQ(p.orientation, r.orientation);
        expectStyle(p.nameText, r.name, "name after turning to " + what);
        expectStyle(*number, r.pin, "number after turning to " + what);
        EXPECT_EQ(p.placementMode, r.mode) << what;
    }
}

TEST(PinEdit, ACentredNameStaysCentred) {
    pindef p("A", 'n');
    // Mode and justification are set together: the turn to h below shows that a name whose style
    // does not fit its mode is taken as free and gets mode 2.
    p.placementMode = 1;
    p.nameText.hJust = 'c';
    ASSERT_EQ(p.rotate90({0, 0}, {-100, -100}), 0); // to v
    EXPECT_EQ(p.nameText.orientation, 'h');
    EXPECT_EQ(p.nameText.hJust, 'c');
    EXPECT_EQ(p.nameText.vJust, 'b');
    ASSERT_EQ(p.rotate90({0, 0}, {-100, -100}), 0); // to u
    // Beside a pin pointing to u the name is right-justified as usual, but the mode stays 1, so
    // the next turn, to d, centres it again.
    EXPECT_EQ(p.nameText.hJust, 'r');
    EXPECT_EQ(p.placementMode, 1);
    ASSERT_EQ(p.rotate90({0, 0}, {-100, -100}), 0); // to d
    EXPECT_EQ(p.nameText.orientation, 'h');
    EXPECT_EQ(p.nameText.hJust, 'c');
    EXPECT_EQ(p.nameText.vJust, 't');
    p.nameText.orientation = 'v'; // placed by hand
    p.nameText.hJust = 'r';
    ASSERT_EQ(p.rotate90({0, 0}, {-100, -100}), 0); // to h
    EXPECT_EQ(p.placementMode, 2);
    EXPECT_EQ(p.nameText.orientation, 'v') << "a free name keeps its style";
}

TEST(PinEdit, ATurnPastTheLowerBoundIsRefused) {
    struct row {
        const char* name;
        zpoint at;
        char orientation;
        zpoint centre;
        int result;
    };
    // First row: (5, 0) lies at (3, -2) from the centre (2, 2), turns to (-2, -3) and would land
    // on (0, -1). Second row: the pin lands on (0, 10), inside the bound, but now points left, so
    // its body is what passes x 0.
    const row rows[] = {
        {"the pin would stand at y -1", {5, 0}, 'h', {2, 2}, 1},
        {"the pin at x 0, its body at x -1", {0, 0}, 'v', {5, 5}, 1},
        {"the pin at x 0, its body at x 1", {0, 10}, 'h', {5, 5}, 0},
    };
    for (const row& r : rows) {
        pindef p("A", 'n', "7");
        p.moveTo(r.at);
        p.orientation = r.orientation;
        // The line text stands for the state of the pin, so comparing it afterwards shows that a
        // refused turn left nothing half done.
        const std::string before = p.lineText();
        EXPECT_EQ(p.rotate90(r.centre, {0, 0}), r.result) << r.name;
        if (r.result) {
            EXPECT_EQ(p.lineText(), before) << r.name;
        }
    }
    pindef p("A", 'n', "7");
    p.moveTo({5, 0});
    const std::string before = p.lineText();
    EXPECT_EQ(p.mirror({2, 0}, {0, 0}), 1) << "mirrored about x 2 the pin stands at x -1";
    EXPECT_EQ(p.lineText(), before);
}

TEST(PinEdit, MirroringFlipsDirectionAndJustification) {
    pindef p("A", 'n', "7");
    // Mirroring about x 20 maps x to 40 - x: the pin goes to 40, the name from 12 to 28 and the
    // number from 9 to 31. The y values stay, and 'l' and 'r' change places.
    ASSERT_EQ(p.mirror({20, 0}, {0, 0}), 0);
    EXPECT_EQ(p.pos, (zpoint{40, 0}));
    EXPECT_EQ(p.orientation, 'u');
    expectStyle(p.nameText, {{28, 2}, 'h', 'r'}, "name");
    expectStyle(*p.attrs.findByKind(akPIN), {{31, -2}, 'h', 'l'}, "number");

    pindef down("B", 'n', "8");
    down.orientation = 'v';
    down.nameText.orientation = 'v';
    down.moveTo({10, 30});
    // Read after moveTo, so the expectation does not depend on how the move treats the text. The
    // two changes of x cancel out, leaving name.x - 4, and y becomes 60 - name.y.
    const zpoint name = down.nameText.origin;
    ASSERT_EQ(down.mirror({10, 0}, {0, 0}), 0);
    EXPECT_EQ(down.orientation, 'd');
    // Mirrored about x 10 (it stays), turned a half about the pin, moved 4 to the left.
    expectStyle(down.nameText, {{2 * 10 - (2 * 10 - name.x) - 4, 2 * 30 - name.y}, 'd', 'l'},
                "vertical name");
    EXPECT_EQ(down.attrs.findByKind(akPIN)->hJust, 'r');
}

TEST(PinEdit, TheSimpleTurnPlacesTextsByTheBodyEnd) {
    pindef p("A", 'n', "7");
    struct row {
        char orientation;
        textStyle name;
        char numberOrientation, numberJust;
    };
    // Body end B after each turn about (0, 0): v (0, -10), u (-10, 0), d (0, 10), h (10, 0).
    const row rows[] = {
        {'v', {{-2, -12}, 'd', 'r'}, 'd', 'l'},
        {'u', {{-11, 2}, 'h', 'r'}, 'h', 'l'},
        {'d', {{-2, 12}, 'd', 'l'}, 'd', 'r'},
        {'h', {{12, 2}, 'h', 'l'}, 'h', 'r'},
    };
    for (const row& r : rows) {
        // The name is placed afresh from the body end B instead of being turned along: B + (-2,
        // -2) for v, B + (-1, 2) for u, B + (-2, 2) for d and B + (2, 2) for h. Four turns
        // therefore bring it back to (12, 2), unlike rotate90.
        p.rotate90Simple({0, 0});
        EXPECT_EQ(p.orientation, r.orientation);
        expectStyle(p.nameText, r.name, std::string("name at ") + r.orientation);
        EXPECT_EQ(p.nameText.vJust, 'n');
        const attribute* number = p.attrs.findByKind(akPIN);
        EXPECT_EQ(number->orientation, r.numberOrientation) << r.orientation;
        EXPECT_EQ(number->hJust, r.numberJust) << r.orientation;
        EXPECT_EQ(number->vJust, 'b');
    }
}

TEST(PinEdit, TheNameTextIsFoundWhereItStands) {
    recordingDrawenv env;
    // Declared after env, so it is destroyed first and the current environment does not outlive
    // its object.
    currentDrawenv use(&env);
    pindef p("CLK", 'n');
    const zpoint at = p.nameText.origin;
    // The point is 3 away from the origin in both directions, more than the tolerance of 2, so the
    // area of the text must answer and not just its origin.
    EXPECT_EQ(p.nameTextAt({at.x + 3, at.y - 3}, 2), &p.nameText);
    EXPECT_EQ(p.nameTextAt({at.x - 50, at.y}, 2), nullptr);
    const zbox around{at.x - 100, at.y - 100, at.x + 100, at.y + 100};
    EXPECT_EQ(p.nameTextInBox(&around), &p.nameText);
    const zbox elsewhere{at.x + 200, at.y, at.x + 300, at.y + 100};
    EXPECT_EQ(p.nameTextInBox(&elsewhere), nullptr);
    // A null box stands for no restriction and finds a name that is shown.
    EXPECT_EQ(p.nameTextInBox(nullptr), &p.nameText);
    p.nameText.layer = 0;
    EXPECT_EQ(p.nameTextAt({at.x + 3, at.y - 3}, 2), nullptr);
    EXPECT_EQ(p.nameTextInBox(nullptr), nullptr) << "a name without a layer is not shown";
}

} // namespace
} // namespace capture
