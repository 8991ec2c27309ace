// Widening of version-7 records into the current layouts. Widths that the old format keeps in
// 16 bits, divided by the unit multiplier, come back in base units; names travel as Name
// records in both formats, so the name fields stay 0 here.
#include "file_b_v7.h"

#include "boarddb/attr_rec.h"
#include "boarddb/conn_rec.h"
#include "boarddb/database.h"
#include "boarddb/file_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/v7_rec.h"

#include "eco_report.h"

#include <algorithm>
#include <cstring>

namespace ecoeditor {
namespace {

using boarddb::element;
using boarddb::getField;
using boarddb::setField;
namespace v7 = boarddb::files;

// Base units per mil and per micrometre, the multipliers of a header that names none.
constexpr int32_t V7EnglishMultiplier = 60;
// With this factor a stored metric width of 8 comes back as 8000 base units; the English factor
// above turns the same 8 into 480.
constexpr int32_t V7MetricMultiplier = 1000;
// The header bytes of an obstacle that the two formats share.
constexpr size_t V7ObsSharedHeadSize = 44;

// Shifts the field down to bit 0, then masks off whatever lies above it: word 0x1234 with shift 4
// and count 8 gives 0x123, then 0x23. The count must stay below 32, because shifting 1u by its
// full width is undefined.
uint32_t v7Bits(uint32_t word, int shift, int count) {
    return (word >> shift) & ((1u << count) - 1u);
}

// A damaged header's multiplier must not wrap a width around.
int32_t v7Width(int32_t old, int32_t multiplier) {
    // The product is formed in 64 bits and clamped before it is narrowed: 40000 times 100000 is
    // 4000000000, which comes back as 2147483647. The lower bound is one above the smallest
    // int32_t, so a result can still be negated.
    return int32_t(std::clamp<int64_t>(int64_t(old) * multiplier, -2147483647, 2147483647));
}

// The record must hold what its counts announce (DbRead checked the length already; this keeps
// a store that did not come from DbRead safe too).
bool holds(const Record& rec, int64_t size) {
    // The sign test comes first so that a size computed from a bad count cannot pass as a small
    // one. The comparison is made in 64 bits.
    return size >= 0 && int64_t(rec.size()) >= size;
}

std::string widenSym(Record& rec) {
    // The count is read only when the head is there. A record too short for it gets -1, which the
    // test below turns into the error text, so one branch covers both cases.
    const int32_t pads = holds(rec, v7::V7SymRec::headSize) ? getField(rec.data(), v7::V7SymRec::padCount) : -1;
    if (pads < 0 || pads > boarddb::SymRec::maxPads || !holds(rec, v7::V7SymRec::sizeFor(pads)))
        return ecoFormat("a version-7 footprint with %d pads", int(pads));
    Record out(size_t(boarddb::SymRec::sizeFor(pads)), 0);
    // No pad count is written later on, unlike the corner counts of connections and obstacles, so
    // the new record has it only through these bytes.
    std::memcpy(out.data(), rec.data(), size_t(boarddb::SymRec::storedHeadSize));
    // Pads are copied field by field because the element sizes of the two layouts differ.
    // Positions are taken over unscaled, which is why this function needs no multiplier.
    for (int32_t i = 0; i < pads; ++i) {
        const uint8_t* from = element(rec.data(), v7::V7SymRec::pads, i);
        uint8_t* to = element(out.data(), boarddb::SymRec::pads, i);
        setField(to, boarddb::SymPad::x, getField(from, v7::V7SymPad::x));
        setField(to, boarddb::SymPad::y, getField(from, v7::V7SymPad::y));
        setField(to, boarddb::SymPad::padstack, getField(from, v7::V7SymPad::padstack));
        setField(to, boarddb::SymPad::flags, getField(from, v7::V7SymPad::flags));
    }
    // The record is replaced only here, after every check, so a failure leaves the caller's narrow
    // record untouched.
    rec = std::move(out);
    return {};
}

std::string widenNet(Record& rec, int32_t multiplier) {
    if (!holds(rec, v7::V7NetRec::size))
        return "a version-7 net that is too short";
    // The new record starts as zeros, so a field that has no version-7 source reads as 0.
    Record out(size_t(boarddb::NetRec::size), 0);
    std::memcpy(out.data(), rec.data(), v7::V7NetRec::sharedHead.size);
    // The three trace widths are the only net fields that are scaled; the settings copied further
    // down keep their stored values.
    setField(out.data(), boarddb::NetRec::minWidth, v7Width(getField(rec.data(), v7::V7NetRec::minWidth), multiplier));
    setField(out.data(), boarddb::NetRec::width, v7Width(getField(rec.data(), v7::V7NetRec::width), multiplier));
    setField(out.data(), boarddb::NetRec::maxWidth, v7Width(getField(rec.data(), v7::V7NetRec::maxWidth), multiplier));
    std::memcpy(out.data() + boarddb::NetRec::setting28.offset, rec.data() + v7::V7NetRec::bytes28.offset,
                v7::V7NetRec::bytes28.size);
    // The words at offsets 32 and 36 become the two length limits without the multiplier.
    setField(out.data(), boarddb::NetRec::minLength, getField(rec.data(), v7::V7NetRec::setting32));
    setField(out.data(), boarddb::NetRec::maxLength, getField(rec.data(), v7::V7NetRec::setting36));
    setField(out.data(), boarddb::NetRec::flags, uint16_t(getField(rec.data(), v7::V7NetRec::flags)));
    rec = std::move(out);
    return {};
}

std::string widenConn(Record& rec, int32_t multiplier) {
    const int32_t n = holds(rec, v7::V7ConnRec::headerSize) ? getField(rec.data(), v7::V7ConnRec::cornerCount) : -1;
    if (n < 0 || n > boarddb::ConnRec::maxCorners || !holds(rec, v7::V7ConnRec::sizeFor(n)))
        return ecoFormat("a version-7 connection with %d corners", int(n));
    Record out(size_t(boarddb::ConnRec::sizeFor(n)), 0);
    std::memcpy(out.data(), rec.data(), v7::V7ConnRec::sharedHead.size);
    // Written after the head copy, so that the count in the new record is the checked one whatever
    // the copied bytes held.
    setField(out.data(), boarddb::ConnRec::cornerCount, int16_t(n));
    using C = v7::V7ConnCorner;
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* from = element(rec.data(), v7::V7ConnRec::corners, i);
        uint8_t* to = element(out.data(), boarddb::ConnRec::corners, i);
        // One 32-bit word carries width, via, flags and layer of the corner. Each is cut out with
        // its own shift and bit count and gets a field of its own; only the width is scaled.
        const uint32_t packed = getField(from, C::packed);
        setField(to, boarddb::ConnCorner::x, getField(from, C::x));
        setField(to, boarddb::ConnCorner::y, getField(from, C::y));
        setField(to, boarddb::ConnCorner::width,
                 v7Width(int32_t(v7Bits(packed, C::widthShift, C::widthBits)), multiplier));
        setField(to, boarddb::ConnCorner::via, uint8_t(v7Bits(packed, C::viaShift, C::viaBits)));
        setField(to, boarddb::ConnCorner::flags, uint16_t(v7Bits(packed, C::flagShift, C::flagBits)));
        setField(to, boarddb::ConnCorner::layer, uint8_t(v7Bits(packed, C::layerShift, C::layerBits)));
    }
    rec = std::move(out);
    return {};
}

std::string widenObs(Record& rec, int32_t multiplier) {
    const int32_t n = holds(rec, v7::V7ObsRec::headerSize) ? getField(rec.data(), v7::V7ObsRec::cornerCount) : -1;
    if (n < 0 || n > boarddb::ObsRec::maxCorners || !holds(rec, v7::V7ObsRec::sizeFor(n)))
        return ecoFormat("a version-7 obstacle with %d corners", int(n));
    Record out(size_t(boarddb::ObsRec::sizeFor(n)), 0);
    std::memcpy(out.data(), rec.data(), V7ObsSharedHeadSize);
    setField(out.data(), boarddb::ObsRec::cornerCount, int16_t(n));
    // The clearance lies behind the 44 shared bytes, so the head copy does not bring it along. It
    // is stored as a narrow length and scaled like a width.
    setField(out.data(), boarddb::ObsRec::clearance, v7Width(getField(rec.data(), v7::V7ObsRec::length48), multiplier));
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* from = element(rec.data(), v7::V7ObsRec::corners, i);
        uint8_t* to = element(out.data(), boarddb::ObsRec::corners, i);
        setField(to, boarddb::ObsCorner::x, getField(from, v7::V7ObsCorner::x));
        setField(to, boarddb::ObsCorner::y, getField(from, v7::V7ObsCorner::y));
        const int16_t old = getField(from, v7::V7ObsCorner::flags);
        // The flags are built from zero and the two arc directions translated one by one, so any
        // other bit of the old value is dropped instead of landing on an unrelated bit of the new
        // layout.
        int16_t flags = 0;
        if (old & v7::V7ObsCornerClockwise)
            flags = int16_t(flags | boarddb::ObsCornerClockwise);
        if (old & v7::V7ObsCornerCounterClockwise)
            flags = int16_t(flags | boarddb::ObsCornerCounterClockwise);
        setField(to, boarddb::ObsCorner::flags, flags);
    }
    rec = std::move(out);
    return {};
}

