// Texts turned into stroke segments: straight, mirrored, rotated and along a circle, against a
// small fixture font; and the shipped font drawn on a sheet of every printable character.
#include "boarddb/file_names.h"
#include "boarddb/font.h"
#include "boarddb/memory.h"
#include "boarddb/texts.h"
#include "frame/tests/font_fixture.h"
#include "records_fixture.h"
#include "tsn_test/support.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace records_test {
namespace {

struct Seg {
    int32_t x1, y1, x2, y2;
    bool operator==(const Seg&) const = default;
};

std::vector<Seg> segmentsOf(std::vector<uint8_t>& text) {
    std::vector<uint8_t> list(UnionBufferSize);
    TextGetSegments(text.data(), list.data());
    std::vector<Seg> out;
    for (int32_t k = 0; k < getField(list, SegListRec::count); ++k) {
        const uint8_t* s = elementOf(list, SegListRec::segments, k);
        out.push_back({getField(s, SegListSegment::x1), getField(s, SegListSegment::y1),
                       getField(s, SegListSegment::x2), getField(s, SegListSegment::y2)});
    }
    return out;
}

// A text record of the string with a height and stroke width, not stored.
std::vector<uint8_t> strokeText(const char* string, int32_t height, int32_t stroke, int32_t x = 0,
                                int32_t y = 0) {
    std::vector<uint8_t> t(TextRec::size);
    DbDefault(DbKind::Text, t.data(), 1);
    setField(t, TextRec::height, height);
    setField(t, TextRec::strokeWidth, stroke);
    setField(t, TextRec::x, x);
    setField(t, TextRec::y, y);
    std::strncpy(reinterpret_cast<char*>(elementOf(t, RecArray{TextRec::text.offset, 1}, 0)), string,
                 TextRec::maxLength);
    return t;
}

DbBox textBox(const std::vector<uint8_t>& t) {
    return getBox(t.data(), TextRec::extents);
}

// Loads the fixture font for the test and the shipped font again afterwards. Its cell is 10
// font units: at a height of 1000 one unit is 100 base units.
class FixtureFont {
public:
    FixtureFont() {
        // A: two strokes over x 0..10; B: a stroke reaching left of its origin; '|': a stroke
        // on x = 0 only; code 200: one stroke. The blank is not listed.
        const auto bytes = font_test::fontFileBytes(font_test::kFontHeader, 1, 0, 10,
                                                    {{'A', {0, 0, 5, 10, 5, 10, 10, 0}},
                                                     {'B', {-2, 0, 4, 10}},
                                                     {'|', {0, 0, 0, 10}},
                                                     {200, {0, 0, 6, 0}}});
        tsn::test::writeFile(dir_ / "fixture.fnt", std::string(bytes.begin(), bytes.end()));
        EXPECT_EQ(FontInit((dir_ / "fixture.fnt").c_str()), 1);
    }
    ~FixtureFont() {
        char path[FilePathMax + 2];
        EXPECT_EQ(SwFindFile("Layout.fnt", path), 1);
        EXPECT_EQ(FontInit(path), 1);
    }
    FixtureFont(const FixtureFont&) = delete;
    FixtureFont& operator=(const FixtureFont&) = delete;

private:
    tsn::test::TempDir dir_{"fixture-font-"};
};

} // namespace

using TextSegments = RecordsDb;

TEST_F(TextSegments, StraightTextAdvancesThePenByEachCharacter) {
    const FixtureFont font;
    auto ab = strokeText("AB", 1000, 10, 5000, 7000);
    // B reaches 200 left of its origin: it is moved onto the pen, 1000 + 2 x 10 after A's.
    EXPECT_EQ(
        segmentsOf(ab),
        (std::vector<Seg>{{5000, 7000, 5500, 8000}, {5500, 8000, 6000, 7000}, {6020, 7000, 6620, 8000}}));
    EXPECT_EQ(textBox(ab), (DbBox{5000, 7000, 6620, 8000}));

    // A blank (a code the font does not list) and a stroke without width advance by three
    // quarters of the height plus twice the stroke width.
    for (const char* gap : {"A A", "A|A"}) {
        auto t = strokeText(gap, 1000, 10);
        EXPECT_EQ(segmentsOf(t).back(), (Seg{1790 + 500, 1000, 1790 + 1000, 0})) << gap;
    }
    // Half the character width halves every x before the extent is measured.
    auto narrow = strokeText("AA", 1000, 10);
    setField(narrow, TextRec::charWidth, 50);
    EXPECT_EQ(segmentsOf(narrow).back(), (Seg{520 + 250, 1000, 520 + 500, 0}));
    // Codes above 127 take their glyphs by their unsigned value.
    auto high = strokeText("\xC8", 1000, 10);
    EXPECT_EQ(segmentsOf(high), (std::vector<Seg>{{0, 0, 600, 0}}));
    // A turned character is moved back onto the pen and takes another 2 x stroke width.
    auto turned = strokeText("AA", 1000, 10);
    setField(turned, TextRec::charRotation, 5400);
    EXPECT_EQ(segmentsOf(turned).front(), (Seg{1000, 0, 0, 500}));
    EXPECT_EQ(segmentsOf(turned)[2], (Seg{1040 + 1000, 0, 1040 + 0, 500}));
}

