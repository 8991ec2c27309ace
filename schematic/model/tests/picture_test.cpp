/*
 * Builds small bitmap and metafile images in memory, damages them in chosen ways, and checks what
 * the picture classes make of them: status, message shown, size, letter and written line. The byte
 * builders feed either the loaders directly or temporary files given to setPictureFile. Error text
 * is held in state shared between tests, so it is taken after a load and cleared in SetUp. Further
 * tests cover the shared limit on loaded bitmaps, the SVG text pass read back by Python, drawing
 * through a replaceable decoder, and lines of pictures whose files are absent.
 */
#include "capture/error_reporter.h"
#include "capture/message_log.h"
#include "capture/picture.h"
#include "capture/sch_graph.h"

#include "primitives_test_support.h"

#include "../src/picture_document.h"

#include <tsn_test/metafiles.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace capture {
namespace {

using testing::primitivesTest;
using testing::tempFile;

// Little-endian image files made byte by byte.
struct imageBytes {
    std::vector<uint8_t> b;
    // The appenders return the object itself so that a header can be written as one chain in field
    // order. Wider values are built from this one, low byte first: u16(0x020B) appends 0B, then
    // 02.
    imageBytes& u8(uint32_t v) {
        b.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    imageBytes& u16(uint32_t v) { return u8(v & 0xff).u8((v >> 8) & 0xff); }
    imageBytes& u32(uint32_t v) { return u16(v & 0xffff).u16(v >> 16); }
    imageBytes& zeros(size_t n) {
        b.insert(b.end(), n, 0);
        return *this;
    }
    std::string str() const { return std::string(b.begin(), b.end()); }
};

// A bitmap file: file header, a header of headerBytes, the palette and the rows.
std::string bitmapFile(int32_t w, int32_t h, uint16_t bits, uint32_t headerBytes = 40,
                       uint32_t colorsUsed = 0, int paletteEntries = -1, size_t cutAtEnd = 0) {
    // With paletteEntries at -1 the count follows the depth: 256 entries for 8 bits, none for 24.
    // Passing a count lets the stored palette disagree with colorsUsed, as the damaged rows need.
    const uint32_t palette = paletteEntries >= 0 ? uint32_t(paletteEntries) : (bits <= 8 ? (1u << bits) : 0);
    // Rows are padded to whole 32-bit words. Five pixels of 24 bits are 120 bits, (120 + 31) / 32
    // is 4 words, so a row takes 16 bytes.
    const uint32_t stride = ((uint32_t(w) * bits + 31) / 32) * 4;
    // For an 8-bit image with a 40-byte header this is 14 + 40 + 256 * 4 = 1078.
    const uint32_t offBits = 14 + headerBytes + palette * 4;
    imageBytes f;
    f.u8('B').u8('M').u32(offBits + stride * uint32_t(h < 0 ? -h : h)).u32(0).u32(offBits);
    // A negative height keeps its bit pattern through the cast and marks rows stored top first;
    // the byte counts use its absolute value.
    f.u32(headerBytes).u32(uint32_t(w)).u32(uint32_t(h)).u16(1).u16(bits).u32(0).u32(0).u32(2835).u32(2835);
    f.u32(colorsUsed).u32(0);
    // headerBytes must be at least 40: the subtraction is unsigned, and a smaller value would wrap
    // to an enormous count.
    f.zeros(headerBytes - 40);
    // Entries are stored blue, green, red, reserved. Entry 1 is 1, 1, 254, 0, which the palette
    // test expects as 0xFE0101.
    for (uint32_t i = 0; i < palette; ++i)
        f.u8(i).u8(i).u8(255 - i).u8(0);
    f.zeros(stride * uint32_t(h < 0 ? -h : h));
    std::string s = f.str();
    // cutAtEnd must not exceed the file's size, as this subtraction is unsigned as well.
    s.resize(s.size() - cutAtEnd);
    return s;
}

// A Windows metafile drawing one rectangle; with placeable, the 22-byte header in front.
std::string windowsMetafile(bool placeable, size_t cutAtEnd = 0) {
    // Each record starts with its own length in 16-bit words, and the rectangle's coordinates
    // follow as bottom, right, top, left.
    imageBytes records;
    records.u32(5).u16(0x020B).u16(0).u16(0);                     // SetWindowOrg
    records.u32(5).u16(0x020C).u16(200).u16(300);                 // SetWindowExt
    records.u32(7).u16(0x041B).u16(150).u16(250).u16(10).u16(20); // Rectangle
    records.u32(3).u16(0);                                        // end
    imageBytes f;
    // Placeable header: a box of 300 x 200 units at 1440 units an inch. The checksum in the last
    // word stays 0, and the file is still expected to load.
    if (placeable)
        f.u32(0x9AC6CDD7).u16(0).u16(0).u16(0).u16(300).u16(200).u16(1440).u32(0).u16(0);
    // Sizes here are in words: 18 header bytes and 40 record bytes make 29, and the largest
    // record, the rectangle, takes 7. The tests patch these fields at offsets 6 and 12, and the
    // first record's length at 18.
    f.u16(1).u16(9).u16(0x300).u32(uint32_t(18 + records.b.size()) / 2).u16(0).u32(7).u16(0);
    f.b.insert(f.b.end(), records.b.begin(), records.b.end());
    std::string s = f.str();
    s.resize(s.size() - cutAtEnd);
    return s;
}

// An enhanced metafile: a header record framing 25.4 x 12.7 mm on a 1024 x 768 pixel,
// 320 x 240 mm reference device, and the end record.
std::string enhancedMetafile(uint32_t declaredBytes = 108, uint32_t lastType = 14) {
    // The header record takes 88 bytes and the end record 20, which gives the default
    // declaredBytes of 108. A lastType other than 14 leaves the file without an end record while
    // its length stays right.
    imageBytes f;
    f.u32(1).u32(88).u32(0).u32(0).u32(100).u32(50);
    // The frame is in hundredths of a millimetre. On the reference device, 25.4 mm * 1024 / 320 is
    // 81.28 and 12.7 mm * 768 / 240 is 40.64, hence the size 81 x 41 expected below.
    f.u32(0).u32(0).u32(2540).u32(1270);
    f.u32(0x464D4520).u32(0x10000).u32(declaredBytes).u32(2).u16(1).u16(0).u32(0).u32(0).u32(0);
    f.u32(1024).u32(768).u32(320).u32(240);
    f.u32(lastType).u32(20).u32(0).u32(16).u32(20);
    return f.str();
}

class ModelPrimitivesPicture : public primitivesTest {
protected:
    std::string file(const std::string& name, const std::string& bytes) {
        const std::string path = tempFile(name);
        tsn::test::writeFile(path, bytes);
        return path;
    }
    // The base set-up runs first; then messages and reports left by earlier work are taken and
    // dropped, so that a test sees just its own.
    void SetUp() override {
        primitivesTest::SetUp();
        errorReporter::takeLastShown();
        civReport::take();
    }
};

TEST_F(ModelPrimitivesPicture, BitmapFilesLoadOrGiveTheirStatusAndMessage) {
    struct row {
        const char* what;
        std::string bytes;
        int status;
        int message; // 0: none
    };
    // The replaced bytes at offset 18 are the width, with the height right after it at 22. The row
    // cut to 16 bytes keeps the 14-byte file header and just 2 bytes of the next one.
    const row rows[] = {
        {"8-bit", bitmapFile(4, 3, 8), picstatus::loaded, 0},
        {"24-bit", bitmapFile(5, 2, 24), picstatus::loaded, 0},
        {"rows top first", bitmapFile(5, -2, 24), picstatus::loaded, 0},
        {"not BM", "XX" + bitmapFile(4, 3, 8).substr(2), picstatus::badData, picerr::errorReading},
        {"108-byte header", bitmapFile(4, 3, 24, 108), picstatus::unsupportedHeader,
         picerr::formatNotSupported},
        {"rows cut short", bitmapFile(8, 8, 24, 40, 0, -1, 10), picstatus::badData, picerr::errorReading},
        {"palette past the end", bitmapFile(4, 1, 8, 40, 1000000, 0), picstatus::badData,
         picerr::errorReading},
        {"only the file header", bitmapFile(4, 3, 8).substr(0, 16), picstatus::badData, picerr::errorReading},
        {"empty file", "", picstatus::badData, picerr::errorReading},
        {"odd depth", bitmapFile(4, 3, 7, 40, 0, 0), picstatus::badData, picerr::errorReading},
        {"huge size claimed",
         bitmapFile(4, 3, 24).replace(18, 8, std::string("\xa0\x86\x01\x00\xa0\x86\x01\x00", 8)),
         picstatus::badData, picerr::errorReading},
        {"no width", bitmapFile(4, 3, 24).replace(18, 4, std::string(4, '\0')), picstatus::badData,
         picerr::errorReading},
    };
    for (const row& r : rows) {
        dibitmap pic(LAYER_ANN_GRAPHICS);
        pic.setPictureFile(file("image.bmp", r.bytes));
        EXPECT_EQ(pic.holder.status, r.status) << r.what;
        const std::string shown = errorReporter::takeLastShown();
        // A load that succeeds shows nothing and sets the letter 'b'. One that fails shows its
        // message, sets '-' and must leave no bytes behind in the holder.
        if (r.message == 0) {
            EXPECT_EQ(shown, "") << r.what;
            EXPECT_EQ(pic.pictureLetter, 'b') << r.what;
        } else {
            EXPECT_NE(shown.find(resText(r.message)), std::string::npos) << r.what << ": " << shown;
            EXPECT_EQ(pic.pictureLetter, '-') << r.what;
            EXPECT_EQ(pic.holder.data, nullptr) << r.what;
        }
    }
}

TEST_F(ModelPrimitivesPicture, PalettesSizesAndSharedBytes) {
    dibitmap eight(file("eight.bmp", bitmapFile(4, 3, 8)), LAYER_ANN_GRAPHICS);
    EXPECT_EQ(eight.holder.colorCount(), 256);
    ASSERT_EQ(eight.holder.palette.size(), 256u);
    EXPECT_EQ(eight.holder.palette[1], 0xFE0101u) << "blue, green, red entries";
    EXPECT_EQ(eight.holder.size(), (zpoint{4, 3}));
    zbox box;
    eight.getBox(box);
    EXPECT_EQ(box, (zbox{0, 0, 4, 3})) << "setting a file sizes the box to the image";

    // Here colorsUsed is 16 and overrides the 256 that the depth alone would give.
    dibitmap used(file("used.bmp", bitmapFile(2, 2, 8, 40, 16, 16)), LAYER_ANN_GRAPHICS);
    EXPECT_EQ(used.holder.colorCount(), 16);
    dibitmap deep(file("deep.bmp", bitmapFile(5, 2, 24)), LAYER_ANN_GRAPHICS);
    EXPECT_EQ(deep.holder.colorCount(), 0);
    EXPECT_TRUE(deep.holder.palette.empty());

    const std::string bytesOnDisk = tsn::test::readFile(tempFile("eight.bmp"));
    std::unique_ptr<gprim> copy(eight.clone());
    auto& twin = static_cast<dibitmap&>(*copy);
    // This compares the pointers, not the contents: a clone must not copy the image. The next
    // check then compares the contents with the file.
    EXPECT_EQ(twin.holder.data, eight.holder.data) << "clones share the bitmap's bytes";
    EXPECT_EQ(std::string(twin.holder.data->begin(), twin.holder.data->end()), bytesOnDisk)
        << "the bytes are kept as the file holds them";
    EXPECT_EQ(twin.fileName, eight.fileName);
    // A holder loads once; a second load is turned down even though the other file is good.
    EXPECT_EQ(eight.holder.load(tempFile("deep.bmp")), picstatus::alreadyLoaded);
}

// The bytes with a 32-bit value put at `at`.
std::string withU32(std::string bytes, size_t at, uint32_t value) {
    // Overwrites four bytes in place, low byte first, so `at` + 4 must lie within the string. The
    // length never changes, which lets a single header field be made wrong while the rest stays
    // good.
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = static_cast<char>((value >> (8 * i)) & 0xff);
    return bytes;
}

TEST_F(ModelPrimitivesPicture, MetafilesOfEveryKind) {
    struct row {
        const char* what;
        std::string bytes;
        int status;
        int kind;
        zpoint size;
    };
    // The standard file's size matches its rectangle with both edges counted: 250 - 20 + 1 = 231
    // and 150 - 10 + 1 = 141. The placeable one comes out at 96 pixels an inch: 300 / 1440 * 96 =
    // 20, and 200 / 1440 * 96 = 13.3, so 13.
    const row rows[] = {
        {"standard", windowsMetafile(false), picstatus::loaded, 0, {231, 141}},
        {"placeable", windowsMetafile(true), picstatus::loaded, 2, {20, 13}}, // 300 x 200 at 1440 an inch
        {"enhanced", enhancedMetafile(), picstatus::loaded, 1, {81, 41}},
        {"standard cut short", windowsMetafile(false, 4), picstatus::badData, 0, {0, 0}},
        {"placeable cut short", windowsMetafile(true, 12), picstatus::badData, 2, {0, 0}},
        {"enhanced size past the end", enhancedMetafile(4000), picstatus::badData, 1, {0, 0}},
        {"enhanced without its end", enhancedMetafile(108, 70), picstatus::badData, 1, {0, 0}},
        {"nothing a metafile starts with", std::string(64, 'z'), picstatus::badData, 0, {0, 0}},
        // A header whose largest record would take 3 GB (the player made a buffer of that size).
        {"standard whose largest record is past its end", withU32(windowsMetafile(false), 12, 0x61737007),
         picstatus::badData, 0, {0, 0}},
        {"standard with a record past its end", withU32(windowsMetafile(false), 18, 0x80000005), picstatus::badData,
         0, {0, 0}},
        {"standard with a record of no size", withU32(windowsMetafile(false), 18, 0), picstatus::badData, 0, {0, 0}},
        // The player read a description where the header said, past the file's end.
        {"enhanced whose description lies past its header", withU32(withU32(enhancedMetafile(), 60, 40), 64, 80),
         picstatus::badData, 1, {0, 0}},
        {"enhanced whose description of no length has no end", withU32(enhancedMetafile(), 64, 84), picstatus::badData,
         1, {0, 0}},
        // inkscape counts the placeable header in the size word: the records' own size holds.
        {"placeable whose size word counts its placeable header", withU32(windowsMetafile(true), 22 + 6, 39 + 11),
         picstatus::loaded, 2, {20, 13}},
        {"standard whose size word is past the end and no end record", withU32(windowsMetafile(false, 6), 6, 900),
         picstatus::badData, 0, {0, 0}},
        // A reference device of -2147483648 pixels over 1 mm gave a size of -2147483648.
        {"enhanced of a size out of reach", withU32(withU32(enhancedMetafile(), 72, 0x80000000), 80, 1),
         picstatus::badData, 1, {0, 0}},
        // libwmf's stream crashed on any text of 127 characters or more.
        {"standard with a text of 200 characters",
         tsn::test::windowsMetafile().window(2000, 100).font("Arial", 40).text(0, 50, std::string(200, 'A')).file(),
         picstatus::loaded, 0, {0, 0}},
    };
    for (const row& r : rows) {
        XMetafile m;
        EXPECT_EQ(m.loadBytes(std::vector<uint8_t>(r.bytes.begin(), r.bytes.end())), r.status) << r.what;
        // A loaded row with size {0, 0} means its size is not checked, as for the long text. A
        // refused row is checked, and must report a size of zero.
        if (r.size != zpoint{0, 0} || r.status != picstatus::loaded) {
            EXPECT_EQ(m.size(), r.size) << r.what;
        }
        // The kind is compared for loaded rows alone, so the kind given in a refused row has no
        // effect; such a row must leave an error text instead.
        if (r.status == picstatus::loaded) {
            EXPECT_EQ(m.kind, r.kind) << r.what;
        } else {
            EXPECT_FALSE(m.lastError.empty()) << r.what;
        }
    }
    // A metafile the player refuses, placed: "Error Reading in Graphics File", no image, no letter.
    metafile damaged(LAYER_ANN_GRAPHICS);
    damaged.setPictureFile(file("damaged.wmf", withU32(windowsMetafile(false), 12, 0x61737007)));
    EXPECT_EQ(damaged.holder.status, picstatus::badData);
    EXPECT_EQ(damaged.pictureLetter, '-');
    EXPECT_EQ(damaged.holder.image().scalable, nullptr);
    EXPECT_NE(errorReporter::takeLastShown().find(resText(picerr::errorReading)), std::string::npos);
    // A file that cannot be opened is told apart from one that opens with bad contents: another
    // status, and errorProcessing in place of errorReading.
    metafile missing(LAYER_ANN_GRAPHICS);
    missing.setPictureFile(tempFile("no-such.wmf"));
    EXPECT_EQ(missing.holder.status, picstatus::cannotOpen);
    EXPECT_NE(errorReporter::takeLastShown().find(resText(picerr::errorProcessing)), std::string::npos);
}

// A picture named by what is no file (a FIFO once held the page's load for ever), or whose pixels
// would take more memory than its file holds or a page may take, is refused at once, its message
// naming the file and why.
TEST_F(ModelPrimitivesPicture, WhatIsNoPictureFileOrTooLargeIsRefusedWithItsName) {
    const std::string fifo = tempFile("pipe.bmp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = tempFile("folder.wmf");
    std::filesystem::create_directory(folder);
    // 8-bit run-length data of only "end of bitmap", declaring 16384 x 16384 pixels (64 bytes).
    std::string rle = bitmapFile(1, 1, 8, 40, 1, 1);
    // The single 4-byte row is dropped, then width (18), height (22) and compression (30) are
    // patched, and the run-length code is appended. The code's length is given explicitly because
    // it contains zero bytes, at which a plain C string would end.
    rle = withU32(withU32(withU32(rle.substr(0, rle.size() - 4), 18, 16384), 22, 16384), 30, 1) + std::string("\0\1\0\0", 4);
    struct row {
        const char* what;
        std::string path;
        int status;
        const char* why;
    };
    // The last two rows sit on either side of the limit: 4096 x 4096 is 16777216 pixels and loads,
    // while 4097 x 4097 is 16785409 and is refused. One bit a pixel keeps these files near 2 MB.
    const row rows[] = {
        {"a FIFO", fifo, picstatus::cannotOpen, "not a file"},
        {"a folder", folder, picstatus::cannotOpen, "not a file"},
        {"a device", "/dev/null", picstatus::cannotOpen, "not a file"},
        {"run-length rows that cannot fill the size", file("rle.bmp", rle), picstatus::badData, "16384 x 16384 pixels"},
        {"more pixels than a picture may hold", file("wide.bmp", bitmapFile(4097, 4097, 1)), picstatus::badData,
         "4097 x 4097 pixels"},
        {"as many as it may", file("square.bmp", bitmapFile(4096, 4096, 1)), picstatus::loaded, nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // The extension picks the class under test. The device has no extension and is tried as a
        // bitmap.
        const bool bitmap = r.path.ends_with(".bmp") || r.path == "/dev/null";
        // The status is read from the concrete class's holder before the object moves into this
        // base pointer, which is enough for the letter checked later. The picture dies at the end
        // of each pass, so the square bitmap loaded here does not count towards the shared limit
        // below.
        std::unique_ptr<zPicture> picture;
        int status = 0;
        std::string reason;
        if (bitmap) {
            auto pic = std::make_unique<dibitmap>(LAYER_ANN_GRAPHICS);
            pic->setPictureFile(r.path);
            status = pic->holder.status;
            picture = std::move(pic);
        } else {
            auto pic = std::make_unique<metafile>(LAYER_ANN_GRAPHICS);
            pic->setPictureFile(r.path);
            status = pic->holder.status;
            picture = std::move(pic);
        }
        EXPECT_EQ(status, r.status);
        const std::string shown = errorReporter::takeLastShown();
        if (!r.why) {
            EXPECT_EQ(shown, "");
            continue;
        }
        // A refused picture must name both the path and the reason, so that someone reading the
        // message can find the file.
        EXPECT_EQ(picture->pictureLetter, '-');
        EXPECT_NE(shown.find(r.path), std::string::npos) << shown;
        EXPECT_NE(shown.find(r.why), std::string::npos) << shown;
    }
    // The bitmaps loaded at once are bounded together: four of the largest load, a fifth is
    // refused for want of memory, and loads once one of the others is gone.
    const std::string square = file("square.bmp", bitmapFile(4096, 4096, 1));
    // The vector keeps the bitmaps alive, since the limit concerns what is loaded at the same
    // time. Each clone is gone by the end of its pass, which leaves the vector's entry as the
    // holder of the bytes.
    std::vector<std::unique_ptr<dibitmap>> loaded;
    for (int i = 0; i < 4; ++i) {
        loaded.push_back(std::make_unique<dibitmap>(square, LAYER_ANN_GRAPHICS));
        ASSERT_EQ(loaded.back()->holder.status, picstatus::loaded) << i;
        // A clone shares the bytes and counts once.
        std::unique_ptr<gprim> twin(loaded.back()->clone());
    }
    // The file is the same one that loaded four times before, so the refusal comes from the total
    // and not from the image.
    dibitmap fifth(LAYER_ANN_GRAPHICS);
    fifth.setPictureFile(square);
    EXPECT_EQ(fifth.holder.status, picstatus::outOfMemory);
    const std::string refused = errorReporter::takeLastShown();
    EXPECT_NE(refused.find(resText(picerr::errorProcessing)), std::string::npos) << refused;
    EXPECT_NE(refused.find(square + " (the bitmaps loaded would hold"), std::string::npos) << refused;
    // Dropping one bitmap must give its share back. The refused fifth object still exists, so it
    // must not be holding any share either.
    loaded.pop_back();
    dibitmap again(square, LAYER_ANN_GRAPHICS);
    EXPECT_EQ(again.holder.status, picstatus::loaded);
    EXPECT_EQ(errorReporter::takeLastShown(), "");

    // A metafile of a size out of reach is named too.
    metafile far(LAYER_ANN_GRAPHICS);
    const std::string farFile = file("far.emf", withU32(withU32(enhancedMetafile(), 72, 0x80000000), 80, 1));
    far.setPictureFile(farFile);
    const std::string shown = errorReporter::takeLastShown();
    EXPECT_NE(shown.find(resText(picerr::errorReading)), std::string::npos) << shown;
    EXPECT_NE(shown.find(farFile + " (a size of -2147483648"), std::string::npos) << shown;
}

// Random texts and faces full of markup, quotes, "]]>" and characters beyond ASCII, given to
// the pass as a player writes them (shielded, in a text element after its call's marker), come
// out of the document as written: read by another XML parser (lxml), the face unquoted as CSS.
TEST_F(ModelPrimitivesPicture, MarkupInTextsAndFacesComesOutOfTheDocumentAsWritten) {
    TSN_REQUIRE_PYTHON("lxml");
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 random(163);
    const std::string alphabet = "<>&\"']]/=;:{}\\ abcXYZ09-\xC3\xA9\xE2\x82\xAC";
    const auto randomText = [&](size_t most) {
        std::string out;
        // Draws between 1 and `most` characters. The count is of characters, so the string may
        // have more bytes than that.
        for (size_t n = random() % most + 1; n > 0; --n) {
            // UTF-8 sequences of the alphabet are kept whole.
            size_t at = random() % alphabet.size();
            // Continuation bytes have the form 10xxxxxx. An index that lands on the last byte of a
            // three-byte character steps back twice to its lead byte, and `end` then runs forward
            // past the whole character.
            while (at > 0 && (static_cast<unsigned char>(alphabet[at]) & 0xC0) == 0x80)
                --at;
            size_t end = at + 1;
            while (end < alphabet.size() && (static_cast<unsigned char>(alphabet[end]) & 0xC0) == 0x80)
                ++end;
            out += alphabet.substr(at, end - at);
        }
        return out;
    };
    std::vector<pictureDocument::callPaint> calls;
    std::vector<std::string> texts;
    std::string svg = "<svg width=\"100\" height=\"100\">\n";
    for (int i = 0; i < 200; ++i) {
        pictureDocument::callPaint paint;
        paint.kind = pictureDocument::callPaint::what::text;
        paint.face = randomText(12);
        texts.push_back(randomText(40));
        // The marker takes calls.size() before the paint is pushed, so its number is the index
        // that paint will have. Pushing first would tie each text to the wrong face.
        svg += pictureDocument::callMarker(calls.size()) + "<text x=\"0\" y=\"10\" style=\"font-family:Sans; font-size:12\">" +
               pictureDocument::shielded(texts.back()) + "</text>\n";
        calls.push_back(paint);
    }
    svg += "</svg>\n";
    const pictureDocument::finished done = pictureDocument::finish(svg, calls);
    ASSERT_FALSE(done.svg.empty());
    const std::string written = file("pass.svg", done.svg);
    // A raw string, so the backslashes in the regular expressions reach Python unchanged. The
    // script takes the quoted family from each text's style, removes the CSS escapes and prints
    // one (text, face) pair a line.
    const char* reader = R"py(
import sys, re
from lxml import etree
def css_string(v):
    v = v.strip()
    assert v[0] == "'" and v[-1] == "'", v
    return re.sub(r'\\(.)', r'\1', v[1:-1])
for t in etree.parse(sys.argv[1]).getroot().iter('text'):
    style = t.get('style')
    family = re.match(r"font-family:('(?:\\.|[^'\\])*')", style).group(1)
    print(repr((t.text or '', css_string(family))))
)py";
    const tsn::test::ToolResult read = tsn::test::runTool({tsn::test::pythonProgram(), "-c", reader, written});
    ASSERT_EQ(read.exitCode, 0) << read.output;
    // The pairs expected, printed by Python the same way from JSON of our strings.
    const auto quoted = [](const std::string& v) {
        // Escaping quotes and backslashes is enough for JSON here because the alphabet has no
        // control characters; adding one would call for more escapes.
        std::string out = "\"";
        for (const char c : v)
            out += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
        return out + "\"";
    };
    std::string json = "[";
    for (size_t i = 0; i < texts.size(); ++i)
        json += (i ? "," : "") + std::string("[") + quoted(texts[i]) + "," + quoted(calls[i].face) + "]";
    json += "]";
    // Both scripts print with repr, so the two outputs can be compared whole, and the order of the
    // texts is checked along with their contents.
    const char* expect = "import sys, json\nfor t, f in json.load(sys.stdin): print(repr((t, f)))\n";
    const tsn::test::ToolResult want = tsn::test::runTool({tsn::test::pythonProgram(), "-c", expect}, json);
    ASSERT_EQ(want.exitCode, 0) << want.output;
    EXPECT_EQ(read.output, want.output);
}

// Every prefix of a good image is a damaged image: none loads, and none is read past its end
// (the sanitizer build catches the reads).
TEST_F(ModelPrimitivesPicture, EveryTruncationOfAGoodImageIsRefused) {
    const std::pair<const char*, std::string> bitmaps[] = {{"8-bit", bitmapFile(4, 3, 8)},
                                                           {"24-bit", bitmapFile(5, 2, 24)}};
    for (const auto& [what, bytes] : bitmaps)
        for (size_t n = 0; n < bytes.size(); ++n) {
            // The bytes are copied into a vector of exactly n, so a read past the cut leaves the
            // vector's contents instead of landing on the rest of the good image.
            XDibImage image;
            EXPECT_NE(image.loadBytes(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n))),
                      picstatus::loaded)
                << what << " cut to " << n << " bytes";
        }
    const std::pair<const char*, std::string> metafiles[] = {{"standard", windowsMetafile(false)},
                                                             {"placeable", windowsMetafile(true)},
                                                             {"enhanced", enhancedMetafile()}};
    for (const auto& [what, bytes] : metafiles)
        for (size_t n = 0; n < bytes.size(); ++n) {
            XMetafile m;
            // Metafiles must answer badData at each length, while the bitmaps above may give any
            // status other than loaded.
            EXPECT_EQ(m.loadBytes(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n))),
                      picstatus::badData)
                << what << " cut to " << n << " bytes";
        }
}

