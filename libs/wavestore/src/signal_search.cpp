/*
 * Finds points on a signal, such as level crossings, extremes, peaks, steep edges or the value at
 * a given x, with a choice of window, start and direction. search() settles the criteria into a
 * SearchPass, picks the starting sample and calls the method for the requested kind. A find yields
 * a point and a sample index, and the next repetition starts at that index. The index may lie
 * outside the samples, so the search loops test it before they read a sample.
 */
#include "wavestore/sim_signal.h"

#include "wavestore/signal_data.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace wavestore {

namespace {

constexpr std::uint32_t kMaxCount = 1000;
constexpr std::uint32_t kMaxRepetitions = 10000;

SimPoint sampleAt(const std::vector<double>& x, const std::vector<double>& y, std::int64_t i) {
    return {x[static_cast<std::size_t>(i)], y[static_cast<std::size_t>(i)]};
}

// 1 for a rising segment, 2 otherwise (a flat one included).
int slopeDirection(double slope) {
    return slope > 0 ? 1 : 2;
}

} // namespace

// Returns 0 when at least one repetition found a point, with the last find in result. For complex
// data the y values are magnitudes, so window, level and slope refer to those: 3 + 4i counts as 5.
std::uint32_t SimSignal::search(const SearchCriteria& criteria, SimPoint& result, SimPoint& next) {
    message_.clear();
    const std::vector<double>& x = xData();
    const std::vector<double>& rawY = yData();
    const std::vector<double>& imaginary = iYData();
    std::vector<double> magnitudes;
    const std::vector<double>* y = &rawY;
    if (complex_ && !imaginary.empty()) {
        try {
            magnitudes.resize(rawY.size());
        } catch (const std::bad_alloc&) {
            return kSignalMemory;
        }
        for (std::size_t i = 0; i < rawY.size(); ++i) {
            double im = i < imaginary.size() ? imaginary[i] : 0.0;
            magnitudes[i] = std::sqrt(rawY[i] * rawY[i] + im * im);
        }
        y = &magnitudes;
    }
    // Only samples that have both coordinates take part.
    const std::int64_t n = static_cast<std::int64_t>(std::min(x.size(), y->size()));
    if (n == 0)
        return kSignalEmpty;

    SimRectangle window = criteria.range;
    if (window.x1 > window.x2)
        std::swap(window.x1, window.x2);
    if (window.y1 > window.y2)
        std::swap(window.y1, window.y2);
    const double xMin = minXVal(), xMax = maxXVal();
    if (window.x1 <= -kUnbounded || window.x1 < xMin)
        window.x1 = xMin;
    if (window.x2 >= kUnbounded || window.x2 > xMax)
        window.x2 = xMax;
    // Clamping moves just the edges that stick out, so a window beside the signal ends up crossed:
    // 5 to 8 on a signal from 0 to 3 becomes 5 to 3, and 5 > 3 is refused.
    if (window.x1 > xMax || window.x2 < xMin)
        return kSignalBadXRange;
    getData();
    message_.clear();
    const double yMin = minval(), yMax = maxval();
    if (window.y1 <= -kUnbounded || window.y1 < yMin)
        window.y1 = yMin;
    if (window.y2 >= kUnbounded || window.y2 > yMax)
        window.y2 = yMax;
    if (window.y1 > yMax || window.y2 < yMin)
        return kSignalBadYRange;

    double startX = criteria.startX;
    if (startX <= -kUnbounded)
        startX = window.x1;
    else if (startX >= kUnbounded)
        startX = window.x2;
    if (criteria.forward && startX < window.x1)
        startX = window.x1;
    if (!criteria.forward && startX > window.x2)
        startX = window.x2;

    SearchCriteria settled = criteria;
    const std::uint32_t samples = static_cast<std::uint32_t>(std::min<std::int64_t>(n, 0xFFFFFFFF));
    if (settled.count == 0)
        settled.count = 1;
    // Limits the count to the samples there are and to kMaxCount: 5000 becomes 200 with 200
    // samples and 1000 with 3000.
    if (settled.count > kMaxCount || settled.count > samples)
        settled.count = std::min(samples, kMaxCount);
    if (settled.repetitions == 0)
        settled.repetitions = 1;
    if (settled.repetitions > kMaxRepetitions || settled.repetitions > samples)
        settled.repetitions = std::min(samples, kMaxRepetitions);
    const std::int32_t kind = settled.kind;
    // A level search told to confirm with no samples finds nothing, as its own rule says; the
    // other kinds take a count of 0 as 1.
    if (kind == SearchCriteria::eLevelCrossing && criteria.count == 0)
        settled.count = 0;
    // The methods for these kinds take no start sample, so a repetition would give the same point
    // again.
    if (kind == SearchCriteria::eMaximum || kind == SearchCriteria::eMinimum ||
        kind == SearchCriteria::ePointAtX)
        settled.repetitions = 1;
    if (kind == 0)
        return kSignalNoCondition;
    if (kind < SearchCriteria::eLevelCrossing || kind > SearchCriteria::ePointAtX)
        return kSignalBadCondition;

    // The sample the search starts from, or the pair of samples the start lies between.
    std::int64_t s = 0;
    bool interpolated = false;
    if (kind != SearchCriteria::eMaximum && kind != SearchCriteria::eMinimum) {
        bool found = false;
        for (std::int64_t i = 0; i < n && !found; ++i) {
            const double xi = x[static_cast<std::size_t>(i)];
            if (almostEqual(xi, startX)) {
                s = i;
                found = true;
                break;
            }
            if (i + 1 >= n)
                break;
            const double xNext = x[static_cast<std::size_t>(i + 1)];
            const bool falling = xi > startX && startX > xNext;
            const bool rising = xi < startX && startX < xNext;
            // The x values may run either way. A rising pair whose later sample practically equals
            // the start is left to the next round, which takes that sample as an exact hit.
            if (almostEqual(xNext, startX) ? falling : (rising || falling)) {
                // Which neighbour to take depends on how the method reads s. With a forward start
                // at 2.5 between samples 4 (x = 2) and 5 (x = 3), a level search takes 4, so that
                // the segment holding the start is tested, and a peak search takes 5, the first
                // sample past the start. Backwards the roles swap.
                const bool takeLater =
                    criteria.forward
                        ? (kind == SearchCriteria::ePeak || kind == SearchCriteria::eTrough ||
                           kind == SearchCriteria::eSlope)
                        : (kind == SearchCriteria::eLevelCrossing || kind == SearchCriteria::eNextPoint ||
                           kind == SearchCriteria::ePointAtX);
                s = takeLater ? i + 1 : i;
                interpolated = true;
                found = true;
            }
        }
        if (!found)
            return kSignalNoStart;
    }

    const SearchPass pass{x, *y, n, window, settled, criteria.forward ? 1 : -1};
    std::int64_t r = 0;
    for (std::uint32_t repetition = 0; repetition < settled.repetitions; ++repetition) {
        SimPoint point;
        std::int64_t index = 0;
        std::uint32_t code = 0;
        switch (kind) {
        case SearchCriteria::eLevelCrossing:
            code = levelCrossing(pass, s, point, index);
            break;
        case SearchCriteria::eMaximum:
        case SearchCriteria::eMinimum:
            code = minMax(pass, point, index);
            break;
        case SearchCriteria::ePeak:
        case SearchCriteria::eTrough:
            code = peakTrough(pass, s, r, point, index);
            break;
        case SearchCriteria::eNextPoint:
            code = nextPoint(pass, s, point, index);
            break;
        case SearchCriteria::eSlope:
            code = slope(pass, s, point, index);
            break;
        default:
            code = pointAtXValue(pass, point, index);
            break;
        }
        // Running out of finds after the first is no error: asking for the fifth crossing where
        // there are three returns 0 with the third in result.
        if (code != 0)
            return repetition == 0 ? code : 0;
        result = point;
        r = index;
        s = r;
        if (r < 0 || r >= n)
            next = result;
        else if (!interpolated)
            next = sampleAt(x, *y, r);
        else if (r > 0)
            next = SimPoint(x[static_cast<std::size_t>(r - 1)] + 1e-30,
                            (*y)[static_cast<std::size_t>(r - 1)] + 1e-30);
        else
            next = sampleAt(x, *y, 0);
    }
    return 0;
}

