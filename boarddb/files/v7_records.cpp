/*
 * Converts single design records between the current layouts and the older V7 ones, in both
 * directions. Apart from attributes, each converter takes the element count from its source,
 * clears the output, copies the head both layouts share and then sets the fields that differ.
 * Widths and clearances are stored in V7 as multiples of a unit factor, so they are multiplied by
 * it on reading and divided on writing, while coordinates pass unchanged. Source and output must
 * be separate buffers, with room for the converted record; toV7InPlace supplies the second buffer
 * itself. No state is kept between calls.
 */
#include "files/v7_records.h"

#include "boarddb/attr_rec.h"
#include "boarddb/conn_rec.h"
#include "boarddb/memory.h"
#include "boarddb/net_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/v7_rec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace boarddb::files {
namespace {

// Makes a factor of zero or less count as 1, which leaves lengths unscaled and keeps the divisions
// in the ToV7 functions from dividing by zero.
int32_t positiveFactor(int32_t f) {
    return f > 0 ? f : 1;
}

// A V7 length in the current unit: the product of a stored length and the unit factor, held in
// the 32-bit range whatever a damaged file gives.
int32_t times(int64_t v, int32_t f) {
    // The product is formed in 64 bits, where two 32-bit values cannot overflow, and only then
    // clamped: 65535 * 100000 = 6553500000 becomes 2147483647.
    return int32_t(std::clamp<int64_t>(v * f, INT32_MIN, INT32_MAX));
}

// The source block gives the size; the target offset is separate because the same bytes may lie
// elsewhere in the other layout.
void copyBlock(const uint8_t* from, RecBytes fromBlock, uint8_t* to, uint32_t toOffset) {
    std::memcpy(to + toOffset, bytesAt(from, fromBlock), fromBlock.size);
}

// The count must stay below 32, as a shift by the full word width is undefined. For example,
// bitsOf(0xABCD, 4, 8) gives 0xBC.
uint32_t bitsOf(uint32_t word, int shift, int count) {
    return (word >> shift) & ((1u << count) - 1u);
}
// Inverse of bitsOf. The value is masked before the shift, so one that is too wide loses its high
// bits and does not spill into the neighbouring field: placeBits(0x1FF, 4, 8) gives 0xFF0.
uint32_t placeBits(uint32_t value, int shift, int count) {
    return (value & ((1u << count) - 1u)) << shift;
}

// The two arc directions of an obstacle corner from one flag set into the other.
int16_t arcFlags(int16_t flags, int16_t clockwiseIn, int16_t counterIn, int16_t clockwiseOut,
                 int16_t counterOut) {
    // Starting from zero drops every flag other than the two directions. Swapping the in and out
    // arguments serves the opposite conversion.
    int16_t out = 0;
    if (flags & clockwiseIn)
        out = int16_t(out | clockwiseOut);
    if (flags & counterIn)
        out = int16_t(out | counterOut);
    return out;
}

// The corner flags that are written to V7; connToV7 drops all others before packing.
constexpr uint16_t kV7ConnFlagMask = ConnCornerLocked | ConnCornerLatched | ConnCornerArcCentre;

} // namespace

void symFromV7(const uint8_t* v7, uint8_t* out, bool clearKindFlags, int32_t headScale) {
    const int32_t n = getField(v7, V7SymRec::padCount);
    // The size follows the pad count, so out needs room for sizeFor(n) bytes. Whatever is not set
    // below stays zero.
    std::memset(out, 0, size_t(SymRec::sizeFor(n)));
    copyBlock(v7, V7SymRec::sharedHead, out, 0);
    for (int32_t j = 0; j < n; ++j) {
        const uint8_t* from = element(v7, V7SymRec::pads, j);
        uint8_t* to = element(out, SymRec::pads, j);
        setField(to, SymPad::x, getField(from, V7SymPad::x));
        setField(to, SymPad::y, getField(from, V7SymPad::y));
        setField(to, SymPad::padstack, getField(from, V7SymPad::padstack));
        setField(to, SymPad::flags, getField(from, V7SymPad::flags));
    }
    // The flags arrived with the shared head, so the two bits are cleared in out and the V7 record
    // is left untouched.
    if (clearKindFlags)
        setField(out, SymRec::flags,
                 uint8_t(getField(out, SymRec::flags) & ~(SymFlagFreeVia | SymFlagTestPoint)));
    // Here zero means that the origin is kept as stored. Only the origin is scaled, never the pad
    // positions.
    if (headScale != 0) {
        setField(out, SymRec::originX, times(getField(out, SymRec::originX), headScale));
        setField(out, SymRec::originY, times(getField(out, SymRec::originY), headScale));
    }
}

