// The proximity placement: simulated annealing of the component table.
#include "pcb/placement/anneal.h"

#include "pcb/placement/comp_table.h"
#include "pcb/placement/decouplers.h"
#include "pcb/placement/global_place.h"
#include "pcb/placement/groups.h"
#include "pcb/placement/legalize.h"
#include "pcb/placement/placer_text.h"
#include "pcb/placement/score_terms.h"
#include "placer_internal.h"

#include "pcb/messages.h"

#include "boarddb/footprints.h"
#include "boarddb/geometry.h"
#include "boarddb/obstacles.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pcb::placement {

using namespace boarddb;

namespace {

// The run's shared settings and scores: SimAnnComp writes the window and temperature here, and the
// position pickers read rangeX, rangeY, windowX and windowY from it. PlaceComponents resets it, so
// nothing carries over from one run to the next.
AnnealState annealRun;
PlacementReport lastReport;
// Acceptance thresholds on the 0 to 32767 scale of plRand, one for each 1/512 step of score
// increase over temperature, up to a ratio of 8.
std::array<int32_t, 4096> testTable{};
bool testTableBuilt = false;
uint32_t randomState = 1;

int32_t clampTemperature(int64_t t) {
    return int32_t(std::clamp<int64_t>(t, 0, INT32_MAX));
}

// The point test of the obstacle's outline, remembered (a bounded number of points).
int32_t pointTest(const BoardObstacle& b, int32_t x, int32_t y) {
    // Both halves go through uint32_t so that a negative y is not sign-extended over the bits that
    // hold x.
    const uint64_t key = (uint64_t(uint32_t(x)) << 32) | uint32_t(y);
    if (const auto it = b.tested.find(key); it != b.tested.end())
        return it->second;
    // At 1048576 remembered points the whole memory is dropped; the answers are only recomputed,
    // so results do not change.
    if (b.tested.size() >= (size_t(1) << 20))
        b.tested.clear();
    const int32_t r = IntPointPoly(x, y, b.record.data());
    b.tested.emplace(key, int8_t(r));
    return r;
}

// Whether the entry's box, in base units, satisfies the board obstacle.
bool passes(const BoardObstacle& b, int64_t x1, int64_t y1, int64_t x2, int64_t y2, bool inside) {
    // With inside set the box has to lie within the outline, otherwise it has to stay clear of it.
    // The limits are inclusive, so a box flush with a rectangular outline passes.
    if (inside) {
        if (b.rectangular)
            return x1 >= b.xMin && y1 >= b.yMin && x2 <= b.xMax && y2 <= b.yMax;
        for (const auto& [x, y] :
             {std::pair(x1, y1), std::pair(x2, y1), std::pair(x2, y2), std::pair(x1, y2)}) {
            // Corners are products of place units and the divisor, held in 64 bits. Beyond the
            // 32-bit range the cast below would wrap to some other point, so such a corner counts
            // as outside.
            if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX)
                return false;
            if (pointTest(b, int32_t(x), int32_t(y)) == IntOutside)
                return false;
        }
        return true;
    }
    // The comparisons are strict: a box that merely touches the bounds goes on to the tests below,
    // and for a rectangular obstacle touching is already a refusal.
    if (x2 < b.xMin || x1 > b.xMax || y2 < b.yMin || y1 > b.yMax)
        return true;
    if (b.rectangular)
        return false;
    for (const auto& [x, y] : {std::pair(x1, y1), std::pair(x2, y1), std::pair(x2, y2), std::pair(x1, y2)})
        if (pointTest(b, int32_t(x), int32_t(y)) == IntInside)
            return false;
    return true;
}

// Overlap index and group lists follow the table while a annealRun moves entries.
void moveEntry(CompEntry& e, int32_t x, int32_t y) {
    // The old box is saved before shiftEntry overwrites it, because the overlap index needs both
    // the old and the new extent.
    const int32_t ox1 = e.xMin, oy1 = e.yMin, ox2 = e.xMax, oy2 = e.yMax;
    shiftEntry(e, x, y);
    overlapIndexMove(e.comp, ox1, oy1, ox2, oy2);
}

} // namespace