// Takes the first segment that touches or crosses the level inside the window and is confirmed by
// the samples after it. The direction is judged along the search, from p to q, so in a backward
// search a positive crossing rises towards smaller indexes.
std::uint32_t SimSignal::levelCrossing(const SearchPass& pass, std::int64_t s, SimPoint& result,
                                       std::int64_t& r) {
    const double level = pass.criteria.value;
    const std::int64_t c = pass.criteria.count, step = pass.step, n = pass.n;
    const auto sign = pass.criteria.sign;
    if (level < pass.window.y1 || level > pass.window.y2)
        return kSignalLevelOutside;
    if (c == 0)
        return kSignalLevelNotFound;
    for (std::int64_t i = s; i >= 0 && i < n && (step > 0 ? i < n - c : i >= c); i += step) {
        const SimPoint p = sampleAt(pass.x, pass.y, i), q = sampleAt(pass.x, pass.y, i + step);
        if ((strictlyGreater(p.y, level) && strictlyGreater(q.y, level)) ||
            (strictlyLess(p.y, level) && strictlyLess(q.y, level)))
            continue;
        if ((sign == SearchCriteria::ePositive && strictlyGreater(p.y, level)) ||
            (sign == SearchCriteria::eNegative && strictlyLess(p.y, level)))
            continue;
        SimLine clipped;
        if (!SimLine(p, q).clipToBox(pass.window, clipped))
            continue;
        // Confirmation starts at q, or one sample later when q sits on the level. With a count of
        // 3 and j = 5, samples 5 and 6 are tested and r becomes 5 + 2 = 7, where the next
        // repetition begins.
        const std::int64_t j = almostEqual(q.y, level) ? i + 2 * step : i + step;
        bool confirmed = true;
        for (std::int64_t k = 0; k < c - 1 && confirmed; ++k) {
            const std::int64_t at = j + k * step;
            if (at < 0 || at >= n) {
                confirmed = false;
                break;
            }
            const double v = pass.y[static_cast<std::size_t>(at)];
            if ((sign == SearchCriteria::ePositive && strictlyLess(v, level)) ||
                (sign == SearchCriteria::eNegative && strictlyGreater(v, level)))
                confirmed = false;
        }
        if (!confirmed)
            continue;
        if (almostEqual(clipped.y1, clipped.y2)) {
            // A flat segment at the level has no slope to interpolate on (that gave x = NaN): the
            // signal reaches the level where the segment begins in the search direction.
            const double nearP =
                std::abs(clipped.x1 - p.x) <= std::abs(clipped.x2 - p.x) ? clipped.x1 : clipped.x2;
            result = SimPoint(nearP, level);
        } else {
            result = clipped.pointAtY(level);
        }
        r = j + (c - 1) * step;
        return 0;
    }
    return kSignalLevelNotFound;
}

