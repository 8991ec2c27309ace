/*
 * Runs SimSignal::search on signals held in memory and compares the returned code, the result
 * point and in places the next point with known answers. A test builds a Trace, fills a
 * SearchCriteria and searches; code 0 means that a point was found. The first tests use signals
 * small enough to work out by hand. The last one draws random signals and queries, writes them to
 * a text file for a Python script and reads its answers back from one stream, so queries and
 * answers must stay in the same order.
 */
#include "trace_fixture.h"

#include "tsn_test/support.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <sstream>

using namespace wavestore;
using wavestore_test::Trace;

namespace {

// Samples one apart make an expected x equal to the sample's index, and a segment's slope equal to
// the difference of its two y values.
std::vector<double> indexes(std::size_t n) {
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = static_cast<double>(i);
    return x;
}

// Fields other than the kind keep the defaults of SearchCriteria, and the tests lean on them: the
// first peak search, for one, gets its direction, start, count and repetitions that way.
SearchCriteria criteriaOf(std::int32_t kind) {
    SearchCriteria c;
    c.kind = kind;
    return c;
}

} // namespace

TEST(SignalSearch, ThirdRisingCrossingOfACosine) {
    // The sweep covers ten periods, 0 to 20 pi. The cosine rises through zero at 1.5 pi, 3.5 pi
    // and 5.5 pi, so the third rising crossing is at 5.5 pi.
    const double pi = std::numbers::pi;
    const std::size_t n = 1000;
    std::vector<double> x(n), y(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = 20 * pi * static_cast<double>(i) / (n - 1);
        y[i] = std::cos(x[i]);
    }
    Trace t(x, y);
    SearchCriteria c = criteriaOf(SearchCriteria::eLevelCrossing);
    c.value = 0;
    c.sign = SearchCriteria::ePositive;
    c.repetitions = 3;
    SimPoint result, next;
    ASSERT_EQ(t.signal.search(c, result, next), 0u);
    // Samples lie about 0.063 apart and the crossing is taken on the straight segment between two
    // of them, so x is slightly off the true cosine while y sits on the level itself.
    EXPECT_NEAR(result.x, 5.5 * pi, 1e-4);
    EXPECT_NEAR(result.y, 0.0, 1e-12);
    // The next point is the sample that ends the crossing segment.
    auto after = std::upper_bound(x.begin(), x.end(), 5.5 * pi);
    // Exact comparison is right here because the next point is a stored sample and not an
    // interpolated value.
    EXPECT_EQ(next.x, *after);
    EXPECT_EQ(next.y, y[static_cast<std::size_t>(after - x.begin())]);

    c.sign = SearchCriteria::eNegative;
    c.repetitions = 1;
    ASSERT_EQ(t.signal.search(c, result, next), 0u);
    EXPECT_NEAR(result.x, 0.5 * pi, 1e-4) << "the first falling crossing";
    // The sign is judged in the direction of the search. The cosine rises through zero at 19.5 pi,
    // but walked from the right it falls there, so eNegative finds it. In order of x the last
    // falling crossing would be 18.5 pi.
    c.forward = false;
    c.startX = kUnbounded;
    ASSERT_EQ(t.signal.search(c, result, next), 0u);
    EXPECT_NEAR(result.x, 19.5 * pi, 1e-4) << "searching back from the end finds the last one";
}