AnnealState& annealState() {
    return annealRun;
}

const PlacementReport& lastPlacementReport() {
    return lastReport;
}

// Joins names and reasons by position, for example "R1 (reason) R2"; a part with an empty or
// absent reason is listed by name alone.
std::string notPlacedText() {
    std::string text;
    for (size_t i = 0; i < lastReport.notPlaced.size(); ++i) {
        text += (i ? " " : "") + lastReport.notPlaced[i];
        if (i < lastReport.why.size() && !lastReport.why[i].empty())
            text += " (" + lastReport.why[i] + ")";
    }
    return text;
}

// A linear congruential generator giving 0 to 32767, with unsigned wraparound as its modulus. The
// same seed repeats the same sequence: from state 1 the next state is 2745024 and the result 41.
int plRand() {
    randomState = randomState * 214013u + 2531011u;
    return int((randomState >> 16) & 0x7FFF);
}

void plRandSeed(uint32_t seed) {
    randomState = seed;
}

void PlInitTestTable() {
    // The exponential is truncated before dividing, so the thresholds fall in stairs: 32767 while
    // exp is below 2, then 16383, then 10922, down to 10 in the last entry.
    for (int i = 0; i < 4096; ++i)
        testTable[size_t(i)] = int32_t(32767 / std::trunc(std::exp(double(i + 1) / 512.0)));
    testTableBuilt = true;
}

int32_t plTestTable(int i) {
    // Fills the table on first use, so callers need no set-up. The index is not checked here and
    // has to be 0 to 4095; plAccept ensures that before calling.
    if (!testTableBuilt)
        PlInitTestTable();
    return testTable[size_t(i)];
}

// Decides whether a score change is taken: an equal or better score always, a worse one by chance.
// With delta 100 at temperature 100 the index is 512 and the threshold 16383, so about half of
// such moves pass. An increase of eight times the temperature or more is refused.
int plAccept(int64_t delta, int64_t t) {
    if (delta <= 0)
        return 1;
    // Below 2 the search is purely downhill, and a temperature of 0 never reaches the division.
    if (t < 2)
        return 0;
    const int64_t i = 512 * delta / t;
    if (i >= 4096 || i < 0)
        return 0;
    return plRand() < plTestTable(int(i)) ? 1 : 0;
}

// Turns the cooling percentage into the factor applied to the temperature after each pass. Two
// straight lines meet at 0.9 for 50: 25 gives 0.45 and 75 gives 0.95.
double coolingFactor(int p, int32_t faultCode) {
    if (p < 0 || p > 100)
        placerFault(faultCode, p);
    if (p == 0)
        return 0;
    // The upper line would give exactly 1 here, a temperature that never falls, so 100 has its own
    // value.
    if (p == 100)
        return 0.99;
    if (p >= 51)
        return 1 - (100 - p) * (1 - 0.9) / 50;
    return p * 0.9 / 50;
}

// Keeps the factor below 1, which SimAnnComp relies on when it divides by log(1 / coef). A result
// of 0 means the temperature drops to zero after one pass.
double coolingCoef() {
    const double c = coolingFactor(annealRun.coolingPercent, 3606120);
    if (c >= 1)
        return 0.95;
    return c <= 0 ? 0 : c;
}

// With a factor below 1 a positive temperature loses at least one per call, so the annealing loop
// is sure to reach zero: 10 at 0.95 becomes 9, and 1 becomes 0. Zero stays zero.
int32_t updateTempComp(double coef, int32_t t) {
    int32_t next = int32_t(std::trunc(t * coef));
    if (next >= t)
        next = t - 1;
    return next < 0 ? 0 : next;
}

int32_t compHeight(int32_t comp) {
    return entry(comp).height;
}

