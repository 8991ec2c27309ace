// Builds the stroke font Layout.fnt from a Hershey font in the public-domain ".jhf" text form.
//   make_font SOURCE.jhf OUTPUT
// The source lists the glyphs of the printable ASCII characters in order, starting with the
// blank. Each glyph is a count of coordinate pairs, the left and right margins, then pairs of
// letters (offset from 'R'; " R" lifts the pen). Glyphs keep their strokes, shifted so that
// the left margin is x = 0 and the baseline y = 0 with y pointing up.
#include "frame/byte_io.h"
#include "frame/font_file.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace ff = boarddb::fontfile;

namespace {

constexpr int kFirstCode = 32;
constexpr int kLastCode = 126;
constexpr int kBaseline = 9;   // Hershey y of the baseline (y grows downwards)
constexpr int kCapHeight = 21; // baseline to the top of the capitals: the cell size

struct Segment {
    int16_t x1, y1, x2, y2;
};

struct Glyph {
    int16_t code;
    std::vector<Segment> segments;
};

bool parseGlyph(const std::string& record, int16_t code, Glyph& glyph) {
    if (record.size() < 10)
        return false;
    const int pairs = std::stoi(record.substr(5, 3));
    const std::string data = record.substr(8);
    if (static_cast<int>(data.size()) < 2 * pairs)
        return false;
    glyph.code = code;
    const int left = data[0] - 'R';
    bool penDown = false;
    int lastX = 0, lastY = 0;
    for (int i = 1; i < pairs; ++i) {
        const char cx = data[2 * i], cy = data[2 * i + 1];
        if (cx == ' ' && cy == 'R') {
            penDown = false;
            continue;
        }
        const int x = (cx - 'R') - left;
        const int y = kBaseline - (cy - 'R');
        if (penDown)
            glyph.segments.push_back({static_cast<int16_t>(lastX), static_cast<int16_t>(lastY),
                                      static_cast<int16_t>(x), static_cast<int16_t>(y)});
        lastX = x;
        lastY = y;
        penDown = true;
    }
    return static_cast<int>(glyph.segments.size()) <= ff::kMaxSegmentsPerGlyph;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_font SOURCE.jhf OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << argv[1] << ": cannot read\n";
        return 1;
    }
    std::vector<Glyph> glyphs;
    std::string line, record;
    int16_t code = kFirstCode;
    while (code <= kLastCode && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        record += line;
        // Long glyphs continue on the next line; a record is complete when it holds all pairs.
        if (record.size() < 8 || static_cast<int>(record.size()) < 8 + 2 * std::stoi(record.substr(5, 3)))
            continue;
        Glyph glyph;
        if (!parseGlyph(record, code, glyph)) {
            std::cerr << argv[1] << ": glyph " << code << " cannot be read\n";
            return 1;
        }
        glyphs.push_back(std::move(glyph));
        record.clear();
        ++code;
    }
    if (code <= kLastCode) {
        std::cerr << argv[1] << ": only " << glyphs.size() << " glyphs\n";
        return 1;
    }

    std::vector<uint8_t> out(ff::kHeaderSize, 0);
    std::copy(std::begin(ff::kHeaderText), std::end(ff::kHeaderText), out.begin());
    boarddb::putI16(out.data() + ff::kMajorAt, 1);
    boarddb::putI16(out.data() + ff::kMinorAt, 0);
    boarddb::putI32(out.data() + ff::kCellAt, kCapHeight);
    boarddb::putI32(out.data() + ff::kGlyphCountAt, static_cast<int32_t>(glyphs.size()));
    int32_t first = 0;
    for (const Glyph& g : glyphs) {
        uint8_t entry[ff::kGlyphEntrySize];
        boarddb::putI16(entry + ff::kGlyphCodeAt, g.code);
        boarddb::putI16(entry + ff::kGlyphSegmentsAt, static_cast<int16_t>(g.segments.size()));
        boarddb::putI32(entry + ff::kGlyphFirstAt, first);
        out.insert(out.end(), entry, entry + sizeof entry);
        first += static_cast<int32_t>(g.segments.size());
    }
    for (const Glyph& g : glyphs)
        for (const Segment& s : g.segments) {
            uint8_t bytes[ff::kSegmentSize];
            const int16_t values[ff::kSegmentValues] = {s.x1, s.y1, s.x2, s.y2};
            for (int i = 0; i < ff::kSegmentValues; ++i)
                boarddb::putI16(bytes + sizeof(int16_t) * i, values[i]);
            out.insert(out.end(), bytes, bytes + sizeof bytes);
        }

    const std::string temp = std::string(argv[2]) + ".tmp";
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    file.close();
    if (!file || std::rename(temp.c_str(), argv[2]) != 0) {
        std::cerr << argv[2] << ": cannot write\n";
        return 1;
    }
    return 0;
}
