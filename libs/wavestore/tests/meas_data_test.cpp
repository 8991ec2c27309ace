#include "wavestore/meas_data.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

using namespace wavestore;

namespace {
std::vector<std::uint8_t> bytesOfRecord(const std::uint8_t* record) {
    return std::vector<std::uint8_t>(record, record + tsn::test::getU32(record, 0));
}
} // namespace

TEST(MeasData, SerialisesToTheDocumentedBytes) {
    MeasData m("Vpk", true, 2);
    const std::uint8_t* record = m.serialize();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(bytesOfRecord(record), (std::vector<std::uint8_t>{10, 0, 0, 0, 'V', 'p', 'k', 0, 1, 2}));

    MeasData back;
    EXPECT_EQ(back.deserialize(record), 10u);
    EXPECT_TRUE(back == m);
    std::vector<std::uint8_t> seven = bytesOfRecord(record);
    seven[8] = 7;
    EXPECT_EQ(back.deserialize(seven.data()), 10u);
    EXPECT_TRUE(back.enabled()) << "any non-zero byte is true";
}

TEST(MeasResult, SerialisesAndReadsBackByteExactly) {
    MeasResult r("Vpk", true, 2, {1.5, -2.25});
    const std::uint8_t* record = r.serialize();
    ASSERT_NE(record, nullptr);
    std::vector<std::uint8_t> bytes = bytesOfRecord(record);
    ASSERT_EQ(bytes.size(), 34u);
    EXPECT_EQ(tsn::test::getU32(bytes.data(), 4), 10u) << "the base record follows the length";
    EXPECT_EQ(tsn::test::getU32(bytes.data(), 14), 2u) << "then the count";

    MeasResult back;
    EXPECT_EQ(back.deserialize(bytes.data(), bytes.size()), 34u);
    EXPECT_EQ(back.getValues(), (std::vector<double>{1.5, -2.25}));
    const std::uint8_t* again = back.serialize();
    EXPECT_EQ(bytesOfRecord(again), bytes);

    MeasResult other("Vpk", true, 2, {9});
    EXPECT_TRUE(other == r) << "values are not compared";
    EXPECT_TRUE(MeasData("a", false, 0) < MeasData("b", false, 0));
}

TEST(MeasResult, DamagedRecordsAreRefusedWithinTheirLength) {
    MeasResult r("Vout", false, 1, {1, 2, 3});
    std::vector<std::uint8_t> good = bytesOfRecord(r.serialize());
    struct Case {
        const char* name;
        std::size_t at;
        std::uint32_t value;
        std::size_t available;
    };
    const Case cases[] = {
        {"length longer than the bytes", 0, 400, good.size()},
        {"length too short for the base", 0, 9, good.size()},
        {"count too large", 4 + 11, 1000000, good.size()},
        {"base length off", 4, 12, good.size()},
        {"base length far too large", 4, 0xFFFFFFF0u, good.size()},
        {"cut short", 0, static_cast<std::uint32_t>(good.size()), good.size() - 1},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bad = good;
        tsn::test::putU32(bad.data(), c.at, c.value);
        MeasResult target("keep", true, 5, {42});
        EXPECT_EQ(target.deserialize(bad.data(), c.available), 0u) << c.name;
        EXPECT_EQ(target.getValues(), (std::vector<double>{42})) << c.name << ": nothing changed";
        EXPECT_EQ(target.name().str(), "keep") << c.name;
    }
    std::vector<std::uint8_t> unterminated = {9, 0, 0, 0, 'a', 'b', 'c', 1, 2};
    MeasData data;
    EXPECT_EQ(data.deserialize(unterminated.data(), unterminated.size()), 0u)
        << "no NUL where the length says";
    EXPECT_EQ(data.deserialize(nullptr), 0u);
}

TEST(MeasData, EachSerialiseMakesAFreshRecord) {
    MeasData m("x", false, 0);
    m.serialize();
    m.setName(vzq_string("longer name"));
    const std::uint8_t* second = m.serialize();
    EXPECT_EQ(tsn::test::getU32(second, 0), 18u);
}
