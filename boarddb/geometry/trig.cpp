// Integer-angle trigonometry: arc minutes, 21600 per turn, table-driven and exact at the
// multiples of 45 degrees so that quarter turns never drift.
#include "boarddb/geometry.h"

#include <cmath>

namespace {

constexpr int32_t kTurn = 21600;
constexpr int32_t kQuarter = 5400;
constexpr double kHalfRoot = 0.70710678;

// One entry per whole degree, both ends included, because interpolation above 89 degrees also
// reads entry 90.
double sineTable[91];
double cosineTable[91];
bool tablesBuilt = false;

void DbSinTableInit() {
    if (tablesBuilt)
        return;
    // The ends are set directly, since a sum of 90 rounded steps would not give exactly 0 and 1.
    sineTable[0] = 0;
    sineTable[90] = 1;
    cosineTable[0] = 1;
    cosineTable[90] = 0;
    double radians = 0;
    for (int d = 1; d <= 89; ++d) {
        radians += 0.017453292519943295;
        sineTable[d] = std::sin(radians);
        cosineTable[d] = std::cos(radians);
    }
    tablesBuilt = true;
}

struct Exact {
    int32_t angle;
    double sine, cosine;
};
constexpr Exact kExact[] = {
    {0, 0, 1},      {2700, kHalfRoot, kHalfRoot},    {5400, 1, 0},   {8100, kHalfRoot, -kHalfRoot},
    {10800, 0, -1}, {13500, -kHalfRoot, -kHalfRoot}, {16200, -1, 0}, {18900, -kHalfRoot, kHalfRoot}};

// Expects an angle already reduced to 0 up to but not including 21600, as a full turn has no
// entry. Null sends the caller on to interpolate.
const Exact* exactAt(double a) {
    for (const Exact& e : kExact)
        if (a == e.angle)
            return &e;
    return nullptr;
}

// Interpolates the table between whole degrees; `sine` picks the table and the sign rule.
double interpolate(double a, bool sine) {
    DbSinTableInit();
    // Multiples of 5400 must be caught by exactAt beforehand: 5400 itself would fall into quadrant
    // 0 with a remainder of 0 and yield sine 0.
    const int quadrant = a <= 5400 ? 0 : a <= 10800 ? 1 : a <= 16200 ? 2 : 3;
    double r = std::fmod(a, kQuarter);
    // The tables cover one quarter only, so the second and fourth quadrants read them mirrored:
    // 8130 leaves 2730, which becomes 2670, or 44.5 degrees.
    if (quadrant == 1 || quadrant == 3)
        r = kQuarter - r;
    // The minutes past the whole degree weight its two neighbours: at 90 minutes d is 1 and m is
    // 30, giving the mean of entries 1 and 2.
    const double m = std::fmod(r, 60);
    const int d = static_cast<int>(r / 60);
    const double* table = sine ? sineTable : cosineTable;
    const double value = m == 0 ? table[d] : ((60 - m) * table[d] + m * table[d + 1]) / 60;
    const bool negate = sine ? (quadrant == 2 || quadrant == 3) : (quadrant == 1 || quadrant == 2);
    return negate ? -value : value;
}

double integerTrig(int32_t angle, bool sine) {
    int32_t a = static_cast<int16_t>(angle);
    while (a < 0)
        a += kTurn;
    while (a > kTurn)
        a -= kTurn;
    // The loop above stops at a full turn as well as below it, so 21600 is folded to 0 here for
    // exactAt to find it.
    if (a == kTurn)
        a = 0;
    if (const Exact* e = exactAt(a))
        return sine ? e->sine : e->cosine;
    // Away from the exact angles the integer and the double forms agree at whole minutes.
    return interpolate(a, sine);
}

double doubleTrig(double a, bool sine) {
    while (a < 0)
        a += kTurn;
    // Must follow the loop for negatives: a tiny negative angle plus a turn can round to exactly
    // 21600, which this brings back to 0.
    while (a >= kTurn)
        a -= kTurn;
    if (const Exact* e = exactAt(a))
        return sine ? e->sine : e->cosine;
    return interpolate(a, sine);
}

// Symmetric about zero: 2.5 becomes 3 and -2.5 becomes -3, so opposite points stay opposite after
// a rotation.
int32_t roundHalfAway(double v) {
    return static_cast<int32_t>(v >= 0 ? v + 0.5 : v - 0.5);
}

// Turns counter-clockwise by q quarters without any rounding: for q = 1 the point (3, 1) becomes
// (-1, 3). A q of 0 leaves the point alone.
void quarterTurn(int32_t* x, int32_t* y, int q) {
    const int32_t ox = *x, oy = *y;
    switch (q) {
    case 1:
        *x = -oy, *y = ox;
        break;
    case 2:
        *x = -ox, *y = -oy;
        break;
    case 3:
        *x = oy, *y = -ox;
        break;
    default:
        break;
    }
}

} // namespace