// Tests the entry's present box, so callers move the part first and move it back on a refusal. The
// board's bounds are compared in place units; the obstacles need the box scaled to base units.
// Overlap with other parts is not judged here but by the score.
int compPositionLegal(int32_t comp) {
    const PlacerState& s = placer();
    const CompEntry& e = entry(comp);
    if (e.xMin < s.units.bxMin || e.yMin < s.units.byMin || e.xMax > s.units.bxMax || e.yMax > s.units.byMax)
        return 0;
    const int64_t d = s.units.divisor;
    // The divisor is widened to 64 bits first, so the products cannot overflow 32 bits.
    const int64_t x1 = e.xMin * d, y1 = e.yMin * d, x2 = e.xMax * d, y2 = e.yMax * d;
    for (const BoardObstacle& b : s.boardObstacles) {
        bool applies = false, inside = false;
        // The kind decides two things: whether the obstacle concerns this part, and whether the
        // part must be within it or clear of it. Kinds not listed leave applies false and are
        // ignored.
        switch (b.kind) {
        case 4:
            applies = inside = true;
            break;
        case 13:
            // Group 0 means no group, so it never matches, even when the obstacle's value is 0.
            applies = e.group != 0 && e.group == b.value, inside = true;
            break;
        case 8:
            applies = e.height >= b.value, inside = true;
            break;
        case 9:
            applies = e.height >= b.value;
            break;
        case 14:
            applies = e.group != 0 && e.group == b.value;
            break;
        case 1:
            applies = true;
            break;
        default:
            break;
        }
        if (applies && !passes(b, x1, y1, x2, y2, inside))
            return 0;
    }
    return 1;
}

// Draws a grid place for the part's origin from one of three ranges: the small window around it
// when local, its cluster's box, or the board limited by the current range. The result is only a
// proposal; SimAnnComp checks it with compPositionLegal after moving.
void randomCompPosition(int32_t comp, int32_t& outX, int32_t& outY, bool local) {
    const PlacerState& s = placer();
    const CompEntry& e = entry(comp);
    // Distances from the origin to each side of the box. The limits apply to the origin, so these
    // keep the whole box on the board and not just the origin.
    const int32_t left = e.x - e.xMin, down = e.y - e.yMin, right = e.xMax - e.x, up = e.yMax - e.y;
    int32_t xlo, xhi, ylo, yhi;
    const Cluster* c = e.cluster > 0 ? &s.clusters[size_t(e.cluster)] : nullptr;
    if (local) {
        xlo = e.x - annealRun.windowX, xhi = e.x + annealRun.windowX, ylo = e.y - annealRun.windowY,
        yhi = e.y + annealRun.windowY;
        if (c) {
            xlo = std::max(xlo, c->cx - c->hx), xhi = std::min(xhi, c->cx + c->hx);
            ylo = std::max(ylo, c->cy - c->hy), yhi = std::min(yhi, c->cy + c->hy);
        }
    } else if (c) {
        xlo = c->cx - c->hx, xhi = c->cx + c->hx, ylo = c->cy - c->hy, yhi = c->cy + c->hy;
    } else {
        xlo = s.units.bxMin + left, xhi = s.units.bxMax - right;
        ylo = s.units.byMin + down, yhi = s.units.byMax - up;
        // A range of 0 means no limit, as during the initial scatter, when the annealing has not
        // set one yet.
        if (annealRun.rangeX > 0)
            xlo = std::max(xlo, e.x - annealRun.rangeX), xhi = std::min(xhi, e.x + annealRun.rangeX);
        if (annealRun.rangeY > 0)
            ylo = std::max(ylo, e.y - annealRun.rangeY), yhi = std::min(yhi, e.y + annealRun.rangeY);
    }
    // Cuts a range to the board and always leaves lo below hi. With board limits 0 to 100, a
    // request of 120 to 140 has nothing in common with them and becomes 0 to 100. If the part is
    // larger than the board the range is one unit long, and the legality test decides.
    auto narrow = [](int32_t& lo, int32_t& hi, int32_t boardLo, int32_t boardHi) {
        lo = std::max(lo, boardLo), hi = std::min(hi, boardHi);
        if (lo < hi)
            return;
        if (lo == boardLo) {
            hi = boardHi > lo ? boardHi : lo + 1;
            return;
        }
        lo = boardLo;
        if (lo >= hi)
            hi = boardHi;
        if (lo >= hi)
            hi = lo + 1;
    };
    narrow(xlo, xhi, s.units.bxMin + left, s.units.bxMax - right);
    narrow(ylo, yhi, s.units.byMin + down, s.units.byMax - up);
    // Counts the grid steps in the range and draws one of nx + 1 places, both ends included: a
    // width of 50 on a grid of 10 gives six choices.
    const int32_t nx = snapToPlaceX(xhi - xlo) / s.units.xGrid;
    const int32_t x = nx > 0 ? xlo + (plRand() % (nx + 1)) * s.units.xGrid : xlo;
    const int32_t ny = snapToPlaceY(yhi - ylo) / s.units.yGrid;
    const int32_t y = ny > 0 ? ylo + (plRand() % (ny + 1)) * s.units.yGrid : ylo;
    // The lower end need not lie on the grid, so the drawn place is snapped once more.
    outX = snapToPlaceX(x);
    outY = snapToPlaceY(y);
}