TEST_F(TextSegments, MirroredRotatedAndEmptyTexts) {
    const FixtureFont font;
    auto mirrored = strokeText("A", 1000, 10, 100, 100);
    setField(mirrored, TextRec::flags, TextFlagMirrored);
    segmentsOf(mirrored);
    EXPECT_EQ(textBox(mirrored), (DbBox{-900, 100, 100, 1100})); // to the left of its origin

    auto upsideDown = strokeText("A", 1000, 10, 100, 100);
    setField(upsideDown, TextRec::rotation, 10800);
    segmentsOf(upsideDown);
    EXPECT_EQ(textBox(upsideDown), (DbBox{-900, -900, 100, 100})); // to the left and below

    // A string that fills its field without an end is read as its 100 characters.
    auto full = strokeText("", 1000, 10);
    std::memset(full.data() + TextRec::text.offset, 'A', TextRec::text.size);
    EXPECT_EQ(segmentsOf(full).size(), 2u * TextRec::maxLength);

    auto empty = strokeText("", 1000, 10, 30, 40);
    setBox(empty.data(), TextRec::extents, {1, 2, 3, 4});
    EXPECT_TRUE(segmentsOf(empty).empty());
    EXPECT_EQ(textBox(empty), (DbBox{30, 40, 30, 40}));

    // Without a font a text has no strokes and keeps its extents.
    FontReset();
    auto none = strokeText("A", 1000, 10);
    setBox(none.data(), TextRec::extents, {1, 2, 3, 4});
    EXPECT_TRUE(segmentsOf(none).empty());
    EXPECT_EQ(textBox(none), (DbBox{1, 2, 3, 4}));
}

TEST_F(TextSegments, TextAlongACircleRunsClockwiseOverTheTop) {
    const FixtureFont font;
    auto arc = strokeText("AA", 1000, 10, 50000, 0);
    setField(arc, TextRec::radius, 10000);
    const auto segs = segmentsOf(arc);
    ASSERT_EQ(segs.size(), 4u);
    // The first character stands at (-R, 0) from the origin, centred there, its top (font y)
    // pointing away from the centre.
    EXPECT_EQ(segs[0], (Seg{50000 - 10000, -510, 50000 - 11000, -10}));
    EXPECT_EQ(segs[1], (Seg{50000 - 11000, -10, 50000 - 10000, 490}));
    // The next one follows clockwise: 349 arc minutes further, above the x axis.
    const double a = (10800 - 349) * M_PI / 10800;
    const int32_t cx = 50000 + int32_t(10000 * std::cos(a)), cy = int32_t(10000 * std::sin(a));
    // The middle of its baseline, 10 short of the glyph's centre along the circle.
    EXPECT_NEAR((segs[2].x1 + segs[3].x2) / 2, cx, 12);
    EXPECT_NEAR((segs[2].y1 + segs[3].y2) / 2, cy, 12);
    EXPECT_GT(cy, 0);
}

