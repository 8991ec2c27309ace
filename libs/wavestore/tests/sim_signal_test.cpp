/*
 * Exercises how a SimSignal holds, reads, copies and combines its values. In-memory signals come
 * from Trace; others get a SignalData pointing into a file written by makeWaveform and opened as a
 * BigFile, and are read on first use. Several signals can share one SignalData, so arithmetic in
 * place reaches every sharer, while operators that return a signal leave their operands alone.
 * Sections added to a signal stay the caller's, but a copied signal gets sections of its own.
 */
#include "trace_fixture.h"
#include "waveform_fixture.h"
#include "wavestore/big_file.h"

#include <gtest/gtest.h>

using namespace wavestore;
using wavestore_test::Trace;

TEST(SimSignal, WithoutDataIsNotInitialized) {
    SimSignal empty;
    EXPECT_EQ(empty.getData(), kSignalNotInitialized);
    vzq_string text;
    empty.getMessage(kSignalNotInitialized, text);
    EXPECT_EQ(text.str(), "Signal not initialized.");
    EXPECT_EQ(empty.minval(), -kUnbounded);
    EXPECT_EQ(empty.maxval(), -kUnbounded);
    EXPECT_TRUE(empty.yData().empty());
    EXPECT_EQ(&empty.yData(), &SimSignal().xData()) << "one shared empty list";
}

TEST(SimSignal, AFailedReadCarriesTheDataText) {
    tsn::test::TempDir dir;
    wavestore_test::makeWaveform(dir / "w.dat", R"({"blocks":[{"kind":"S","doubles":[1]}]})");
    BigFile file;
    ASSERT_TRUE(file.open((dir / "w.dat").string()));
    auto* data = new SignalData();
    data->setFile(&file);
    // The file itself opens. Only the read at this offset fails, so the error appears in getData
    // and not earlier.
    data->setOffset(500);
    data->setNumberOfRows(1);
    SimSignal signal;
    signal.setData(data);
    ASSERT_EQ(signal.getData(), kSignalDataCannotRead);
    vzq_string text;
    signal.getMessage(kSignalDataCannotRead, text);
    EXPECT_EQ(text.str(), "Cannot read data file.");
    // The static form knows only the code and gives its general text. The member call above
    // returned the text of the data object for the same code.
    SimSignal::getMessageFromCode(kSignalDataCannotRead, text);
    EXPECT_EQ(text.str(), "Signal is empty.");
}

TEST(SimSignal, SectionsPresentTheLastOne) {
    Trace a({0, 1}, {10, 11}), b({0, 1}, {20, 21}), c({5, 6}, {30, 31});
    SimSignal multi;
    // Sections are refused until the signal is declared multidimensional.
    EXPECT_EQ(multi.add(&a.signal), kSignalSingleSection);
    multi.multiDimensional(true);
    for (SimSignal* s : {&a.signal, &b.signal, &c.signal})
        ASSERT_EQ(multi.add(s), 0u);
    EXPECT_EQ(multi.yData(), (std::vector<double>{30, 31}));
    EXPECT_EQ(multi.xData(), (std::vector<double>{5, 6}));

    SimSignal* section = nullptr;
    ASSERT_EQ(multi.getSubSignal(7, section), 0u);
    EXPECT_EQ(section, &c.signal) << "a number past the end gives the last";
    std::vector<SimSignal*> all{&a.sweep};
    ASSERT_EQ(multi.getSubSignals(all), 0u);
    EXPECT_EQ(all.size(), 4u) << "appended to what the list held";
    // Set to a real signal first, so that the null afterwards proves the refused call cleared it.
    section = &a.signal;
    EXPECT_EQ(a.signal.getSubSignal(0, section), kSignalSingleSection);
    EXPECT_EQ(section, nullptr);
}

