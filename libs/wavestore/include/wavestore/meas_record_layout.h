#pragma once
// Byte records of measurements. All integers are 32-bit little-endian.
//
// MeasData record (n = name length):
//   0      4      total length = n + 7
//   4      n + 1  name bytes and a NUL
//   n + 5  1      enabled: 1 or 0
//   n + 6  1      analysis type
//
// MeasResult record (B = the MeasData record's length):
//   0      4          total length = B + 8 * count + 8
//   4      B          the MeasData record
//   B + 4  4          count of values
//   B + 8  8 * count  the values, 64-bit IEEE doubles

#include <cstddef>

namespace wavestore::meas_record {

constexpr std::size_t kLengthOffset = 0;     // u32: total length of the record
constexpr std::size_t kNameOffset = 4;       // MeasData: the name and its NUL
constexpr std::size_t kDataFixedSize = 7;    // MeasData: length, NUL, enabled, type
constexpr std::size_t kEnabledAfterName = 1; // MeasData: enabled, this far past the NUL's offset
constexpr std::size_t kTypeAfterName = 2;    // MeasData: analysis type, this far past the NUL's offset
constexpr std::size_t kBaseOffset = 4;       // MeasResult: the MeasData record
constexpr std::size_t kCountOffset = 4;      // MeasResult: u32 count, at this offset plus B
constexpr std::size_t kValuesOffset = 8;     // MeasResult: the doubles, at this offset plus B
constexpr std::size_t kResultFixedSize = 8;  // MeasResult: length and count
constexpr std::size_t kValueSize = 8;        // one double

} // namespace wavestore::meas_record
