#pragma once
// Named fields of the board records. A record is kept, handed over and filed as the bytes that
// the record files carry: packed and little-endian. Each record family's layout header names
// the offset and width of every field, and code reads and writes a field by its name:
//
//     const int32_t x = getField(record, CompRec::x);
//     setField(record, CompRec::rotation, 5400);
//
// Elements that repeat inside a record (pads, pins, corners, pad definitions) form a RecArray,
// the offset of the first and the size of each: element(record, ConnRec::corners, i) is the
// 0-based corner i, whose fields the element's own layout (ConnCorner) names.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace boarddb {

// An integer field of 8, 16 or 32 bits at a fixed offset.
template <class T> struct RecField {
    static_assert(std::is_integral_v<T> && sizeof(T) <= 4, "record fields are 8, 16 or 32-bit integers");
    uint32_t offset;
    constexpr uint32_t end() const { return offset + static_cast<uint32_t>(sizeof(T)); }
};

// A 32-bit IEEE 754 floating-point field at a fixed offset.
struct RecFloat {
    uint32_t offset;
    constexpr uint32_t end() const { return offset + 4; }
};

// Bytes kept as a block: texts, reserved areas, records held inside records.
struct RecBytes {
    uint32_t offset;
    uint32_t size;
    constexpr uint32_t end() const { return offset + size; }
};

// Equal elements one after another: the first at `offset`, each `stride` bytes long.
struct RecArray {
    uint32_t offset;
    uint32_t stride;
    constexpr uint32_t at(int32_t index) const { return offset + stride * static_cast<uint32_t>(index); }
};

// Element `index` (0-based) of a run of plain integers of one width.
template <class T> constexpr RecField<T> fieldAt(RecArray run, int32_t index) {
    return {run.at(index)};
}

// A box of four int32 fields in this order: left, bottom, right, top.
struct RecBox {
    uint32_t offset;
    constexpr RecField<int32_t> left() const { return {offset}; }
    constexpr RecField<int32_t> bottom() const { return {offset + 4}; }
    constexpr RecField<int32_t> right() const { return {offset + 8}; }
    constexpr RecField<int32_t> top() const { return {offset + 12}; }
    constexpr uint32_t end() const { return offset + 16; }
};

// A box's values: x low, y low, x high, y high.
struct DbBox {
    int32_t left, bottom, right, top;
    friend constexpr bool operator==(const DbBox&, const DbBox&) = default;
};

// The bytes are joined with one expression per width, which the compiler turns into one load
// (a loop over the bytes it leaves as byte loads and shifts).
template <class T> inline T getField(const void* record, RecField<T> field) {
    using U = std::make_unsigned_t<T>;
    const auto* p = static_cast<const uint8_t*>(record) + field.offset;
    uint32_t v;
    if constexpr (sizeof(T) == 1)
        v = p[0];
    else if constexpr (sizeof(T) == 2)
        v = uint32_t(p[0]) | uint32_t(p[1]) << 8;
    else
        v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return static_cast<T>(static_cast<U>(v));
}

template <class T> inline void setField(void* record, RecField<T> field, std::type_identity_t<T> value) {
    using U = std::make_unsigned_t<T>;
    auto* p = static_cast<uint8_t*>(record) + field.offset;
    const auto v = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline float getFloat(const void* record, RecFloat field) {
    return std::bit_cast<float>(getField(record, RecField<uint32_t>{field.offset}));
}
inline void setFloat(void* record, RecFloat field, float value) {
    setField(record, RecField<uint32_t>{field.offset}, std::bit_cast<uint32_t>(value));
}

// Element `index` (0-based) of a run of elements.
inline uint8_t* element(void* record, RecArray array, int32_t index) {
    return static_cast<uint8_t*>(record) + array.at(index);
}
inline const uint8_t* element(const void* record, RecArray array, int32_t index) {
    return static_cast<const uint8_t*>(record) + array.at(index);
}

// The first byte of a block.
inline uint8_t* bytesAt(void* record, RecBytes block) {
    return static_cast<uint8_t*>(record) + block.offset;
}
inline const uint8_t* bytesAt(const void* record, RecBytes block) {
    return static_cast<const uint8_t*>(record) + block.offset;
}

inline DbBox getBox(const void* record, RecBox box) {
    return {getField(record, box.left()), getField(record, box.bottom()), getField(record, box.right()),
            getField(record, box.top())};
}
inline void setBox(void* record, RecBox box, const DbBox& value) {
    setField(record, box.left(), value.left);
    setField(record, box.bottom(), value.bottom);
    setField(record, box.right(), value.right);
    setField(record, box.top(), value.top);
}

} // namespace boarddb
