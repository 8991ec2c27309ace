/*
 * Checks what DbDefault writes and what DbSizeOf reports for the record kinds, by comparing whole
 * records byte for byte with expected ones built here. Most kinds go through one table whose
 * entries write only the non-zero fields into a cleared record; the strategy, header, note and
 * extended kinds are checked separately after it. Further tests cover the net default, which is
 * taken from the header, and the fatal codes for kinds that have no size or default. The last test
 * needs no database and checks the table that sorting records by key returns.
 */
#include "boarddb/app_rec.h"
#include "boarddb/color_rec.h"
#include "boarddb/database.h"
#include "boarddb/error_rec.h"
#include "boarddb/ext_rec.h"
#include "boarddb/lev_rec.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/node_rec.h"
#include "boarddb/note_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/pack_rec.h"
#include "boarddb/pin_map_rec.h"
#include "boarddb/ps_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/resizable_rec.h"
#include "boarddb/rpt_rec.h"
#include "boarddb/sf_rec.h"
#include "boarddb/text_rec.h"
#include "records_fixture.h"

#include <cstring>
#include <functional>
#include <sstream>

namespace records_test {
namespace {

// Reads hex values separated by spaces and cuts each to eight bits. Reading stops at the end of
// the text or at the first token that is not hex, and the bytes gathered so far are returned.
std::vector<uint8_t> hex(const char* text) {
    std::vector<uint8_t> out;
    std::istringstream in(text);
    unsigned v;
    while (in >> std::hex >> v)
        out.push_back(uint8_t(v));
    return out;
}

// The strategy template, row by row as the record files carry it.
std::vector<uint8_t> strategyTemplate(int n) {
    // The record starts cleared, so every byte that no step below writes is expected to be zero,
    // such as 72 to 99 between two of the rows.
    std::vector<uint8_t> b(SfRec::size);
    const std::string name = "Sweep " + std::to_string(n);
    // The copy leaves out the terminator, which the cleared record supplies. The name has to end
    // before offset 32, where the first row starts; "Sweep 2" takes seven bytes.
    std::memcpy(b.data(), name.c_str(), name.size());
    const auto put = [&](size_t at, const std::vector<uint8_t>& bytes) {
        // Nothing checks the range here, so the offset plus the number of bytes must stay within
        // SfRec::size.
        std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
    };
    put(32, hex("03 00 12 10 01 00 12 00 12 00 00 00 32 32 32 32"));
    put(48, hex("64 32 32 32 32 64 32 32 32 32 64 32 32 32 32 32"));
    put(64, hex("02 00 02 00 00 01 01 00"));
    put(100,
        hex("4b 19 50 14 55 0f 5a 0a 4b 19 4b 19 4b 19 4b 19 4b 19 50 14 55 0f 5a 0a 4b 19 4b 19 4b 19 00"));
    // The row at 100 holds 31 bytes and ends at 130, so this run carries on from there up to the
    // row at 192. Byte 161 is the one zero in it.
    for (size_t i = 131; i <= 191; ++i)
        b[i] = i == 161 ? 0 : 0x32;
    put(192, hex("b4 00 78 00 2a 00 1f 00 1a 1a 00 00 00 00 00 00"));
    put(208, hex("ff ff ff 00 01 04 00 00 ff 00 ff 00 ff ff ff 00"));
    put(224, hex("ff ff ff 00"));
    return b;
}

// A case of the defaults table: the kind, the size of its default record, and every non-zero
// field of the default for n = 7, written into a cleared record.
struct KindCase {
    int32_t kind;
    int32_t size;
    // Gets the cleared expected record, and may enlarge it when the default is expected to clear
    // more than the record's reported size.
    std::function<void(std::vector<uint8_t>&)> fields;
};

// The name of the record (its own number) and element i named with the number i.
void namedElements(std::vector<uint8_t>& w, RecField<int32_t> name, RecArray elements,
                   RecField<int32_t> elementName, int32_t count) {
    // Default names are 30001 plus the record number, so record 7 has 30008. Elements follow the
    // same rule but count from 1 while the array counts from 0: element 1 sits at index 0 and gets
    // 30002.
    setField(w, name, 30008);
    for (int32_t i = 1; i <= count; ++i)
        setField(elementOf(w, elements, i - 1), elementName, 30001 + i);
}

} // namespace

using RecordsKinds = RecordsDb;

TEST_F(RecordsKinds, DefaultsAndSizesOfEveryKind) {
    const std::vector<KindCase> cases = {
        {DbKind::Ps, PsRec::size,
         [](auto& w) {
             for (int32_t pass = 0; pass < PsRec::passCount; ++pass)
                 setField(w, fieldAt<int16_t>(PsRec::methods, pass), 4);
             setField(w, PsRec::matrixFlags, 256);
         }},
        {DbKind::Lev, LevRec::size,
         [](auto& w) {
             for (RecField<int32_t> f : {LevRec::name, LevRec::nickname, LevRec::libraryName})
                 setField(w, f, 30008);
             for (int32_t i = 0; i < 7; ++i)
                 setField(w, LevRec::length(i), 600);
         }},
        {DbKind::Thru, ThruRec::size, [](auto& w) { setField(w, ThruRec::name, 30008); }},
        {DbKind::Sym, SymRec::sizeFor(0),
         [](auto& w) {
             // The pads lie beyond a record sized for none, so the expected record must grow to
             // the whole buffer before they are written. The default fills in all maxPads names
             // although the reported size counts no pads.
             w.resize(SymRec::bufferSize);
             namedElements(w, SymRec::name, SymRec::pads, SymPad::pinName, SymRec::maxPads);
         }},
        {DbKind::Pack, PackRec::sizeFor(0),
         [](auto& w) {
             w.resize(PackRec::bufferSize);
             namedElements(w, PackRec::name, PackRec::pins, PackPin::pinName, PackRec::maxPins);
         }},
        {DbKind::Comp, CompRec::size, [](auto& w) { setField(w, CompRec::name, 30008); }},
        {DbKind::Conn, ConnRec::sizeFor(0), [](auto& w) { w.resize(ConnRec::bufferSize); }},
        {DbKind::Obs, ObsRec::sizeFor(0),
         [](auto& w) {
             setField(w, ObsRec::name, 30008);
             setField(w, ObsRec::net, -32767);
         }},
        {DbKind::Text, TextRec::size,
         [](auto& w) {
             setField(w, TextRec::name, 30008);
             setField(w, TextRec::strokeWidth, 600);
             setField(w, TextRec::height, 4500);
             setField(w, TextRec::charWidth, 100);
         }},
        {DbKind::Note, 7, [](auto& w) { std::memcpy(w.data(), "Note 7", 6); }},
        {DbKind::Color, ColorRec::size, [](auto&) {}},
        {DbKind::Attr, AttrRec::size, [](auto&) {}},
        {DbKind::Rpt, ReportRec::size,
         [](auto& w) {
             // These lookups run when the lambda is called, which is after DbDefault, so they see
             // any names that making the default has added.
             setField(w, ReportRec::output, int32_t(NameFind("*.GBR")));
             setField(w, ReportRec::device, int32_t(NameFind("GERBER")));
             setField(w, ReportRec::flags, 0x4003);
             setField(w, ReportRec::comment, int32_t(NameFind("No Title")));
             setField(w, ReportRec::position4, 1);
             setField(w, ReportRec::position5, 1);
         }},
        {DbKind::Error, ErrorRec::size, [](auto&) {}},
        {DbKind::App, AppRec::size, [](auto&) {}},
        {DbKind::PinMap, PinMapRec::size, [](auto&) {}},
        {DbKind::Node, NodeRec::size, [](auto&) {}},
        {DbKind::Resizable, ResizableRec::size,
         [](auto& w) { setField(w, ResizableRec::marker, 0xE1F671F0u); }},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        // The buffer is filled with 0xAA first, so a byte that DbDefault fails to clear shows up
        // as a difference instead of passing for a zero.
        std::vector<uint8_t> got(UnionBufferSize, 0xAA);
        DbDefault(c.kind, got.data(), 7);
        ASSERT_EQ(DbSizeOf(c.kind, got.data()), c.size);
        // Variable records clear their whole buffer: the fields may resize the expected record
        // to show how much.
        std::vector<uint8_t> want(size_t(c.size));
        // The size was checked above against c.size; the comparison below may cover more. For a
        // connection the lambda only enlarges the record, so the whole ConnRec buffer must come
        // out zero.
        c.fields(want);
        got.resize(want.size());
        EXPECT_EQ(got, want);
    }

    std::vector<uint8_t> sf(SfRec::size);
    DbDefault(DbKind::Sf, sf.data(), 2);
    EXPECT_EQ(sf, strategyTemplate(2));
    EXPECT_EQ(DbSizeOf(DbKind::Sf, sf.data()), SfRec::size);

    std::vector<uint8_t> header(DbRecSize);
    DbDefault(DbKind::Db, header.data(), 0);
    EXPECT_EQ(DbSizeOf(DbKind::Db, header.data()), DbRecSize);
    DbRec defaults;
    // The bytes are copied into a DbRec so that its fields can be read by name.
    std::memcpy(&defaults, header.data(), sizeof defaults);
    EXPECT_STREQ(defaults.name, "Unnamed");
    EXPECT_EQ(defaults.versionMajor, 10);

    // A note's size is its text plus the terminator: an empty one takes 1 byte, and "Note 7" in
    // the table above takes 7.
    std::vector<uint8_t> note(NoteRec::maxSize, 0);
    EXPECT_EQ(DbSizeOf(DbKind::Note, note.data()), 1);
    std::vector<uint8_t> ext(ExtRec::headerSize);
    // An extended record carries its own size, so the 24 set here is what DbSizeOf must return.
    setField(ext, ExtRec::length, 24);
    EXPECT_EQ(DbSizeOf(DbKind::Extended, ext.data()), 24);
}

TEST_F(RecordsKinds, NewNetsFollowTheHeaderDefaultNet) {
    std::vector<uint8_t> before(NetRec::size), after(NetRec::size);
    DbDefault(DbKind::Net, before.data(), 3);
    // The name again follows the record number, here 30001 + 3.
    EXPECT_EQ(getField(before, NetRec::name), 30004);
    EXPECT_EQ(getField(before, NetRec::colour), 65535);
    EXPECT_EQ(getField(before, NetRec::layerMask), -1);
    EXPECT_EQ(getField(before, NetRec::width), 480);
    EXPECT_EQ(getField(before, NetRec::weight), 50);
    EXPECT_EQ(getField(before, NetRec::style), 16);

    // The header is read whole before the change and put back whole, so only its default net
    // differs.
    DbRec h;
    DbGet(&h);
    // The built-in default is reused with one changed field, so the width going from 480 to 999
    // can only come from the header.
    setField(before, NetRec::width, 999);
    std::memcpy(h.defaultNet, before.data(), NetRec::size);
    DbPut(&h);
    DbDefault(DbKind::Net, after.data(), 3);
    EXPECT_EQ(getField(after, NetRec::width), 999);
}

TEST_F(RecordsKinds, UnknownKindsAreFatal) {
    std::vector<uint8_t> b(64);
    EXPECT_FATAL(DbSizeOf(kindNo(DbRecordKind::Name), b.data()), 21272);
    EXPECT_FATAL(DbDefault(DbKind::Eof, b.data(), 1), 21255);
}

} // namespace records_test