void netFromV7(const uint8_t* v7, uint8_t* out, int32_t f) {
    f = positiveFactor(f);
    std::memset(out, 0, NetRec::size);
    copyBlock(v7, V7NetRec::sharedHead, out, 0);
    // A stored width of 50 with a factor of 100 becomes 5000.
    setField(out, NetRec::minWidth, times(getField(v7, V7NetRec::minWidth), f));
    setField(out, NetRec::width, times(getField(v7, V7NetRec::width), f));
    setField(out, NetRec::maxWidth, times(getField(v7, V7NetRec::maxWidth), f));
    copyBlock(v7, V7NetRec::bytes28, out, NetRec::setting28.offset);
    // V7 keeps the flags as a signed 16-bit value; the cast carries over the same bits.
    setField(out, NetRec::flags, uint16_t(getField(v7, V7NetRec::flags)));
    // Unlike the widths, these two values pass without the factor, here and in netToV7.
    setField(out, NetRec::minLength, getField(v7, V7NetRec::setting32));
    setField(out, NetRec::maxLength, getField(v7, V7NetRec::setting36));
}

void connFromV7(const uint8_t* v7, uint8_t* out, int32_t f) {
    f = positiveFactor(f);
    const int32_t n = getField(v7, V7ConnRec::cornerCount);
    std::memset(out, 0, size_t(ConnRec::sizeFor(n)));
    copyBlock(v7, V7ConnRec::sharedHead, out, 0);
    setField(out, ConnRec::cornerCount, int16_t(n));
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* from = element(v7, V7ConnRec::corners, i);
        uint8_t* to = element(out, ConnRec::corners, i);
        // V7 packs width, via, flags and layer of a corner into this one 32-bit word. Only the
        // width is a length and takes the factor.
        const uint32_t packed = getField(from, V7ConnCorner::packed);
        setField(to, ConnCorner::x, getField(from, V7ConnCorner::x));
        setField(to, ConnCorner::y, getField(from, V7ConnCorner::y));
        setField(to, ConnCorner::width,
                 times(bitsOf(packed, V7ConnCorner::widthShift, V7ConnCorner::widthBits), f));
        setField(to, ConnCorner::via, uint8_t(bitsOf(packed, V7ConnCorner::viaShift, V7ConnCorner::viaBits)));
        setField(to, ConnCorner::flags,
                 uint16_t(bitsOf(packed, V7ConnCorner::flagShift, V7ConnCorner::flagBits)));
        setField(to, ConnCorner::layer,
                 uint8_t(bitsOf(packed, V7ConnCorner::layerShift, V7ConnCorner::layerBits)));
    }
}

