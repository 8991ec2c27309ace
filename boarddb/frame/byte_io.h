/*
 * Values are split and rebuilt byte by byte with shifts, so the result depends neither on the
 * host's byte order nor on the pointer's alignment; no length is checked, so the caller provides
 * the field's full width.
 */
#pragma once
// Little-endian fields of records and files, read and written at their widths.

#include <cstdint>
#include <cstring>

namespace boarddb {

inline void putU8(uint8_t* p, uint8_t v) {
    p[0] = v;
}
inline void putU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void putU32(uint8_t* p, uint32_t v) {
    // 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void putI16(uint8_t* p, int16_t v) {
    putU16(p, static_cast<uint16_t>(v));
}
inline void putI32(uint8_t* p, int32_t v) {
    putU32(p, static_cast<uint32_t>(v));
}
inline void putF64(uint8_t* p, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<uint8_t>(bits >> (8 * i));
}

inline uint8_t getU8(const uint8_t* p) {
    return p[0];
}
inline uint16_t getU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t getU32(const uint8_t* p) {
    // Each byte is widened before its shift, because a byte from 0x80 up, shifted by 24 as an int,
    // would reach the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline int16_t getI16(const uint8_t* p) {
    // Bytes FE FF read as 65534 and become -2.
    return static_cast<int16_t>(getU16(p));
}
inline int32_t getI32(const uint8_t* p) {
    return static_cast<int32_t>(getU32(p));
}
inline double getF64(const uint8_t* p) {
    uint64_t bits = 0;
    // The 64-bit cast is needed because shifts go up to 56.
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<uint64_t>(p[i]) << (8 * i);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

} // namespace boarddb