TEST_F(ModelPrimitivesPicture, NamesAreClassifiedByTheirLastFourCharacters) {
    // The results are 1 for bitmap names, 0 for metafile names and 2 for others, with case
    // ignored. "bmp" gives 2 because it has no dot and is shorter than an extension.
    const std::pair<const char*, int> rows[] = {{"A.BMP", 1},     {"a.dib", 1}, {"x.Wmf", 0}, {"x.emf", 0},
                                                {"photo.jpg", 2}, {"bmp", 2},   {"", 2}};
    for (const auto& [name, expected] : rows) {
        EXPECT_EQ(classifyPictureFile(name), expected) << name;
        // Taken on each pass, so the message for one name cannot be mistaken for the next one's;
        // only the result 2 shows a message.
        const std::string shown = errorReporter::takeLastShown();
        EXPECT_EQ(shown.empty(), expected != 2) << name;
    }
}

TEST_F(ModelPrimitivesPicture, LineRoundTripKeepsTheBoxOfTheFile) {
    const std::string image = file("logo.bmp", bitmapFile(4, 3, 8));
    dibitmap pic(image, LAYER_ANN_GRAPHICS);
    // The constructor has already sized the box to the image, 4 x 3. These corners differ from
    // that, so the round trip can tell the line's box from the image's.
    pic.corner1 = {10, 20};
    pic.corner2 = {110, 80};
    const std::string written = testing::writeThrough([&](zfile& f) { return pic.write(f); });
    EXPECT_EQ(written, "i b 10 20 110 80 \"" + image + "\"\n");

    testing::lineSource src(written);
    dibitmap back(LAYER_ANN_GRAPHICS);
    int32_t err = 0;
    back.parseLine(src.file(), src.line, sizeof src.buffer, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(back.fileName, image);
    EXPECT_EQ(back.pictureLetter, 'b');
    EXPECT_EQ(back.corner1, (zpoint{10, 20}));
    EXPECT_EQ(back.corner2, (zpoint{110, 80})) << "the box of the line wins over the image size";

    // Three coordinates where four are needed. The name set beforehand must be cleared, so a
    // failed parse does not leave the old picture's name in place.
    testing::lineSource shortLine("i b 1 2 3\n");
    dibitmap bad(LAYER_ANN_GRAPHICS);
    bad.fileName = "kept";
    bad.parseLine(shortLine.file(), shortLine.line, sizeof shortLine.buffer, err);
    EXPECT_EQ(err, errInvalidFormat);
    EXPECT_EQ(bad.fileName, "");

    // A line break in the name would split the item over two lines of the file, so the write has
    // to fail with nothing written.
    pic.fileName = "two\nlines.bmp";
    int rc = 0;
    EXPECT_EQ(testing::writeThrough([&](zfile& f) { return pic.write(f); }, &rc), "");
    EXPECT_NE(rc, 0) << "a name with a line break is not written";
}

TEST_F(ModelPrimitivesPicture, DrawingTurningAndHits) {
    // Returns the same 2 x 1 image for whatever bytes it is given and counts its calls, so the
    // drawing checks do not depend on a real decoder.
    struct fixedDecoder : pictureDecoder {
        std::optional<decoded> decode(const std::vector<uint8_t>&, char kind) override {
            ++calls;
            lastKind = kind;
            return decoded{2, 1, {0xff000000u, 0xffffffffu}};
        }
        int calls = 0;
        char lastKind = 0;
    } decoder;
    // The decoder is a local object, so the previous one must be installed again before this test
    // ends; otherwise a pointer to a dead object would stay in use.
    pictureDecoder* previous = pictureDecoder::install(&decoder);
    dibitmap pic(file("hit.bmp", bitmapFile(4, 3, 8)), LAYER_ANN_GRAPHICS);
    pic.corner2 = {40, 30};
    const zpoint origin{0, 0};
    env.clear();
    EXPECT_EQ(pic.drawNormal(&origin, nullptr), 0);
    // The 2 x 1 decoded pixels are drawn over the picture's box of 40 x 30, not at their own size.
    EXPECT_EQ(env.callsStartingWith("bitmap"), (std::vector<std::string>{"bitmap 2x1 0 0 40 30"}));
    pic.drawNormal(&origin, nullptr);
    EXPECT_EQ(decoder.calls, 1) << "the pixels are decoded once";
    pictureDecoder::install(previous);

    // Turning and mirroring both return 1 and leave the box as it was.
    EXPECT_EQ(pic.rotate90(origin), 1);
    EXPECT_EQ(pic.mirror(origin, nullptr), 1);
    EXPECT_EQ(pic.corner2, (zpoint{40, 30}));
    hitRecord hit;
    // The point lies inside the box, so the distance is 0. The later point, x = 60, is 20 past the
    // right edge, well beyond the tolerance of 2.
    EXPECT_TRUE(pic.hitTest({20, 15}, 2, &hit)) << "an unfilled picture is hit inside";
    EXPECT_EQ(hit.distance, 0);
    EXPECT_FALSE(pic.hitTest({60, 15}, 2, &hit));

    // A picture that was given no file has nothing to draw: the call returns 1, no bitmap reaches
    // the drawing environment, and a report is left.
    dibitmap broken(LAYER_ANN_GRAPHICS);
    broken.corner2 = {10, 10};
    env.clear();
    EXPECT_EQ(broken.drawNormal(&origin, nullptr), 1);
    EXPECT_TRUE(env.callsStartingWith("bitmap").empty());
    const auto reports = civReport::take();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().message, "bitmap, Not Created");
}