// Aims at the mean position of the pins that other parts have on this part's nets, then adds a
// random offset. Every pin weighs the same, so a net with many pins pulls harder than a short one.
void centroidCompPosition(int32_t comp, int32_t& outX, int32_t& outY) {
    const PlacerState& s = placer();
    const CompEntry& e = entry(comp);
    int64_t sx = 0, sy = 0, n = 0;
    for (const int16_t net : e.nets) {
        if (!s.netNodesBuilt || net < 1 || size_t(net) >= s.netNodes.size())
            continue;
        const auto& nodes = s.netNodes[size_t(net)];
        if (!nodes)
            continue;
        // The part's own pins are left out; they would draw the target back to where the part
        // already stands.
        for (const NetNode& node : *nodes)
            if (node.comp != comp)
                sx += node.x, sy += node.y, ++n;
    }
    // Without any connected pin there is no centre to aim at, nor a divisor for the mean.
    if (n == 0) {
        randomCompPosition(comp, outX, outY, false);
        return;
    }
    const int32_t left = e.x - e.xMin, down = e.y - e.yMin, right = e.xMax - e.x, up = e.yMax - e.y;
    // The offset reaches a quarter of the current range, but at least one grid step so that
    // repeated moves do not all hit the same spot. A range of 400 gives offsets from -100 to 100.
    const int32_t jx = std::max<int32_t>(s.units.xGrid, annealRun.rangeX / 4),
                  jy = std::max<int32_t>(s.units.yGrid, annealRun.rangeY / 4);
    int32_t x = int32_t(sx / n) + (plRand() % (2 * jx + 1)) - jx;
    int32_t y = int32_t(sy / n) + (plRand() % (2 * jy + 1)) - jy;
    if (e.cluster > 0) {
        // A part of a cluster stays within its cluster's box, as its random moves do.
        const Cluster& c = s.clusters[size_t(e.cluster)];
        x = std::clamp(x, c.cx - c.hx, std::max(c.cx - c.hx, c.cx + c.hx));
        y = std::clamp(y, c.cy - c.hy, std::max(c.cy - c.hy, c.cy + c.hy));
    }
    // std::clamp requires its low limit not to exceed the high one. For a part wider than the
    // board it would, so the upper limit is raised to the lower.
    x = std::clamp(x, s.units.bxMin + left, std::max(s.units.bxMin + left, s.units.bxMax - right));
    y = std::clamp(y, s.units.byMin + down, std::max(s.units.byMin + down, s.units.byMax - up));
    outX = snapToPlaceX(x);
    outY = snapToPlaceY(y);
}

