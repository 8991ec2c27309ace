#pragma once
// Byte layout of the simulator's waveform data file: a sequence of blocks, each a 13-byte tag
// and a payload. Multi-byte values are in the file's byte order (least significant byte first
// unless the reader is told otherwise).
//
// Tag:
//   0   1  kind: kSweepBlock ('S') or kResultBlock ('A')
//   1   8  next: signed distance from this block's start to the next block of its chain; 0 ends it
//   9   4  length: the block's total size in bytes, tag included, minus one
//   13     payload, length + 1 - 13 bytes
// Sweep payload: one 64-bit IEEE double per row.
// Result payload: whole rows of `dataColumns` values, each a 32-bit IEEE float, or for complex
// data a pair of floats (real, imaginary). Column k >= 1 is the k-th value (pair) of its row.

#include <cstddef>
#include <cstdint>

namespace wavestore::waveform {

constexpr std::size_t kTagKindOffset = 0;   // u8: block kind
constexpr std::size_t kTagNextOffset = 1;   // i64: distance to the next block of the chain
constexpr std::size_t kTagLengthOffset = 9; // u32: block size minus one
constexpr std::size_t kTagSize = 13;

constexpr std::uint8_t kSweepBlock = 0x53;  // 'S'
constexpr std::uint8_t kResultBlock = 0x41; // 'A'

constexpr std::size_t kSweepValueSize = 8;  // double
constexpr std::size_t kResultValueSize = 4; // float

} // namespace wavestore::waveform
