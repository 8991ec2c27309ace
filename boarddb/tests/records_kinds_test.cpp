/*
 * Compares the default record and size of many record kinds with byte images assembled here. Most
 * kinds are described by their non-zero fields only, everything else being expected as zero; the
 * strategy record is dense enough to need a full template. Further tests cover the net defaults
 * taken from the header and the fatal codes for unknown kinds. The last test checks the id sorting
 * helper on a plain vector, without a database.
 */
#include "boarddb/database.h"
#include "boarddb/names.h"
#include "boarddb/record_kinds.h"
#include "records_fixture.h"

#include <cstring>
#include <functional>
#include <sstream>

namespace records_test {
namespace {

std::vector<uint8_t> hex(const char* text) {
    std::vector<uint8_t> out;
    std::istringstream in(text);
    unsigned v;
    // Reading stops at the end of the text or at the first token that is not hexadecimal, without
    // reporting it.
    while (in >> std::hex >> v)
        out.push_back(uint8_t(v));
    return out;
}

// The strategy template, row by row as the record files carry it.
std::vector<uint8_t> strategyTemplate(int n) {
    std::vector<uint8_t> b(228);
    const std::string name = "Sweep " + std::to_string(n);
    // The terminator is not copied; the zero-filled buffer already supplies it.
    std::memcpy(b.data(), name.c_str(), name.size());
    const auto put = [&](size_t at, const std::vector<uint8_t>& bytes) {
        std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
    };
    put(32, hex("03 00 12 10 01 00 12 00 12 00 00 00 32 32 32 32"));
    put(48, hex("64 32 32 32 32 64 32 32 32 32 64 32 32 32 32 32"));
    put(64, hex("02 00 02 00 00 01 01 00"));
    put(100,
        hex("4b 19 50 14 55 0f 5a 0a 4b 19 4b 19 4b 19 4b 19 4b 19 50 14 55 0f 5a 0a 4b 19 4b 19 4b 19 00"));
    // The row at 100 is 31 bytes long and ends at 130, so the fill starts at 131 and runs up to
    // the row at 192. Byte 161 stays zero.
    for (size_t i = 131; i <= 191; ++i)
        b[i] = i == 161 ? 0 : 0x32;
    put(192, hex("b4 00 78 00 2a 00 1f 00 1a 1a 00 00 00 00 00 00"));
    put(208, hex("ff ff ff 00 01 04 00 00 ff 00 ff 00 ff ff ff 00"));
    put(224, hex("ff ff ff 00"));
    return b;
}

struct Field {
    size_t offset;
    // Width 4 is written as 32 bits; the test writes any other width as 16.
    int width;
    int32_t value;
};

struct KindCase {
    int32_t kind;
    int32_t size;                               // of the default record
    // A function rather than a list, so that it runs after DbDefault. The name lookups of kind 18
    // therefore happen once the default record exists.
    std::function<std::vector<Field>()> fields; // every non-zero field of the default for n = 7
};

// Pins count from 1, so first is the offset of the name minus one step. For kind 8 the name of pin
// 1 is at 20 + 32 = 52, and pin 3201 has the name value 33202.
std::vector<Field> pinNames(size_t first, size_t step) {
    std::vector<Field> f{{0, 4, 30008}};
    for (int32_t i = 1; i <= 3201; ++i)
        f.push_back({step * size_t(i) + first, 4, 30001 + i});
    return f;
}

} // namespace

using RecordsKinds = RecordsDb;

TEST_F(RecordsKinds, DefaultsAndSizesOfEveryKind) {
    const std::vector<KindCase> cases = {
        {4, 148,
         [] {
             std::vector<Field> f;
             for (size_t i = 0; i < 12; ++i)
                 f.push_back({2 * i, 2, 4});
             f.push_back({138, 2, 256});
             return f;
         }},
        {6, 52,
         [] {
             return std::vector<Field>{{0, 4, 30008}, {4, 4, 30008}, {8, 4, 30008}, {16, 4, 600},
                                       {20, 4, 600},  {24, 4, 600},  {28, 4, 600},  {32, 4, 600},
                                       {36, 4, 600},  {40, 4, 600}};
         }},
        {7, 756,
         [] {
             return std::vector<Field>{{0, 4, 30008}};
         }},
        {8, 52, [] { return pinNames(32, 20); }},
        {9, 32, [] { return pinNames(20, 16); }},
        {10, 60,
         [] {
             return std::vector<Field>{{0, 4, 30008}};
         }},
        {12, 36, [] { return std::vector<Field>{}; }},
        {13, 52,
         [] {
             return std::vector<Field>{{0, 4, 30008}, {38, 2, -32767}};
         }},
        {14, 156,
         [] {
             return std::vector<Field>{{0, 4, 30008}, {24, 4, 600}, {28, 4, 4500}, {48, 2, 100}};
         }},
        {15, 7,
         [] {
             // The bytes are stored lowest first, so the two numbers spell the text. Its six
             // characters and the closing zero make the size of 7.
             return std::vector<Field>{{0, 4, 0x65746f4e}, {4, 2, 0x3720}};
         }}, // "Note 7"
        {16, 12, [] { return std::vector<Field>{}; }},
        {17, 52, [] { return std::vector<Field>{}; }},
        {18, 848,
         [] {
             return std::vector<Field>{{0, 4, int32_t(NameFind("*.GBR"))},
                                       {8, 4, int32_t(NameFind("GERBER"))},
                                       {12, 2, 0x4003},
                                       {16, 4, int32_t(NameFind("No Title"))},
                                       {30, 2, 1},
                                       {32, 2, 1}};
         }},
        {19, 40, [] { return std::vector<Field>{}; }},
        {24, 16, [] { return std::vector<Field>{}; }},
        {25, 16, [] { return std::vector<Field>{}; }},
        {26, 10, [] { return std::vector<Field>{}; }},
        {33, 4,
         [] {
             return std::vector<Field>{{0, 4, int32_t(0xE1F671F0u)}};
         }},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        // The buffer starts as 0xAA so that a byte which DbDefault leaves untouched differs from
        // the expected zero.
        std::vector<uint8_t> got(boarddb::kUnionBufferSize, 0xAA);
        DbDefault(c.kind, got.data(), 7);
        ASSERT_EQ(DbSizeOf(c.kind, got.data()), c.size);
        std::vector<uint8_t> want(size_t(c.size));
        for (const Field& f : c.fields()) {
            ASSERT_LE(f.offset + size_t(f.width), got.size());
            // Pin names lie beyond the reported size: a default of kind 8 is 52 bytes long, yet
            // its pin area is already named.
            if (want.size() < f.offset + size_t(f.width))
                want.resize(f.offset + size_t(f.width));
            if (f.width == 4)
                set32(want, f.offset, f.value);
            else
                set16(want, f.offset, f.value);
        }
        // Variable records clear their whole buffer: check the pin and corner area too.
        const size_t cleared = c.kind == 8 ? 64072 : c.kind == 9 ? 51248 : c.kind == 12 ? 20056 : want.size();
        // The larger figures are a header plus the full array: 52 + 20 * 3201 = 64072, 32 + 16 *
        // 3201 = 51248 and 36 + 20 * 1001 = 20056.
        want.resize(std::max(want.size(), cleared));
        got.resize(want.size());
        EXPECT_EQ(got, want);
    }

    std::vector<uint8_t> sf(228);
    DbDefault(3, sf.data(), 2);
    EXPECT_EQ(sf, strategyTemplate(2));
    EXPECT_EQ(DbSizeOf(3, sf.data()), 228);

    std::vector<uint8_t> header(1102);
    DbDefault(2, header.data(), 0);
    EXPECT_EQ(DbSizeOf(2, header.data()), 1102);
    EXPECT_STREQ(reinterpret_cast<const char*>(header.data()), "Unnamed");
    EXPECT_EQ(get16(header, 992), 10);

    std::vector<uint8_t> note(255, 0);
    // An empty note still takes one byte, its closing zero.
    EXPECT_EQ(DbSizeOf(15, note.data()), 1);
    std::vector<uint8_t> ext(8);
    // Kind 27 states its own size in the 16-bit field at offset 2, whatever the length of the
    // buffer.
    set16(ext, 2, 24);
    EXPECT_EQ(DbSizeOf(27, ext.data()), 24);
}

TEST_F(RecordsKinds, NewNetsFollowTheHeaderDefaultNet) {
    std::vector<uint8_t> before(44), after(44);
    DbDefault(11, before.data(), 3);
    // The name value follows the number passed in: 30001 + 3.
    EXPECT_EQ(get32(before, 0), 30004);
    EXPECT_EQ(get32(before, 8), 65535);
    EXPECT_EQ(get32(before, 12), -1);
    EXPECT_EQ(get32(before, 20), 480);
    EXPECT_EQ(get16(before, 30), 0x1032);

    DbRec h;
    DbGet(&h);
    // The changed width reaches the next default only through the header, so 999 instead of 480
    // shows that the header's net is the source.
    set32(before, 20, 999);
    std::memcpy(h.defaultNet, before.data(), 44);
    DbPut(&h);
    DbDefault(11, after.data(), 3);
    EXPECT_EQ(get32(after, 20), 999);
}

TEST_F(RecordsKinds, UnknownKindsAreFatal) {
    std::vector<uint8_t> b(64);
    // Neither 5 nor 20 is among the kinds tested above, and each function reports its own code.
    EXPECT_FATAL(DbSizeOf(5, b.data()), 21272);
    EXPECT_FATAL(DbDefault(20, b.data(), 1), 21255);
}

} // namespace records_test

