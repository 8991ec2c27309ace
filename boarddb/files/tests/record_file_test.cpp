// The record file's framing, read and written one record at a time.
#include "files_fixture.h"

#include "boarddb/comp_rec.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/file_rec.h"
#include "boarddb/memory.h"
#include "boarddb/record_files.h"
#include "boarddb/record_kinds.h"
#include "frame/db_rec_codec.h"

#include <cstddef>
#include <string>
#include <vector>

namespace files_test {
namespace {

using FilesRecordFile = FilesDb;

// Records as bytes, each a kind, a length and the payload.
struct Bytes {
    std::string data;
    // Without a length the prefix states the payload's true size. A given length can contradict
    // it: 20 bytes added with length 60 make a record that ends 40 bytes early. The field has 16
    // bits, so 64073 still fits.
    Bytes& add(int16_t kind, const std::string& payload, int32_t length = -1) {
        char prefix[4];
        tsn::test::putU16(prefix, DbRecordHeader::kind.offset, uint16_t(kind));
        tsn::test::putU16(prefix, DbRecordHeader::length.offset, uint16_t(length < 0 ? int32_t(payload.size()) : length));
        data.append(prefix, 4);
        data += payload;
        return *this;
    }
    // The payload is 44 bytes, zero apart from the version, and the defaults 7 and 3 are what the
    // writer test expects in a file of the current form. Returning the object lets records be
    // chained in file order.
    Bytes& header(int16_t major = 7, int16_t minor = 3, int16_t kind = 1) {
        std::string p(44, '\0');
        tsn::test::putU16(p.data(), FileHeaderRec::major.offset, uint16_t(major));
        tsn::test::putU16(p.data(), FileHeaderRec::minor.offset, uint16_t(minor));
        return add(kind, p);
    }
};

// Makes a zeroed payload whose only content is an item count, so a test can set the count against
// the record's length.
std::string withCount(size_t size, size_t offset, int16_t count) {
    std::string p(size, '\0');
    tsn::test::putU16(p.data(), offset, uint16_t(count));
    return p;
}

// For a refused record kind is 0 and result the error code. For a delivered one result is the
// length handed out, which may differ from the length stored.
struct ReadCase {
    const char* what;
    std::string second; // the record after a good Header
    int32_t kind;       // kind DbRead reports, 0 for a failure
    int32_t result;     // length delivered or error code
};

TEST_F(FilesRecordFile, EachRecordIsDeliveredOrRefusedWithItsCode) {
    const std::string name255 = std::string(255, 'n') + '\0';
    // Counted records must have exactly the length their count gives: a footprint with one pad
    // passes at 72 bytes and fails at 80. A name must end with its first NUL, so "ab" stored in
    // four bytes is refused. Header major 11 is too new while 501 is accepted as the V7 form, so
    // the test is no plain upper limit. A component of 70 bytes is cut to its 60, and kinds
    // without a layout of their own come back as extended.
    const std::vector<ReadCase> cases = {
        {"current header major", Bytes{}.header(10, 0).data, DbKind::Header, 44},
        {"V7 header major", Bytes{}.header(501, 49).data, DbKind::Header, 44},
        {"newer file", Bytes{}.header(11, 0).data, 0, DbReadNewerFile},
        {"header of 40 bytes", Bytes{}.add(1, std::string(40, '\0')).data, 0, DbReadBadHeader},
        {"kind 0", Bytes{}.add(0, "abc").data, 0, DbReadBadPrefix},
        {"negative kind", Bytes{}.add(-3, "abc").data, 0, DbReadBadPrefix},
        {"length 0", Bytes{}.add(10, "", 0).data, 0, DbReadBadPrefix},
        {"length above the largest record", Bytes{}.add(10, "", 64073).data, 0, DbReadBadPrefix},
        {"truncated payload", Bytes{}.add(10, std::string(20, '\0'), 60).data, 0, DbReadShortPayload},
        {"end of file", std::string(), 0, DbReadEnd},
        {"name of 255 characters", Bytes{}.add(5, name255).data, DbKind::Name, 256},
        {"name longer than its text", Bytes{}.add(5, std::string("ab\0\0", 4)).data, 0, DbReadBadText},
        {"name without its NUL", Bytes{}.add(5, "abc").data, 0, DbReadBadText},
        {"footprint longer than its pads", Bytes{}.add(8, withCount(80, 8, 1)).data, 0, DbReadBadSym},
        {"package shorter than its pins", Bytes{}.add(9, withCount(40, 8, 1)).data, 0, DbReadBadPack},
        {"connection of the wrong length", Bytes{}.add(12, withCount(50, 34, 1)).data, 0, DbReadBadConn},
        {"obstacle of the wrong length", Bytes{}.add(13, withCount(60, 46, 1)).data, 0, DbReadBadObs},
        {"footprint of its pads", Bytes{}.add(8, withCount(72, 8, 1)).data, DbKind::Sym, 72},
        {"kind 26 reads as extended", Bytes{}.add(26, std::string(10, 'x')).data, DbKind::Extended, 10},
        {"unknown kind reads as extended", Bytes{}.add(40, std::string(7, 'x')).data, DbKind::Extended, 7},
        {"component stored longer", Bytes{}.add(10, std::string(70, 'x')).data, DbKind::Comp, 60},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A good header goes in front of each case, so the first read must succeed and the second
        // meets the record under test.
        tsn::test::writeFile("case.rec", Bytes{}.header().data + c.second);
        ASSERT_EQ(DbOpenFile("case.rec", 'r'), 1);
        std::vector<uint8_t> buffer(static_cast<size_t>(UnionBufferSize));
        // Starts at a value that no case expects, so a read that leaves kind untouched is noticed.
        int32_t kind = -1;
        ASSERT_EQ(DbRead(&kind, buffer.data()), FileHeaderRec::size);
        EXPECT_EQ(DbRead(&kind, buffer.data()), c.result);
        EXPECT_EQ(kind, c.kind);
        // Running into the end of the file counts as a failed read too: that case has kind 0, and
        // closing returns 0.
        EXPECT_EQ(DbCloseFile('r'), c.kind == 0 ? 0 : 1) << "a failed read counts until the file is closed";
    }
}

TEST_F(FilesRecordFile, ShortFixedRecordsGetTheDefaultsOfTheirTail) {
    // 40 of the component's 60 bytes are stored, enough to hold x but not value, which has to come
    // from the default record.
    std::string comp(40, '\0');
    tsn::test::putU32(comp.data(), CompRec::x.offset, 1234);
    // Holds version 10.2 in only 1000 bytes. The read still delivers the full DbRecSize but
    // reports 0.0, so the version stored in a header this short is not used.
    std::string header(1000, '\0');
    tsn::test::putU16(header.data(), offsetof(DbRec, versionMajor), 10);
    tsn::test::putU16(header.data(), offsetof(DbRec, versionMinor), 2);
    tsn::test::writeFile("short.rec", Bytes{}.header().add(10, comp).add(2, header).data);
    ASSERT_EQ(DbOpenFile("short.rec", 'r'), 1);
    // Filled with 0xEE so that a tail the reader forgot to fill could not pass for the expected
    // zero.
    std::vector<uint8_t> b(static_cast<size_t>(UnionBufferSize), 0xEE);
    int32_t kind = 0;
    DbRead(&kind, b.data());
    ASSERT_EQ(DbRead(&kind, b.data()), CompRec::size);
    EXPECT_EQ(getField(b.data(), CompRec::x), 1234);
    EXPECT_EQ(getField(b.data(), CompRec::value), 0) << "the tail is the default component's";
    ASSERT_EQ(DbRead(&kind, b.data()), DbRecSize);
    DbRec h;
    decodeDbRec(b.data(), h);
    EXPECT_EQ(h.versionMajor, 0) << "a header shorter than 1054 bytes reads as version 0.0";
    EXPECT_EQ(h.versionMinor, 0);
    EXPECT_EQ(DbCloseFile('r'), 1);
}

TEST_F(FilesRecordFile, TheWriterFillsTheHeaderInTheFormOfTheDesign) {
    for (const bool v7 : {false, true}) {
        // The writer takes the form from the version of the active design, so that is set before
        // the file is opened. Version 7.0 gives a header of 501 and 49, version 10.2 one of 7 and
        // 3.
        DbRec h;
        DbGet(&h);
        h.versionMajor = v7 ? 7 : 10;
        h.versionMinor = v7 ? 0 : 2;
        DbPut(&h);
        ASSERT_EQ(DbOpenFile("frame.rec", 'w'), 1);
        uint8_t header[FileHeaderRec::size];
        // The caller's bytes are junk on purpose: the text and version found in the file must be
        // the writer's own.
        std::memset(header, 0x55, sizeof header);
        EXPECT_EQ(DbWrite(DbKind::Header, header), 1);
        uint8_t node[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        EXPECT_EQ(DbWrite(DbKind::Node, node), 1);
        ASSERT_EQ(DbCloseFile('w'), 1);
        const std::string file = fileBytes("frame.rec");
        // Two records, each with a prefix of 4 bytes: 4 + 44 + 4 + 10 = 62 bytes, so nothing is
        // padded between or after them.
        ASSERT_EQ(file.size(), 4u + 44u + 4u + 10u);
        const std::string text = file.substr(4, 40);
        EXPECT_EQ(text.substr(0, text.find('\0')), v7 ? FileHeaderTextV7 : FileHeaderTextCurrent);
        EXPECT_EQ(tsn::test::getU16(file.data(), DbRecordHeader::size + FileHeaderRec::major.offset), v7 ? 501 : 7);
        EXPECT_EQ(tsn::test::getU16(file.data(), DbRecordHeader::size + FileHeaderRec::minor.offset), v7 ? 49 : 3);
        ASSERT_EQ(DbOpenFile("frame.rec", 'r'), 1);
        std::vector<uint8_t> b(static_cast<size_t>(UnionBufferSize));
        int32_t kind = 0;
        DbRead(&kind, b.data());
        EXPECT_EQ(DbRead(&kind, b.data()), 10);
        EXPECT_EQ(kind, DbKind::Extended) << "a kind-26 record comes back as an extended record";
        DbCloseFile('r');
    }
}

TEST_F(FilesRecordFile, PathsTooLongForTheSlotAreRefused) {
    // Such a path is refused with 0, the same answer as for a file that does not exist, and does
    // not end the program as the misuse below does.
    const std::string longPath(600, 'a');
    EXPECT_EQ(DbOpenFile(longPath.c_str(), 'r'), 0);
    EXPECT_EQ(DbOpenFile(longPath.c_str(), 'w'), 0);
    EXPECT_EQ(DbOpenFile("no-such-file.rec", 'r'), 0);
}

using FilesRecordFileDeathTest = FilesDb;

TEST_F(FilesRecordFileDeathTest, MisuseByTheCallerIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    char name256[257];
    // 256 characters and a NUL make 257 bytes, one more than the longest name the read test
    // accepts. Reading a bad name returns a code, but writing one is the caller's error and fatal.
    std::memset(name256, 'n', 256);
    name256[256] = '\0';
    EXPECT_FATAL(
        {
            DbOpenFile("misuse.rec", 'w');
            DbWrite(DbKind::Name, name256);
        },
        21195);
    EXPECT_FATAL(DbOpenFile("misuse.rec", 'x'), 21105);
    // Each fatal statement runs in a child process of its own, so the file opened for writing in
    // the first block is not open here.
    EXPECT_FATAL(DbCloseFile('r'), 21140);
    EXPECT_FATAL(
        {
            uint8_t b[64] = {};
            DbRead(reinterpret_cast<int32_t*>(b), b);
        },
        21181);
}

} // namespace
} // namespace files_test