TEST(SignalSearch, ALevelCrossingOnAFlatSegmentIsAPointOfTheSignal) {
    // y = 0, 1, 1, 0: the level 1 is reached at x = 1 and left at x = 2, with a flat segment
    // between them.
    Trace t(indexes(4), {0, 1, 1, 0});
    struct Case {
        double startX;
        bool forward;
        SearchCriteria::ePositiveNegative sign;
        SimPoint expected;
    };
    // A start that already lies on the level counts as a hit, from either side: forward from 1
    // gives x = 1, backward from 2 gives x = 2. Starting at 0, the level is first reached at the
    // end of the rising segment.
    const Case cases[] = {
        {1, true, SearchCriteria::eBoth, SimPoint(1, 1)},
        {0, true, SearchCriteria::eBoth, SimPoint(1, 1)},
        {2, false, SearchCriteria::eBoth, SimPoint(2, 1)},
    };
    for (const Case& k : cases) {
        SearchCriteria c = criteriaOf(SearchCriteria::eLevelCrossing);
        c.value = 1;
        c.startX = k.startX;
        c.forward = k.forward;
        c.sign = k.sign;
        SimPoint result, next;
        ASSERT_EQ(t.signal.search(c, result, next), 0u) << k.startX << " " << k.forward;
        // Interpolating along the flat segment would divide zero by zero, (1 - 1) / (1 - 1), and
        // give NaN. This check makes that failure show under its own name.
        EXPECT_FALSE(std::isnan(result.x)) << k.startX << " " << k.forward;
        EXPECT_EQ(result, k.expected) << k.startX << " " << k.forward;
    }
}

TEST(SignalSearch, FailureCodes) {
    // The signal zigzags between 0 and 2 over x = 0 to 5, so each segment crosses the levels 1 and
    // 1.5. The level cases below therefore fail because of their window or count, not for lack of
    // a crossing.
    Trace t(indexes(6), {0, 2, 0, 2, 0, 2});
    struct Case {
        const char* name;
        SearchCriteria criteria;
        std::uint32_t expected;
    };
    // Lets a table row set several fields inside the initializer: it starts from the defaults for
    // the kind, applies the change and returns the criteria by value.
    auto with = [](std::int32_t kind, auto change) {
        SearchCriteria c = criteriaOf(kind);
        change(c);
        return c;
    };
    const Case cases[] = {
        {"no kind", criteriaOf(0), kSignalNoCondition},
        {"unknown kind", criteriaOf(9), kSignalBadCondition},
        {"x beyond both ends", with(SearchCriteria::ePointAtX, [](SearchCriteria& c) { c.value = 7; }),
         kSignalXOutsideRange},
        {"level above the window",
         with(SearchCriteria::eLevelCrossing,
              [](SearchCriteria& c) {
                  // The signal does reach 1.5, but the window ends at y = 1, so the level is
                  // refused before it can be found.
                  c.value = 1.5;
                  c.range = SimRectangle(-kUnbounded, 0, kUnbounded, 1);
              }),
         kSignalLevelOutside},
        {"level search confirming nothing",
         with(SearchCriteria::eLevelCrossing,
              [](SearchCriteria& c) {
                  c.value = 1;
                  c.count = 0;
              }),
         kSignalLevelNotFound},
        {"window left of the signal",
         with(SearchCriteria::eMaximum,
              [](SearchCriteria& c) { c.range = SimRectangle(-9, -kUnbounded, -8, kUnbounded); }),
         kSignalBadXRange},
        {"window above the signal",
         with(SearchCriteria::eMaximum,
              [](SearchCriteria& c) { c.range = SimRectangle(-kUnbounded, 5, kUnbounded, 9); }),
         kSignalBadYRange},
        {"peak too close to the end",
         with(SearchCriteria::ePeak,
              [](SearchCriteria& c) {
                  // x = 5 is the last sample. A peak needs one neighbour on each side here and
                  // none follows, which has a code of its own, distinct from finding no peak.
                  c.startX = 5;
                  c.count = 1;
              }),
         kSignalConsecutivePoints},
    };
    for (const Case& c : cases) {
        // Both points start with recognisable values, so that a failed search writing to the
        // result would be noticed.
        SimPoint result(1, 1), next(2, 2);
        EXPECT_EQ(t.signal.search(c.criteria, result, next), c.expected) << c.name;
        EXPECT_EQ(result, SimPoint(1, 1)) << c.name << ": a failed search leaves the result";
    }
    SimSignal empty;
    SimPoint result, next;
    EXPECT_EQ(empty.search(criteriaOf(SearchCriteria::eMaximum), result, next), kSignalEmpty);
}