double DbSin(int32_t angle) {
    return integerTrig(angle, true);
}
double DbCos(int32_t angle) {
    return integerTrig(angle, false);
}
double dDbSin(double angle) {
    return doubleTrig(angle, true);
}
double dDbCos(double angle) {
    return doubleTrig(angle, false);
}

// Axes and diagonals are settled before atan2, so they give exact multiples of 2700; a zero vector
// gives 0.
int16_t DbCalcAngle(int32_t dx, int32_t dy) {
    if (dy == 0 && dx >= 0)
        return 0;
    if (dx == 0 && dy > 0)
        return 5400;
    if (dy == 0 && dx < 0)
        return 10800;
    if (dx == 0 && dy < 0)
        return 16200;
    if (dx == dy)
        return dx > 0 ? 2700 : 13500;
    // Widened to 64 bits because the lowest 32-bit value has no 32-bit negation.
    if (static_cast<int64_t>(dy) == -static_cast<int64_t>(dx))
        return dx > 0 ? 18900 : 8100;
    // The cast drops the fraction toward zero before the turn is added: (2, 1) gives 1593, and (2,
    // -1) gives -1593 and then 20007.
    int32_t a = static_cast<int32_t>(std::atan2(dy, dx) / 6.283185307179586 * 360 * 60);
    if (a < 0)
        a += kTurn;
    return static_cast<int16_t>(a);
}

void ArcRotate(int32_t* x, int32_t* y, int16_t angle) {
    int32_t a = angle;
    if (a % kQuarter == 0) {
        // Made non-negative first, because a negative remainder would match no case of
        // quarterTurn: -5400 becomes 16200, three quarters.
        while (a < 0)
            a += kTurn;
        quarterTurn(x, y, (a / kQuarter) % 4);
        return;
    }
    const double c = DbCos(a), s = DbSin(a);
    const double ox = *x, oy = *y;
    *x = roundHalfAway(ox * c - oy * s);
    *y = roundHalfAway(ox * s + oy * c);
}

// Takes fractional minutes, with the same exact path for quarter turns. On the other path a
// fraction is cut toward zero, where ArcRotate rounds: 2.7 ends as 2 here and as 3 there.
void ArcRotateDbl(int32_t* x, int32_t* y, double angle) {
    if (std::fmod(angle, kQuarter) == 0) {
        while (angle < 0)
            angle += kTurn;
        quarterTurn(x, y, (static_cast<int32_t>(angle) / kQuarter) % 4);
        return;
    }
    const double c = dDbCos(angle), s = dDbSin(angle);
    const double ox = *x, oy = *y;
    *x = static_cast<int32_t>(ox * c - oy * s);
    *y = static_cast<int32_t>(ox * s + oy * c);
}

// Finds the smallest number of chords per quarter circle whose distance from the arc stays within
// the tolerance. Half a chord spans 2700 / n minutes, and the test compares its cosine with 1 -
// tolerance / radius. For radius 1000 and tolerance 100 the limit is 0.9: one chord gives 0.707,
// two give 0.924, so the result is 2. The search ends at 91 at the latest.
int32_t ArcSegsPerQuarter(int32_t radius, int32_t tolerance) {
    static int32_t lastRadius = 0, lastTolerance = 0, lastResult = 1;
    if (radius == lastRadius && tolerance == lastTolerance)
        return lastResult;
    // Also keeps a zero radius with a tolerance of 0 or more away from the division below. The
    // remembered result is left untouched.
    if (tolerance >= radius)
        return 1;
    lastRadius = radius;
    lastTolerance = tolerance;
    const double limit = 1.0 - static_cast<double>(tolerance) / radius;
    int32_t n = 1;
    while (n <= 90 && DbCos(2700 / n) < limit)
        ++n;
    lastResult = n;
    return n;
}
