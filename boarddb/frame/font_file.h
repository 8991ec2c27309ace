#pragma once
// The layout of the stroke font file Layout.fnt, shared by the loader and the build tool that
// writes the file. Little-endian throughout.
//
//   0   40 bytes  header text, zero-terminated
//   40  int16     major version (1)
//   42  int16     minor version (0)
//   44  int32     cell size in font units (0..32000)
//   48  int32     glyph count (1..256)
//   52  8 bytes per glyph: int16 code (1..256), int16 segment count (0..255), int32 (ignored)
//   then 8 bytes per segment: int16 x1, y1, x2, y2

#include <cstdint>

namespace boarddb::fontfile {

inline constexpr char kHeaderText[] = "TOLBRAND LTD., Font File";
inline constexpr int kHeaderSize = 52;
inline constexpr int kHeaderTextSize = 40; // header: the text, zero-terminated
inline constexpr int kMajorAt = 40;        // header: int16 major version
inline constexpr int kMinorAt = 42;        // header: int16 minor version
inline constexpr int kCellAt = 44;         // header: int32 cell size
inline constexpr int kGlyphCountAt = 48;   // header: int32 glyph count
inline constexpr int kGlyphEntrySize = 8;
inline constexpr int kGlyphCodeAt = 0;     // glyph entry: int16 code
inline constexpr int kGlyphSegmentsAt = 2; // glyph entry: int16 segment count
inline constexpr int kGlyphFirstAt = 4;    // glyph entry: int32 first segment (ignored when read)
inline constexpr int kSegmentSize = 8;     // segment: int16 x1, y1, x2, y2
inline constexpr int kSegmentValues = 4;
inline constexpr int32_t kMaxCell = 32000;
inline constexpr int32_t kMaxGlyphs = 256;
inline constexpr int kMaxSegmentsPerGlyph = 255;

} // namespace boarddb::fontfile