// Moves a part together with its box, its overlap index entry and its net pins. The old position
// must be where the part stands now, since the pins are shifted by the difference; a move is
// undone by calling again with the two places exchanged.
void moveCompTo(int32_t comp, int32_t x, int32_t y, int32_t oldX, int32_t oldY) {
    PlacerState& s = placer();
    if (comp < 1 || comp > s.compCount)
        placerFault(3606380, comp);
    CompEntry& e = s.table[size_t(comp)];
    const int32_t dx = x - oldX, dy = y - oldY;
    e.x = oldX, e.y = oldY;
    moveEntry(e, x, y);
    // Before InitNetNode has run there are no pins to carry along.
    if (!s.netNodesBuilt)
        return;
    const int32_t pads = e.pads;
    // Pins are shifted once for each entry of e.nets, so the list has to name a net only once; a
    // repeated net would shift its pins twice.
    for (int16_t net : e.nets) {
        auto& nodes = s.netNodes[size_t(net)];
        if (!nodes)
            continue;
        for (NetNode& n : *nodes)
            if (n.comp == comp && n.pin >= 1 && n.pin <= pads)
                n.x += dx, n.y += dy;
    }
}

// The scores count place units; one score unit stands for the same length on every design
// before the doubling of the place unit: 600 place units of a mil (ten times the divisor 60 of a
// design of 60 base units a mil), 15 of a metric design's millimetre; fewer again where the unit
// grew to hold the grid (0.5 mm on a design in mils). Ten times the initial divisor on a metric
// design left every length change below one score unit, and the nets no say.
int64_t scoreDivisorOf(const PlaceUnits& u) {
    const double inchesPerBase = designHeader().inchesPerBase;
    // Without a usable scale the length of a place unit cannot be told, so the divisor falls back
    // to a multiple of the initial one.
    if (!(inchesPerBase > 0) || u.divisor < 1)
        return 10 * int64_t(u.initialDivisor);
    const double unit = double(u.initialDivisor) * inchesPerBase * u.divisor / std::max(1, u.doubled);
    // Never below 1, because the scores are divided by this value.
    return std::max<int64_t>(1, std::llround(0.6 / unit));
}

// Scatters the movable parts at random as the start of a whole-board run; parts with cluster -1
// keep their place. It uses moveEntry without the net pins because PlaceComponents builds those
// afterwards from the new positions.
void initCompPlace() {
    PlacerState& s = placer();
    annealRun.scoreDivisor = scoreDivisorOf(s.units);
    for (int32_t k = 1; k <= s.compCount; ++k) {
        CompEntry& e = s.table[size_t(k)];
        e.flags = uint16_t(e.flags & ~CompNotPlaced);
        if (e.cluster == -1)
            continue;
        int32_t x, y;
        randomCompPosition(k, x, y, false);
        moveEntry(e, x, y);
    }
    PutCompInform(0);
}

// The counterpart for a selection: nothing is scattered, the selected parts start from where they
// stand and only lose their not-placed flag.
void initSelectPlace() {
    PlacerState& s = placer();
    annealRun.scoreDivisor = scoreDivisorOf(s.units);
    if (!s.selectionActive)
        placerFault(3606810, 256);
    for (int32_t k = 1; k <= s.compCount; ++k) {
        CompEntry& e = s.table[size_t(k)];
        if (e.cluster != -1 && s.selection[size_t(k)])
            e.flags = uint16_t(e.flags & ~CompNotPlaced);
    }
    PutCompInform(0);
}

// Prepares everything the scoring reads, then takes the first full totals. It has to follow the
// initial placement, because the indexes and totals are built from the positions at that moment.
void InitScore() {
    // Rectangular obstacles are told when the board's obstacles are read; the records stay as
    // they are.
    buildBoardObstacles();
    overlapIndexBuild();
    groupIndexBuild();
    PlacerState& s = placer();
    s.lengths.assign(size_t(s.netCount) + 1, NetLength{});
    placeScoreTotals(annealRun.scoreDivisor, annealRun.score1, annealRun.score2, annealRun.score3);
    // The starting temperature is as large as the length and overlap scores together, so at first
    // almost any single change can be accepted.
    annealRun.temperature = clampTemperature(annealRun.score1 + annealRun.score2);
}

