#include "waveform_fixture.h"
#include "wavestore/big_file.h"
#include "wavestore/signal_data.h"
#include "wavestore/sim_geometry.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace wavestore;
using wavestore_test::makeWaveform;

namespace {

// A SignalData over a file opened for the test.
struct OpenWaveform {
    tsn::test::TempDir dir;
    BigFile file;
    std::vector<std::int64_t> offsets;
    SignalData data;

    explicit OpenWaveform(const std::string& description) {
        offsets = makeWaveform(dir / "run.dat", description);
        EXPECT_TRUE(file.open((dir / "run.dat").string()));
        data.setFile(&file);
        if (!offsets.empty())
            data.setOffset(offsets[0]);
    }
};

} // namespace

TEST(SignalData, ReadsChainedSweepBlocksInEitherByteOrder) {
    for (const char* order : {"little", "big"}) {
        // Blocks 0 and 2 form the chain; block 1 in between belongs to another signal.
        OpenWaveform w(std::string(R"({"byteorder":")") + order + R"(","blocks":[
            {"kind":"S","doubles":[9.5,7.25,3.0],"next_block":2},
            {"kind":"A","floats":[1,2]},
            {"kind":"S","doubles":[1.5,-2.0]}]})");
        w.data.setByteOrder(std::string(order) == "little");
        w.data.setNumberOfRows(5);
        ASSERT_EQ(w.data.getData(), 0u) << order;
        EXPECT_EQ(w.data.data(), (std::vector<double>{9.5, 7.25, 3.0, 1.5, -2.0})) << order;
        EXPECT_EQ(w.data.rowsRead(), 5u);
        EXPECT_EQ(w.data.minval(), -2.0);
        EXPECT_EQ(w.data.maxval(), 9.5);
    }
}

TEST(SignalData, TakesItsColumnFromResultRows) {
    // Three complex columns: each row is six floats, column 2 the third and fourth.
    OpenWaveform w(R"({"blocks":[{"kind":"A","floats":[
        1,2, 3,4, 5,6,
        7,8, 9,10, 11,12]}]})");
    w.data.setIndex(2);
    w.data.setDataColumns(3);
    w.data.setComplex(true);
    w.data.setNumberOfRows(2);
    ASSERT_EQ(w.data.getData(), 0u);
    EXPECT_EQ(w.data.data(), (std::vector<double>{3, 9}));
    EXPECT_EQ(w.data.imagData(), (std::vector<double>{4, 10}));
    EXPECT_DOUBLE_EQ(w.data.maxval(), std::sqrt(9.0 * 9 + 10 * 10))
        << "extremes of complex data are magnitudes";
}

TEST(SignalData, StopsAtTheRowCountAndTrimsEachChainToItsShare) {
    OpenWaveform w(
        R"({"blocks":[{"kind":"S","doubles":[1,2,3,4,5,6,7]},{"kind":"S","doubles":[10,11,12,13,14]}]})");
    w.data.setNumberOfRows(3);
    ASSERT_EQ(w.data.getData(), 0u);
    EXPECT_EQ(w.data.data(), (std::vector<double>{1, 2, 3}));

    // Two chains, 10 rows: the first chain's 7 values are cut to its share of 5.
    SignalData chains;
    chains.setFile(&w.file);
    chains.setNumberOfRows(10);
    chains.setBlockOffsets({w.offsets[0], w.offsets[1]});
    ASSERT_EQ(chains.getData(), 0u);
    EXPECT_EQ(chains.data(), (std::vector<double>{1, 2, 3, 4, 5, 10, 11, 12, 13, 14}));
}

