/*
 * Turns the packed design header into the byte image of a record file and back. One field list,
 * DBREC_FIELDS, is expanded once per direction with three macros, so a field added there is both
 * written and read. A field sits at the same offset in the image as in the struct. Scalars and
 * array elements pass through putValue and takeValue, whose integer branch gives the same byte
 * order on any machine, while byte blocks are copied unchanged. No state is kept between calls.
 */
#include "frame/db_rec_codec.h"

#include "frame/byte_io.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <type_traits>

// The design header's fields in their order: scalars, arrays of scalars, and blocks of bytes
// kept as they are. The offsets are the layout's own (db_rec.h, whose static_asserts pin them),
// so the one list serves both directions without a number of its own.
// clang-format off
#define DBREC_FIELDS(SCALAR, ARRAY, BYTES)                                                                   \
    BYTES(name) SCALAR(inchesPerBase) SCALAR(resolution) SCALAR(oldResolution) SCALAR(gridDiv)                \
    SCALAR(viaGrid) ARRAY(displayGrid) ARRAY(placeGrid) ARRAY(shapeGrid) SCALAR(datumX) SCALAR(datumY) SCALAR(flags)         \
    SCALAR(backupInterval) SCALAR(noteCount) SCALAR(reserved126) SCALAR(layerCount) SCALAR(viaPadstackCount) \
    SCALAR(padstackCount) SCALAR(footprintCount) SCALAR(compCount) SCALAR(netCount) SCALAR(connCount)        \
    SCALAR(obsCount) SCALAR(textCount) SCALAR(packageCount) SCALAR(colourCount) SCALAR(reportCount)          \
    SCALAR(errorCount) SCALAR(apertureCount) SCALAR(minX) SCALAR(minY) SCALAR(maxX) SCALAR(maxY)             \
    ARRAY(boardShift) SCALAR(visMinX) SCALAR(visMaxX) SCALAR(visMinY) SCALAR(visMaxY) ARRAY(batchWindow)     \
    ARRAY(checkWindow) SCALAR(hostSetting228) SCALAR(strategyIndex) SCALAR(batchState)                       \
    SCALAR(backupAfterPass) SCALAR(initialised) SCALAR(modified) SCALAR(reserved240) SCALAR(saveMarker)      \
    SCALAR(displayFactor) SCALAR(displayResolution) SCALAR(displayUnit) SCALAR(displayFull)                  \
    SCALAR(displayStd) SCALAR(baseDecimals) SCALAR(uidCounter) SCALAR(rotationIncrement)                     \
    SCALAR(rotationSnap) ARRAY(drillChartPos) SCALAR(drillSetting280) SCALAR(drillSetting281)                \
    SCALAR(drillTextHeight) SCALAR(drillLineWidth) BYTES(hostTexts) SCALAR(stateWord) ARRAY(defaultDims)     \
    SCALAR(scaledValue988) SCALAR(versionMajor) SCALAR(versionMinor) ARRAY(libraryValues)                    \
    SCALAR(hostSetting1012) ARRAY(fanoutSwitches) SCALAR(fanoutSetting1034) SCALAR(freeViaCompCount)         \
    SCALAR(fanoutSetting1040) SCALAR(fanoutSetting1042) SCALAR(fanoutSetting1044) SCALAR(fanoutSetting1045)  \
    SCALAR(hostSetting1046) SCALAR(hostSetting1048) SCALAR(hostSetting1050) BYTES(defaultNet)                \
    SCALAR(resizableMarker)
// clang-format on

