/*
 * Turns measurement descriptions, and results that add a list of doubles, into flat byte records
 * and back. A result record wraps a complete base record between its own length field and the
 * value count, so MeasResult calls the MeasData code for the inner part and then works with
 * offsets shifted by that part's length. Both classes build their record in the shared record_
 * buffer and return a pointer into it, which holds until the next serialize or the end of the
 * object. Reading checks the lengths first and changes the object after the checks have passed; a
 * result of 0 means the record was refused.
 */
#include "wavestore/meas_data.h"

#include "wavestore/meas_record_layout.h"

#include <bit>
#include <cstring>
#include <limits>
#include <new>

namespace wavestore {

namespace {

// Assembles the value byte by byte, least significant first, so neither host byte order nor
// alignment matters: 2C 01 00 00 gives 44 + 256 = 300. Each byte is widened before its shift,
// which keeps a high top byte out of a signed int's sign bit.
std::uint32_t loadU32(const std::uint8_t* at) {
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
           std::uint32_t(at[3]) << 24;
}
void storeU32(std::uint8_t* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Stores the bit pattern, so a value comes back exactly: 1.0 becomes six zero bytes, then F0 and
// 3F.
void storeDouble(std::uint8_t* at, double v) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}
double loadDouble(const std::uint8_t* at) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= std::uint64_t(at[i]) << (8 * i);
    return std::bit_cast<double>(bits);
}

// With only a pointer, the record's length field is the one bound there is.
constexpr std::size_t kUnknownSize = std::numeric_limits<std::size_t>::max();

} // namespace

MeasData::MeasData(const vzq_string& name, bool enabled, char analysisType)
    : name_(name.c_str()), enabled_(enabled), analysisType_(analysisType) {}

// The record buffer is not copied; a copy has to serialize for itself.
MeasData::MeasData(const MeasData& other)
    : name_(other.name_.c_str()), enabled_(other.enabled_), analysisType_(other.analysisType_) {}

MeasData& MeasData::operator=(const MeasData& other) {
    if (this != &other) {
        name_ = other.name_.c_str();
        enabled_ = other.enabled_;
        analysisType_ = other.analysisType_;
    }
    return *this;
}

MeasData::~MeasData() = default;

void MeasData::setName(const vzq_string& name) {
    name_ = name.c_str();
}

bool MeasData::operator==(const MeasData& other) const {
    return this == &other || (name_.compare(other.name_) == 0 && enabled_ == other.enabled_ &&
                              analysisType_ == other.analysisType_);
}

// Orders by name alone, so two objects with the same name but different flags are equivalent in a
// sorted container although == tells them apart.
bool MeasData::operator<(const MeasData& other) const {
    return this != &other && name_.compare(other.name_) < 0;
}

const std::uint8_t* MeasData::serialize() {
    const std::size_t nameLength = std::strlen(name_.c_str());
    const std::size_t total = nameLength + meas_record::kDataFixedSize;
    std::vector<std::uint8_t> record;
    try {
        record.resize(total);
    } catch (const std::bad_alloc&) {
        // Drops the previous record too, so a failed call leaves no old bytes behind.
        record_.clear();
        return nullptr;
    }
    const std::size_t nul = meas_record::kNameOffset + nameLength;
    storeU32(record.data() + meas_record::kLengthOffset, static_cast<std::uint32_t>(total));
    std::memcpy(record.data() + meas_record::kNameOffset, name_.c_str(), nameLength);
    record[nul] = 0;
    record[nul + meas_record::kEnabledAfterName] = enabled_ ? 1 : 0;
    record[nul + meas_record::kTypeAfterName] = static_cast<std::uint8_t>(analysisType_);
    // A new buffer every time: the previous record's pointer goes with its buffer.
    record_.swap(record);
    return record_.data();
}