TEST(SignalData, DamagedFilesAnswerBadDataOrCannotRead) {
    struct Case {
        const char* name;
        const char* description;
        std::uint32_t index, columns, rows;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"result block read as sweep", R"({"blocks":[{"kind":"A","floats":[1,2]}]})", 0, 0, 2,
         kSignalDataBadData},
        {"sweep block read as column", R"({"blocks":[{"kind":"S","doubles":[1]}]})", 2, 3, 1,
         kSignalDataBadData},
        {"empty payload", R"({"blocks":[{"kind":"S","doubles":[]}]})", 0, 0, 1, kSignalDataCannotRead},
        {"column beyond the columns", R"({"blocks":[{"kind":"A","floats":[1,2,3,4]}]})", 3, 2, 2,
         kSignalDataBadData},
        {"no columns", R"({"blocks":[{"kind":"A","floats":[1,2]}]})", 1, 0, 2, kSignalDataBadData},
        {"payload of part of a row", R"({"blocks":[{"kind":"A","floats":[1,2,3]}]})", 1, 2, 2,
         kSignalDataBadData},
        {"length beyond the file", R"({"blocks":[{"kind":"S","doubles":[1],"length_field":4000}]})", 0, 0, 1,
         kSignalDataBadData},
        {"length of all ones", R"({"blocks":[{"kind":"S","doubles":[1],"length_field":4294967295}]})", 0, 0,
         1, kSignalDataBadData},
        {"length shorter than the tag", R"({"blocks":[{"kind":"S","doubles":[1],"length_field":5}]})", 0, 0,
         1, kSignalDataBadData},
        {"chain in a circle",
         R"({"blocks":[{"kind":"S","doubles":[1],"next_block":1},{"kind":"S","doubles":[2],"next_block":0}]})",
         0, 0, 5, kSignalDataBadData},
        {"chain beyond the file", R"({"blocks":[{"kind":"S","doubles":[1],"next":100000}]})", 0, 0, 5,
         kSignalDataBadData},
        {"chain before the file", R"({"blocks":[{"kind":"S","doubles":[1],"next":-100}]})", 0, 0, 5,
         kSignalDataBadData},
        {"chain to a torn tag", R"({"blocks":[{"kind":"S","doubles":[1],"next":21}],"tail":5})", 0, 0, 5,
         kSignalDataBadData},
    };
    for (const Case& c : cases) {
        OpenWaveform w(c.description);
        w.data.setIndex(c.index);
        w.data.setDataColumns(c.columns);
        w.data.setNumberOfRows(c.rows);
        EXPECT_EQ(w.data.getData(), c.expected) << c.name;
        EXPECT_FALSE(w.data.loaded()) << c.name;
    }
}

TEST(SignalData, AHugeRowCountReservesOnlyWhatTheFileCanHold) {
    OpenWaveform w(R"({"blocks":[{"kind":"S","doubles":[1,2,3]}]})");
    w.data.setNumberOfRows(0xFFFFFFFFu);
    ASSERT_EQ(w.data.getData(), 0u);
    EXPECT_EQ(w.data.data().size(), 3u);
    EXPECT_LT(w.data.data().capacity(), 4096u);
}

TEST(SignalData, MissingFileOrOffsetCannotGetData) {
    SignalData none;
    EXPECT_EQ(none.getData(), kSignalDataCannotGet);
    OpenWaveform w(R"({"blocks":[{"kind":"S","doubles":[1]}]})");
    w.data.setOffset(0);
    EXPECT_EQ(w.data.getData(), kSignalDataCannotGet) << "offset 0 and no chain list";
    w.data.setOffset(1000);
    w.data.setNumberOfRows(1);
    EXPECT_EQ(w.data.getData(), kSignalDataCannotRead) << "a start beyond the file";
    vzq_string text;
    w.data.getMessage(kSignalDataCannotRead, text);
    EXPECT_EQ(text.str(), "Cannot read data file.");
    SignalData::getMessageFromCode(kSignalDataBadData, text);
    EXPECT_EQ(text.str(), "Bad data encountered in file.");
    SignalData::getMessageFromCode(99, text);
    EXPECT_EQ(text.str(), "Unknown error.");
}