// Walks the whole signal whatever the start and direction. The ends of the clipped segments are
// compared, not the samples, so an extreme may lie on the window's edge between two samples. Of
// equal extremes the first met wins, and if no segment meets the window, sample 0 is the result.
std::uint32_t SimSignal::minMax(const SearchPass& pass, SimPoint& result, std::int64_t& r) {
    const bool maximum = pass.criteria.kind == SearchCriteria::eMaximum;
    SimPoint best = sampleAt(pass.x, pass.y, 0);
    std::int64_t bestIndex = 0;
    bool met = false;
    for (std::int64_t i = 1; i < pass.n; ++i) {
        SimLine clipped;
        if (!SimLine(sampleAt(pass.x, pass.y, i - 1), sampleAt(pass.x, pass.y, i))
                 .clipToBox(pass.window, clipped))
            continue;
        if (!met) {
            best = SimPoint(clipped.x1, clipped.y1);
            bestIndex = i;
            met = true;
        }
        for (const SimPoint& end : {SimPoint(clipped.x1, clipped.y1), SimPoint(clipped.x2, clipped.y2)}) {
            if (maximum ? strictlyGreater(end.y, best.y) : strictlyLess(end.y, best.y)) {
                best = end;
                bestIndex = i;
            }
        }
    }
    result = best;
    r = bestIndex;
    return 0;
}