void obsFromV7(const uint8_t* v7, uint8_t* out, int32_t f) {
    f = positiveFactor(f);
    const int32_t n = getField(v7, V7ObsRec::cornerCount);
    std::memset(out, 0, size_t(ObsRec::sizeFor(n)));
    copyBlock(v7, V7ObsRec::sharedHead, out, 0);
    setField(out, ObsRec::layer, getField(v7, V7ObsRec::layer));
    setField(out, ObsRec::obsKind, getField(v7, V7ObsRec::obsKind));
    // These bytes lie at the same offset in both layouts, so the V7 offset serves for the target
    // too.
    copyBlock(v7, V7ObsRec::bytes34, out, V7ObsRec::bytes34.offset);
    setField(out, ObsRec::flags, getField(v7, V7ObsRec::flags));
    setField(out, ObsRec::net, getField(v7, V7ObsRec::net));
    setField(out, ObsRec::owner, getField(v7, V7ObsRec::owner));
    setField(out, ObsRec::connFlags, getField(v7, V7ObsRec::connFlags));
    setField(out, ObsRec::cornerCount, int16_t(n));
    // The V7 field length48 holds the clearance, in multiples of the factor.
    setField(out, ObsRec::clearance, times(getField(v7, V7ObsRec::length48), f));
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* from = element(v7, V7ObsRec::corners, i);
        uint8_t* to = element(out, ObsRec::corners, i);
        setField(to, ObsCorner::x, getField(from, V7ObsCorner::x));
        setField(to, ObsCorner::y, getField(from, V7ObsCorner::y));
        setField(to, ObsCorner::flags,
                 arcFlags(getField(from, V7ObsCorner::flags), V7ObsCornerClockwise,
                          V7ObsCornerCounterClockwise, ObsCornerClockwise, ObsCornerCounterClockwise));
    }
}

// The V7 attribute is the leading part of the current one, so it is extended in place by clearing
// the tail. The buffer must already hold AttrRec::size bytes.
void attrFromV7(uint8_t* record) {
    std::memset(record + V7AttrRec::size, 0, size_t(AttrRec::size - V7AttrRec::size));
}

// Copies the head unchanged: flags cleared or an origin scaled by symFromV7 are not restored here.
void symToV7(const uint8_t* current, uint8_t* out) {
    const int32_t n = getField(current, SymRec::padCount);
    std::memset(out, 0, size_t(V7SymRec::sizeFor(n)));
    std::memcpy(out, current, V7SymRec::sharedHead.size);
    for (int32_t j = 0; j < n; ++j) {
        const uint8_t* from = element(current, SymRec::pads, j);
        uint8_t* to = element(out, V7SymRec::pads, j);
        setField(to, V7SymPad::x, getField(from, SymPad::x));
        setField(to, V7SymPad::y, getField(from, SymPad::y));
        setField(to, V7SymPad::padstack, getField(from, SymPad::padstack));
        setField(to, V7SymPad::flags, getField(from, SymPad::flags));
    }
}

void netToV7(const uint8_t* current, uint8_t* out, int32_t f) {
    f = positiveFactor(f);
    std::memset(out, 0, V7NetRec::size);
    std::memcpy(out, current, V7NetRec::sharedHead.size);
    // The division truncates, so widths that are not multiples of the factor lose the remainder:
    // 5050 with a factor of 100 is stored as 50 and reads back as 5000. The factor must be large
    // enough for the quotients to fit 16 bits.
    setField(out, V7NetRec::minWidth, uint16_t(getField(current, NetRec::minWidth) / f));
    setField(out, V7NetRec::width, uint16_t(getField(current, NetRec::width) / f));
    setField(out, V7NetRec::maxWidth, int16_t(getField(current, NetRec::maxWidth) / f));
    std::memcpy(bytesAt(out, V7NetRec::bytes28), current + NetRec::setting28.offset, V7NetRec::bytes28.size);
    setField(out, V7NetRec::flags, int16_t(getField(current, NetRec::flags)));
    setField(out, V7NetRec::setting32, getField(current, NetRec::minLength));
    setField(out, V7NetRec::setting36, getField(current, NetRec::maxLength));
}

void connToV7(const uint8_t* current, uint8_t* out, int32_t f) {
    f = positiveFactor(f);
    const int32_t n = getField(current, ConnRec::cornerCount);
    std::memset(out, 0, size_t(V7ConnRec::sizeFor(n)));
    std::memcpy(out, current, V7ConnRec::sharedHead.size);
    setField(out, V7ConnRec::cornerCount, int16_t(n));
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* from = element(current, ConnRec::corners, i);
        uint8_t* to = element(out, V7ConnRec::corners, i);
        setField(to, V7ConnCorner::x, getField(from, ConnCorner::x));
        setField(to, V7ConnCorner::y, getField(from, ConnCorner::y));
        // Each part is cut to its own bit count before the parts are joined, so none can disturb
        // another. The width is divided by the factor first, and its quotient has to fit
        // widthBits.
        const uint32_t packed =
            placeBits(uint32_t(getField(from, ConnCorner::width) / f), V7ConnCorner::widthShift,
                      V7ConnCorner::widthBits) |
            placeBits(getField(from, ConnCorner::via), V7ConnCorner::viaShift, V7ConnCorner::viaBits) |
            placeBits(getField(from, ConnCorner::flags) & kV7ConnFlagMask, V7ConnCorner::flagShift,
                      V7ConnCorner::flagBits) |
            placeBits(getField(from, ConnCorner::layer), V7ConnCorner::layerShift, V7ConnCorner::layerBits);
        setField(to, V7ConnCorner::packed, packed);
    }
}