TEST(SignalData, ReferenceCountUnloadsAtZero) {
    OpenWaveform w(R"({"blocks":[{"kind":"S","doubles":[4,5]}]})");
    w.data.setNumberOfRows(2);
    ASSERT_EQ(w.data.getData(), 0u);
    EXPECT_EQ(w.data.addRef(), 2);
    EXPECT_EQ(w.data.releaseRef(), 1);
    EXPECT_TRUE(w.data.loaded());
    EXPECT_EQ(w.data.releaseRef(), 0);
    EXPECT_FALSE(w.data.loaded());
    EXPECT_EQ(w.data.rowsRead(), 0u);
    EXPECT_EQ(w.data.data(), (std::vector<double>{4, 5})) << "read again on use";
}

TEST(SignalData, ArithmeticFollowsTheComplexRules) {
    SignalData a, b;
    a.setData({1, 2, 3}, {1, 0});
    b.setData({2, 2, 2, 2, 5}, {1});

    SignalData sum(a);
    sum += b;
    EXPECT_EQ(sum.data(), (std::vector<double>{3, 4, 5, 2, 5})) << "the longer operand's rest is appended";
    EXPECT_EQ(sum.imagData(), (std::vector<double>{2, 0}));
    SignalData difference(a);
    difference -= b;
    EXPECT_EQ(difference.data(), (std::vector<double>{-1, 0, 1, -2, -5})) << "appended negated";

    // (1+i)(2+i) = 1+3i; beyond the shorter imaginary list the parts count as 0.
    SignalData product(a);
    product *= b;
    EXPECT_EQ(product.data(), (std::vector<double>{1, 4, 6}));
    EXPECT_EQ(product.imagData(), (std::vector<double>{3, 0}));

    // (1+i)/(2+i) = (3+i)/5; index 1 is 2/2 with its own imaginary part stored.
    SignalData quotient(a);
    quotient /= b;
    EXPECT_DOUBLE_EQ(quotient.data()[0], 0.6);
    EXPECT_DOUBLE_EQ(quotient.imagData()[0], 0.2);
    EXPECT_EQ(quotient.imagData().size(), 2u);

    SignalData byZero(a);
    byZero /= 0.0;
    EXPECT_EQ(byZero.data(), (std::vector<double>(3, kUnbounded)));

    SignalData inverse;
    inverse.setData({2, 0});
    inverse.invert();
    EXPECT_EQ(inverse.data(), (std::vector<double>{0.5, kUnbounded}));

    SignalData scaled(a);
    scaled.negate();
    EXPECT_EQ(scaled.imagData(), (std::vector<double>{-1, -0.0}));
}

TEST(SignalData, ExtremesAreKeptOnceComputed) {
    SignalData d;
    d.setData({1, 5, 3});
    EXPECT_EQ(d.minval(), 1);
    d *= 2.0;
    EXPECT_EQ(d.minval(), 1) << "arithmetic does not recompute the cached extremes";
    EXPECT_EQ(d.maxval(), 5);
}

TEST(BlockTag, ReadsTheThirteenByteTag) {
    tsn::test::TempDir dir;
    auto offsets = makeWaveform(dir / "t.dat",
                                R"({"byteorder":"big","blocks":[{"kind":"S","doubles":[1,2],"next":-77}]})");
    BigFile file;
    ASSERT_TRUE(file.open((dir / "t.dat").string()));
    ASSERT_TRUE(file.seek(offsets.at(0), 0));
    BlockTagType tag;
    EXPECT_EQ(BlockTagType::size(), 13u);
    ASSERT_EQ(tag.readBlockTag(&file, false), 0u);
    EXPECT_EQ(tag.kind, 'S');
    EXPECT_EQ(tag.next, -77);
    EXPECT_EQ(tag.length, 29u) << "the block's whole size";
    ASSERT_TRUE(file.seek(-9, 2));
    EXPECT_EQ(tag.readBlockTag(&file, false), 1u) << "a torn tag at the end";
    BigFile closed;
    EXPECT_EQ(tag.readBlockTag(&closed, true), 1u);
    EXPECT_EQ(closed.read(nullptr, 1, 1), -1);
}