std::string widenAttr(Record& rec) {
    Record out(size_t(boarddb::AttrRec::size), 0);
    // Copies no more than either side holds: a short record leaves zeros at its end, and bytes
    // past the old layout's size are cut off. That is why this function has no failure case.
    std::memcpy(out.data(), rec.data(), std::min(rec.size(), size_t(v7::V7AttrRec::size)));
    rec = std::move(out);
    return {};
}

} // namespace

bool fileBIsV7(const DbRec& b) {
    // As the record file reader decides it, so that every record it reads narrow is widened.
    return b.versionMajor < boarddb::DesignVersionV7Major ||
           (b.versionMajor == boarddb::DesignVersionV7Major && b.versionMinor <= 0);
}

int32_t v7WidthMultiplier(const DbRec& b) {
    if (b.oldResolution > 0)
        return b.oldResolution;
    return (b.flags & DbFlagMetric) ? V7MetricMultiplier : V7EnglishMultiplier;
}

// Only nets, connections and obstacles use the multiplier. A kind that is not listed returns the
// empty string, which the caller reads as success, with the record unchanged.
std::string widenV7Record(int32_t kind, Record& rec, int32_t multiplier) {
    using boarddb::DbRecordKind;
    switch (DbRecordKind(kind)) {
    case DbRecordKind::Sym:
        return widenSym(rec);
    case DbRecordKind::Net:
        return widenNet(rec, multiplier);
    case DbRecordKind::Conn:
        return widenConn(rec, multiplier);
    case DbRecordKind::Obs:
        return widenObs(rec, multiplier);
    case DbRecordKind::Attr:
        return widenAttr(rec);
    default:
        return {};
    }
}

void RecordVersionOverride::take(const DbRec& b) {
    DbRec a{};
    DbGet(&a);
    // A's version is saved on the first call only. If take runs again before restore, the header
    // already holds B's version, and saving that would lose A's.
    if (!active_) {
        major_ = a.versionMajor;
        minor_ = a.versionMinor;
        active_ = true;
    }
    // The whole header is read and written back with just these two fields changed, so the rest of
    // A's header stays as it was.
    a.versionMajor = b.versionMajor;
    a.versionMinor = b.versionMinor;
    DbPut(&a);
}

void RecordVersionOverride::restore() {
    if (!active_)
        return;
    // Cleared first, so that the destructor does nothing after an explicit restore, and a later
    // take saves A's version afresh.
    active_ = false;
    DbRec a{};
    // The header is read again instead of being kept from take, so changes made to its other
    // fields in the meantime survive.
    DbGet(&a);
    a.versionMajor = major_;
    a.versionMinor = minor_;
    DbPut(&a);
}

} // namespace ecoeditor