TEST(SimSignal, CopiesOwnTheirSectionsAndLeaveTheCallersAlone) {
    Trace a({0}, {1}), b({0}, {2}), c({0}, {3});
    SimSignal two, three;
    two.multiDimensional(true);
    three.multiDimensional(true);
    two.add(&a.signal);
    two.add(&b.signal);
    for (SimSignal* s : {&a.signal, &b.signal, &c.signal})
        three.add(s);
    SimSignal copyOfThree(three);
    // The target already holds three sections of its own, which the assignment must replace by
    // copies of two, not extend.
    copyOfThree = two;
    std::vector<SimSignal*> sections;
    copyOfThree.getSubSignals(sections);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_NE(sections[0], &a.signal) << "new copies";
    EXPECT_EQ(sections[1]->yData(), (std::vector<double>{2}));
    // The old sections of three were added by pointer and belong to the Trace objects, so
    // assignment may drop them but not delete them. c is the telling one, as it is not part of
    // two.
    three = two; // the caller's sections a, b, c stay alive and untouched
    EXPECT_EQ(c.signal.yData(), (std::vector<double>{3}));
}

TEST(SimSignal, SignalsNotYetReadFromTheirFileAreReadBeforeArithmeticAndCopies) {
    tsn::test::TempDir dir;
    const std::vector<std::int64_t> offsets = wavestore_test::makeWaveform(
        dir / "w.dat", R"({"blocks":[{"kind":"S","doubles":[1,2,3]},{"kind":"S","doubles":[10,20]},
                                      {"kind":"S","doubles":[30,40]}]})");
    ASSERT_EQ(offsets.size(), 3u);
    BigFile file;
    ASSERT_TRUE(file.open((dir / "w.dat").string()));
    // A signal on one chain at an offset, or on a list of two chains; nothing is read yet.
    const auto onFile = [&](SimSignal& signal, bool chainList) {
        auto* data = new SignalData();
        data->setFile(&file);
        if (chainList) {
            // The row count covers the whole list: two chains of two values each.
            data->setNumberOfRows(4);
            data->setBlockOffsets({offsets[1], offsets[2]});
        } else {
            data->setNumberOfRows(3);
            data->setOffset(offsets[0]);
        }
        signal.setData(data);
    };
    struct Case {
        const char* name;
        // Each operation gets the signals by reference and unread, so that it has to trigger the
        // read itself.
        std::vector<double> (*apply)(SimSignal& a, SimSignal& b, SimSignal& chains);
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"a + b", [](SimSignal& a, SimSignal& b, SimSignal&) { return (a + b).yData(); }, {2, 4, 6}},
        {"a * b", [](SimSignal& a, SimSignal& b, SimSignal&) { return (a * b).yData(); }, {1, 4, 9}},
        {"a += b",
         [](SimSignal& a, SimSignal& b, SimSignal&) {
             a += b;
             return a.yData();
         },
         {2, 4, 6}},
        {"a += 5",
         [](SimSignal& a, SimSignal&, SimSignal&) {
             a += 5;
             return a.yData();
         },
         {6, 7, 8}},
        {"a negated",
         [](SimSignal& a, SimSignal&, SimSignal&) {
             a.negate();
             return a.yData();
         },
         {-1, -2, -3}},
        {"copy of a chain list",
         [](SimSignal&, SimSignal&, SimSignal& c) { return SimSignal(c).yData(); },
         {10, 20, 30, 40}},
        {"chain list scaled",
         [](SimSignal&, SimSignal&, SimSignal& c) { return (c * 2.0).yData(); },
         {20, 40, 60, 80}},
    };
    for (const Case& c : cases) {
        // Fresh signals for each case: reusing them would let a read done by an earlier case hide
        // a missing one.
        SimSignal a, b, chains;
        onFile(a, false);
        onFile(b, false);
        onFile(chains, true);
        EXPECT_EQ(c.apply(a, b, chains), c.expected) << c.name;
    }
}

