// Builds the stroke font Layout.fnt from a Hershey font in the public-domain ".jhf" text form.
//   make_font SOURCE.jhf OUTPUT
// The source lists the glyphs of the printable ASCII characters in order, starting with the
// blank. Each glyph is a count of coordinate pairs, the left and right margins, then pairs of
// letters (offset from 'R'; " R" lifts the pen). Glyphs keep their strokes, shifted so that
// the left margin is x = 0 and the baseline y = 0 with y pointing up.
// Codes 128 to 147 are the drill drawing symbols: outlines and crosses centred on the origin,
// drawn within nine units of it (the cell is 21 units).
#include "frame/byte_io.h"
#include "frame/font_file.h"

#include <cmath>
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

// A closed polygon of n corners of radius r, the first at the angle start (degrees).
void polygon(Glyph& g, int n, double r, double start) {
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < n; ++i) {
        const double a = (start + 360.0 * i / n) * pi / 180, b = (start + 360.0 * (i + 1) / n) * pi / 180;
        g.segments.push_back({static_cast<int16_t>(std::lround(r * std::cos(a))),
                              static_cast<int16_t>(std::lround(r * std::sin(a))),
                              static_cast<int16_t>(std::lround(r * std::cos(b))),
                              static_cast<int16_t>(std::lround(r * std::sin(b)))});
    }
}

void plus(Glyph& g, int16_t r) {
    g.segments.push_back({static_cast<int16_t>(-r), 0, r, 0});
    g.segments.push_back({0, static_cast<int16_t>(-r), 0, r});
}

void cross(Glyph& g, int16_t r) {
    g.segments.push_back({static_cast<int16_t>(-r), static_cast<int16_t>(-r), r, r});
    g.segments.push_back({static_cast<int16_t>(-r), r, r, static_cast<int16_t>(-r)});
}

// The twenty drill drawing symbols, codes 128 to 147.
void addDrillSymbols(std::vector<Glyph>& glyphs) {
    for (int16_t code = 128; code <= 147; ++code) {
        Glyph g{code, {}};
        switch (code - 128) {
        case 0: polygon(g, 16, 9, 0); break;                    // circle
        case 1: polygon(g, 4, 12.7, 45); break;                 // square
        case 2: polygon(g, 4, 9, 0); break;                     // diamond
        case 3: polygon(g, 3, 9, 90); break;                    // triangle up
        case 4: polygon(g, 3, 9, 270); break;                   // triangle down
        case 5: polygon(g, 6, 9, 0); break;                     // hexagon
        case 6: polygon(g, 16, 9, 0), plus(g, 9); break;        // circle and plus
        case 7: polygon(g, 4, 12.7, 45), cross(g, 9); break;    // square and cross
        case 8: polygon(g, 4, 9, 0), plus(g, 9); break;         // diamond and plus
        case 9: polygon(g, 3, 9, 90), plus(g, 4); break;        // triangle and plus
        case 10: plus(g, 9); break;                             // plus
        case 11: cross(g, 7); break;                            // cross
        case 12: plus(g, 9), cross(g, 6); break;                // star
        case 13: polygon(g, 16, 9, 0), cross(g, 6); break;      // circle and cross
        case 14: polygon(g, 4, 12.7, 45), plus(g, 9); break;    // square and plus
        case 15: polygon(g, 6, 9, 0), plus(g, 9); break;        // hexagon and plus
        case 16: polygon(g, 3, 9, 270), plus(g, 4); break;      // triangle down and plus
        case 17: polygon(g, 8, 9, 22.5); break;                 // octagon
        case 18: polygon(g, 8, 9, 22.5), cross(g, 6); break;    // octagon and cross
        default: polygon(g, 4, 12.7, 45), polygon(g, 16, 5, 0); // square and small circle
        }
        glyphs.push_back(std::move(g));
    }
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

    addDrillSymbols(glyphs);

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