// Runs passes of random moves, each followed by cooling. Phase one searches widely until the
// temperature is zero and the score stops improving; phase two settles the parts with small moves
// and a hundredfold overlap weight. A move is made in the table, scored, and undone if refused.
int SimAnnComp(int attempts) {
    PlacerState& s = placer();
    // Slot 0 of the goal list is unused, hence the minus one here and the plus one at each draw.
    const int goalCount = int(s.goal.size()) - 1;
    const int64_t moves = int64_t(std::max(attempts, 0)) * goalCount;
    const int N = annealRun.selectedMode ? 5 : 20;
    int stall = 0, frozen = 0, phase = 1;
    PlInitTestTable();
    const double coef = coolingCoef();
    // The number of coolings that bring the temperature to about 1: from 1000 at 0.9 it is 65. A
    // factor of 0 is handled apart, since 1 / coef would divide by zero. The estimate serves only
    // the progress display; it does not end the loop.
    const int cooldowns = coef == 0 || annealRun.temperature < 1
                              ? 0
                              : int(std::log(double(annealRun.temperature)) / std::log(1 / coef));
    const int total = cooldowns + 6 * N;
    int left = total;
    const int64_t div = annealRun.scoreDivisor;
    annealRun.steps = 0;
    // The first phase's moves start anywhere on the board; as the placement settles, a move far
    // from where a part stands is nearly always refused, so the window follows the share of
    // moves accepted (narrower below 44 percent, wider above), down to the second phase's.
    const int32_t spanX = std::max(1, s.units.bxMax - s.units.bxMin),
                  spanY = std::max(1, s.units.byMax - s.units.byMin);
    const int32_t leastX = std::max(1, 3 * int32_t(s.units.xGrid)),
                  leastY = std::max(1, 3 * int32_t(s.units.yGrid));
    // A start range of 0 means the whole board; a global placement supplies a smaller one, so that
    // its result is not scattered again.
    double rangeX = annealRun.startRangeX > 0 ? std::min(annealRun.startRangeX, spanX) : spanX;
    double rangeY = annealRun.startRangeY > 0 ? std::min(annealRun.startRangeY, spanY) : spanY;
    annealRun.rangeX = int32_t(rangeX), annealRun.rangeY = int32_t(rangeY);
    for (;;) {
        ++annealRun.steps;
        int64_t tried = 0, accepted = 0;
        const int64_t before = annealRun.score1 + annealRun.score2 + annealRun.score3;
        for (int64_t m = 0; m < moves && goalCount > 0; ++m) {
            if (AskInterrupt())
                stall = 4;
            const int32_t c = s.goal[size_t(plRand() % goalCount + 1)];
            CompEntry& e = s.table[size_t(c)];
            if (e.cluster == -1)
                continue;
            int64_t d1 = 0, d2 = 0, d3 = 0;
            bool swapped = false;
            int32_t c2 = 0, ox = e.x, oy = e.y, ox2 = 0, oy2 = 0;
            // Swaps are tried only late in phase one, at temperatures below 10, and then for about
            // one move in ten (3276 of 32768).
            if (!annealRun.selectedMode && phase == 1 && annealRun.temperature < 10 && plRand() < 3276) {
                // The partner stands where the part's connections draw it, when a part stands
                // there: on a large board a partner drawn from anywhere is nearly always refused.
                int32_t tx, ty;
                centroidCompPosition(c, tx, ty);
                c2 = overlapCellPick(tx, ty, plRand());
                if (c2 == 0)
                    c2 = s.goal[size_t(plRand() % goalCount + 1)];
                if (c2 == c || s.table[size_t(c2)].cluster == -1)
                    continue;
                // Overlap and group scores have to be read before either part moves; the change is
                // worked out from them after the swap.
                const int64_t overlapBefore = (ScoreCompOverlap(c) + ScoreCompOverlap(c2)) / div;
                const int64_t groupBefore = (groupScore(c) + groupScore(c2)) / div;
                CompEntry& e2 = s.table[size_t(c2)];
                ox2 = e2.x, oy2 = e2.y;
                moveCompTo(c, ox2, oy2, ox, oy);
                moveCompTo(c2, ox, oy, ox2, oy2);
                // An illegal swap is taken back before any net is scored, so only the positions
                // need undoing, and it does not count as tried.
                if (!compPositionLegal(c) || !compPositionLegal(c2)) {
                    moveCompTo(c, ox, oy, ox2, oy2);
                    moveCompTo(c2, ox2, oy2, ox, oy);
                    continue;
                }
                swapScoreDelta(div, c, c2, d1, d2, d3);
                d2 -= overlapBefore, d3 -= groupBefore;
                swapped = true;
            } else {
                // d2 and d3 first hold the scores at the old place and become differences once the
                // part has moved.
                d2 = ScoreCompOverlap(c) / div;
                d3 = groupScore(c) / div;
                int32_t x, y;
                // In the first phase every other move aims at the centre of the part's
                // connections, within a quarter of the window: the parts are drawn to their nets
                // much sooner than by moves to random places alone.
                if (phase == 1 && plRand() < 16384)
                    centroidCompPosition(c, x, y);
                else
                    randomCompPosition(c, x, y, phase == 2);
                moveCompTo(c, x, y, ox, oy);
                if (!compPositionLegal(c)) {
                    moveCompTo(c, ox, oy, x, y);
                    continue;
                }
                d1 = moveScoreDelta(c, div);
                d2 = ScoreCompOverlap(c) / div - d2;
                d3 = groupScore(c) / div - d3;
                // Phase two weighs overlap a hundred times, here and in the totals, so both stay
                // on one scale.
                if (phase == 2)
                    d2 *= 100;
            }
            ++tried;
            if (plAccept(d1 + d2 + d3, annealRun.temperature)) {
                ++accepted;
                annealRun.score1 += d1, annealRun.score2 += 2 * d2, annealRun.score3 += d3;
            } else if (swapped) {
                // A refusal has two things to undo: the positions, and the net lengths that the
                // scoring changed. Positions go back first, then the nets.
                moveCompTo(c, ox, oy, ox2, oy2);
                moveCompTo(c2, ox2, oy2, ox, oy);
                restoreTouchedNets();
            } else {
                moveCompTo(c, ox, oy, e.x, e.y);
                restoreCompNets(c);
            }
        }
        // The totals are recounted after each pass, so rounding in the many small differences
        // cannot build up. The recount is unweighted, which is why phase two applies its factor
        // again.
        placeScoreTotals(div, annealRun.score1, annealRun.score2, annealRun.score3);
        if (phase == 2)
            annealRun.score2 *= 100;
        if (phase == 1 && tried > 0) {
            // The factor is 1 at an acceptance share of 44 percent, 0.56 when nothing was accepted
            // and 1.56 when everything was. The window stays between three grid steps and the
            // board's span.
            const double factor = 1 - 0.44 + double(accepted) / double(tried);
            rangeX = std::clamp(rangeX * factor, double(leastX), double(spanX));
            rangeY = std::clamp(rangeY * factor, double(leastY), double(spanY));
            annealRun.rangeX = int32_t(rangeX), annealRun.rangeY = int32_t(rangeY);
        }
        left = std::max(0, left - (phase == 1 && annealRun.temperature == 0 ? 5 : 1));
        if (!annealRun.selectedMode && total > 0)
            UStatusShow(placerFormat(60605, 100 - left * 100 / total));
        // Passes count towards the end only once the temperature is zero. One that lowers the
        // score resets stall, while frozen keeps counting and so bounds the number of passes even
        // if small gains continue.
        if (annealRun.temperature == 0) {
            ++frozen;
            if (before > annealRun.score1 + annealRun.score2 + annealRun.score3)
                stall = 0;
            else
                ++stall;
        }
        if (stall > 3 || frozen > N) {
            if (phase == 1) {
                phase = 2, stall = 0, frozen = 0;
                // The current total is rescaled as well, otherwise the first comparison of phase
                // two would set an unweighted score against a weighted one.
                annealRun.score2 *= 100;
                annealRun.windowX = 3 * s.units.xGrid, annealRun.windowY = 3 * s.units.yGrid;
            } else {
                // The only way out of the loop is through the end of phase two, so PlaceCaps runs
                // once, on settled parts.
                PlaceCaps();
                return 1;
            }
        }
        // While nearly every move is accepted the placement is only being shuffled: such a
        // temperature is halved, and the designer's cooling takes over where the moves begin to
        // be refused.
        const bool shuffling = phase == 1 && tried > 0 && accepted * 100 > tried * 96;
        annealRun.temperature = updateTempComp(shuffling ? 0.5 : coef, annealRun.temperature);
    }
}