void obsToV7(const uint8_t* current, uint8_t* out, int32_t f) {
    f = positiveFactor(f);
    const int32_t n = getField(current, ObsRec::cornerCount);
    std::memset(out, 0, size_t(V7ObsRec::sizeFor(n)));
    std::memcpy(out, current, V7ObsRec::sharedHead.size);
    setField(out, V7ObsRec::layer, getField(current, ObsRec::layer));
    const uint8_t kind = getField(current, ObsRec::obsKind);
    // Kinds from firstNewKind upwards are stored as substituteKind. This does not reverse:
    // obsFromV7 returns the substitute, not the kind the obstacle had.
    setField(out, V7ObsRec::obsKind, kind >= V7ObsRec::firstNewKind ? V7ObsRec::substituteKind : kind);
    std::memcpy(bytesAt(out, V7ObsRec::bytes34), current + V7ObsRec::bytes34.offset, V7ObsRec::bytes34.size);
    setField(out, V7ObsRec::flags, getField(current, ObsRec::flags));
    setField(out, V7ObsRec::net, getField(current, ObsRec::net));
    setField(out, V7ObsRec::owner, getField(current, ObsRec::owner));
    setField(out, V7ObsRec::connFlags, getField(current, ObsRec::connFlags));
    setField(out, V7ObsRec::length48, int16_t(getField(current, ObsRec::clearance) / f));
    setField(out, V7ObsRec::cornerCount, int16_t(n));
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* from = element(current, ObsRec::corners, i);
        uint8_t* to = element(out, V7ObsRec::corners, i);
        setField(to, V7ObsCorner::x, getField(from, ObsCorner::x));
        setField(to, V7ObsCorner::y, getField(from, ObsCorner::y));
        setField(to, V7ObsCorner::flags,
                 arcFlags(getField(from, ObsCorner::flags), ObsCornerClockwise, ObsCornerCounterClockwise,
                          V7ObsCornerClockwise, V7ObsCornerCounterClockwise));
    }
}

// The kinds whose records differ between the two layouts. Attributes count among them although
// toV7InPlace has nothing to rewrite for them.
bool hasV7Layout(int32_t kind) {
    return kind == DbKind::Sym || kind == DbKind::Net || kind == DbKind::Conn || kind == DbKind::Obs ||
           kind == DbKind::Attr;
}

void toV7InPlace(int32_t kind, uint8_t* record, int32_t f) {
    // An attribute already begins with its V7 form, and kinds without a V7 layout stay as they
    // are.
    if (kind == DbKind::Attr || !hasV7Layout(kind))
        return;
    // The converters clear their output before reading the source's fields, so they cannot write
    // straight into record.
    std::vector<uint8_t> v7(UnionBufferSize);
    switch (kind) {
    case DbKind::Sym:
        symToV7(record, v7.data());
        break;
    case DbKind::Net:
        netToV7(record, v7.data(), f);
        break;
    case DbKind::Conn:
        connToV7(record, v7.data(), f);
        break;
    // Only obstacles get here, since the check above has returned for every kind not listed. A
    // kind added to hasV7Layout needs its own case, or it would be converted as an obstacle.
    default:
        obsToV7(record, v7.data(), f);
        break;
    }
    // Copies the whole buffer, not just the converted record, so record must have room for
    // UnionBufferSize bytes. Everything after the V7 record becomes zero.
    std::memcpy(record, v7.data(), v7.size());
}

} // namespace boarddb::files