#include "records/sort_ids.h"

namespace records_test {

TEST(RecordsSortIds, TablesOfOldToNewIdsOrNothingWhenSorted) {
    // Ids start at 1, so keys[0] is a filler that the sort must leave alone. The swap callback
    // moves the keys themselves, which keeps later key lookups in step with the records already
    // moved.
    std::vector<int32_t> keys = {0, 30, -5, 20, 10};
    const auto swap = [&](int32_t a, int32_t b) { std::swap(keys[size_t(a)], keys[size_t(b)]); };
    auto table = boarddb::rec::sortIdsByKey(
        4, [&](int32_t id) { return keys[size_t(id)]; }, swap);
    ASSERT_TRUE(table);
    EXPECT_EQ(keys, (std::vector<int32_t>{0, -5, 10, 20, 30}));
    // The table is indexed by old id and gives the new one. Key -5 moves from 2 to 1, 30 from 1 to
    // 4 and 10 from 4 to 2, while 20 stays at 3.
    EXPECT_EQ((*table)[2], 1);
    EXPECT_EQ((*table)[1], 4);
    EXPECT_EQ((*table)[4], 2);
    // The keys are in order after the first call, so no id moves and no table comes back; a single
    // record, as in the next call, gives the same result.
    EXPECT_FALSE(boarddb::rec::sortIdsByKey(
        4, [&](int32_t id) { return keys[size_t(id)]; }, swap));
    EXPECT_FALSE(boarddb::rec::sortIdsByKey(
        1, [&](int32_t id) { return keys[size_t(id)]; }, swap));
}

} // namespace records_test
