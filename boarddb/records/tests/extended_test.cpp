/*
 * Exercises two stores of the board database: extended records, kept in order of type and key and
 * read through a cursor, and packages, read whole, by header or by single pin. The ordering test
 * builds raw records with ext and reads the store back with walk, before and after a delete.
 * Records are plain byte buffers edited through setField, and an edit reaches the store only with
 * a Put call.
 */
#include "boarddb/names.h"
#include "boarddb/packages.h"
#include "boarddb/union_access.h"
#include "records_fixture.h"

namespace records_test {
namespace {

std::vector<uint8_t> ext(uint16_t type, int32_t key, uint16_t length, uint8_t fill) {
    // The fill goes in first and the header fields are written over it, so the remaining bytes
    // show which record a payload came from.
    std::vector<uint8_t> r(length, fill);
    setField(r, ExtRec::type, type);
    setField(r, ExtRec::length, length);
    setField(r, ExtRec::key, key);
    return r;
}

// Every record from the first of the store on, as (type, key).
std::vector<std::pair<int, int>> walk() {
    std::vector<std::pair<int, int>> out;
    std::vector<uint8_t> cursor(ExtCursor::size), b(64);
    for (int32_t n = GetFirstExtendedRecord(cursor.data(), b.data(), 64); n > 0;
         n = GetNextExtendedRecord(cursor.data(), b.data(), 64))
        out.emplace_back(getField(b, ExtRec::type), getField(b, ExtRec::key));
    return out;
}

} // namespace

using RecordsExtended = RecordsDb;

TEST_F(RecordsExtended, OrderedByTypeAndKeyAndReadThroughCursors) {
    // Inserted with types and keys mixed; walk must give type 3 before 7 and, within a type, the
    // lower key first.
    for (auto [type, key] : {std::pair{7, -5}, std::pair{3, -9}, std::pair{7, -8}, std::pair{3, -2}}) {
        auto r = ext(uint16_t(type), key, 12, 0x11);
        PutExtendedRecord(r.data());
    }
    auto longer = ext(7, -5, 20, 0x22);
    PutExtendedRecord(longer.data());
    EXPECT_EQ(walk(), (std::vector<std::pair<int, int>>{{3, -9}, {3, -2}, {7, -8}, {7, -5}}));

    std::vector<uint8_t> cursor(ExtCursor::size), b(64);
    EXPECT_EQ(GetFirstExtRecType(cursor.data(), b.data(), 64, 7), 12);
    EXPECT_EQ(GetNextExtRecType(cursor.data(), b.data(), 64), 20) << "the longer record replaced the first";
    EXPECT_EQ(b[longer.size() - 1], 0x22) << "with its own payload";
    EXPECT_EQ(GetNextExtRecType(cursor.data(), b.data(), 64), 0);
    EXPECT_EQ(GetFirstExtRecType(cursor.data(), b.data(), 64, 5), 0);
    EXPECT_EQ(getField(cursor, ExtCursor::type), 0) << "an unknown type leaves no cursor";

    // The size argument caps the copy at 4 of 12 bytes. The cursor names the record to read next:
    // (3, -9) is copied, and the cursor holds the -2 of (3, -2).
    EXPECT_EQ(GetFirstExtendedRecord(cursor.data(), b.data(), 4), 4);
    EXPECT_EQ(getField(cursor, ExtCursor::key), -2) << "a short copy still advances the cursor";

    // Type and key select the record; the length of 8 differs from the stored 12 and does not
    // matter.
    auto gone = ext(3, -2, 8, 0);
    EXPECT_EQ(DelExtendedRecord(gone.data()), 1);
    EXPECT_EQ(DelExtendedRecord(gone.data()), 0);
    EXPECT_EQ(walk(), (std::vector<std::pair<int, int>>{{3, -9}, {7, -8}, {7, -5}}));
}

using RecordsPackages = RecordsDb;

TEST_F(RecordsPackages, PinsDefaultsAndLookups) {
    const int32_t id = PackCreate();
    std::vector<uint8_t> p(size_t(PackRec::sizeFor(0)));
    setField(p, PackRec::name, int32_t(NameCreate("SOIC8")));
    PackPut(id, p.data());
    std::vector<uint8_t> got(PackRec::bufferSize);
    PackGet(id, got.data());
    EXPECT_EQ(getField(got, PackRec::name), 30001 + id) << "without pins a package reads as the default";
    EXPECT_EQ(getField(elementOf(got, PackRec::pins, 4), PackPin::pinName), 30001 + 5);
    std::vector<uint8_t> head(PackRec::storedHeadSize);
    // The header call returns the stored name, where PackGet gave the default.
    PackGetHeader(id, head.data());
    EXPECT_EQ(getField(head, PackRec::name), int32_t(NameFind("SOIC8")));

    std::vector<uint8_t> two(size_t(PackRec::sizeFor(2)));
    setField(two, PackRec::name, int32_t(NameCreate("SOIC8")));
    setField(two, PackRec::pinCount, 2);
    setField(elementOf(two, PackRec::pins, 0), PackPin::pinName, 30002);
    setField(elementOf(two, PackRec::pins, 1), PackPin::pinName, 30003);
    setField(elementOf(two, PackRec::pins, 1), PackPin::pinKind, 0x21);
    PackPut(id, two.data());
    std::vector<uint8_t> pin(PackPin::size);
    // Pins count from 1 but elements from 0, so pin 2 is element 1.
    PackGetPad(id, 2, pin.data());
    EXPECT_EQ(getField(pin, PackPin::pinKind), 0x21);
    for (int32_t outside : {0, 3}) {
        // The buffer still holds pin 2 when pin 0 is asked for, so the comparison shows that the
        // call clears it.
        PackGetPad(id, outside, pin.data());
        EXPECT_EQ(pin, std::vector<uint8_t>(PackPin::size)) << outside;
    }
    EXPECT_EQ(PackFind("SOIC8"), id);
    EXPECT_EQ(PackFind("soic8"), 0) << "package names match exactly";
}

} // namespace records_test
