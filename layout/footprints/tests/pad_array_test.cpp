// The pad lists of every style, pad by pad, the grid's void, the copper extents, and the checks
// that refuse an array (pad count, overall size, grid row letters).
#include "pcb/footprints/pad_array.h"
#include "pcb/footprints/pad_array_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pcb::fp {
namespace {

// A page keeps a reference to its alphabet (the sheet's, which the Alphabet dialog edits).
const ArrayAlphabet jedecLetters = ArrayAlphabet::jedec();

// One base unit is one mil, and the display unit is mils: positions read as typed.
const BaseUnits mils{1.0 / 1000, 1};

// One expected pad: x and y in whole base units, angle in minutes of arc, so 5400 is a quarter
// turn and 21600 a full one. It stays a plain aggregate so that the tests can write their pads as
// brace lists.
struct Pad {
    int32_t x, y;
    int16_t angle;
    std::string name;
};

// Compares pads by index, so the order in which the array is numbered is tested along with the
// positions. Failure messages count pads from 1, as the numeric pad names do.
void expectPads(const PadArrayLayout& layout, const std::vector<Pad>& want, const std::string& what) {
    // A fatal failure leaves this helper before the loop can index past the shorter list. The
    // calling test still runs on with its next step.
    ASSERT_EQ(layout.pads.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        const PadLocation& got = layout.pads[i];
        EXPECT_EQ(got.x, want[i].x) << what << " pad " << i + 1;
        EXPECT_EQ(got.y, want[i].y) << what << " pad " << i + 1;
        EXPECT_EQ(got.angle, want[i].angle) << what << " pad " << i + 1;
        EXPECT_EQ(got.name, want[i].name) << what << " pad " << i + 1;
    }
}

// Starts from the style's default record converted to mils, so a test sets just the fields it is
// about and takes the rest from defaultParams.
PadArrayLiveState liveFor(ArrayStyle style) {
    PadArrayLiveState live = liveFromParams(style, defaultParams(style), mils);
    return live;
}

// Lays out a live state without a page, so none of the page's checks run. Here a is the rotation
// of the default pad and b that of the pin 1 pad; two different values show which of the two a
// style used.
PadArrayLayout build(const PadArrayLiveState& live, int16_t a = 0, int16_t b = 0,
                     const ArrayAlphabet& alphabet = ArrayAlphabet::jedec()) {
    PadArrayLayout layout;
    layout.defaultPad.rotation = a;
    layout.pin1Pad.rotation = b;
    rebuildPadArray(live, alphabet, mils, layout);
    return layout;
}

// Numbering runs down the left column and back up the right one. With 4 pads a column at pitch
// 100, pads 4 and 5 both lie at y = -(4-1)*100 = -300, and pad 8 ends opposite pad 1.
TEST(PadArrayStyles, DualInline) {
    PadArrayLiveState live = liveFor(ArrayStyle::DualQuad);
    live.y.count = 4;
    live.x.spacing = 300;
    live.y.spacing = 100;
    expectPads(build(live),
               {{0, 0, 0, "1"},
                {0, -100, 0, "2"},
                {0, -200, 0, "3"},
                {0, -300, 0, "4"},
                {300, -300, 0, "5"},
                {300, -200, 0, "6"},
                {300, -100, 0, "7"},
                {300, 0, 0, "8"}},
               "q=4");
    live.y.count = 3;
    // The stagger moves the second pad of either column by 20 in x: pad 2 goes from 0 to 20 and
    // pad 5 from 300 to 320. The pin 1 rotation of 5400 passed below must show up on pad 1 alone.
    live.staggerW = live.staggerZ = 20;
    expectPads(build(live, 0, 5400),
               {{0, 0, 5400, "1"},
                {20, -100, 0, "2"},
                {0, -200, 0, "3"},
                {300, -200, 0, "4"},
                {320, -100, 0, "5"},
                {300, 0, 0, "6"}},
               "q=3 staggered");
    // A single position in both directions gives an empty layout, not one pad.
    live.x.count = 1;
    live.y.count = 1;
    EXPECT_TRUE(build(live).pads.empty());
}

TEST(PadArrayStyles, ConnectorsStaggered) {
    PadArrayLiveState x = liveFor(ArrayStyle::StaggerX);
    x.x.count = 3;
    x.y.count = 2;
    x.x.spacing = 100;
    x.y.spacing = 80;
    // The second row gets one pad fewer than the first: 3 + (3-1) = 5 pads. The stagger then
    // shifts that row by 50, so it starts at x = 50.
    x.rowDelta = -1;
    x.staggerW = 50;
    x.x.start = 1;
    x.x.alphabetic = false;
    // Pad 1 is expected at 900, the default pad's rotation, although the pin 1 pad has 1800: this
    // style does not turn pin 1 separately.
    expectPads(
        build(x, 900, 1800),
        {{0, 0, 900, "1"}, {100, 0, 900, "2"}, {200, 0, 900, "3"}, {50, -80, 900, "4"}, {150, -80, 900, "5"}},
        "stagger X, one pad fewer in the even row");
    // Here numbering goes down a column before it moves to the next, and the stagger shifts the
    // middle pad of a column sideways: x = 0 + 25 and 100 + 25.
    PadArrayLiveState y = liveFor(ArrayStyle::StaggerY);
    y.x.count = 2;
    y.y.count = 3;
    y.x.spacing = 100;
    y.y.spacing = 50;
    y.staggerW = 25;
    y.y.alphabetic = false;
    y.y.start = 1;
    expectPads(build(y),
               {{0, 0, 0, "1"},
                {25, -50, 0, "2"},
                {0, -100, 0, "3"},
                {100, 0, 0, "4"},
                {125, -50, 0, "5"},
                {100, -100, 0, "6"}},
               "stagger Y");
}

// Four pads on the top and bottom rows and two on either side make 2*(4+2) = 12. Numbering runs
// anticlockwise, and the rotation grows by 5400 from one side to the next.
TEST(PadArrayStyles, ChipCarrierBothPin1Positions) {
    PadArrayLiveState live = liveFor(ArrayStyle::ChipCarrier);
    live.x.count = 4;
    live.y.count = 2;
    live.x.spacing = 50;
    live.y.spacing = 50;
    live.staggerW = live.staggerZ = 100;
    live.x.alphabetic = false;
    // With pin 1 in the middle of the top row, that row spans x = -50 to 100 around pad 1 at 0.
    // Pads 1 and 2 run to its left end, and pads 11 and 12 close the ring from the right. The left
    // column lies 100 further out, at -50 - 100 = -150.
    live.pin1Corner = false;
    const PadArrayLayout centre = build(live, 0, 0);
    expectPads(centre,
               {{0, 0, 0, "1"},
                {-50, 0, 0, "2"},
                {-150, -100, 5400, "3"},
                {-150, -150, 5400, "4"},
                {-50, -250, 10800, "5"},
                {0, -250, 10800, "6"},
                {50, -250, 10800, "7"},
                {100, -250, 10800, "8"},
                {200, -150, 16200, "9"},
                {200, -100, 16200, "10"},
                {100, 0, 0, "11"},
                {50, 0, 0, "12"}},
               "centre");
    // The centre is the middle of the pad positions: (-150 + 200)/2 = 25 and (0 - 250)/2 = -125.
    EXPECT_EQ(centre.centreX, 25);
    EXPECT_EQ(centre.centreY, -125);
    // Pin 1 now heads the left column. Indexes 0-1 are that column, 2-5 the bottom row, 6-7 the
    // right column and 8-11 the top row, which runs from right to left and ends at x = 100, above
    // the first bottom pad.
    live.pin1Corner = true;
    const PadArrayLayout corner = build(live, 0, 600);
    ASSERT_EQ(corner.pads.size(), 12u);
    EXPECT_EQ(corner.pads[0].x, 0);
    EXPECT_EQ(corner.pads[0].y, 0);
    EXPECT_EQ(corner.pads[0].angle, 6000); // the pin-1 rotation plus a quarter turn
    EXPECT_EQ(corner.pads[2].y, -150);     // bottom row at -(q-1)ys - z
    EXPECT_EQ(corner.pads[2].x, 100);
    EXPECT_EQ(corner.pads[6].x, 350); // right column at 2w + (p-1)xs
    EXPECT_EQ(corner.pads[8].y, 100); // top row at z
    EXPECT_EQ(corner.pads[11].x, 100);
}

TEST(PadArrayStyles, CircularAndGrid) {
    PadArrayLiveState c = liveFor(ArrayStyle::Circular);
    c.x.count = 4;
    c.x.alphabetic = false;
    c.radius = 500;
    // A positive step goes anticlockwise from the positive x axis. Pad 1 takes the pin 1 rotation
    // of 200, the others the default 100 plus their own turn: pad 3 gets 100 + 2*5400 = 10900.
    c.angleStep = 5400;
    expectPads(build(c, 100, 200),
               {{500, 0, 200, "1"}, {0, 500, 5500, "2"}, {-500, 0, 10900, "3"}, {0, -500, 16300, "4"}},
               "circular");
    // The second pad would come to 100 - 5400 = -5300; a full turn is added to keep the angle from
    // going negative.
    c.angleStep = -5400; // clockwise: rotations stay in range
    EXPECT_EQ(build(c, 100, 200).pads[1].angle, 21600 - 5300);

    PadArrayLiveState g = liveFor(ArrayStyle::GridArray);
    g.x.count = 3;
    g.y.count = 2;
    g.x.spacing = g.y.spacing = 40;
    // The row label comes before the column label in this pattern, which is why the names below
    // read A1 and not 1A.
    EXPECT_EQ(g.pattern, "%Y%X");
    expectPads(build(g),
               {{0, 0, 0, "A1"},
                {40, 0, 0, "A2"},
                {80, 0, 0, "A3"},
                {0, -40, 0, "B1"},
                {40, -40, 0, "B2"},
                {80, -40, 0, "B3"}},
               "grid alpha/numeric");
    // Row labels count from 0, and the JEDEC alphabet has 20 letters, without I, O, Q, S, X and Z.
    // So 18 is W, 19 is Y, and 20 carries over to AA. A row has three pads, hence the index steps
    // of 3.
    g.y.start = 18;
    g.y.count = 4;
    const PadArrayLayout rows = build(g);
    EXPECT_EQ(rows.pads[0].name, "W1");
    EXPECT_EQ(rows.pads[3].name, "Y1");
    EXPECT_EQ(rows.pads[6].name, "AA1");
    EXPECT_EQ(rows.pads[9].name, "AB1");
}

// Goes through a page because the naming mode is set there. In this mode the second row continues
// at 4 and carries no row letter.
TEST(PadArrayStyles, GridNumericModeNumbersOnAcrossRows) {
    PadArrayPage page(ArrayStyle::GridArray, mils, jedecLetters, nullptr);
    page.show(true);
    ASSERT_TRUE(page.setItem(true, PadArrayPage::Item::Count, 3));
    ASSERT_TRUE(page.setItem(false, PadArrayPage::Item::Count, 2));
    page.setGridNaming(1);
    std::vector<std::string> names;
    for (const PadLocation& p : page.layout().pads)
        names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
}

TEST(GridVoid, RemovesTheMiddleBlockAndKeepsNames) {
    PadArrayLiveState g = liveFor(ArrayStyle::GridArray);
    g.x.count = g.y.count = 6;
    g.x.spacing = g.y.spacing = 50;
    // Two of six leave a margin of two pads on every side, so rows C and D lose columns 3 and 4:
    // 36 - 4 = 32 pads. The others keep the names they have in the full grid, so no name closes up
    // over the gap.
    g.x.voids = g.y.voids = 2;
    EXPECT_TRUE(isGridVoidValid(g));
    const PadArrayLayout layout = build(g);
    ASSERT_EQ(layout.pads.size(), 32u);
    for (const PadLocation& p : layout.pads)
        EXPECT_TRUE(p.name != "C3" && p.name != "C4" && p.name != "D3" && p.name != "D4") << p.name;
    // Three voids in six columns leave three, which cannot be split evenly between left and right.
    // With seven columns the margins are 2 and 2, and 49 - 9 = 40 pads remain.
    g.x.voids = 3;
    EXPECT_FALSE(isGridVoidValid(g));
    g.y.voids = 3;
    g.x.count = g.y.count = 7;
    EXPECT_EQ(build(g).pads.size(), 40u);
    // A void with a kept centre block: 7 x 7, void 5 x 5, centre 1 x 1.
    g.x.count = g.y.count = 7;
    g.x.voids = g.y.voids = 5;
    g.x.centre = g.y.centre = 1;
    ASSERT_TRUE(isGridVoidValid(g));
    const PadArrayLayout ring = build(g);
    EXPECT_EQ(ring.pads.size(), 49u - 25u + 1u);
    bool centreKept = false;
    // The kept pad is the fourth of seven both ways, so it lies at 3*50 = 150 and -150.
    for (const PadLocation& p : ring.pads)
        centreKept |= p.x == 150 && p.y == -150;
    EXPECT_TRUE(centreKept);
    // The refused cases are a void in one direction alone, a void as wide as the grid, and a 1 x 1
    // centre in a 4 x 4 void, where 4 - 1 = 3 has no equal halves. A centre size of 0 in one
    // direction is accepted.
    const struct {
        int p, q, xv, yv, xc, yc;
        bool valid;
    } cases[] = {{6, 6, 0, 2, 0, 0, false}, {6, 6, 6, 2, 0, 0, false}, {6, 6, 4, 2, 2, 0, true},
                 {8, 8, 4, 4, 2, 2, true},  {8, 8, 4, 4, 1, 1, false}, {7, 7, 3, 3, 1, 1, true}};
    for (const auto& c : cases) {
        g.x.count = c.p;
        g.y.count = c.q;
        g.x.voids = c.xv;
        g.y.voids = c.yv;
        g.x.centre = c.xc;
        g.y.centre = c.yc;
        EXPECT_EQ(isGridVoidValid(g), c.valid) << c.p << "x" << c.q << " void " << c.xv << "x" << c.yv;
    }
}

TEST(ArrayExtents, RotatedPadsGrowTheBox) {
    PadArrayLayout layout;
    layout.pin1Pad.shape = layout.defaultPad.shape = 2;
    layout.pin1Pad.xExtent[0] = layout.pin1Pad.xExtent[1] = 50;
    layout.pin1Pad.yExtent[0] = layout.pin1Pad.yExtent[1] = 50;
    // The pad is put in by hand, so the extents are tested apart from the placing of pads. 2700 is
    // 45 degrees, and the half size of 50 grows to 70.7, cut to 70.
    layout.pads = {{0, 0, 2700, "1"}};
    computeArrayExtents(layout);
    const int32_t grown = static_cast<int32_t>(50 * (std::cos(M_PI / 4) + std::sin(M_PI / 4)));
    EXPECT_EQ(layout.bounds.maxX, grown);
    EXPECT_EQ(layout.bounds.minY, -grown);
    layout.pin1Pad.shape = 1; // round: the unrotated box
    // The second call must start a new box: one that merely grew would still report 70.
    computeArrayExtents(layout);
    EXPECT_EQ(layout.bounds.maxX, 50);
    // -150 degrees: 150, then 60 with the half sizes exchanged.
    layout.pin1Pad.shape = 4;
    layout.pin1Pad.xExtent[0] = layout.pin1Pad.xExtent[1] = 100;
    layout.pads = {{0, 0, -9000, "1"}};
    computeArrayExtents(layout);
    const double c = std::cos(M_PI / 3), s = std::sin(M_PI / 3);
    // With half sizes of 100 and 50 this is 25 + 86.6, cut to 111; the height below is 43.3 + 50,
    // cut to 93.
    EXPECT_EQ(layout.bounds.maxX, static_cast<int32_t>(50 * c + 100 * s));
    EXPECT_EQ(layout.bounds.maxY, static_cast<int32_t>(50 * s + 100 * c));
}

TEST(ArrayChecks, PadCountAtTheRecordLimit) {
    EXPECT_FALSE(checkPadCount(ArrayStyle::DualQuad, 2, 1600));
    // A Refusal tests true when the array is refused. Two columns of 1601 make 3202 pads, and the
    // caption carries that count while the text names the limit.
    const Refusal r = checkPadCount(ArrayStyle::DualQuad, 2, 1601);
    EXPECT_EQ(r.text, "The number of pads exceeds Layouts limit of 3200 per symbol");
    EXPECT_EQ(r.caption, "Too Many Pads: 3202 pads");
    EXPECT_FALSE(checkPadCount(ArrayStyle::GridArray, 1067, 3));
    // A chip carrier has two rows and two columns, so the count is 2*(800 + 801) = 3202.
    EXPECT_TRUE(checkPadCount(ArrayStyle::ChipCarrier, 800, 801));
    EXPECT_FALSE(checkPadCount(ArrayStyle::Circular, 3201, 3200));
}

TEST(ArrayChecks, SizeLimitInEveryUnit) {
    PadArrayLayout layout;
    // Pads without copper leave the pitch as the only contribution to the size: two columns at
    // 32000 are exactly 32000 wide.
    layout.pin1Pad.xExtent[0] = layout.pin1Pad.xExtent[1] = 0;
    layout.pin1Pad.yExtent[0] = layout.pin1Pad.yExtent[1] = 0;
    layout.defaultPad = layout.pin1Pad;
    PadArrayLiveState g = liveFor(ArrayStyle::GridArray);
    g.x.count = 2;
    g.y.count = 2;
    const struct {
        int unit;
        double ok, tooBig;
        const char* width;
    } cases[] = {{1, 32000, 32001, "Width must be less than 32000 mils"},
                 {2, 32, 32.001, "Width must be less than 32 inches"},
                 {4, 812.8, 812.9, "Width must be less than 812.8 millimeters"},
                 {5, 812800, 812801, "Width must be less than 812800 microns"}};
    for (const auto& c : cases) {
        const BaseUnits u{1.0 / 60000, c.unit};
        g.x.spacing = c.ok;
        g.y.spacing = 0;
        EXPECT_TRUE(checkArraySize(g, layout, u).empty()) << c.unit;
        g.x.spacing = -c.tooBig; // a mirrored array is just as wide
        g.y.spacing = c.tooBig;
        const std::vector<Refusal> r = checkArraySize(g, layout, u);
        // One call reports both directions, width first. The assertion also guards the two indexes
        // below.
        ASSERT_EQ(r.size(), 2u) << c.unit;
        EXPECT_EQ(r[0].text, c.width);
        EXPECT_EQ(r[0].caption, "Array too large");
        EXPECT_EQ(r[1].text.substr(0, 6), "Height");
    }
}

TEST(PadArrayPage, RefusedValuesNeverReachTheLiveState) {
    // The page's callback writes into this vector by reference, so it is declared before the page
    // and outlives it.
    std::vector<std::string> notices;
    PadArrayPage page(ArrayStyle::GridArray, mils, jedecLetters,
                      [&](const std::string& text, const std::string&) { notices.push_back(text); });
    page.show(true);
    using I = PadArrayPage::Item;
    // The first argument picks the direction, true for x and false for y. A refused value returns
    // false and leaves the live state as it was.
    EXPECT_FALSE(page.setItem(true, I::Count, 0));
    EXPECT_FALSE(page.setItem(true, I::Count, 3201));
    EXPECT_FALSE(page.setItem(true, I::Spacing, std::nan("")));
    ASSERT_TRUE(page.setItem(true, I::Count, 1067));
    EXPECT_FALSE(page.setItem(false, I::Count, 4)); // 4268 pads
    EXPECT_EQ(page.live().y.count, 1);
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back(), "The number of pads exceeds Layouts limit of 3200 per symbol");
    // The x count comes down first so that the pad count no longer interferes: 9 gaps of 5000 make
    // 45000 mils.
    ASSERT_TRUE(page.setItem(true, I::Count, 10));
    EXPECT_FALSE(page.setItem(true, I::Spacing, 5000)); // 45000 mils wide
    EXPECT_EQ(notices.back(), "Width must be less than 32000 mils");
    EXPECT_EQ(page.live().x.spacing, 0);
    // Grid rows are letters: no row label may go below 0.
    ASSERT_TRUE(page.setItem(false, I::Count, 4));
    // From label 3 down, four rows use 3, 2, 1 and 0, which just fits. A fifth would need -1. The
    // increment goes back to 1 in between so that the count of 5 is accepted and the refusal falls
    // on the increment.
    ASSERT_TRUE(page.setItem(false, I::Start, 3));
    EXPECT_TRUE(page.setItem(false, I::Increment, -1));
    ASSERT_TRUE(page.setItem(false, I::Increment, 1));
    ASSERT_TRUE(page.setItem(false, I::Count, 5));
    EXPECT_FALSE(page.setItem(false, I::Increment, -1));
    EXPECT_EQ(notices.back(), "Wrong YIncrement Value");
    // Negative silkscreen spacing only where the outline may lie inside the pads.
    EXPECT_FALSE(page.setSilkscreen(true, -10, false));
    PadArrayPage dip(ArrayStyle::DualQuad, mils, jedecLetters, nullptr);
    dip.show(true);
    EXPECT_TRUE(dip.setSilkscreen(true, -10, false));
    EXPECT_FALSE(dip.setAngle("1-2"));
    // A lone minus is what the field holds after the first keystroke of a negative angle, so it is
    // accepted, while a minus after a digit is not.
    EXPECT_TRUE(dip.setAngle("-"));
}

} // namespace
} // namespace pcb::fp
