// Random boards against shapely: cells far apart, each holding a connection and a neighbour of
// another net at a random gap. A cell must hold a spacing marker exactly when shapely measures
// the two coppers closer than the rule (cells within half a mil of the rule are not judged).
// Arcs of every sweep up to a half circle, at any angle, turning either way and with or without
// their direction flags, against square, tall and round pads near or beside their bulge; vias
// of every pad shape against diagonal tracks.
#include "drc_board.h"

#include "pcb/drc/checks.h"
#include "pcb/drc/drc_report.h"

#include "boarddb/args.h"
#include "boarddb/conn_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/thru_rec.h"

#include <cmath>
#include <numbers>
#include <random>
#include <set>
#include <sstream>

namespace drctest {
namespace {

using namespace boarddb;

constexpr int32_t kPitch = 1500 * kMil; // cells apart
constexpr double kUndecided = 0.5 * kMil;

struct RandomCell {
    int32_t x, y; // centre; the cell reaches half a pitch each way
    std::string a, b, what;
};

std::string trackWords(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t w) {
    std::ostringstream s;
    s << "track " << x1 << " " << y1 << " " << x2 << " " << y2 << " " << w;
    return s.str();
}

int32_t roundedBase(double v) {
    return int32_t(std::lround(v));
}

class RandomGeometry : public DrcFixture {
protected:
    // Runs the spacing check and compares every cell's spacing markers (copper of connections
    // and pads: types 2, 3 and 6) with shapely.
    void judge(const std::vector<RandomCell>& cells) {
        runBatch(0);
        std::vector<int> marked(cells.size(), 0);
        for (const Marker& m : markers()) {
            if (m.type != 2 && m.type != 3 && m.type != 6)
                continue;
            for (size_t i = 0; i < cells.size(); ++i)
                if (std::abs(m.x - cells[i].x) < kPitch / 2 && std::abs(m.y - cells[i].y) < kPitch / 2)
                    ++marked[i];
        }
        std::vector<std::string> lines;
        for (size_t i = 0; i < cells.size(); ++i)
            lines.push_back("c" + std::to_string(i) + " " + cells[i].a + " ; " + cells[i].b);
        const auto gaps = shapelyFigures(dir.path(), lines);
        if (!gaps)
            GTEST_SKIP() << "python3 modules missing (scripts/bootstrap installs them)";
        ASSERT_EQ(gaps->size(), cells.size());
        int judged = 0;
        for (size_t i = 0; i < cells.size(); ++i) {
            const double gap = (*gaps)[i];
            if (std::abs(gap - kClearance) < kUndecided)
                continue;
            ++judged;
            EXPECT_EQ(marked[i] > 0, gap < kClearance)
                << cells[i].what << ": gap " << gap / kMil << " mil, " << marked[i] << " markers\n"
                << cells[i].a << " ; " << cells[i].b;
        }
        EXPECT_GT(judged, int(cells.size()) * 9 / 10);
    }
};

// A connection of the net around (cx, cy): a pad, a leg along the arc's tangent, a random arc
// (a quarter turn, a half circle or any sweep up to 170 degrees, at any angle, turning either
// way, with or without its direction flags), a leg on along the tangent and a pad. Its copper
// and its centre lines are given in the words of the shapely scripts.
struct RoutedArc {
    int32_t sx, sy, ex, ey;
    double r;
    bool ccw;
    std::string what, copper, pieces;
};

RoutedArc routedArc(Board& b, std::mt19937& rng, int net, int32_t cx, int32_t cy) {
    std::uniform_real_distribution<double> unit(0, 1);
    const double r = (80 + 170 * unit(rng)) * kMil;
    const double a0 =
        unit(rng) < 0.4 ? std::floor(unit(rng) * 4) * std::numbers::pi / 2 : unit(rng) * 2 * std::numbers::pi;
    const int32_t sx = cx + roundedBase(r * std::cos(a0)), sy = cy + roundedBase(r * std::sin(a0));
    const double kind = unit(rng);
    const bool ccwTurn = unit(rng) < 0.5;
    int32_t ex, ey;
    std::string what;
    if (kind < 0.4) { // a quarter turn, exactly
        what = "quarter arc";
        ex = ccwTurn ? cx - (sy - cy) : cx + (sy - cy);
        ey = ccwTurn ? cy + (sx - cx) : cy - (sx - cx);
    } else if (kind < 0.7) { // a half circle: start, centre and end in one line
        what = "half circle";
        ex = 2 * cx - sx;
        ey = 2 * cy - sy;
    } else {
        what = "arc";
        const double sweep = (15 + 155 * unit(rng)) * std::numbers::pi / 180 * (ccwTurn ? 1 : -1);
        ex = cx + roundedBase(r * std::cos(a0 + sweep));
        ey = cy + roundedBase(r * std::sin(a0 + sweep));
    }
    // The direction: the centre's flags, else the corners' turn; a half circle without flags
    // turns counter-clockwise from its start.
    const int64_t cross = int64_t(sx - cx) * (ey - cy) - int64_t(sy - cy) * (ex - cx);
    uint16_t flags = ConnCornerArcCentre;
    bool ccw = cross >= 0;
    const double flagRoll = unit(rng);
    if (cross == 0 && flagRoll < 2.0 / 3) {
        ccw = flagRoll < 1.0 / 3;
        flags |= ccw ? ConnCornerCounterClockwise : ConnCornerClockwise;
        what += ccw ? ", flagged counter-clockwise" : ", flagged clockwise";
    } else if (cross != 0 && flagRoll < 0.5) {
        flags |= ccw ? ConnCornerCounterClockwise : ConnCornerClockwise;
        what += ", flagged";
    }
    auto leg = [&](int32_t x, int32_t y, double sign, int axis) {
        const double d = std::hypot(double(x - cx), double(y - cy)), turn = (ccw ? 1 : -1) * sign;
        return (axis ? y : x) + roundedBase(150 * kMil * turn * (axis ? (x - cx) / d : -(y - cy) / d));
    };
    const int32_t lsx = leg(sx, sy, -1, 0), lsy = leg(sx, sy, -1, 1);
    const int32_t lex = leg(ex, ey, 1, 0), ley = leg(ex, ey, 1, 1);
    const int from = b.component(b.footprint({{0, 0}}, b.smd), lsx, lsy);
    const int to = b.component(b.footprint({{0, 0}}, b.smd), lex, ley);
    const int32_t w = 8 * kMil;
    b.connection(
        net, from, 1, to, 1,
        {{lsx, lsy, kTop, w}, {sx, sy, kTop, w}, {cx, cy, kTop, w, 0, flags}, {ex, ey, kTop, w}, {lex, ley}});
    std::ostringstream arc;
    arc << "arc " << sx << " " << sy << " " << cx << " " << cy << " " << ex << " " << ey << " " << w << " "
        << (ccw ? 1 : 0);
    const std::string pieces =
        trackWords(lsx, lsy, sx, sy, w) + " | " + arc.str() + " | " + trackWords(ex, ey, lex, ley, w);
    return {sx,    sy,  ex,   ey,
            r,     ccw, what, padShape(from, 1, kTop) + " | " + pieces + " | " + padShape(to, 1, kTop),
            pieces};
}

// A routed arc, and near it a pad of no net (neighbour 0 square, 1 round, 2 tall) or (3) a short
// track of another net along the circle.
RandomCell arcCell(Board& b, std::mt19937& rng, int32_t cx, int32_t cy, int neighbour, int tallPadstack) {
    std::uniform_real_distribution<double> unit(0, 1);
    const RoutedArc a = routedArc(b, rng, b.net("A"), cx, cy);
    // Near a point of the arc, or (a third of the time) of the circle's other part, outside or
    // inside the circle, at a gap of up to 20 mil.
    const double as = std::atan2(double(a.sy - cy), double(a.sx - cx));
    double sweepDrawn = std::atan2(double(a.ey - cy), double(a.ex - cx)) - as;
    if (a.ccw)
        while (sweepDrawn <= 0)
            sweepDrawn += 2 * std::numbers::pi;
    else
        while (sweepDrawn >= 0)
            sweepDrawn -= 2 * std::numbers::pi;
    const bool beside = unit(rng) < 1.0 / 3;
    const double t = unit(rng);
    const double at =
        beside ? as + sweepDrawn + (2 * std::numbers::pi - std::abs(sweepDrawn)) * t * (a.ccw ? 1 : -1)
               : as + sweepDrawn * t;
    const double side = unit(rng) < 0.5 ? 1 : -1;
    const std::string what = a.what + (beside ? ", beside the arc" : ", near the arc");
    const int32_t w = 8 * kMil;
    if (neighbour == 3) { // a track along the circle, 80 mil long, between two pads
        const double off = a.r + side * (8 * kMil + 20 * kMil * unit(rng));
        const double px = cx + off * std::cos(at), py = cy + off * std::sin(at);
        const double tx = -std::sin(at) * 40 * kMil, ty = std::cos(at) * 40 * kMil;
        const int32_t t1x = roundedBase(px - tx), t1y = roundedBase(py - ty);
        const int32_t t2x = roundedBase(px + tx), t2y = roundedBase(py + ty);
        const int p1 = b.component(b.footprint({{0, 0}}, b.through), t1x, t1y);
        const int p2 = b.component(b.footprint({{0, 0}}, b.through), t2x, t2y);
        b.connection(b.net("B"), p1, 1, p2, 1, {{t1x, t1y, kTop, w}, {t2x, t2y}});
        return {cx, cy, a.copper,
                padShape(p1, 1, kTop) + " | " + trackWords(t1x, t1y, t2x, t2y, w) + " | " +
                    padShape(p2, 1, kTop),
                what + ", a track"};
    }
    const int padstack = neighbour == 0 ? b.smd : neighbour == 1 ? b.through : tallPadstack;
    const double reach = neighbour == 0 ? 20 * kMil : 30 * kMil;
    const double off = a.r + side * (4 * kMil + reach + 20 * kMil * unit(rng));
    const int pad = b.component(b.footprint({{0, 0}}, padstack), cx + roundedBase(off * std::cos(at)),
                                cy + roundedBase(off * std::sin(at)));
    return {cx, cy, a.copper, padShape(pad, 1, kTop), what + ", a pad"};
}

TEST_F(RandomGeometry, ArcsAgainstPadsAndTracksAreMarkedExactlyWhenShapelyFindsThemTooClose) {
    const int tall = ThruCreate();
    board.padstackPad(tall, kTop, ThruShapeRectangle, 10 * kMil, 30 * kMil, 10 * kMil, 30 * kMil);
    std::mt19937 rng(20240611);
    std::vector<RandomCell> cells;
    for (int i = 0; i < 400; ++i) {
        cells.push_back(arcCell(board, rng, (i % 20 + 1) * kPitch, (i / 20 + 1) * kPitch, i % 4, tall));
    }
    judge(cells);
}

// Nets of one or two routed arcs: the routed length is the length shapely measures along the
// centre lines, and a minimum 10 mil above it (not below it) marks the net short.
TEST_F(RandomGeometry, NetLengthsWithArcsAreTheLengthsShapelyMeasures) {
    std::mt19937 rng(1234);
    std::vector<int> nets;
    std::vector<std::string> lines;
    for (int n = 0, cell = 0; n < 60; ++n) {
        const int net = board.net("L" + std::to_string(n));
        std::string pieces;
        for (int k = 0; k < 1 + n % 2; ++k, ++cell)
            pieces += (k ? " | " : "") +
                      routedArc(board, rng, net, (cell % 10 + 1) * kPitch, (cell / 10 + 1) * kPitch).pieces;
        nets.push_back(net);
        lines.push_back("n" + std::to_string(n) + " " + pieces);
    }
    const auto lengths = shapelyFigures(dir.path(), lines);
    if (!lengths)
        GTEST_SKIP() << "python3 modules missing (scripts/bootstrap installs them)";
    ASSERT_EQ(lengths->size(), nets.size());
    std::set<int32_t> short_;
    for (size_t i = 0; i < nets.size(); ++i) {
        EXPECT_NEAR(pcb::NetLength(nets[i], 0), (*lengths)[i], 0.1 * kMil) << lines[i];
        uint8_t r[NetRec::size];
        NetGet(nets[i], r);
        setField(r, NetRec::minLength, int32_t(std::lround((*lengths)[i] + (i % 3 ? -10 : 10) * kMil)));
        NetPut(nets[i], r);
        if (i % 3 == 0)
            short_.insert(getField(r, NetRec::uid));
    }
    Flags['u' - 'a'] = 1;
    pcb::DrcBeginRun();
    pcb::CheckMatchedLengths();
    pcb::DrcEndRun();
    Flags['u' - 'a'] = 0;
    std::set<int32_t> marked;
    for (const Marker& m : markers())
        if (m.type == 18)
            marked.insert(m.first);
    EXPECT_EQ(marked, short_);
}

// A via of the padstack's shape on the top layer in a connection that leaves it away from a
// diagonal track of another net passing at a random gap.
RandomCell viaCell(Board& b, std::mt19937& rng, int32_t vx, int32_t vy, const std::string& viaShape) {
    std::uniform_real_distribution<double> unit(0, 1);
    const double dir = unit(rng) * std::numbers::pi;
    const double nx = -std::sin(dir), ny = std::cos(dir); // from the track towards the via
    const double d = (10 + 40 * unit(rng)) * kMil;        // the track's centre line from the via's centre
    const double px = vx - nx * d, py = vy - ny * d;      // the track's point nearest the via centre
    const int32_t w = 8 * kMil;
    const int32_t t1x = roundedBase(px - 300 * kMil * std::cos(dir)),
                  t1y = roundedBase(py - 300 * kMil * std::sin(dir));
    const int32_t t2x = roundedBase(px + 300 * kMil * std::cos(dir)),
                  t2y = roundedBase(py + 300 * kMil * std::sin(dir));
    b.connection(b.net("T"), b.component(b.footprint({{0, 0}}, b.smd), t1x, t1y), 1,
                 b.component(b.footprint({{0, 0}}, b.smd), t2x, t2y), 1, {{t1x, t1y, kTop, w}, {t2x, t2y}});
    auto away = [&](double turn, int axis) {
        const double a = std::atan2(ny, nx) + turn;
        return (axis ? vy : vx) + roundedBase(300 * kMil * (axis ? std::sin(a) : std::cos(a)));
    };
    const int32_t ax = away(0.4, 0), ay = away(0.4, 1), bx = away(-0.4, 0), by = away(-0.4, 1);
    b.connection(b.net("V"), b.component(b.footprint({{0, 0}}, b.smd), ax, ay), 1,
                 b.component(b.footprint({{0, 0}}, b.through), bx, by), 1,
                 {{ax, ay, kTop, w}, {vx, vy, kBot, w, b.via}, {bx, by}});
    return {vx, vy, trackWords(t1x, t1y, t2x, t2y, w), viaShape + " | " + trackWords(ax, ay, vx, vy, w),
            "via"};
}

TEST_F(RandomGeometry, ViasOfEveryShapeAgainstDiagonalTracksAreMarkedExactlyWhenShapelyFindsThemTooClose) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> extent(6 * kMil, 25 * kMil);
    for (int board_ = 0; board_ < 8; ++board_) {
        // Upright and lying oblong and oval pads, rectangles, squares and round pads.
        const uint8_t shape = board_ < 4    ? (board_ % 2 ? ThruShapeOval : ThruShapeOblong)
                              : board_ < 6  ? ThruShapeRectangle
                              : board_ == 6 ? ThruShapeSquare
                                            : ThruShapeRound;
        int32_t ex = extent(rng), ey = extent(rng);
        if (shape == ThruShapeSquare || shape == ThruShapeRound)
            ey = ex;
        else if ((ex < ey) != (board_ % 2 == 0))
            std::swap(ex, ey);
        SCOPED_TRACE("via shape " + std::to_string(shape) + ", " + std::to_string(2 * ex / kMil) + " x " +
                     std::to_string(2 * ey / kMil) + " mil");
        for (int layer : {kTop, kBot})
            board.padstackPad(board.via, layer, shape, ex, ey, ex, ey);
        std::vector<RandomCell> cells;
        for (int i = 0; i < 40; ++i) {
            const int32_t vx = (i % 8 + 1) * kPitch, vy = (i / 8 + 1) * kPitch;
            std::ostringstream via;
            if (shape == ThruShapeRound)
                via << "circle " << vx << " " << vy << " " << ex;
            else if (shape == ThruShapeOblong || shape == ThruShapeOval) {
                const int32_t m = std::min(ex, ey);
                via << trackWords(vx - ex + m, vy - ey + m, vx + ex - m, vy + ey - m, 2 * m);
            } else
                via << "box " << vx - ex << " " << vy - ey << " " << vx + ex << " " << vy + ey;
            cells.push_back(viaCell(board, rng, vx, vy, via.str()));
        }
        judge(cells);
        TearDown();
        SetUp();
    }
}

} // namespace
} // namespace drctest