TEST(SignalSearch, MaximumAndMinimumInsideTheWindow) {
    // The smallest value is the last sample, so the search must include the end of the signal.
    Trace falling(indexes(5), {9, 7, 5, 3, 1});
    SimPoint result, next;
    ASSERT_EQ(falling.signal.search(criteriaOf(SearchCriteria::eMinimum), result, next), 0u);
    EXPECT_EQ(result, SimPoint(4, 1));

    Trace rising(indexes(3), {0, 10, 20});
    SearchCriteria c = criteriaOf(SearchCriteria::eMaximum);
    // The right edge cuts the segment from (1, 10) to (2, 20) halfway, giving 10 + 0.5 * 10 = 15.
    // Looking at the samples alone would give (1, 10).
    c.range = SimRectangle(0, -kUnbounded, 1.5, kUnbounded);
    ASSERT_EQ(rising.signal.search(c, result, next), 0u);
    EXPECT_EQ(result, SimPoint(1.5, 15)) << "the window's edge on the rising segment";

    Trace ties(indexes(4), {1, 5, 2, 5});
    ASSERT_EQ(ties.signal.search(criteriaOf(SearchCriteria::eMaximum), result, next), 0u);
    EXPECT_EQ(result, SimPoint(1, 5)) << "ties keep the earlier point";
}

TEST(SignalSearch, PeaksAndTroughs) {
    Trace t(indexes(10), {0, 1, 2, 5, 4, 6, 3, 2, 1, 0});
    SearchCriteria c = criteriaOf(SearchCriteria::ePeak);
    SimPoint result, next;
    ASSERT_EQ(t.signal.search(c, result, next), 0u);
    EXPECT_EQ(result, SimPoint(3, 5)) << "one neighbour each side";
    // Two neighbours each side must now be lower. Sample 3 has 1, 2 before it and 4, 6 after it,
    // and 6 is above 5. Sample 5 has 5, 4 and 3, 2 around its 6, so it qualifies.
    c.count = 2;
    ASSERT_EQ(t.signal.search(c, result, next), 0u);
    EXPECT_EQ(result, SimPoint(5, 6)) << "the spike at 3 is not above its second neighbours";

    // Samples 2 to 4 each have an equal neighbour, so a strictly greater test against the adjacent
    // samples would find no peak at all.
    Trace plateau(indexes(7), {0, 1, 3, 3, 3, 1, 0});
    ASSERT_EQ(plateau.signal.search(criteriaOf(SearchCriteria::ePeak), result, next), 0u);
    EXPECT_EQ(result, SimPoint(2, 3)) << "a flat top is found at its first sample";
    SearchCriteria back = criteriaOf(SearchCriteria::ePeak);
    back.forward = false;
    back.startX = kUnbounded;
    ASSERT_EQ(plateau.signal.search(back, result, next), 0u);
    EXPECT_EQ(result, SimPoint(4, 3)) << "... in the search direction";

    Trace peaks(indexes(5), {0, 2, 0, 3, 0});
    c = criteriaOf(SearchCriteria::ePeak);
    // The search starts on the peak at (1, 2). Passing over it lets a caller continue from the
    // last result without finding the same peak again.
    c.startX = 1;
    ASSERT_EQ(peaks.signal.search(c, result, next), 0u);
    EXPECT_EQ(result, SimPoint(3, 3)) << "the peak under the start is passed over";

    c = criteriaOf(SearchCriteria::eTrough);
    // Only sample 2 has a higher neighbour on both sides; the zeros at the ends do not count.
    // Asking for more repetitions than exist yields the last one found.
    c.repetitions = 2;
    ASSERT_EQ(peaks.signal.search(c, result, next), 0u);
    EXPECT_EQ(result, SimPoint(2, 0)) << "only one trough: two repetitions give it";
    c.repetitions = 1;
    Trace rising(indexes(5), {0, 1, 2, 3, 4});
    // With no trough at all the search does fail, and a trough search reports it with the same
    // code as a peak search.
    EXPECT_EQ(rising.signal.search(c, result, next), kSignalNoPeak);
}