TEST(SimSignal, ArithmeticSharesInPlaceAndCopiesForNewSignals) {
    Trace a({0, 1, 2}, {1, 2, 3}), b({0, 1, 2}, {10, 10, 10});
    SimSignal sharer;
    // The second holder gets a reference of its own before setData, whereas data fresh from new is
    // handed over without this call.
    a.signal.data()->addRef();
    sharer.setData(a.signal.data());

    SimSignal sum = a.signal + b.signal;
    EXPECT_EQ(sum.yData(), (std::vector<double>{11, 12, 13}));
    EXPECT_TRUE(sum.wasComputed());
    EXPECT_EQ(a.signal.yData(), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(b.signal.yData(), (std::vector<double>{10, 10, 10}));
    EXPECT_NE(sum.data(), a.signal.data());

    a.signal += b.signal;
    EXPECT_EQ(sharer.yData(), (std::vector<double>{11, 12, 13})) << "every signal sharing the data sees it";
    EXPECT_EQ((a.signal * 2.0).yData(), (std::vector<double>{22, 24, 26}));
    a.signal.negate();
    // The value is -11 and not -22, which also shows that the multiplication above did not touch
    // the shared data.
    EXPECT_EQ(sharer.yData().front(), -11);
}

TEST(SimSignal, CopyRangeCutsAndInterpolates) {
    Trace t({0, 1, 2, 3, 4}, {0, 10, 20, 30, 40});
    struct Case {
        const char* name;
        double from, to;
        std::vector<double> x, y;
    };
    // A limit between samples adds an interpolated point, such as y = 5 at x = 0.5. A limit on a
    // sample adds no second point there, and limits beyond the signal stop at its ends.
    const Case cases[] = {
        {"in order", 0.5, 2.5, {0.5, 1, 2, 2.5}, {5, 10, 20, 25}},
        {"reversed limits", 2.5, 0.5, {0.5, 1, 2, 2.5}, {5, 10, 20, 25}},
        {"whole signal", -10, 10, {0, 1, 2, 3, 4}, {0, 10, 20, 30, 40}},
        {"on samples", 1, 3, {1, 2, 3}, {10, 20, 30}},
    };
    for (const Case& c : cases) {
        SimSignal part;
        ASSERT_EQ(part.copyRange(t.signal, c.from, c.to), 0u) << c.name;
        EXPECT_EQ(part.xData(), c.x) << c.name;
        EXPECT_EQ(part.yData(), c.y) << c.name;
        EXPECT_TRUE(part.wasComputed());
    }
    SimSignal beyond;
    EXPECT_EQ(beyond.copyRange(t.signal, 5, 9), kSignalRangeOutside);

    // A falling sweep is cut the same way, from its larger end.
    Trace falling({4, 3, 2, 1, 0}, {40, 30, 20, 10, 0});
    SimSignal part;
    ASSERT_EQ(part.copyRange(falling.signal, 0.5, 2.5), 0u);
    EXPECT_EQ(part.xData(), (std::vector<double>{2.5, 2, 1, 0.5}));
    EXPECT_EQ(part.yData(), (std::vector<double>{25, 20, 10, 5}));

    SimSignal complexSignal;
    complexSignal.setComplex(true);
    // The complex signal has no data either, so this also fixes which of the two conditions is
    // reported.
    EXPECT_EQ(part.copyRange(complexSignal, 0, 1), kSignalComplex);
}

TEST(SimSignal, ACopyOfARangeOutlivesItsSource) {
    Trace t({0, 1, 2}, {5, 6, 7});
    auto part = std::make_unique<SimSignal>();
    ASSERT_EQ(part->copyRange(t.signal, 0, 1.5), 0u);
    SimSignal copy(*part);
    SimSignal assigned;
    assigned = *part;
    // Destroys the source together with the sweep its range copy made. Copies that merely pointed
    // to that sweep would now read freed memory.
    part.reset();
    EXPECT_EQ(copy.xData(), (std::vector<double>{0, 1, 1.5}));
    EXPECT_EQ(assigned.yData(), (std::vector<double>{5, 6, 6.5}));
    // Cutting again replaces the sweep the signal made before.
    ASSERT_EQ(copy.copyRange(copy, 0.5, 1.5), 0u);
    EXPECT_EQ(copy.xData(), (std::vector<double>{0.5, 1, 1.5}));
}
