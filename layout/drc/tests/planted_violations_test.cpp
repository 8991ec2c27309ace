// A table of small boards, each with one planted violation and the same board without it: the
// batch check reports the planted error (its type, at its place) and nothing else, and the
// clean board reports nothing. The gap between the two copper shapes is measured by shapely
// from the records, independently of the checks' geometry.
#include "drc_board.h"

#include "pcb/drc/drc_report.h"

#include "boarddb/args.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/mirror.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/thru_rec.h"

#include <cmath>
#include <functional>
#include <set>
#include <sstream>

namespace drctest {
namespace {

using namespace boarddb;

// Runs a table of board builders twice each, planted and clean, through one parameterised test. A
// builder draws on the fixture's board and returns a Plant, which holds the box where markers may
// lie and, for distance rules, the two shapes as text. The test then runs the batch check with the
// case's options and compares the marker types and places with the table. Only after that does it
// pass the two shapes to shapely. The shape text is read back from the stored records or built
// from the same coordinates as the drawing, so the builder must finish drawing a shape before it
// describes it.
constexpr int32_t M = kMil;

// Points into the connection's own record, with i counted from zero. Nothing here checks i, so
// callers must keep seg + 1 (seg + 2 for an arc) within the corners they stored.
const uint8_t* cornerOf(int conn, int i) {
    return element(static_cast<const uint8_t*>(ConnGetPtr(conn)), ConnRec::corners, i);
}

// A segment takes its width from its first corner, which is why the cases can leave the width out
// of a connection's last corner.
std::string trackShape(int conn, int seg) {
    const uint8_t* a = cornerOf(conn, seg);
    const uint8_t* b = cornerOf(conn, seg + 1);
    std::ostringstream s;
    s << "track " << getField(a, ConnCorner::x) << " " << getField(a, ConnCorner::y) << " "
      << getField(b, ConnCorner::x) << " " << getField(b, ConnCorner::y) << " "
      << getField(a, ConnCorner::width);
    return s.str();
}

// An arc takes three corners: start, centre and end. The direction is read from the centre corner,
// and the last word is 0 whenever the counter-clockwise flag is absent.
std::string arcShape(int conn, int seg) {
    const uint8_t* a = cornerOf(conn, seg);
    const uint8_t* c = cornerOf(conn, seg + 1);
    const uint8_t* e = cornerOf(conn, seg + 2);
    std::ostringstream s;
    s << "arc " << getField(a, ConnCorner::x) << " " << getField(a, ConnCorner::y) << " "
      << getField(c, ConnCorner::x) << " " << getField(c, ConnCorner::y) << " " << getField(e, ConnCorner::x)
      << " " << getField(e, ConnCorner::y) << " " << getField(a, ConnCorner::width) << " "
      << ((getField(c, ConnCorner::flags) & ConnCornerCounterClockwise) ? 1 : 0);
    return s.str();
}

// The circle is the via's pad on the top layer only, so the gap it gives holds against top copper.
std::string viaShape(int conn, int corner) {
    const uint8_t* c = cornerOf(conn, corner);
    std::ostringstream s;
    s << "circle " << getField(c, ConnCorner::x) << " " << getField(c, ConnCorner::y) << " "
      << ThruGetRadius(getField(c, ConnCorner::via), kTop, 0, nullptr);
    return s.str();
}

// What a case built: where its marker belongs, and the two shapes whose gap shapely measures
// (none for rules that are not distances) against the gap a clean board keeps.
struct Plant {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0; // where the markers belong (10 mil of slack)
    std::string a, b;
    // In database units. A planted gap must be strictly below it, and a clean gap may equal it.
    int32_t threshold = kClearance;
};

// The box reaches 20 mil each way, and the test adds its 10 mil of slack, so a marker may lie up
// to 30 mil from the point along either axis.
Plant near(int32_t x, int32_t y, std::string a = {}, std::string b = {}, int32_t threshold = kClearance) {
    return Plant{x - 20 * kMil, y - 20 * kMil, x + 20 * kMil, y + 20 * kMil,
                 std::move(a),  std::move(b),  threshold};
}

struct Case {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores. It is also the first word of the line sent to shapely.
    const char* name;
    int32_t options;
    std::set<int> types; // empty: nothing is reported even when planted
    // Gets the fixture's board and true for the planted variant. Both variants should differ only
    // in what the rule looks at, or the clean run proves little.
    std::function<Plant(Board&, bool)> build;
};

// The pad sits at the footprint's origin, so its centre is exactly (x, y). It is pin 1 of the
// component returned.
int onePad(Board& b, int32_t x, int32_t y) {
    return b.component(b.footprint({{0, 0}}, b.smd), x, y);
}

// A track between two surface pads placed at its first and last corner (a connection needs a
// component at one of its ends at least).
int track(Board& b, int net, const std::vector<Corner>& corners) {
    // These end pads are copper as well, so a case has to keep its corners' ends clear of the
    // shapes it measures. The corner list must not be empty.
    const int from = onePad(b, corners.front().x, corners.front().y);
    const int to = onePad(b, corners.back().x, corners.back().y);
    return b.connection(net, from, 1, to, 1, corners);
}

// A rectangular surface pad, taller than wide, as the padstack after the board's own.
void tallPadstack(Board& b, int expected) {
    const int id = ThruCreate();
    if (id != expected)
        return;
    // The sizes are half extents: the pad is 20 mil wide and 60 mil high.
    b.padstackPad(id, kTop, ThruShapeRectangle, 10 * M, 30 * M, 10 * M, 30 * M);
}

const Case kCases[] = {
    {"PadToPad",
     0,
     {6},
     [](Board& b, bool planted) {
         // The pads are 40 mil wide, so planted centres stand 40 + 5 = 45 mil apart and clean ones
         // 55 mil. The marker is expected midway, 22.5 mil right of the first pad when planted.
         const int gap = planted ? 5 * M : 15 * M;
         const int u1 = onePad(b, 1000 * M, 1000 * M), u2 = onePad(b, 1000 * M + 40 * M + gap, 1000 * M);
         return near(1000 * M + (40 * M + gap) / 2, 1000 * M, padShape(u1, 1, kTop), padShape(u2, 1, kTop));
     }},
    {"TrackToPad",
     0,
     {2},
     [](Board& b, bool planted) {
         const int gap = planted ? 5 * M : 15 * M;
         const int u = onePad(b, 2000 * M, 2000 * M);
         const int y = 2000 * M + 20 * M + gap + 4 * M;
         const int c = track(b, b.net("N1"), {{1800 * M, y, kTop, 8 * M}, {2200 * M, y}});
         return near(2000 * M, 2000 * M, padShape(u, 1, kTop), trackShape(c, 0));
     }},
    {"LockedTrackToPad",
     0,
     {2},
     [](Board& b, bool planted) {
         const int gap = planted ? 5 * M : 15 * M;
         const int u = onePad(b, 2000 * M, 2600 * M);
         const int y = 2600 * M + 20 * M + gap + 4 * M;
         // Both corners carry the locked flag, and the same error is expected as for a free track.
         // The zeros in the last corner only fill the fields before the flags.
         const int c = track(
             b, b.net("N1"),
             {{1800 * M, y, kTop, 8 * M, 0, ConnCornerLocked}, {2200 * M, y, 0, 0, 0, ConnCornerLocked}});
         return near(2000 * M, 2600 * M, padShape(u, 1, kTop), trackShape(c, 0));
     }},
    // A part turned over to the bottom: its pad, 100 mil right of its origin on TOP, stands 100
    // mil left of it on BOT, beside a BOT track; the track beside the pad's old place is clean.
    {"MirroredPadToTrack",
     0,
     {2},
     [](Board& b, bool planted) {
         const int32_t x = 13000 * M, y0 = 13000 * M;
         const int u = b.component(b.footprint({{100 * M, 0}}, b.smd), x, y0);
         // Must come before the pad is described below, since its shape is read on the bottom
         // layer at its turned place.
         MirrorComp(u, 0);
         // The planted track is centred on x = 12900 mil, where the turned pad stands. The clean
         // one is centred on 13100, the pad's old place, and starts at 12950, more than 25 mil
         // from the pad.
         const int32_t px = planted ? x - 100 * M : x + 100 * M;
         const int32_t y = y0 + 20 * M + 5 * M + 4 * M;
         const int c = track(b, b.net("N1"), {{px - 150 * M, y, kBot, 8 * M}, {px + 150 * M, y}});
         Plant p = near(x - 100 * M, y0, padShape(u, 1, kBot), trackShape(c, 0));
         if (!planted)
             p.x1 = p.x2 = p.y1 = p.y2 = 0;
         return p;
     }},
    {"TrackToTrackOnOneLayer",
     0,
     {2},
     [](Board& b, bool planted) {
         const int gap = planted ? 5 * M : 15 * M;
         // The 8 mil is half of each track's width, so the planted centre lines are 13 mil apart
         // and the clean ones 23 mil.
         const int y2 = 3000 * M + 8 * M + gap;
         const int c1 = track(b, b.net("N1"), {{2800 * M, 3000 * M, kTop, 8 * M}, {3200 * M, 3000 * M}});
         // The second track is a U: its end pads stand at y = 3200 mil, well away from the first
         // track, and only its middle segment, number 1, runs alongside.
         const int c2 = track(b, b.net("N2"),
                              {{2900 * M, 3200 * M, kTop, 8 * M},
                               {2900 * M, y2, kTop, 8 * M},
                               {3100 * M, y2, kTop, 8 * M},
                               {3100 * M, 3200 * M}});
         Plant p{2890 * M, 2990 * M, 3110 * M, y2 + 10 * M, trackShape(c1, 0), trackShape(c2, 1)};
         return p;
     }},
    {"TrackToTrackOnTwoLayers",
     0,
     {},
     [](Board& b, bool planted) {
         const int gap = planted ? 5 * M : 15 * M;
         const int y2 = 3000 * M + 8 * M + gap;
         track(b, b.net("N1"), {{2800 * M, 3000 * M, kTop, 8 * M}, {3200 * M, 3000 * M}});
         track(b, b.net("N2"),
               {{2900 * M, 3200 * M, kBot, 8 * M},
                {2900 * M, y2, kBot, 8 * M},
                {3100 * M, y2, kBot, 8 * M},
                {3100 * M, 3200 * M}});
         // The tracks cross the same distances as on one layer but share no layer, so there is no
         // gap to measure and no marker to place.
         return Plant{};
     }},
    {"ViaToTrack",
     0,
     {2, 3},
     [](Board& b, bool planted) {
         const int gap = planted ? 5 * M : 15 * M;
         const int c1 = track(
             b, b.net("N1"),
             {{3900 * M, 4000 * M, kTop, 8 * M}, {4100 * M, 4000 * M, kBot, 8 * M, 1}, {4100 * M, 3700 * M}});
         // Via radius, gap and half the track: 12 + 5 + 4 puts the planted track 21 mil right of
         // the via's centre.
         const int x = 4100 * M + 12 * M + gap + 4 * M;
         const int c2 = track(b, b.net("N2"), {{x, 3850 * M, kTop, 8 * M}, {x, 4150 * M}});
         Plant p{4090 * M, 3980 * M, x + 10 * M, 4020 * M, viaShape(c1, 1), trackShape(c2, 0)};
         return p;
     }},
    {"ArcToPad",
     0,
     {2},
     [](Board& b, bool planted) {
         const int gap = planted ? 5 * M : 15 * M;
         const int u = onePad(b, 5000 * M, 5000 * M);
         // The circle is centred 100 mil below the pad, so the planted radius of 129 mil passes 5
         // mil above the pad's top edge. The square pad's upper corners are nearer still: they lie
         // about 121.7 mil from the centre against an inner edge at 125, which leaves about 3.3
         // mil, or about 13.3 mil on the clean board.
         const int32_t cx = 5000 * M, cy = 4900 * M, r = 100 * M + 20 * M + gap + 4 * M;
         const auto d = int32_t(std::lround(r / std::sqrt(2.0)));
         // The arc starts at 45 degrees and ends at 135. Only the counter-clockwise way leads over
         // the pad; the other way would go round below the centre.
         const int c =
             track(b, b.net("N1"),
                   {{cx + d, cy + d, kTop, 8 * M},
                    {cx, cy, kTop, 8 * M, 0, uint16_t(ConnCornerArcCentre | ConnCornerCounterClockwise)},
                    {cx - d, cy + d}});
         return near(5000 * M, 5000 * M, padShape(u, 1, kTop), arcShape(c, 0));
     }},
    {"ComponentOutlines",
     0,
     {10},
     [](Board& b, bool planted) {
         const int fp = b.footprint({{0, 0}}, b.smd);
         b.obstacle(int16_t(fp), ObsKindComponentOutline, 0, ObsRec::noNet, 0,
                    rect(-50 * M, -50 * M, 50 * M, 50 * M));
         // Each outline is 100 mil wide, so 90 mil between origins overlaps them by 10 mil and 110
         // mil leaves 10 mil free.
         const int dx = planted ? 90 * M : 110 * M;
         b.component(fp, 6000 * M, 6000 * M);
         b.component(fp, 6000 * M + dx, 6000 * M);
         return Plant{5990 * M, 5990 * M, 6000 * M + dx + 10 * M, 6010 * M};
     }},
    {"SilkscreenOverPad",
     0x80,
     {28},
     [](Board& b, bool planted) {
         const int u = onePad(b, 7000 * M, 7000 * M);
         // The planted line crosses the pad's centre, so the gap is 0. The clean one is 40 mil up:
         // less 20 for the pad and 2.5 for half the line, 17.5 mil remain.
         const int y = planted ? 7000 * M : 7040 * M;
         b.obstacle(0, ObsKindFreeTrace, kSilkTop, ObsRec::noNet, 5 * M, {{6950 * M, y}, {7050 * M, y}});
         std::ostringstream silk;
         silk << "track " << 6950 * M << " " << y << " " << 7050 * M << " " << y << " " << 5 * M;
         // A threshold of 1 unit asks only whether the shapes touch. The marker is expected at x =
         // 6980 mil, the pad's left edge on the line.
         return near(6980 * M, 7000 * M, padShape(u, 1, kTop), silk.str(), 1);
     }},
    {"ObstacleToObstacle",
     0,
     {20},
     [](Board& b, bool planted) {
         const int gap = planted ? 5 * M : 15 * M;
         b.obstacle(0, ObsKindFreeTrace, kTop, 0, 4 * M, {{7500 * M, 7500 * M}, {7700 * M, 7500 * M}});
         // Each line is 4 mil wide, so two half widths and the gap give a planted pitch of 9 mil
         // and a clean one of 19 mil.
         const int y = 7500 * M + 4 * M + gap;
         b.obstacle(0, ObsKindFreeTrace, kTop, 0, 4 * M, {{7500 * M, y}, {7700 * M, y}});
         std::ostringstream one, two;
         one << "track " << 7500 * M << " " << 7500 * M << " " << 7700 * M << " " << 7500 * M << " " << 4 * M;
         two << "track " << 7500 * M << " " << y << " " << 7700 * M << " " << y << " " << 4 * M;
         Plant p{7490 * M, 7490 * M, 7710 * M, y + 10 * M, one.str(), two.str()};
         return p;
     }},
    {"DrillChartLinesAndTexts",
     0,
     {},
     [](Board& b, bool) {
         // The drill chart's doubled lines and its texts stand closer than any rule: they are
         // documentation, also on a layer of no type.
         for (const int32_t y : {7500 * M, 7505 * M}) {
             const int id = b.obstacle(0, ObsKindDetail, kTop, 0, 4 * M, {{7500 * M, y}, {7700 * M, y}});
             std::vector<uint8_t> o(static_cast<size_t>(ObsRec::bufferSize));
             ObsGet(id, o.data());
             // The flag is added to those read from the record, so the others survive. The lines
             // are 5 mil apart and 4 mil wide, which leaves 1 mil between them.
             setField(o.data(), ObsRec::flags, int16_t(getField(o.data(), ObsRec::flags) | ObsFlagNotCopied));
             ObsPut(id, o.data());
         }
         const int t = b.text(0, kTop, 7550 * M, 7502 * M, "DRILL CHART");
         uint8_t r[TextRec::size];
         TextGet(t, r);
         setField(r, TextRec::flags, uint8_t(getField(r, TextRec::flags) | TextFlagNoExtents));
         TextPut(t, r);
         return Plant{};
     }},
    {"CopperAreaWithoutItsNet",
     0x2,
     {15},
     [](Board& b, bool planted) {
         const int net = b.net("AREA");
         b.obstacle(0, ObsKindCopper, kTop, int16_t(net), 2 * M,
                    rect(7800 * M, 7800 * M, 7900 * M, 7900 * M));
         // The clean board routes a track of the area's net into it.
         track(b, net, {{planted ? 7600 * M : 7850 * M, 7850 * M, kTop, 8 * M}, {7600 * M, 7700 * M}});
         // The marker belongs at the area's first corner. The planted track runs at x = 7600 mil,
         // 200 mil left of the area, whereas the clean one starts at its middle.
         return near(7800 * M, 7800 * M);
     }},
    {"OffGridVia",
     0x8,
     {8},
     [](Board& b, bool planted) {
         DbRec h;
         DbGet(&h);
         // Reading the record first keeps its other settings as they were. On a 25 mil grid, 10000
         // mil is 400 steps and 10010 falls between two; y is on the grid in both variants.
         h.viaGrid = 25 * M;
         DbPut(&h);
         const int32_t x = planted ? 10010 * M : 10000 * M;
         track(b, b.net("G"),
               {{x - 200 * M, 10000 * M, kTop, 8 * M}, {x, 10000 * M, kBot, 8 * M, b.via}, {x, 10200 * M}});
         return near(x, 10000 * M);
     }},
    {"LayerChangeWithoutAVia",
     0x2,
     {17},
     [](Board& b, bool planted) {
         // Top to bottom and back to the top: the first change lacks its via when planted.
         track(b, b.net("L"),
               {{10800 * M, 10000 * M, kTop, 8 * M},
                {11000 * M, 10000 * M, kBot, 8 * M, planted ? 0 : b.via},
                {11000 * M, 10200 * M, kTop, 8 * M, b.via},
                {11200 * M, 10200 * M}});
         // The second change, 200 mil further up, keeps its via in both variants, so a marker
         // there would fall outside the box and fail the test.
         return near(11000 * M, 10000 * M);
     }},
    {"PadExitDirection",
     0x20,
     {1},
     [](Board& b, bool planted) {
         // The number the next padstack is expected to get; the footprint below refers to it.
         const int tall = b.through + 1;
         tallPadstack(b, tall);
         const int u = b.component(b.footprint({{0, 0}}, tall), 12000 * M, 12000 * M);
         // The planted track leaves the tall pad at 45 degrees, across its corner. The clean one
         // leaves straight up, along the long axis.
         const int32_t x = planted ? 12300 * M : 12000 * M;
         const int v = onePad(b, x, 12300 * M);
         b.connection(b.net("X"), u, 1, v, 1, {{12000 * M, 12000 * M, kTop, 8 * M}, {x, 12300 * M}});
         return near(12000 * M, 12000 * M);
     }},
    {"NetWidthRule",
     0x40,
     {22},
     [](Board& b, bool planted) {
         const int net = b.net("N1", 10 * M, 0);
         // The clean width equals the net's 10 mil exactly, so this also tests that the limit
         // itself is allowed.
         track(b, net, {{8000 * M, 8000 * M, kTop, planted ? 8 * M : 10 * M}, {8200 * M, 8000 * M}});
         return near(8100 * M, 8000 * M);
     }},
    {"TestPointRule",
     0x10,
     {23},
     [](Board& b, bool planted) {
         const int net = b.net("TP");
         uint8_t r[NetRec::size];
         NetGet(net, r);
         setField(r, NetRec::flags, uint16_t(getField(r, NetRec::flags) | 0x4000));
         NetPut(net, r);
         // The clean board meets the rule by flagging the via's padstack, which must be done
         // before the check runs. The planted board leaves the via unflagged.
         if (!planted) {
             uint8_t t[ThruRec::size];
             ThruGet(b.via, t);
             setField(t, ThruRec::flags, int16_t(getField(t, ThruRec::flags) | ThruFlagTestPoint));
             ThruPut(b.via, t);
         }
         track(b, net,
               {{9000 * M, 9000 * M, kTop, 8 * M},
                {9100 * M, 9000 * M, kBot, 8 * M, b.via},
                {9100 * M, 9200 * M}});
         // The marker is expected at the connection's first corner, 100 mil from the via.
         return near(9000 * M, 9000 * M);
     }},
};

// The parameter is a case's index in the table and whether to plant its violation.
class PlantedViolation : public DrcFixture, public ::testing::WithParamInterface<std::tuple<size_t, bool>> {};

TEST_P(PlantedViolation, BatchCheckReportsExactlyThePlantedError) {
    const auto [index, planted] = GetParam();
    const Case& c = kCases[index];
    // Cases with this option also need the flag, which has to be on before the batch runs.
    if (c.options & 0x80)
        Flags['u' - 'a'] = 1;
    const Plant p = c.build(board, planted);
    runBatch(c.options);
    const std::vector<Marker> found = markers();
    // A case with no types expects silence from both variants, as for tracks on two layers.
    if (!planted || c.types.empty()) {
        EXPECT_TRUE(found.empty()) << c.name << ": first marker type " << (found.empty() ? 0 : found[0].type);
    } else {
        std::set<int> types;
        for (const Marker& m : found) {
            types.insert(m.type);
            EXPECT_TRUE(m.x >= p.x1 - 10 * M && m.x <= p.x2 + 10 * M && m.y >= p.y1 - 10 * M &&
                        m.y <= p.y2 + 10 * M)
                << c.name << ": type " << m.type << " at " << m.x << "," << m.y;
            EXPECT_FALSE(pcb::DrcErrorTypeText(m.type).empty());
        }
        // Types are compared as a set: a missing or extra type fails, and so does finding no
        // marker, but several markers of one type are accepted.
        EXPECT_EQ(types, c.types) << c.name;
    }
    // Rules that are not distances end here, judged by their markers alone.
    if (p.a.empty())
        return;
    // One line gives one figure. Without the Python modules the test is skipped here, after the
    // marker checks have already run.
    const auto gaps = shapelyFigures(dir.path(), {std::string(c.name) + " " + p.a + " ; " + p.b});
    if (!gaps)
        GTEST_SKIP() << "python3 modules missing (scripts/bootstrap installs them)";
    ASSERT_EQ(gaps->size(), 1u);
    const double gap = gaps->front();
    if (planted)
        EXPECT_LT(gap, p.threshold) << c.name << ": the planted shapes are closer than the rule";
    else
        EXPECT_GE(gap, p.threshold) << c.name << ": the clean shapes keep the rule";
}

// Combines each index with false and true, giving names such as PadToPadClean and PadToPadPlanted.
// The range follows the table's size, so a new row needs no change here.
INSTANTIATE_TEST_SUITE_P(Table, PlantedViolation,
                         ::testing::Combine(::testing::Range<size_t>(0, std::size(kCases)),
                                            ::testing::Bool()),
                         [](const auto& param) {
                             return std::string(kCases[std::get<0>(param.param)].name) +
                                    (std::get<1>(param.param) ? "Planted" : "Clean");
                         });

} // namespace
} // namespace drctest