TEST(SignalSearch, NextSampleSteepestSlopeAndPointAtX) {
    Trace t(indexes(7), {0, 1, 3, 4, 3, 0, -1});
    SimPoint result, next;
    SearchCriteria c = criteriaOf(SearchCriteria::eNextPoint);
    c.repetitions = 3;
    ASSERT_EQ(t.signal.search(c, result, next), 0u);
    EXPECT_EQ(result, SimPoint(3, 4)) << "three samples on";

    // The slopes of the six segments are 1, 2, 1, -1, -3 and -1. The steepest fall runs from (4,
    // 3) to (5, 0) and the steepest rise from (1, 1) to (2, 3).
    c = criteriaOf(SearchCriteria::eSlope);
    c.sign = SearchCriteria::eNegative;
    ASSERT_EQ(t.signal.search(c, result, next), 0u);
    EXPECT_EQ(result, SimPoint(4.5, 1.5)) << "the middle of the steepest falling segment";
    c.sign = SearchCriteria::ePositive;
    ASSERT_EQ(t.signal.search(c, result, next), 0u);
    EXPECT_EQ(result, SimPoint(1.5, 2)) << "the middle of the steepest rising segment";

    c = criteriaOf(SearchCriteria::ePointAtX);
    c.value = 2;
    ASSERT_EQ(t.signal.search(c, result, next), 0u);
    EXPECT_EQ(result, SimPoint(2, 3));
    EXPECT_EQ(next, SimPoint(3, 4));
    // Between samples the value is interpolated: 3 + 0.25 * (0 - 3) = 2.25.
    c.value = 4.25;
    ASSERT_EQ(t.signal.search(c, result, next), 0u);
    EXPECT_EQ(result, SimPoint(4.25, 2.25));
}

TEST(SignalSearch, ComplexSignalsAreSearchedByMagnitude) {
    Trace t(indexes(3), {3, 0, 1});
    auto* data = t.signal.data();
    // The second list holds the imaginary parts. The first sample, 3 + 4i, has magnitude 5, where
    // the real part alone would give 3.
    data->setData({3, 0, 1}, {4, 0, 0});
    t.signal.setComplex(true);
    SimPoint result, next;
    ASSERT_EQ(t.signal.search(criteriaOf(SearchCriteria::eMaximum), result, next), 0u);
    EXPECT_EQ(result, SimPoint(0, 5));
}

