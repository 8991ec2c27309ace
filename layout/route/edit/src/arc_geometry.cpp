// The shapes of the corner move's arcs: the turn at a corner, the tangent arc that replaces it,
// a point on an arc's circle and the angle at an arc's end.
#include "pcb/route/edit/corner_move.h"

#include "route_tool_internal.h"

#include "boarddb/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace pcb {

using namespace rtool;

namespace {

enum Dir { Vertical, Horizontal, DiagUp, DiagDown, Other };

Dir dirOf(int64_t dx, int64_t dy) {
    if (dx == 0 && dy == 0)
        return Other;
    if (dx == 0)
        return Vertical;
    if (dy == 0)
        return Horizontal;
    if (dx == dy)
        return DiagUp;
    if (dx == -dy)
        return DiagDown;
    return Other;
}

int sgn(int64_t v) {
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

} // namespace

int arcTurnClass(const uint8_t* c, int k) {
    if (k < 1 || k + 1 >= ncorners(c))
        return -1;
    const Dir a = dirOf(int64_t(X(c, k)) - X(c, k - 1), int64_t(Y(c, k)) - Y(c, k - 1));
    const Dir b = dirOf(int64_t(X(c, k + 1)) - X(c, k), int64_t(Y(c, k + 1)) - Y(c, k));
    if (a == Other || b == Other || a == b)
        return -1;
    if ((a == Horizontal && b == Vertical) || (a == Vertical && b == Horizontal))
        return 1;
    return 0;
}

int calcArcCoord(const uint8_t* c, int k, ArcCorners* out) {
    if (arcTurnClass(c, k) < 0)
        return 0;
    const int64_t px = X(c, k), py = Y(c, k);
    const int64_t ax = X(c, k - 1) - px, ay = Y(c, k - 1) - py; // towards the corner before
    const int64_t bx = X(c, k + 1) - px, by = Y(c, k + 1) - py; // towards the corner after
    const bool aDiag = ax != 0 && ay != 0, bDiag = bx != 0 && by != 0;
    // The tangent points lie the same distance t from the corner, half the shorter segment.
    const double la = std::hypot(double(ax), double(ay)), lb = std::hypot(double(bx), double(by));
    const double t = std::min(la, lb) / 2;
    // A step of length t along an axis or a diagonal, in whole base units; with a diagonal on
    // either side the axis step is the diagonal's own length, so that both ends lie equally far
    // from the corner.
    const int64_t u = int64_t(t / std::numbers::sqrt2);
    const int64_t axisStep = aDiag || bDiag ? std::llround(double(u) * std::numbers::sqrt2) : int64_t(t);
    auto step = [&](int64_t dx, int64_t dy, bool diag, int64_t& sx, int64_t& sy) {
        const int64_t m = diag ? u : axisStep;
        sx = sgn(dx) * m, sy = sgn(dy) * m;
    };
    int64_t sx = 0, sy = 0, ex = 0, ey = 0;
    step(ax, ay, aDiag, sx, sy);
    step(bx, by, bDiag, ex, ey);
    if ((sx == 0 && sy == 0) || (ex == 0 && ey == 0))
        return 0;
    // The centre where the normals at the two tangent points meet: start + s * na = end + r * nb.
    const double nax = -double(ay), nay = double(ax), nbx = -double(by), nby = double(bx);
    const double det = nax * (-nby) - nay * (-nbx);
    if (std::abs(det) < 1e-9)
        return 0;
    const double rx = double(ex - sx), ry = double(ey - sy);
    const double s = (rx * (-nby) - ry * (-nbx)) / det;
    const double cx = double(sx) + s * nax, cy = double(sy) + s * nay;
    out->startX = int32_t(px + sx), out->startY = int32_t(py + sy);
    out->endX = int32_t(px + ex), out->endY = int32_t(py + ey);
    out->centreX = int32_t(std::llround(double(px) + cx)), out->centreY = int32_t(std::llround(double(py) + cy));
    trace("calcArcCoord: start %d %d end %d %d centre %d %d", out->startX, out->startY, out->endX, out->endY,
          out->centreX, out->centreY);
    return 1;
}

bool onArcCircle(const uint8_t* c, int k, int32_t x, int32_t y) {
    const int centre = arcAt(c, k + 1) ? k + 1 : k - 1;
    if (centre < 0 || centre >= ncorners(c) || k < 0 || k >= ncorners(c))
        return false;
    const double r = std::hypot(double(X(c, k)) - X(c, centre), double(Y(c, k)) - Y(c, centre));
    const double d = std::hypot(double(x) - X(c, centre), double(y) - Y(c, centre));
    // Distances compared, not their squares: a tolerance in base units means the same on a
    // small arc and a large one.
    return std::abs(d - r) < 3.0 * std::max(baseGrid(), int32_t(1));
}

bool arcEndAngleOk(const uint8_t* c, int k) {
    const int n = ncorners(c);
    if (k < 0 || k + 1 >= n)
        return false;
    if (k + 2 >= n)
        return true; // the arc ends the connection
    const int a1 = DbCalcAngle(X(c, k) - X(c, k + 1), Y(c, k) - Y(c, k + 1));
    const int a2 = DbCalcAngle(X(c, k + 2) - X(c, k + 1), Y(c, k + 2) - Y(c, k + 1));
    // The angle between the two directions, whichever way round the full turn lies.
    int d = std::abs(a2 - a1) % 21600;
    if (d > 10800)
        d = 21600 - d;
    d /= 60;
    return d >= 45 && d <= 90;
}

} // namespace pcb