namespace {

// A grey image written as PNG with stored (uncompressed) deflate blocks.
class GreyImage {
public:
    GreyImage(int width, int height) : w_(width), h_(height), pixels_(size_t(width) * size_t(height), 255) {}
    void dot(int x, int y, int radius) {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (dx * dx + dy * dy <= radius * radius && x + dx >= 0 && x + dx < w_ && y + dy >= 0 &&
                    y + dy < h_)
                    pixels_[size_t(y + dy) * size_t(w_) + size_t(x + dx)] = 0;
    }
    void line(double x1, double y1, double x2, double y2, int radius) {
        const int steps = int(std::max(std::abs(x2 - x1), std::abs(y2 - y1))) + 1;
        for (int i = 0; i <= steps; ++i)
            dot(int(x1 + (x2 - x1) * i / steps), int(y1 + (y2 - y1) * i / steps), radius);
    }
    size_t inked() const { return size_t(std::count(pixels_.begin(), pixels_.end(), 0)); }
    std::string png() const {
        std::string raw;
        for (int y = 0; y < h_; ++y) {
            raw += '\0';
            raw.append(reinterpret_cast<const char*>(&pixels_[size_t(y) * size_t(w_)]), size_t(w_));
        }
        std::string z = "\x78\x01";
        for (size_t at = 0; at < raw.size(); at += 65535) {
            const size_t n = std::min<size_t>(65535, raw.size() - at);
            z += char(at + n == raw.size() ? 1 : 0);
            z += char(n & 0xFF), z += char(n >> 8), z += char(~n & 0xFF), z += char((~n >> 8) & 0xFF);
            z.append(raw, at, n);
        }
        uint32_t a = 1, b = 0;
        for (unsigned char c : raw)
            a = (a + c) % 65521, b = (b + a) % 65521;
        z += be32((b << 16) | a);
        std::string ihdr = be32(uint32_t(w_)) + be32(uint32_t(h_)) + std::string("\x08\x00\x00\x00\x00", 5);
        return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", z) +
               chunk("IEND", "");
    }

private:
    static std::string be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
    static uint32_t crc(const std::string& data) {
        uint32_t c = 0xFFFFFFFF;
        for (unsigned char byte : data) {
            c ^= byte;
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
        }
        return ~c;
    }
    static std::string chunk(const char* type, const std::string& data) {
        const std::string body = std::string(type) + data;
        return be32(uint32_t(data.size())) + body + be32(crc(body));
    }
    int w_, h_;
    std::vector<uint8_t> pixels_;
};

} // namespace

// Every printable character of the shipped font, drawn as texts are drawn, on a sheet a person
// can look at; each has strokes within its cell, and a line of text keeps its characters apart.
TEST_F(TextSegments, TheShippedFontDrawsEveryPrintableCharacter) {
    constexpr int kCell = 60, kColumns = 16, kRows = 7, kMargin = 10;
    constexpr int32_t kHeight = 80000, kStroke = 6000; // base units; 2000 to a pixel
    GreyImage sheet(kColumns * kCell + 2 * kMargin, kRows * kCell + 2 * kMargin);
    auto draw = [&](std::vector<uint8_t>& t, int left, int baseline) {
        for (const Seg& s : segmentsOf(t))
            sheet.line(left + s.x1 / 2000.0, baseline - s.y1 / 2000.0, left + s.x2 / 2000.0,
                       baseline - s.y2 / 2000.0, 1);
    };
    for (int code = 33; code <= 126; ++code) {
        const char string[2] = {char(code), 0};
        auto t = strokeText(string, kHeight, kStroke);
        EXPECT_FALSE(segmentsOf(t).empty()) << "character " << code;
        const DbBox b = textBox(t);
        EXPECT_GE(b.left, 0) << code;
        EXPECT_LE(b.right, kHeight * 3 / 2) << code;
        EXPECT_GE(b.bottom, -kHeight / 2) << code;
        EXPECT_LE(b.top, kHeight * 3 / 2) << code;
        const int i = code - 32;
        draw(t, kMargin + (i % kColumns) * kCell + 5, kMargin + (i / kColumns) * kCell + 45);
    }
    // A line of text: each character takes room of its own, so every longer beginning of the
    // line reaches further right.
    const std::string words = "Board 1.0: {Rx=10k, C_3}";
    int32_t right = -1;
    for (size_t n = 1; n <= words.size(); ++n) {
        auto t = strokeText(words.substr(0, n).c_str(), kHeight, kStroke);
        segmentsOf(t);
        if (words[n - 1] != ' ') {
            EXPECT_GT(textBox(t).right, right) << words.substr(0, n);
        }
        right = textBox(t).right;
    }
    auto line = strokeText(words.c_str(), kHeight, kStroke);
    draw(line, kMargin + 5, kMargin + 6 * kCell + 45);
    EXPECT_GT(sheet.inked(), 5000u);
    tsn::test::writeFile(tsn::test::artefactDir() / "layout_font_sheet.png", sheet.png());
}

} // namespace records_test