// Random signals searched for level crossings, values at an x and extremes in an x window, and cut
// to x ranges, each answer checked against numpy's (search_reference.py).
TEST(SignalSearch, RandomSignalsAgreeWithAnIndependentComputation) {
    TSN_REQUIRE_PYTHON("numpy");
    // The fixed seed repeats the same draws in each run, so a failing round and query can be
    // reproduced.
    std::mt19937 random(2581);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int round = 0; round < 4; ++round) {
        const std::size_t n = 50 + random() % 400;
        std::vector<double> x(n), y(n);
        double at = unit(random) * 10 - 5;
        for (std::size_t i = 0; i < n; ++i) {
            // The step is at least 0.01, which keeps x strictly rising: no two samples share an x
            // and no segment is vertical.
            at += 0.01 + unit(random);
            x[i] = at;
            y[i] = unit(random) * 4 - 2;
        }
        // x1 and x2 repeat a query's window or hold the limits of a range copy, in the form in
        // which they go into the file; the other kinds leave them 0.
        struct Query {
            SearchCriteria criteria;
            double x1, x2;
        };
        std::vector<Query> queries;
        for (int q = 0; q < 40; ++q) {
            SearchCriteria c = criteriaOf(SearchCriteria::eLevelCrossing);
            // Levels stay within -1.5 to 1.5 while the samples spread over -2 to 2, so a random
            // signal crosses them many times.
            c.value = unit(random) * 3 - 1.5;
            c.sign = static_cast<SearchCriteria::ePositiveNegative>(1 + random() % 3);
            c.repetitions = 1 + static_cast<std::uint32_t>(random() % 6);
            c.forward = random() % 2 == 0;
            c.startX = c.forward ? -kUnbounded : kUnbounded;
            queries.push_back({c, 0, 0});
        }
        for (int q = 0; q < 20; ++q) {
            SearchCriteria c = criteriaOf(SearchCriteria::ePointAtX);
            c.value = x.front() + unit(random) * (x.back() - x.front());
            queries.push_back({c, 0, 0});
        }
        for (int q = 0; q < 20; ++q) {
            SearchCriteria c = criteriaOf(q % 2 ? SearchCriteria::eMinimum : SearchCriteria::eMaximum);
            double x1 = x.front() + unit(random) * (x.back() - x.front());
            double x2 = x.front() + unit(random) * (x.back() - x.front());
            // The window needs its left edge first. Range copies below are left unordered on
            // purpose.
            if (x1 > x2)
                std::swap(x1, x2);
            c.range = SimRectangle(x1, -kUnbounded, x2, kUnbounded);
            queries.push_back({c, x1, x2});
        }
        // Range copies (kind -1 to the reference), the limits in either order and partly or
        // wholly beyond the signal.
        for (int q = 0; q < 10; ++q) {
            SearchCriteria c = criteriaOf(-1);
            const double span = x.back() - x.front();
            // Each limit lies between 20% of the span before the signal and 20% after it: for x
            // from 0 to 100, between -20 and 120.
            queries.push_back({c, x.front() - 0.2 * span + unit(random) * 1.4 * span,
                               x.front() - 0.2 * span + unit(random) * 1.4 * span});
        }

        tsn::test::TempDir dir;
        std::ostringstream text;
        // Seventeen significant digits bring a double back unchanged, so both sides compute on the
        // same values.
        text.precision(17);
        for (double v : x)
            text << v << ' ';
        text << '\n';
        for (double v : y)
            text << v << ' ';
        text << '\n';
        // One line a query. The start is not written, as it follows from the direction flag.
        for (const Query& q : queries)
            text << q.criteria.kind << ' ' << q.criteria.forward << ' ' << q.criteria.value << ' '
                 << q.criteria.sign << ' ' << q.criteria.repetitions << ' ' << q.x1 << ' ' << q.x2 << '\n';
        tsn::test::writeFile(dir / "searches.txt", text.str());
        const tsn::test::ToolResult answers = tsn::test::runTool(
            {tsn::test::pythonProgram(), (tsn::test::sourceDir() / "search_reference.py").string(),
             (dir / "searches.txt").string()});
        ASSERT_EQ(answers.exitCode, 0) << answers.output;

        Trace trace(x, y);
        std::istringstream expected(answers.output);
        // The answers carry no query number, so each branch must read exactly what was printed for
        // its query; one value too few or too many would shift all later answers.
        for (std::size_t q = 0; q < queries.size(); ++q) {
            std::uint32_t code = 0;
            SimPoint want;
            const SearchCriteria& c = queries[q].criteria;
            if (c.kind == -1) {
                std::size_t count = 0;
                ASSERT_TRUE(expected >> code >> count) << "query " << q;
                SimSignal part;
                ASSERT_EQ(part.copyRange(trace.signal, queries[q].x1, queries[q].x2), code) << "query " << q;
                // A refused range has no points after its code and count, so the next value in the
                // stream belongs to the next query.
                if (code != 0)
                    continue;
                ASSERT_EQ(part.xData().size(), count) << "query " << q;
                ASSERT_EQ(part.yData().size(), count) << "query " << q;
                for (std::size_t i = 0; i < count; ++i) {
                    ASSERT_TRUE(expected >> want.x >> want.y);
                    EXPECT_NEAR(part.xData()[i], want.x, 1e-9) << "query " << q << " point " << i;
                    EXPECT_NEAR(part.yData()[i], want.y, 1e-9) << "query " << q << " point " << i;
                }
                continue;
            }
            // Unlike a range copy, a search has its x and y read before the code is looked at, so
            // the script must print two numbers for a failed search too.
            ASSERT_TRUE(expected >> code >> want.x >> want.y) << "query " << q;
            SimPoint result, next;
            ASSERT_EQ(trace.signal.search(c, result, next), code) << "round " << round << " query " << q;
            if (code != 0)
                continue;
            EXPECT_NEAR(result.x, want.x, 1e-9) << "round " << round << " query " << q << " kind " << c.kind;
            EXPECT_NEAR(result.y, want.y, 1e-9) << "round " << round << " query " << q << " kind " << c.kind;
        }
    }
}