void compSwapPass() {}

// Runs a whole placement: load the table, set the start positions, build nets and scores, anneal,
// legalize, write back and report. A null selection places the whole board. The iterations
// argument is the cooling percentage, 0 to 100, while attempts is the number of moves per part in
// a pass.
int PlaceComponents(const uint8_t* selection, int attempts, int iterations, int flags) {
    // Cleared before anything can fail, so that a return of 0 does not leave the previous run's
    // report standing.
    lastReport = PlacementReport{};
    annealRun = AnnealState{};
    annealRun.coolingPercent = int16_t(iterations);
    annealRun.selectedMode = selection != nullptr;
    if (!PlaceInitGrouped(selection, 1))
        return 0;
    PlacerState& s = placer();
    if (!s.clustersBuilt)
        ClustTableInit();
    s.clusterReady = true;
    if (annealRun.selectedMode)
        initSelectPlace();
    else
        initCompPlace();
    if (flags & 0x4)
        s.flags |= PlacerFlagBoxLength;
    InitNetNode();
    // Global placement is for whole-board runs only. It comes before InitScore, so the scores and
    // indexes start from its result.
    const bool global = !annealRun.selectedMode && globalPlace();
    InitScore();
    // A selection starts nearly cold, so its parts shift from where they stand instead of being
    // thrown about.
    if (annealRun.selectedMode)
        annealRun.temperature = 10;
    if (global) {
        const AnnealStart start = globalAnnealStart();
        annealRun.startRangeX = start.rangeX, annealRun.startRangeY = start.rangeY;
        // After a global placement the temperature may only be lowered; the full starting heat
        // would undo its arrangement.
        annealRun.temperature = std::min(annealRun.temperature, start.temperature);
    }
    SimAnnComp(attempts);
    // Releases the annealed parts from their clusters before legalizing. Parts with cluster -1,
    // and in a selection run those not selected, keep their value.
    for (int32_t k = 1; k <= s.compCount; ++k) {
        CompEntry& e = s.table[size_t(k)];
        if (e.exists && e.cluster != -1 && (!annealRun.selectedMode || s.selection[size_t(k)]))
            e.cluster = 0;
    }
    std::vector<Unplaced> left = legalizeTable();
    PutCompInform(0);
    // Checked again after the table is written back; parts found unsettled only then join the
    // others left over.
    for (const Unplaced& u : unsettledOnceWritten(left))
        left.push_back(u);
    lastReport.notPlaced = setAsideUnplaced(left);
    // notPlacedText pairs names and reasons by index, so the reasons must follow the same order as
    // the names.
    for (const Unplaced& u : left)
        lastReport.why.push_back(u.why);
    // Slot 0 is taken off again: 11 slots with 2 parts left over report 8 placed. The goal list is
    // read here, before PlaceClose ends the run.
    lastReport.placed = int(s.goal.size()) - 1 - int(left.size());
    s.flags &= uint16_t(~PlacerFlagBoxLength);
    PlaceClose();
    return 1;
}

} // namespace pcb::placement
