// Stroke font files made up by tests: a header and glyphs of segments in font units.
#pragma once

#include "frame/byte_io.h"
#include "frame/font_file.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace font_test {

inline constexpr char kFontHeader[] = "TOLBRAND LTD., Font File";

// The bytes of a font file; each glyph is a code and its segments' values x1, y1, x2, y2, ...
inline std::vector<uint8_t> fontFileBytes(const char* header, int16_t major, int16_t minor, int32_t cell,
                                          std::vector<std::pair<int16_t, std::vector<int16_t>>> glyphs) {
    namespace ff = boarddb::fontfile;
    std::vector<uint8_t> out(ff::kHeaderSize, 0);
    std::strncpy(reinterpret_cast<char*>(out.data()), header, ff::kHeaderTextSize - 1);
    boarddb::putI16(out.data() + ff::kMajorAt, major);
    boarddb::putI16(out.data() + ff::kMinorAt, minor);
    boarddb::putI32(out.data() + ff::kCellAt, cell);
    boarddb::putI32(out.data() + ff::kGlyphCountAt, static_cast<int32_t>(glyphs.size()));
    for (const auto& [code, values] : glyphs) {
        uint8_t entry[ff::kGlyphEntrySize] = {};
        boarddb::putI16(entry + ff::kGlyphCodeAt, code);
        boarddb::putI16(entry + ff::kGlyphSegmentsAt,
                        static_cast<int16_t>(values.size() / ff::kSegmentValues));
        boarddb::putI32(entry + ff::kGlyphFirstAt, 9999); // ignored by the loader
        out.insert(out.end(), entry, entry + sizeof entry);
    }
    for (const auto& glyph : glyphs)
        for (int16_t v : glyph.second) {
            uint8_t b[2];
            boarddb::putI16(b, v);
            out.insert(out.end(), b, b + 2);
        }
    return out;
}

} // namespace font_test