namespace boarddb {
namespace {

// One value at its width, little-endian.
template <class T> void putValue(uint8_t* out, T v) {
    // The choice has to be made at compile time: std::make_unsigned_t below does not accept
    // double, so that branch must not be instantiated for it.
    if constexpr (std::is_same_v<T, double>) {
        putF64(out, v);
    } else {
        using U = std::make_unsigned_t<T>;
        // Shifting the unsigned form keeps negative values well defined: an int16_t of -2 becomes
        // 0xFFFE and is stored as the bytes FE FF.
        const auto u = static_cast<U>(v);
        for (size_t i = 0; i < sizeof(T); ++i)
            out[i] = static_cast<uint8_t>(u >> (8 * i));
    }
}

template <class T> T takeValue(const uint8_t* in) {
    if constexpr (std::is_same_v<T, double>) {
        return getF64(in);
    } else {
        using U = std::make_unsigned_t<T>;
        U u = 0;
        // Each byte is widened to U before the shift; left as a promoted int, a top byte of 0x80
        // or more would be shifted into the sign bit. The outer casts narrow the promoted result
        // again for the 16-bit and 8-bit types.
        for (size_t i = 0; i < sizeof(T); ++i)
            u = static_cast<U>(u | static_cast<U>(static_cast<U>(in[i]) << (8 * i)));
        // Back to the signed type with the same bits: FE FF was gathered as 0xFFFE and returns as
        // -2 for an int16_t.
        return static_cast<T>(u);
    }
}

// The bytes of a field of the packed header, which are never bound to a reference.
const uint8_t* fieldBytes(const DbRec& r, size_t offset) {
    return reinterpret_cast<const uint8_t*>(&r) + offset;
}
uint8_t* fieldBytes(DbRec& r, size_t offset) {
    return reinterpret_cast<uint8_t*>(&r) + offset;
}

} // namespace

// The array bound in the parameter is documentation for the compiler, which sees a plain pointer:
// the caller must supply DbRecSize writable bytes.
void encodeDbRec(const DbRec& r, uint8_t out[DbRecSize]) {
#define E_SCALAR(f) putValue<decltype(r.f)>(out + offsetof(DbRec, f), r.f);
// Indexing the member in place would bind references to unaligned elements, so the array is first
// copied into an aligned local. Element i then goes to the field's offset plus i times the element
// size, for example 8 bytes in for element 2 of an int32_t array.
#define E_ARRAY(f)                                                                                           \
    {                                                                                                        \
        std::remove_cvref_t<decltype(r.f)> values;                                                           \
        std::memcpy(&values, fieldBytes(r, offsetof(DbRec, f)), sizeof values);                              \
        for (size_t i = 0; i < std::size(values); ++i)                                                       \
            putValue(out + offsetof(DbRec, f) + i * sizeof values[0], values[i]);                            \
    }
// Blocks get no byte-order treatment, so their contents must already be in file form, as the
// default net record is.
#define E_BYTES(f) std::memcpy(out + offsetof(DbRec, f), fieldBytes(r, offsetof(DbRec, f)), sizeof r.f);
    DBREC_FIELDS(E_SCALAR, E_ARRAY, E_BYTES)
}

// Values are taken over as they come, without range checks, and the bytes of r outside the listed
// fields keep what they held.
void decodeDbRec(const uint8_t in[DbRecSize], DbRec& r) {
#define D_SCALAR(f) r.f = takeValue<decltype(r.f)>(in + offsetof(DbRec, f));
// The mirror of E_ARRAY: the elements are gathered in an aligned local and copied into the packed
// field in one go. The element type needs its reference stripped because decltype of values[0] is
// an lvalue reference.
#define D_ARRAY(f)                                                                                           \
    {                                                                                                        \
        std::remove_cvref_t<decltype(r.f)> values;                                                           \
        for (size_t i = 0; i < std::size(values); ++i)                                                       \
            values[i] = takeValue<std::remove_cvref_t<decltype(values[0])>>(in + offsetof(DbRec, f) +        \
                                                                            i * sizeof values[0]);           \
        std::memcpy(fieldBytes(r, offsetof(DbRec, f)), &values, sizeof values);                              \
    }
#define D_BYTES(f) std::memcpy(fieldBytes(r, offsetof(DbRec, f)), in + offsetof(DbRec, f), sizeof r.f);
    DBREC_FIELDS(D_SCALAR, D_ARRAY, D_BYTES)
}

} // namespace boarddb