// A picture whose file was not found was written with the letter '-', which no reader took:
// the page never read again. It now keeps its line; lines written that way read as pictures.
TEST_F(ModelPrimitivesPicture, PicturesWhoseFilesAreNotFoundKeepTheirLines) {
    const std::string image = file("item.bmp", bitmapFile(4, 3, 8));
    struct row {
        std::string line;
        std::string writtenBack;
        bool metafileKind;
    };
    // For the letter '-' the kind is taken from the file name: "gone.bmp" is written back with
    // 'b', and "GONE.EMF" with 'm'. The text written back is the picture's own line, without the
    // item's leading fields.
    const row rows[] = {
        {"i 4 i b 0 0 50 40 \"" + image + "\"\n", "i b 0 0 50 40 \"" + image + "\"\n", false},
        {"i 5 i b 0 0 50 40 \"gone.bmp\"\n", "i b 0 0 50 40 \"gone.bmp\"\n", false},
        {"i 6 i m 1 2 30 40 \"gone.wmf\"\n", "i m 1 2 30 40 \"gone.wmf\"\n", true},
        {"i 7 i - 0 0 50 40 \"gone.bmp\"\n", "i b 0 0 50 40 \"gone.bmp\"\n", false},
        {"i 8 i - 5 5 60 60 \"GONE.EMF\"\n", "i m 5 5 60 60 \"GONE.EMF\"\n", true},
    };
    for (const row& r : rows) {
        testing::lineSource src(r.line);
        schGraph item;
        int status = 0;
        item.readLine(&src.file(), src.line, sizeof src.buffer, &status);
        EXPECT_EQ(status, 0) << r.line;
        // The cast gives null if the item holds no picture, and the assertion stops the test
        // before the pointer is used.
        auto* pic = dynamic_cast<zPicture*>(item.getGraphic());
        ASSERT_NE(pic, nullptr) << r.line;
        EXPECT_EQ(dynamic_cast<metafile*>(pic) != nullptr, r.metafileKind) << r.line;
        EXPECT_EQ(testing::writeThrough([&](zfile& f) { return pic->write(f); }), r.writtenBack);
    }
    // Drops a message that the absent files may have left, so that it does not outlive this test.
    errorReporter::takeLastShown();
}

} // namespace
} // namespace capture