#include "records/sort_ids.h"

namespace records_test {

TEST(RecordsSortIds, TablesOfOldToNewIdsOrNothingWhenSorted) {
    // Ids start at 1, so element 0 is only a filler. Sorting 30, -5, 20, 10 sends id 2 to 1, id 1
    // to 4 and id 4 to 2, while id 3 stays in place.
    std::vector<int32_t> keys = {0, 30, -5, 20, 10};
    const auto swap = [&](int32_t a, int32_t b) { std::swap(keys[size_t(a)], keys[size_t(b)]); };
    auto table = boarddb::rec::sortIdsByKey(
        4, [&](int32_t id) { return keys[size_t(id)]; }, swap);
    ASSERT_TRUE(table);
    EXPECT_EQ(keys, (std::vector<int32_t>{0, -5, 10, 20, 30}));
    EXPECT_EQ((*table)[2], 1);
    EXPECT_EQ((*table)[1], 4);
    EXPECT_EQ((*table)[4], 2);
    // The keys are in order by now, so no table comes back and callers have nothing to renumber.
    EXPECT_FALSE(boarddb::rec::sortIdsByKey(
        4, [&](int32_t id) { return keys[size_t(id)]; }, swap));
    EXPECT_FALSE(boarddb::rec::sortIdsByKey(
        1, [&](int32_t id) { return keys[size_t(id)]; }, swap));
}

} // namespace records_test