// Shared by both deserialize forms. The fixed size is checked before the length field is read, and
// the length before the name is touched. With kUnknownSize the upper bound cannot fail, so the
// caller must guarantee as many bytes as the length field claims.
std::size_t MeasData::readDataRecord(const std::uint8_t* record, std::size_t available) {
    if (!record || available < meas_record::kDataFixedSize)
        return 0;
    const std::size_t total = loadU32(record + meas_record::kLengthOffset);
    if (total < meas_record::kDataFixedSize || total > available)
        return 0;
    // The name's NUL must close it exactly where the length says.
    const std::size_t nameLength = total - meas_record::kDataFixedSize;
    const std::uint8_t* name = record + meas_record::kNameOffset;
    // An earlier NUL would make the name shorter than the length field implies. An empty name
    // passes, since its NUL stands directly at the name offset.
    if (name[nameLength] != 0 || std::memchr(name, 0, nameLength) != nullptr)
        return 0;
    name_.assign(reinterpret_cast<const char*>(name), nameLength);
    // Any non-zero byte reads as enabled, though serialize writes 1.
    enabled_ = name[nameLength + meas_record::kEnabledAfterName] != 0;
    analysisType_ = static_cast<char>(name[nameLength + meas_record::kTypeAfterName]);
    return total;
}

std::size_t MeasData::deserialize(const std::uint8_t* record) {
    return readDataRecord(record, kUnknownSize);
}

std::size_t MeasData::deserialize(const std::uint8_t* record, std::size_t available) {
    return readDataRecord(record, available);
}

MeasResult::MeasResult(const vzq_string& name, bool enabled, char analysisType,
                       const std::vector<double>& values)
    : MeasData(name, enabled, analysisType), values_(values) {}

MeasResult::MeasResult(const MeasResult& other) : MeasData(other), values_(other.values_) {}

MeasResult& MeasResult::operator=(const MeasResult& other) {
    if (this != &other) {
        MeasData::operator=(other);
        values_ = other.values_;
    }
    return *this;
}

MeasResult::~MeasResult() = default;

const std::uint8_t* MeasResult::serialize() {
    record_.clear();
    // The qualified call puts the base record in record_, and `base` points into it. That buffer
    // must stay untouched until the bytes are copied below, which is why the result is built in a
    // local vector and swapped in last.
    const std::uint8_t* base = MeasData::serialize();
    if (!base)
        return nullptr;
    const std::size_t baseLength = loadU32(base + meas_record::kLengthOffset);
    if (baseLength == 0)
        return nullptr;
    const std::size_t total =
        baseLength + meas_record::kValueSize * values_.size() + meas_record::kResultFixedSize;
    std::vector<std::uint8_t> record;
    try {
        record.resize(total);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    storeU32(record.data() + meas_record::kLengthOffset, static_cast<std::uint32_t>(total));
    std::memcpy(record.data() + meas_record::kBaseOffset, base, baseLength);
    std::uint8_t* shifted = record.data() + baseLength; // offsets after the base are relative to B
    storeU32(shifted + meas_record::kCountOffset, static_cast<std::uint32_t>(values_.size()));
    for (std::size_t i = 0; i < values_.size(); ++i)
        storeDouble(shifted + meas_record::kValuesOffset + meas_record::kValueSize * i, values_[i]);
    record_.swap(record);
    return record_.data();
}

std::size_t MeasResult::deserialize(const std::uint8_t* record) {
    return deserialize(record, kUnknownSize);
}

std::size_t MeasResult::deserialize(const std::uint8_t* record, std::size_t available) {
    if (!record || available < meas_record::kResultFixedSize)
        return 0;
    const std::size_t total = loadU32(record + meas_record::kLengthOffset);
    // The minimum covers both fixed parts, so the subtractions below cannot wrap around.
    if (total < meas_record::kResultFixedSize + meas_record::kDataFixedSize || total > available)
        return 0;
    // The base record must fit before the count, within the result's own length.
    MeasData base;
    // Parsed into a local object, so a fault found later in the record leaves this one as it was.
    const std::size_t baseLength =
        base.deserialize(record + meas_record::kBaseOffset, total - meas_record::kResultFixedSize);
    if (baseLength == 0)
        return 0;
    const std::uint8_t* shifted = record + baseLength;
    const std::size_t count = loadU32(shifted + meas_record::kCountOffset);
    // The division bounds the count before it is multiplied or used to allocate. It also rounds
    // down: room for two values plus one spare byte gives 2, and the exact sum in the second test
    // then refuses the spare byte.
    if (count != (total - baseLength - meas_record::kResultFixedSize) / meas_record::kValueSize ||
        baseLength + meas_record::kValueSize * count + meas_record::kResultFixedSize != total)
        return 0;
    std::vector<double> values(count);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = loadDouble(shifted + meas_record::kValuesOffset + meas_record::kValueSize * i);
    MeasData::operator=(base);
    values_.swap(values);
    return total;
}

} // namespace wavestore