// Accepts sample i when c levels on both sides lie below it, or above it for a trough. A level is
// a step outwards that skips samples equal to v, so a plateau counts as one: in 1 3 5 5 2 with a
// count of 1, i = 2 has 3 on its left and, past the second 5, 2 on its right.
std::uint32_t SimSignal::peakTrough(const SearchPass& pass, std::int64_t s, std::int64_t previous,
                                    SimPoint& result, std::int64_t& r) {
    const bool peak = pass.criteria.kind == SearchCriteria::ePeak;
    const std::int64_t c = pass.criteria.count, n = pass.n, step = pass.step;
    const bool forward = step > 0;
    // Keeps c samples free on both sides: with 10 samples and a count of 2 the centre runs from 2
    // to 7.
    if (forward) {
        if (s >= n - c)
            return kSignalConsecutivePoints;
        s = std::max(s, c);
    } else {
        if (s < c)
            return kSignalConsecutivePoints;
        if (s >= n - c)
            s = n - c - 1;
    }
    const auto& y = pass.y;
    auto at = [&](std::int64_t i) { return y[static_cast<std::size_t>(i)]; };
    for (std::int64_t i = s; i >= c && i < n - c;) {
        if (!pass.window.inRectangle(sampleAt(pass.x, y, i))) {
            i += step;
            continue;
        }
        const double v = at(i);
        std::int64_t left = i, right = i;
        bool outOfSamples = false, levelFailed = false;
        for (std::int64_t level = 0; level < c; ++level) {
            --left;
            ++right;
            if (left < 0 || right > n - 1) {
                outOfSamples = true;
                break;
            }
            while (left > 0 && almostEqual(at(left), v))
                --left;
            while (right < n - 1 && almostEqual(at(right), v))
                ++right;
            const bool stands = peak ? (at(left) < v && at(right) < v) : (at(left) > v && at(right) > v);
            if (!stands) {
                levelFailed = true;
                break;
            }
        }
        if (outOfSamples) {
            i += step;
            continue;
        }
        if (levelFailed) {
            // The samples jumped over cannot qualify: they equal v, or they have v within their
            // own c levels. right and left lie beyond i, so the loop moves on.
            i = forward ? right : left;
            continue;
        }
        if (i == s && previous == 0) {
            // The start itself is not a find of the first search.
            i = c == 0 ? i + step : (forward ? right : left);
            continue;
        }
        result = sampleAt(pass.x, y, i);
        r = forward ? right : left;
        return 0;
    }
    return kSignalNoPeak;
}

// Stays on the end sample instead of failing: from index 3 of five samples, forward repetitions
// give 4 and then 4 again.
std::uint32_t SimSignal::nextPoint(const SearchPass& pass, std::int64_t s, SimPoint& result,
                                   std::int64_t& r) {
    std::int64_t i = pass.step > 0 ? (s < pass.n - 1 ? s + 1 : s) : (s > 0 ? s - 1 : s);
    i = std::clamp<std::int64_t>(i, 0, pass.n - 1);
    result = sampleAt(pass.x, pass.y, i);
    r = i;
    return 0;
}

