// Loading the stroke font. Text records turn texts into segments with the glyphs held here.
#include "boarddb/font.h"

#include "boarddb/errors.h"
#include "frame/byte_io.h"
#include "frame/font_file.h"
#include "frame/font_glyphs.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace ff = boarddb::fontfile;

namespace {

struct Glyph {
    int16_t segments = 0;
    int32_t first = 0;
};

bool loaded = false;
int32_t cellSize = 0;
std::vector<Glyph> glyphs;     // indexed by character code 1..256
std::vector<int16_t> segments; // x1, y1, x2, y2 per segment

// A damaged or missing font file is a result for the caller, not the end of the process; the
// code says what was wrong.
int32_t refuse(std::FILE* f, int32_t code, const char* path) {
    if (f)
        std::fclose(f);
    char line[700];
    std::snprintf(line, sizeof line, "FontInit: %s refused (%d)", path, static_cast<int>(code));
    LogStr(line);
    return 0;
}

} // namespace

namespace boarddb {

bool fontLoaded() {
    return loaded;
}

FontGlyph fontGlyph(int32_t code) {
    if (!loaded || code < 1 || code > ff::kMaxGlyphs)
        return {};
    const Glyph& g = glyphs[static_cast<size_t>(code)];
    return {segments.data() + static_cast<size_t>(g.first) * ff::kSegmentValues, g.segments};
}

} // namespace boarddb

int32_t FontInit(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return refuse(nullptr, 21701, path);
    uint8_t header[ff::kHeaderSize];
    if (std::fread(header, 1, sizeof header, f) != sizeof header)
        return refuse(f, 21703, path);
    if (strnlen(reinterpret_cast<const char*>(header), ff::kHeaderTextSize) == ff::kHeaderTextSize ||
        std::strcmp(reinterpret_cast<const char*>(header), ff::kHeaderText) != 0)
        return refuse(f, 21710, path);
    if (boarddb::getI16(header + ff::kMajorAt) != 1)
        return refuse(f, 21711, path);
    if (boarddb::getI16(header + ff::kMinorAt) != 0)
        return refuse(f, 21712, path);
    const int32_t cell = boarddb::getI32(header + ff::kCellAt);
    const int32_t count = boarddb::getI32(header + ff::kGlyphCountAt);
    if (cell < 0 || cell > ff::kMaxCell)
        return refuse(f, 21715, path);
    if (count < 1 || count > ff::kMaxGlyphs)
        return refuse(f, 21717, path);
    std::vector<Glyph> table(ff::kMaxGlyphs + 1);
    int32_t total = 0;
    for (int32_t i = 0; i < count; ++i) {
        uint8_t entry[ff::kGlyphEntrySize];
        if (std::fread(entry, 1, sizeof entry, f) != sizeof entry)
            return refuse(f, 21723, path);
        const int16_t code = boarddb::getI16(entry + ff::kGlyphCodeAt);
        const int16_t n = boarddb::getI16(entry + ff::kGlyphSegmentsAt);
        if (code < 1 || code > ff::kMaxGlyphs)
            return refuse(f, 21725, path);
        if (n < 0 || n > ff::kMaxSegmentsPerGlyph)
            return refuse(f, 21726, path);
        table[static_cast<size_t>(code)] = Glyph{n, total};
        total += n;
    }
    std::vector<uint8_t> raw(static_cast<size_t>(total) * ff::kSegmentSize);
    if (!raw.empty() && std::fread(raw.data(), 1, raw.size(), f) != raw.size())
        return refuse(f, 21733, path);
    std::fclose(f);
    std::vector<int16_t> values(static_cast<size_t>(total) * ff::kSegmentValues);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = boarddb::getI16(raw.data() + sizeof(int16_t) * i);
    glyphs = std::move(table);
    segments = std::move(values);
    cellSize = cell;
    loaded = true;
    return 1;
}

void FontReset(void) {
    loaded = false;
    cellSize = 0;
    glyphs.clear();
    segments.clear();
}

int32_t GetFontCellSize(void) {
    return cellSize;
}

int32_t GetRawCharSegs(int32_t code, void* list) {
    if (code < 1 || code > ff::kMaxGlyphs)
        ComErrInt(21776, code);
    using boarddb::SegListRec;
    using boarddb::SegListSegment;
    int16_t n = 0;
    if (loaded) {
        const Glyph& g = glyphs[static_cast<size_t>(code)];
        n = g.segments;
        for (int32_t k = 0; k < n; ++k) {
            uint8_t* out = boarddb::element(list, SegListRec::segments, k);
            const int16_t* s = &segments[static_cast<size_t>(g.first + k) * ff::kSegmentValues];
            boarddb::setField(out, SegListSegment::x1, s[0]);
            boarddb::setField(out, SegListSegment::y1, s[1]);
            boarddb::setField(out, SegListSegment::x2, s[2]);
            boarddb::setField(out, SegListSegment::y2, s[3]);
        }
    }
    boarddb::setField(list, SegListRec::count, n);
    return n;
}
