// Junction entries and dots, and the geometry of segments.

#include "capture/copper_helpers.h"
#include "capture/copper_points.h"
#include "capture/recording_draw_env.h"

#include "copper_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

namespace capture {
namespace {

using test::addSymbol;
using test::copperFixture;

// The protected base makes the fixture's page, symbols and drawing helpers plain names inside the
// test bodies, since TEST_F derives a class from this one for each test.
class ModelJunctions : public ::testing::Test, protected copperFixture {};

// A copper's connection count at a point, which decides a junction's dot, is the same from the
// index a page's read builds as by the scan, and both are what the first segment through the
// point and its end kinds there say. Random wires on a small lattice: crossings, overlaps,
// diagonals, points, removed and dragged segments, several junctions at one point and boxes left
// larger by a removal.
TEST(JunctionDots, TheIndexedCountIsTheScannedOne) {
    // The fixed seed makes a failing trial repeatable. The points are drawn inside braced
    // initialisers, which evaluate left to right, so the order of the draws is fixed as well.
    std::mt19937 random(150);
    // Gives 0, 10, up to 60, a lattice of 7 by 7 points. So few places make shared ends, crossings
    // and overlaps frequent.
    const auto coordinate = [&] { return static_cast<int32_t>(random() % 7) * 10; };
    int compared = 0;
    for (int trial = 0; trial < 400; ++trial) {
        SCOPED_TRACE(trial);
        // What the wire does not own outlives it: its removed segments and the junctions.
        std::vector<std::unique_ptr<segment>> removed;
        std::vector<std::unique_ptr<junction>> junctions;
        wire w;
        std::vector<zpoint> points;
        const int segments = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < segments; ++i) {
            zpoint a{coordinate(), coordinate()}, b = a;
            // The cases give horizontal, vertical, diagonal and arbitrary segments. The first two
            // can draw the coordinate that a already has, which leaves a segment of zero length: a
            // point.
            switch (random() % 4) {
            case 0:
                b.x = coordinate();
                break;
            case 1:
                b.y = coordinate();
                break;
            case 2: // a diagonal through a lattice point
                // From {10,0} the end is {30,20}, and the segment passes the lattice point {20,10}
                // in its middle. There the segment covers a point without ending at it.
                b = {a.x + 20, a.y + 20};
                break;
            default:
                b = {coordinate(), coordinate()};
                break;
            }
            auto* s = new wireseg(&a);
            s->setEnd(b);
            s->setDragState(static_cast<int>(random() % 4));
            w.addSegment(s);
            points.push_back(a);
            points.push_back(b);
            // About one segment in six is flagged after it has joined the wire, and its ownership
            // moves to the list above. Its ends stay in points, so places covered by nothing but a
            // removed segment are asked about too.
            if (random() % 6 == 0) {
                s->setFlag(itemflag::removed);
                removed.emplace_back(s);
            }
        }
        const int count = static_cast<int>(random() % 10);
        for (int i = 0; i < count; ++i) {
            junctions.push_back(std::make_unique<junction>());
            // Two of three junctions land on a segment end drawn before, possibly the same one
            // repeatedly. The others sit 5 off the lattice in x, such as {15,20} inside a
            // horizontal segment from {10,20} to {30,20}. At least one segment is made, so points
            // is not empty and the modulo is valid.
            junctions.back()->position =
                random() % 3 ? points[random() % points.size()] : zpoint{coordinate() + 5, coordinate()};
            w.addJunction(junctions.back().get());
        }
        std::vector<zpoint> asked = points;
        for (const auto& j : junctions)
            asked.push_back(j->position);
        // With both coordinates off the lattice these points miss the horizontal and vertical
        // segments and can lie on sloping ones alone, such as {15,15} on the diagonal from {10,10}
        // to {30,30}.
        for (int i = 0; i < 5; ++i)
            asked.push_back({coordinate() + 5, coordinate() + 5});
        std::vector<int> expected;
        // The expected count is worked out from the first segment found at the point. No segment
        // gives 0; a segment end, a dragged end or further junctions there give 2; a segment that
        // merely passes through gives 1.
        for (const zpoint& p : asked) {
            const segment* first = w.segmentAt(p);
            const int kinds = first ? w.endKindsAt(first, p) : 0;
            expected.push_back(!first ? 0
                               : kinds & (endkind::segmentEnd | endkind::draggedEnd | endkind::moreJunctions)
                                   ? 2
                                   : 1);
            EXPECT_EQ(w.connectionCountAt(nullptr, p), expected.back()) << "scanned at " << p.x << "," << p.y;
        }
        // The same calls are repeated while this object lives, and the answers now come from the
        // index. It is created after the scan loop, because an earlier one would make both loops
        // test the same path.
        const copperPointCache cache;
        for (size_t i = 0; i < asked.size(); ++i) {
            EXPECT_EQ(w.connectionCountAt(nullptr, asked[i]), expected[i])
                << "indexed at " << asked[i].x << "," << asked[i].y;
            ++compared;
        }
        // The wire's list holds borrowed pointers to junctions that the vector above owns.
        // Emptying it leaves the wire's destructor, which runs first, no junction to deal with.
        w.junctions.clear();
    }
    // Guards against a run that compares too little. A trial asks about at least two segment ends
    // and five extra points, so 400 trials give 2800 even in the poorest case, and the usual trial
    // has several segments and junctions more.
    EXPECT_GT(compared, 4000);
}

TEST_F(ModelJunctions, MembersAreMatchedByTheNamesOfBothSides) {
    // The rows below name these pins by index: 0 is D[0-3], 1 is D[2-5] and 2 is A.
    symdef* pins = addSymbol(symbols, "PINS", 's', {"D[0-3]", "D[2-5]", "A", "*Q"}, {});
    part left("PINS", pins), right("PINS", pins);
    left.id = 1;
    right.id = 2;
    bus data;
    data.id = 3;
    data.attrs->adopt(std::make_unique<attribute>(akLABEL, "D[0-3]", 3));
    wire single;
    single.id = 4;
    // A pin of -1 stands for a wire or bus, which is joined as a whole. The expected entries are
    // pairs of pin and member, where member -1 means no single member. The two lists are compared
    // position by position, since entry k of one side is joined to entry k of the other.
    struct row {
        const char* what;
        schitem* a;
        int pinA;
        schitem* b;
        int pinB;
        int result;
        std::vector<jconnEntry> sideA;
        std::vector<jconnEntry> sideB;
    };
    // In the row with two shared signals, D[0-3] meets D[2-5]. D2 and D3 are members 2 and 3 of
    // the first name but 0 and 1 of the second, so the pairs are 2-0 and 3-1. The two places left
    // over are filled with -1 on both sides, which keeps four entries.
    const row rows[] = {
        {"a bus pin on a bus of the same width",
         &left,
         0,
         &data,
         -1,
         0,
         {{0, 0}, {0, 1}, {0, 2}, {0, 3}},
         {{-1, 0}, {-1, 1}, {-1, 2}, {-1, 3}}},
        {"a single pin on a bus: widths differ", &left, 2, &data, -1, 1, {{2, -1}}, {{-1, -1}}},
        {"a wire on a single pin", &left, 2, &single, -1, 0, {{2, -1}}, {{-1, -1}}},
        {"two bus pins of the same name",
         &left,
         0,
         &right,
         0,
         2,
         {{0, 0}, {0, 1}, {0, 2}, {0, 3}},
         {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
        {"two bus pins that share two signals",
         &left,
         0,
         &right,
         1,
         0,
         {{0, 2}, {0, 3}, {0, -1}, {0, -1}},
         {{1, 0}, {1, 1}, {1, -1}, {1, -1}}},
        {"two single pins", &left, 2, &right, 2, 0, {{2, -1}}, {{2, -1}}},
    };
    for (const row& r : rows) {
        // A fresh junction per row starts with one entry on each side; matchMembers then rewrites
        // these entries, so a junction used twice would carry over the previous row's members.
        junction j;
        j.setConnection(0, r.a, r.pinA, -1);
        j.setConnection(1, r.b, r.pinB, -1);
        EXPECT_EQ(j.matchMembers(r.b), r.result) << r.what;
        std::vector<jconnEntry> gotA, gotB;
        for (int k = 0; k < j.conn[0].entryCount(); ++k)
            gotA.push_back(*j.conn[0].members->entry(k));
        for (int k = 0; k < j.conn[1].entryCount(); ++k)
            gotB.push_back(*j.conn[1].members->entry(k));
        EXPECT_EQ(gotA, r.sideA) << r.what;
        EXPECT_EQ(gotB, r.sideB) << r.what;
    }
}

// A wire's self junction handed back to the wire a merge took it from (an undo) names that wire
// on both sides. The second side used to be judged after the first had changed, and kept naming
// the merged wire being undone, which the next edit freed.
TEST_F(ModelJunctions, ASelfJunctionHandedToAnotherWireNamesItOnBothSides) {
    wire older, newer;
    older.id = 91;
    newer.id = 104;
    junction j;
    j.setConnection(0, &newer, -1, -1);
    j.setConnection(1, &newer, -1, -1);
    EXPECT_EQ(j.replaceCopper(&newer, &older, 1), 1);
    EXPECT_EQ(j.conn[0].item, &older);
    EXPECT_EQ(j.conn[1].item, &older);
}

TEST_F(ModelJunctions, FindingTheJoinedEntryAndTellingTwinsApart) {
    part a("R", resistor), b("R", resistor);
    a.id = 1;
    b.id = 2;
    junction j;
    // Side 0 gets three entries and side 1 two. Entries are joined by position, so member 1 of a
    // leads to member 1 of b, while member 2 of a has no partner.
    j.setConnection(0, &a, 0, 0);
    j.setConnection(0, &a, 0, 1);
    j.setConnection(0, &a, 0, 2);
    j.setConnection(1, &b, 1, 0);
    j.setConnection(1, &b, 1, 1);
    junctionPin result;
    EXPECT_EQ(j.findConnection({&a, -1, -1}, result), -1) << "the far side has two entries";
    EXPECT_EQ(j.findConnection({&a, 0, 1}, result), 1);
    EXPECT_EQ(result.item, &b);
    EXPECT_EQ(result.member, 1);
    EXPECT_EQ(j.findConnection({&a, 0, 2}, result), -1) << "beyond the far side's entries";

    junction same, swapped;
    same.setConnection(0, &a, 0, -1);
    same.setConnection(1, &b, 1, -1);
    // The same two pins on opposite sides. sameAs accepts them in either order, but the position
    // must agree too, as the move to {5,5} shows.
    swapped.setConnection(0, &b, 1, -1);
    swapped.setConnection(1, &a, 0, -1);
    EXPECT_EQ(same.sameAs(swapped), 1);
    EXPECT_EQ(swapped.sameAs(same), 1);
    swapped.position = zpoint{5, 5};
    EXPECT_EQ(same.sameAs(swapped), 0);
}

TEST_F(ModelJunctions, ADotShowsWhereMoreThanTwoConnectionPointsMeet) {
    drawWire({0, 0}, {100, 0});
    part* r = placePart(resistor, 100, 0);
    copper* w = copperAt(pg->wires, {50, 0});
    junction* pin = w->junctionAt({100, 0});
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->hidden, 1) << "a wire end on a pin: two points";
    drawWire({100, 0}, {100, 100});
    // The wire and its junction are looked up again rather than reused, because the second
    // drawWire edits the very wire they came from.
    pin = copperAt(pg->wires, {50, 0})->junctionAt({100, 0});
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->hidden, 0) << "two wire ends on a pin: three points";
    EXPECT_EQ(r->connectionCountAt(pin, {100, 0}), 1) << "the part's own junction is the only one there";
    EXPECT_EQ(invalidReports(), std::vector<std::string>{});
}

TEST_F(ModelJunctions, OnlyVisibleDotsAreDrawnAndWiresInTheirLayersWidth) {
    drawWire({0, 0}, {200, 0});
    // The second wire starts in the middle of the first and splits it at {100,0}. That leaves two
    // horizontal pieces and a vertical one, hence three recorded lines and one dot.
    drawWire({100, 0}, {100, 100});
    copper* w = copperAt(pg->wires, {50, 0});
    recordingDrawenv env;
    // While this object lives, drawing goes to the recorder, so calls can be counted as text. The
    // recorder is cleared between steps so that a count covers the last step alone.
    const currentDrawenv scope(&env);
    w->drawItem(nullptr);
    EXPECT_EQ(env.callsStartingWith("line ").size(), 3u);
    const std::string width = "width " + std::to_string(layerInfo(LAYER_WIRE)->LineWidth);
    EXPECT_FALSE(env.callsStartingWith(width).empty());
    env.clear();
    w->drawConnections(nullptr);
    EXPECT_EQ(env.callsStartingWith("fillcircle ").size(), 1u) << "the dot of the T";
    junction* dot = w->junctionAt({100, 0});
    ASSERT_NE(dot, nullptr);
    dot->hidden = 1;
    env.clear();
    dot->drawItem(nullptr);
    EXPECT_TRUE(env.callsStartingWith("fillcircle ").empty());
}

TEST_F(ModelJunctions, APartReportsJunctionsThatMissItsPins) {
    part* r = placePart(resistor, 100, 0);
    drawWire({0, 0}, {100, 0});
    ASSERT_EQ(invalidReports(), std::vector<std::string>{});
    junction* j = r->junctionList().front();
    // The junction is moved behind the part's back to break the rule that it sits on the pin.
    // validate still returns 0: the problem shows in the reports, not in the return value.
    j->position = zpoint{105, 0};
    EXPECT_EQ(r->validate(nullptr), 0);
    std::vector<std::string> found;
    for (const auto& e : civReport::take())
        found.push_back(e.message);
    EXPECT_NE(std::find(found.begin(), found.end(), "epart, pin location doesn't match junction"),
              found.end());
    j->position = zpoint{100, 0};
    // The part may be on either side of the junction, so its side is found by comparing items. The
    // position was put back first, which leaves the pin number, one the resistor does not have, as
    // the fault to be found.
    j->conn[j->conn[0].item == r ? 0 : 1].members->entryAt(0)->pin = 7;
    EXPECT_EQ(r->validate(nullptr), 0);
    found.clear();
    for (const auto& e : civReport::take())
        found.push_back(e.message);
    EXPECT_NE(std::find(found.begin(), found.end(), "epart, invalid pin offset"), found.end());
}

TEST(ModelSegments, GeometryOfPointsAndNeighbours) {
    // The constructor takes the start by address, so the start needs a named variable; a temporary
    // has no address to take.
    const zpoint verticalStart{5, 10};
    wireseg vertical(&verticalStart);
    // The segment runs from y 10 down to y 0, so the checks below also show that the order of the
    // ends does not matter.
    vertical.setEnd({5, 0});
    EXPECT_EQ(vertical.containsPoint({5, 0}), 1);
    EXPECT_EQ(vertical.containsPoint({5, 10}), 1);
    EXPECT_EQ(vertical.containsPoint({5, 3}), 1);
    EXPECT_EQ(vertical.containsPoint({5, 11}), 0);
    const zpoint obliqueStart{0, 0};
    wireseg oblique(&obliqueStart);
    oblique.setEnd({10, 20});
    EXPECT_EQ(oblique.containsPoint({5, 10}), 1);
    EXPECT_EQ(oblique.containsPoint({5, 11}), 0);
    EXPECT_EQ(oblique.containsPoint({15, 30}), 0) << "collinear but beyond the end";

    struct pair {
        zpoint a, b, c, d;
        int touches, overlaps;
    };
    // The rows are end to end, overlapping from 5 to 10, one unit apart, a T, and overlapping on a
    // diagonal. The T gives 0 for touching as well, although the segments meet at {5,0}: touching
    // here is a matter of segments on one line.
    const pair pairs[] = {
        {{0, 0}, {10, 0}, {10, 0}, {20, 0}, 1, 0},  {{0, 0}, {10, 0}, {5, 0}, {20, 0}, 1, 1},
        {{0, 0}, {10, 0}, {11, 0}, {20, 0}, 0, 0},  {{0, 0}, {10, 0}, {5, 0}, {5, 10}, 0, 0},
        {{0, 0}, {10, 10}, {5, 5}, {20, 20}, 1, 1},
    };
    for (const pair& p : pairs) {
        wireseg s(&p.a), t(&p.c);
        s.setEnd(p.b);
        t.setEnd(p.d);
        EXPECT_EQ(s.overlapsOrTouches(t), p.touches) << p.c.x;
        EXPECT_EQ(s.overlaps(t), p.overlaps) << p.c.x;
    }

    const zpoint stretchStart{0, 0};
    wireseg stretch(&stretchStart);
    stretch.setEnd({100, 0});
    // In this state a move shifts the second end and leaves the start alone: 100 - 100 = 0 makes
    // the segment a point, which is reported by 1 and by the removed flag.
    stretch.setDragState(dragstate::secondEndStretched);
    EXPECT_EQ(stretch.moveByInPage(nullptr, {-100, 0}, 0), 1) << "the end lands on the start";
    EXPECT_TRUE(stretch.hasFlag(itemflag::removed));

    const zpoint acrossStart{0, 0};
    wireseg across(&acrossStart);
    across.setEnd({100, 0});
    zpoint nearest;
    // The nearest point is the end {100,0}, so the distance is that of a 30 by 40 triangle: 50. A
    // tolerance of -1 sets no limit, while with 10 the point 70 away gives -1. The nearest point
    // may be passed as null.
    EXPECT_EQ(across.distanceWithin({130, 40}, &nearest, -1), 50) << "beyond the end: the straight distance";
    EXPECT_EQ(nearest, (zpoint{100, 0}));
    EXPECT_EQ(across.distanceWithin({40, 7}, &nearest, -1), 7);
    EXPECT_EQ(nearest, (zpoint{40, 0}));
    EXPECT_EQ(across.distanceWithin({40, 70}, nullptr, 10), -1) << "outside the box grown by the tolerance";
}

TEST(ModelSegments, LabelsSitAboveOrBesideTheSegment) {
    const zpoint flatStart{0, 50};
    wireseg flat(&flatStart);
    flat.setEnd({100, 50});
    attribute a(akLABEL, "CLK", 3);
    // The label goes to the middle of the segment, 2 units off it: y 50 - 2 = 48, centred, for a
    // horizontal one. The upright one below gives x 20 + 2 = 22 and left justification, and
    // reusing the attribute shows that both values are overwritten.
    flat.placeLabel(&a);
    EXPECT_EQ(a.origin, (zpoint{50, 48}));
    EXPECT_EQ(a.hJust, 'c');
    const zpoint uprightStart{20, 0};
    wireseg upright(&uprightStart);
    upright.setEnd({20, 100});
    upright.placeLabel(&a);
    EXPECT_EQ(a.origin, (zpoint{22, 50}));
    EXPECT_EQ(a.hJust, 'l');
}

} // namespace
} // namespace capture