// Reports the middle of the steepest segment of an edge, once the edge has ended. h, d and best
// hold the slope, direction and segment to beat. With y = 0 1 4 5 5 at x = 0 to 4, a count of 1
// and both directions allowed, a forward search from sample 0 keeps the segment from 1 to 4, sees
// the flat one end the edge and returns (1.5, 2.5) with r = 3.
std::uint32_t SimSignal::slope(const SearchPass& pass, std::int64_t s, SimPoint& result, std::int64_t& r) {
    const std::int64_t c = pass.criteria.count, n = pass.n, step = pass.step;
    const int sign = pass.criteria.sign;
    // The slope comes out the same whichever end is first, so rising means rising along x in a
    // backward search too.
    auto segment = [&](std::int64_t from, std::int64_t to) {
        return SimLine(sampleAt(pass.x, pass.y, from), sampleAt(pass.x, pass.y, to));
    };
    int d = sign;
    double h = 0.0;
    SimLine best;
    bool find = false;
    std::int64_t i = s + step;
    // An edge already running at the start sets the slope to beat without being a find, since find
    // stays false: it is reported if a steeper segment follows.
    if (s > 0 && s < n - 1) {
        const SimLine arriving = segment(s - step, s);
        const double a = arriving.slope();
        if (a == 0.0 || sign == SearchCriteria::eBoth || slopeDirection(a) == sign) {
            best = arriving;
            h = a;
            d = a == 0.0 ? sign : slopeDirection(a);
        } else {
            i = s;
        }
    }
    for (; i >= 0 && i < n; i += step) {
        const std::int64_t previous = i - step;
        if (previous < 0 || previous >= n || !pass.window.inRectangle(sampleAt(pass.x, pass.y, i)))
            continue;
        const SimLine current = segment(previous, i);
        const double j = current.slope();
        const int k = slopeDirection(j);
        if (std::fabs(j) > std::fabs(h) && (d == SearchCriteria::eBoth || k == d)) {
            best = current;
            find = true;
            d = k;
            h = j;
        } else if (j != 0.0 && k == d) {
        } else if (!find) {
            h = 0.0;
            d = sign;
        } else {
            // The edge has gone flat or turned. The c - 1 chords from here to the samples ahead
            // have to confirm that; one that still slopes in direction d means a mere dent.
            bool withdrawn = false, missing = false;
            for (std::int64_t chord = 1; chord < c; ++chord) {
                const std::int64_t to = i + chord * step;
                if (to < 0 || to >= n) {
                    missing = true;
                    break;
                }
                if (slopeDirection(segment(i, to).slope()) == d) {
                    withdrawn = true;
                    break;
                }
            }
            if (missing)
                continue;
            if (withdrawn) {
                // The edge goes on after a dent: look at the segment ending here again.
                find = false;
                d = sign;
                h = 0.0;
                // Cancels the loop's own step. With find cleared, the second look at this segment
                // cannot reach this branch again, so the loop moves on.
                i -= step;
                continue;
            }
            result = best.midPoint();
            r = i - step;
            return 0;
        }
    }
    // The samples ran out with the edge still going. A count of 1 asks for no confirmation, so the
    // edge is accepted.
    if (find && c <= 1) {
        result = best.midPoint();
        r = std::clamp<std::int64_t>(i - step, 0, n - 1);
        return 0;
    }
    return kSignalNoSlope;
}

std::uint32_t SimSignal::pointAtXValue(const SearchPass& pass, SimPoint& result, std::int64_t& r) {
    const double v = pass.criteria.value;
    const auto& x = pass.x;
    const double first = x.front(), last = x[static_cast<std::size_t>(pass.n - 1)];
    // Out of range means below both ends or above both ends, which works for x running up or down.
    if (((v < first && v < last) || (v > first && v > last)) && !almostEqual(v, first) &&
        !almostEqual(v, last))
        return kSignalXOutsideRange;
    for (std::int64_t i = 0; i < pass.n; ++i) {
        const double xi = x[static_cast<std::size_t>(i)];
        if (almostEqual(xi, v)) {
            result = sampleAt(x, pass.y, i);
            r = i + 1;
            return 0;
        }
        if (i + 1 < pass.n) {
            const double xNext = x[static_cast<std::size_t>(i + 1)];
            if ((xi < v && v < xNext) || (xi > v && v > xNext)) {
                // Interpolates linearly: between (2, 10) and (3, 20) the value at 2.5 is 10 * 0.5
                // + 10 = 15.
                result = SimLine(sampleAt(x, pass.y, i), sampleAt(x, pass.y, i + 1)).pointAtX(v);
                r = i + 1;
                return 0;
            }
        }
    }
    return kSignalXNotFound;
}

} // namespace wavestore
